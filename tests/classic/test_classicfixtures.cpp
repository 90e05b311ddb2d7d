// The fixture files of the simulated classic instruments hold what the
// fixture functions build, so that quep-sim serves the same instruments.
#include "sim/classicfixtures.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
QString fixturePath(const char* name)
{
    return QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath(QString::fromLatin1(name));
}
} // namespace

TEST(ClassicFixtures, FilesMatchTheFunctions)
{
    const struct {
        const char* file;
        void (*fill)(SimInstrument&);
    } casos[] = {
        {"pux96.txt", ClassicFixtures::pux96},
        {"kavg3.txt", ClassicFixtures::kavG3},
        {"desconhecido.txt", ClassicFixtures::desconhecido},
        {"roq30.txt", ClassicFixtures::roq30},
    };
    for (const auto& c : casos) {
        SimInstrument porFuncao(1);
        c.fill(porFuncao);
        SimInstrument porArquivo(1);
        QString erro;
        ASSERT_TRUE(porArquivo.loadFixture(fixturePath(c.file), &erro)) << c.file << ": " << erro.toStdString();
        EXPECT_EQ(porArquivo.eeprom(), porFuncao.eeprom()) << c.file;
        EXPECT_EQ(porArquivo.ram(), porFuncao.ram()) << c.file;
        EXPECT_EQ(porArquivo.fixtureText(), porFuncao.fixtureText()) << c.file;   // registers too
    }
}
