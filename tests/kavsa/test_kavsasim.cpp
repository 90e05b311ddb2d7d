// The simulated KAV SA: its seeded memory and registers, the reads with a
// trailing 0 byte, the apply frame and an unacknowledged write.
#include "kavsateste.h"

#include "sim/bus.h"

using namespace kavsateste;

namespace {
// The frame is given its CRC and handed to the bus, and whatever the bus answers is returned,
// empty when nothing replies.
QByteArray troca(SimBus& bus, const QByteArray& semCrc)
{
    return bus.handle(withCrc(semCrc));
}
} // namespace

TEST(KavSaSim, SeededBlocksAndRegisters)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    KavSaSim::persona(i);
    const QByteArray& m = i.eeprom();
    EXPECT_EQ(hex(m.mid(16, 28)), hex(bytes({44, 236, 0, 2, 1, 44, 3, 232, 0, 0, 0, 0, 0, 138, 0, 1, 0, 3, 5, 100, 0,
                                             2, 0, 6, 0, 1, 0, 5})));
    EXPECT_EQ(hex(m.mid(58, 2)), hex(bytes({1, 147})));   // product 403
    EXPECT_EQ(hex(m.mid(166, 4)), hex(bytes({6, 3, 0, 1})));
    EXPECT_EQ(hex(m.mid(256, 16)), hex(bytes({0, 3, 106, 16, 0, 5, 0, 10, 0, 0, 46, 224, 1, 244, 0, 0})));
    EXPECT_EQ(hex(m.mid(286, 14)), hex(bytes({110, 58, 0, 0, 0, 50, 0, 0, 240, 96, 0, 100, 11, 184})));
    EXPECT_EQ(hex(m.mid(452, 5)), hex(bytes({7, 34, 1, 255, 11})));
    EXPECT_EQ(hex(m.mid(472, 5)), hex(bytes({8, 35, 2, 4, 15})));
    EXPECT_EQ(hex(m.mid(492, 5)), hex(bytes({9, 27, 3, 54, 58})));
    EXPECT_EQ(std::uint8_t(m[512]), 4);
    EXPECT_EQ(hex(m.mid(514, 6)), hex(bytes({0, 6, 0, 25, 0, 129})));
    // The low byte of register 1 holds the revision given to persona, which defaults to 10 here
    // and is 9 for the second instrument.
    EXPECT_EQ(i.reg(1) & 0xFF, 10);
    EXPECT_EQ(i.reg(80), 5000);
    EXPECT_EQ(i.reg(86), 1100);
    EXPECT_EQ(i.reg(94), 1);

    SimInstrument& j = bus.add(2);
    KavSaSim::persona(j, 9, KavSaSim::kTipoKav144);
    EXPECT_EQ(j.reg(1) & 0xFF, 9);
    EXPECT_EQ(hex(j.eeprom().mid(54, 2)), hex(bytes({1, 134})));   // product 390
    EXPECT_EQ(hex(j.eeprom().mid(58, 2)), hex(bytes({0, 50})));    // secondary current 5.0 A
}

TEST(KavSaSim, ReadsTakeATrailingZero)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    KavSaSim::persona(i);
    // This function-67 read starts at 0x0202 = 514 and covers 6 bytes. The reply carries the same
    // bytes seeded at 514, followed by a trailing 0 after the count.
    EXPECT_EQ(hex(troca(bus, bytes({1, 67, 2, 2, 0, 6, 0}))), hex(withCrc(bytes({1, 67, 6, 0, 6, 0, 25, 0, 129}))));
    // The reply's first register is 0x044C = 1100, the value of register 86.
    EXPECT_EQ(hex(troca(bus, bytes({1, 3, 0, 86, 0, 4, 0}))), hex(withCrc(bytes({1, 3, 8, 4, 76, 0, 0, 0, 0, 0, 1}))));
    // Anything but a 0 after the count is still refused.
    EXPECT_EQ(hex(troca(bus, bytes({1, 3, 0, 86, 0, 4, 1}))), hex(withCrc(bytes({1, 0x83, 3}))));
}

TEST(KavSaSim, ApplyAndAnUnacknowledgedWrite)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = KavSaSim::persona(i);
    const QByteArray antes = i.eeprom();
    // From here the simulator takes the second write without answering it.
    KavSaSim::naoConfirmar(i, e, 2);
    EXPECT_EQ(hex(troca(bus, bytes({1, 70, 0, 40, 0, 2, 0, 2, 0}))), hex(withCrc(bytes({1, 70, 0, 40, 0, 2}))));
    // The function-70 write to 42 gets an empty reply, yet its value is stored.
    EXPECT_TRUE(troca(bus, bytes({1, 70, 0, 42, 0, 2, 0, 7, 0})).isEmpty());
    EXPECT_EQ(std::uint8_t(i.eeprom()[43]), 7);   // taken, not acknowledged
    EXPECT_FALSE(troca(bus, bytes({1, 70, 0, 42, 0, 2, 0, 6})).isEmpty());
    // The applied copy does not change until the apply frame arrives.
    EXPECT_EQ(e->roq->aplicada, antes);
    EXPECT_TRUE(troca(bus, bytes({1, 72, 0})).isEmpty());
    // After function 72 the applied copy holds 6 at 43, the value of the later write.
    EXPECT_EQ(hex(e->roq->aplicada.mid(40, 4)), hex(bytes({0, 2, 0, 6})));
    // A function-16 write to register 390 (1 × 256 + 134) is acknowledged and counted as one
    // energy reset.
    EXPECT_EQ(hex(troca(bus, bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0}))), hex(withCrc(bytes({1, 16, 1, 134, 0, 1}))));
    EXPECT_EQ(e->roq->resetsEnergia, 1);
}
