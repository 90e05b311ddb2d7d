// "Calibração SOV144" against the simulated SOV144, in virtual time.
#include "fatiaespera.h"
#include "relogioreal.h"
#include "sovclbteste.h"

#include "sov144/calibration/frmsovclb03.h"

#include <QElapsedTimer>
#include <QTimer>

using roq300teste::com;
using roq300teste::dec;
using roq300teste::diferencas;
using testbytes::hex;

namespace {
class SovClb03 : public SovClbTeste {
protected:
    // Opens the screen through the fixture's helper.
    frmSOVClb_03* abrirTela() { return abrir<frmSOVClb_03>(); }
    // Closes the screen and calls flush before the next opening or check.
    void fechar(frmSOVClb_03* s)
    {
        s->close();
        flush();
    }
};
} // namespace

// ------------------------------------------------------------------ loading

TEST_F(SovClb03, HeaderGivesSerialNumberAndSetPoints)
{
    struct Caso {
        int u, i, serie, mes, ano, produto;
        const char* texto;
        std::optional<double> uClb, iClb;
    };
    const Caso casos[] = {
        {8000, 1000, 1, 3, 2006, 388, "38806030001", 80, 1},
        {13000, 5000, 1, 3, 2011, 402, "40211030001", 150, 5},
        {22000, 2000, 7, 12, 2024, 402, "40224120007", 300, std::nullopt},
        {10000, 1000, 10000, 1, 2024, 1000, "1000240110000", std::nullopt, 1},
        {32000, 5000, 40000, 1, 2024, 402, "402240140000", std::nullopt, 5},
    };
    for (const Caso& c : casos) {
        Sov144Sim::cabecalho(inst(), c.u, c.i, c.serie, c.mes, c.ano, c.produto);
        inst().clearRecords();
        auto* s = abrirTela();
        EXPECT_EQ(s->Label60->text(), QString::fromLatin1(c.texto));
        EXPECT_EQ(s->UClb(), c.uClb) << c.u;
        EXPECT_EQ(s->IClb(), c.iClb) << c.i;
        // One read from 1 for 5 and one header read with function 67 from 44 for 26.
        EXPECT_EQ(quadros(3), std::vector<std::string>{"01 03 00 01 00 05 d4 09"});
        EXPECT_EQ(quadros(67), std::vector<std::string>{"01 43 00 2c 00 1a 04 07"});
        fechar(s);
    }
}

TEST_F(SovClb03, Rs232SendsToAddressOneAndKeepsIt)
{
    // The stored address 5 is not used: this screen talks to 1 and leaves 1 behind.
    st.gTpCmn = 232;
    st.gEndereco = Valor(5);
    auto* s = abrirTela();
    // The text is the simulated instrument's own header.
    EXPECT_EQ(s->Label60->text(), QStringLiteral("40225061234"));
    EXPECT_EQ(st.endereco(), 1);
    fechar(s);
    EXPECT_EQ(st.endereco(), 1);
    // Every frame heard is addressed to 1.
    for (const QByteArray& f : ouvidos())
        EXPECT_EQ(std::uint8_t(f[0]), 1);
}

TEST_F(SovClb03, NoInstrumentGivesElevenZerosAfterTwoTimeOuts)
{
    inst().setFaults(mudo());
    // Two unanswered frames take at least 1000 ms together, then the screen shows eleven zeros and
    // Msg044 but stays open.
    const qint64 t0 = vc.clock.nowMs();
    auto* s = abrirTela();
    EXPECT_GE(vc.clock.nowMs() - t0, 1000);
    EXPECT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(s->Label60->text(), QStringLiteral("00000000000"));
    EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(s->UClb());
    EXPECT_FALSE(s->IClb());
    EXPECT_TRUE(s->isVisible());
}

TEST_F(SovClb03, TabsShowOnePage)
{
    auto* s = abrirTela();
    EXPECT_TRUE(s->Frame6[0]->isVisible());
    // Tabs count from 1, so tab 4 shows Frame6[3] and hides the other five.
    s->TabStrip1_Click(4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s->Frame6[std::size_t(i)]->isVisible(), i == 3) << i;
    s->TabStrip1_Click(2);
    EXPECT_TRUE(s->Frame6[1]->isVisible());
    EXPECT_FALSE(s->Frame6[3]->isVisible());
    EXPECT_FALSE(s->Frame6[4]->isVisible());
    // Frame7, Frame9 and Label60 stay shown on every tab.
    EXPECT_TRUE(s->Frame7->isVisible());
    EXPECT_TRUE(s->Frame9->isVisible());
    EXPECT_TRUE(s->Label60->isVisible());
}

// ------------------------------------------------------------------ wizard

TEST_F(SovClb03, WizardStepsTimesFramesAndSetPoints)
{
    auto* s = abrirTela();
    std::vector<int> barra;
    // Records every value the progress bar takes.
    QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, s, [&](int v) { barra.push_back(v); });
    s->cmdClb_Click();
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador"));
    EXPECT_EQ(s->Label9->text(), QStringLiteral("0.00"));
    EXPECT_EQ(s->Label9->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(s->cmdClb->text(), QStringLiteral("Próximo"));
    qint64 t0 = vc.clock.nowMs();
    // Step 2 takes between 5 and 5.6 s while the bar runs from 20 to 100 twice, falling to 0 after
    // each pass.
    s->cmdClb_Click();
    EXPECT_GE(vc.clock.nowMs() - t0, 5000);
    EXPECT_LT(vc.clock.nowMs() - t0, 5600);
    EXPECT_EQ(barra, (std::vector<int>{20, 40, 60, 80, 100, 0, 20, 40, 60, 80, 100, 0}));
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador "));
    // The default header gives set points 300 and 5; the trailing space in Label3 tells this text
    // from step 1's.
    EXPECT_EQ(s->Label9->text(), dec("300.0"));
    EXPECT_EQ(s->Label10->text(), dec("5.000"));
    EXPECT_EQ(s->Label11->text(), QStringLiteral("60,00"));
    EXPECT_EQ(s->Label12->text(), QStringLiteral("0,00"));
    t0 = vc.clock.nowMs();
    // Step 3 takes 7.5 to 8.1 s and leaves the button disabled.
    s->cmdClb_Click();
    EXPECT_GE(vc.clock.nowMs() - t0, 7500);
    EXPECT_LT(vc.clock.nowMs() - t0, 8100);
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ganho AC "));
    EXPECT_FALSE(s->cmdClb->isEnabled());
    // Two function-65 commands with subcode 0x1e, carrying 2 and then 1.
    EXPECT_EQ(quadros(65), (std::vector<std::string>{"01 41 1e 02 d9 ad", "01 41 1e 01 99 ac"}));
    // One run per opening.
    s->cmdClb_Click();
    EXPECT_EQ(quadros(65).size(), 2u);
}

TEST_F(SovClb03, UnsetSetPointsShowAQuestionMark)
{
    // 10000 and 2000 give no set points: both show "?" and the button stays enabled.
    Sov144Sim::cabecalho(inst(), 10000, 2000, 1, 1, 2024, 402);
    auto* s = abrirTela();
    s->cmdClb_Click();
    s->cmdClb_Click();
    EXPECT_EQ(s->Label9->text(), QStringLiteral("?"));
    EXPECT_EQ(s->Label10->text(), QStringLiteral("?"));
    EXPECT_TRUE(s->cmdClb->isEnabled());
}

TEST_F(SovClb03, WizardCommandWithoutReplyStopsItsStep)
{
    auto* s = abrirTela();
    s->cmdClb_Click();
    // The next function-65 request, at any address, goes unanswered once.
    Sov144Sim::faltarNa(inst(), 65, -1, 1);
    const qint64 t0 = vc.clock.nowMs();
    s->cmdClb_Click();
    // The wait after the command does not run, nor the texts after it.
    EXPECT_LT(vc.clock.nowMs() - t0, 3300);
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajuste offset A/D"));
    EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(s->Etapa(), 1);
    EXPECT_TRUE(s->cmdClb->isEnabled());
    // The next click repeats the same command, frame 02, and moves on to step 2.
    s->cmdClb_Click();
    EXPECT_EQ(s->Etapa(), 2);
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador "));
    EXPECT_EQ(quadros(65), (std::vector<std::string>{"01 41 1e 02 d9 ad", "01 41 1e 02 d9 ad"}));
}

// ------------------------------------------------------------------ angles

TEST_F(SovClb03, AnglesReadEveryHalfSecondAndTrimsFollow)
{
    // Phase deviations of 1 and -0.5 read as 46 and -23 counts.
    cal->srv->desvioFase = {1.0, -0.5, 0};
    auto* s = abrirTela();
    s->Command1_Click();
    passar(500);
    // 46 and -23 counts.
    EXPECT_EQ(s->lblAng[0]->text(), dec("1.01"));
    EXPECT_EQ(s->lblAng[1]->text(), dec("-0.51"));
    EXPECT_EQ(quadros(3, 139).size(), 1u);
    // Two trims in one tick: only the last moved is sent.
    s->HScroll[0]->setValue(64);
    s->HScroll[2]->setValue(0);
    s->HScroll[2]->setValue(20);
    passar(500);
    EXPECT_EQ(cal->srv->passos.size(), 1u);
    EXPECT_EQ(quadros(65), std::vector<std::string>{"01 41 1e 04 02 14 7b 43"});
    EXPECT_EQ(cal->ajustes, (std::array<int, 3>{0, 0, 20}));
    passar(500);
    EXPECT_EQ(s->lblAng[2]->text(), dec("1.01"));
    // Moving HScroll[0] again in a later tick sends its 64.
    s->HScroll[0]->setValue(0);
    s->HScroll[0]->setValue(64);
    passar(500);
    EXPECT_EQ(cal->ajustes, (std::array<int, 3>{64, 0, 20}));
    passar(500);
    EXPECT_EQ(s->lblAng[0]->text(), dec("4.20"));
    // "Salvar" stops the reading and writes all three, no apply.
    const QByteArray antes = inst().eeprom();
    // The words land at 128, 130 and 132 as 64, 0 and 20, and the angle timer stops.
    s->Command3_Click();
    EXPECT_FALSE(s->tmrTimer5->isActive());
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{128, 0}, {129, 64}, {130, 0}, {131, 0}, {132, 0}, {133, 20}})), QString());
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(SovClb03, SaveRightAfterOpeningWritesThreeZeroTrims)
{
    auto* s = abrirTela();
    const QByteArray antes = inst().eeprom();
    s->Command3_Click();
    // With no trim moved, the save writes three zero words from 128.
    EXPECT_EQ(quadros(69), std::vector<std::string>{"01 45 00 80 00 06 00 00 00 00 00 00 da 0a"});
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{128, 0}, {129, 0}, {130, 0}, {131, 0}, {132, 0}, {133, 0}})), QString());
    EXPECT_EQ(inst().applyCount(), 0);
}

// ------------------------------------------------------------------ line-voltage correction

TEST(SovClbCorrecao, WordsOfTheAverages)
{
    using namespace Calibracao;
    // 119.8 and -120.1 give words -51, -51 (255,205) and 101, written at 272 (1,16) for 6 bytes.
    EXPECT_EQ(pedidoCorrecoes(1, cmpUL(-120.1, 119.8)), QStringLiteral(" 1,69,01,16,00,06,255,205,255,205,0,101"));
    // The same text turned into bytes with the checksum 7F D6.
    EXPECT_EQ(withCrc(TextoQuadro::parse(*pedidoCorrecoes(1, cmpUL(-120.1, 119.8))).value()),
              testbytes::bytes({0x01, 0x45, 0x01, 0x10, 0x00, 0x06, 0xFF, 0xCD, 0xFF, 0xCD, 0x00, 0x65, 0x7F, 0xD6}));
    // Exact 120 values give zero words; 185 gives no request.
    EXPECT_EQ(pedidoCorrecoes(1, cmpUL(-120, 120)), QStringLiteral(" 1,69,01,16,00,06,0,0,0,0,0,0"));
    EXPECT_FALSE(pedidoCorrecoes(1, cmpUL(-120, 185)));
}

TEST_F(SovClb03, CorrectionWritesAndAppliesWhateverU1Reads)
{
    // U1 at 0 and at 7 must give the same words, since only U2 and U3 enter them.
    for (double u1 : {0.0, 7.0}) {
        SCOPED_TRACE(u1);
        inst().clearRecords();
        cal->srv->desvioTensao = {u1, 0.5, 0};
        auto* s = abrirTela();
        const QByteArray antes = inst().eeprom();
        s->Command8_Click();
        passar(2500);
        EXPECT_FALSE(s->tmrTimer5->isActive());
        // Four samples of register 149, then the write and one apply; the timer stops.
        EXPECT_EQ(quadros(3, 149).size(), 4u);
        // U2 at -5439 counts, U3 at 5461: 247, -252, 3.
        EXPECT_EQ(diferencas(inst().eeprom(),
                             com(antes, {{272, 0}, {273, 247}, {274, 255}, {275, 4}, {276, 0}, {277, 3}})),
                  QString());
        EXPECT_EQ(inst().applyCount(), 1);
        EXPECT_EQ(s->Label3->text(), QStringLiteral("Fim da correção da Tensão de Linha"));
        fechar(s);
    }
}

TEST_F(SovClb03, CorrectionRestartsAndReadsAMissedSampleAgain)
{
    cal->srv->desvioTensao = {0, 0.5, 0};
    auto* s = abrirTela();
    s->Command8_Click();
    passar(1000);
    // The restart drops the two samples taken, and the next two requests go unanswered.
    s->Command8_Click();   // from the first sample again
    Sov144Sim::faltarNa(inst(), 3, 149, 2);
    passar(3500);
    // 2 before the restart, then 4 good ones and the one missed.
    EXPECT_EQ(quadros(3, 149).size(), 7u);
    EXPECT_EQ(hex(inst().eeprom().mid(272, 6)), "00 f7 ff 04 00 03");
    EXPECT_EQ(inst().applyCount(), 1);
}

TEST_F(SovClb03, CorrectionStopsAfterThreeMissesWritingNothing)
{
    auto* s = abrirTela();
    // Every read of 149 goes unanswered.
    falhar(3, 149, mudo());
    s->Command8_Click();
    passar(5000);
    EXPECT_FALSE(s->tmrTimer5->isActive());
    // Three misses end it: three reads, no write, no apply and one box.
    EXPECT_EQ(quadros(3, 149).size(), 3u);
    EXPECT_TRUE(quadros(69).empty());
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

TEST_F(SovClb03, CorrectionOutOfRangeOrUnansweredIsNotApplied)
{
    // A U3 deviation of 70 puts the average out of range: nothing is written and a box is shown.
    cal->srv->desvioTensao = {0, 0, 70};
    auto* s = abrirTela();
    s->Command8_Click();
    passar(2500);
    EXPECT_TRUE(quadros(69).empty());
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);

    cal->srv->desvioTensao = {0, 0.5, 0};
    // The write itself goes unanswered, so there is no apply and a second box.
    falhar(69, -1, mudo());
    s->Command8_Click();
    passar(2500);
    EXPECT_EQ(quadros(69).size(), 1u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
}

TEST_F(SovClb03, TakingTheTimerOverEndsTheCorrection)
{
    cal->srv->desvioTensao = {0, 0.5, 0};
    auto* s = abrirTela();
    s->Command8_Click();
    passar(1500);
    // The first click only stops the running timer, ending the correction; the second starts the
    // angle reading.
    s->Command1_Click();   // the running timer stops
    EXPECT_FALSE(s->tmrTimer5->isActive());
    s->Command1_Click();   // the angle reading
    passar(5000);
    EXPECT_TRUE(quadros(69).empty());
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(s->Modo(), 1);
}

// ------------------------------------------------------------------ Pt100

TEST_F(SovClb03, Pt100StoresTheAveragesAndApplies)
{
    auto* s = abrirTela();
    s->TabStrip1_Click(4);
    const QByteArray antes = inst().eeprom();
    s->Command7_Click();
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Ajustar entrada Pt100 p/ 100,00 R"));
    EXPECT_EQ(s->Command7->text(), QStringLiteral("Proxima"));
    // The simulated Pt100 gives these five readings for the next measurement.
    cal->leiturasPt100 = {1000, 1001, 1001, 1002, 1003};
    s->Command7_Click();
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Aguarde medição"));
    // The button is disabled until the five readings are in.
    EXPECT_FALSE(s->Command7->isEnabled());
    passar(2500);
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Próxima etapa"));
    EXPECT_TRUE(s->Command7->isEnabled());
    EXPECT_DOUBLE_EQ(s->pt100().media(), 1001.4);
    s->Command7_Click();
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Ajustar entrada Pt100 p/ 175,84 R"));
    cal->leiturasPt100 = {1000, 1001, 1001, 1002, 1003};
    s->Command7_Click();
    passar(2500);
    s->Command7_Click();
    // Both averages are 1001.4, cut to 1001 (3,233), written at 252 (0xfc) for 4 bytes.
    EXPECT_EQ(quadros(69), std::vector<std::string>{"01 45 00 fc 00 04 03 e9 03 e9 f2 50"});
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{252, 3}, {253, 233}, {254, 3}, {255, 233}})), QString());
    // Unlike the older screen, this one applies after writing.
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Fim da Calibração"));
    EXPECT_EQ(s->pt100().etapa(), 0);
    // Five reads at 168 for each of the two measurements.
    EXPECT_EQ(quadros(3, 168).size(), 10u);
}

TEST_F(SovClb03, Pt100ReadsAMissAgainAndStopsAfterThree)
{
    auto* s = abrirTela();
    s->Command7_Click();
    s->Command7_Click();
    cal->resistencia = 100.0;
    // Two reads of 168 go unanswered and are read again.
    Sov144Sim::faltarNa(inst(), 3, 168, 2);
    passar(3500);
    // 5 good reads + 2 misses = 7 would be too many: the count of 6 shows the misses that were
    // read again were not both counted as extra; 100 ohms averages to 1000.
    EXPECT_EQ(quadros(3, 168).size(), 6u);
    EXPECT_DOUBLE_EQ(s->pt100().media(), 1000);

    s->Command7_Click();
    s->Command7_Click();
    // Every read goes unanswered from now on.
    falhar(3, 168, mudo());
    passar(5000);
    EXPECT_FALSE(s->tmrTimer5->isActive());
    EXPECT_EQ(s->pt100().etapa(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("Pt100: o instrumento não responde; a calibração foi interrompida e nada foi gravado."));
    EXPECT_TRUE(quadros(69).empty());
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(SovClb03, Pt100TakenOverWritesNothing)
{
    auto* s = abrirTela();
    s->Command7_Click();
    s->Command7_Click();
    passar(1000);
    // Command1 takes the timer, ending the measurement and enabling Command7 again.
    s->Command1_Click();   // takes the timer over: the measurement ends
    EXPECT_TRUE(s->Command7->isEnabled());
    s->Command1_Click();
    passar(3000);
    EXPECT_EQ(s->pt100().etapa(), 0);
    s->Command7_Click();   // step 1 again
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Ajustar entrada Pt100 p/ 100,00 R"));
    EXPECT_TRUE(quadros(69).empty());
}

TEST_F(SovClb03, Pt100UnansweredWriteIsNotApplied)
{
    auto* s = abrirTela();
    // Steps 1 to 4, each given 2.5 s so both measurements finish.
    for (int etapa = 1; etapa <= 4; ++etapa) {
        s->Command7_Click();
        passar(2500);
    }
    falhar(69, -1, mudo());
    // The fifth click writes; the write goes unanswered, so there is no apply and one box.
    s->Command7_Click();
    EXPECT_EQ(quadros(69).size(), 1u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

// ------------------------------------------------------------------ analog inputs

TEST(SovClbEntradas, WordsOfTheAverages)
{
    using namespace Calibracao;
    struct Caso {
        double r1, r20;
        const char* offset;
        const char* ganho;
    };
    const Caso casos[] = {
        {5, 100, " 1,69,00,140,00,02,0,0", " 1,69,00,148,00,02,15,160"},
        {5.5, 99, " 1,69,00,140,00,02,0,94", " 1,69,00,148,00,02,15,224"},
        {4.8, 101.2, " 1,69,00,140,00,02,255,211", " 1,69,00,148,00,02,15,101"},
    };
    for (const Caso& c : casos) {
        const auto a = ajusteEntrada(c.r1, c.r20);
        ASSERT_TRUE(a);
        EXPECT_EQ(pedidoPalavra(1, enderecoOffset(1), a->offset, false), QString::fromLatin1(c.offset));
        EXPECT_EQ(pedidoPalavra(1, enderecoGanho(1), a->ganho, false), QString::fromLatin1(c.ganho));
    }
    // A span of 5.79 points is refused, 5.8 taken, and no span at all refused.
    EXPECT_FALSE(ajusteEntrada(50, 55.79));
    EXPECT_TRUE(ajusteEntrada(50, 55.8));
    EXPECT_FALSE(ajusteEntrada(50, 50));
}

TEST_F(SovClb03, AnalogInputsAllFourThenApply)
{
    auto* s = abrirTela();
    s->TabStrip1_Click(3);
    // Option 4 selects all four inputs.
    s->Option2_Click(4);
    const QByteArray antes = inst().eeprom();
    cal->correnteMa = {1, 1, 1, 1};
    cal->erroEntrada = {0, 0.5, -0.2, 0.25};
    s->cmdClbSA_Click();
    EXPECT_EQ(s->lblCmdSA->text(), QStringLiteral("Ajustar 1 mA"));
    s->cmdClbSA_Click();
    EXPECT_EQ(s->lblCmdSA->text(), QStringLiteral("Lendo entrada analogica"));
    EXPECT_FALSE(s->cmdClbSA->isEnabled());
    // The input choice is locked while reading.
    EXPECT_FALSE(s->Option2[0]->isEnabled());
    // A missed reading is read again, never averaged as 0 %.
    Sov144Sim::faltarNa(inst(), 3, 177, 3);
    passar(4000);
    EXPECT_EQ(s->lblCmdSA->text(), QStringLiteral("Próxima Etapa"));
    EXPECT_EQ(s->lblEntrada[1]->text(), dec("5.5"));
    s->cmdClbSA_Click();
    cal->correnteMa = {20, 20, 20, 20};
    cal->erroEntrada = {0, -1, 1.2, 0.5};
    s->cmdClbSA_Click();
    passar(3500);
    s->cmdClbSA_Click();
    EXPECT_EQ(s->lblCmdSA->text(), QStringLiteral("Fim de calibração"));
    // Input 1 at 819/16384 counts: -1, 3999; 2: 94, 4064; 3: -46, 3941; 4: 38, 3989.
    EXPECT_EQ(quadros(69, 140), std::vector<std::string>{"01 45 00 8c 00 02 ff ff 24 ac"});
    const auto escritas = ouvidosFn(69);
    ASSERT_EQ(escritas.size(), 8u);
    // Offset, then gain, per input from 1 to 4: offsets at 142 - 2n and gains at 150 - 2n, so
    // input 4 is at 134 and 142.
    const int ordem[] = {140, 148, 138, 146, 136, 144, 134, 142};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(std::uint8_t(escritas[std::size_t(k)][3]), ordem[k]) << k;
    EXPECT_EQ(diferencas(inst().eeprom(),
                         com(antes, {{134, 0}, {135, 38}, {136, 255}, {137, 210}, {138, 0}, {139, 94}, {140, 255},
                                     {141, 255}, {142, 15}, {143, 149}, {144, 15}, {145, 101}, {146, 15}, {147, 224},
                                     {148, 15}, {149, 159}})),
              QString());
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_GT(inst().requests().back().atMs, inst().requests()[inst().requests().size() - 2].atMs - 1);
    // The last request is function 72, after all eight writes.
    EXPECT_EQ(std::uint8_t(inst().requests().back().frame[1]), 72);
}

TEST_F(SovClb03, AnalogInputThreeAloneAndTheNeutralWords)
{
    auto* s = abrirTela();
    // Option index 2 is input 3.
    s->Option2_Click(2);
    cal->correnteMa = {1, 1, 1, 1};
    s->cmdClbSA_Click();
    s->cmdClbSA_Click();
    passar(3000);
    s->cmdClbSA_Click();
    cal->correnteMa = {20, 20, 20, 20};
    s->cmdClbSA_Click();
    passar(3000);
    const QByteArray antes = inst().eeprom();
    s->cmdClbSA_Click();
    // 819 and 16384 counts: offset -1, gain 3999.
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{136, 255}, {137, 255}, {144, 15}, {145, 159}})), QString());
    EXPECT_EQ(inst().applyCount(), 1);

    inst().clearRecords();
    s->Command5_Click();
    // Command5 writes the neutral words for all four: offsets 0 from 134 and gains 4000 (0x0fa0)
    // from 142.
    EXPECT_EQ(quadros(69), (std::vector<std::string>{"01 45 00 86 00 08 00 00 00 00 00 00 00 00 89 8f",
                                                     "01 45 00 8e 00 08 0f a0 0f a0 0f a0 0f a0 c5 fd"}));
    EXPECT_EQ(inst().applyCount(), 1);
    inst().clearRecords();
    s->Command6_Click();
    // Command6 writes input 3's neutral words only, at 136 (0x88) and 144 (0x90).
    EXPECT_EQ(quadros(69), (std::vector<std::string>{"01 45 00 88 00 02 00 00 d4 dc", "01 45 00 90 00 02 0f a0 f1 56"}));
    inst().clearRecords();
    s->Option2_Click(4);
    // With all four selected, Command6 writes nothing.
    s->Command6_Click();
    EXPECT_TRUE(quadros(69).empty());
    EXPECT_EQ(inst().applyCount(), 1);
}

TEST_F(SovClb03, AnalogInputsRefuseAFlatSpanBeforeAnyWrite)
{
    auto* s = abrirTela();
    s->Option2_Click(4);
    cal->correnteMa = {1, 1, 1, 1};
    s->cmdClbSA_Click();
    s->cmdClbSA_Click();
    passar(3000);
    s->cmdClbSA_Click();
    // Input 4 moves from 1 to 2 mA only, too flat a span.
    cal->correnteMa = {20, 20, 20, 2};   // input 4 barely moves
    s->cmdClbSA_Click();
    passar(3000);
    s->cmdClbSA_Click();
    // The refusal comes before any write, and the procedure goes back to step 0.
    EXPECT_TRUE(quadros(69).empty());
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(s->entradas().etapa(), 0);
}

TEST_F(SovClb03, AnalogInputsStopAfterThreeMisses)
{
    auto* s = abrirTela();
    s->cmdClbSA_Click();
    s->cmdClbSA_Click();
    // Every read of 177 goes unanswered.
    falhar(3, 177, mudo());
    passar(3000);
    EXPECT_FALSE(s->tmrTimer6->isActive());
    EXPECT_EQ(quadros(3, 177).size(), 3u);
    EXPECT_EQ(s->entradas().etapa(), 0);
    EXPECT_TRUE(s->cmdClbSA->isEnabled());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Entrada analógica: o instrumento não responde; a calibração foi "
                                                  "interrompida e nada foi gravado."));
}

// The Pt100 and the analog inputs measuring when the port goes away: the
// port's box when it went, and the end of the run names the port, not the
// instrument.
TEST_F(SovClb03, APt100OrAnalogInputRunOnALostPortNamesThePort)
{
    const struct {
        const char* nome;
        std::function<void(frmSOVClb_03*)> medir;
        const char* texto;
    } casos[] = {
        {"Pt100",
         [](frmSOVClb_03* s) {
             s->Command7_Click();
             s->Command7_Click();
         },
         "Pt100: Msg122; a calibração foi interrompida e nada foi gravado."},
        {"analog inputs",
         [](frmSOVClb_03* s) {
             s->cmdClbSA_Click();
             s->cmdClbSA_Click();
         },
         "Entrada analógica: Msg122; a calibração foi interrompida e nada foi gravado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto* s = abrirTela();
        const QByteArray antes = inst().eeprom();
        c.medir(s);
        // lose() on the newest simulated port makes it vanish while the measurement runs.
        ports.last()->lose();
        passar(5000);
        EXPECT_FALSE(s->tmrTimer5->isActive());
        EXPECT_FALSE(s->tmrTimer6->isActive());
        // Two boxes: the port's Msg122 when it went, then the end of the run naming the port.
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
        EXPECT_TRUE(dlg->msgTexts().front().startsWith(QStringLiteral("Msg122")));
        EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.texto));
        EXPECT_TRUE(quadros(69).empty());
        EXPECT_EQ(inst().eeprom(), antes);
        EXPECT_EQ(inst().applyCount(), 0);
        fechar(s);
        dlg->clear();
    }
}

TEST_F(SovClb03, AnalogInputUnansweredWriteStopsBeforeTheApply)
{
    auto* s = abrirTela();
    // The gain write at 148 goes unanswered.
    falhar(69, 148, mudo());
    s->Command6_Click();
    // Command6 writes the offset and then the gain; the unanswered gain stops it before the apply.
    EXPECT_EQ(quadros(69).size(), 2u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

// ------------------------------------------------------------------ analog outputs

namespace {
// The read-backs of the calibration: at 10 % (1636 forced) and 100 % (16380)
// output 1 gives 1700 and 16400, output 2 1650 and 16500, output 3 1600 and
// 16040, output 4 follows exactly.
void saidas(Sov144Sim::Calibracao& c)
{
    // Each read-back is modelled as erroSaida + ganhoSaida * forced value: output 1's gain is
    // 14700 / 14744 and its error 1700 - 1636 * gain, while output 4 has gain 1 and error 0.
    const double i[] = {1700, 1650, 1600, 1636};
    const double f[] = {16400, 16500, 16040, 16380};
    for (int k = 0; k < 4; ++k) {
        c.ganhoSaida[std::size_t(k)] = (f[k] - i[k]) / (16380 - 1636);
        c.erroSaida[std::size_t(k)] = i[k] - 1636 * c.ganhoSaida[std::size_t(k)];
    }
}
} // namespace

TEST_F(SovClb03, OutputCalibrationOfAllFour)
{
    saidas(*cal);
    auto* s = abrirTela();
    s->TabStrip1_Click(2);
    // optSdA[4] selects all four outputs.
    s->optSdA[4]->setChecked(true);
    const QByteArray antes = inst().eeprom();
    // The first click switches test mode on: 9 at 268.
    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Selecione a saída ou T para Totas"));
    EXPECT_EQ(quadros(16, 268), std::vector<std::string>{"01 10 01 0c 00 01 02 00 09 76 5a"});
    EXPECT_EQ(inst().reg(268), 9);
    const qint64 t0 = vc.clock.nowMs();
    // The second writes the starting words, low 30 and high 2534, applies and waits at least 3 s.
    s->Command4_Click();
    EXPECT_GE(vc.clock.nowMs() - t0, 3000);
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Teclar Próximo"));
    EXPECT_EQ(hex(inst().eeprom().mid(384, 16)), "00 1e 00 1e 00 1e 00 1e 09 e6 09 e6 09 e6 09 e6");
    EXPECT_EQ(inst().applyCount(), 1);
    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Ajustar a saída para 10%"));
    EXPECT_EQ(s->lblMaxSdA[0]->text(), QStringLiteral("11%"));
    EXPECT_EQ(s->lblMinSdA[0]->text(), QStringLiteral("9%"));
    // The 10 % step puts the slider at 409, forcing 1636.
    EXPECT_EQ(s->sliderSdA[0]->value(), 409);
    EXPECT_EQ(s->VlSdA()[0], 1636);
    passar(1000);
    EXPECT_EQ(s->lblCMP_SA[0]->text(), QStringLiteral("1700"));
    s->Command4_Click();
    // The 100 % step puts the slider at 4095, forcing 16380.
    EXPECT_EQ(s->sliderSdA[0]->value(), 4095);
    EXPECT_EQ(s->VlSdA()[0], 16380);
    passar(1000);
    EXPECT_EQ(s->lblCMP_SA[1]->text(), QStringLiteral("16500"));
    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Fim da Calibração"));
    EXPECT_FALSE(s->tmrTimer5->isActive());
    // Low words 66, 0, -5, -3; high words 16400, 16500, 16040, 16380.
    EXPECT_EQ(diferencas(inst().eeprom(),
                         com(antes, {{384, 0}, {385, 66}, {386, 0}, {387, 0}, {388, 255}, {389, 251}, {390, 255},
                                     {391, 253}, {392, 64}, {393, 16}, {394, 64}, {395, 116}, {396, 62}, {397, 168},
                                     {398, 63}, {399, 252}})),
              QString());
    // One apply after the starting words and one after the final words; the timer stops.
    EXPECT_EQ(inst().applyCount(), 2);
    // A click after the end goes back to "Iniciar" and step 0.
    s->Command4_Click();
    EXPECT_EQ(s->Command4->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(s->EtpSdA(), 0);
}

TEST_F(SovClb03, OutputCalibrationOfOneOutputAndTheScrollWindows)
{
    saidas(*cal);
    auto* s = abrirTela();
    s->optSdA[1]->setChecked(true);
    const QByteArray antes = inst().eeprom();
    // Test mode on, starting words, then the 10 % step.
    for (int k = 0; k < 3; ++k)
        s->Command4_Click();
    // The operator moves output 2 down by 4 positions: 16 units.
    s->sliderSdA[1]->setValue(405);
    // 405 positions times 4 = 1620.
    EXPECT_EQ(s->VlSdA()[1], 1620);
    s->vscrollSdA[1]->setValue(0);
    // A scroll value of 0 is held at 1, giving the 120 % window.
    EXPECT_EQ(s->vscrollSdA[1]->value(), 1);
    EXPECT_EQ(s->lblMaxSdA[1]->text(), QStringLiteral("120%"));
    EXPECT_EQ(s->lblMinSdA[1]->text(), QStringLiteral("118%"));
    s->vscrollSdA[1]->setValue(120);
    EXPECT_EQ(s->lblMaxSdA[1]->text(), QStringLiteral("1%"));
    EXPECT_EQ(s->lblMinSdA[1]->text(), QStringLiteral("0%"));
    // At 120 the window drops to 0 to 1 % and the slider moves to its centre at 20.
    EXPECT_EQ(s->sliderSdA[1]->value(), 20);
    // Back at 110 the slider is centred on 10 % again, so the saved words match the all-four run
    // for output 2.
    s->vscrollSdA[1]->setValue(110);
    passar(1000);
    s->Command4_Click();
    passar(1000);
    s->Command4_Click();
    // Only output 2 changes: low word 0 at 386 and high word 16500 at 394.
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{386, 0}, {387, 0}, {394, 64}, {395, 116}})), QString());
}

TEST_F(SovClb03, OutputStepRefusedWhileTheReadBackFails)
{
    saidas(*cal);
    auto* s = abrirTela();
    s->optSdA[0]->setChecked(true);
    for (int k = 0; k < 3; ++k)
        s->Command4_Click();
    // Reads of 264 go unanswered.
    falhar(3, 264, mudo());
    passar(1000);
    const QByteArray antes = inst().eeprom();
    // Without a read-back the step is refused: it stays at 3 and shows a box.
    s->Command4_Click();
    EXPECT_EQ(s->EtpSdA(), 3);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    inst().setFaultHook({});
    passar(500);
    // Once the reads come back, the step advances and keeps output 1's 1700; nothing is written
    // until the end.
    s->Command4_Click();
    EXPECT_EQ(s->EtpSdA(), 4);
    EXPECT_EQ(s->ClbISdA()[0], 1700);
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(SovClb03, OutputUnansweredWriteStopsWithoutApplyOrWait)
{
    auto* s = abrirTela();
    s->Command4_Click();
    // The starting-words write at 384 goes unanswered.
    falhar(69, 384, mudo());
    const qint64 t0 = vc.clock.nowMs();
    s->Command4_Click();
    // Under 2 s: no apply and no 3 s wait, and the button stays enabled.
    EXPECT_LT(vc.clock.nowMs() - t0, 2000);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(s->Command4->isEnabled());

    inst().setFaultHook({});
    // Now the test-mode write goes unanswered and stops before any EEPROM write: still only the
    // one earlier frame 69.
    falhar(16, 268, mudo());
    s->Command4_Click();
    EXPECT_TRUE(quadros(69).size() == 1u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
}

TEST_F(SovClb03, OutputTestForcesTenthsAndClosingSwitchesItOff)
{
    auto* s = abrirTela();
    s->Command2_Click();
    EXPECT_EQ(s->Command2->text(), QStringLiteral("Fim Teste"));
    EXPECT_EQ(quadros(16, 268), std::vector<std::string>{"01 10 01 0c 00 01 02 00 09 76 5a"});
    // In test mode each slider runs from 0 to 12.
    EXPECT_EQ(s->sliderSdA[0]->maximum(), 12);
    s->sliderSdA[0]->setValue(5);
    s->sliderSdA[1]->setValue(12);
    // A scroll bar moves only its labels while the test runs.
    s->vscrollSdA[2]->setValue(20);
    EXPECT_EQ(s->lblMaxSdA[2]->text(), QStringLiteral("101%"));
    EXPECT_EQ(s->sliderSdA[2]->maximum(), 12);
    passar(500);
    // 5 and 12 are forced as 8192 and 19660, the unmoved outputs as 0, written at 260.
    EXPECT_EQ(quadros(16, 260).back(), "01 10 01 04 00 04 08 20 00 4c cc 00 00 00 00 59 30");
    EXPECT_EQ(inst().reg(264), 8192);
    s->Command2_Click();
    // The second click switches test mode off with 0 at 268.
    EXPECT_EQ(s->Command2->text(), QStringLiteral("Teste "));
    EXPECT_EQ(quadros(16, 268).back(), "01 10 01 0c 00 01 02 00 00 b6 5c");
    const auto n = quadros(16, 268).size();
    fechar(s);
    // Closing with test mode already off sends nothing more.
    EXPECT_EQ(quadros(16, 268).size(), n);   // already off

    auto* t = abrirTela();
    t->Command2_Click();
    passar(500);
    // Closing with test mode on switches it off.
    fechar(t);
    EXPECT_EQ(quadros(16, 268).back(), "01 10 01 0c 00 01 02 00 00 b6 5c");
    EXPECT_EQ(inst().reg(268), 0);
}

// ------------------------------------------------------------------ one exchange at a time

TEST_F(SovClb03, TicksDuringAnExchangeAreSkipped)
{
    SimFaults lento;
    // Each reply comes 450 ms late, longer than both timers' periods.
    lento.delayMs = 450;
    auto* s = abrirTela();
    s->cmdClbSA_Click();
    s->cmdClbSA_Click();   // inputs every 300 ms
    s->Command1_Click();   // angles every 500 ms
    inst().setFaults(lento);
    inst().clearRecords();
    passar(3000);
    // No exchange started while another waited: replies never overlapped.
    const auto& rs = inst().requests();
    // Gaps of at least 450 ms show no tick started an exchange while another was waiting.
    for (std::size_t k = 1; k < rs.size(); ++k)
        EXPECT_GE(rs[k].atMs - rs[k - 1].atMs, 450) << k;
}

TEST_F(SovClb03, ClosingDuringAWaitOnTheRealClock)
{
    Clock::install(nullptr);   // the real clock for this one
    auto* s = abrirTela();
    // The angle read's wait made long: its reply comes 20 s late, and the
    // screen waits up to 30 s for it.
    SimFaults lento;
    lento.delayMs = 20000;
    inst().setFaults(lento);
    // The link's time-out of 30 s is longer than the 20 s delay, so only the close can end the
    // wait soon.
    s->link()->options().timeoutMs = 30000;
    QPointer<frmSOVClb_03> p(s);
    Fecho fecho;
    // The screen is closed when the instrument hears a request at 1.
    aoOuvir(inst(), 1, [&] { fecho.fechar(p); });
    s->Command1_Click();   // the angles, every 500 ms
    // Runs the real event loop until the screen is gone or 60 s have passed.
    while (p && fecho.agora() < 60000) {
        fatiaDeEspera();
        flush();
    }
    EXPECT_TRUE(p.isNull());
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
}

TEST_F(SovClb03, ClosingDuringTheWaitAfterTheApplyOnTheRealClock)
{
    auto* s = abrirTela();
    s->Command4_Click();
    // From here the real clock runs, so the 3 s wait after the apply takes real time.
    Clock::install(nullptr);   // the real clock for the 3 s wait
    QPointer<frmSOVClb_03> p(s);
    // Closed once the apply is in, whenever a loaded machine gets there: the
    // close then falls into the 3 s wait.
    QTimer fechar;
    fechar.setInterval(10);
    QElapsedTimer t;
    qint64 fechadaEm = -1;
    // Polls every 10 ms and closes the screen once the apply is in.
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        if (inst().applyCount() < 1)
            return;
        fechar.stop();
        fechadaEm = t.elapsed();
        if (p)
            p->close();
    });
    fechar.start();
    t.start();
    s->Command4_Click();   // the pre-configuration words, the apply, then 3 s
    ASSERT_GE(fechadaEm, 0);
    // The close ended the 3 s wait within 1 s.
    EXPECT_LT(t.elapsed() - fechadaEm, 1000);
    flush();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(inst().applyCount(), 1);
    // Test mode was on: closing switched it off.
    EXPECT_EQ(inst().reg(268), 0);
}
