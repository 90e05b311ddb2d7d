// The memory comparison test: the list of differences and the screen that
// reads two simulated units, in virtual time.
#include "servicotest.h"

#include "caixareal.h"
#include "relogioreal.h"

#include "classic/service/comparacaomemoria.h"
#include "classic/service/frmtst01.h"

using namespace servicotest;
namespace cm = ComparacaoMemoria;

namespace {
// Every simulated instrument starts with these bytes, so each test changes only the bytes it is
// about.
cm::Imagem imagemPadrao()
{
    cm::Imagem img;
    for (int a = 0; a < cm::kTamanho; ++a)
        img[std::size_t(a)] = SimInstrument::defaultEepromByte(a);
    return img;
}
} // namespace

TEST(ComparacaoMemoria, AddressTextAndRequests)
{
    // The address is split into block and offset of 256: 300 = 1*256 + 44, 1279 = 4*256 + 255.
    EXPECT_EQ(cm::textoEndereco(300), "001  044");
    EXPECT_EQ(cm::textoEndereco(1279), "004  255");
    EXPECT_EQ(cm::textoEndereco(0), "000  000");
    EXPECT_EQ(cm::pedido(1, 0), " 1,67, 0, 0,00,64");
    // Block 19 starts at 19*64 = 1216 = 4*256 + 192, hence the bytes 4, 192 and a count of 64;
    // twenty 64-byte blocks cover addresses 0 to 1279.
    EXPECT_EQ(TextoQuadro::parse(cm::pedido(2, 19)).value(), bytes({2, 67, 4, 192, 0, 64}));
}

TEST(ComparacaoMemoria, ListsEachDifferenceWithBothBytes)
{
    cm::Imagem f = imagemPadrao(), t = imagemPadrao();
    // Lines come out in address order, each with the first image's byte then the second's, padded
    // to three digits; so address 0 comes first although it was changed last.
    t[300] = 7;
    t[1279] = 0;
    f[0] = 9;
    const cm::Resultado r = cm::comparar(f, t);
    EXPECT_EQ(r.lista, QStringLiteral("000  000\t\t009\t%1\r\n001  044\t\t%2\t007\r\n004  255\t\t%3\t000\r\n")
                           .arg(SimInstrument::defaultEepromByte(0), 3, 10, QLatin1Char('0'))
                           .arg(SimInstrument::defaultEepromByte(300), 3, 10, QLatin1Char('0'))
                           .arg(SimInstrument::defaultEepromByte(1279), 3, 10, QLatin1Char('0')));
    EXPECT_EQ(r.diferencas, 3);
    EXPECT_EQ(r.ultimoEndereco, "004  255");
    EXPECT_FALSE(r.confere);
    EXPECT_FALSE(r.parou);
    EXPECT_TRUE(cm::comparar(f, f).confere);
}

TEST(ComparacaoMemoria, StopsAtTheTwoHundredAndFirstDifference)
{
    cm::Imagem f = imagemPadrao(), t = imagemPadrao();
    // Inverting every bit makes all 390 bytes from address 10 differ; the list stops at the 201st,
    // address 10 + 200 = 210.
    for (int a = 10; a < 400; ++a)
        t[std::size_t(a)] = std::uint8_t(~*f[std::size_t(a)]);
    const cm::Resultado r = cm::comparar(f, t);
    EXPECT_TRUE(r.parou);
    EXPECT_EQ(r.diferencas, 201);
    EXPECT_EQ(r.lista.count(QStringLiteral("\r\n")), 201);
    EXPECT_EQ(r.ultimoEndereco, cm::textoEndereco(210));
}

TEST(ComparacaoMemoria, AnUnreadByteIsNeverEqual)
{
    cm::Imagem f = imagemPadrao(), t = imagemPadrao();
    f[5] = 0;
    // A reset byte means unread: it counts as a difference and prints as "---".
    t[5].reset();
    cm::Imagem nada;
    const cm::Resultado r = cm::comparar(f, t);
    EXPECT_EQ(r.lista, "000  005\t\t000\t---\r\n");
    EXPECT_FALSE(r.confere);
    // Two units that never answered are not alike.
    EXPECT_TRUE(cm::comparar(nada, nada).parou);
}

TEST(ComparacaoMemoria, TypedAddresses)
{
    // Non-numbers and results outside 1 to 255 give nullopt; a point or comma is accepted, and
    // halves go to the even neighbour, so 2.5 gives 2 and 3,5 gives 4.
    EXPECT_EQ(cm::enderecoDigitado("0"), std::nullopt);
    EXPECT_EQ(cm::enderecoDigitado("256"), std::nullopt);
    EXPECT_EQ(cm::enderecoDigitado("abc"), std::nullopt);
    EXPECT_EQ(cm::enderecoDigitado("2.5"), 2);
    EXPECT_EQ(cm::enderecoDigitado("3,5"), 4);
    EXPECT_EQ(cm::enderecoDigitado("255"), 255);
    EXPECT_EQ(cm::enderecoDigitado("0.6"), 1);
}

// ------------------------------------------------------------------ screen

class ComparacaoTela : public ServicoTest {
protected:
    ComparacaoTela()
    {
        // Two units, at addresses 1 and 2; the screen is shown at once and the main window goes
        // disabled while it is open.
        bus->add(1);
        bus->add(2);
        tela = Screen::mostrar<frmTst_01>(st);
    }
    // SkipEmptyParts drops the empty piece after the last line end.
    QStringList linhas() const { return tela->Text1->toPlainText().split('\n', Qt::SkipEmptyParts); }
    QPointer<frmTst_01> tela;
};

TEST_F(ComparacaoTela, IdenticalUnitsPassAndTheCompareWaitsForBothReads)
{
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(tela->Command2->isEnabled());
    // The compare button stays off until both reads, Command1 and Command3, have run. Unit 1 gets
    // twenty block requests, the last for block 19, and the shared address ends at that of the
    // second read.
    ASSERT_TRUE(tela->Command1_Click());
    EXPECT_FALSE(tela->Command2->isEnabled());
    ASSERT_TRUE(tela->Command3_Click());
    EXPECT_TRUE(tela->Command2->isEnabled());
    EXPECT_EQ(pedidos(inst(1), 67).size(), 20u);
    EXPECT_EQ(pedidos(inst(1), 67)[19], withCrc(bytes({1, 67, 4, 192, 0, 64})));
    EXPECT_EQ(st.gEndereco, 2);
    // Set beforehand to show that an identical compare leaves Label2 as it was.
    tela->Label2->setText("earlier");
    tela->Command2_Click();
    EXPECT_EQ(tela->Text1->toPlainText(), "");
    EXPECT_EQ(tela->Label1->text(), " Teste OK ");
    EXPECT_EQ(tela->Label2->text(), "earlier");
}

TEST_F(ComparacaoTela, OneByteApartIsListedAndNotOk)
{
    SimServico::diferencasMemoria(inst(2), 1);
    tela->Command1_Click();
    tela->Command3_Click();
    tela->Command2_Click();
    const int f = SimInstrument::defaultEepromByte(300);
    // A single line, at address 300, with the second unit's byte having its low bit flipped.
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("001  044\t\t%1\t%2")
                                       .arg(f, 3, 10, QLatin1Char('0'))
                                       .arg(f ^ 1, 3, 10, QLatin1Char('0'))});
    EXPECT_EQ(tela->Label2->text(), "001  044");
    EXPECT_EQ(tela->Label1->text(), " Endereço EEPROM");
}

TEST_F(ComparacaoTela, OverTwoHundredApartStopsAtTwoHundredAndOneLines)
{
    SimServico::diferencasMemoria(inst(2), 250);
    tela->Command1_Click();
    tela->Command3_Click();
    tela->Command2_Click();
    // The list is capped at 201 lines, as in the pure comparison test.
    EXPECT_EQ(linhas().size(), 201);
    EXPECT_EQ(tela->Label1->text(), "200 Diferenças");
    EXPECT_EQ(tela->Label2->text(), cm::textoEndereco(500));
    // A later compare of alike images brings the heading back first.
    tela->Text3->setText("1");
    tela->Command3_Click();
    tela->Command2_Click();
    EXPECT_EQ(tela->Label1->text(), " Teste OK ");
}

TEST_F(ComparacaoTela, AFailedBlockStaysUnreadAndShows)
{
    inst(2).setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        // Block 1 of the second unit starts at 1*256 + 64 = 320, so its 64 bytes, 320 to 383, stay
        // unread while 384 on are read; the compare then lists those 64 bytes with "---".
        if (std::uint8_t(fr[1]) == 67 && std::uint8_t(fr[2]) == 1 && std::uint8_t(fr[3]) == 64)
            return semResposta();
        return std::nullopt;
    });
    tela->Command1_Click();
    tela->Command3_Click();
    EXPECT_EQ(tela->statusPanel(1), "");   // the last block answered
    EXPECT_FALSE(tela->teste()->at(320).has_value());
    EXPECT_FALSE(tela->teste()->at(383).has_value());
    EXPECT_TRUE(tela->teste()->at(384).has_value());
    tela->Command2_Click();
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 64);
    EXPECT_TRUE(l[0].startsWith("001  064\t\t")) << l[0].toStdString();
    EXPECT_TRUE(l[0].endsWith("\t---"));
    EXPECT_EQ(tela->Label1->text(), " Endereço EEPROM");
}

TEST_F(ComparacaoTela, InvalidAddressSendsNothingAndKeepsTheAddress)
{
    st.gEndereco = 7;
    // The empty text is rejected too; each rejection leaves the shared address alone and sends
    // nothing.
    for (const char* a : {"0", "256", ""}) {
        dlg->clear();
        tela->Text2->setText(QString::fromLatin1(a));
        EXPECT_FALSE(tela->Command1_Click());
        EXPECT_EQ(dlg->lastMsg().text, "Endereço invalido ");
        EXPECT_EQ(dlg->lastMsg().title, "Erro");
    }
    EXPECT_EQ(st.gEndereco, 7);
    EXPECT_TRUE(inst(1).requests().empty());
    tela->Text2->setText("2.5");
    EXPECT_TRUE(tela->Command1_Click());
    EXPECT_EQ(st.gEndereco, 2);
    EXPECT_EQ(pedidos(inst(2), 67).size(), 20u);
}

// "Sair" closes at the next tick of the closing watch; a tick that falls due
// under the box of a wrong address closes the screen once the box is
// answered (it was deleted under its box, and the program ended with it).
TEST_F(ComparacaoTela, SairThenAWrongAddressClosesAfterTheRealBox)
{
    CaixasReais reais;
    tela->Text2->setText("0");
    tela->mnuSair->trigger();
    QString caixa;
    bool abertaSob = false;
    // While the real box is open, two seconds pass, covering the closing watch's tick; the screen
    // must still be open under the box and close only after the box is answered.
    sobACaixaReal(
        [&] {
            vc.clock.advance(2000);
            abertaSob = tela && tela->isVisible();
        },
        QMessageBox::Ok, &caixa);
    tela->Command1->click();
    EXPECT_EQ(caixa, "Endereço invalido ");
    EXPECT_TRUE(abertaSob);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->fechando());
    EXPECT_TRUE(inst(1).requests().empty());
    flush();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ComparacaoTela, ButtonsAreDisabledDuringARead)
{
    bool visto = false;
    // enviado fires while a request goes out, so this check sees the buttons and the exit menu off
    // during the read; after it they are on again.
    QObject::connect(tela->link(), &LinkSerial::enviado, tela.data(), [&] {
        visto = true;
        EXPECT_FALSE(tela->Command1->isEnabled());
        EXPECT_FALSE(tela->Command3->isEnabled());
        EXPECT_FALSE(tela->Command2->isEnabled());
        EXPECT_FALSE(tela->mnuSair->isEnabled());
    });
    tela->Command1_Click();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_TRUE(tela->mnuSair->isEnabled());
}

TEST_F(ComparacaoTela, SairClosesAtTheNextTickOfTheClosingWatch)
{
    tela->mnuSair->trigger();
    EXPECT_TRUE(tela->isVisible());
    // Two seconds of virtual time cover the closing watch's next tick.
    vc.clock.advance(2000);
    flush();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ComparacaoTela, SilentUnitCostsTwentyShortWaits)
{
    inst(1).setFaults(SimFaults{.silent = true});
    const qint64 t0 = vc.clock.nowMs();
    tela->Command1_Click();
    // Twenty unanswered reads take under 6000 ms in all, so the waits are shorter than 300 ms on
    // average; every byte stays unread.
    EXPECT_LT(vc.clock.nowMs() - t0, 20 * 300);
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
    for (const auto& b : *tela->fonte())
        EXPECT_FALSE(b.has_value());
}

TEST_F(ComparacaoTela, ClosingDuringAReadOnTheRealClock)
{
    // The real clock replaces the virtual one here. The timer closes the screen 300 ms into the
    // first 30 s wait, which ends that wait and the remaining reads, so Command1_Click reports
    // failure.
    Clock::install(nullptr);
    inst(1).setFaults(SimFaults{.silent = true});
    QPointer<frmTst_01> t = tela;
    t->link()->options().timeoutMs = 30000;   // each of the twenty reads waits 30 s
    Fecho fecho;
    QTimer::singleShot(300, t.data(), [&] { fecho.fechar(t); });
    EXPECT_FALSE(t->Command1_Click());
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the read's wait, and the reads, ended at the close
    flush();
    EXPECT_TRUE(t.isNull());
    EXPECT_TRUE(main.isEnabled());
    Clock::install(&vc.clock);
}
