// The spectrum logic without widgets: zero crossings, one resampled period,
// the twiddle table, the 64-point analysis, the chart layout and its bars.
#include "classic/waveform/arquivosonda.h"
#include "classic/waveform/fft64.h"
#include "classic/waveform/geometriafft.h"
#include "classic/waveform/periodo.h"
#include "core/conv.h"
#include "platform/textfile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {
using fft64::Complexo;

// Wraps f(0) to f(64) as 65 real records, the same count VlrY.dat holds.
std::vector<Complexo> registros(const std::function<double(int)>& f)
{
    std::vector<Complexo> r;
    for (int n = 0; n < 65; ++n)
        r.emplace_back(f(n), 0);
    return r;
}

const fft64::TabelaTwiddle& tabela()
{
    // Generated once, on first use, and shared by every analysis in this file.
    static const fft64::TabelaTwiddle t = fft64::gerarTabela();
    return t;
}

// Analyses with full-scale factor F, prefix " " and unit "V"; a refused input is reported as a
// failure and an empty Resultado returned so the test goes on.
fft64::Resultado analisar(const std::function<double(int)>& f, double F = 300)
{
    const auto r = fft64::analisar(registros(f), tabela(), F, QStringLiteral(" "), QStringLiteral("V"));
    EXPECT_TRUE(r);
    return r.value_or(fft64::Resultado{});
}

double sen(double harm, int n)
{
    // harm cycles over 64 points: sen(1, n) is one cycle of the fundamental, sen(3, n) three.
    return std::sin(2 * std::numbers::pi * harm * n / 64);
}

QString dataFile(const char* nome)
{
    // QUEP_DATA_DIR is a compile-time macro naming the folder that holds the shipped WP01.dat.
    return QDir(QStringLiteral(QUEP_DATA_DIR)).filePath(QString::fromLatin1(nome));
}

// A text with the user's decimal separator in place of ".".
QString dec(const char* t)
{
    QString s = QString::fromUtf8(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

using Espectro = ::testing::Test;
} // namespace

// ------------------------------------------------------------ crossings

TEST(Periodo, CrossingsInterpolateBetweenTheSamplesAroundThem)
{
    // Samples 40 = 550 and 41 = -236: a falling crossing at 40 + 550 / 786.
    std::vector<int> s(60, 100);
    // Samples are numbered from 1, so indices 39 and 40 are samples 40 and 41: 550 / (550 + 236) =
    // 0.69975. Samples 41 to 42 then rise from -236 to 100, a second crossing.
    s[39] = 550;
    s[40] = -236;
    const auto t = periodo::cruzamentos(s);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0], 40.69975, 5e-6);
    EXPECT_NEAR(t[1], 41 + 236.0 / 336, 1e-12);
    // No crossing at the first sample.
    EXPECT_TRUE(periodo::cruzamentos({-5}).empty());
}

// Across a run of zeros the crossing is interpolated between the nonzero neighbours over the whole
// gap: {-5, 0, 7} crosses at 1 + 5/12 × 2 ≈ 1.833, {-5, 0, 0, 0, 5} at 1 + 5/10 × 4 = 3.
TEST(Periodo, ARunOfExactZerosIsOneCrossingBetweenItsNeighbours)
{
    const struct {
        std::vector<int> s;
        std::vector<double> t;
    } casos[] = {
        {{-5, 0, 7}, {1 + 5.0 / 12 * 2}},
        {{-5, 0, 0, 0, 5}, {3}},
        {{6, 0, -2}, {1 + 6.0 / 8 * 2}},
        // Touching zero without changing sign is no crossing.
        {{-5, 0, -3}, {}},
        {{4, 0, 0, 9}, {}},
        // Zeros at the start cross nothing.
        {{0, 0, 5, -5}, {3.5}},
        {{0, 0, 0}, {}},
    };
    for (const auto& c : casos) {
        const auto t = periodo::cruzamentos(c.s);
        ASSERT_EQ(t.size(), c.t.size());
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_DOUBLE_EQ(t[i], c.t[i]);
    }
}

TEST(Periodo, ResamplesOnePeriodFromTheFirstToTheThirdCrossing)
{
    // 80 samples a period, first crossing falling at 40.69975: one period
    // later is the third crossing, and the values start negative.
    std::vector<int> s(121);
    // k0 puts one zero before sample 1, where nothing is counted, and the next at 40.69975, the
    // previous test's crossing.
    const double k0 = 0.69975;
    for (int j = 1; j <= 121; ++j)
        s[std::size_t(j - 1)] = int(std::lround(-10000 * std::sin(2 * std::numbers::pi * (j - k0) / 80)));
    const auto t = periodo::cruzamentos(s);
    ASSERT_GE(t.size(), 3u);
    // Third minus first crossing spans one period of 80 samples.
    EXPECT_NEAR(t[2] - t[0], 80, 0.01);
    const auto v = periodo::reamostrar(s);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), 64u);
    // The first ten points share the sign of the sample at index int(t[0]), the one just after the
    // first crossing.
    const bool primeiroDesce = s[std::size_t(int(t[0]))] < 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ((*v)[std::size_t(i)] < 0, primeiroDesce) << i;
    // Point 32 is half a period on, point 64 the third crossing itself.
    EXPECT_NEAR((*v)[31], 0, 200);
    EXPECT_NEAR((*v)[63], 0, 200);
    // linhasVlrY puts a "0,0" record first, so point i is line i + 1, written "value,0".
    const QStringList linhas = periodo::linhasVlrY(*v);
    ASSERT_EQ(linhas.size(), 65);
    EXPECT_EQ(linhas[0], "0,0");
    EXPECT_EQ(linhas[1], QString::number((*v)[0]) + ",0");
}

TEST(Periodo, ValuesAreRoundedDownAndFewerThanThreeCrossingsGiveNothing)
{
    // Crossings at 1 + 1/3, 2 + 2/3 and 3.2: point 8 interpolates to 0.7 and
    // point 48 to -0.2, written "0,0" and "-1,0".
    const auto v = periodo::reamostrar({-1, 2, -1, 4, -1});
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)[7], 0);
    EXPECT_EQ((*v)[47], -1);
    const QStringList linhas = periodo::linhasVlrY(*v);
    EXPECT_EQ(linhas[8], "0,0");
    EXPECT_EQ(linhas[48], "-1,0");
    // Two crossings, none, or a constant block give no period.
    EXPECT_FALSE(periodo::reamostrar({-1, 1, -1}));
    EXPECT_FALSE(periodo::reamostrar(std::vector<int>(121, 0)));
    EXPECT_FALSE(periodo::reamostrar(std::vector<int>(121, 300)));
}

// -------------------------------------------------------- twiddle table

TEST(TabelaTwiddle, ShippedFileIsTheGeneratorsOutput)
{
    // The shipped table must equal, byte for byte, the generator's lines written through
    // TextWriter.
    const auto enviado = readFileBytes(dataFile("WP01.dat"));
    ASSERT_TRUE(enviado);
    TextWriter w;
    for (const QString& l : fft64::linhasTabela(fft64::gerarTabela()))
        w.line(l);
    EXPECT_EQ(*enviado, w.bytes());
}

TEST(TabelaTwiddle, ShippedFileFollowsTheRule)
{
    // The exponents stage by stage: each stage repeats its list so many times.
    const std::vector<std::pair<int, std::vector<int>>> estagios = {
        {32, {0}},
        {16, {0, 16}},
        {8, {0, 16, 8, 24}},
        {4, {0, 16, 8, 24, 4, 20, 12, 28}},
        {2, {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30}},
        {1, {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30,
             1, 17, 9, 25, 5, 21, 13, 29, 3, 19, 11, 27, 7, 23, 15, 31}},
    };
    // Each stage's list is the previous one followed by the same values plus the stage's step 16,
    // 8, 4, 2 or 1; each stage has 32 records, 32 × 1 up to 1 × 32, 192 in all.
    std::vector<int> p;
    for (const auto& [vezes, lista] : estagios)
        for (int e : lista)
            for (int i = 0; i < vezes; ++i)
                p.push_back(e);
    ASSERT_EQ(p.size(), 192u);

    const auto texto = readTextFile(dataFile("WP01.dat"));
    ASSERT_TRUE(texto);
    const QStringList linhas = splitLines(*texto);
    ASSERT_EQ(linhas.size(), 192);
    for (int j = 0; j < 192; ++j) {
        const QStringList c = linhas[j].split(QLatin1Char(','));
        ASSERT_EQ(c.size(), 3) << j;
        EXPECT_EQ(c[0].toInt(), p[std::size_t(j)]) << j;
        // Record j reads "p,cos(2πp/64),-sin(2πp/64)".
        const double a = 2 * std::numbers::pi * p[std::size_t(j)] / 64;
        EXPECT_NEAR(c[1].toDouble(), std::cos(a), 1e-16) << j;
        EXPECT_NEAR(c[2].toDouble(), -std::sin(a), 1e-16) << j;
        // 17 significant digits at most, no negative zero.
        EXPECT_FALSE(c[2] == "-0") << j;
    }
}

TEST(TabelaTwiddle, ReaderTakes192RecordsAndRefusesShortOnes)
{
    const QStringList linhas = fft64::linhasTabela(fft64::gerarTabela());
    // The reader needs 192 records of three numbers.
    EXPECT_TRUE(fft64::lerTabela(linhas.join("\r\n")));
    // Commas and line ends both separate numbers; records after 192 are ignored.
    EXPECT_TRUE(fft64::lerTabela(linhas.join(",") + ",1,2,3"));
    // 191 records, a non-number or an empty text are refused.
    EXPECT_FALSE(fft64::lerTabela(linhas.mid(0, 191).join("\r\n")));
    EXPECT_FALSE(fft64::lerTabela(linhas.join("\r\n").replace("0,1,0", "0,x,0")));
    EXPECT_FALSE(fft64::lerTabela(QString()));
}

// ------------------------------------------------------------- analysis

TEST_F(Espectro, ShippedTableMatchesADirectTransform)
{
    const auto enviado = arquivosonda::lerWP01(dataFile("WP01.dat"));
    ASSERT_TRUE(enviado);
    // The exponent field has no effect: zeroed, the results are the same.
    fft64::TabelaTwiddle zerada = *enviado;
    for (auto& w : zerada)
        w.p = 0;
    // A fixed seed keeps the 20 rounds repeatable; real parts span -32768 to 32767, and odd rounds
    // add imaginary parts from -1000 to 999.
    QRandomGenerator rng(20260415);
    for (int rodada = 0; rodada < 20; ++rodada) {
        std::array<Complexo, 64> x{};
        for (auto& c : x)
            c = Complexo(rng.bounded(65536) - 32768, rodada % 2 ? rng.bounded(2000) - 1000 : 0);
        std::array<Complexo, 64> y = x;
        std::array<Complexo, 64> z = x;
        fft64::transformar(y, *enviado);
        fft64::transformar(z, zerada);
        for (int k = 0; k < 64; ++k) {
            Complexo direto = 0;
            for (int n = 0; n < 64; ++n)
                direto += x[std::size_t(n)] * std::polar(1.0, -2 * std::numbers::pi * k * n / 64);
            // The transform's output for frequency k sits at index reverso6(k); it must match the
            // direct sum within a relative 1e-9, and the zero-exponent table must give identical
            // values.
            const Complexo& obtido = y[std::size_t(fft64::reverso6(k))];
            EXPECT_LE(std::abs(obtido - direto), 1e-9 * std::max(1.0, std::abs(direto))) << rodada << " " << k;
            EXPECT_EQ(z[std::size_t(fft64::reverso6(k))], obtido);
        }
    }
}

TEST_F(Espectro, PureFundamental)
{
    // M[h] is the amplitude of harmonic h: a sine of 1000 gives M[1] = 1000. Percentages keep two
    // integer digits, as in "00.0 %".
    const auto r = analisar([](int n) { return 1000 * sen(1, n); });
    EXPECT_NEAR(r.M[1], 1000, 1e-9);
    EXPECT_EQ(r.LblRaP[1], dec("100.0 %"));
    for (int h = 2; h <= 32; ++h)
        EXPECT_EQ(r.LblRaP[std::size_t(h)], dec("00.0 %")) << h;
    EXPECT_EQ(r.lblThd, dec("0.0"));
    ASSERT_EQ(r.linhasFFT.size(), 33);
    EXPECT_EQ(r.linhasFFT[0], "0\t0");
    // FFT.dat lines are relative to the fundamental scaled to 32767.
    EXPECT_EQ(r.linhasFFT[1], "1\t32767");
    for (int k = 2; k <= 32; ++k)
        EXPECT_EQ(r.linhasFFT[k], QString::number(k) + "\t0");
}

TEST_F(Espectro, TenPercentThirdHarmonic)
{
    // 100 / 1000 of 32767 is 3276.7, written 3277; the distortion reads 10.0.
    const auto r = analisar([](int n) { return 1000 * sen(1, n) + 100 * sen(3, n); });
    EXPECT_NEAR(r.M[3], 100, 1e-9);
    EXPECT_EQ(r.LblRaP[3], dec("10.0 %"));
    EXPECT_EQ(r.lblThd, dec("10.0"));
    EXPECT_EQ(r.linhasFFT[3], "3\t3277");
}

TEST_F(Espectro, OffsetChangesOnlyTheDcLine)
{
    // An offset of 50 gives M[0] = 100, twice the offset, and 3276.7 → "3277" in the DC line;
    // fundamental and distortion are untouched.
    const auto r = analisar([](int n) { return 50 + 1000 * sen(1, n); });
    EXPECT_NEAR(r.M[0], 100, 1e-9);
    EXPECT_EQ(r.linhasFFT[0], "0\t3277");
    EXPECT_EQ(r.LblRaP[1], dec("100.0 %"));
    EXPECT_EQ(r.lblThd, dec("0.0"));
}

TEST_F(Espectro, AlternatingInputIsTheThirtySecondLineAtTwiceItsAmplitude)
{
    // The ±7 alternation is harmonic 32, and M reports twice its 7: 14 / 1000 = 1.4 %, shown "01.4
    // %".
    const auto r = analisar([](int n) { return 1000 * sen(1, n) + (n % 2 ? -7 : 7); });
    EXPECT_NEAR(r.M[32], 14, 1e-9);
    EXPECT_EQ(r.LblRaP[32], dec("01.4 %"));
}

TEST_F(Espectro, RmsValuesWithFullScaleAndTheBiggerHarmonic)
{
    // RMS = M × F / 32767 / √2: 32767 at F = 300 gives 300 / 1.41421 = 212.13 V; harmonic 2 at
    // 40000 / 32767 = 122.07 % shows "122.1 %".
    const auto r = analisar([](int n) { return 32767 * sen(1, n) + 40000 * sen(2, n); }, 300);
    EXPECT_EQ(r.LblRa[1], dec("212.13  V"));   // pattern space, prefix " ", unit
    EXPECT_EQ(r.LblRaP[2], dec("122.1 %"));
    // Above 32767 in the relative spectrum: nothing is limited.
    EXPECT_EQ(r.linhasFFT[2], "2\t40000");
    // An amplitude of 5.3 / 300 of full scale times √2 gives an RMS of 5.3, shown with two integer
    // digits and the prefix " k".
    const auto p = fft64::analisar(registros([](int n) { return 5.3 / 300 * 32767 * std::sqrt(2) * sen(1, n); }),
                                   tabela(), 300, QStringLiteral(" k"), QStringLiteral("A"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->LblRa[1], dec("05.30  kA"));
}

TEST_F(Espectro, FlatInputIsNotAnalysed)
{
    // All-zero and constant records are refused, as is a block of 63 records.
    EXPECT_FALSE(fft64::analisar(registros([](int) { return 0.0; }), tabela(), 1, " ", "V"));
    EXPECT_FALSE(fft64::analisar(registros([](int) { return 25.0; }), tabela(), 1, " ", "V"));
    EXPECT_FALSE(fft64::analisar(std::vector<Complexo>(63), tabela(), 1, " ", "V"));
}

// --------------------------------------------------------------- chart

TEST(GeometriaFFT, LayoutAt9000x6000)
{
    // Worked values for a 9000 × 6000 twips window: H100 = 0.8 × 5160 = 4128, x0 = 8760 / 10 = 876
    // and the bar step 8760 / 40 = 219; bar k starts at 876 + 219 k and rests at top 100, height
    // 5, width 105 until drawn.
    const fftgr::Layout l = fftgr::layout(9000, 6000);
    EXPECT_EQ(l.Shape1.width, 8760);
    EXPECT_EQ(l.Shape1.height, 5160);
    EXPECT_EQ(l.yB, 5364);
    EXPECT_EQ(l.H100, 4128);
    EXPECT_EQ(l.x0, 876);
    EXPECT_EQ(l.passo, 219);
    for (int k = 0; k < 33; ++k) {
        EXPECT_EQ(l.Ra[std::size_t(k)].left, 876 + 219 * k);
        EXPECT_EQ(l.Ra[std::size_t(k)].top, 100);
        EXPECT_EQ(l.Ra[std::size_t(k)].height, 5);
        EXPECT_EQ(l.Ra[std::size_t(k)].width, 105);
    }
    EXPECT_EQ(l.Line121.x1, 776);
    EXPECT_EQ(l.Line121.x2, 8384);
    EXPECT_EQ(l.LineExY.y1, 1030);
    EXPECT_EQ(l.LineExY.y2, 5514);
    // The five grid lines split the 100 % height into fifths, about 826 twips apart, from 4539 up
    // to 1236 = yB - H100; each y label's top is 200 twips above its line.
    const int grade[5] = {4539, 3713, 2888, 2062, 1236};
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(l.LineEx[std::size_t(m)].y1, grade[m]);
        EXPECT_EQ(l.lblY[std::size_t(m)].left, 376);
        EXPECT_EQ(l.lblY[std::size_t(m)].top, grade[m] - 200);
    }
    // Ticks every 1095 twips, five bar steps; each x label starts 200 twips left of its tick, at
    // top 5464, 100 below yB.
    const int ticks[6] = {1996, 3091, 4186, 5281, 6376, 7471};
    for (int m = 0; m < 6; ++m) {
        EXPECT_EQ(l.LineEy[std::size_t(m)].x1, ticks[m]);
        EXPECT_EQ(l.lblX[std::size_t(m)].left, ticks[m] - 200);
        EXPECT_EQ(l.lblX[std::size_t(m)].top, 5464);
    }
    EXPECT_EQ(l.Shape6Left, 7425);
    EXPECT_EQ(l.Shape5Left, 8530);
    EXPECT_EQ(l.Command1Left, 7525);
    EXPECT_EQ(l.Shape2.width, 8880);
    EXPECT_EQ(l.Shape4.height, 5940);
}

TEST(GeometriaFFT, BarsStandOnTheBaseline)
{
    // Bar height is value / 32767 × H100, rounded down: 16384 gives 2064, 3277 gives 412.8 → 412,
    // 40000 gives 5039.
    const fftgr::Layout l = fftgr::layout(9000, 6000);
    std::vector<double> v(33, 0);
    const struct {
        int k;
        double v;
        int altura;
    } casos[] = {{1, 32767, 4128}, {2, 16384, 2064}, {3, 3277, 412}, {4, 0, 0}, {5, 40000, 5039},
                 // A component far above the fundamental stops at the window's top.
                 {6, 1e6, 5364},
                 // Values a file may hold that no bar can have.
                 {7, 1e300, 5364}, {8, -1e300, 0}, {9, std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : casos)
        v[std::size_t(c.k)] = c.v;
    std::array<fftgr::RetTwips, 33> barras = l.Ra;
    ASSERT_TRUE(fftgr::GrFFT(l, v, barras));
    for (const auto& c : casos) {
        EXPECT_EQ(barras[std::size_t(c.k)].height, c.altura) << c.k;
        EXPECT_EQ(barras[std::size_t(c.k)].top, 5364 - c.altura) << c.k;
        EXPECT_EQ(barras[std::size_t(c.k)].left, l.Ra[std::size_t(c.k)].left);
    }
    // Fewer than 33 values change no bar.
    std::array<fftgr::RetTwips, 33> antes = barras;
    // GrFFT returns false for fewer than 33 values and leaves the bars as they were.
    EXPECT_FALSE(fftgr::GrFFT(l, std::vector<double>(32, 16384), barras));
    for (int k = 0; k < 33; ++k)
        EXPECT_EQ(barras[std::size_t(k)].height, antes[std::size_t(k)].height);
}

// ----------------------------------------------------------- work files

TEST(ArquivosOnda, WorkFilesRoundTrip)
{
    QTemporaryDir dir;
    // caminho joins the directory and a work-file name.
    const QString dados = arquivosonda::caminho(dir.path(), arquivosonda::kDadosY);
    ASSERT_TRUE(arquivosonda::gravarDadosY(dados, {-200, 0, 32767}));
    // Each value goes on its own CRLF-terminated line.
    EXPECT_EQ(*readFileBytes(dados), QByteArray("-200\r\n0\r\n32767\r\n"));
    EXPECT_EQ(*arquivosonda::lerDadosY(dados), (std::vector<int>{-200, 0, 32767}));
    ASSERT_TRUE(writeFileAtomic(dados, "5\r\n6\r\nx\r\n7\r\n"));
    // Reading stops at the first line that is not a number: 5 and 6 are kept, x and 7 dropped; a
    // missing file reads as nothing.
    EXPECT_EQ(*arquivosonda::lerDadosY(dados), (std::vector<int>{5, 6}));
    EXPECT_FALSE(arquivosonda::lerDadosY(dir.filePath("none.dat")));

    const QString vlry = arquivosonda::caminho(dir.path(), arquivosonda::kVlrY);
    std::vector<int> v(64, 3);
    // 64 values give the 65 records lerVlrY expects, the first "0,0"; 63 values give 64 records,
    // which are refused.
    ASSERT_TRUE(arquivosonda::gravarLinhas(vlry, periodo::linhasVlrY(v)));
    const auto r = arquivosonda::lerVlrY(vlry);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 65u);
    EXPECT_EQ((*r)[0], Complexo(0, 0));
    EXPECT_EQ((*r)[64], Complexo(3, 0));
    v.pop_back();
    ASSERT_TRUE(arquivosonda::gravarLinhas(vlry, periodo::linhasVlrY(v)));
    EXPECT_FALSE(arquivosonda::lerVlrY(vlry));

    const QString fft = arquivosonda::caminho(dir.path(), arquivosonda::kFFT);
    ASSERT_TRUE(arquivosonda::gravarLinhas(fft, {"0\t3277", "1\t32767", "2\t40000"}));
    // lerFFT keeps the value after each tab, unclipped.
    EXPECT_EQ(*arquivosonda::lerFFT(fft), (std::vector<double>{3277, 32767, 40000}));
}
