// The simulated instrument's clock, mass memory and the quirk frames of the
// service screens.
#include "link/frame.h"
#include "platform/clock.h"
#include "sim/instrument.h"
#include "sim/servico.h"

#include <gtest/gtest.h>

namespace {
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}
QByteArray pedir(SimInstrument& i, const QByteArray& semCrc)
{
    return i.handle(withCrc(semCrc)).value_or(QByteArray());
}
} // namespace

TEST(SimServico, ClockRunsAndIsSetByItsWrite)
{
    VirtualClockScope vc;
    SimInstrument i(1);
    SimServico::relogio(i, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    const QByteArray leitura = bytes({1, 3, 0, 170, 0, 7});
    EXPECT_EQ(pedir(i, leitura).mid(3, 14), bytes({0, 58, 0, 59, 0, 23, 0, 31, 0, 12, 0, 0, 7, 232}));
    vc.clock.advance(3000);
    EXPECT_EQ(pedir(i, leitura).mid(3, 14), bytes({0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 7, 233}));
    // The 24-byte frame (one byte after the announced 14) sets it.
    const QByteArray escrita = bytes({1, 16, 0, 170, 0, 7, 14, 0, 5, 0, 30, 0, 12, 0, 15, 0, 3, 0, 0, 7, 232, 0});
    EXPECT_EQ(pedir(i, escrita), withCrc(bytes({1, 16, 0, 170, 0, 7})));
    vc.clock.advance(10000);
    EXPECT_EQ(pedir(i, leitura).mid(3, 14), bytes({0, 15, 0, 30, 0, 12, 0, 15, 0, 3, 0, 0, 7, 232}));
    // A time no calendar holds is kept as written and stands still.
    pedir(i, bytes({1, 16, 0, 170, 0, 7, 14, 0, 0, 0, 0, 0, 24, 0, 31, 0, 2, 0, 0, 0, 24, 0}));
    vc.clock.advance(5000);
    EXPECT_EQ(pedir(i, leitura).mid(3, 14), bytes({0, 0, 0, 0, 0, 24, 0, 31, 0, 2, 0, 0, 0, 24}));
}

TEST(SimServico, MassMemoryReadResetAndPatternWrite)
{
    SimInstrument i(1);
    const QByteArray ler = bytes({1, 65, 3, 0, 25, 0, 2});
    EXPECT_EQ(pedir(i, ler), withCrc(bytes({1, 65, 3, 2, 1, 74, 1, 87})));   // defaultHolding(25), (26)
    EXPECT_EQ(pedir(i, bytes({1, 65, 4})), withCrc(bytes({1, 65, 4, 0})));
    EXPECT_EQ(pedir(i, ler), withCrc(bytes({1, 65, 3, 2, 0, 0, 0, 0})));
    QByteArray padrao = bytes({1, 65, 19, 0, 0, 50, 4, 9, 8, 7, 6});
    EXPECT_EQ(pedir(i, padrao), withCrc(bytes({1, 65, 19, 0})));
    EXPECT_EQ(pedir(i, ler), withCrc(bytes({1, 65, 3, 2, 9, 8, 7, 6})));
    EXPECT_EQ(i.massa()[25], 0x0908);
    // A read past the last word goes on at word 0, as the ring is addressed.
    i.massa()[65535] = 0x1234;
    i.massa()[0] = 0x5678;
    EXPECT_EQ(pedir(i, bytes({1, 65, 3, 255, 255, 0, 2})), withCrc(bytes({1, 65, 3, 2, 0x12, 0x34, 0x56, 0x78})));
    // A count that does not match the bytes.
    EXPECT_EQ(std::uint8_t(pedir(i, bytes({1, 65, 19, 0, 0, 50, 4, 9}))[1]), 0xC1);
}

TEST(SimServico, MemoryWriteTakesTheAnnouncedBytesAndIgnoresOneMore)
{
    SimInstrument i(1);
    EXPECT_EQ(pedir(i, bytes({1, 69, 0, 161, 0, 4, 0, 1, 2, 3, 4})), withCrc(bytes({1, 69, 0, 161, 0, 4})));
    EXPECT_EQ(i.eeprom().mid(161, 5), bytes({0, 1, 2, 3, SimInstrument::defaultEepromByte(165)}));
    EXPECT_EQ(i.writes().back().bytes, bytes({0, 1, 2, 3}));
    // Two more is still a malformed request.
    EXPECT_EQ(std::uint8_t(pedir(i, bytes({1, 69, 0, 161, 0, 2, 0, 1, 2, 3}))[1]), 0xC5);
}

TEST(SimServico, FaultyKavG3AndProfiles)
{
    VirtualClockScope vc;
    SimInstrument i(1);
    SimServico::kavG3Defeituoso(i, QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
    pedir(i, bytes({1, 69, 0, 161, 0, 4, 0, 1, 2, 3, 4}));
    EXPECT_EQ(pedir(i, bytes({1, 67, 0, 161, 0, 4})).mid(3, 4), bytes({0, 1, 2, 7}));
    EXPECT_EQ(pedir(i, bytes({1, 3, 0, 172, 0, 1})).mid(3, 2), bytes({0, 11}));
    SimInstrument k(2);
    EXPECT_TRUE(SimServico::perfil(k, "kav144"));
    EXPECT_EQ(k.reg(83), 138);
    EXPECT_FALSE(SimServico::perfil(k, "nada"));
}
