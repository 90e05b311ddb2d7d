// The mass-memory reader over the main window's link, behind a simulated
// modem, in virtual time.
#include "massatela.h"
#include "modem/modemfixture.h"

#include "classic/massmemory/frmler_ms02.h"
#include "modem/frmindmdm01.h"

using namespace massatela;

// Fixture for the mass-memory reader screen: each test starts with the simulated instrument
// holding the KAV G3 scale and a stored memory, so a test only has to connect, open the screen and
// click.
class LerMs03 : public ModemFixture {
protected:
    LerMs03()
    {
        SimMassa::escalaKavG3(inst);
        SimMassa::memoria(inst, {7, 6000, {100, 106, 127, 128, 129, 126, 139}});
    }
    frmLer_MS_03* abrir()
    {
        // Screen::mostrar's result is kept in a QPointer, so tela turns null if the screen is
        // deleted during a test.
        tela = Screen::mostrar<frmLer_MS_03>(st);
        return tela;
    }
    // The English (United States) locale fixes the dot as the decimal separator for the texts
    // compared below, such as the CSV value "401501.601".
    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
    QPointer<frmLer_MS_03> tela;
};

TEST_F(LerMs03, ReadsOverTheMainLinkWithTheLeastTimeOut)
{
    ASSERT_TRUE(conectar());
    bus->clearExchanges();
    abrir();
    EXPECT_TRUE(bus->exchanges().empty());
    // The next exchange gets no reply, so the read must wait out the screen's time-out.
    inst.setNextFaults(semResposta());
    const qint64 t0 = vc.clock.nowMs();
    tela->Command2_Click();
    // In virtual time, an elapsed time from 500 up to 700 ms shows the read used the least
    // time-out, 500 ms, which it also left in gTmrOut.
    EXPECT_GE(vc.clock.nowMs() - t0, 500);
    EXPECT_LT(vc.clock.nowMs() - t0, 700);
    EXPECT_EQ(st.gTmrOut, 500);
    EXPECT_EQ(host.panel, "NO ANSWER");
    EXPECT_TRUE(tela->statusPanel(1).isEmpty());
    EXPECT_FALSE(tela->Command5->isEnabled());
    // The fault was set for the next exchange only, so a second click reads the information block
    // and sends exactly the request shown.
    tela->Command2_Click();
    EXPECT_EQ(bus->exchanges().back().request, withCrc(hex("01 41 03 17 67 00 09")));
    EXPECT_EQ(tela->Label12->text(), "01 / 00");
    // The record export is enabled only after a good information read.
    EXPECT_TRUE(tela->Command5->isEnabled());
}

TEST_F(LerMs03, ADamagedInformationReplyChangesNothing)
{
    ASSERT_TRUE(conectar());
    abrir();
    inst.setNextFaults({.badCrc = true});
    tela->Command2_Click();
    // A CRC error on the information reply is reported in the panel, and N and the scroll bar stay
    // as they were before the click.
    EXPECT_EQ(host.panel, " Erro de CRC ");
    EXPECT_FALSE(tela->N);
    EXPECT_FALSE(tela->HScroll1->isEnabled());
}

TEST_F(LerMs03, AClosedMainLinkFailsAtOnce)
{
    abrir();
    const qint64 t0 = vc.clock.nowMs();
    tela->Command2_Click();
    // Without conectar() the main link is closed, so the click returns before any virtual time
    // passes.
    EXPECT_EQ(vc.clock.nowMs(), t0);
    EXPECT_FALSE(tela->N);
    EXPECT_FALSE(tela->Command5->isEnabled());
}

TEST_F(LerMs03, ScaleWordsAreAlwaysTwosComplement)
{
    ASSERT_TRUE(conectar());
    inst.setReg(94, 0);
    // 0x8001 read as a two's-complement 16-bit word is -32767, and the current factor comes out as
    // that word over 1000, per 16384 counts.
    inst.setReg(80, 0x8001);
    abrir();
    tela->Command2_Click();
    dlg->answerFile(dir.filePath("m.csv"), 2);
    tela->Command5_Click();
    EXPECT_DOUBLE_EQ(tela->escala.FtI * 16384, -32767.0 / 1000);
}

TEST_F(LerMs03, SavesARangeWhileAnotherRemoteScreenPolls)
{
    ASSERT_TRUE(conectar());
    // The indication screen polls the instrument on its own timer and shares the main link with
    // the reader.
    auto* ind = Screen::mostrar<frmIndMdm01>(st);
    abrir();
    tela->Command2_Click();
    tela->HScroll1->setValue(30);
    const QString caminho = dir.filePath("remoto.csv");
    dlg->answerFile(caminho, 2);
    // Exchanges are cleared so that only the export's traffic is counted below.
    bus->clearExchanges();
    tela->Command5_Click();
    // Every request got its own reply: the screens took turns on the link.
    int leituras = 0, polls = 0;
    for (const auto& e : bus->exchanges()) {
        // Each exchange must have a reply whose function byte matches its request's; an empty
        // reply would mean two screens' frames crossed.
        ASSERT_FALSE(e.reply.isEmpty()) << e.request.toHex().constData();
        EXPECT_EQ(e.reply[1], e.request[1]);
        if (funcao(e.request, 65, 3))
            ++leituras;
        // A poll is recognised by function 3 together with the indication screen's bytes at
        // offsets 3 and 5.
        if (funcao(e.request, 3) && std::uint8_t(e.request[3]) == 80 && std::uint8_t(e.request[5]) == 70)
            ++polls;
    }
    EXPECT_EQ(leituras, 29);
    // A poll that fell due while a record was awaited did not go out.
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(ind->mNrErr, 1);
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    // Two lines come before the 29 record rows, which run newest first: row 2 is "29 / 00" and row
    // 30 is "01 / 00".
    ASSERT_EQ(csv.linhas.size(), 31u);
    EXPECT_EQ(csv.linhas[2][0], "29 / 00");
    EXPECT_EQ(csv.linhas[30][0], "01 / 00");
    EXPECT_EQ(csv.linhas[30][4], "401501.601");
    // The indication goes on polling afterwards.
    const int antes = ind->mNrTx;
    // 1200 ms of virtual time brings exactly one more poll, and no new error is counted.
    vc.clock.advance(1200);
    EXPECT_EQ(ind->mNrTx, antes + 1);
    EXPECT_EQ(ind->mNrErr, 1);
}
