// Lines laid out in print zones of 14 columns.
#include "app/zonasimpressao.h"

#include <gtest/gtest.h>

TEST(LinhaZonas, ValueStartsAtTheFirstZoneThatLeavesABlank)
{
    struct Caso {
        int rotulo;    // label length
        int coluna;    // column of the value, from 1
    };
    // Zones are 14 columns wide, so values start at columns 15, 29 or 43. A 13-character label
    // still leaves a blank before column 15, 14 characters push the value to 29, and 28 push it to
    // 43.
    const Caso casos[] = {{0, 15}, {1, 15}, {13, 15}, {14, 29}, {15, 29}, {27, 29}, {28, 43}};
    for (const Caso& c : casos) {
        const QString l = LinhaZonas::linha({QString(c.rotulo, QLatin1Char('x')), QStringLiteral("V")});
        EXPECT_EQ(l.indexOf(QLatin1Char('V')) + 1, c.coluna) << c.rotulo;
        // The line ends right after the one-character value, with no trailing blanks.
        EXPECT_EQ(l.size(), c.coluna);
    }
}

TEST(LinhaZonas, SeveralFields)
{
    EXPECT_EQ(LinhaZonas::linha({"Cliente ", "ACME"}), "Cliente       ACME");
    EXPECT_EQ(LinhaZonas().campo("a").campo("b").fim("c").texto(),
              QStringLiteral("a") + QString(13, ' ') + "b" + QString(13, ' ') + "c");
    EXPECT_EQ(LinhaZonas::linha({"so"}), "so");
    // The result is the first zone start past the argument: 14 gives 15, and 15, itself a start,
    // gives 29.
    EXPECT_EQ(LinhaZonas::proximaZona(15), 29);
    EXPECT_EQ(LinhaZonas::proximaZona(14), 15);
}
