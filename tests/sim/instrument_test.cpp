// The simulated instrument against request frames: reply bytes and lengths,
// exceptions, what it records, its fixture format and the register window.
#include "link/frame.h"
#include "sim/bus.h"
#include "sim/instrument.h"

#include <gtest/gtest.h>

namespace {
// Each int becomes one byte through char(v), so callers pass plain byte values from 0 to 255.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}
// Tests write requests without their two checksum bytes, and withCrc appends them.
QByteArray frame(std::initializer_list<int> b) { return withCrc(bytes(b)); }

// Splits a 16-bit value high byte first, the order register values take in the replies compared
// below: 0x1234 gives 0x12, 0x34.
QByteArray hiLo(std::uint16_t v) { return bytes({v >> 8, v & 0xFF}); }

// The reply an instrument at `addr` gives, or "none".
std::optional<QByteArray> ask(SimInstrument& inst, std::initializer_list<int> b)
{
    // The first element of b is the address byte. An empty optional from handle means the
    // instrument stayed silent, which the RAM-write and apply tests rely on.
    return inst.handle(frame(b));
}
} // namespace

TEST(SimInstrument, DefaultContentsAreTheDocumentedPatterns)
{
    SimInstrument inst(1);
    // The default contents are linear in the index, and memory bytes are masked to 8 bits. EEPROM
    // byte i is (7i+3)&0xFF, RAM byte i is (11i+5)&0xFF, holding register i is 13i+5 and input
    // register i is 17i+9. For example, EEPROM byte 100 is 703&0xFF = 191.
    EXPECT_EQ(std::uint8_t(inst.eeprom()[0]), 3);
    EXPECT_EQ(std::uint8_t(inst.eeprom()[100]), (100 * 7 + 3) & 0xFF);
    EXPECT_EQ(std::uint8_t(inst.ram()[100]), (100 * 11 + 5) & 0xFF);
    EXPECT_EQ(inst.reg(80), 80 * 13 + 5);
    EXPECT_EQ(inst.inputReg(80), 80 * 17 + 9);
    // The EEPROM is 8192 bytes, so 0x1FFF is its last address, which the out-of-range read further
    // down depends on.
    EXPECT_EQ(inst.eeprom().size(), 8192);
    EXPECT_EQ(inst.ram().size(), SimInstrument::kRamSize);
}

TEST(SimInstrument, ReadsHoldingAndInputRegisters)
{
    SimInstrument inst(7);
    inst.setRegs(80, {0x1234, 0xABCD});
    inst.setInputRegs(80, {0x0102});

    // This reads three registers from 80 when only 80 and 81 were set. The byte count is 6 and
    // register 82 keeps its default, so setRegs touches only as many registers as it is given
    // values.
    auto r = ask(inst, {7, 3, 0, 80, 0, 3});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, withCrc(bytes({7, 3, 6}) + hiLo(0x1234) + hiLo(0xABCD) + hiLo(SimInstrument::defaultHolding(82))));

    // Function 4 reads the input registers, which are kept apart from the holding registers;
    // 0x0102 comes back as the bytes 1, 2.
    r = ask(inst, {7, 4, 0, 80, 0, 1});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, withCrc(bytes({7, 4, 2, 1, 2})));

    // The indication screens' fixed read: 69 registers from 80, 143 bytes.
    r = ask(inst, {7, 3, 0, 80, 0, 69});
    ASSERT_TRUE(r);
    // 3 header bytes + 69 × 2 data bytes + 2 CRC bytes = 143.
    EXPECT_EQ(r->size(), 143);
    EXPECT_TRUE(crcMatches(*r));
}

TEST(SimInstrument, RegisterCountOutsideOneTo125IsException3)
{
    SimInstrument inst(1);
    // Each count is split into the high and low bytes of the quantity field. 0 and 126 sit just
    // outside 1–125, and 300 needs the high byte (1, 44).
    for (int count : {0, 126, 300}) {
        auto r = ask(inst, {1, 3, 0, 0, count >> 8, count & 0xFF});
        ASSERT_TRUE(r) << count;
        // An exception reply sets bit 0x80 on the function code (3 becomes 0x83) and then carries
        // the exception code.
        EXPECT_EQ(*r, frame({1, 0x83, 3})) << count;
    }
    auto r = ask(inst, {1, 4, 0, 0, 0, 125});
    ASSERT_TRUE(r);
    // 125 input registers give 3 + 250 + 2 = 255 bytes.
    EXPECT_EQ(r->size(), 255);
    // Past the last register: exception 2.
    r = ask(inst, {1, 3, 0xFF, 0xFF, 0, 2});
    ASSERT_TRUE(r);
    // Start 0xFFFF with count 2 would reach register 65536. The count itself is in range, so this
    // is exception 2 and not 3.
    EXPECT_EQ(*r, frame({1, 0x83, 2}));
}

TEST(SimInstrument, UnknownFunctionIsException1)
{
    SimInstrument inst(9);
    for (int fn : {1, 6, 71, 99}) {
        // Each of these function codes, standard ones such as 1 and 6 included, gets exception 1
        // with fn | 0x80.
        auto r = ask(inst, {9, fn, 0, 0, 0, 1});
        ASSERT_TRUE(r) << fn;
        EXPECT_EQ(*r, frame({9, fn | 0x80, 1})) << fn;
    }
}

TEST(SimInstrument, WriteRegistersRepliesWithEightBytesAndRecordsTheWrite)
{
    SimInstrument inst(2);
    // Function 16 request: start 100, count 2, byte count 4, then the two big-endian values.
    auto r = ask(inst, {2, 16, 0, 100, 0, 2, 4, 0x12, 0x34, 0x56, 0x78});
    ASSERT_TRUE(r);
    // The reply echoes address, function, start and count without the data; those 6 bytes plus the
    // CRC make the 8 of the test name.
    EXPECT_EQ(*r, frame({2, 16, 0, 100, 0, 2}));
    EXPECT_EQ(inst.reg(100), 0x1234);
    EXPECT_EQ(inst.reg(101), 0x5678);
    EXPECT_EQ(inst.reg(102), SimInstrument::defaultHolding(102));
    // writes() holds one entry per accepted write, with the function, the start address and the
    // data bytes as sent.
    ASSERT_EQ(inst.writes().size(), 1u);
    EXPECT_EQ(inst.writes()[0].function, 16);
    EXPECT_EQ(inst.writes()[0].start, 100);
    EXPECT_EQ(inst.writes()[0].bytes, bytes({0x12, 0x34, 0x56, 0x78}));

    // A byte count that does not match the register count changes nothing.
    r = ask(inst, {2, 16, 0, 100, 0, 2, 2, 0x00, 0x01});
    ASSERT_TRUE(r);
    // A byte count of 2 for a register count of 2, which needs 4, is exception 3 (0x90 = 16 |
    // 0x80). Neither the register nor the write log changes.
    EXPECT_EQ(*r, frame({2, 0x90, 3}));
    EXPECT_EQ(inst.reg(100), 0x1234);
    EXPECT_EQ(inst.writes().size(), 1u);
}

TEST(SimInstrument, ReadsConfigurationMemoryAndRamSeparately)
{
    SimInstrument inst(1);
    // The same address 0x0110 holds different bytes in the two memories, which shows that 67 reads
    // EEPROM and 66 reads RAM.
    inst.setEeprom(0x0110, bytes({0xA1, 0xA2, 0xA3}));
    inst.setRam(0x0110, bytes({0xB1, 0xB2, 0xB3}));

    // Request: address, function, 16-bit start, 16-bit byte count. Reply: address, function, one
    // count byte, then the bytes.
    auto r = ask(inst, {1, 67, 0x01, 0x10, 0, 3});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, frame({1, 67, 3, 0xA1, 0xA2, 0xA3}));

    r = ask(inst, {1, 66, 0x01, 0x10, 0, 3});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, frame({1, 66, 3, 0xB1, 0xB2, 0xB3}));

    r = ask(inst, {1, 67, 0, 0, 0, 200});
    ASSERT_TRUE(r);
    // A byte count above 125 is accepted here: 3 header + 200 data + 2 CRC = 205.
    EXPECT_EQ(r->size(), 205);
    EXPECT_EQ(r->mid(3, 200), inst.eeprom().left(200));

    // Past the end of memory.
    r = ask(inst, {1, 67, 0x1F, 0xFF, 0, 2});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, frame({1, 67 | 0x80, 2}));
}

TEST(SimInstrument, ConfigurationWritesEchoTheirHeader)
{
    for (int fn : {69, 70}) {
        // A fresh instrument for each function keeps writes() at exactly one entry.
        SimInstrument inst(4);
        // A start of 0x0020 and a count of 3 are followed directly by the 3 data bytes, with no
        // byte-count field.
        auto r = ask(inst, {4, fn, 0x00, 0x20, 0, 3, 9, 8, 7});
        ASSERT_TRUE(r) << fn;
        EXPECT_EQ(*r, frame({4, fn, 0x00, 0x20, 0, 3})) << fn;
        EXPECT_EQ(inst.eeprom().mid(0x20, 3), bytes({9, 8, 7})) << fn;
        // Byte 0x23, just past the written range, keeps its default.
        EXPECT_EQ(std::uint8_t(inst.eeprom()[0x23]), SimInstrument::defaultEepromByte(0x23));
        ASSERT_EQ(inst.writes().size(), 1u);
        EXPECT_EQ(inst.writes()[0].function, fn);
        EXPECT_EQ(inst.writes()[0].start, 0x20);
        EXPECT_EQ(inst.writes()[0].bytes, bytes({9, 8, 7}));
        // Both 69 and 70 write EEPROM only; RAM at the same addresses still matches a fresh
        // instrument's.
        EXPECT_EQ(inst.ram().mid(0x20, 3), QByteArray(SimInstrument(4).ram().mid(0x20, 3)));
    }
}

TEST(SimInstrument, RamWritesAndApplyFramesAreNotAnswered)
{
    SimInstrument inst(3);
    // Function 68 gets no reply, yet its bytes land in RAM and the write is recorded.
    EXPECT_FALSE(ask(inst, {3, 68, 0x00, 0x05, 0, 2, 0xEE, 0xFF}));
    EXPECT_EQ(inst.ram().mid(5, 2), bytes({0xEE, 0xFF}));
    ASSERT_EQ(inst.writes().size(), 1u);
    EXPECT_EQ(inst.writes()[0].function, 68);

    // The three forms of the apply frame in use.
    EXPECT_FALSE(ask(inst, {3, 72}));
    EXPECT_FALSE(ask(inst, {3, 72, 0}));
    EXPECT_FALSE(ask(inst, {3, 72, 0, 0}));
    EXPECT_EQ(inst.applyCount(), 3);
    // requests() counts every frame handled, answered or not: one RAM write plus three apply
    // frames.
    EXPECT_EQ(inst.requests().size(), 4u);
}

TEST(SimInstrument, CommandSubCodesHaveTheirReplyLengths)
{
    SimInstrument inst(5);
    struct Case { std::initializer_list<int> req; int replyLen; };
    // Every case is a function-65 frame whose third byte is the sub-code. The expected lengths
    // include the CRC, and 0 means no reply.
    const Case cases[] = {
        {{5, 65, 2, 1, 0}, 0},          // max/min reset: no reply
        {{5, 65, 4}, 6},
        {{5, 65, 7}, 6},
        {{5, 65, 12, 0}, 6},
        {{5, 65, 30, 1}, 6},
        {{5, 65, 3, 0, 10, 0, 5}, 16},  // record read: 6 + 2 x count
        {{5, 65, 9, 0, 1}, 42},
        {{5, 65, 23, 1, 2}, 9},
    };
    for (const Case& c : cases) {
        auto r = inst.handle(withCrc(bytes(c.req)));
        if (c.replyLen == 0) {
            EXPECT_FALSE(r);
            continue;
        }
        ASSERT_TRUE(r);
        // The failure message names the sub-code.
        EXPECT_EQ(r->size(), c.replyLen) << int(std::uint8_t(bytes(c.req)[2]));
        EXPECT_TRUE(crcMatches(*r));
        // Every reply starts with the request's address, function and sub-code.
        EXPECT_EQ(r->left(3), bytes(c.req).left(3));
    }
    // A hook can stand in for any sub-code.
    inst.setCommandHook([](SimInstrument&, const QByteArray& f) -> std::optional<QByteArray> {
        // The hook sees each frame first. An empty QByteArray silences that sub-code, and nullopt
        // falls back to the built-in reply, as sub-code 7 shows.
        if (std::uint8_t(f[2]) == 4)
            return QByteArray();   // no reply
        return std::nullopt;
    });
    EXPECT_FALSE(ask(inst, {5, 65, 4}));
    EXPECT_TRUE(ask(inst, {5, 65, 7}));
}

TEST(SimInstrument, FixtureTextSetsContentsAndReportsBadLines)
{
    SimInstrument inst(1);
    QString error;
    // Addresses are decimal or 0x hex. Memory bytes are hex without a prefix ("0a"), and register
    // values are decimal unless prefixed (1234, 0x10). Lines starting with "#" and blank lines are
    // skipped.
    ASSERT_TRUE(inst.applyFixture(QStringLiteral("# comment\n"
                                                 "eeprom 0x0010 01 02 ff\n"
                                                 "ram 16 0a\n"
                                                 "\n"
                                                 "reg 80 1234 0x10\n"
                                                 "input 0x50 7\n"),
                                  &error))
        << qPrintable(error);
    EXPECT_EQ(inst.eeprom().mid(16, 3), bytes({1, 2, 0xFF}));
    EXPECT_EQ(std::uint8_t(inst.ram()[16]), 0x0A);
    EXPECT_EQ(inst.reg(80), 1234);
    // Values after the first go to consecutive registers, so 0x10 lands in 81 as 16.
    EXPECT_EQ(inst.reg(81), 16);
    EXPECT_EQ(inst.inputReg(80), 7);

    // Why each line fails: 70000 exceeds 16 bits; two bytes from 8191 pass the EEPROM end; "eprom"
    // is no keyword; "1g" is no hex byte; "reg" lacks its address.
    for (const char* bad : {"reg 80 70000", "eeprom 8191 01 02", "eprom 0 01", "ram 0 1g", "reg"}) {
        SimInstrument other(1);
        EXPECT_FALSE(other.applyFixture(QStringLiteral("reg 1 1\n") + QLatin1String(bad), &error)) << bad;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line 2"))) << qPrintable(error);
    }
}

TEST(SimInstrument, FixtureTextRoundTrips)
{
    SimInstrument a(1);
    // The writes sit at the edges (EEPROM near its end, register 65535), so the round trip has to
    // carry the extreme addresses.
    a.setEeprom(8000, bytes({0, 0, 0}));
    a.setRam(3, bytes({0x42}));
    a.setReg(65535, 0);
    a.setReg(499, 0x0102);
    a.setInputReg(7, 1);
    // One apply frame, so that applyCount also has to survive the text.
    ask(a, {1, 72});

    SimInstrument b(1);
    ASSERT_TRUE(b.applyFixture(a.fixtureText()));
    EXPECT_EQ(b.eeprom(), a.eeprom());
    EXPECT_EQ(b.ram(), a.ram());
    for (int r : {0, 7, 499, 500, 65535}) {
        EXPECT_EQ(b.reg(r), a.reg(r)) << r;
        EXPECT_EQ(b.inputReg(r), a.inputReg(r)) << r;
    }
    EXPECT_EQ(b.applyCount(), 1);
    // The line holding register 499 starts at 496, not at 499.
    EXPECT_TRUE(a.fixtureText().contains(QStringLiteral("\nreg 496 ")));
    // An untouched instrument's text has no reg line at all.
    EXPECT_FALSE(SimInstrument(1).fixtureText().contains(QStringLiteral("reg ")));
}

// ------------------------------------------------------------ register window

namespace {
QByteArray windowCommand(int addr, int cmd, std::array<int, 4> p)
{
    // A function 16 write of 5 registers from 495 (1 × 256 + 239) with byte count 10: the command
    // word, then the four parameters.
    QByteArray b = bytes({addr, 16, 1, 239, 0, 5, 10});
    b += hiLo(std::uint16_t(cmd));
    for (int v : p)
        b += hiLo(std::uint16_t(v));
    return withCrc(b);
}

// Low byte of register 499 in a poll of 10 registers from 499 (reply byte 4).
int pollStatus(SimInstrument& inst)
{
    // Function 3 for 10 registers from 499 (1 × 256 + 243): 3 + 20 + 2 = 25 bytes. The helper
    // returns -1 when there is no reply.
    auto r = inst.handle(frame({inst.address(), 3, 1, 243, 0, 10}));
    EXPECT_TRUE(r && r->size() == 25);
    return r ? std::uint8_t((*r)[4]) : -1;
}
} // namespace

TEST(SimInstrument, WindowCommandRunsTheHookAndBecomesReadyAfterTheChosenPolls)
{
    SimInstrument inst(1);
    // The first two polls after a command see a non-zero status.
    inst.setWindowBusyPolls(2);
    std::vector<std::uint16_t> seen;
    // The hook gets the command word and its four parameters, and here fills p[1] registers from
    // kWindowResult.
    inst.setWindowHook([&](SimInstrument& i, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        seen = {cmd, p[0], p[1], p[2], p[3]};
        for (int k = 0; k < p[1]; ++k)
            i.setReg(SimInstrument::kWindowResult + k, std::uint16_t(1000 + k));
    });

    auto r = inst.handle(windowCommand(1, 40, {0, 120, 0, 1}));
    ASSERT_TRUE(r);
    // The command gets the normal function 16 reply: start 495, count 5.
    EXPECT_EQ(*r, frame({1, 16, 1, 239, 0, 5}));
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{40, 0, 120, 0, 1}));
    ASSERT_EQ(inst.windowCommands().size(), 1u);
    EXPECT_EQ(inst.windowCommands()[0].cmd, 40);

    EXPECT_NE(pollStatus(inst), 0);
    EXPECT_NE(pollStatus(inst), 0);
    EXPECT_EQ(pollStatus(inst), 0);
    EXPECT_EQ(pollStatus(inst), 0);
    EXPECT_EQ(inst.windowPolls(), 3);

    // Register 500 (1 × 256 + 244) and the next hold the hook's first two results, 1000 and 1001.
    r = ask(inst, {1, 3, 1, 244, 0, 2});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, withCrc(bytes({1, 3, 4}) + hiLo(1000) + hiLo(1001)));
}

TEST(SimInstrument, WindowReadyAtOnceOrNever)
{
    SimInstrument ready(1);
    // Without setWindowBusyPolls the very first poll already reads 0.
    ready.handle(windowCommand(1, 31, {4, 3, 2, 1}));
    EXPECT_EQ(pollStatus(ready), 0);

    SimInstrument never(1);
    // -1 keeps the status non-zero on every poll.
    never.setWindowBusyPolls(-1);
    never.handle(windowCommand(1, 32, {0, 0, 0, 1}));
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(pollStatus(never), 0) << i;

    // A new command makes it busy again.
    SimInstrument again(1);
    again.setWindowBusyPolls(1);
    again.handle(windowCommand(1, 40, {0, 6, 0, 1}));
    EXPECT_NE(pollStatus(again), 0);
    EXPECT_EQ(pollStatus(again), 0);
    // A second command restarts the busy count.
    again.handle(windowCommand(1, 40, {0, 6, 0, 1}));
    EXPECT_NE(pollStatus(again), 0);
}

TEST(SimInstrument, RegisterWriteTakesOneTrailingByteMoreThanItsCount)
{
    SimInstrument inst(1);
    // The clock and energy frames carry one 0 byte after their data.
    const auto one = ask(inst, {1, 16, 0, 170, 0, 1, 2, 0, 9, 0});
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->size(), 8);
    EXPECT_EQ(inst.reg(170), 9);
    // With two extra bytes the reply is an exception and register 170 keeps 9.
    const auto two = ask(inst, {1, 16, 0, 170, 0, 1, 2, 0, 7, 0, 0});
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(std::uint8_t(two->at(1)), 16 | 0x80);   // more than one is an error
    EXPECT_EQ(inst.reg(170), 9);
}
