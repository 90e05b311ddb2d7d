// The 1 KB memory map: frames written out byte by byte, unsigned words.
#include "roq300/roq300teste.h"

#include "common/mapaee1k.h"

using namespace roq300teste;

TEST(MapaEe1K, RequestFrames)
{
    // Bytes are the device address, a function byte, the 16-bit start address and then the 16-bit
    // count, each high byte first: 0x010 gives 0, 16 and 28 gives 0, 28.
    EXPECT_EQ(hex(MapaEe1K::leitura(1, 0x010, 28)), hex(bytes({1, 67, 0, 16, 0, 28})));
    // 896 is 0x380, so the start goes out as 3, 128.
    EXPECT_EQ(hex(MapaEe1K::leitura(7, 896, 128)), hex(bytes({7, 67, 3, 128, 0, 128})));
    // 0x3C0 gives 3, 192, followed by the byte count 4 and the data bytes in order.
    EXPECT_EQ(hex(MapaEe1K::escrita(1, 0x3C0, bytes({65, 48, 79, 173}), 1)),
              hex(bytes({1, 69, 3, 192, 0, 4, 65, 48, 79, 173, 0})));
    EXPECT_EQ(hex(MapaEe1K::aplicar(1)), hex(bytes({1, 72, 0, 0})));
    EXPECT_EQ(hex(MapaEe1K::aplicar(1, 1)), hex(bytes({1, 72, 0})));
    EXPECT_EQ(hex(MapaEe1K::leituraRevisao(1)), hex(bytes({1, 3, 0, 1, 0, 5})));
    // Register 390 is 0x186 (1, 134), then a count of 1, a byte count of 2 and the value 90 as two
    // bytes.
    EXPECT_EQ(hex(MapaEe1K::escritaRegistros(1, 390, {90}, 1)), hex(bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0})));
    // withCrc adds two bytes after the six of the frame.
    EXPECT_EQ(hex(withCrc(MapaEe1K::leitura(1, 0x010, 28))), hex(bytes({1, 67, 0, 16, 0, 28, 0x44, 0x09})));
}

TEST(MapaEe1K, WordsAreUnsignedHighByteFirst)
{
    QByteArray b(4, '\0');
    // 51961 is 0xCAF9, stored high byte first at the given offset.
    MapaEe1K::porPalavra(b, 0, 51961);
    EXPECT_EQ(hex(b.left(2)), hex(bytes({0xCA, 0xF9})));
    EXPECT_EQ(MapaEe1K::palavra(b, 0), 51961);
    // The same bytes read as two's complement give 51961 - 65536 = -13575.
    EXPECT_EQ(MapaEe1K::palavraComp2(b, 0), 51961 - 65536);
    // Reply bytes 3 and 4, 5 and 6, ... are words 0, 1, ...
    const QByteArray r = bytes({1, 67, 4, 0xCA, 0xF9, 0x01, 0x2C, 0, 0});
    EXPECT_EQ(MapaEe1K::palavrasResposta(r, 2), (std::vector<int>{51961, 300}));
    EXPECT_EQ(MapaEe1K::cabecalhoPorRevisao(9), 0x030);
    EXPECT_EQ(MapaEe1K::cabecalhoPorRevisao(10), 0x02C);
}
