// The simulated ROQ300: its 1 KB memory, pending and applied images and the
// faults the configuration screens are tested against.
#include "roq300teste.h"

#include "common/mapaee1k.h"
#include "sim/bus.h"

using namespace roq300teste;

namespace {
// Adds the CRC and gives the frame to the bus; the result is what comes back on the line, empty
// when nothing answers.
QByteArray troca(SimBus& bus, const QByteArray& semCrc)
{
    return bus.handle(withCrc(semCrc));
}
} // namespace

TEST(Roq300Sim, SeededImageAndRegisters)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    Roq300Sim::persona(i, 10);
    EXPECT_EQ(i.eeprom().size(), 1024);
    // The low byte of register 1 holds the revision given to persona: 10 here, 9 for the second
    // instrument.
    EXPECT_EQ(i.reg(1) & 0xFF, 10);
    // Field block and header of revision 10.
    EXPECT_EQ(MapaEe1K::palavra(i.eeprom(), 0x010), 11500);
    EXPECT_EQ(MapaEe1K::palavra(i.eeprom(), 0x02E), 51961);
    EXPECT_EQ(MapaEe1K::palavra(i.eeprom(), 0x03A), 388);
    EXPECT_EQ(hex(i.eeprom().mid(0x0D0, 4)), hex(bytes({5, 4, 1, 44})));
    // A read past 0x3FF is refused with exception 2.
    EXPECT_EQ(hex(troca(bus, MapaEe1K::leitura(1, 1020, 8))), hex(withCrc(bytes({1, 0xC3, 2}))));

    SimInstrument& j = bus.add(2);
    Roq300Sim::persona(j, 9);
    EXPECT_EQ(j.reg(1) & 0xFF, 9);
    EXPECT_EQ(MapaEe1K::palavra(j.eeprom(), 0x030), 1);
    EXPECT_EQ(MapaEe1K::palavra(j.eeprom(), 0x03A), 50);
}

TEST(Roq300Sim, WritesArePendingUntilApplied)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = Roq300Sim::persona(i);
    const QByteArray antes = i.eeprom();
    const QByteArray ack = troca(bus, MapaEe1K::escrita(1, 0x3C0, bytes({1, 2, 3, 4}), 1));
    EXPECT_EQ(hex(ack), hex(withCrc(bytes({1, 69, 3, 192, 0, 4}))));
    EXPECT_EQ(hex(i.eeprom().mid(0x3C0, 4)), hex(bytes({1, 2, 3, 4})));
    // The write shows in the EEPROM at once, but aplicada keeps the old image until aplicar, which
    // gets no reply.
    EXPECT_EQ(e->aplicada, antes);
    EXPECT_TRUE(troca(bus, MapaEe1K::aplicar(1)).isEmpty());
    EXPECT_EQ(e->aplicada, i.eeprom());
}

TEST(Roq300Sim, FaultyBytesIgnoredWritesAndExceptions)
{
    SimBus bus;
    SimInstrument& i = bus.add(1);
    auto e = Roq300Sim::persona(i);
    e->defeitos[0x100] = {2, 1};
    const QByteArray oito = bytes({1, 2, 3, 4, 5, 6, 7, 8});
    troca(bus, MapaEe1K::escrita(1, 0x100, oito));
    // The first two bytes land as the bitwise complement of what was sent (1 to 0xFE, 2 to 0xFD);
    // the rest land as sent.
    EXPECT_EQ(hex(i.eeprom().mid(0x100, 8)), hex(bytes({0xFE, 0xFD, 3, 4, 5, 6, 7, 8})));
    troca(bus, MapaEe1K::escrita(1, 0x100, oito));   // the fault was for one write
    EXPECT_EQ(hex(i.eeprom().mid(0x100, 8)), hex(oito));

    e->ignorarEscritas(i, 0x200, 2);
    const QByteArray antes = i.eeprom().mid(0x200, 8);
    troca(bus, MapaEe1K::escrita(1, 0x200, oito));
    // After ignorarEscritas for two bytes at 0x200, those two keep their old values while the
    // following six take the write.
    EXPECT_EQ(hex(i.eeprom().mid(0x200, 8)), hex(antes.left(2) + oito.mid(2)));

    SimFaults f;
    f.exception = 4;
    i.setNextFaults(f);
    // The one-shot exception 4 answers the write with function 69 plus 0x80, which is 0xC5.
    EXPECT_EQ(hex(troca(bus, MapaEe1K::escrita(1, 0x300, oito))), hex(withCrc(bytes({1, 0xC5, 4}))));

    troca(bus, MapaEe1K::escritaRegistros(1, 390, {90}, 1));
    EXPECT_EQ(e->resetsEnergia, 1);
}
