// The simulated DNP3 outstation: what it answers, and what it ignores.
#include "sim/dnp3outstation.h"
#include "sim/simport.h"

#include "link/frame.h"

#include <gtest/gtest.h>

namespace {
QByteArray b(std::initializer_list<int> v)
{
    QByteArray out;
    for (int x : v)
        out.append(char(std::uint8_t(x)));
    return out;
}
} // namespace

TEST(SimDnp3, AnswersTheAnalogReadAndTheLinkStatusRequest)
{
    SimBus bus;
    bus.add(1);
    SimDnp3Outstation o(1);
    o.ligar(bus);
    const QByteArray leitura = b({5, 100, 15, 196, 1, 0, 10, 0, 147, 188, 192, 199, 1, 30, 1, 1, 1, 0, 1, 0, 15, 189});
    const QByteArray r = bus.handle(leitura);
    ASSERT_EQ(r.size(), 31);
    EXPECT_EQ(std::uint8_t(r[23]), 0x34);
    EXPECT_EQ(std::uint8_t(r[24]), 0x12);
    EXPECT_EQ(SimDnp3Outstation::dadosDe(r).value_or("?").size(), 17);
    EXPECT_EQ(std::uint8_t(r[2]), 22);
    EXPECT_EQ(r.mid(4, 4), b({10, 0, 1, 0}));   // to the master, from the outstation

    const QByteArray status = bus.handle(b({5, 100, 5, 201, 1, 0, 10, 0, 175, 250}));
    ASSERT_EQ(status.size(), 10);
    EXPECT_EQ(std::uint8_t(status[3]), 0x0B);
    EXPECT_EQ(o.pedidos().size(), 2u);

    // A bad CRC, another station, a frame cut short or silence: no reply.
    QByteArray ruim = leitura;
    ruim[20] = char(0);
    EXPECT_TRUE(bus.handle(ruim).isEmpty());
    EXPECT_TRUE(bus.handle(b({5, 100, 5, 201, 2, 0, 10, 0, 0, 0})).isEmpty());
    EXPECT_TRUE(bus.handle(leitura.left(21)).isEmpty());
    o.setMudo([] { return true; });
    EXPECT_TRUE(bus.handle(leitura).isEmpty());
    // The Modbus instruments on the line still answer.
    EXPECT_EQ(bus.handle(withCrc(b({1, 3, 0, 100, 0, 5}))).size(), 15);
}

TEST(SimDnp3, FramesWithMoreThanSixteenDataBytesCarryACrcPerBlock)
{
    QByteArray dados;
    for (int i = 0; i < 20; ++i)
        dados.append(char(i));
    const QByteArray q = SimDnp3Outstation::quadro(0x44, 10, 1, dados);
    EXPECT_EQ(q.size(), 10 + 16 + 2 + 4 + 2);
    EXPECT_EQ(SimDnp3Outstation::dadosDe(q).value_or("?"), dados);
}
