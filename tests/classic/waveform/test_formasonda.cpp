// The simulated instrument of the waveform screens: its fixture file holds
// what its function builds, and its channels have the shapes the screens'
// tests rely on.
#include "classic/waveform/periodo.h"
#include "sim/formasonda.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
std::vector<int> canal(int c)
{
    std::vector<int> v;
    for (int k = 1; k <= 121; ++k)
        v.push_back(ClassicFixtures::amostraOnda(c, k));
    return v;
}
} // namespace

TEST(FormasOnda, FileMatchesTheFunction)
{
    SimInstrument porFuncao(1);
    ClassicFixtures::formasDeOnda(porFuncao);
    SimInstrument porArquivo(1);
    QString erro;
    ASSERT_TRUE(porArquivo.loadFixture(
        QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("formasonda.txt"), &erro))
        << erro.toStdString();
    EXPECT_EQ(porArquivo.fixtureText(), porFuncao.fixtureText());
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(std::int16_t(porFuncao.reg(400 + 130 * (c - 1))), ClassicFixtures::amostraOnda(c, 1)) << c;
}

TEST(FormasOnda, ChannelShapes)
{
    EXPECT_EQ(periodo::cruzamentos(canal(1)).size(), 3u);
    EXPECT_EQ(periodo::cruzamentos(canal(2)).size(), 3u);
    // U3 crosses only through samples of exactly 0.
    const auto u3 = canal(3);
    EXPECT_EQ(u3[9], 0);
    EXPECT_EQ(u3[49], 0);
    EXPECT_EQ(u3[89], 0);
    EXPECT_EQ(periodo::cruzamentos(u3).size(), 3u);
    EXPECT_EQ(periodo::cruzamentos(canal(5)).size(), 0u);
    EXPECT_EQ(periodo::cruzamentos(canal(6)).size(), 2u);
}
