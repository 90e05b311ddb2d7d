// The EscalaOsc conversions of the sag/swell limits.
#include "../roq300teste.h"

#include "roq300/config/escalaosc.h"

#include <limits>

using namespace roq300teste;

TEST(EscalaOsc, LimitsToCountsAndBack)
{
    const auto v220 = EscalaOsc::escalaTensao(220, 0, 0);
    const auto kv138 = EscalaOsc::escalaTensao(138, 1, 3);
    struct Caso {
        const EscalaOsc::EscalaTensao* e;
        const char* texto;
        std::optional<int> contagem;
    };
    const Caso casos[] = {
        {&v220, "198", 16688},  {&v220, "242", 20397},    {&v220, "-5", -422}, {&v220, "0", 0},
        {&kv138, "12.42", 16688}, {&kv138, "12,42", 16688}, {&v220, "", std::nullopt},
        {&v220, "kV", std::nullopt}, {&v220, "388.76", 32767}, {&v220, "388.78", std::nullopt},
        {&v220, "-388.78", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EscalaOsc::contagem(QString::fromLatin1(c.texto), c.e->k), c.contagem) << c.texto;
    EXPECT_EQ(EscalaOsc::mostrar(16688, v220.k), dec("198.0"));
    EXPECT_EQ(EscalaOsc::mostrar(20397, v220.k), dec("242.0"));
    EXPECT_EQ(EscalaOsc::mostrar(-422, v220.k), dec("-5.0"));
    EXPECT_EQ(EscalaOsc::rotuloFaixa(v220), QStringLiteral("0 . . .  220  _V"));
    EXPECT_EQ(EscalaOsc::rotuloFaixa(kv138), QStringLiteral("0 . . .  13.8  kV"));
    EXPECT_FALSE(EscalaOsc::escalaTensao(0, 0, 0).valida());
    // A quotient within rounding of a whole number counts as that number.
    EXPECT_EQ(EscalaOsc::contagemCortada(3.0, 0.1), 30);
}

// A quotient beyond the words, or no number at all, has no count: the screen
// refuses such a limit as it refuses 388.78 V. Nothing is cut by a cast.
TEST(EscalaOsc, QuocienteForaDasPalavrasNaoDaContagem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        double valor, k;
        std::optional<int> contagem;
    };
    const Caso casos[] = {
        {1e308, 1, std::nullopt},           {-1e308, 1, std::nullopt},
        {9999999999999999999.0, 1, std::nullopt}, {-9999999999999999999.0, 1, std::nullopt},
        {2147483648.0, 1, std::nullopt},    {4294967296.0, 1, std::nullopt},
        {9223372036854775808.0, 1, std::nullopt}, {18446744073709551616.0, 1, std::nullopt},
        {65536, 1, std::nullopt},           {5, 1e-320, std::nullopt},
        {inf, 1, std::nullopt},             {-inf, 1, std::nullopt},
        {nan, 1, std::nullopt},             {0, 0, std::nullopt},
        {32767.9, 1, 32767},                {32768, 1, std::nullopt},
        {-32768, 1, -32768},                {-32768.5, 1, std::nullopt},
        {-0.0, 1, 0},                       {-0.3, 1, -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EscalaOsc::contagemCortada(c.valor, c.k), c.contagem) << c.valor << " / " << c.k;
}

// A scale read from the registers as no number (0 over a power of ten too
// small for a double) or as all but zero gives no count for any typed limit.
TEST(EscalaOsc, EscalaSemNumeroOuQuaseZeroNaoDaContagem)
{
    const auto semNumero = EscalaOsc::escalaTensao(0, -9216, 0);
    const auto quaseZero = EscalaOsc::escalaTensao(1, 300, 0);
    for (const double k : {semNumero.k, quaseZero.k})
        EXPECT_EQ(EscalaOsc::contagem(QStringLiteral("5"), k), std::nullopt);
    const auto v220 = EscalaOsc::escalaTensao(220, 0, 0);
    EXPECT_EQ(EscalaOsc::contagem(QString(400, QLatin1Char('9')), v220.k), std::nullopt);
}
