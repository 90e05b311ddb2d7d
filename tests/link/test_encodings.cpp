/*
 * Tests the number encodings. These are four sign rules for reading a 16-bit word from a high and
 * low byte, CalDH and DecDHWord, which split a value into bytes or byte texts, and the 3-byte
 * float written by DecDH and read back by Float3Bytes and Float3BytesSigned. They also include
 * IEEE single floats stored low register first. It then tests ReplyReader, whose readers each map
 * an offset to a different first byte of a reply buffer and give zero outside it. fits() marks any
 * encoding whose parts do not fit their bytes.
 */
#include "link/encodings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// ---- 16-bit words ----

TEST(Encodings, WordReads)
{
    // semSinal is hi*256+lo and comp2 is the same bytes as two's complement. sinalModulo uses bit
    // 7 of hi as the sign over a 15-bit magnitude, so 129,44 reads -(1*256+44) = -300. bit7 clears
    // bit 7 of hi only when hi is above 128, so 129,44 reads 300 while 128,0 stays 32768.
    struct Row { int hi, lo, semSinal, comp2, sinalModulo, bit7; };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 1, 1, 1, 1, 1},
        {1, 44, 300, 300, 300, 300},
        {127, 255, 32767, 32767, 32767, 32767},
        {128, 0, 32768, -32768, 0, 32768},       // sign-magnitude negative zero; bit7 keeps 128
        {128, 5, 32773, -32763, -5, 32773},
        {129, 44, 33068, -32468, -300, 300},     // above 128 bit 7 is lost
        {255, 255, 65535, -1, -32767, 32767},
    };
    for (const Row& r : rows) {
        // Labels any failure with the row's bytes.
        SCOPED_TRACE(testing::Message() << r.hi << "," << r.lo);
        const auto hi = std::uint8_t(r.hi), lo = std::uint8_t(r.lo);
        EXPECT_EQ(WordSemSinal(hi, lo), r.semSinal);
        EXPECT_EQ(WordComp2(hi, lo), r.comp2);
        EXPECT_EQ(WordSinalModulo(hi, lo), r.sinalModulo);
        EXPECT_EQ(WordBit7(hi, lo), r.bit7);
    }
}

TEST(Encodings, CalDHWritesSignMagnitude)
{
    // CalDH writes sign-magnitude and truncates toward zero. -300.9 becomes -300, so hi = 128+1
    // and lo = 44, and -0.5 becomes the negative zero 128,0.
    struct Row { double v; int hi, lo; };
    const Row rows[] = {
        {-300, 129, 44}, {300, 1, 44}, {0, 0, 0}, {255, 0, 255}, {256, 1, 0},
        {32767, 127, 255}, {-32767, 255, 255}, {-1, 128, 1},
        {300.9, 1, 44}, {-300.9, 129, 44}, {-0.5, 128, 0},   // fractions dropped
    };
    for (const Row& r : rows) {
        const BytesWord b = CalDH(r.v);
        EXPECT_EQ(b.hi, r.hi) << r.v;
        EXPECT_EQ(b.lo, r.lo) << r.v;
        EXPECT_TRUE(b.fits()) << r.v;
        // The read-back is checked only for whole values, since a fraction does not survive the
        // write.
        if (r.v == std::trunc(r.v)) {
            EXPECT_EQ(WordSinalModulo(std::uint8_t(b.hi), std::uint8_t(b.lo)), int(r.v)) << r.v;
        }
    }
    // 70000 needs a high byte of 273, which no byte holds.
    EXPECT_FALSE(CalDH(70000).fits());   // beyond 16 bits the high byte is no byte
    EXPECT_FALSE(CalDH(std::numeric_limits<double>::quiet_NaN()).fits());
}

TEST(Encodings, DecDHWordSplitsIntoTextBytes)
{
    struct Row { double v; const char* hi; const char* lo; };
    // From 256 up the value splits into floor(v/256) and the remainder, with the fraction dropped:
    // 1000.7 gives 3 and 1000-768 = 232. Each text carries a leading blank, and TextoQuadro::parse
    // refuses a field of 256.
    const Row rows[] = {
        {0, " 0", " 0"}, {255, " 0", " 255"}, {256, " 1", " 0"}, {300, " 1", " 44"},
        {65535, " 255", " 255"}, {1000.7, " 3", " 232"},
        {12.5, " 0", " 12.5"},     // below 256 the value goes as it is
        {65536, " 256", " 0"},     // out of range: a field the request text refuses
    };
    for (const Row& r : rows) {
        const BytesDecDHWord b = DecDHWord(r.v);
        EXPECT_EQ(b.hiTexto(), QString::fromUtf8(r.hi)) << r.v;
        EXPECT_EQ(b.loTexto(), QString::fromUtf8(r.lo)) << r.v;
    }
}

// ---- 3-byte float ----

TEST(Encodings, DecDHAndTheClassicReader)
{
    // DecDH keeps a 15-bit magnitude with the sign in bit 7 of hi. Values above 32767 are halved,
    // each halving adding 1 to e: 100000 halves twice to 25000 = 97*256+168, so e = 2. Fractions
    // are doubled until whole or until another doubling would pass 32767, and e is then 128 plus
    // the doublings. For example, 1.5 doubles once to 3, so e = 129, and 13.8 doubles 11 times to
    // 28262.4, kept as 28262 = 110*256+102, so e = 139.
    struct Row { double v; int hi, lo, e; double back; };
    const Row rows[] = {
        {0, 0, 0, 0, 0},
        {100, 0, 100, 0, 100},
        {1000, 3, 232, 0, 1000},
        {0.5, 0, 1, 129, 0.5},
        {1.5, 0, 3, 129, 1.5},
        {63.5, 0, 127, 129, 63.5},
        {13.8, 110, 102, 139, 13.7998046875},
        {300.7, 75, 44, 134, 300.6875},
        {0.1, 102, 102, 146, 0.09999847412109375},
        {32767, 127, 255, 0, 32767},
        {32768, 64, 0, 1, 32768},
        {100000, 97, 168, 2, 100000},
        {65535, 127, 255, 1, 65534},          // halving drops the fraction
        {65536, 64, 0, 2, 65536},
        {32769, 64, 0, 1, 32768},
        {255, 0, 255, 0, 255},
        {256, 1, 0, 0, 256},
        {1500, 5, 220, 0, 1500},
        {2500, 9, 196, 0, 2500},
        {57.7, 115, 102, 137, 57.69921875},
        {900, 3, 132, 0, 900},
        {-2.5, 128, 5, 129, 16386.5},         // the classic reader has no sign
        {-50, 128, 50, 0, 32818},
        // 127 halvings, the most an exponent byte holds
        {std::ldexp(32767.0, 127), 127, 255, 127, std::ldexp(32767.0, 127)},
        {std::ldexp(1.0, 141), 64, 0, 127, std::ldexp(1.0, 141)},
        {-std::ldexp(1.0, 141), 192, 0, 127, std::ldexp(49152.0, 127)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.v);
        const BytesFloat3 b = DecDH(r.v);
        EXPECT_EQ(b.hi, r.hi);
        EXPECT_EQ(b.lo, r.lo);
        EXPECT_EQ(b.e, r.e);
        EXPECT_TRUE(b.fits());
        // Float3Bytes has no sign, so a negative value's sign bit reads back as 32768 added to the
        // magnitude: -50 gives 32818.
        EXPECT_EQ(Float3Bytes(std::uint8_t(b.hi), std::uint8_t(b.lo), std::uint8_t(b.e)), r.back);
    }
}

// The exponent byte multiplies by 2^e below 128 and divides by 2^(e-128) from 128 up, so 2 gives
// ×4, 128 gives ×1 and 129 halves. Float3BytesSigned reads bit 7 of hi as the sign, so 128,5,129
// is -5/2.
TEST(Encodings, Float3BytesReaderExponents)
{
    struct Row { int hi, lo, e; double classic, signedRead; };
    const Row rows[] = {
        {0, 3, 0, 3, 3},
        {0, 3, 2, 12, 12},
        {0, 3, 127, 3 * std::ldexp(1.0, 127), 3 * std::ldexp(1.0, 127)},
        {0, 3, 128, 3, 3},                     // exactly 128: factor 1
        {0, 3, 129, 1.5, 1.5},
        {255, 255, 255, 65535 * std::ldexp(1.0, -127), -32767 * std::ldexp(1.0, -127)},
        {128, 5, 129, 16386.5, -2.5},
        {128, 50, 0, 32818, -50},
        {128, 0, 0, 32768, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hi << "," << r.lo << "," << r.e);
        const auto hi = std::uint8_t(r.hi), lo = std::uint8_t(r.lo), e = std::uint8_t(r.e);
        EXPECT_EQ(Float3Bytes(hi, lo, e), r.classic);
        EXPECT_EQ(Float3BytesSigned(hi, lo, e), r.signedRead);
    }
}

TEST(Encodings, DecDHOutOfRangeDoesNotFit)
{
    EXPECT_FALSE(DecDH(1e100).fits());    // too many halvings for one exponent byte
    // 128 halvings and more: an exponent byte of 128 or more reads as a division.
    for (double v : {std::ldexp(1.0, 142), std::ldexp(32767.0, 128), 1e45, -1e45, 1e76})
        EXPECT_FALSE(DecDH(v).fits()) << v;
    // 1e-60 would need more doublings than an exponent byte can count.
    EXPECT_FALSE(DecDH(1e-60).fits());    // too many doublings
    EXPECT_FALSE(DecDH(std::numeric_limits<double>::infinity()).fits());
    EXPECT_FALSE(DecDH(std::numeric_limits<double>::quiet_NaN()).fits());
    // 1e30 needs about 85 halvings, within the 127 one byte holds.
    EXPECT_TRUE(DecDH(1e30).fits());
}

// ---- IEEE float, low register first ----

TEST(Encodings, FloatInvertidoBothWays)
{
    // Each pair of bytes is a register sent high byte first, and the float's low register comes
    // first: 1.0f is 0x3F800000, sent as 00 00 3F 80.
    struct Row { double v; int b0, b1, b2, b3; };
    const Row rows[] = {
        {1.0, 0, 0, 63, 128},
        {230.0, 0, 0, 67, 102},
        {220.5, 128, 0, 67, 92},
        {-1.0, 0, 0, 191, 128},
        {0.0, 0, 0, 0, 0},
        {0.1f, 204, 205, 61, 204},      // halves that differ show the order
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.v);
        // The 0.1f row compares exactly because v already holds 0.1 rounded to a float.
        EXPECT_EQ(FloatInvertido(std::uint8_t(r.b0), std::uint8_t(r.b1), std::uint8_t(r.b2), std::uint8_t(r.b3)), r.v);
        const auto bytes = FloatInvertidoBytes(r.v);
        EXPECT_EQ(bytes[0], r.b0);
        EXPECT_EQ(bytes[1], r.b1);
        EXPECT_EQ(bytes[2], r.b2);
        EXPECT_EQ(bytes[3], r.b3);
    }
}

TEST(Encodings, FloatInvertidoSpecialPatterns)
{
    // 0x7F800000 and 0xFF800000, in register order, are the infinities. Setting a mantissa bit,
    // here one in the low register, gives NaN.
    EXPECT_EQ(FloatInvertido(0, 0, 127, 128), std::numeric_limits<double>::infinity());
    EXPECT_EQ(FloatInvertido(0, 0, 255, 128), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(FloatInvertido(0, 1, 127, 128)));
    EXPECT_EQ(FloatInvertido(0, 1, 0, 0), std::ldexp(1.0, -149));   // smallest subnormal
    // The sign bit alone gives a zero that compares equal to 0.0, so signbit is needed to see the
    // sign.
    const double negZero = FloatInvertido(0, 0, 128, 0);
    EXPECT_EQ(negZero, 0.0);
    EXPECT_TRUE(std::signbit(negZero));
    EXPECT_EQ(FloatInvertido(0, 0, 128, 0), 0.0);
    // 1e300 is beyond the float range, so its bytes encode infinity.
    const auto big = FloatInvertidoBytes(1e300);
    EXPECT_EQ(FloatInvertido(big[0], big[1], big[2], big[3]), std::numeric_limits<double>::infinity());
}

// ---- readers on a reply buffer ----

// A function 3 reply of four registers: address 7, function 3, byte count 8,
// registers 0x1234, 0xFF38, 0x812C, 0x0080, then a CRC-sized tail.
static QByteArray sampleReply()
{
    // Bytes 11 and 12 stand where the CRC would be, and Ler_Word(4) below reads them as a word.
    const unsigned char b[] = {7, 3, 8, 0x12, 0x34, 0xFF, 0x38, 0x81, 0x2C, 0x00, 0x80, 0xAB, 0xCD};
    return QByteArray(reinterpret_cast<const char*>(b), sizeof b);
}

// Each reader counts its offset differently. Ler_Byte counts from byte 0, LerByte_Texto(n) reads
// byte n+2, LerByte_Rede(n) reads byte n+3, and LerFr(n) reads byte n-1, so LerFr(1) is the
// address.
TEST(ReplyReader, ByteReadersAndTheirOffsets)
{
    const QByteArray reply = sampleReply();
    const ReplyReader r(reply);
    EXPECT_EQ(r.Ler_Byte(0), 7);
    EXPECT_EQ(r.Ler_Byte(5), 0xFF);
    EXPECT_EQ(r.LerByte_Texto(1), 0x12);   // first data byte
    EXPECT_EQ(r.LerByte_Rede(0), 0x12);
    EXPECT_EQ(r.LerByte_Rede(2), 0xFF);
    EXPECT_EQ(r.LerFr(1), 7);
    EXPECT_EQ(r.LerFr(2), 3);
}

TEST(ReplyReader, WordReadersAndTheirOffsets)
{
    const QByteArray reply = sampleReply();
    const ReplyReader r(reply);
    struct Row { const char* what; int got, want; };
    // Each reader has its own first byte and sign rule. Ler_Word(n) starts at byte 3+2n in two's
    // complement, so Ler_Word(1) reads FF 38 as -200. Ler_Word_Memoria(n) starts at byte 2n, and
    // Ler_Word_Base1 and LerWrd start at 1+2n, the latter in sign-magnitude, so LerWrd(3) reads 81
    // 2C as -300. The Bit7 readers clear bit 7 only of a high byte above 128.
    const Row rows[] = {
        {"Ler_Word(1)", r.Ler_Word(1), -200},
        {"Ler_Word(2)", r.Ler_Word(2), 0x812C - 65536},
        {"Ler_Word_Fabrica(1)", r.Ler_Word_Fabrica(1), 0xFF38},
        {"Ler_Word_Memoria(0)", r.Ler_Word_Memoria(0), 0x0703},
        {"Ler_Word_Memoria(2)", r.Ler_Word_Memoria(2), 0x34FF},
        {"Ler_Word_Osc(0)", r.Ler_Word_Osc(0), 0x34FF},
        {"Ler_Word_Osc(1)", r.Ler_Word_Osc(1), 0x3881},
        {"Ler_Word_Base1(1)", r.Ler_Word_Base1(1), 0x1234},
        {"Ler_Word_Base1(4)", r.Ler_Word_Base1(4), 0x0080},
        {"Ler_Word_Bit7(1)", r.Ler_Word_Bit7(1), 0x7F38},
        {"Ler_Word_Bit7(2)", r.Ler_Word_Bit7(2), 0x012C},
        {"Ler_Word_Bit7_Modem(2)", r.Ler_Word_Bit7_Modem(2), 0x34FF},
        {"Ler_Word_Bit7_Modem(3)", r.Ler_Word_Bit7_Modem(3), 0x3881},
        {"Ler_Word_Bit7_Modem(5)", r.Ler_Word_Bit7_Modem(5), 0x80AB},   // exactly 128 is kept
        {"Ler_Fnc03(0)", r.Ler_Fnc03(0), 0x1234},
        {"Ler_Fnc03_A(1)", r.Ler_Fnc03_A(1), 0xFF38},
        {"Ler_Word_A(1)", r.Ler_Word_A(1), 0x34FF},
        {"Ler_Word_F67(1)", r.Ler_Word_F67(1), 0x1234},
        {"Ler_Word_F67(2)", r.Ler_Word_F67(2), -200},
        {"Ler_UnsInt(0)", r.Ler_UnsInt(0), 0xFF38},
        {"Ler_UnsInt(0, 4)", r.Ler_UnsInt(0, 4), 0x34FF},
        {"Ler_Int(2)", r.Ler_Int(2), -200},
        {"Ler_Int_Harmonico(2)", r.Ler_Int_Harmonico(2), 0xFF38},
        {"Ler_Int_Osc(1)", r.Ler_Int_Osc(1), 0x812C - 65536},
        {"LerWord_Texto(1)", r.LerWord_Texto(1), -200},
        {"LerWord_Rede(1)", r.LerWord_Rede(1), 0x34FF},
        {"LerWrd(3)", r.LerWrd(3), -300},
        {"LerWrd(1)", r.LerWrd(1), 0x1234},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.want) << row.what;
    // Ler_Int_Onda scales Ler_Int(2), which reads -200, by 0.5.
    EXPECT_DOUBLE_EQ(r.Ler_Int_Onda(2, 0.5), -100.0);
}

TEST(ReplyReader, FloatReader)
{
    // Two floats: 220.5 and -1.0, each low register first.
    const unsigned char b[] = {1, 4, 8, 128, 0, 67, 92, 0, 0, 191, 128, 0x11, 0x22};
    const QByteArray reply(reinterpret_cast<const char*>(b), sizeof b);
    const ReplyReader r(reply);
    // Ler_Float(n) reads four bytes from byte 4n-1: Ler_Float(1) takes bytes 3 to 6 and
    // Ler_Float(2) takes bytes 7 to 10.
    EXPECT_EQ(r.Ler_Float(1), 220.5);
    EXPECT_EQ(r.Ler_Float(2), -1.0);
}

TEST(ReplyReader, ReadsOutsideTheReplyGiveZero)
{
    const QByteArray reply = sampleReply();   // 13 bytes
    const ReplyReader r(reply);
    // Byte 12 is the last one, and any read reaching past it or before byte 0 gives 0.
    EXPECT_EQ(r.Ler_Byte(12), 0xCD);
    EXPECT_EQ(r.Ler_Byte(13), 0);
    EXPECT_EQ(r.Ler_Byte(-1), 0);
    EXPECT_EQ(r.LerFr(0), 0);
    // Ler_Word(4) takes bytes 11 and 12, while Ler_Word(5) would start at byte 13.
    EXPECT_EQ(r.Ler_Word(4), WordComp2(0xAB, 0xCD));   // the last whole word
    EXPECT_EQ(r.Ler_Word(5), 0);                       // wholly past the end
    EXPECT_EQ(r.Ler_Word_Memoria(6), 0);               // high byte 12 is there, low byte 13 is not
    // Ler_Float(3) would need bytes 11 to 14, so it gives 0.0 even though two of them exist.
    EXPECT_EQ(r.Ler_Float(3), 0.0);
    EXPECT_EQ(r.LerWrd(-5), 0);

    const QByteArray empty;
    const ReplyReader e(empty);
    EXPECT_EQ(e.Ler_Byte(0), 0);
    EXPECT_EQ(e.Ler_Word(0), 0);
    EXPECT_EQ(e.Ler_Float(1), 0.0);
}

TEST(ReplyReader, FollowsTheBufferItReads)
{
    QByteArray reply = sampleReply();
    const ReplyReader r(reply);
    EXPECT_EQ(r.Ler_Word(0), 0x1234);
    reply[3] = char(0x80);
    reply[4] = char(0x00);
    // The reader sees the change, so it reads the caller's buffer rather than a copy, and that
    // buffer must live as long as the reader.
    EXPECT_EQ(r.Ler_Word(0), -32768);
}
