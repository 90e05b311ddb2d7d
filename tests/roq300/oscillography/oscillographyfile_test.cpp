// The oscillography file, the record list texts and the viewer's record logic.
#include "roq300/oscillography/oscillographyfile.h"
#include "roq300/oscillography/registroosc.h"
#include "link/tempoms1970.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace OscillographyFile;

// valor pads to two digits after the sign only below 10 in magnitude; wider values are written as
// they are.
TEST(OscillographyFile, Valores)
{
    struct Caso {
        int v;
        const char* texto;
    } casos[] = {{0, "00"}, {5, "05"}, {-5, "-05"}, {7, "07"}, {1234, "1234"}, {-32768, "-32768"}, {32767, "32767"}};
    for (const Caso& c : casos)
        EXPECT_EQ(valor(c.v), QLatin1String(c.texto)) << c.v;
}

TEST(OscillographyFile, LinhasEmZonasEIdaEVolta)
{
    Registro r;
    // Stored as the 16-bit pattern of 40000, so the file line shows -25536.
    r.cabecalho[0] = std::int16_t(std::uint16_t(40000));   // a register of 40000
    r.cabecalho[5] = -1;
    r.cabecalho[50] = 20;
    r.cabecalho[51] = 32;
    r.amostras[0] = {5, -5, -32768, 0, 1234, 7};
    r.amostras[6399] = {1, 2, 3, 4, 5, 6};
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("r.adc"));
    ASSERT_TRUE(gravar(f, r));
    // Each line ends in CR LF, so splitting on LF leaves a CR on each line and an empty tail.
    const QByteArray b = *readFileBytes(f);
    const QList<QByteArray> linhas = b.split('\n');
    ASSERT_EQ(linhas.size(), 6411);   // 6410 lines and nothing after the last CR LF
    EXPECT_TRUE(linhas.last().isEmpty());
    EXPECT_EQ(linhas[0], QByteArray("-25536        00            00            00            00            -01\r"));
    EXPECT_EQ(linhas[10], QByteArray("05            -05           -32768        00            1234          07\r"));
    EXPECT_EQ(linhas[6409], QByteArray("01            02            03            04            05            06\r"));
    const auto l = ler(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->cabecalho[0], 40000u);   // header words are unsigned
    // The -1 written reads back as 65535.
    EXPECT_EQ(l->cabecalho[5], 65535u);
    EXPECT_TRUE(l->marcaValida());
    EXPECT_EQ(l->amostras[0][2], -32768);
    EXPECT_EQ(l->amostras[6399][5], 6);
}

TEST(OscillographyFile, ArquivoCurtoNaoLe)
{
    QString t;
    for (int i = 0; i < 100; ++i)
        t += QStringLiteral("1 2 3 4 5 6\r\n");
    // 100 lines of six values cannot fill the header and 6400 rows, so lerTexto gives nothing.
    EXPECT_FALSE(lerTexto(t));
    // commas separate too, and values run across line ends
    QString u = QStringLiteral("1,2,3\r\n4 5 6 ");
    // After the six opening values, 9 + 6400 lines of six complete the count exactly.
    for (int i = 0; i < 9 + 6400; ++i)
        u += QStringLiteral("0, 0, 0, 0, 0, 0\r\n");
    const auto l = lerTexto(u);
    ASSERT_TRUE(l);
    // The fourth value, the 4 after the line end, lands in header word 3.
    EXPECT_EQ(l->cabecalho[3], 4u);
}

// A value beyond what a word holds is held at the nearest one, not wrapped:
// a header word within 0..65535 (a negative one plus 65536, as always), a
// sample within the range of an int.
TEST(OscillographyFile, ValoresForaDaFaixaFicamNoMaisProximo)
{
    struct Caso {
        const char* texto;
        std::uint32_t palavra;
        int amostra;
    };
    // Header word 26 is clamped to 0..65535 after 65536 is added to a negative value: -40000 gives
    // 25536, and -65537 gives -1, which clamps to 0. The sample is clamped to the int range. "1e"
    // keeps its leading 1, and text with no digits reads 0.
    const Caso casos[] = {
        {"4294973806", 65535, 2147483647},   // 2^32 + 6510
        {"2147483648", 65535, 2147483647},
        {"65536", 65535, 65536},
        {"65535", 65535, 65535},
        {"-1", 65535, -1},
        {"-40000", 25536, -40000},
        {"-65537", 0, -65537},
        {"-2147483649", 0, -2147483647 - 1},
        {"1e308", 65535, 2147483647},
        {"-1e308", 0, -2147483647 - 1},
        {"9223372036854775808", 65535, 2147483647},
        {"18446744073709551616", 65535, 2147483647},
        {"9999999999999999999999999", 65535, 2147483647},
        {"-0", 0, 0},
        {"1e", 1, 1},
        {".", 0, 0},
        {"abc", 0, 0},
    };
    // Each text holds kPalavras + kLinhas × kCanais tokens. v sits at header word 26 and at row 0,
    // channel 4, and every other token is 0.
    for (const Caso& c : casos) {
        const QString v = QString::fromLatin1(c.texto);
        QString t;
        for (int i = 0; i < kPalavras + kLinhas * kCanais; ++i)
            t += (i == 26 || i == kPalavras + 4 ? v : QStringLiteral("0")) + QLatin1Char(' ');
        const auto l = lerTexto(t);
        // Every case still parses: an out-of-range or malformed token yields a value, never a
        // refusal.
        ASSERT_TRUE(l) << c.texto;
        EXPECT_EQ(l->cabecalho[26], c.palavra) << c.texto;
        EXPECT_EQ(l->amostras[0][4], c.amostra) << c.texto;
    }
    // A 300-digit value clamps the same way in header word 27 and in row 0, channel 0.
    QString longo(300, QLatin1Char('9'));
    QString t;
    for (int i = 0; i < kPalavras + kLinhas * kCanais; ++i)
        t += (i == 27 || i == kPalavras ? longo : QStringLiteral("0")) + QLatin1Char(' ');
    const auto l = lerTexto(t);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->cabecalho[27], 65535u);
    EXPECT_EQ(l->amostras[0][0], 2147483647);
}

TEST(RegistroOsc, TextosDeGatilho)
{
    struct Caso {
        int ano, mes, dia, h, m, s, ms;
        const char* texto;
    } casos[] = {
        {1970, 1, 1, 0, 0, 0, 0, "_ 01/01/1970    00:00:00,000"},
        {1972, 2, 29, 23, 59, 59, 999, "_ 29/02/1972    23:59:59,999"},
        {2000, 2, 29, 12, 0, 0, 1, "_ 29/02/2000    12:00:00,001"},
        {2100, 2, 29, 0, 0, 0, 0, "_ 29/02/2100    00:00:00,000"},
        {2005, 7, 4, 21, 36, 40, 500, "_ 04/07/2005    21:36:40,500"},
        {2004, 12, 31, 8, 0, 0, 0, "_ 31/12/2004    08:00:00,000"},
    };
    for (const Caso& c : casos) {
        const auto t = TempoMs1970::codificar(c.ano, c.mes, c.dia, c.h, c.m, c.s, c.ms);
        ASSERT_TRUE(t);
        // textoGatilho writes day/month/year and the time, with milliseconds after a comma, for
        // each date that codificar accepts.
        EXPECT_EQ(RegistroOsc::textoGatilho(*t), QLatin1String(c.texto));
    }
}

TEST(RegistroOsc, Escala)
{
    struct Caso {
        int nominal, decimais, expoente;
        double fator;
        const char* unidade;
    } casos[] = {
        {10, 0, 0, 10.0 / 9272, " V"},
        {10, 0, 3, 10.0 / 9272, " kV"},
        {999, 2, 0, 9.99 * 1000 / 9272, " mV"},
        {999, 2, 3, 9.99 * 1000 / 9272, "  V"},
        {2200, 1, 0, 220.0 / 9272, " V"},
    };
    // The factor is the nominal value with its decimals applied, over 9272. Below 10 it is taken ×
    // 1000 in milli units, and exponent 3 moves the unit up one prefix. For example, 999 with 2
    // decimals is 9.99, giving 9990 / 9272 in mV, or in V with exponent 3.
    for (const Caso& c : casos) {
        std::array<std::uint32_t, kPalavras> w{};
        w[6] = std::uint32_t(c.nominal);
        w[7] = std::uint32_t(c.decimais);
        w[8] = std::uint32_t(c.expoente);
        // Current words 3..5: 50 with one decimal is 5.0, which is below 10, with exponent 3.
        w[3] = 50;
        w[4] = 1;
        w[5] = 3;
        const RegistroOsc::Escala e = RegistroOsc::escala(w, {});
        EXPECT_NEAR(e.fatorTensao, c.fator, 1e-12) << c.nominal;
        EXPECT_EQ(e.unidadeTensao, QLatin1String(c.unidade)) << c.nominal;
        EXPECT_EQ(e.unidadeCorrente, QStringLiteral("  A"));   // 5.0 below 10, exponent 3
    }
    // another exponent keeps the unit text of the record before
    std::array<std::uint32_t, kPalavras> w{};
    w[6] = 220;
    w[8] = 7;
    // Exponent 7 keeps the unit of the previous Escala passed in.
    RegistroOsc::Escala antes;
    antes.unidadeTensao = QStringLiteral(" kV");
    EXPECT_EQ(RegistroOsc::escala(w, antes).unidadeTensao, QStringLiteral(" kV"));
}

TEST(RegistroOsc, RotulosDeTempoEPassos)
{
    // Time labels round down and fill three columns: 0.4 gives 0 and -0.3 gives -1.
    EXPECT_EQ(RegistroOsc::rotuloTempo(0.4), QStringLiteral("  0"));
    EXPECT_EQ(RegistroOsc::rotuloTempo(-0.3), QStringLiteral(" -1"));
    // Lengths 1..3 step by 1, 4..7 by 2, 8..16 by 4, 17..25 by 8 and 26..50 by 16.
    const int passos[][2] = {{1, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 4}, {16, 4}, {17, 8}, {25, 8}, {26, 16}, {50, 16}};
    for (const auto& p : passos)
        EXPECT_EQ(RegistroOsc::passo(p[0]), p[1]) << p[0];
}

namespace {
// Builds a parsed record with 220.0 V and 5.000 A full scale. Channels 0 and 1 hold rising and
// falling ramps, and channels 2..5 hold constant full, half, zero and negative full scale.
OscillographyFile::Lido lido(int periodo, int gatilho)
{
    OscillographyFile::Lido l;
    l.cabecalho[3] = 5000;
    l.cabecalho[4] = 3;
    l.cabecalho[6] = 2200;
    l.cabecalho[7] = 1;
    l.cabecalho[26] = std::uint32_t(periodo);
    l.cabecalho[27] = std::uint32_t(gatilho);
    l.cabecalho[50] = 20;
    l.cabecalho[51] = 32;
    l.amostras.resize(6400);
    for (int i = 0; i < 6400; ++i)
        l.amostras[std::size_t(i)] = {i, -i, 9272, 4636, 0, -9272};
    return l;
}
} // namespace

TEST(RegistroOsc, Janelas)
{
    const auto r = RegistroOsc::montar(lido(6510, 3200), {});
    ASSERT_TRUE(r);
    // length 10: step 4, 321 points from row 0
    const auto j = RegistroOsc::janela(*r, 0, 10, 0);
    ASSERT_TRUE(j);
    ASSERT_EQ((*j)[0].size(), 321);
    EXPECT_NEAR((*j)[0][0].x(), -3200 * 6510 / 20000.0, 1e-9);
    // Point 1 is row 4, where channel 0 holds 4, so its value is 4 × 220 / 9272 V.
    EXPECT_NEAR((*j)[0][1].y(), 4 * 220.0 / 9272, 1e-9);
    EXPECT_NEAR((*j)[2][0].y(), 220.0, 1e-9);
    // length 50 at 0 reaches row 6400, which is left out
    const auto k = RegistroOsc::janela(*r, 1, 50, 0);
    ASSERT_TRUE(k);
    // The current chart at length 50 steps by 16 over 6400 rows. Its first series is column 3,
    // where 4636 is half of 9272, so it reads half of 5000 mA.
    EXPECT_EQ((*k)[0].size(), 400);
    EXPECT_NEAR((*k)[0][0].y(), 2500.0, 1e-9);   // 5.000 A is below 10: mA
    // past the end: no window
    EXPECT_FALSE(RegistroOsc::janela(*r, 0, 10, 161));
    EXPECT_TRUE(RegistroOsc::janela(*r, 0, 10, 160));
    EXPECT_FALSE(RegistroOsc::montar(lido(0, 0), {}));   // no time axis
}

TEST(RegistroOsc, LinhaDeGatilhoForaDoRegistro)
{
    // A file may hold a trigger row far beyond the record (read as 2^31 and
    // taken as an int): every row still has its time.
    OscillographyFile::Lido l = lido(20000, 0);
    l.cabecalho[27] = 2147483648u;
    const auto r = RegistroOsc::montar(l, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->linhas[0].t, 2147483648.0);
    EXPECT_EQ(r->linhas[1].t, 2147483649.0);
}

TEST(RegistroOsc, Exportacao)
{
    const auto r = RegistroOsc::montar(lido(5000, 3), {});   // 0.25 ms a row
    ASSERT_TRUE(r);
    const QStringList l = RegistroOsc::csv(*r, QLatin1Char(','), QLatin1Char('.'));
    ASSERT_EQ(l.size(), 6404);
    EXPECT_EQ(l[0], r->gatilho);   // 28 characters end at a zone start: no blanks
    // Head lines are padded to the next multiple of 14 columns: " 5000" plus 9 blanks.
    EXPECT_EQ(l[1], QStringLiteral(" 5000         "));
    EXPECT_EQ(l[2], QStringLiteral(" 3            "));
    // zone blanks only after the heads U1, U2, I1 and I2
    EXPECT_EQ(l[3], QStringLiteral("ms, U1,") + QString(7, ' ') + QStringLiteral(" U2,") + QString(10, ' ')
                        + QStringLiteral(" U3, I1,") + QString(6, ' ') + QStringLiteral(" I2,") + QString(10, ' ')
                        + QStringLiteral(" I3,"));
    // Rows before trigger row 3 get negative times, written without the leading zero.
    EXPECT_TRUE(l[6].startsWith(QStringLiteral("-.25,"))) << l[6].toStdString();   // row 2
    EXPECT_TRUE(l[8].startsWith(QStringLiteral(".25,"))) << l[8].toStdString();    // row 4
    // Row 3: channel 0 is 3 × 220 / 9272 ≈ 0.071, channel 3 is 4636, giving 2500 mA, and channel 5
    // is -9272, giving -5000 mA. Blanks after U1, U2, I1 and I2 pad to columns 14, 28, 56 and 70;
    // for example, ".00,0.071," is 10 characters, so 4 blanks follow.
    EXPECT_EQ(l[7], QStringLiteral(".00,0.071,") + QString(4, ' ') + QStringLiteral("-0.071,") + QString(7, ' ')
                        + QStringLiteral("220.000,2500.000,") + QString(11, ' ') + QStringLiteral("0.000,")
                        + QString(8, ' ') + QStringLiteral("-5000.000,"))
        << l[7].toStdString();   // the trigger row
    // With ";" as separator and a decimal comma, row 4 starts ",25;".
    const QStringList v = RegistroOsc::csv(*r, QLatin1Char(';'), QLatin1Char(','));
    EXPECT_TRUE(v[8].startsWith(QStringLiteral(",25;")));
}
