// The shared walk over typed numbers and the decimal count it gives.
#include "app/leituradecimal.h"

#include <gtest/gtest.h>

// Each case pairs a typed text with the value and decimal count lerDecimal should give. A comma or
// a point both mark the decimals, and a trailing minus makes the value negative ("5-" gives -5).
// Trailing text is dropped ("12 kV" gives 12). Four decimals ("1.2345") give no count at all.
TEST(LeituraDecimal, ValueSignAndDecimals)
{
    struct Caso {
        const char* texto;
        double valor;
        std::optional<int> casas;
    };
    const Caso casos[] = {
        {"13,8", 13.8, 1},  {"13.8", 13.8, 1},  {"1.500", 1.5, 3}, {"5-", -5, 0},     {"12.", 12, 0},
        {"1.2.3", 1.5, 1},  {"", 0, 0},         {"abc", 0, 0},     {"1.2345", 1.2345, std::nullopt},
        {"0,25", 0.25, 2},  {"12 kV", 12, 0},
    };
    for (const Caso& c : casos) {
        const LeituraDecimal l = lerDecimal(QString::fromLatin1(c.texto));
        EXPECT_NEAR(l.valor(), c.valor, 1e-12) << c.texto;
        EXPECT_EQ(l.casas(), c.casas) << c.texto;
    }
    // Only the empty text sets vazio; "0" is read as a value, not as nothing.
    EXPECT_TRUE(lerDecimal(QString()).vazio);
    EXPECT_FALSE(lerDecimal(QStringLiteral("0")).vazio);
}
