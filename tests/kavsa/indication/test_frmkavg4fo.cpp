// "Formas de Onda" of the KAV SA: the scale, the capture's block order and
// scaling, the toolbar, and what a missing block or scale costs.
#include "kavindteste.h"

#include "common/capturaonda.h"
#include "kavsa/indication/frmkavg4fo.h"
#include "platform/graficolinhas.h"

#include <QElapsedTimer>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

namespace {
// The KAV SA's scale from registers 77..89 with these values (others 0).
CapturaOnda::Escala escala(std::initializer_list<std::pair<int, int>> regs)
{
    // Thirteen slots for registers 77 to 89, all 0 unless listed.
    std::vector<std::uint16_t> r(13, 0);
    for (const auto& [reg, v] : regs)
        r[std::size_t(reg - 77)] = std::uint16_t(v);
    return CapturaOnda::escala(CapturaOnda::Modelo::KAVSA, r);
}

int inicio(const std::string& hexFrame)
{
    // ouvidos gives hex with spaces, which are removed before decoding. Bytes 2 and 3 are the
    // big-endian start.
    const QByteArray b = QByteArray::fromHex(QByteArray::fromStdString(hexFrame).replace(' ', ""));
    return (std::uint8_t(b[2]) << 8) | std::uint8_t(b[3]);
}
} // namespace

TEST(KavEscalaOnda, FactorsAndPrefixes)
{
    // 9272 counts are the nominal current R80 / 10^R81.
    auto e = escala({{77, 100}, {79, 100}, {80, 50}, {81, 1}, {83, 138}, {84, 1}});
    // 50 / 10^1 = 5 A at 9272 counts, and half as many negative counts give -2.5.
    EXPECT_NEAR(9272 * e.fatorCorrente, 5, 1e-12);
    EXPECT_NEAR(-4636 * e.fatorCorrente, -2.5, 1e-12);
    ASSERT_TRUE(e.fatorTensao);
    // With R83 = 138 and R84 = 1, 9272 counts are 13.8 V.
    EXPECT_NEAR(9272 * *e.fatorTensao, 13.8, 1e-12);
    EXPECT_EQ(e.prefixoCorrente, QStringLiteral(" _"));
    EXPECT_EQ(e.prefixoTensao, QStringLiteral(" _"));
    e = escala({{77, 100}, {80, 50}, {82, 6}, {85, 3}});
    EXPECT_EQ(e.prefixoCorrente, QStringLiteral(" k"));
    EXPECT_EQ(e.prefixoTensao, QStringLiteral(" k"));
    // A negative exponent multiplies the mantissa.
    e = escala({{77, 1}, {78, 0xFFFF}, {79, 10}, {83, 2200}, {84, 1}});
    EXPECT_NEAR(9272 * *e.fatorTensao, 220, 1e-9);
    // R77 = 0: no voltage factor.
    EXPECT_FALSE(escala({{80, 50}}).fatorTensao);
    // The capture reads 250 samples of channels 256 registers apart.
    EXPECT_EQ(CapturaOnda::primeiroRegistro(CapturaOnda::Modelo::KAVSA, 5), 1780);
    EXPECT_EQ(CapturaOnda::formato(CapturaOnda::Modelo::KAVSA).amostras, 250);
}

class KavFO : public KavIndTeste {
protected:
    frmKAVG4FO* abrir()
    {
        tela = Screen::mostrar<frmKAVG4FO>(st);
        // Two seconds let the first capture run before the test looks at it.
        vc.clock.advance(2000);   // the first capture
        return tela;
    }
    std::vector<int> leituras()
    {
        std::vector<int> out;
        // Only function 3 reads from address 1 are kept, so the capture command is left out.
        for (const auto& f : ouvidos())
            if (f.rfind("01 03", 0) == 0)
                out.push_back(inicio(f));
        return out;
    }
    QPointer<frmKAVG4FO> tela;
};

TEST_F(KavFO, DefaultCaptureReadsPhaseOneVoltageInVolts)
{
    abrir();
    EXPECT_FALSE(principal.isEnabled());
    EXPECT_EQ(tela->windowTitle(), QStringLiteral(" ROQ30 Captura de forma de onda "));
    const auto f = ouvidos();
    // Four frames on load: the scale, the capture command and two block reads.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], hex(bytes({1, 3, 0, 77, 0, 13, 20, 24})));
    // Function 16 writes 5 registers from 1 × 256 + 239 = 495, with 10 data bytes.
    EXPECT_EQ(f[1], hex(bytes({1, 16, 1, 239, 0, 5, 10, 0, 10, 0, 4, 0, 3, 0, 2, 0, 1, 49, 183})));
    // Channel 0's 250 samples come in two reads, at 500 and 500 + 125 = 625.
    EXPECT_EQ(inicio(f[2]), 500);
    EXPECT_EQ(inicio(f[3]), 625);
    // Three series always exist, and only the selected phase gets points.
    ASSERT_EQ(tela->MSChart1->numeroSeries(), 3);
    EXPECT_EQ(tela->MSChart1->pontos(0).size(), 250);
    EXPECT_TRUE(tela->MSChart1->pontos(1).isEmpty());
    EXPECT_TRUE(tela->MSChart1->pontos(2).isEmpty());
    EXPECT_EQ(tela->titulo(), QStringLiteral("Tensão _ V"));
    // 9272 counts are 220 V x 100 / 100.
    const double fator = 220.0 / 9272;
    // Samples are signed 16-bit words times the factor.
    EXPECT_NEAR(tela->MSChart1->pontos(0)[40].y(), std::int16_t(KavSaIndSim::amostraOnda(0, 40)) * fator, 1e-9);
    EXPECT_NEAR(tela->MSChart1->pontos(0)[200].y(), std::int16_t(KavSaIndSim::amostraOnda(0, 200)) * fator, 1e-9);
    EXPECT_EQ(tela->capturas(), 1);
    EXPECT_EQ(st.PrfU, QStringLiteral(" _"));
}

TEST_F(KavFO, CurrentsOfAllThreePhasesInTheirOrder)
{
    abrir();
    tela->botao(QStringLiteral("I"))->trigger();
    tela->botao(QStringLiteral("F2"))->trigger();
    tela->botao(QStringLiteral("F3"))->trigger();
    EXPECT_EQ(tela->Grandeza, 1);
    inst().clearRecords();
    vc.clock.advance(2000);
    // Channel c starts at 500 + 256 c, so channels 3, 4 and 5 start at 1268, 1524 and 1780, each
    // with its second block 125 later.
    EXPECT_EQ(leituras(), (std::vector<int>{1268, 1393, 1524, 1649, 1780, 1905}));
    EXPECT_EQ(tela->titulo(), QStringLiteral("Corrente _ A"));
    const double fator = 5.0 / 9272;
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(tela->MSChart1->pontos(s).size(), 250) << s;
        EXPECT_NEAR(tela->MSChart1->pontos(s)[130].y(), std::int16_t(KavSaIndSim::amostraOnda(3 + s, 130)) * fator,
                    1e-9);
    }
    // All phases off: the command alone, a chart without points.
    for (const char* k : {"F1", "F2", "F3"})
        tela->botao(QString::fromLatin1(k))->trigger();
    inst().clearRecords();
    vc.clock.advance(2000);
    // With every phase off, only the capture command goes out.
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(tela->MSChart1->numeroSeries(), 3);
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(tela->MSChart1->pontos(s).isEmpty());
}

TEST_F(KavFO, AMissingBlockDropsTheCaptureAndTheChartKeepsTheLastOne)
{
    abrir();
    const auto antes = tela->MSChart1->pontos(0);
    ASSERT_EQ(antes.size(), 250);
    for (const int bloco : {500, 625}) {
        falhar(3, bloco, mudo());
        inst().clearRecords();
        vc.clock.advance(2000 + 1500);
        EXPECT_EQ(tela->statusPanel(1), QStringLiteral("T044")) << bloco;
        // Losing either block drops the whole capture: the count stays and the chart keeps the
        // earlier points.
        EXPECT_EQ(tela->capturas(), 1) << bloco;
        EXPECT_EQ(tela->MSChart1->pontos(0), antes) << bloco;
        inst().setFaultHook({});
    }
    vc.clock.advance(2000);
    // Once the hook is cleared the next capture lands and the status panel empties.
    EXPECT_EQ(tela->capturas(), 2);
    EXPECT_EQ(tela->statusPanel(1), QString());
}

TEST_F(KavFO, WithoutAScaleNothingIsChartedAndTheReadIsRetried)
{
    // Clearing the stored prefixes leaves no earlier scale to fall back on.
    st.PrfU = Valor();
    st.PrfI = Valor();
    falhar(3, 77, mudo());
    abrir();
    vc.clock.advance(2000 * 2);
    EXPECT_EQ(tela->capturas(), 0);
    // The chart stays hidden while no capture exists.
    EXPECT_FALSE(tela->MSChart1->isVisible());
    int escalas = 0;
    for (const auto& f : ouvidos())
        escalas += f == hex(bytes({1, 3, 0, 77, 0, 13, 20, 24}));
    EXPECT_GE(escalas, 3);   // at load and before each capture
    // Every frame heard is a scale read: without a scale not even the capture command goes out.
    EXPECT_EQ(ouvidos().size(), std::size_t(escalas));   // no capture without it
    inst().setFaultHook({});
    vc.clock.advance(2000);
    EXPECT_EQ(tela->capturas(), 1);
    // The scale stays for the run: a later opening whose read fails keeps it.
    tela->close();
    flush();
    falhar(3, 77, mudo());
    // A changed register 85 would show if the scale were read again. The title staying in V shows
    // the kept scale is the one used.
    inst().setReg(85, 3);
    abrir();
    vc.clock.advance(2000);
    EXPECT_EQ(tela->capturas(), 2);
    EXPECT_EQ(tela->titulo(), QStringLiteral("Tensão _ V"));
}

TEST_F(KavFO, NoVoltageFactorLeavesVoltagesUncharted)
{
    inst().setReg(77, 0);
    abrir();
    // Without R77 no voltage capture is charted, and the status panel names register 77.
    EXPECT_EQ(tela->capturas(), 0);
    EXPECT_TRUE(tela->statusPanel(1).contains(QStringLiteral("77"))) << tela->statusPanel(1).toStdString();
    tela->botao(QStringLiteral("I"))->trigger();
    vc.clock.advance(2000);
    EXPECT_EQ(tela->capturas(), 1);
}

TEST_F(KavFO, AtTwelveHundredBaudTheBlocksStillCome)
{
    st.gParCom = QStringLiteral("1200,n,8,2");
    abrir();
    // Each frame takes longer at 1200 baud, yet eight seconds of virtual time still fit a full
    // capture.
    vc.clock.advance(8000);
    EXPECT_GE(tela->capturas(), 1);
    EXPECT_EQ(tela->MSChart1->pontos(0).size(), 250);
}

TEST_F(KavFO, ACaptureWithoutAnswerEndsAfterOneWaitOnTheRealClock)
{
    abrir();
    // With the real clock the waits take real time.
    Clock::install(nullptr);
    SimFaults f;
    f.silent = true;
    inst().setFaults(f);
    // Stopping the timer leaves the direct Ler_Var call as the only capture.
    tela->tmrTimer2->stop();
    const std::size_t antes = bus->exchanges().size();
    QElapsedTimer rel;
    rel.start();
    tela->Ler_Var();   // the command's wait and the first block's, and no more: nothing else runs
    const qint64 ms = rel.elapsed();
    // The lower bound shows both waits really elapsed, and 4000 ms leaves room for scheduling.
    EXPECT_GE(ms, 1450);
    EXPECT_LT(ms, 4000);
    EXPECT_EQ(bus->exchanges().size(), antes + 2);   // the command and the first block, once each
    // The count still holds the capture made at opening.
    EXPECT_EQ(tela->capturas(), 1);
    tela->close();
    flush();
    EXPECT_TRUE(tela.isNull());
    // Closing deletes the screen and enables the main window again.
    EXPECT_TRUE(principal.isEnabled());
    // The virtual clock goes back in so TearDown's advance acts on it.
    Clock::install(&vc.clock);
}
