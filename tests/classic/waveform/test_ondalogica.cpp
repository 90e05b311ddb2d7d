// The waveform logic without widgets: channel table, scale words, full
// scale, sample decoding, the 1-2-5 display scale and its label, and the
// plot geometry in twips.
#include "classic/waveform/blocoonda.h"
#include "classic/waveform/escaladisplay.h"
#include "classic/waveform/geometriaosc.h"
#include "link/frame.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {
// A scale reply: words 1..12 as the bytes given (high, low).
QByteArray respostaEscala(const std::vector<std::pair<int, int>>& palavras)
{
    // Builds a function-3 reply from address 1 with a byte count of 24 (12 words), so the frame is
    // 3 + 24 + 2 CRC bytes = 29 bytes. Any word index past the given list is filled with (0, 0).
    QByteArray b;
    b.append(char(1)).append(char(3)).append(char(24));
    for (int i = 0; i < 12; ++i) {
        const auto p = i < int(palavras.size()) ? palavras[std::size_t(i)] : std::pair{0, 0};
        b.append(char(p.first)).append(char(p.second));
    }
    return withCrc(b);
}
} // namespace

// Each request is the channel's text prefixed with " 1" and parsed into bytes: address 01,
// function 03, start register, count 0x007a = 122. Channel 2 starts at 0x0212 = 530 = 400 + 130,
// so channels are 130 registers apart.
TEST(BlocoOnda, RequestsOfTheChannelTableAreTheBlocksOfRegisters400To1171)
{
    const struct {
        int canal;
        const char* hex;
    } casos[] = {
        {1, "01030190007a"}, {2, "01030212007a"}, {3, "01030294007a"},
        {4, "01030316007a"}, {5, "01030398007a"}, {6, "0103041a007a"},
    };
    for (const auto& c : casos) {
        const auto bytes = TextoQuadro::parse(QStringLiteral(" 1") + QLatin1String(onda::canal(c.canal).texto));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->toHex(), QByteArray(c.hex)) << c.canal;
        EXPECT_EQ(onda::canal(c.canal).registro, 400 + 130 * (c.canal - 1));
    }
    // Channel 6 starts at 400 + 5 × 130 = 1050, and 1050 + 122 − 1 = 1171. The scale request reads
    // 12 registers from 0x004d = 77.
    EXPECT_EQ(onda::canal(6).registro + onda::kRegistrosBloco - 1, 1171);
    EXPECT_EQ(TextoQuadro::parse(QStringLiteral(" 1") + QLatin1String(onda::textoEscala()))->toHex(),
              QByteArray("0103004d000c"));
}

// The reply carries 122 words (244 bytes), so with header and CRC it is 249 bytes. Words are
// big-endian and two's complement: (255, 56) = 0xFF38 = −200, and word 121 = (0, 121) gives
// s[120]. Word 122, 0x1234, never appears.
TEST(BlocoOnda, SamplesAreTwosComplementAndTheLastRegisterIsNeverUsed)
{
    QByteArray b;
    b.append(char(1)).append(char(3)).append(char(244));
    for (int k = 1; k <= 122; ++k) {
        const std::pair<int, int> w = k == 1 ? std::pair{255, 56} : k == 2 ? std::pair{128, 0}
                                    : k == 3 ? std::pair{127, 255} : k == 122 ? std::pair{0x12, 0x34} : std::pair{0, k};
        b.append(char(w.first)).append(char(w.second));
    }
    b = withCrc(b);
    ASSERT_EQ(b.size(), 249);
    const auto s = onda::amostras(b);
    ASSERT_EQ(s.size(), 121u);
    EXPECT_EQ(s[0], -200);
    EXPECT_EQ(s[1], -32768);
    EXPECT_EQ(s[2], 32767);
    EXPECT_EQ(s[120], 121);
    // The 29-byte scale reply would give 11 values; shorter replies none.
    EXPECT_EQ(onda::amostras(respostaEscala({})).size(), 11u);
    EXPECT_TRUE(onda::amostras(QByteArray(5, '\0')).empty());
}

// The high bit is the sign and the other 15 bits are the magnitude, so 0xFFFF reads −32767, not
// −1. R77 is word 1 scaled by 10 to the power of word 2, so word 2 = 5 divides −5 by 1e5. R79 is
// word 3 unscaled.
TEST(BlocoOnda, ScaleWordsAreSignAndMagnitude)
{
    // Word 1 = (128, 5) reads -5, word 2 = (0, 5) reads 5, word 3 = (255, 255) reads -32767.
    const auto e = onda::EscalaOnda::daResposta(respostaEscala({{128, 5}, {0, 5}, {255, 255}}));
    EXPECT_DOUBLE_EQ(e.R77, -5 / 1e5);
    EXPECT_DOUBLE_EQ(e.R79, -32767);
}

TEST(BlocoOnda, FullScaleOfCurrentAndVoltageChannels)
{
    // In = 5000 / 10^3, exponent 3; Un = 11500 / 10^2; R77 = 1150 / 10^1; R79 = 230.
    const auto e = onda::EscalaOnda::daResposta(
        respostaEscala({{0x04, 0x7E}, {0, 1}, {0, 230}, {0x13, 0x88}, {0, 3}, {0, 3}, {0x2C, 0xEC}, {0, 2}, {0, 0}}));
    EXPECT_DOUBLE_EQ(e.In, 5.0);
    EXPECT_EQ(e.expI, 3);
    EXPECT_DOUBLE_EQ(e.R77, 115.0);
    // Channel 4 is a current channel, so only In is used: 5 × 1.2 × 1.4142 / 0.848506 ≈ 10.00016.
    const auto fi = onda::fundoEscala(e, 4);
    ASSERT_TRUE(fi);
    EXPECT_NEAR(*fi, 10.00016, 5e-6);
    EXPECT_DOUBLE_EQ(*fi, 5 * 1.2 * 1.4142 / 0.848506);
    // Channel 1 is a voltage channel, scaled by Un / R77 × R79. Here 115 / 115 × 230 gives about
    // 460.
    const auto fu = onda::fundoEscala(e, 1);
    ASSERT_TRUE(fu);
    EXPECT_DOUBLE_EQ(*fu, (e.Un / 115.0) * 230 * 1.2 * 1.4142 / 0.848506);
}

// Voltage channels need a nonzero R77, and current channels need a positive In. An infinite Un
// also gives no full scale.
TEST(BlocoOnda, UnusableFullScaleGivesNone)
{
    onda::EscalaOnda e;
    e.R77 = 0;
    e.Un = 100;
    e.R79 = 1;
    e.In = 5;
    EXPECT_FALSE(onda::fundoEscala(e, 2));   // R77 = 0
    EXPECT_TRUE(onda::fundoEscala(e, 5));    // currents do not use R77
    e.In = 0;
    EXPECT_FALSE(onda::fundoEscala(e, 5));
    e.In = -5;
    EXPECT_FALSE(onda::fundoEscala(e, 6));
    e.R77 = 1;
    e.Un = HUGE_VAL;
    EXPECT_FALSE(onda::fundoEscala(e, 3));
}

// ---------------------------------------------------------- display scale

TEST(EscalaDisplay, AjEscPicksTheSmallest125CodeAndLabelsTheDivision)
{
    // In every row the gain is 2F / codigo. The label is the division value, codigo / 10 scaled by
    // 10^exp. For example, code 500 at exp 3 is 50 × 10^3 V, shown as " 50 kV". F = 4.999 keeps
    // code 5 while 5.005 moves to 10, so the step boundary lies between them.
    const struct {
        double F;
        int exp;
        const char* unid;
        double codigo;
        double ganho;
        const char* rotulo;
    } casos[] = {
        {5 * 1.2 * 1.4142 / 0.848506, 0, "A", 20, 2 * (5 * 1.2 * 1.4142 / 0.848506) / 20, " 2 A"},
        {0.3, 0, "V", 1, 0.6, " 100 mV"},
        {600.0099, 0, "V", 1000, 2 * 600.0099 / 1000, " 100 V"},
        {3, 0, "V", 5, 1.2, " 500 mV"},
        {300, 3, "V", 500, 1.2, " 50 kV"},
        // A nominal of 250 A: s = 5.0000825, one decade up, step 1.
        {250 * 1.2 * 1.4142 / 0.848506, 0, "A", 1000, 2 * (250 * 1.2 * 1.4142 / 0.848506) / 1000, " 100 A"},
        // 5.005 itself takes the next decade as well.
        {5.005, 0, "V", 10, 2 * 5.005 / 10, " 1 V"},
        {4.999, 0, "V", 5, 2 * 4.999 / 5, " 500 mV"},
        {1, 0, "A", 2, 1, " 200 mA"},
        {2, 0, "A", 5, 0.8, " 500 mA"},
        // Below 0.5005 the scale stays at decade 1, step 1.
        {0.01, 0, "V", 1, 0.02, " 100 mV"},
    };
    for (const auto& c : casos) {
        EscalaDisplay e;
        e.AjEsc(c.F, c.exp, QString::fromLatin1(c.unid));
        EXPECT_TRUE(e.valida);
        EXPECT_DOUBLE_EQ(e.codigo, c.codigo) << c.F;
        EXPECT_NEAR(e.ganho, c.ganho, 1e-9) << c.F;
        EXPECT_EQ(e.IdGr(), QString::fromLatin1(c.rotulo)) << c.F;
    }
}

TEST(EscalaDisplay, IdGrRangesAndTheFractionWithoutLeadingZero)
{
    const struct {
        int exp;
        double codigo;
        const char* rotulo;
    } casos[] = {
        {0, 0.001, " .1 mV"}, {0, 20, " 2 V"}, {3, 500, " 50 kV"}, {6, 50, " 5 MV"}, {6, 50000, " 5 GV"},
        {0, 5000, " 500 V"}, {0, 10000, " 1 kV"},
    };
    for (const auto& c : casos) {
        EscalaDisplay e;
        e.valida = true;
        e.expoente = c.exp;
        e.unidade = QStringLiteral("V");
        e.codigo = c.codigo;
        EXPECT_EQ(e.IdGr(), QString::fromLatin1(c.rotulo)) << c.codigo;
    }
    // Beyond every range the number is shown unscaled with the previous prefix.
    EscalaDisplay e;
    e.valida = true;
    e.unidade = QStringLiteral("V");
    e.codigo = 50;
    EXPECT_EQ(e.IdGr(), " 5 V");
    e.expoente = 12;
    // At exponent 12, 5 × 10^12 V is printed as plain digits with no prefix.
    EXPECT_EQ(e.IdGr(), " 5000000000000 V");
}

TEST(EscalaDisplay, ButtonsStepWithoutLimitAndRoundTrip)
{
    // Here codigo is passo × decada. For F = 300 that is 5 × 100 = 500, with gain 2 × 300 / 500 =
    // 1.2.
    EscalaDisplay e;
    e.AjEsc(300.0, 0, QStringLiteral("V"));   // decade 100, step 5, code 500
    ASSERT_EQ(e.passo, 5);
    ASSERT_DOUBLE_EQ(e.decada, 100);
    const double ganho = e.ganho;
    // "Up" moves from step 5 to step 1 of the next decade, giving code 1000, so the gain halves to
    // 0.6. "Down" restores code 500.
    e.cmdUp();
    EXPECT_EQ(e.passo, 1);
    EXPECT_DOUBLE_EQ(e.decada, 1000);
    EXPECT_DOUBLE_EQ(e.ganho, ganho / 2);
    e.cmdDw();
    EXPECT_EQ(e.passo, 5);
    EXPECT_DOUBLE_EQ(e.decada, 100);
    EXPECT_DOUBLE_EQ(e.ganho, ganho);
    // Every step keeps the gain at 2 F / division code.
    for (int i = 0; i < 7; ++i) {
        e.cmdDw();
        EXPECT_NEAR(e.ganho, 2 * 300.0 / e.codigo, 1e-9 * e.ganho);
    }
    // "<<" from code 1 goes on to 0.5, 0.2, 0.1.
    EscalaDisplay f;
    f.AjEsc(0.3, 0, QStringLiteral("V"));
    f.cmdDw();
    EXPECT_DOUBLE_EQ(f.codigo, 0.5);
    f.cmdDw();
    EXPECT_DOUBLE_EQ(f.codigo, 0.2);
    f.cmdDw();
    EXPECT_DOUBLE_EQ(f.codigo, 0.1);
    // Code 0.1 divided by 10 is 0.01 V per division, labelled in millivolts.
    EXPECT_EQ(f.IdGr(), " 10 mV");
}

TEST(EscalaDisplay, UnusableScaleLabelsNothingAndIgnoresTheButtons)
{
    // With no full scale the display stays invalid. The label is empty, and the buttons leave it
    // invalid.
    EscalaDisplay e;
    e.AjEsc(std::nullopt, 0, QStringLiteral("V"));
    EXPECT_FALSE(e.valida);
    EXPECT_EQ(e.IdGr(), QString());
    e.cmdUp();
    e.cmdDw();
    EXPECT_FALSE(e.valida);
    EXPECT_EQ(e.IdGr(), QString());
}

// ------------------------------------------------------------- geometry

TEST(GeometriaOsc, LayoutAt9000x6000)
{
    // The plot is 9000 − 240 = 8760 twips wide, split into 120 segments of 73 twips (truncated).
    // The vertical grid lines sit every 8760 / 12 = 730 twips. The axis is at 720 + 5160 / 2 =
    // 3300.
    const osc::Geometria g = osc::regraTamanho(9000, 6000);
    EXPECT_EQ(g.larguraSegmento, 73);
    EXPECT_EQ(g.larguraPlot, 8760);
    EXPECT_EQ(g.Shape1.left, 120);
    EXPECT_EQ(g.Shape1.top, 720);
    EXPECT_EQ(g.Shape1.width, 8760);
    EXPECT_EQ(g.Shape1.height, 5160);
    EXPECT_EQ(g.Shape2.left, 60);
    EXPECT_EQ(g.Shape2.top, 10);
    EXPECT_EQ(g.Shape2.width, 8880);
    EXPECT_EQ(g.Shape2.height, 5940);
    for (int k = 1; k <= 11; ++k) {
        EXPECT_EQ(g.LineEy[std::size_t(k - 1)].x1, 120 + 730 * k);
        EXPECT_EQ(g.LineEy[std::size_t(k - 1)].y1, 720);
        EXPECT_EQ(g.LineEy[std::size_t(k - 1)].y2, 5880);
    }
    EXPECT_EQ(g.LineEy[0].x1, 850);
    EXPECT_EQ(g.LineEy[10].x1, 8150);
    // meiaAltura is 5160 / 2 + 60 = 2640, so full scale reaches 3300 ∓ 2640, giving 660 and 5940.
    EXPECT_EQ(g.eixoY, 3300);
    EXPECT_EQ(g.LineEx.x1, 120);
    EXPECT_EQ(g.LineEx.x2, 8880);
    EXPECT_EQ(g.meiaAltura, 2640);
    // The horizontal grid lines step by 2640 / 5 = 528 twips and alternate below and above the
    // axis: 3300 ± 528, then ± 1056, and so on up to ± 2112.
    const int grade[8] = {3828, 2772, 4356, 2244, 4884, 1716, 5412, 1188};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g.LineExN[std::size_t(i)].y1, grade[i]) << i;
    EXPECT_EQ(g.Label1Left, 4650);
    EXPECT_EQ(g.Shape4Left, 4430);
    EXPECT_EQ(g.Shape6Left, 7425);
    EXPECT_EQ(g.Shape5Left, 8530);
    EXPECT_EQ(g.Command1Left, 7525);
    // Full scale 60 twips outside the plot frame.
    EXPECT_EQ(osc::yPonto(g, 32767, 1), 660);
    EXPECT_EQ(osc::yPonto(g, -32767, 1), 5940);

    osc::Traco t;
    // Grafico lays out 120 segments end to end. The first spans 120 to 193, and the last ends at
    // 120 + 120 × 73 = 8880.
    osc::Grafico(g, t);
    EXPECT_EQ(t.Line[0].x1, 120);
    EXPECT_EQ(t.Line[0].x2, 193);
    EXPECT_EQ(t.Line[119].x2, 8880);
}

TEST(GeometriaOsc, PointsAreClampedAndSharedBySegments)
{
    const osc::Geometria g = osc::regraTamanho(9000, 6000);
    // -32768 at gain 1 is drawn at -32767, the bottom of the full scale.
    EXPECT_EQ(osc::yPonto(g, -32768, 1), 5940);
    // With gain 2 everything beyond +-16383 sits on the full-scale line.
    EXPECT_EQ(osc::yPonto(g, 16384, 2), 660);
    EXPECT_EQ(osc::yPonto(g, -20000, 2), 5940);
    // 16384 at gain 1.000016 lies 2.5 divisions (of 528 twips) above the axis.
    EXPECT_EQ(osc::yPonto(g, 16384, 1.000016), 3300 - 1321);

    // The ramp runs from −30000 to 30000 in steps of 500. Each segment's end is the next segment's
    // start, so the 121 points form one connected trace.
    std::vector<int> v(121);
    for (int i = 0; i < 121; ++i)
        v[std::size_t(i)] = (i - 60) * 500;
    osc::Traco t;
    osc::desenharPontos(g, v, 1, t);
    EXPECT_EQ(t.Line[0].y1, osc::yPonto(g, v[0], 1));
    for (int k = 1; k < 120; ++k)
        EXPECT_EQ(t.Line[std::size_t(k - 1)].y2, t.Line[std::size_t(k)].y1);
    EXPECT_EQ(t.Line[119].y2, osc::yPonto(g, v[120], 1));

    // Fewer values: the segments beyond keep their places.
    osc::Traco u = t;
    // With 10 values, segments 0 to 8 join points 0 to 9. Segment 9 gets only its start from point
    // 9. Its end and every later segment keep their earlier coordinates.
    osc::desenharPontos(g, std::vector<int>(10, 0), 1, u);
    EXPECT_EQ(u.Line[8].y2, 3300);
    EXPECT_EQ(u.Line[9].y1, 3300);
    EXPECT_EQ(u.Line[9].y2, t.Line[9].y2);
    EXPECT_EQ(u.Line[50].y1, t.Line[50].y1);
}

TEST(GeometriaOsc, AGainSteppedWithoutLimitKeepsThePointsOnThePlot)
{
    // "<<" two thousand times: the gain overflows to infinity, and a sample
    // of 0 times it is no number. It is drawn on the axis.
    const osc::Geometria g = osc::regraTamanho(9000, 6000);
    EscalaDisplay e;
    e.AjEsc(100.0, 0, QStringLiteral("V"));
    for (int k = 0; k < 2000; ++k)
        e.cmdDw();
    // 0 × infinity is NaN, and it lands on the axis. ±1 × infinity is clamped to the full-scale
    // lines.
    ASSERT_TRUE(std::isinf(e.ganho));
    EXPECT_EQ(osc::yPonto(g, 0, e.ganho), 3300);
    EXPECT_EQ(osc::yPonto(g, 1, e.ganho), 660);
    EXPECT_EQ(osc::yPonto(g, -1, e.ganho), 5940);
    osc::Traco t;
    osc::desenharPontos(g, {0, 5, 0, -5}, e.ganho, t);
    EXPECT_EQ(t.Line[0].y1, 3300);
    EXPECT_EQ(t.Line[0].y2, 660);
    EXPECT_EQ(t.Line[2].y2, 5940);
}
