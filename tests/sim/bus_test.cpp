// Several simulated instruments on one line: routing, the address query,
// broadcasts, and each fault switch.
#include "link/frame.h"
#include "sim/bus.h"

#include <gtest/gtest.h>

namespace {
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}
QByteArray frame(std::initializer_list<int> b) { return withCrc(bytes(b)); }

// Used as is, not through frame(): all four bytes are the query as sent.
const QByteArray kQuery = bytes({0x00, 0x41, 0xC1, 0x80});   // as on the line
} // namespace

TEST(SimBus, RoutesByAddressAndIgnoresDamagedOrForeignFrames)
{
    SimBus bus;
    bus.add(1).setReg(80, 111);
    bus.add(2).setReg(80, 222);

    EXPECT_EQ(bus.handle(frame({2, 3, 0, 80, 0, 1})), frame({2, 3, 2, 0, 222}));
    EXPECT_EQ(bus.handle(frame({1, 3, 0, 80, 0, 1})), frame({1, 3, 2, 0, 111}));
    EXPECT_TRUE(bus.handle(frame({3, 3, 0, 80, 0, 1})).isEmpty());   // nobody at 3

    QByteArray damaged = frame({1, 16, 0, 80, 0, 1, 2, 0, 9});
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 1);
    // Flipping the low bit of the last CRC byte makes the frame fail its check, so no instrument
    // answers it.
    EXPECT_TRUE(bus.handle(damaged).isEmpty());
    EXPECT_EQ(bus.instrument(1)->reg(80), 111);   // not acted on either
    // Only the good read counts as instrument 1's request; the damaged frame is not recorded for
    // it.
    EXPECT_EQ(bus.instrument(1)->requests().size(), 1u);
    EXPECT_TRUE(bus.handle(QByteArray()).isEmpty());
    // Every handle call is an exchange: three good frames, the damaged one and the empty one make
    // 5.
    EXPECT_EQ(bus.exchanges().size(), 5u);
}

TEST(SimBus, AddressQueryIsAnsweredWithTheAddress)
{
    SimBus bus;
    bus.add(37);
    const QByteArray r = bus.handle(kQuery);
    EXPECT_EQ(r, frame({0, 65, 37}));
    // Address 0, function 65, the instrument's own address 37 and two CRC bytes make 5 bytes.
    EXPECT_EQ(r.size(), 5);
    EXPECT_EQ(bus.instrument(37)->requests().size(), 1u);
}

TEST(SimBus, AddressQueryWithTwoInstrumentsGivesOverlappingReplies)
{
    SimBus bus;
    bus.add(1);
    bus.add(2);
    // Both answer the query, and the line holds the two replies back to back, here instrument 1's
    // first.
    EXPECT_EQ(bus.handle(kQuery), frame({0, 65, 1}) + frame({0, 65, 2}));
    // Unplugging one leaves a clean reply.
    bus.instrument(1)->setFaults(SimFaults{.silent = true});
    EXPECT_EQ(bus.handle(kQuery), frame({0, 65, 2}));
}

TEST(SimBus, BroadcastIsAppliedByAllAndAnsweredByNone)
{
    SimBus bus;
    bus.add(1);
    bus.add(2);
    // Address 0 frames: a write of 0xAA 0xBB at 8, an apply and a read; none gets a reply, but
    // each instrument logs all three.
    EXPECT_TRUE(bus.handle(frame({0, 69, 0, 8, 0, 2, 0xAA, 0xBB})).isEmpty());
    EXPECT_TRUE(bus.handle(frame({0, 72, 0, 0})).isEmpty());
    EXPECT_TRUE(bus.handle(frame({0, 3, 0, 0, 0, 1})).isEmpty());
    for (int a : {1, 2}) {
        EXPECT_EQ(bus.instrument(a)->eeprom().mid(8, 2), bytes({0xAA, 0xBB})) << a;
        EXPECT_EQ(bus.instrument(a)->applyCount(), 1) << a;
        EXPECT_EQ(bus.instrument(a)->requests().size(), 3u) << a;
    }
}

TEST(SimBus, EachFaultShapesTheReply)
{
    const QByteArray request = frame({1, 3, 0, 80, 0, 2});
    // The fault-free reply to a two-register read: address, function, count, 4 data bytes and 2
    // CRC bytes, 9 in all.
    const QByteArray good = [&] { SimBus b; b.add(1); return b.handle(request); }();
    ASSERT_EQ(good.size(), 9);

    struct Case {
        const char* name;
        SimFaults f;
        std::function<void(const QByteArray& line, const ReplyPlan& plan)> check;
    };
    const Case cases[] = {
        {"none", {}, [&](auto& line, auto&) { EXPECT_EQ(line, good); }},
        {"noReply", {.noReply = true}, [&](auto& line, auto&) { EXPECT_TRUE(line.isEmpty()); }},
        {"short", {.shortByOne = true}, [&](auto& line, auto&) { EXPECT_EQ(line, good.left(8)); }},
        {"long", {.longByOne = true}, [&](auto& line, auto&) {
             EXPECT_EQ(line.size(), 10);
             EXPECT_EQ(line.left(9), good);
         }},
        {"badCrc", {.badCrc = true}, [&](auto& line, auto&) {
             EXPECT_EQ(line.size(), 9);
             // The first 7 bytes stay as they were; the CRC no longer matches them.
             EXPECT_EQ(line.left(7), good.left(7));
             EXPECT_FALSE(crcMatches(line));
         }},
        {"wrongAddress", {.wrongAddress = true}, [&](auto& line, auto&) {
             EXPECT_EQ(line.size(), 9);
             // Only the address byte changes and the CRC matches the new bytes, so the frame fails
             // on the address alone.
             EXPECT_NE(line[0], good[0]);
             EXPECT_EQ(line.mid(1, 6), good.mid(1, 6));
             EXPECT_TRUE(crcMatches(line));
         }},
        {"echo", {.echo = true}, [&](auto& line, auto& plan) {
             EXPECT_EQ(line, request + good);
             EXPECT_EQ(plan.echo, request);
             EXPECT_EQ(plan.reply, good);
         }},
        {"delay", {.delayMs = 250}, [&](auto& line, auto& plan) {
             EXPECT_EQ(line, good);
             EXPECT_EQ(plan.delayMs, 250);
         }},
        {"chunks", {.chunks = 3, .chunkGapMs = 40}, [&](auto& line, auto& plan) {
             EXPECT_EQ(line, good);
             EXPECT_EQ(plan.chunkGapMs, 40);
             const QList<QByteArray> p = plan.pieces();
             ASSERT_EQ(p.size(), 3);
             // The three pieces rebuild the 9-byte reply, none shorter than 2 bytes.
             EXPECT_EQ(p[0] + p[1] + p[2], good);
             for (const QByteArray& piece : p)
                 EXPECT_GE(piece.size(), 2);
         }},
        {"silent", {.silent = true}, [&](auto& line, auto&) { EXPECT_TRUE(line.isEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBus bus;
        bus.add(1).setFaults(c.f);
        ReplyPlan plan;
        const QByteArray line = bus.handle(request, &plan);
        c.check(line, plan);
        // A silent instrument records no request; every other fault still counts the one it heard.
        EXPECT_EQ(bus.instrument(1)->requests().size(), c.f.silent ? 0u : 1u);
    }
}

TEST(SimBus, AnEchoingLineEchoesEveryRequestOnce)
{
    const QByteArray read = frame({1, 3, 0, 0, 0, 1});
    SimBus bus;
    SimInstrument& inst = bus.add(1);
    bus.setLineEcho(true);
    ReplyPlan plan;
    // The instrument's own echo fault adds no second copy.
    inst.setFaults({.echo = true});
    // With the line echoing, the 8-byte read comes back once at the front even though the
    // instrument's echo fault is also set.
    EXPECT_EQ(bus.handle(read, &plan).left(8), read);
    EXPECT_EQ(plan.echo, read);
    EXPECT_FALSE(plan.reply.isEmpty());
    // Nobody hears it: the echo alone.
    inst.setFaults({.silent = true});
    EXPECT_EQ(bus.handle(read, &plan), read);
    // The echo needs no listener: a read for address 9, where nobody is, still comes back.
    EXPECT_EQ(bus.handle(frame({9, 3, 0, 0, 0, 1}), &plan), frame({9, 3, 0, 0, 0, 1}));
    bus.setLineEcho(false);
    EXPECT_TRUE(bus.handle(read, &plan).isEmpty());
}

TEST(SimBus, NoReplyStillActsButSilentHearsNothing)
{
    const QByteArray write = frame({1, 69, 0, 0, 0, 1, 0x5A});
    SimBus bus;
    bus.add(1).setFaults({.noReply = true});
    EXPECT_TRUE(bus.handle(write).isEmpty());
    // noReply still carries out the write: byte 0 becomes 0x5A although nothing goes back.
    EXPECT_EQ(std::uint8_t(bus.instrument(1)->eeprom()[0]), 0x5A);

    SimBus unplugged;
    unplugged.add(1).setFaults({.silent = true});
    EXPECT_TRUE(unplugged.handle(write).isEmpty());
    EXPECT_TRUE(unplugged.handle(kQuery).isEmpty());
    // A silent instrument hears neither frame, so byte 0 keeps its default.
    EXPECT_EQ(std::uint8_t(unplugged.instrument(1)->eeprom()[0]), SimInstrument::defaultEepromByte(0));
}

TEST(SimBus, OneShotFaultsLastOneRequest)
{
    const QByteArray request = frame({1, 3, 0, 0, 0, 1});
    SimBus bus;
    SimInstrument& inst = bus.add(1);
    inst.setFaults({.delayMs = 5});
    inst.setNextFaults({.noReply = true});
    ReplyPlan plan;
    // The one-shot noReply wins over the persistent delay for the first request only.
    EXPECT_TRUE(bus.handle(request, &plan).isEmpty());
    EXPECT_FALSE(bus.handle(request, &plan).isEmpty());
    EXPECT_EQ(plan.delayMs, 5);   // the persistent fault is back

    // A request for another instrument does not use up the one-shot.
    bus.add(2);
    inst.setNextFaults({.badCrc = true});
    // A frame for instrument 2 leaves instrument 1's one-shot bad CRC in place: the next request
    // to 1 gets it, the one after does not.
    bus.handle(frame({2, 3, 0, 0, 0, 1}));
    EXPECT_FALSE(crcMatches(bus.handle(request)));
    EXPECT_TRUE(crcMatches(bus.handle(request)));
}

TEST(SimBus, StateTextListsEachInstrumentAndChangeCountFollowsWrites)
{
    SimBus bus;
    bus.add(1);
    bus.add(9);
    const int before = bus.changeCount();
    // Function 16 writes 0x04D2, which is 1234, into register 80 of instrument 9.
    bus.handle(frame({9, 16, 0, 80, 0, 1, 2, 0x04, 0xD2}));
    EXPECT_NE(bus.changeCount(), before);
    const QString state = bus.stateText();
    const int at1 = int(state.indexOf(QStringLiteral("instrument 1\n")));
    const int at9 = int(state.indexOf(QStringLiteral("instrument 9\n")));
    ASSERT_GE(at1, 0);
    ASSERT_GT(at9, at1);
    EXPECT_GT(state.indexOf(QStringLiteral("\nreg 80 1234 "), at9), at9);
    // The first "reg 80" line in the whole text is the one under instrument 9, so instrument 1's
    // block has none.
    EXPECT_EQ(state.indexOf(QStringLiteral("\nreg 80 ")), state.indexOf(QStringLiteral("\nreg 80 "), at9));
}
