// The simulated PUX144's fixture file holds what DisplayFixtures::pux144()
// builds, so that quep-sim serves the same instrument.
#include "sim/displayfixtures.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(DisplayFixtures, Pux144FileMatchesTheFunction)
{
    SimInstrument porFuncao(1);
    DisplayFixtures::pux144(porFuncao);
    SimInstrument porArquivo(1);
    QString erro;
    const QString arquivo = QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("pux144.txt");
    ASSERT_TRUE(porArquivo.loadFixture(arquivo, &erro)) << erro.toStdString();
    EXPECT_EQ(porArquivo.fixtureText(), porFuncao.fixtureText());
    EXPECT_EQ(porFuncao.eeprom().mid(77, 2), QByteArray("\x01\x87", 2));   // 391
    EXPECT_EQ(porFuncao.eeprom().mid(193, 16), QByteArray(DisplayFixtures::kTextoPux144));
}
