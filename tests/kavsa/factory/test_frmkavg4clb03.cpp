// "Calibração KAV SA" against the simulated KAV SA, in virtual time: the
// identification, the A/D offset and AC gain run, the angle trims, the
// line-voltage correction and the analog outputs' calibration and test.
#include "kavsa/kavsateste.h"

#include "common/saidascalibracao.h"
#include "kavsa/factory/frmkavg4clb03.h"
#include "relogioreal.h"
#include "sim/calibracao1k.h"

#include <QTimer>

using namespace kavsateste;

namespace {
// cal reaches the simulated calibration server's state: the phase and voltage deviations and the
// trims it received.
class KavClb03 : public KavSaTeste {
protected:
    void SetUp() override
    {
        KavSaTeste::SetUp();
        cal = KavSaSim::calibracao(inst());
    }
    frmKAVG4Clb_03* abrirTela() { return abrir<frmKAVG4Clb_03>(); }
    // flush after close lets the deletion and whatever the screen sends on closing happen before
    // the next check.
    void fechar(frmKAVG4Clb_03* s)
    {
        s->close();
        flush();
    }
    std::shared_ptr<Calibracao1kSim::Estado> cal;
};

// Yellow marks a value waiting for adjustment and white a finished one; fundo reads the colour
// back.
const QColor kAmarelo(255, 255, 0);
const QColor kBranco(255, 255, 255);

QColor fundo(const QLabel* l)
{
    // The colour is the Window role of the label's palette.
    return l->palette().color(QPalette::Window);
}
} // namespace

// ------------------------------------------------------------------ loading

TEST_F(KavClb03, HeaderGivesIdentificationAndCalibratorValues)
{
    struct Caso {
        int u, i, serie, mes, ano, produto;
        const char* texto;
        std::optional<double> uClb, iClb;
    };
    // The identification is the product, a two-digit year and a two-digit month, then the serial
    // in four digits, or five for 12345. The calibrator voltage is 80 up to 8000, 150 at 12000 and
    // 18000, and 300 from 21000 to 31000; 31001 gives none. A current of 1000 gives 1 and 5000
    // gives 5. The row with 8001 and 2000 gives neither value.
    const Caso casos[] = {
        {6000, 1000, 1, 3, 2011, 403, "40311030001", 80, 1},
        {8000, 5000, 7, 12, 2000, 403, "40300120007", 80, 5},
        {8001, 2000, 7, 12, 2000, 403, "40300120007", std::nullopt, std::nullopt},
        {12000, 1000, 12345, 3, 2011, 403, "403110312345", 150, 1},
        {18000, 5000, 1, 3, 2011, 403, "40311030001", 150, 5},
        {21000, 5000, 1, 3, 2011, 403, "40311030001", 300, 5},
        {31000, 5000, 1, 3, 2011, 403, "40311030001", 300, 5},
        {31001, 5000, 1, 3, 2011, 403, "40311030001", std::nullopt, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.u);
        Calibracao1kSim::cabecalho(inst(), c.u, c.i, c.serie, c.mes, c.ano, c.produto);
        // The records are cleared so that the checks see only this opening's requests.
        inst().clearRecords();
        auto* s = abrirTela();
        EXPECT_EQ(s->windowTitle(), QStringLiteral("Calibração KAV SA"));
        EXPECT_EQ(s->Label60->text(), QString::fromLatin1(c.texto));
        EXPECT_EQ(s->UClb(), c.uClb);
        EXPECT_EQ(s->IClb(), c.iClb);
        // Opening reads five registers from 1, then 26 bytes from address 44 (0x2c).
        EXPECT_EQ(quadros(3), std::vector<std::string>{"01 03 00 01 00 05 d4 09"});
        EXPECT_EQ(quadros(67), std::vector<std::string>{"01 43 00 2c 00 1a 04 07"});
        fechar(s);
    }
}

TEST_F(KavClb03, WithoutTheHeaderTheIdentificationStaysEmpty)
{
    // The header read, function 67, never answers.
    falhar(67, -1, mudo());
    auto* s = abrirTela();
    EXPECT_EQ(s->Label60->text(), QString());
    EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(s->UClb());
    EXPECT_FALSE(s->IClb());
    // The run still goes on: the meter calibrates from its own header.
    s->cmdClb_Click();
    s->cmdClb_Click();
    // "?" stands in place of the calibrator values.
    EXPECT_EQ(s->Label9->text(), QStringLiteral("?"));
    EXPECT_EQ(s->Label10->text(), QStringLiteral("?"));
    EXPECT_TRUE(s->cmdClb->isEnabled());
}

TEST_F(KavClb03, Rs232SendsToAddressOne)
{
    // On RS-232 the requests go to address 1 whatever gEndereco holds, and the identification is
    // still read.
    st.gTpCmn = 232;
    st.gEndereco = Valor(5);
    auto* s = abrirTela();
    EXPECT_EQ(s->Label60->text(), QStringLiteral("40325061234"));
    EXPECT_EQ(st.endereco(), 1);
}

TEST_F(KavClb03, TabsShowOnePageAndChangeNoState)
{
    auto* s = abrirTela();
    EXPECT_TRUE(s->Frame6[0]->isVisible());
    EXPECT_FALSE(s->Frame6[1]->isVisible());
    // Command1 starts the angle reading: the timer runs and the mode becomes 1.
    s->Command1_Click();
    // Changing tab only switches which frame is visible; the shared controls and the timer are
    // left as they were.
    s->TabStrip1_Click(2);
    EXPECT_FALSE(s->Frame6[0]->isVisible());
    EXPECT_TRUE(s->Frame6[1]->isVisible());
    EXPECT_TRUE(s->Frame7->isVisible());
    EXPECT_TRUE(s->Frame9->isVisible());
    EXPECT_TRUE(s->Label60->isVisible());
    EXPECT_TRUE(s->cmdFch->isVisible());
    EXPECT_TRUE(s->tmrTimer5->isActive());
    EXPECT_EQ(s->Modo(), 1);
    s->TabStrip1_Click(1);
    EXPECT_TRUE(s->Frame6[0]->isVisible());
    EXPECT_TRUE(s->tmrTimer5->isActive());
    // One tick gives one read of register 139.
    passar(500);
    EXPECT_EQ(quadros(3, 139).size(), 1u);
}

// ------------------------------------------------------------------ calibration run

TEST_F(KavClb03, RunOfThreeClicksWithItsTextsColoursAndWaits)
{
    auto* s = abrirTela();
    std::vector<int> barra;
    // Every progress value is recorded to trace the waits.
    QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, s, [&](int v) { barra.push_back(v); });
    EXPECT_EQ(s->cmdClb->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Iniciar Calibração"));
    s->cmdClb_Click();
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador"));
    for (QLabel* l : {s->Label9, s->Label10, s->Label11, s->Label12}) {
        EXPECT_EQ(l->text(), QStringLiteral("0.00"));
        EXPECT_EQ(fundo(l), kAmarelo);
    }
    EXPECT_EQ(s->cmdClb->text(), QStringLiteral("Próximo"));
    // The first click only prepares the run and sends nothing.
    EXPECT_TRUE(quadros(65).empty());

    qint64 t0 = vc.clock.nowMs();
    s->cmdClb_Click();
    // The second click waits between 5 and 5.6 s of virtual time.
    EXPECT_GE(vc.clock.nowMs() - t0, 5000);
    EXPECT_LT(vc.clock.nowMs() - t0, 5600);
    // The bar makes two passes, 20 % per step, each ending back at 0.
    EXPECT_EQ(barra, (std::vector<int>{20, 40, 60, 80, 100, 0, 20, 40, 60, 80, 100, 0}));
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ajustar Calibrador "));
    // 300,00 V and 5,000 A in the header.
    EXPECT_EQ(s->Label9->text(), dec("300.0"));
    EXPECT_EQ(s->Label10->text(), dec("5.000"));
    // The frequency and angle texts are fixed with a comma, unlike the locale-formatted values
    // above them.
    EXPECT_EQ(s->Label11->text(), QStringLiteral("60,00"));
    EXPECT_EQ(s->Label12->text(), QStringLiteral("0,00"));
    EXPECT_EQ(fundo(s->Label9), kAmarelo);
    EXPECT_TRUE(s->cmdClb->isEnabled());

    t0 = vc.clock.nowMs();
    s->cmdClb_Click();
    // This click waits 7.5 to 8.1 s.
    EXPECT_GE(vc.clock.nowMs() - t0, 7500);
    EXPECT_LT(vc.clock.nowMs() - t0, 8100);
    EXPECT_EQ(s->Label3->text(), QStringLiteral("Ganho AC "));
    EXPECT_EQ(fundo(s->Label9), kBranco);
    EXPECT_FALSE(s->cmdClb->isEnabled());
    EXPECT_EQ(s->cmdClb->text(), QStringLiteral("Próximo"));
    // Two function 65 frames go out with 30 in the high byte: step 2, the A/D offset (1e 02), then
    // step 1, the AC gain (1e 01).
    EXPECT_EQ(quadros(65), (std::vector<std::string>{"01 41 1e 02 d9 ad", "01 41 1e 01 99 ac"}));
    // A click while the button is disabled sends no further frame.
    s->cmdClb_Click();
    EXPECT_EQ(quadros(65).size(), 2u);
}

TEST_F(KavClb03, ARunStepWithoutReplyDoesNotAdvance)
{
    // The A/D offset, then the AC gain, each silent once.
    for (int passo : {2, 1}) {
        SCOPED_TRACE(passo);
        inst().clearRecords();
        auto* s = abrirTela();
        s->cmdClb_Click();
        if (passo == 1)
            s->cmdClb_Click();
        const int antes = s->Etapa();
        // (30 << 8) | passo is the word the frame carries as 1e and then the step; faltarNa leaves
        // one reply to it unanswered.
        Calibracao1kSim::faltarNa(inst(), 65, (30 << 8) | passo, 1);
        s->cmdClb_Click();
        EXPECT_EQ(s->Etapa(), antes);
        EXPECT_TRUE(s->cmdClb->isEnabled());
        EXPECT_EQ(s->statusPanel(1), QStringLiteral("Msg044"));
        s->cmdClb_Click();
        EXPECT_EQ(s->Etapa(), antes + 1);
        // For the offset, two frames are heard: the silent one and the retry. For the gain, the
        // offset frame comes first, so three.
        EXPECT_EQ(quadros(65).size(), passo == 2 ? 2u : 3u);
        fechar(s);
    }
}

// ------------------------------------------------------------------ angles

TEST_F(KavClb03, AnglesShowInDegreesAndOneTrimGoesPerMove)
{
    cal->srv->desvioFase = {119.99, -119.99, 180};
    auto* s = abrirTela();
    // The trim scroll bars reach 63.
    EXPECT_EQ(s->HScroll[1]->maximum(), 63);
    s->Command1_Click();
    passar(500);
    // A tick reads four registers from 139.
    EXPECT_EQ(quadros(3, 139), std::vector<std::string>{"01 03 00 8b 00 04 34 23"});
    EXPECT_EQ(s->lblAng[0]->text(), dec("119.99"));
    EXPECT_EQ(s->lblAng[1]->text(), dec("-119.99"));
    EXPECT_EQ(s->lblAng[2]->text(), dec("180.00"));
    s->HScroll[1]->setValue(40);
    passar(500);
    // Moving one bar sends one function 65 frame carrying that trim, 40 = 0x28, and the simulator
    // applies it to phase 2 only.
    EXPECT_EQ(quadros(65), std::vector<std::string>{"01 41 1e 04 01 28 7b a2"});
    EXPECT_EQ(cal->ajustes, (std::array<int, 3>{0, 40, 0}));
    // Later ticks send no more trims while the bar stands still.
    passar(1500);
    EXPECT_EQ(quadros(65).size(), 1u);
    // 40 trims of 0.05 degree.
    EXPECT_EQ(s->lblAng[1]->text(), dec("-117.99"));
    // A second click stops the reading.
    s->Command1_Click();
    // The second click stops the timer.
    EXPECT_FALSE(s->tmrTimer5->isActive());
}

TEST_F(KavClb03, SaveStoresTheThreeTrimsByFunction70WithoutApply)
{
    auto* s = abrirTela();
    s->Command1_Click();
    s->HScroll[0]->setValue(10);
    s->HScroll[1]->setValue(20);
    s->HScroll[2]->setValue(30);
    const QByteArray antes = inst().eeprom();
    // Saving stops the reading and writes the three trims as words at EEPROM 128 to 133.
    s->Command3_Click();
    EXPECT_FALSE(s->tmrTimer5->isActive());
    EXPECT_EQ(quadros(70), std::vector<std::string>{"01 46 00 80 00 06 00 0a 00 14 00 1e 8d 43"});
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{128, 0}, {129, 10}, {130, 0}, {131, 20}, {132, 0}, {133, 30}})), "");
    // No apply frame follows the save.
    EXPECT_EQ(inst().applyCount(), 0);
}

// ------------------------------------------------------------------ line-voltage correction

TEST_F(KavClb03, CorrectionFromFourReadingsWritesAt176AndApplies)
{
    struct Caso {
        double u2, u3;   // deviations from -120 and +120 degrees
        const char* escrita;
        std::map<int, int> bytes;
    };
    // The K words 125 = 0x007d, -30 = 0xffe2 and -97 = 0xff9f are written at 176 (0xb0) as three
    // words.
    const Caso casos[] = {
        // Words -5450 and 5470: K = 125, -30, -97.
        {0.2490234375, 0.1904296875, "01 46 00 b0 00 06 00 7d ff e2 ff 9f 7c ff",
         {{176, 0}, {177, 125}, {178, 255}, {179, 226}, {180, 255}, {181, 159}}},
        // Words -5461 and 5461: K = 3, -8, 3.
        {0.01, -0.01, "01 46 00 b0 00 06 00 03 ff f8 00 03 34 ab",
         {{176, 0}, {177, 3}, {178, 255}, {179, 248}, {180, 0}, {181, 3}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrita);
        inst().clearRecords();
        cal->srv->desvioTensao = {0, c.u2, c.u3};
        auto* s = abrirTela();
        const QByteArray antes = inst().eeprom();
        const int aplicados = inst().applyCount();
        // Command8 starts the correction: four reads of register 149, then the write and the
        // apply.
        s->Command8_Click();
        // After 2 s the label shows the correction running; by 2.5 s it has ended.
        passar(2000);
        EXPECT_EQ(s->Label3->text(), QStringLiteral("Correção Tensão de Linha"));
        passar(500);
        EXPECT_FALSE(s->tmrTimer5->isActive());
        EXPECT_EQ(quadros(3, 149).size(), 4u);
        EXPECT_EQ(quadros(70), std::vector<std::string>{c.escrita});
        // One apply, function 72, follows the write.
        EXPECT_EQ(quadros(72), std::vector<std::string>{"01 48 00 00 81 ce"});
        EXPECT_EQ(diferencas(inst().eeprom(), com(antes, c.bytes)), "");
        EXPECT_EQ(inst().applyCount(), aplicados + 1);
        EXPECT_EQ(s->Label3->text(), QStringLiteral("Fim da correção da Tensão de Linha"));
        // A second "Corrigir" reads four times again and writes again.
        s->Command8_Click();
        passar(2500);
        EXPECT_EQ(quadros(3, 149).size(), 8u);
        EXPECT_EQ(quadros(70).size(), 2u);
        fechar(s);
    }
}

TEST_F(KavClb03, CorrectionWithAMissedReadingWritesNothing)
{
    auto* s = abrirTela();
    const QByteArray antes = inst().eeprom();
    // The simulator leaves one read of register 149 unanswered.
    Calibracao1kSim::faltarNa(inst(), 3, 149, 3);
    s->Command8_Click();
    passar(3000);
    EXPECT_FALSE(s->tmrTimer5->isActive());
    // Three reads are heard, and the correction stops without a fourth.
    EXPECT_EQ(quadros(3, 149).size(), 3u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Correção interrompida: o instrumento não responde; nada foi gravado."));
    EXPECT_TRUE(quadros(70).empty());
    EXPECT_TRUE(quadros(72).empty());
    EXPECT_EQ(inst().eeprom(), antes);
}

// A port held by another program, or one that went away: nothing reached the
// instrument, and the end of the correction names the port, not the
// instrument.
TEST_F(KavClb03, ACorrectionOnAPortThatTakesNothingNamesThePort)
{
    for (const bool perdida : {false, true}) {
        SCOPED_TRACE(perdida ? "lost" : "held");
        // In the first pass the port refuses to open; in the second it opens and is then lost.
        if (!perdida)
            ports.setOpenError(PortError::AlreadyOpen);
        auto* s = abrirTela();
        if (perdida) {
            ports.last()->lose();
            // settle lets the loss be handled before the test goes on.
            vc.clock.settle();
        }
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the port's, at opening or when it went
        inst().clearRecords();
        const QByteArray antes = inst().eeprom();
        s->Command8_Click();
        passar(3000);
        EXPECT_FALSE(s->tmrTimer5->isActive());
        // Msg122 names a lost port and Msg123 a held one.
        EXPECT_EQ(dlg->lastMsg().text,
                  perdida ? QStringLiteral("Correção interrompida: Msg122; nada foi gravado.")
                          : QStringLiteral("Correção interrompida: Msg123; nada foi gravado."));
        EXPECT_TRUE(ouvidos().empty());
        EXPECT_EQ(inst().eeprom(), antes);
        fechar(s);
        // Both are reset so that the next pass starts with a port that opens and no dialogs.
        ports.setOpenError(PortError::None);
        dlg->clear();
    }
}

TEST_F(KavClb03, ReadAnglesStopsARunningCorrectionAndASecondClickStarts)
{
    auto* s = abrirTela();
    s->Command8_Click();
    passar(1000);
    // Command1 halfway through the correction ends it, with the mode at 1 but the timer off.
    s->Command1_Click();
    EXPECT_FALSE(s->tmrTimer5->isActive());
    EXPECT_EQ(s->Modo(), 1);
    passar(3000);
    // The stopped correction writes nothing, even after its time has passed.
    EXPECT_TRUE(quadros(70).empty());
    // A second click starts the angle reading.
    s->Command1_Click();
    EXPECT_TRUE(s->tmrTimer5->isActive());
}

// ------------------------------------------------------------------ analog outputs

TEST(KavClbSaidas, ZoomWindowsAndTestPositions)
{
    using namespace CalibracaoSaidas;
    struct Caso {
        int barra, base, topo, posicao, forcado;
        const char* min;
        const char* max;
    };
    // Each bar position gives a window near 82 counts wide, 40 at bar 120, with posicao at its
    // middle: (4833 + 4915) / 2 = 4874. Outside test mode the forced value is four times the
    // position: 4874 x 4 = 19496. Bars 0 and 1 share the top window.
    const Caso casos[] = {
        {0, 4833, 4915, 4874, 19496, "118%", "120%"},
        {1, 4833, 4915, 4874, 19496, "118%", "120%"},
        {20, 4055, 4136, 4095, 16380, "99%", "101%"},
        {110, 368, 450, 409, 1636, "9%", "11%"},
        {120, 0, 40, 20, 80, "0%", "1%"},
    };
    for (const Caso& c : casos) {
        const Janela j = janela(c.barra);
        EXPECT_EQ(j.base, c.base) << c.barra;
        EXPECT_EQ(j.topo, c.topo) << c.barra;
        EXPECT_EQ(j.posicao, c.posicao) << c.barra;
        EXPECT_EQ(valorForcado(j.posicao, false), c.forcado) << c.barra;
        EXPECT_EQ(j.minimo, QString::fromLatin1(c.min)) << c.barra;
        EXPECT_EQ(j.maximo, QString::fromLatin1(c.max)) << c.barra;
    }
    // In test mode position p forces p tenths of 16384, cut down: 1638 at 1, and 19660 at 12 from
    // 19660.8.
    const int teste[] = {0, 1638, 3276, 4915, 6553, 8192, 9830, 11468, 13107, 14745, 16384, 18022, 19660};
    for (int p = 0; p <= kMaxTeste; ++p)
        EXPECT_EQ(valorForcado(p, true), teste[p]) << p;
    EXPECT_EQ(palavraBaixa(400, 3600), 44);
    EXPECT_EQ(palavraBaixa(30, 2534), -249);
    // -249 goes out as 255, 7 (0xff07) and 2534 as 9, 230 (0x09e6). The addresses 1,130 and 1,142
    // are 386 and 398: output 2's low word and output 4's high word.
    EXPECT_EQ(pedidoPalavraSaida(1, enderecoBaixa(2), -249, 70), QStringLiteral(" 1,70,01,130,00,02,255,7"));
    EXPECT_EQ(pedidoPalavraSaida(1, enderecoAlta(4), 2534, 70), QStringLiteral(" 1,70,01,142,00,02,9,230"));
    // Words outside the signed 16-bit range give no request.
    EXPECT_FALSE(pedidoPalavraSaida(1, enderecoBaixa(1), 32768, 70));
    EXPECT_FALSE(pedidoPalavraSaida(1, enderecoBaixa(1), -32769, 70));
}

TEST_F(KavClb03, OutputCalibrationOfAllFourInSixClicks)
{
    auto* s = abrirTela();
    s->TabStrip1_Click(2);
    // Option 4 takes all four outputs.
    s->optSdA[4]->setChecked(true);
    const QByteArray antes = inst().eeprom();

    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Selecione a saída ou T para Totas"));
    EXPECT_EQ(fundo(s->lblInfoSdA), kAmarelo);
    EXPECT_EQ(s->Command4->text(), QStringLiteral("Próximo"));
    // The first click writes 9 to register 268 (0x010c) with function 16, switching test mode on.
    EXPECT_EQ(quadros(16, 268), std::vector<std::string>{"01 10 01 0c 00 01 02 00 09 76 5a"});
    EXPECT_FALSE(s->tmrTimer5->isActive());

    const qint64 t0 = vc.clock.nowMs();
    s->Command4_Click();
    // The second click takes at least 3 s.
    EXPECT_GE(vc.clock.nowMs() - t0, 3000);
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Teclar Próximo"));
    EXPECT_EQ(fundo(s->lblInfoSdA), kAmarelo);
    // Outputs 1 to 4, the low word before the high one, then the apply.
    const auto escritas = quadros(70);
    // Eight writes go out, a low and a high word for each output: the low words from 384, the high
    // ones from 392. The first two, for output 1, carry 30 (0x1e) and 2534 (0x09e6).
    ASSERT_EQ(escritas.size(), 8u);
    EXPECT_EQ(escritas[0], "01 46 01 80 00 02 00 1e 87 c4");
    EXPECT_EQ(escritas[1], "01 46 01 88 00 02 09 e6 61 d7");
    EXPECT_EQ(hex(inst().eeprom().mid(384, 16)), "00 1e 00 1e 00 1e 00 1e 09 e6 09 e6 09 e6 09 e6");
    // A single apply follows the eight writes.
    EXPECT_EQ(quadros(72), std::vector<std::string>{"01 48 00 00 81 ce"});

    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Ajustar a saída para 10%"));
    EXPECT_EQ(s->lblMinSdA[0]->text(), QStringLiteral("9%"));
    EXPECT_EQ(s->lblMaxSdA[0]->text(), QStringLiteral("11%"));
    // The slider at 409 forces 409 x 4 = 1636 on every output.
    EXPECT_EQ(s->sliderSdA[0]->value(), 409);
    EXPECT_EQ(s->VlSdA(), (std::array<int, 4>{1636, 1636, 1636, 1636}));
    EXPECT_TRUE(s->tmrTimer5->isActive());
    // One tick reads each output's count.
    passar(1000);
    // 30 + 2504 x 1636 / 16384 and the others' counts.
    EXPECT_EQ(s->lblCMP_SA[0]->text(), QStringLiteral("280"));
    EXPECT_EQ(s->lblCMP_SA[3]->text(), QStringLiteral("276"));

    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Ajustar a saída para 100%"));
    // The 10 % counts are kept per output, and the target moves to 16380.
    EXPECT_EQ(s->ClbISdA(), (std::array<int, 4>{280, 290, 271, 276}));
    EXPECT_EQ(s->VlSdA()[0], 16380);
    passar(1000);
    EXPECT_EQ(s->lblCMP_SA[1]->text(), QStringLiteral("2521"));

    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Fim da Calibração"));
    EXPECT_EQ(fundo(s->lblInfoSdA), kBranco);
    EXPECT_FALSE(s->tmrTimer5->isActive());
    // Low words 29, 42, 18, 25 (the simulated zeros, within a count); high
    // words 2533, 2521, 2547, 2535.
    EXPECT_EQ(diferencas(inst().eeprom(),
                         com(antes, {{384, 0}, {385, 29}, {386, 0}, {387, 42}, {388, 0}, {389, 18}, {390, 0},
                                     {391, 25}, {392, 9}, {393, 229}, {394, 9}, {395, 217}, {396, 9}, {397, 243},
                                     {398, 9}, {399, 231}})),
              "");
    // The initial words and the final ones were each applied once.
    EXPECT_EQ(inst().applyCount(), 2);

    // The last click switches test mode on, then off.
    const auto n = quadros(16, 268).size();
    s->Command4_Click();
    EXPECT_EQ(s->lblInfoSdA->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(s->Command4->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(s->EtpSdA(), 0);
    const auto modo = quadros(16, 268);
    // The last click writes 9 to register 268 and then 0.
    ASSERT_EQ(modo.size(), n + 2);
    EXPECT_EQ(modo[n], "01 10 01 0c 00 01 02 00 09 76 5a");
    EXPECT_EQ(modo[n + 1], "01 10 01 0c 00 01 02 00 00 b6 5c");
    EXPECT_EQ(inst().reg(268), 0);
}

TEST_F(KavClb03, OutputTwoAloneWritesOnlyItsWords)
{
    auto* s = abrirTela();
    s->optSdA[1]->setChecked(true);
    const QByteArray antes = inst().eeprom();
    s->Command4_Click();
    s->Command4_Click();
    // Output 2's low word at 386 gets 30 and its high word at 394 gets 2534 (9 x 256 + 230).
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{386, 0}, {387, 30}, {394, 9}, {395, 230}})), "");
    s->Command4_Click();
    passar(1000);
    s->Command4_Click();
    passar(1000);
    s->Command4_Click();
    // Every count was read; only output 2's words are stored.
    EXPECT_EQ(s->ClbFSdA(), (std::array<int, 4>{2533, 2521, 2547, 2535}));
    // At the end 42 and 2521 (9 x 256 + 217) are stored there, and nothing for the other outputs.
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{386, 0}, {387, 42}, {394, 9}, {395, 217}})), "");
}

TEST_F(KavClb03, AZoomBarAlreadyAt110KeepsItsSlider)
{
    auto* s = abrirTela();
    // Output 3's zoom bar starts at 110, the 9 % to 11 % window.
    s->vscrollSdA[2]->setValue(110);
    s->sliderSdA[2]->setValue(400);
    s->Command4_Click();
    s->Command4_Click();
    s->Command4_Click();
    // At the 10 % step that slider stays at 400, forcing 400 x 4 = 1600, while output 1 gets its
    // window's middle, 409, which forces 1636.
    EXPECT_EQ(s->sliderSdA[2]->value(), 400);
    EXPECT_EQ(s->VlSdA()[2], 1600);
    EXPECT_EQ(s->VlSdA()[0], 1636);
}

TEST_F(KavClb03, AnOutputPointNeedsACountReadSinceTheStepBegan)
{
    auto* s = abrirTela();
    // Three clicks bring output 1 to step 3, the 10 % point.
    s->optSdA[0]->setChecked(true);
    for (int k = 0; k < 3; ++k)
        s->Command4_Click();
    // No tick yet: nothing read at 10 %.
    s->Command4_Click();
    EXPECT_EQ(s->EtpSdA(), 3);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // A tick whose count read fails still leaves the step without a count.
    falhar(3, 264, mudo());
    passar(1000);
    s->Command4_Click();
    EXPECT_EQ(s->EtpSdA(), 3);
    // Without the fault hook, the next tick's read succeeds.
    inst().setFaultHook({});
    passar(500);
    s->Command4_Click();
    EXPECT_EQ(s->EtpSdA(), 4);
    EXPECT_EQ(s->ClbISdA()[0], 280);
    // The 10 % count on show is no 100 % point, nor the count read in the
    // tick that first forces 100 %.
    passar(500);
    EXPECT_EQ(s->lblCMP_SA[0]->text(), QStringLiteral("280"));
    const QByteArray antes = inst().eeprom();
    s->Command4_Click();
    EXPECT_EQ(s->EtpSdA(), 4);
    // The refused click wrote nothing.
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(KavClb03, AnUnacknowledgedAdjustmentStopsBeforeTheApply)
{
    auto* s = abrirTela();
    s->Command4_Click();
    // The first write of the next click, at 384, goes unacknowledged.
    falhar(70, 384, mudo());
    s->Command4_Click();
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(s->Command4->isEnabled());
    // The run stays at step 1, so the click can be repeated.
    EXPECT_EQ(s->EtpSdA(), 1);
}

TEST_F(KavClb03, OutputTestForcesTenthsAndClosingSwitchesItOff)
{
    auto* s = abrirTela();
    s->TabStrip1_Click(2);
    // Forced values left by a calibration step: the test starts from 0 all the same.
    s->vscrollSdA[3]->setValue(20);
    EXPECT_EQ(s->VlSdA()[3], 16380);
    s->Command2_Click();
    EXPECT_EQ(s->VlSdA(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s->Command2->text(), QStringLiteral("Fim Teste"));
    EXPECT_EQ(s->Modo(), 4);
    // The test sliders run from 0 to 12, the tenths of valorForcado.
    EXPECT_EQ(s->sliderSdA[0]->maximum(), 12);
    s->sliderSdA[0]->setValue(10);
    s->sliderSdA[1]->setValue(12);
    passar(500);
    // Registers from 260 get 16384 (0x4000) and 19660 (0x4ccc) for outputs 1 and 2, and 0 for the
    // others.
    EXPECT_EQ(quadros(16, 260).back(), "01 10 01 04 00 04 08 40 00 4c cc 00 00 00 00 5f 18");
    // 30 + 2504 at 100 %.
    EXPECT_EQ(inst().reg(264), 2534);
    s->Command2_Click();
    // Ending the test writes 0 to register 268.
    EXPECT_EQ(s->Command2->text(), QStringLiteral("Teste "));
    EXPECT_EQ(inst().reg(268), 0);

    s->Command2_Click();
    passar(500);
    EXPECT_EQ(inst().reg(268), 9);
    // Closing during a test switches it off: the last write to register 268 is 0.
    fechar(s);
    EXPECT_EQ(quadros(16, 268).back(), "01 10 01 0c 00 01 02 00 00 b6 5c");
    EXPECT_EQ(inst().reg(268), 0);
}

TEST_F(KavClb03, ClosingHalfwayThroughTheRunSwitchesTestModeOff)
{
    auto* s = abrirTela();
    // Three clicks reach the 10 % step with test mode on.
    for (int k = 0; k < 3; ++k)
        s->Command4_Click();
    passar(500);
    EXPECT_EQ(inst().reg(268), 9);
    fechar(s);
    EXPECT_EQ(inst().reg(268), 0);
}

// ------------------------------------------------------------------ the real clock

TEST_F(KavClb03, ClosingDuringARunWaitOnTheRealClock)
{
    auto* s = abrirTela();
    s->cmdClb_Click();
    // install(nullptr) puts the real clock back, so the next click's settling wait runs in real
    // time.
    Clock::install(nullptr);   // the real clock for the 2.5 s settling wait
    QPointer<frmKAVG4Clb_03> p(s);
    Fecho fecho;
    // The close comes 200 ms into that wait.
    QTimer::singleShot(200, [p, &fecho] { fecho.fechar(p); });
    s->cmdClb_Click();
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 1000);   // the 2.5 s wait ended at the close
    flush();
    EXPECT_TRUE(p.isNull());
    // The click ended before any function 65 frame went out.
    EXPECT_TRUE(quadros(65).empty());
}
