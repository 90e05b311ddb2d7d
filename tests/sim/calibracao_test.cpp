// The simulated metering chips of the PUX96 and the PUX144 kind: reply
// lengths, which chip each frame reaches, the reset, the calibration
// commands, the restart from the calibration block and the phase angles.
#include "link/frame.h"
#include "sim/bus.h"
#include "sim/calibracao.h"
#include "sim/classicsettings.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace SimCalibracao;

namespace {
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

std::optional<QByteArray> ask(SimInstrument& inst, std::initializer_list<int> b)
{
    return inst.handle(withCrc(bytes(b)));
}

// The register a 65/23 read gives (bytes 5 to 7 of the reply).
long leitura(SimInstrument& inst, int chip, int cmd)
{
    const auto r = ask(inst, {1, 65, 23, chip, cmd});
    if (!r || r->size() != 9)
        return -1;
    return long(std::uint8_t((*r)[4])) * 65536 + std::uint8_t((*r)[5]) * 256 + std::uint8_t((*r)[6]);
}

int16_t registro(SimInstrument& inst, int r)
{
    return int16_t(inst.reg(r));
}
} // namespace

TEST(SimCalibracao, ReplyLengthsOfTheChipFrames)
{
    for (Modelo m : {Modelo::Pux96, Modelo::Pux144}) {
        SimInstrument inst(1);
        m == Modelo::Pux96 ? pux96(inst) : pux144(inst);
        instalar(inst, m);
        struct Row { std::initializer_list<int> req; int len; };   // len 0: no reply
        const Row rows[] = {
            {{1, 65, 20, 1}, 0},   {{1, 65, 21, 224}, 0}, {{1, 65, 21, 217}, 6}, {{1, 65, 21, 209}, 6},
            {{1, 65, 21, 201}, 6}, {{1, 65, 21, 221}, 0}, {{1, 65, 21, 213}, 0}, {{1, 65, 21, 205}, 0},
            {{1, 65, 21, 222}, 0}, {{1, 65, 21, 214}, 0}, {{1, 65, 21, 206}, 0}, {{1, 65, 22, 1}, 0},
            {{1, 65, 23, 1, 2}, 9}, {{1, 65, 24, 2}, 6},   {{1, 65, 25, 1, 66, 1, 2, 3}, 5},
            {{1, 72, 0}, 0},       {{1, 3, 0, 139, 0, 4}, 13}, {{1, 67, 0, 69, 0, 22}, 27},
            {{1, 67, 1, 57, 0, 10}, 15}, {{1, 69, 1, 57, 0, 1, 0}, 8},
        };
        for (const Row& r : rows) {
            const auto reply = inst.handle(withCrc(bytes(r.req)));
            EXPECT_EQ(reply ? int(reply->size()) : 0, r.len) << int(m) << " " << QByteArray(bytes(r.req)).toHex().constData();
            if (reply)
                EXPECT_TRUE(crcMatches(*reply));
        }
    }
}

TEST(SimCalibracao, ResetLeavesZeroOffsetsAndNominalGains)
{
    SimInstrument inst(1);
    pux144(inst);
    instalar(inst);
    EXPECT_EQ(leitura(inst, 1, 2), 0x393A3B);   // IDCoff of CH 1 from the block at 0x0109
    EXPECT_FALSE(ask(inst, {1, 65, 20, 1}));
    for (int chip = 1; chip <= 3; ++chip) {
        for (int cmd : {2, 6, 32, 34})
            EXPECT_EQ(leitura(inst, chip, cmd), 0) << chip << " " << cmd;
        for (int cmd : {4, 8})
            EXPECT_EQ(leitura(inst, chip, cmd), 4194304) << chip << " " << cmd;
    }
}

TEST(SimCalibracao, CommandsSetTheRegistersTheyCalibrate)
{
    // The PUX144 kind: every chip takes the command; each chip's value differs.
    SimInstrument inst(1);
    pux144(inst);
    auto c = instalar(inst);
    ask(inst, {1, 65, 20, 1});
    ask(inst, {1, 65, 21, 209});   // DC offset, voltage only
    for (int chip = 1; chip <= 3; ++chip) {
        EXPECT_EQ(leitura(inst, chip, 6), (chip << 20) | (1 << 16) | (2 << 12) | 209);
        EXPECT_EQ(leitura(inst, chip, 2), 0);   // the current channel untouched
    }
    ask(inst, {1, 65, 21, 206});   // AC gain, current only
    EXPECT_EQ(leitura(inst, 3, 4), 4194304 + (3 << 16) + (1 << 12) + 206);
    EXPECT_EQ(leitura(inst, 3, 8), 4194304);
    ask(inst, {1, 65, 21, 221});   // AC offset, both
    EXPECT_EQ(leitura(inst, 2, 32), (2 << 20) | (5 << 16) | (1 << 12) | 221);
    EXPECT_EQ(leitura(inst, 2, 34), (2 << 20) | (5 << 16) | (2 << 12) | 221);
    ask(inst, {1, 65, 21, 224});   // starts conversions: changes nothing
    EXPECT_EQ(leitura(inst, 2, 34), (2 << 20) | (5 << 16) | (2 << 12) | 221);
    EXPECT_EQ(c->comandos.size(), 12u);
}

TEST(SimCalibracao, Pux96AddressesTheSelectedChipWhateverTheChipByte)
{
    SimInstrument inst(1);
    pux96(inst);
    instalar(inst);
    ask(inst, {1, 65, 20, 1});
    ask(inst, {1, 65, 24, 3});
    ask(inst, {1, 65, 21, 217});
    // A read and a write with chip byte 1 and 2 reach chip 3.
    EXPECT_EQ(leitura(inst, 1, 2), (3 << 20) | (1 << 16) | (1 << 12) | 217);
    ask(inst, {1, 65, 25, 2, 72, 0x40, 0x12, 0x34});   // Vgn
    EXPECT_EQ(leitura(inst, 1, 8), 0x401234);
    ask(inst, {1, 65, 24, 1});
    EXPECT_EQ(leitura(inst, 1, 8), 4194304);            // chip 1 kept its reset gain
    EXPECT_EQ(leitura(inst, 1, 2), 0);
}

TEST(SimCalibracao, Pux144AddressesTheChipTheByteNames)
{
    SimInstrument inst(1);
    pux144(inst);
    instalar(inst);
    ask(inst, {1, 65, 20, 1});
    ask(inst, {1, 65, 25, 2, 96, 0, 0, 7});   // IACoff of chip 2
    EXPECT_EQ(leitura(inst, 2, 32), 7);
    EXPECT_EQ(leitura(inst, 1, 32), 0);
    EXPECT_EQ(leitura(inst, 3, 32), 0);
}

TEST(SimCalibracao, RestartLoadsTheBlockAndAppliesThePhaseBytes)
{
    SimInstrument inst(1);
    pux96(inst);
    auto c = instalar(inst);
    // Installed: the earlier calibration is loaded, the phase bytes 10, -10, 4 applied.
    EXPECT_EQ(c->faseAplicada, (std::array<int, 3>{10, -10, 4}));
    EXPECT_EQ(registro(inst, 139), std::lround((0.5 + 10 / 45.0) * 16384 / 360));
    // The errors alone once the bytes are 0: 0.5, -0.1 and 3.0 degrees.
    for (int a : {0x0139, 0x013C, 0x013F})
        ask(inst, {1, 69, a >> 8, a & 0xFF, 0, 1, 0});
    ask(inst, {1, 65, 22, 1});
    EXPECT_EQ(registro(inst, 139), 23);
    EXPECT_EQ(registro(inst, 140), -5);
    EXPECT_EQ(registro(inst, 141), 137);
    // New block contents reach the chips at the next restart (function 72 too).
    ask(inst, {1, 69, 1, 0x2D, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9});   // Vgn
    ask(inst, {1, 69, 1, 0x3C, 0, 1, 232});                         // CH 2 phase -24
    EXPECT_EQ(leitura(inst, 1, 8), 0x5D5E5F);
    EXPECT_FALSE(ask(inst, {1, 72, 0}));
    ask(inst, {1, 65, 24, 3});
    EXPECT_EQ(leitura(inst, 1, 8), 0x070809);
    EXPECT_EQ(c->faseAplicada[1], -24);
    EXPECT_EQ(c->reinicios, 2);
    EXPECT_EQ(registro(inst, 140), std::lround((-0.1 - 24 / 45.0) * 16384 / 360));
}

TEST(SimCalibracao, KeepsTheHooksItFound)
{
    // An instrument that follows new RS485 settings still does with chips.
    SimInstrument inst(1);
    auto serial = ClassicSettings::aplicaSerial(inst);
    pux144(inst, 400);
    instalar(inst);
    ask(inst, {1, 69, 0, 83, 0, 1, 9});
    ask(inst, {1, 72, 0});
    EXPECT_EQ(inst.address(), 9);
    EXPECT_EQ(serial->aplicacoes, 1);
    // Sub-codes the chips do not use answer as before.
    EXPECT_EQ(ask(inst, {9, 65, 7})->size(), 6);
}

TEST(SimCalibracao, FixtureFilesHoldTheSameContents)
{
    const QDir dir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures"));
    struct Row { const char* file; std::function<void(SimInstrument&)> fill; };
    const Row rows[] = {{"pux96-calib.txt", [](SimInstrument& i) { pux96(i); }},
                        {"pux144-calib.txt", [](SimInstrument& i) { pux144(i); }}};
    for (const Row& r : rows) {
        SimInstrument a(1), b(1);
        r.fill(a);
        QString error;
        ASSERT_TRUE(b.loadFixture(dir.filePath(QString::fromLatin1(r.file)), &error)) << error.toStdString();
        EXPECT_EQ(a.eeprom(), b.eeprom()) << r.file;
    }
    EXPECT_EQ(modeloDoProduto(392), Modelo::Pux96);
    for (int p : {391, 385, 386, 400, 401})
        EXPECT_EQ(modeloDoProduto(p), Modelo::Pux144);
}
