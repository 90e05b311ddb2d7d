// The simulated classic instrument's side of the settings screens: its
// fixture, the apply of new RS485 settings, the maximum/minimum reset and the
// optional answer to RAM writes.
#include "link/frame.h"
#include "sim/bus.h"
#include "sim/classicsettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a frame from the given values, each cut to its low byte (256 would go in as 0), and
// appends the CRC through withCrc so that the bus accepts it.
QByteArray quadro(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return withCrc(b);
}

} // namespace

TEST(SimAjustes, TheFixtureFileHoldsWhatTheFunctionSets)
{
    SimInstrument porFuncao(1);
    // The function-built instrument is the reference that the file in the fixtures directory must
    // match text for text.
    ClassicSettings::ajustes(porFuncao);
    SimInstrument porArquivo(1);
    QString erro;
    ASSERT_TRUE(porArquivo.loadFixture(
        QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("ajustes.txt"), &erro))
        << erro.toStdString();
    EXPECT_EQ(porArquivo.fixtureText(), porFuncao.fixtureText());
    // Spot checks on the function's result: EEPROM byte 83 and holding register 138.
    EXPECT_EQ(std::uint8_t(porFuncao.eeprom()[83]), 1);
    EXPECT_EQ(porFuncao.reg(138), 1012);
}

TEST(SimAjustes, AnApplyTakesTheRs485SettingsWrittenSinceTheLastOne)
{
    SimBus bus;
    SimInstrument& inst = bus.add(1);
    ClassicSettings::ajustes(inst);
    // aplicada records what each apply took. It is checked through aplicacoes, baud and formato.
    const auto aplicada = ClassicSettings::aplicaSerial(inst);

    // An apply after other writes changes nothing.
    bus.handle(quadro({1, 69, 0, 240, 0, 1, 1}));
    bus.handle(quadro({1, 72, 0}));
    // The write to 240 before the apply is not an RS485 setting, so no apply is counted and the
    // instrument keeps address 1.
    EXPECT_EQ(aplicada->aplicacoes, 0);
    EXPECT_EQ(bus.instrument(1), &inst);

    // Two bytes go to 82 and 83. The read at 60 shows that 83 now holds 12, and the first byte, 3,
    // comes back as aplicada->baud.
    bus.handle(quadro({1, 69, 0, 82, 0, 2, 3, 12}));
    EXPECT_EQ(bus.instrument(1), &inst);   // written, not yet applied
    bus.handle(quadro({1, 72, 0}));
    // After the apply, the bus finds the instrument under 12 and no longer under 1.
    EXPECT_FALSE(bus.instrument(1));
    EXPECT_EQ(bus.instrument(12), &inst);
    EXPECT_EQ(inst.address(), 12);
    EXPECT_EQ(aplicada->baud, 3);
    EXPECT_EQ(aplicada->formato, 3);
    const QByteArray r = bus.handle(quadro({12, 67, 0, 83, 0, 1}));
    EXPECT_EQ(r, quadro({12, 67, 1, 12}));

    // Address 0, or one another instrument holds, is not taken.
    bus.add(20);
    // Address 20 is held by the instrument added at 64, so the apply sent to address 0 leaves inst
    // at 12.
    bus.handle(quadro({12, 69, 0, 83, 0, 1, 20}));
    bus.handle(quadro({0, 72, 0}));   // broadcast apply
    EXPECT_EQ(bus.instrument(12), &inst);
    // Writing 0 as the address is also refused by the apply that follows.
    bus.handle(quadro({12, 69, 0, 83, 0, 1, 0}));
    bus.handle(quadro({12, 72, 0}));
    EXPECT_EQ(bus.instrument(12), &inst);
    EXPECT_EQ(inst.address(), 12);
}

TEST(SimAjustes, TheMaxMinCommandClearsBothBlocksAndNothingElse)
{
    SimBus bus;
    SimInstrument& inst = bus.add(1);
    ClassicSettings::ajustes(inst);
    // The change count is taken after the fixture load, so only the command's own state write can
    // move it.
    const int mudancas = bus.changeCount();
    EXPECT_TRUE(bus.handle(quadro({1, 65, 2, 1, 0})).isEmpty());
    EXPECT_NE(bus.changeCount(), mudancas);   // a state file is written again
    // Registers 190 to 269 (80 in all) must be zero. The five on each side, 185 to 189 and 270 to
    // 274, keep their defaults, which shows the clear stops at the block edges.
    for (int r = 185; r < 275; ++r) {
        const bool bloco = r >= 190 && r <= 269;
        EXPECT_EQ(inst.reg(r), bloco ? 0 : SimInstrument::defaultHolding(r)) << r;
    }
    // A register outside both blocks keeps its value of 1001.
    EXPECT_EQ(inst.reg(127), 1001);
}

TEST(SimAjustes, RamWritesAreAnsweredOnlyWhenAsked)
{
    SimBus bus;
    SimInstrument& inst = bus.add(1);
    // Writes the single byte 32 to RAM address 0x3DA4 of instrument 1.
    const QByteArray escrita = quadro({1, 68, 0x3D, 0xA4, 0, 1, 32});
    // By default the instrument gives no answer to this frame, although the byte is still stored.
    EXPECT_TRUE(bus.handle(escrita).isEmpty());
    inst.setAnswersRamWrites(true);
    // When asked to answer, the reply repeats the header and the count without the data byte.
    EXPECT_EQ(bus.handle(escrita), quadro({1, 68, 0x3D, 0xA4, 0, 1}));
    EXPECT_EQ(std::uint8_t(inst.ram()[0x3DA4]), 32);
}
