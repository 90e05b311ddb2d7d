// The texts the configuration read shows, and the typed-number reader.
#include "classictest.h"

#include "classic/config/camposlogica.h"
#include "classic/config/frmlcnf.h"

#include <gtest/gtest.h>

using classictest::dec;

TEST(LcnfTextos, DecimalsPatterns)
{
    // Only 0 to 3 decimals have a pattern; other counts give an empty result.
    EXPECT_EQ(conv::format(5, *padraoDecimais(0), '.'), "5");
    EXPECT_EQ(conv::format(13.8, *padraoDecimais(1), '.'), "13.8");
    EXPECT_EQ(conv::format(5, *padraoDecimais(2), '.'), "5.00");
    EXPECT_EQ(conv::format(0.25, *padraoDecimais(3), '.'), "0.250");
    EXPECT_FALSE(padraoDecimais(4));
    EXPECT_FALSE(padraoDecimais(-1));
}

TEST(LcnfTextos, EnergyFieldTexts)
{
    // Codes 1 to 8 each pick a text; 0 and 9 give none.
    const char* const textos[] = {" 999.999 kWh", " 9999.99 kWh", " 99999.9 kWh", " 999999 kWh",
                                  " 9999.99 MWh", " 99999.9 MWh", " 999999 MWh", " 9999.99 GWh"};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(textoCampoEnergia(c), QString::fromLatin1(textos[c - 1])) << c;
    EXPECT_FALSE(textoCampoEnergia(0));
    EXPECT_FALSE(textoCampoEnergia(9));
}

TEST(LcnfTextos, BaudRateCodes)
{
    // The codes are not in rate order: code 5 is 19200 and code 6 is 600.
    const char* const taxas[] = {"9600", "4800", "2400", "1200", "19200", "600"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(textoBaudRate(c), QString::fromLatin1(taxas[c - 1])) << c;
    EXPECT_FALSE(textoBaudRate(0));
    EXPECT_FALSE(textoBaudRate(7));
}

TEST(LcnfTextos, PulseValueChoosesItsUnit)
{
    // 999.9 Wh is shown as 0.9999 kWh rounded to three places, 1.000. Values from 1000000 Wh stay
    // in MWh however large, such as 2500.000.
    const struct {
        double wh;
        const char* valor;
        const char* unidade;
    } casos[] = {
        {0, "0.000", " [ Wh]"},
        {0.5, "0.500", " [ Wh]"},
        {999, "999.000", " [ Wh]"},
        {999.9, "1.000", "  [kWh]"},     // above 999 is kWh
        {1000, "1.000", "  [kWh]"},
        {999999, "999.999", "  [kWh]"},
        {1000000, "1.000", "  [MWh]"},
        {2500000000.0, "2500.000", "  [MWh]"},
    };
    for (const auto& c : casos) {
        const auto t = textoPulso(c.wh);
        ASSERT_TRUE(t) << c.wh;
        EXPECT_EQ(t->valor, dec(c.valor)) << c.wh;
        EXPECT_EQ(t->unidade, QString::fromLatin1(c.unidade)) << c.wh;
    }
    EXPECT_FALSE(textoPulso(-1));
}

TEST(LcnfTextos, ProgramRevision)
{
    // The number is shown as n / 100 with two digits on each side: 131 becomes 01.31.
    EXPECT_EQ(textoRevisao(131), dec("01.31"));
    EXPECT_EQ(textoRevisao(5), dec("00.05"));
    EXPECT_EQ(textoRevisao(255), dec("02.55"));
}

TEST(LcnfTextos, PlainDecimalText)
{
    // Whole values have no decimal point, and 0.1 + 0.2 shows as 0.3, without the binary
    // remainder.
    EXPECT_EQ(textoDecimal(5), "5");
    EXPECT_EQ(textoDecimal(15), "15");
    EXPECT_EQ(textoDecimal(57.5), dec("57.5"));
    EXPECT_EQ(textoDecimal(0.1 + 0.2), dec("0.3"));
}

TEST(VncdV, ReadsTypedNumbersWithoutTheLocale)
{
    // Comma and point both count as separators. In "1.2.3", the 2 counts as the first decimal and
    // the second separator restarts the count, so the 3 also counts as the first decimal: 1 + 0.2
    // + 0.3 = 1.5, with one decimal.
    const struct {
        const char* texto;
        double valor;
        int decimais;
    } casos[] = {
        {"12,5", 12.5, 1},
        {"12.5", 12.5, 1},
        {"1.2.3", 1.5, 1},      // a second separator restarts the decimal places
        {"1.", 1, 0},
        {"7", 7, 0},
        {"0,125", 0.125, 3},
        {"a1b2", 12, 0},        // other characters are skipped
        {",", 0, 0},
    };
    for (const auto& c : casos) {
        double v = -1;
        int d = -1;
        VncdV(QString::fromUtf8(c.texto), v, d);
        EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
        EXPECT_EQ(d, c.decimais) << c.texto;
    }
}

TEST(VncdV, SignsAreSkipped)
{
    // Both the Unicode minus and the ASCII hyphen are skipped, so each gives a positive 7.
    for (const QString& t : {QStringLiteral("\u22127"), QStringLiteral("-7")}) {
        double v = 0;
        int d = 9;
        VncdV(t, v, d);
        EXPECT_EQ(v, 7);
        EXPECT_EQ(d, 0);
    }
}

TEST(VncdV, EmptyTextAndFourDecimalsKeepTheOutputs)
{
    double v = 3.5;
    int d = 2;
    // An empty text leaves both outputs as they were.
    VncdV(QString(), v, d);
    EXPECT_EQ(v, 3.5);
    EXPECT_EQ(d, 2);

    // With four decimal places, v is still set, but d is not changed.
    VncdV(QStringLiteral("1,2345"), v, d);
    EXPECT_DOUBLE_EQ(v, 1.2345);   // every digit counts
    EXPECT_EQ(d, 2);               // the count keeps its former value
}
