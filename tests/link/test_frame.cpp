/*
 * Tests the frame layer: the Modbus CRC-16 computed over a buffer or byte by byte, and withCrc and
 * crcMatches, which append and check it. It also covers TextoQuadro::parse, which turns
 * comma-separated request text into bytes, and the one-byte address rule that byteEndereco and
 * QuadroModbus::pedidoLeitura share.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

TEST(Crc16, CheckValueAndKnownFrame)
{
    // 0x4B37 is the usual CRC-16/MODBUS check value for this text.
    EXPECT_EQ(crc16(QByteArray("123456789")), 0x4B37);
    const QByteArray f = withCrc(QByteArray::fromHex("010300000001"));
    // The CRC is appended low byte first.
    EXPECT_EQ(f.toHex(' '), QByteArray("01 03 00 00 00 01 84 0a"));
    EXPECT_TRUE(crcMatches(f));
    QByteArray bad = f;
    // Changing one byte must break the match.
    bad[3] = 1;
    EXPECT_FALSE(crcMatches(bad));
    EXPECT_FALSE(crcMatches(QByteArray("\x01\x02", 2)));
}

TEST(Crc16, RunningRegisterStartsAFreshByteEachCall)
{
    // The caller seeds the register with 0xFFFF. CalCRC folds in one byte per call and ends with
    // the same value crc16 gives for the whole text.
    std::uint16_t reg = 0xFFFF;
    for (char c : QByteArray("123456789"))
        CalCRC(reg, std::uint8_t(c));
    EXPECT_EQ(reg, 0x4B37);
}

TEST(Crc16, AddressQueryOnTheLine)
{
    // The frame kQuery holds in the address tests: address 0, byte 0x41, then their CRC.
    EXPECT_EQ(withCrc(QByteArray("\x00\x41", 2)).toHex(' '), QByteArray("00 41 c1 80"));
}

struct TextCase {
    const char* text;
    const char* hex;   // nullptr: refused
};

class TextoQuadroCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextoQuadroCases, Bytes)
{
    const auto c = GetParam();
    const auto bytes = TextoQuadro::parse(QString::fromUtf8(c.text));
    if (!c.hex) {
        EXPECT_FALSE(bytes.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(bytes.has_value()) << c.text;
    EXPECT_EQ(bytes->toHex(), QByteArray(c.hex)) << c.text;
}

// Each comma-separated field is one byte. Leading and inner blanks are ignored ("1 2" is 12), and
// an empty field or a trailing comma gives 0. &H and &O mark hex and octal, halves round to even
// (2.5 to 2, 3.5 to 4), and trailing letters are dropped ("7abc" is 7, "x" is 0). One field
// outside 0 to 255 refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    Link, TextoQuadroCases,
    ::testing::Values(TextCase{"1,3,0,100,0,5", "010300640005"},
                      TextCase{" 1,03,00,100,00,05", "010300640005"},   // number texts carry a leading blank
                      TextCase{"1,72,00,", "01480000"},                // a trailing comma adds a 0 byte
                      TextCase{"1,3,,5", "01030005"},
                      TextCase{"", "00"},
                      TextCase{"00,65", "0041"},
                      TextCase{"&HFF,&O17", "ff0f"},
                      TextCase{"2.5,3.5,1 2", "02040c"},               // halves to even, blanks ignored
                      TextCase{"7abc,x", "0700"},
                      TextCase{"1,3,256", nullptr},
                      TextCase{"1,-1", nullptr}));

TEST(TextoQuadro, TellsWhichFieldIsOutOfRange)
{
    // bad receives the zero-based index of the refused field, so "300" is field 3.
    int bad = -1;
    EXPECT_FALSE(TextoQuadro::parse("1,3,0,300", &bad));
    EXPECT_EQ(bad, 3);
}

TEST(ByteEndereco, AnAddressIsAFrameByteOnlyWhereOneByteHoldsIt)
{
    struct Caso {
        long long endereco;
        std::optional<std::uint8_t> byte;
    };
    // Only 0 to 255 give a byte.
    const Caso casos[] = {
        {1, 1}, {255, 255}, {0, 0},
        {256, std::nullopt}, {257, std::nullopt}, {-1, std::nullopt}, {-255, std::nullopt},
        {32767, std::nullopt}, {-32768, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(byteEndereco(c.endereco), c.byte) << c.endereco;
}

TEST(QuadroModbus, RegisterReadForAnAddressNoByteHoldsIsNoFrame)
{
    // Eight bytes: the address and function, the first register and count high byte first, then
    // the CRC. Here 80 and 69 appear as 0050 and 0045.
    EXPECT_EQ(QuadroModbus::pedidoLeitura(1, 3, 80, 69).toHex(), QByteArray("0103005000458428"));
    EXPECT_EQ(QuadroModbus::pedidoLeitura(255, 3, 19, 17).toHex(), QByteArray("ff030013001161dd"));
    // Address 0 builds; the link decides whether it may go out.
    EXPECT_EQ(QuadroModbus::pedidoLeitura(0, 3, 80, 69).toHex(), QByteArray("00030050004585f9"));
    // An address outside 0 to 255 gives an empty frame instead of a truncated byte.
    for (long long a : {256LL, 257LL, -1LL, 32767LL})
        EXPECT_TRUE(QuadroModbus::pedidoLeitura(a, 3, 80, 69).isEmpty()) << a;
    EXPECT_TRUE(withCrc(QByteArray()).isEmpty());
}
