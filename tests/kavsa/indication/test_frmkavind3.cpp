// "Indicação 3" of the KAV SA: the classic history indication at the shared
// address without an address query.
#include "fatiaespera.h"
#include "kavindteste.h"
#include "relogioreal.h"

#include "kavsa/indication/frmkavind3.h"

#include <QAction>
#include <QTimer>

// This fixture keeps the opened screen in a QPointer, so a test can see when the screen has been
// deleted after closing.
class KavInd3 : public KavIndTeste {
protected:
    frmKAVInd3* abrir() { return tela = Screen::mostrar<frmKAVInd3>(st); }
    QPointer<frmKAVInd3> tela;
};

TEST_F(KavInd3, PollsAddress7AndShowsTheClassicQuantities)
{
    instrumento(7);
    st.gEndereco = 7;
    abrir();
    EXPECT_FALSE(principal.isEnabled());
    // The title is T030 followed by the shared address that is polled.
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("T030 7"));
    // One advance of 600 lets the first poll go out and get its reply.
    vc.clock.advance(600);
    const auto f = ouvidos(7);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0], hex(bytes({7, 3, 0, 80, 0, 69, 132, 78})));   // no address query before it
    EXPECT_TRUE(ouvidos(1).empty());

    struct Caso {
        const char* rotulo;
        const char* texto;
    };
    // Each case pairs a label with its expected text. Energies are shown with two decimals here,
    // while the history file keeps three.
    const Caso casos[] = {
        {"lblI1", "2.500"},    {"lblGri1", "A"},       {"lblU1", "220.0"},   {"lblU12", "381.1"},
        {"lblGru4", "V"},      {"lblP1", "550"},       {"lblPT", "1650"},    {"lblGrp1", "kW"},
        {"lblQ1", "275"},      {"lblGrqt", "kvar"},    {"lblS1", "604"},     {"lblST", "1813"},
        {"lblC1", "-0.500"},   {"lblCT", "-0.500"},    {"lblFrq", "50.00"},  {"lblPhi1", "120.0"},
        {"lblGrPhi1", "Ind"},  {"lblDI1", "1.250"},    {"lblDPt", "413"},    {"lblDQt", "-6600"},
        {"lblEpk", "12345.68"}, {"lblEqk", "1002.00"}, {"lblEpkF", "10020.03"}, {"lblGrEPC", "MWh"},
        {"lblGrEQF", "Mvarh"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(tela, c.rotulo), dec(c.texto)) << c.rotulo;
}

TEST_F(KavInd3, AnRs232LinkPollsAddressOneWithoutAQuery)
{
    // An RS232 link forces the shared address to 1, and the screen polls it without sending an
    // address query first.
    st.gTpCmn = 232;
    st.gEndereco = 9;
    abrir();
    EXPECT_EQ(st.gEndereco, 1);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("T030 1"));
    vc.clock.advance(600);
    const auto f = ouvidos();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0], hex(bytes({1, 3, 0, 80, 0, 69, 132, 40})));
    EXPECT_EQ(texto(tela, "lblU1"), dec("220.0"));
}

TEST_F(KavInd3, RepliesOfOneByteTooFewOrTooManyAreNeverTaken)
{
    // The first pass sends replies one byte short, and the second sends them one byte long.
    for (const bool curto : {true, false}) {
        SimFaults f;
        f.shortByOne = curto;
        f.longByOne = !curto;
        inst().setFaults(f);
        abrir();
        // The first poll waits without end; look inside the wait, then close.
        QString painel, valor;
        std::size_t envios = 0;
        // At 2700 ms, which falls inside the endless first wait, the check records the status
        // panel, the voltage label and the number of requests sent, and then presses "Fechar".
        Clock::instance().schedule(2700, nullptr, [&] {
            painel = tela->statusPanel(1);
            valor = texto(tela, "lblU1");
            envios = ouvidos().size();
            tela->cmdFch->click();
        });
        vc.clock.advance(600);
        vc.clock.advance(3000);
        flush();
        EXPECT_EQ(painel, QStringLiteral("T044")) << curto;
        EXPECT_EQ(valor, QString()) << curto;   // nothing decoded
        EXPECT_EQ(envios, 3u) << curto;         // sent again after each 1000 ms
        EXPECT_TRUE(tela.isNull()) << curto;
        // Clearing the records makes the second pass count only its own requests.
        inst().clearRecords();
    }
}

TEST_F(KavInd3, AHistoryBeginsWithTheKav144IdentificationAndHasTheRowFormats)
{
    st.gEndereco = 7;
    instrumento(7);
    abrir();
    vc.clock.advance(600);
    // The mnuCnfa action, triggered while the poll runs, is given another 600 ms before the groups
    // are set.
    tela->mnuCnfa->trigger();
    vc.clock.advance(600);
    // With every group switched on, the header runs from the currents through to the energies.
    todosGrupos();
    st.gHstTmp = 1;
    const QString caminho = dir.filePath(QStringLiteral("ind3.csv"));
    dlg->answerFile(caminho, 2);
    tela->mnuInc->trigger();
    vc.clock.advance(1200);
    tela->mnuFnl->trigger();
    vc.clock.advance(600);
    // Starting the history sends the identification read: function 67 from 69 for 50.
    EXPECT_TRUE(std::find(ouvidos(7).begin(), ouvidos(7).end(), hex(bytes({7, 67, 0, 69, 0, 50, 212, 99})))
                != ouvidos(7).end());
    const QStringList l = QString::fromLatin1(lerArquivo(caminho)).split(QStringLiteral("\r\n"));
    ASSERT_GE(l.size(), 6);
    // A type-390 instrument begins the file with the KAV144 model line, the NrSr line, the serial
    // number and an empty line.
    EXPECT_EQ(l[0], QStringLiteral("KAV144 "));
    EXPECT_EQ(l[1], QStringLiteral("NrSr"));
    EXPECT_EQ(l[2], QStringLiteral(" 42054660"));
    EXPECT_EQ(l[3], QString());
    EXPECT_TRUE(l[4].startsWith(QStringLiteral("Data;Hora; I1 A; I2 A; I3 A; U1N V;"))) << l[4].toStdString();
    EXPECT_TRUE(l[4].endsWith(QStringLiteral(" EPc MWh; EPf MWh; EQc Mvarh; EQf Mvarh;"))) << l[4].toStdString();
    const QStringList row = l[5].split(QLatin1Char(';'));
    const QStringList cab = l[4].split(QLatin1Char(';'));
    // Every row has as many fields as the header, so header names can be used to find columns.
    ASSERT_EQ(row.size(), cab.size());
    EXPECT_EQ(row[2], QStringLiteral("2,500"));
    EXPECT_EQ(row[cab.indexOf(QStringLiteral(" f [Hz] "))], QStringLiteral("50,00"));
    EXPECT_EQ(row[cab.indexOf(QStringLiteral(" Phi1 "))], QStringLiteral("120,0"));
    // The history writes energies with three decimals and a decimal comma, while the screen label
    // shows 12345.68.
    EXPECT_EQ(row[cab.indexOf(QStringLiteral(" EPc MWh"))], QStringLiteral("12345,678"));
    EXPECT_EQ(row[cab.indexOf(QStringLiteral(" DQt kvar"))], QStringLiteral("-6600,000"));
}

TEST_F(KavInd3, ClosingWhileNoInstrumentAnswersEndsTheWaitOnTheRealClock)
{
    // With the virtual clock removed, waits here run in real time.
    Clock::install(nullptr);
    SimFaults f;
    f.silent = true;
    inst().setFaults(f);
    abrir();
    // The first poll goes unanswered after its wait of a second, and is sent
    // again at once; the polls after that wait 30 s, and the close comes
    // inside the first of them. The screen then goes after its unload wait
    // of a second, where a wait the close did not end would last 30 s.
    QString painel;
    Fecho fecho;
    QTimer olhar;
    olhar.setInterval(5);
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        if (!tela)
            return;
        if (tela->statusPanel(1) == QStringLiteral("T044"))
            tela->link()->options().timeoutMs = 30000;
        // Three exchanges are the first poll, its resend and the next poll, inside whose wait the
        // close is pressed.
        if (bus->exchanges().size() < 3)
            return;
        olhar.stop();
        painel = tela->statusPanel(1);
        fecho.fechar(tela);   // the close box acts as "Fechar"
    });
    olhar.start();
    // Events are pumped until the screen is deleted, with a limit of 60 s.
    while (!tela.isNull() && fecho.agora() < 60000) {
        fatiaDeEspera();
        flush();
    }
    EXPECT_EQ(painel, QStringLiteral("T044"));
    EXPECT_TRUE(tela.isNull());
    ASSERT_TRUE(fecho.fechou());
    // Closing within 5 s shows that the close ended the 30 s wait rather than outlasting it.
    EXPECT_LT(fecho.desdeOFecho(), 5000);
    EXPECT_EQ(bus->exchanges().size(), 3u);
    EXPECT_TRUE(principal.isEnabled());
    // The virtual clock is put back for the tests that follow.
    Clock::install(&vc.clock);
}

TEST(KavInd3Identificacao, ModelLineAndSerialNumber)
{
    // The reply is built so that each value sits at its register address minus 66. The type goes
    // at 11 and 12, high byte first, and the five serial-number bytes start at 18.
    auto resposta = [](int tipo, std::array<int, 5> serie) {
        QByteArray r(55, '\0');
        r[77 - 66] = char(tipo >> 8);
        r[78 - 66] = char(tipo & 0xFF);
        for (int k = 0; k < 5; ++k)
            r[84 - 66 + k] = char(serie[std::size_t(k)]);
        return r;
    };
    EXPECT_EQ(frmKAVInd3::identificacao(resposta(390, {0x12, 0x34, 0x00, 0x2A, 0x05})),
              (QStringList{"KAV144 ", "NrSr", " 42054660", ""}));
    EXPECT_EQ(frmKAVInd3::identificacao(resposta(385, {0, 1, 0x04, 0xD2, 0})),
              (QStringList{"NrSr", " 34000001", ""}));
    EXPECT_EQ(frmKAVInd3::identificacao(resposta(380, {0, 0, 0, 0, 0})).first(), QStringLiteral("ROQ30 "));
}
