// The waveform capture screens of the ROQ300 and the PUX96 G3.
#include "harmonicosteste.h"
#include "harmonics/frmformaonda.h"
#include "link/janelaregistros.h"
#include "platform/telatwips.h"

#include <QtCharts/QLineSeries>

using testbytes::bytes;

namespace {

// Each value is cast to a 16-bit register, so a negative int would wrap to its two's complement.
std::vector<std::uint16_t> regs(std::initializer_list<int> v)
{
    std::vector<std::uint16_t> r;
    for (int x : v)
        r.push_back(std::uint16_t(x));
    return r;
}

} // namespace

TEST(CapturaOndaEscala, FatoresETitulos)
{
    using namespace CapturaOnda;
    // registers 77..89
    const Escala roq = escala(Modelo::ROQ300, regs({0, 0, 0, 5000, 3, 3, 1150, 1, 0, 0, 0, 0, 0}));
    // For the ROQ300 the count 9272 stands for R83 / 10^R84 (1150 / 10 = 115 V) and for R80 /
    // 10^R81 (5000 / 1000 = 5 A). Full scale 32767 thus gives 32767 * 115 / 9272 ≈ 406.41 V.
    ASSERT_TRUE(roq.fatorTensao);
    EXPECT_NEAR(9272 * *roq.fatorTensao, 115.0, 1e-9);
    EXPECT_NEAR(-4636 * *roq.fatorTensao, -57.5, 1e-9);
    EXPECT_NEAR(32767 * *roq.fatorTensao, 406.41, 0.01);
    EXPECT_NEAR(9272 * roq.fatorCorrente, 5.0, 1e-9);
    // Here the 3 at R82 gives current its k while voltage, with 0 at R85, shows _; in kv the two
    // values swap and so do the prefixes.
    EXPECT_EQ(titulo(0, roq), QStringLiteral("Tensão _ V"));
    EXPECT_EQ(titulo(1, roq), QStringLiteral("Corrente k A"));
    const Escala kv = escala(Modelo::ROQ300, regs({0, 0, 0, 5000, 3, 0, 138, 1, 3, 0, 0, 0, 0}));
    EXPECT_EQ(titulo(0, kv), QStringLiteral("Tensão k V"));
    EXPECT_EQ(titulo(1, kv), QStringLiteral("Corrente _ A"));

    // PUX96 G3: R79 (R83 / 10^R84) / (16384 R77 / 10^R78); current over 16384
    const Escala pux = escala(Modelo::PUXG3, regs({1150, 1, 220, 5000, 3, 0, 2300, 1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(pux.fatorTensao);
    EXPECT_NEAR(16384 * *pux.fatorTensao, 220.0 * 230.0 / 115.0, 1e-9);
    EXPECT_NEAR(16384 * pux.fatorCorrente, 5.0, 1e-9);
    // With R77 = 0 the PUX96 G3 divisor would be zero, so fatorTensao is left empty.
    const Escala zero = escala(Modelo::PUXG3, regs({0, 1, 220, 5000, 3, 0, 2300, 1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(zero.fatorTensao);
}

TEST(CapturaOndaEscala, PedidosDosCanais)
{
    using namespace CapturaOnda;
    const bool so2[3] = {false, true, false};
    // The second argument is the quantity (0 voltage, 1 current) and the array marks which of the
    // three phases are read.
    const PedidoJanela u = pedido(Modelo::ROQ300, 0, so2);
    EXPECT_EQ(u.comando, 10);
    ASSERT_EQ(u.blocos.size(), 1u);
    EXPECT_EQ(u.blocos[0].primeiro, 756);
    EXPECT_EQ(u.blocos[0].quantidade, 250);
    // ROQ300 phases lie 256 registers apart with 250 samples each. Phase 2 voltage starts at 500 +
    // 256 = 756, and current lies 768 further on, at 1524.
    EXPECT_EQ(pedido(Modelo::ROQ300, 1, so2).blocos[0].primeiro, 1524);
    const bool so3[3] = {false, false, true};
    const PedidoJanela p = pedido(Modelo::PUXG3, 0, so3);
    EXPECT_EQ(p.blocos[0].primeiro, 756);
    EXPECT_EQ(p.blocos[0].quantidade, 128);
}

class FormaOndaTeste : public HarmonicosTeste {
protected:
    void SetUp() override
    {
        HarmonicosTeste::SetUp();
        inst().setRegs(77, regs({1150, 1, 220, 5000, 3, 0, 1150, 1, 0, 3300, 0, 3, 1}));
        // Each sample register holds its offset from 500, so a point shows which register it came
        // from. Registers 500 and 501 then get 9272 and -4636 for exact 115 V and -57.5 V points.
        for (int r = 500; r < 2100; ++r)
            inst().setReg(r, std::uint16_t(r - 500));
        inst().setReg(500, 9272);
        inst().setReg(501, std::uint16_t(-4636));
    }
    // The read requests (function 3) after the scale read, as (first, count).
    std::vector<std::pair<int, int>> leituras()
    {
        std::vector<std::pair<int, int>> out;
        for (const QByteArray& f : ouvidosFn(3)) {
            // The first register is big-endian in bytes 2-3, and only the low count byte is kept,
            // which holds any count up to 255. The scale read at 77 is left out.
            const int r = (std::uint8_t(f[2]) << 8) | std::uint8_t(f[3]);
            if (r != 77)
                out.emplace_back(r, std::uint8_t(f[5]));
        }
        return out;
    }
};

TEST_F(FormaOndaTeste, CapturaDaFase1AoTick)
{
    auto* t = abrir<frmROQ300FO>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" ROQ30 Captura de forma de onda "));
    EXPECT_FALSE(main.isEnabled());
    // load reads the scale only: [1, 3, 0, 77, 0, 13]
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(testbytes::hex(ouvidos()[0]), testbytes::hex(withCrc(bytes({1, 3, 0, 77, 0, 13}))));
    // On the tick the screen sends the command, then phase 1 voltage as two reads of 125
    // registers, from 500 (1, 244) and from 625 (2, 113). Together they fill series 0 with 250
    // points.
    vc.clock.advance(2000);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(testbytes::hex(f[1]), testbytes::hex(withCrc(bytes({1, 16, 1, 239, 0, 5, 10, 0, 10, 0, 4, 0, 3, 0, 2, 0, 1}))));
    EXPECT_EQ(testbytes::hex(f[2]), testbytes::hex(withCrc(bytes({1, 3, 1, 244, 0, 125}))));
    EXPECT_EQ(testbytes::hex(f[3]), testbytes::hex(withCrc(bytes({1, 3, 2, 113, 0, 125}))));
    ASSERT_EQ(t->MSChart1->numeroSeries(), 3);
    const QList<QPointF> p = t->MSChart1->pontos(0);
    ASSERT_EQ(p.size(), 250);
    EXPECT_NEAR(p[0].y(), 115.0, 1e-9);
    EXPECT_NEAR(p[1].y(), -57.5, 1e-9);
    EXPECT_NEAR(p[249].y(), 249 * 115.0 / 9272, 1e-9);
    EXPECT_TRUE(t->MSChart1->pontos(1).isEmpty());
    EXPECT_TRUE(t->MSChart1->pontos(2).isEmpty());
    EXPECT_EQ(t->titulo(), QStringLiteral("Tensão _ V"));
    EXPECT_EQ(t->MSChart1->serie(0)->name(), QStringLiteral("F1"));
}

TEST_F(FormaOndaTeste, FasesEGrandezaPelaBarra)
{
    struct Caso {
        const char* nome;
        std::vector<const char*> cliques;
        std::vector<std::pair<int, int>> leituras;
        std::vector<int> cheias;
        const char* titulo;
    } casos[] = {
        {"F2", {"F1", "F2"}, {{756, 125}, {881, 125}}, {1}, "Tensão _ V"},
        {"I F2", {"F1", "F2", "I"}, {{1524, 125}, {1649, 125}}, {1}, "Corrente _ A"},
        {"todas", {"F2", "F3"}, {{500, 125}, {625, 125}, {756, 125}, {881, 125}, {1012, 125}, {1137, 125}}, {0, 1, 2}, "Tensão _ V"},
        {"nenhuma", {"F1"}, {}, {}, "Tensão _ V"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        inst().clearRecords();
        auto* t = abrir<frmROQ300FO>();
        for (const char* k : c.cliques)
            t->botao(QLatin1String(k))->trigger();
        EXPECT_EQ(ouvidos().size(), 1u);   // a click sends nothing
        vc.clock.advance(2000);
        EXPECT_EQ(leituras(), c.leituras);
        for (int s = 0; s < 3; ++s) {
            // Only the series of the phases read get 250 points. With no phase chosen nothing is
            // read, yet the chart stays shown.
            const bool cheia = std::find(c.cheias.begin(), c.cheias.end(), s) != c.cheias.end();
            EXPECT_EQ(t->MSChart1->pontos(s).size(), cheia ? 250 : 0) << s;
        }
        EXPECT_EQ(t->titulo(), QString::fromUtf8(c.titulo));
        EXPECT_TRUE(t->MSChart1->isVisible());
        t->close();
        flush();
        EXPECT_TRUE(main.isEnabled());
    }
}

TEST_F(FormaOndaTeste, TempoEsgotadoNoSegundoBlocoDeixaOGrafico)
{
    auto* t = abrir<frmROQ300FO>();
    vc.clock.advance(2000);
    const QList<QPointF> antes = t->MSChart1->pontos(0);
    t->botao(QStringLiteral("I"))->trigger();
    // I1 starts at 500 + 768 = 1268, so its second block of 125 starts at 1393, written here as
    // 625 + 768.
    falhar(3, 625 + 768, mudo());   // I1's second block
    vc.clock.advance(2000);
    // The extra 1600 ms lets the silent read time out. The chart keeps its phase 1 voltage and its
    // title, so the current block already read is not shown.
    vc.clock.advance(1600);
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->MSChart1->pontos(0), antes);
    EXPECT_EQ(t->titulo(), QStringLiteral("Tensão _ V"));
}

TEST_F(FormaOndaTeste, EscalaLidaDeNovoAteResponder)
{
    falhar(3, 77, mudo());
    auto* t = abrir<frmROQ300FO>();
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(t->escala());
    vc.clock.advance(2000);
    // A tick without a scale resends only the scale read, with no command and no sample read. Once
    // the scale answers, the same tick also captures.
    EXPECT_EQ(ouvidos().size(), 2u);   // the scale again, and nothing else
    EXPECT_FALSE(t->MSChart1->isVisible());
    inst().setFaultHook({});
    vc.clock.advance(2000);
    EXPECT_TRUE(t->escala());
    EXPECT_EQ(t->MSChart1->pontos(0).size(), 250);
}

TEST_F(FormaOndaTeste, PUXG3UmaFaseSao128Amostras)
{
    inst().setRegs(77, regs({1150, 1, 2300, 5000, 3, 0, 1150, 1, 0, 0, 0, 0, 0}));
    auto* t = abrir<frmPUXG3FO>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("PUX96 Captura de forma de onda "));
    t->botao(QStringLiteral("F1"))->trigger();
    t->botao(QStringLiteral("F3"))->trigger();
    vc.clock.advance(2000);
    // The 128 samples come as 125 from 756 and the remaining 3 from 881 (0x0371, the bytes 3,
    // 113). Point 127 is register 883, which holds 383.
    EXPECT_EQ(leituras(), (std::vector<std::pair<int, int>>{{756, 125}, {881, 3}}));
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 3, 113, 0, 3}))));
    const QList<QPointF> p = t->MSChart1->pontos(2);
    ASSERT_EQ(p.size(), 128);
    // 2300 (115.0 V / 115.0) / 16384 per count
    EXPECT_NEAR(p[127].y(), (881 + 2 - 500) * 2300.0 / 16384, 1e-9);
}

TEST_F(FormaOndaTeste, PUXG3SemRegistro77NaoMostraTensao)
{
    inst().setRegs(77, regs({0, 1, 2300, 5000, 3, 0, 1150, 1, 0, 0, 0, 0, 0}));
    auto* t = abrir<frmPUXG3FO>();
    vc.clock.advance(2000);
    // With R77 = 0 the voltage tick sends nothing after the scale read and hides the chart.
    // Current does not need R77, so it still yields 128 points.
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_FALSE(t->MSChart1->isVisible());
    EXPECT_FALSE(t->statusPanel(1).isEmpty());
    t->botao(QStringLiteral("I"))->trigger();
    vc.clock.advance(2000);
    EXPECT_EQ(t->MSChart1->pontos(0).size(), 128);
    EXPECT_EQ(t->titulo(), QStringLiteral("Corrente _ A"));
}

TEST_F(FormaOndaTeste, RedimensionarGrandeCapturaUmaVez)
{
    auto* t = abrir<frmROQ300FO>();
    const double tp = TelaTwips::twipsPorPixel(t);
    // Sizes are given in twips converted to pixels. A 2000-twip square brings no capture, while
    // five resizes at about 3600 twips bring exactly one, 500 ms later.
    const int pequeno = int(2000 / tp);
    t->resize(pequeno, pequeno);
    vc.clock.advance(500);
    EXPECT_EQ(t->capturas(), 0);
    const int grande = int(3600 / tp);
    for (int i = 0; i < 5; ++i)
        t->resize(grande + 10 * i, grande + 10 * i);
    vc.clock.advance(500);
    EXPECT_EQ(t->capturas(), 1);
}
