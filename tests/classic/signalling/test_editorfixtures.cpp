// The fixture file of the simulated KAV G3 with the editors' tables holds
// what the fixture function builds, so that quep-sim serves the same meter.
#include "sim/classiceditores.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ClassicEditoresFixture, FileMatchesTheFunction)
{
    SimInstrument porFuncao(1);
    ClassicFixtures::kavG3Editores(porFuncao);
    SimInstrument porArquivo(1);
    QString erro;
    const QString arquivo =
        QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath(QStringLiteral("kavg3-editores.txt"));
    ASSERT_TRUE(porArquivo.loadFixture(arquivo, &erro)) << erro.toStdString();
    EXPECT_EQ(porArquivo.fixtureText(), porFuncao.fixtureText());
    // The tables the editors read.
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[0x0381]), 3);
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[0x0301]), 3);
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[0x0302 + 6 * 3]), 0xFF);
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[0x03F2]), 0xA1);
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[0x04A7]), 75);
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[0x04B0]), 6);
}
