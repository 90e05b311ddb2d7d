// The simulated JEB controller: function 4 on its three register ranges,
// exceptions for anything else.
#include "link/frame.h"
#include "sim/bus.h"
#include "sim/jeb.h"
#include "testbytes.h"

#include <gtest/gtest.h>

using testbytes::bytes;
using testbytes::hex;

TEST(SimJeb, FuncaoQuatroNosTresIntervalosExcecaoNoResto)
{
    SimBus bus;
    SimJeb::persona(bus.add(1));
    struct Caso {
        int fn, inicio, n;
        int tamanho;            // of the reply
        QByteArray comeco;      // its first bytes
    };
    const Caso casos[] = {
        {4, 0, 38, 81, bytes({1, 4, 76, 0x80, 0x00, 0x43, 0x66})},       // 230.5
        {4, 18, 2, 9, bytes({1, 4, 4, 0x66, 0x66, 0x3F, 0x86})},         // value 10 = 1.05
        {4, 501, 48, 101, bytes({1, 4, 96, 0, 10, 0, 20})},
        {4, 548, 1, 7, bytes({1, 4, 2, 0x01, 0xE0})},                    // 480
        {4, 601, 48, 101, bytes({1, 4, 96, 0, 10})},
        {4, 37, 2, 5, bytes({1, 0x84, 2})},
        {4, 500, 1, 5, bytes({1, 0x84, 2})},
        {4, 549, 1, 5, bytes({1, 0x84, 2})},
        {4, 600, 49, 5, bytes({1, 0x84, 2})},
        {3, 0, 38, 5, bytes({1, 0x83, 1})},
        {16, 0, 1, 5, bytes({1, 0x90, 1})},
    };
    for (const Caso& c : casos) {
        QByteArray req = bytes({1, c.fn, c.inicio >> 8, c.inicio & 0xFF, 0, c.n});
        // Function 16 needs a byte count and data after the count, here 2 zero bytes.
        if (c.fn == 16)
            req.append(bytes({2, 0, 0}));
        const QByteArray r = bus.handle(withCrc(req));
        EXPECT_EQ(int(r.size()), c.tamanho) << c.fn << " " << c.inicio;
        EXPECT_EQ(hex(r.left(c.comeco.size())), hex(c.comeco)) << c.fn << " " << c.inicio;
        EXPECT_TRUE(crcMatches(r)) << c.fn << " " << c.inicio;
    }
    EXPECT_TRUE(bus.instrument(1)->writes().empty());
    // the faults of the screens' tests
    bus.instrument(1)->setNextFaults(SimJeb::respostaLonga());
    // setNextFaults affects one request; respostaLonga makes the 101-byte reply 102.
    EXPECT_EQ(bus.handle(withCrc(bytes({1, 4, 1, 245, 0, 48}))).size(), 102);
    bus.instrument(1)->setNextFaults(SimJeb::excecao());
    EXPECT_EQ(bus.handle(withCrc(bytes({1, 4, 1, 245, 0, 48}))).size(), 5);
    bus.instrument(1)->setNextFaults(SimJeb::silencio());
    EXPECT_EQ(bus.handle(withCrc(bytes({1, 4, 1, 245, 0, 48}))).size(), 0);
}
