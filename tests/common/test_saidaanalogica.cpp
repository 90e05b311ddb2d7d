// The analog-output logic: counts of a typed value.
#include "common/saidaanalogica.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace SaidaAnalogica;

TEST(SaidaAnalogica, CountsOfATypedValue)
{
    // The number at the start of the text times the counts per unit, rounded
    // down; outside 0..32767 none.
    struct Caso { const char* texto; double fator; std::optional<int> contas; };
    const Caso casos[] = {
        {"1.5", 16384.0 / 1.5, 16384},
        {"10", 1638.4, 16384},
        {"2,5", 1638.4, 3276},   // a comma ends the number
        {"0", 10, 0},
        {"-0.05", 10, std::nullopt},
        {"3276.8", 10, std::nullopt},
        {"1e308", 10, std::nullopt},
        {"-1e308", 10, std::nullopt},
        {"abc", 10, 0},
        // A scale whose decimals make the counts per unit infinite.
        {"0", HUGE_VAL, std::nullopt},
        {"1", HUGE_VAL, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(contas(QString::fromLatin1(c.texto), c.fator), c.contas) << c.texto << " " << c.fator;

    // Decimals of 400 read from the scale registers.
    const std::optional<double> fator = EscEnr{5000, 400, 0}.contasPorUnidade();
    ASSERT_TRUE(fator);
    EXPECT_EQ(contas(QStringLiteral("0"), *fator), std::nullopt);
}
