// The simulated PUX96 G3: its seeded memory, the writes of function 70, the
// apply frame that moves it to a new RS485 address and its faults.
#include "testbytes.h"
#include "link/frame.h"
#include "sim/bus.h"
#include "sim/pux96g3.h"

#include <gtest/gtest.h>

using testbytes::bytes;
using testbytes::hex;

namespace {
// Appends the CRC and hands the frame to the bus. The reply comes back as the bus produced it,
// with its own CRC, or empty when there is none.
QByteArray troca(SimBus& bus, const QByteArray& semCrc)
{
    return bus.handle(withCrc(semCrc));
}
} // namespace

TEST(Pux96G3Sim, SeededMemoryAndRevision)
{
    SimBus bus;
    SimInstrument& i = bus.add(7);
    Pux96G3Sim::persona(i);
    ASSERT_EQ(i.eeprom().size(), 1024);
    EXPECT_EQ(i.reg(1) & 0xFF, 10);
    // Field words at 16, header at 44, RS485 record at 166 naming address 7.
    EXPECT_EQ(hex(i.eeprom().mid(16, 28)),
              hex(bytes({0, 115, 0, 0, 1, 44, 0, 100, 0, 0, 0, 0, 0, 138, 0, 1, 0, 3, 0, 138, 0, 2, 0, 6, 0, 3, 0, 5})));
    EXPECT_EQ(hex(i.eeprom().mid(44, 26)), hex(bytes({9, 236, 17, 47, 19, 136, 14, 226, 4, 210, 0, 6, 7, 233, 1, 151,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    // The seeded record is format 0, address 7 (the bus address given to add) and baud 1.
    EXPECT_EQ(hex(i.eeprom().mid(166, 6)), hex(bytes({0, 0, 0, 7, 0, 1})));
    EXPECT_EQ(hex(i.eeprom().mid(176, 6)), hex(bytes({0, 0, 0, 0, 0, 0})));
    // The factory block at 0x380 as the meter leaves the works.
    EXPECT_EQ(hex(i.eeprom().mid(960, 6)), hex(bytes({62, 74, 66, 163, 66, 104})));

    SimInstrument& j = bus.add(2);
    // The second argument sets revision 9. The low byte of register 1 shows it, and EEPROM bytes
    // 58 and 59 differ from revision 10.
    Pux96G3Sim::persona(j, 9);
    EXPECT_EQ(j.reg(1) & 0xFF, 9);
    EXPECT_EQ(hex(j.eeprom().mid(58, 2)), hex(bytes({0, 50})));
}

TEST(Pux96G3Sim, Function70WithOrWithoutTrailingZeroIsPendingUntilApplied)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = Pux96G3Sim::persona(i);
    const QByteArray antes = i.eeprom();
    // [1, 70, 0, 22, 0, 6, six bytes, 0]: the extra 0 byte is not data.
    const QByteArray ack = troca(bus, bytes({1, 70, 0, 22, 0, 6, 0, 200, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hex(ack), hex(withCrc(bytes({1, 70, 0, 22, 0, 6}))));
    // Bytes 20 and 21 and the 0,138 from offset 28 keep their seeded values, so only the six data
    // bytes from 22 were stored.
    EXPECT_EQ(hex(i.eeprom().mid(20, 10)), hex(bytes({1, 44, 0, 200, 0, 0, 0, 0, 0, 138})));
    EXPECT_EQ(hex(troca(bus, bytes({1, 70, 0, 42, 0, 2, 0, 4}))), hex(withCrc(bytes({1, 70, 0, 42, 0, 2}))));
    // aplicada keeps the image from before the writes until function 72 arrives.
    EXPECT_EQ(e->roq->aplicada, antes);
    // The apply frame gets no reply.
    EXPECT_TRUE(troca(bus, bytes({1, 72, 0, 0})).isEmpty());
    EXPECT_EQ(e->roq->aplicada, i.eeprom());
    // The record at 166 was not written, so the address stays 1.
    EXPECT_EQ(i.address(), 1);
}

TEST(Pux96G3Sim, ApplyMovesToTheNewRs485Address)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = Pux96G3Sim::persona(i);
    troca(bus, bytes({1, 70, 0, 166, 0, 6, 0, 2, 0, 17, 0, 3}));
    // Not yet applied: still at 1.
    EXPECT_FALSE(troca(bus, bytes({1, 3, 0, 1, 0, 5})).isEmpty());
    troca(bus, bytes({1, 72, 0, 0}));
    EXPECT_EQ(bus.instrument(1), nullptr);
    ASSERT_NE(bus.instrument(17), nullptr);
    EXPECT_EQ(e->enderecosMudados, 1);
    EXPECT_TRUE(troca(bus, bytes({1, 3, 0, 1, 0, 5})).isEmpty());
    EXPECT_FALSE(troca(bus, bytes({17, 3, 0, 1, 0, 5})).isEmpty());
    // An address 0 or above 255 in the record moves nothing.
    troca(bus, bytes({17, 70, 0, 166, 0, 6, 0, 2, 1, 44, 0, 3}));
    troca(bus, bytes({17, 72, 0, 0}));
    EXPECT_NE(bus.instrument(17), nullptr);
}

TEST(Pux96G3Sim, SectorFailsOnceAndFaultyBytesOnFunction70)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = Pux96G3Sim::persona(i);
    // The read of sector 384 (0x0180) fails once.
    e->setorFalhaUmaVez.insert(384);
    EXPECT_TRUE(troca(bus, bytes({1, 67, 1, 128, 0, 128})).isEmpty());
    const QByteArray r = troca(bus, bytes({1, 67, 1, 128, 0, 128}));
    // 133 bytes: 3 of head, 128 of data and 2 of CRC.
    ASSERT_EQ(r.size(), 133);
    EXPECT_EQ(r.mid(3, 128), i.eeprom().mid(384, 128));

    // With this entry at 512, the next write there stores the first 3 bytes complemented (1, 2, 3
    // become 254, 253, 252). A second identical write stores them as sent.
    e->roq->defeitos[512] = {3, 1};
    troca(bus, bytes({1, 70, 2, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(hex(i.eeprom().mid(512, 8)), hex(bytes({254, 253, 252, 4, 5, 6, 7, 8})));
    troca(bus, bytes({1, 70, 2, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(hex(i.eeprom().mid(512, 8)), hex(bytes({1, 2, 3, 4, 5, 6, 7, 8})));
}

TEST(Pux96G3Sim, CalibrationStepsAnglesEnergyResetAndClock)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = Pux96G3Sim::persona(i);
    // Function 65 with sub-code 30 sets a calibration step. Each call answers 6 bytes and is kept
    // in passos in arrival order.
    EXPECT_EQ(troca(bus, bytes({1, 65, 30, 2})).size(), 6);
    EXPECT_EQ(troca(bus, bytes({1, 65, 30, 1})).size(), 6);
    ASSERT_EQ(e->servico->passos.size(), 2u);
    EXPECT_EQ(e->servico->passos[0].etapa, 2);
    EXPECT_EQ(e->servico->passos[1].etapa, 1);
    // U2 at -120 and U3 at +120 degrees: -5461 and 5461 counts.
    const QByteArray ang = troca(bus, bytes({1, 3, 0, 149, 0, 4}));
    ASSERT_EQ(ang.size(), 13);
    EXPECT_EQ(hex(ang.mid(5, 4)), hex(bytes({0xEA, 0xAB, 0x15, 0x55})));
    // Function 16 at 0x0186 with the word 0,90 is counted as one energy reset.
    troca(bus, bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0}));
    EXPECT_EQ(e->roq->resetsEnergia, 1);
}
