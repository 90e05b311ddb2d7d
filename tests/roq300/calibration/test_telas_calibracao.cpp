/*
 * Drives the ROQ300 calibration, clock, self-test and digital I/O screens against a simulated
 * instrument on a virtual clock. Each test opens a screen with abrir, calls its handlers directly,
 * and advances time with passar so that timers and reply waits run. It then checks labels, the
 * frames the instrument heard (grouped by function code through ouvidosFn), the instrument's
 * EEPROM image and its apply count. Faults come from falhar, setFaults or setNextFaults, which
 * leave chosen requests unanswered. The Roq300AutoTeste fixture freezes the simulated clocks so
 * the self-test's clock checks see chosen seconds.
 */
#include "../roq300teste.h"

#include "app/relogio.h"
#include "roq300/calibration/frmroq300clb.h"
#include "roq300/calibration/frmroq300rtc.h"
#include "roq300/calibration/frmroq300tst.h"
#include "roq300/calibration/frmroq300tstesd.h"
#include "relogioreal.h"
#include "sim/roq300servico.h"
#include "link/tempoms1970.h"

#include <QTest>
#include <QTimer>

using roq300teste::bytes;
using roq300teste::hex;

namespace {
// Starts the simulated service before each test and keeps it as srv, so tests can set its readings
// and inspect the steps and clock bases it records.
class Roq300Servico : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        // The service's clocks start at 13:05:09.250 on 7 March 2024; the clock tests read 2024
        // and day 07 from this, and DoisSlotsNovosMostraOMaisAlto stamps a recording with this
        // same instant.
        srv = Roq300Sim::servico(inst(), QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9, 250)));
    }
    // Moves only the virtual clock; screen timers and reply waits run as it passes, so no test
    // waits in real time except the one that installs the real clock.
    void passar(int ms) { vc.clock.advance(ms); }
    // Counts the function-69 frames heard so far; these are the writes whose effect on the EEPROM
    // image the tests below check.
    int escritas69() { return int(ouvidosFn(69).size()); }
    std::shared_ptr<Roq300Sim::Servico> srv;
};
} // namespace

TEST_F(Roq300Servico, CalibracaoLeCabecalhoEPontos)
{
    auto* s = abrir<frmROQ300Clb>();
    // Opening the screen reads the header, so these values are in place before any click.
    EXPECT_EQ(s->Label60->text(), QStringLiteral("202506881234"));
    EXPECT_EQ(s->UClb(), 300);
    EXPECT_EQ(s->IClb(), 5);
    EXPECT_EQ(s->Label9->text(), QStringLiteral("305,00"));
}

TEST_F(Roq300Servico, CalibracaoCabecalhoSemRespostaDeixaLabel60Vazio)
{
    // With no answer to function 67 the header label stays empty and UClb holds no value.
    falhar(67, -1, mudo());
    auto* s = abrir<frmROQ300Clb>();
    EXPECT_TRUE(s->Label60->text().isEmpty());
    EXPECT_FALSE(s->UClb());
}

TEST_F(Roq300Servico, AssistenteCompletoEmTempoVirtual)
{
    auto* s = abrir<frmROQ300Clb>();
    // The first click only shows the first instruction and renames the button; no step reaches the
    // service yet.
    s->cmdClb_Click();
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador"));
    EXPECT_EQ(s->cmdClb->text(), QStringLiteral("Próximo"));
    const qint64 t0 = vc.clock.nowMs();
    s->cmdClb_Click();
    // The second click waits at least 4.5 s of virtual time before it shows the readings.
    EXPECT_GE(vc.clock.nowMs() - t0, 4500);
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador "));
    EXPECT_EQ(s->Label9->text(), roq300teste::dec("300.0"));
    EXPECT_EQ(s->Label10->text(), roq300teste::dec("5.000"));
    s->cmdClb_Click();
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ganho AC "));
    EXPECT_FALSE(s->cmdClb->isEnabled());
    // Only two steps reach the service, etapa 2 and then etapa 1; the first click sent none.
    ASSERT_EQ(srv->passos.size(), 2u);
    EXPECT_EQ(srv->passos[0].etapa, 2);
    EXPECT_EQ(srv->passos[1].etapa, 1);
}

TEST_F(Roq300Servico, AssistenteSemRespostaRepeteOPasso)
{
    auto* s = abrir<frmROQ300Clb>();
    s->cmdClb_Click();
    // Mutes function 65 after the first click, so the second click's step gets no reply.
    falhar(65, -1, mudo());
    s->cmdClb_Click();
    // An unanswered step leaves the wizard at step 1 with the button enabled and Msg044 in the
    // status panel, so the same click can be repeated.
    EXPECT_EQ(s->EtpClb(), 1);
    EXPECT_TRUE(s->cmdClb->isEnabled());
    EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
    // With the hook cleared, the repeated click succeeds and the wizard moves to step 2.
    inst().setFaultHook({});
    s->cmdClb_Click();
    EXPECT_EQ(s->EtpClb(), 2);
}

TEST_F(Roq300Servico, AjusteDeAnguloEnviaOUltimoMovido)
{
    auto* s = abrir<frmROQ300Clb>();
    // Two scrolls move within the same second, yet after 1000 ms only one step is sent, for the
    // last one moved (index 2, value 33).
    s->Command1_Click();
    s->HScroll[0]->setValue(10);
    s->HScroll[2]->setValue(33);
    passar(1000);
    ASSERT_EQ(srv->passos.size(), 1u);
    EXPECT_EQ(srv->passos[0].etapa, 4);
    EXPECT_EQ(srv->passos[0].fase, 2);
    EXPECT_EQ(srv->passos[0].ajuste, 33);
    const QByteArray antes = inst().eeprom();
    // Command3 stores the three scroll values as big-endian words at 0x80, 0x82 and 0x84: 10, the
    // untouched 0, and 33; no apply follows.
    s->Command3_Click();
    EXPECT_EQ(roq300teste::diferencas(inst().eeprom(), roq300teste::com(antes, {{0x80, 0}, {0x81, 10}, {0x82, 0}, {0x83, 0}, {0x84, 0}, {0x85, 33}})), QString());
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(Roq300Servico, CorrecaoDeLinhaGravaEAplica)
{
    // desvioTensao shifts the simulated phase angles; 0.5 and 0.25 degrees on U2 and U3 give the
    // readings traced below.
    srv->desvioTensao = {0, 0.5, 0.25};
    auto* s = abrir<frmROQ300Clb>();
    const QByteArray antes = inst().eeprom();
    s->Command8_Click();
    // 5000 ms lets the correction's readings and writes finish.
    passar(5000);
    // U2 at -119.5, U3 at 120.25 become -5439 and 5473 counts (-119.509 and
    // 120.256 degrees): corrections 247, -119, -130.
    const QByteArray depois = inst().eeprom();
    EXPECT_EQ(hex(depois.mid(0x110, 6)), "00 f7 ff 89 ff 7e");
    EXPECT_EQ(roq300teste::diferencas(depois, roq300teste::com(antes, {{0x110, 0}, {0x111, 0xF7}, {0x112, 0xFF}, {0x113, 0x89}, {0x114, 0xFF}, {0x115, 0x7E}})), QString());
    // After the correction words are written the instrument is told to apply exactly once.
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Fim da correção da Tensão de Linha"));
}

TEST_F(Roq300Servico, CorrecaoSemRespostaNaoAplica)
{
    srv->desvioTensao = {0, 0.5, 0.25};
    auto* s = abrir<frmROQ300Clb>();
    // With every function-69 write muted, the correction stops before the apply and shows a single
    // message box.
    falhar(69, -1, mudo());
    s->Command8_Click();
    passar(5000);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

TEST_F(Roq300Servico, EntradasTodasOitoEscritasEUmAplicar)
{
    auto* s = abrir<frmROQ300Clb>();
    s->Option2_Click(4);
    const QByteArray antes = inst().eeprom();
    // One low-point reading per input; the high point later uses 140.
    srv->entradas = {6, 4, 6.25, 6.25};
    s->cmdClbSA_Click();
    s->cmdClbSA_Click();
    // A missed reading is read again, never averaged as 0 %.
    inst().setNextFaults(mudo());
    // 3600 ms lets the low point read again after the missed reading and finish, after which the
    // button reads "Próxima Etapa".
    passar(3600);
    EXPECT_EQ(s->lblCmdSA->text(), QStringLiteral("Próxima Etapa"));
    srv->entradas = {99, 101, 100, 100};
    s->cmdClbSA_Click();
    s->cmdClbSA_Click();
    passar(3300);
    s->cmdClbSA_Click();
    // Eight writes cover the eight words checked below, followed by a single apply.
    EXPECT_EQ(escritas69(), 8);
    EXPECT_EQ(inst().applyCount(), 1);
    // Input 1: offset 181, gain 4086; input 2: -182, 3917; 3 and 4: 215, 4053.
    EXPECT_EQ(hex(inst().eeprom().mid(0x086, 16)), "00 d7 00 d7 ff 4a 00 b5 0f d5 0f d5 0f 4d 0f f6");
    // Words are big-endian with input 4 first: offsets fill 0x086–0x08D (215, 215, -182, 181) and
    // gains fill 0x08E–0x095 (4053, 4053, 3917, 4086); every byte outside that range is unchanged.
    EXPECT_EQ(roq300teste::diferencas(inst().eeprom().left(0x086), antes.left(0x086)), QString());
    EXPECT_EQ(roq300teste::diferencas(inst().eeprom().mid(0x096), antes.mid(0x096)), QString());
}

TEST_F(Roq300Servico, PreCnfSelComTSoAplica)
{
    auto* s = abrir<frmROQ300Clb>();
    s->Option2_Click(4);
    // With option 4 selected, Command6 writes nothing and only sends the apply.
    s->Command6_Click();
    EXPECT_EQ(escritas69(), 0);
    EXPECT_EQ(inst().applyCount(), 1);
}

// The default input words and the apply on a port that takes no frame: one
// held elsewhere from the opening shows its box once more, one that went away
// was reported when it went and nothing more is said; never the no-reply box
// of a write. Nothing reaches the instrument and the buttons stay.
TEST_F(Roq300Servico, PreConfigurarNumaPortaQueNaoEnviaSoMostraACaixaDaPorta)
{
    struct Caso {
        const char* nome;
        bool perdida;     // the port went away after the opening, else held from the start
        bool soAplicar;   // "Pre Cnf Sel" with "T": the apply alone
    };
    const Caso casos[] = {
        {"defaults, held", false, false},
        {"apply alone, held", false, true},
        {"defaults, lost", true, false},
        {"apply alone, lost", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A lost port opens cleanly and is lost afterwards; a held port fails to open with
        // AlreadyOpen from the start.
        ports.setOpenError(c.perdida ? PortError::None : PortError::AlreadyOpen);
        dlg->clear();
        QPointer<frmROQ300Clb> s = abrir<frmROQ300Clb>();
        ASSERT_TRUE(s);
        if (c.perdida) {
            ports.last()->lose();
            // settle lets the loss be noticed and reported before the boxes are read.
            vc.clock.settle();
        }
        const QStringList abertura = dlg->msgTexts();
        ASSERT_FALSE(abertura.isEmpty());
        // The last opening box is the port's own message, which the held case expects to see once
        // more.
        const QString porta = abertura.last();
        ASSERT_EQ(porta, c.perdida ? QStringLiteral("Msg122\nCOM1: simulated device gone")
                                   : QStringLiteral("Msg123\nCOM1: simulated open failure"));
        const QByteArray antes = inst().eeprom();
        inst().clearRecords();
        if (c.soAplicar) {
            s->Option2_Click(4);
            s->Command6_Click();
        } else {
            s->Command5_Click();
        }
        vc.clock.settle();
        // A held port repeats its opening box once; a lost port adds no box at all.
        EXPECT_EQ(dlg->msgTexts(), c.perdida ? abertura : abertura + QStringList{porta});
        EXPECT_TRUE(ouvidos().empty());
        EXPECT_EQ(inst().applyCount(), 0);
        EXPECT_EQ(inst().eeprom(), antes);
        // flush runs pending events, so a screen that closed or deleted itself would show in the
        // QPointer checks below.
        flush();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(s->Command5->isEnabled());
        EXPECT_TRUE(s->Command6->isEnabled());
        s->close();
        flush();
    }
}

// ------------------------------------------------------------------ clock

TEST_F(Roq300Servico, RelogioPCPreencheAsPalavras)
{
    // AgoraPCScope fixes the PC time that Command1 copies into the boxes.
    Relogio::AgoraPCScope pc(QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    auto* s = abrir<frmROQ300RTC>();
    s->Command1_Click();
    EXPECT_EQ(s->Text[2]->text(), QStringLiteral("2023"));
    EXPECT_EQ(s->Text[1]->text(), QStringLiteral("6"));
    // 1686832245000 ms since 1970 is 0x0000_0188_BF09_6908, split into four 16-bit words: 0,
    // 0x0188 = 392, 0xBF09 = 48905 and 0x6908 = 26888; the upper two are shown with four digits.
    EXPECT_EQ(s->txtTtotal->text(), QStringLiteral("1686832245000"));
    EXPECT_EQ(s->txtTHH->text(), QStringLiteral("0000"));
    EXPECT_EQ(s->txtTHL->text(), QStringLiteral("0392"));
    EXPECT_EQ(s->txtTLH->text(), QStringLiteral("48905"));
    EXPECT_EQ(s->txtTLL->text(), QStringLiteral("26888"));
    // Command1 puts the screen into edit mode 1.
    EXPECT_EQ(s->mEdicao(), 1);
}

TEST_F(Roq300Servico, RelogioLeituraEQuadros)
{
    auto* s = abrir<frmROQ300RTC>();
    passar(750);
    ASSERT_FALSE(ouvidosFn(3).empty());
    // Within 750 ms the screen reads the clock: a function-3 read of 0x14 = 20 registers from
    // register 0x00AA, with its CRC last.
    EXPECT_EQ(hex(ouvidosFn(3).front()), "01 03 00 aa 00 14 65 e5");
    EXPECT_EQ(s->txtAno->text(), QStringLiteral("2024"));
    EXPECT_EQ(s->txtDia->text(), QStringLiteral("07"));
    EXPECT_EQ(s->Text[2]->text(), QStringLiteral("2024"));
    // Checks the CRC appended to a clock write frame built from the given fields.
    EXPECT_EQ(withCrc(TextoQuadro::parse(Relogio::quadroEscrita(1, 30, 20, 10, 15, 1, 2024)).value()).right(2),
              bytes({0x26, 0x9D}));
}

TEST_F(Roq300Servico, AjustaRelogioComAno1999NaoEscreveNada)
{
    auto* s = abrir<frmROQ300RTC>();
    s->Command1_Click();
    s->Text[2]->setText(QStringLiteral("1999"));
    // Command2 refuses 1999 and empties the year box; nothing is written and the screen stays
    // open.
    EXPECT_FALSE(s->Command2_Click());
    EXPECT_TRUE(inst().writes().empty());
    EXPECT_TRUE(s->Text[2]->text().isEmpty());
    EXPECT_TRUE(s->isVisible());
}

TEST_F(Roq300Servico, AjustaRelogioEscreveOsDois)
{
    Relogio::AgoraPCScope pc(QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    auto* s = abrir<frmROQ300RTC>();
    s->Command1_Click();
    EXPECT_TRUE(s->Command2_Click());
    ASSERT_EQ(inst().writes().size(), 2u);
    // The first write carries the same eight bytes as the count above, 00 00 01 88 bf 09 69 08.
    EXPECT_EQ(hex(inst().writes()[0].bytes), "00 05 00 00 01 88 bf 09 69 08 00");
    EXPECT_EQ(srv->absBase, 1686832245000ULL);
    EXPECT_EQ(srv->rtcBase, QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    // A successful clock write closes the screen.
    EXPECT_FALSE(s->isVisible());
}

TEST_F(Roq300Servico, SetRTCCom2100Recusa)
{
    senha("fabrica");
    auto* s = abrir<frmROQ300RTC>();
    s->txtAno->setText(QStringLiteral("2100"));
    // Command3 refuses 2100, empties the year box and writes nothing.
    EXPECT_FALSE(s->Command3_Click());
    EXPECT_TRUE(s->txtAno->text().isEmpty());
    EXPECT_TRUE(inst().writes().empty());
}

// ------------------------------------------------------------------ self-test

TEST_F(Roq300Servico, AutoTesteCompletoQuatroOk)
{
    // With zero busy polls the recording window is ready at once, so all four checks can pass.
    inst().setWindowBusyPolls(0);
    auto* s = abrir<frmROQ300Tst>();
    // 30 cycles of 750 ms, 22.5 s in all, give the test time to run through every step.
    passar(750 * 30);
    EXPECT_EQ(s->Label25->text(), QStringLiteral(" Fim do Teste"));
    for (QLabel* l : {s->Label1, s->Label20, s->Label22, s->Label24})
        EXPECT_EQ(l->text(), QStringLiteral("ok")) << l->objectName().toStdString();
    // Text8 starts with the recording slot that was found, here 1.
    EXPECT_EQ(s->Text8->toPlainText().left(4), QStringLiteral("1 - "));
}

TEST_F(Roq300Servico, AutoTesteSemInstrumentoFicaNaEtapa0)
{
    // With every request muted the test never leaves step 0 and marks its first check as Erro.
    inst().setFaults(mudo());
    auto* s = abrir<frmROQ300Tst>();
    passar(750 * 6);
    EXPECT_EQ(s->EtpTst(), 0);
    EXPECT_EQ(s->Label1->text(), QStringLiteral("Erro"));
}

TEST_F(Roq300Servico, AutoTesteRelogioParadoOuEmPassosDe2sFalha)
{
    // passo2s makes the simulated clock advance in 2 s steps, which fails both clock checks.
    srv->passo2s = true;
    auto* s = abrir<frmROQ300Tst>();
    passar(750 * 30);
    EXPECT_EQ(s->Label20->text(), QStringLiteral("Erro"));
    EXPECT_EQ(s->Label22->text(), QStringLiteral("Erro"));
}

TEST_F(Roq300Servico, AutoTestePrimeiraLeituraDoCabecalhoFalhaDaErro)
{
    inst().setWindowBusyPolls(-1);   // never ready
    auto* s = abrir<frmROQ300Tst>();
    passar(750 * 30);
    EXPECT_EQ(s->Label25->text(), QStringLiteral(" Fim do Teste"));
    // A window that never becomes ready still lets the test reach its end, with only the last
    // check marked Erro.
    EXPECT_EQ(s->Label24->text(), QStringLiteral("Erro"));
}

TEST_F(Roq300Servico, AutoTesteSeisSlotsUsadosDaErro)
{
    // Filling every recording slot with the value 1000 makes the recording check fail.
    for (auto& g : srv->gravacoes)
        g = 1000;
    auto* s = abrir<frmROQ300Tst>();
    passar(750 * 30);
    EXPECT_EQ(s->Label24->text(), QStringLiteral("Erro"));
}

// ------------------------------------------------------------------ digital I/O

TEST_F(Roq300Servico, EntradaSaidaDigital)
{
    // 0x05 sets input bits 0 and 2, so DI1 reads closed and DI2 open.
    Roq300Sim::Servico::entradasDigitais(inst(), 0x05);
    auto* s = abrir<frmROQ300TstESD>();
    // The main window is disabled while this screen is open and enabled again once it closes.
    EXPECT_FALSE(main.isEnabled());
    passar(300);
    // Each 300 ms cycle writes the four outputs with function 5 before it reads the inputs.
    EXPECT_EQ(ouvidosFn(5).size(), 4u);
    EXPECT_EQ(s->Label[0]->text(), QStringLiteral(" DI1 Fechada"));
    EXPECT_EQ(s->Label[1]->text(), QStringLiteral(" DI2 Aberta"));
    inst().clearRecords();
    s->Check[1]->click();
    passar(300);
    const auto w = ouvidosFn(5);
    ASSERT_EQ(w.size(), 4u);
    // The second write is a function-5 coil write to 0x00C9 = 201 with FF00, which turns it on,
    // matching Check[1].
    EXPECT_EQ(hex(w[1]), "01 05 00 c9 ff 00 00 04 39");
    EXPECT_TRUE(inst().coil(201));
    // 0xF0 clears bit 0, so DI1 reads open on the next cycle.
    Roq300Sim::Servico::entradasDigitais(inst(), 0xF0);
    passar(300);
    EXPECT_EQ(s->Label[0]->text(), QStringLiteral(" DI1 Aberta"));
    s->close();
    EXPECT_TRUE(main.isEnabled());
}

TEST(Roq300TstESD, PeriodoDaCaixa)
{
    EXPECT_FALSE(frmROQ300TstESD::periodo(QStringLiteral("5")));
    // Dot and comma are both taken as decimal separators, text that is not a number gives no
    // period, and 100000 is capped at 65535.
    EXPECT_EQ(frmROQ300TstESD::periodo(QStringLiteral("5.5")), 6);
    EXPECT_EQ(frmROQ300TstESD::periodo(QStringLiteral("6,9")), 6);
    EXPECT_FALSE(frmROQ300TstESD::periodo(QStringLiteral("abc")));
    EXPECT_EQ(frmROQ300TstESD::periodo(QStringLiteral("100000")), 65535);
}

// ------------------------------------------------------------------ self-test, clock by clock

namespace {
// Adds helpers that pin the simulated clocks to chosen seconds and step the self-test one clock
// read at a time.
class Roq300AutoTeste : public Roq300Servico {
protected:
    // Both clocks stand at second s of 13:05 on 7 March 2024 until changed.
    void segundos(int s)
    {
        // congelar freezes the simulated clocks; both bases are then set at the frozen instant, so
        // every reading returns exactly second s.
        srv->congelar(true);
        srv->rtcBase = QDateTime(QDate(2024, 3, 7), QTime(13, 5, s));
        srv->baseRtcMs = srv->congeladoEm;
        // codificar returns an optional; the fixed date here is valid, so it is dereferenced
        // directly.
        srv->absBase = *TempoMs1970::codificar(2024, 3, 7, 13, 5, s, 0);
        srv->baseAbsMs = srv->congeladoEm;
    }
    // Runs the screen until the next clock read has been heard.
    void proximaLeitura()
    {
        const std::size_t n = ouvidosFn(3).size();
        // Polls in 50 ms steps, at most 100 of them (5 s), until a new function-3 read is heard.
        for (int i = 0; i < 100 && ouvidosFn(3).size() == n; ++i)
            passar(50);
    }
    frmROQ300Tst* ateEtapa1()
    {
        auto* s = abrir<frmROQ300Tst>();
        // Runs up to 20 cycles of 750 ms and returns the screen even if it stayed at step 0, which
        // each caller then asserts.
        for (int i = 0; i < 20 && s->EtpTst() == 0; ++i)
            passar(750);
        return s;
    }
};
} // namespace

TEST_F(Roq300AutoTeste, De59Para0NaoPassa)
{
    segundos(58);
    auto* s = ateEtapa1();
    ASSERT_EQ(s->EtpTst(), 1);
    for (int i = 0; i < 8; ++i) {
        // Even i gives 59 and odd i gives 0, so the clock only wraps from 59 to 0 again and again;
        // that wrap never counts as a one-second step.
        segundos(i % 2 ? 0 : 59);
        proximaLeitura();
    }
    EXPECT_EQ(s->Label20->text(), QStringLiteral("Erro"));
    EXPECT_EQ(s->Label22->text(), QStringLiteral("Erro"));
}

TEST_F(Roq300AutoTeste, LeituraFalhaNaoContaComoSegundoZero)
{
    segundos(10);
    auto* s = ateEtapa1();
    ASSERT_EQ(s->EtpTst(), 1);
    proximaLeitura();              // records 10
    inst().setNextFaults(mudo());
    proximaLeitura();              // no reading
    segundos(1);
    for (int i = 0; i < 6; ++i)
        proximaLeitura();          // 1 only records, then stays
    EXPECT_EQ(s->Label20->text(), QStringLiteral("Erro"));
    EXPECT_EQ(s->Label22->text(), QStringLiteral("Erro"));
}

TEST_F(Roq300AutoTeste, UmPassoDeUmSegundoPassa)
{
    segundos(20);
    auto* s = ateEtapa1();
    proximaLeitura();
    segundos(21);
    // 20 followed by 21 is a single one-second step, which passes both clock checks.
    proximaLeitura();
    EXPECT_EQ(s->Label20->text(), QStringLiteral("ok"));
    EXPECT_EQ(s->Label22->text(), QStringLiteral("ok"));
    // Reiniciar returns to step 0, clears the results and shows the start label.
    s->Reiniciar();
    EXPECT_EQ(s->Label25->text(), QStringLiteral(" Inicio do Teste"));
    EXPECT_TRUE(s->Label20->text().isEmpty());
    EXPECT_EQ(s->EtpTst(), 0);
}

TEST_F(Roq300AutoTeste, DoisSlotsNovosMostraOMaisAlto)
{
    // A recording of its own before the trigger's: slots 1 and 2 both new.
    auto* s = abrir<frmROQ300Tst>();
    // Runs until step 4 before adding the screen's own recording.
    for (int i = 0; i < 40 && s->EtpTst() < 4; ++i)
        passar(750);
    ASSERT_EQ(s->EtpTst(), 4);
    // Stamping slot 1 with the service's start time makes it new alongside the slot the trigger
    // writes, so two slots are new and the higher one, 2, is shown.
    srv->gravacoes[0] = *TempoMs1970::codificar(2024, 3, 7, 13, 5, 9, 250);
    for (int i = 0; i < 40 && s->EtpTst() < 6; ++i)
        passar(750);
    EXPECT_EQ(s->Label24->text(), QStringLiteral("ok"));
    EXPECT_TRUE(s->Text8->toPlainText().startsWith(QStringLiteral("2 -  "))) << s->Text8->toPlainText().toStdString();
}

// ------------------------------------------------------------------ clock screen boxes

TEST_F(Roq300Servico, RelogioRegrasDasCaixas)
{
    auto* s = abrir<frmROQ300RTC>();
    // A mouse click puts the screen into edit mode, so the refresh does not overwrite the values
    // typed below (see RelogioTabNaoParaORefrescoCliqueSim).
    QTest::mouseClick(s->Text[0], Qt::LeftButton);
    struct Caso {
        int caixa;   // Text1..Text7
        const char* digitado;
        const char* fica;
    };
    // Boxes 1 and 2 fall back to "1" when out of range; boxes 4 to 7 are emptied at 60, 60, 25 and
    // 1000; values in range stay as typed.
    const Caso casos[] = {
        {1, "0", "1"}, {1, "32", "1"}, {1, "31", "31"}, {2, "13", "1"}, {2, "12", "12"},
        {4, "60", ""}, {5, "60", ""}, {6, "25", ""}, {6, "24", "24"}, {7, "1000", ""}, {7, "999", "999"},
    };
    for (const Caso& c : casos) {
        s->Text[std::size_t(c.caixa - 1)]->setText(QString::fromLatin1(c.digitado));
        EXPECT_EQ(s->Text[std::size_t(c.caixa - 1)]->text(), QString::fromLatin1(c.fica))
            << "Text" << c.caixa << " " << c.digitado;
    }
    // txtDia falls back to 1 and txtHor is emptied, as boxes 1 and 6 do with the same input.
    s->txtDia->setText(QStringLiteral("0"));
    EXPECT_EQ(s->txtDia->text(), QStringLiteral("1"));
    s->txtHor->setText(QStringLiteral("25"));
    EXPECT_TRUE(s->txtHor->text().isEmpty());
}

// Any year typed while editing gives the count of its date or none: a year
// beyond 64 bits is no date (the words are emptied), as one before 1970 is.
TEST_F(Roq300Servico, RelogioAnoForaDeFaixaEsvaziaAsPalavras)
{
    Relogio::AgoraPCScope pc(QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    auto* s = abrir<frmROQ300RTC>();
    s->Command1_Click();
    ASSERT_EQ(s->mEdicao(), 1);
    struct Caso {
        QString ano;
        bool conta;   // the words hold a count
    };
    const Caso casos[] = {
        {QStringLiteral("9999999999999999999"), false},
        {QStringLiteral("99999999999999999999999"), false},
        {QStringLiteral("1e308"), false},
        {QStringLiteral("-1e308"), false},
        {QStringLiteral("2147483648"), false},
        {QStringLiteral("4294967296"), false},
        {QStringLiteral("9223372036854775808"), false},
        {QStringLiteral("18446744073709551616"), false},
        {QString(300, QLatin1Char('9')), false},
        {QStringLiteral("65536"), true},
        {QStringLiteral("-0"), false},
        {QStringLiteral("1e"), false},
        {QStringLiteral("."), false},
        {QStringLiteral("abc"), false},
        {QString(), false},
        {QStringLiteral("2023"), true},
    };
    for (const Caso& c : casos) {
        // In edit mode each year typed recomputes the words at once; the total and the top word
        // must be both filled or both empty.
        s->Text[2]->setText(c.ano);
        EXPECT_EQ(!s->txtTtotal->text().isEmpty(), c.conta) << c.ano.left(30).toStdString();
        EXPECT_EQ(!s->txtTHH->text().isEmpty(), c.conta) << c.ano.left(30).toStdString();
    }
    // The last case, 2023, brings back the count of the PC time.
    EXPECT_EQ(s->txtTtotal->text(), QStringLiteral("1686832245000"));
}

TEST_F(Roq300Servico, RelogioTabNaoParaORefrescoCliqueSim)
{
    auto* s = abrir<frmROQ300RTC>();
    passar(750);
    s->Text[2]->setFocus();
    // Without a click, the next refresh overwrites the typed year with the instrument's 2024.
    s->Text[2]->setText(QStringLiteral("2040"));   // typed without a click
    passar(750);
    EXPECT_EQ(s->Text[2]->text(), QStringLiteral("2024"));
    QTest::mouseClick(s->Text[2], Qt::LeftButton);
    s->Text[2]->setText(QStringLiteral("2040"));
    const std::size_t n = ouvidosFn(3).size();
    passar(3000);
    // After a click, no clock read happens for 3 s and the typed year stays.
    EXPECT_EQ(ouvidosFn(3).size(), n);
    EXPECT_EQ(s->Text[2]->text(), QStringLiteral("2040"));
}

TEST_F(Roq300Servico, RelogioLeituraFalhaGuardaAsCaixas)
{
    auto* s = abrir<frmROQ300RTC>();
    passar(750);
    const QString ano = s->txtAno->text();
    // With reads muted, the boxes keep their last values and the status panel shows Msg044.
    inst().setFaults(mudo());
    passar(3000);
    EXPECT_EQ(s->txtAno->text(), ano);
    EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
}

TEST_F(Roq300Servico, RelogioBroadcastEscreveNaRedeSemResposta)
{
    Relogio::AgoraPCScope pc(QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    auto* s = abrir<frmROQ300RTC>();
    // Check1 sends the writes to address 0, which gets no reply.
    s->Check1->setChecked(true);
    s->Command1_Click();
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_TRUE(s->Command2_Click());
    // Two writes to address 0, each waiting out its 1.5 s.
    EXPECT_GE(vc.clock.nowMs() - t0, 3000);
    const auto w = ouvidosFn(16);
    ASSERT_EQ(w.size(), 2u);
    // The first byte of each frame is address 0.
    EXPECT_EQ(std::uint8_t(w[0][0]), 0);
    // The simulator still takes the broadcast write.
    EXPECT_EQ(srv->absBase, 1686832245000ULL);
}

// ------------------------------------------------------------------ the real clock

TEST_F(Roq300Servico, FecharDuranteAPausaDoAssistenteNoRelogioReal)
{
    auto* s = abrir<frmROQ300Clb>();
    s->cmdClb_Click();
    Clock::install(nullptr);   // the real clock for the wizard's pause
    QPointer<frmROQ300Clb> p = s;
    Fecho fecho;
    // 300 ms into the pause, on the real clock, the timer closes the screen.
    QTimer::singleShot(300, s, [s, &fecho] { fecho.fechar(s); });
    s->cmdClb_Click();         // 2.5 s pause before its command
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 1000);   // the pause ended at the close
    // The command that would follow the pause (function 65) is never sent after the close.
    EXPECT_TRUE(ouvidosFn(65).empty());
    // Reinstalls the virtual clock for the rest of the fixture.
    Clock::install(&vc.clock);
}

TEST_F(Roq300Servico, EntradaSaidaDigitalComInstrumentoMudo)
{
    inst().setFaults(mudo());
    auto* s = abrir<frmROQ300TstESD>();
    const qint64 t0 = vc.clock.nowMs();
    // At least 300 + 5 × 1500 = 7800 ms must pass.
    passar(300);
    // Four writes and the read, each ending after 1.5 s.
    EXPECT_GE(vc.clock.nowMs() - t0, 300 + 5 * 1500);
    EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
    for (int i = 0; i < 4; ++i) {
        // With no reading, every input shows Aberta.
        EXPECT_EQ(s->Label[std::size_t(i)]->text(), QStringLiteral(" DI%1 Aberta").arg(i + 1));
    }
}

TEST_F(Roq300Servico, CalibracaoEmRS232PerguntaOEndereco)
{
    // 232 selects RS232; the stored address 9 is replaced by 1 once the screen asks the
    // instrument.
    st.gTpCmn = 232;
    st.gEndereco = 9;
    auto* s = abrir<frmROQ300Clb>();
    EXPECT_EQ(st.endereco(), 1);
    EXPECT_EQ(s->Label60->text(), QStringLiteral("202506881234"));
}

TEST_F(Roq300Servico, CalibracaoEmRS232SemInstrumentoAvisa)
{
    st.gTpCmn = 232;
    inst().setFaults(mudo());
    auto* s = abrir<frmROQ300Clb>();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // Only the warning appears, and no header read (function 67) is sent.
    EXPECT_TRUE(dlg->calls.front().text.startsWith(QStringLiteral("Instrumento não responde ")));
    EXPECT_EQ(dlg->calls.front().title, QStringLiteral("Aviso"));
    EXPECT_TRUE(s->Label60->text().isEmpty());
    EXPECT_TRUE(ouvidosFn(67).empty());
}

TEST_F(Roq300Servico, CorrecaoComTodosOsAngulosZeroRecusa)
{
    srv->desvioTensao = {0, 120, -120};   // no voltages: every angle reads 0
    auto* s = abrir<frmROQ300Clb>();
    s->Command8_Click();
    passar(5000);
    // No correction word is written and no apply is sent; a single message box reports the
    // refusal.
    EXPECT_EQ(escritas69(), 0);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

TEST_F(Roq300Servico, PreConfigurarGravaOsPadroesEAplica)
{
    auto* s = abrir<frmROQ300Clb>();
    const QByteArray antes = inst().eeprom();
    s->Command5_Click();
    std::map<int, int> mudados;
    // Default offsets are 0 at 0x086–0x08D and default gains are 0x0FA0 = 4000 at 0x08E–0x095.
    for (int a = 0x086; a < 0x08E; ++a)
        mudados[a] = 0;
    for (int a = 0x08E; a < 0x096; a += 2) {
        mudados[a] = 0x0F;
        mudados[a + 1] = 0xA0;
    }
    EXPECT_EQ(roq300teste::diferencas(inst().eeprom(), roq300teste::com(antes, mudados)), QString());
    EXPECT_EQ(inst().applyCount(), 1);
}

TEST_F(Roq300Servico, PreConfigurarSemRespostaNaoAplica)
{
    auto* s = abrir<frmROQ300Clb>();
    // Muting the write at 142 = 0x08E (the gains) stops the sequence before the apply, and the box
    // names 0x08E.
    falhar(69, 142, mudo());   // the gains
    s->Command5_Click();
    EXPECT_EQ(inst().applyCount(), 0);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->calls.front().text.contains(QStringLiteral("0x08E")));
}

TEST_F(Roq300Servico, AjustaRelogioComPalavraForaDaFaixaNaoEscreve)
{
    Relogio::AgoraPCScope pc(QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    auto* s = abrir<frmROQ300RTC>();
    s->Command1_Click();
    // 70000 does not fit a 16-bit word and 5.5 is not whole; each is refused with Msg086 titled
    // Msg082, two boxes in all, and nothing is written.
    s->txtRg184->setText(QStringLiteral("70000"));
    EXPECT_FALSE(s->Command2_Click());
    s->txtRg184->setText(QStringLiteral("5.5"));
    EXPECT_FALSE(s->Command2_Click());
    EXPECT_TRUE(inst().writes().empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_EQ(dlg->calls.front().text, QStringLiteral("Msg086"));
    EXPECT_EQ(dlg->calls.front().title, QStringLiteral("Msg082"));
}
