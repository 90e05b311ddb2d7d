/*
 * Converts numbers between the instruments' byte forms and plain values. The forms are 16-bit
 * words in four readings, the 3-byte float of the configuration memory, and IEEE single floats
 * split across two registers. The encoders report a value they cannot carry by leaving a byte
 * outside 0..255, for fits() to catch. ReplyReader checks every read against the buffer it refers
 * to and gives 0 outside it.
 */
#include "link/encodings.h"

#include "core/conv.h"

#include <bit>
#include <cmath>
#include <limits>

int WordSemSinal(std::uint8_t hi, std::uint8_t lo)
{
    return 256 * hi + lo;
}

int WordComp2(std::uint8_t hi, std::uint8_t lo)
{
    const int v = 256 * hi + lo;
    // Example: FF FE gives 65534 - 65536 = -2.
    return hi >= 128 ? v - 65536 : v;
}

int WordSinalModulo(std::uint8_t hi, std::uint8_t lo)
{
    // Example: 80 05 gives -5.
    return hi >= 128 ? -(256 * (hi - 128) + lo) : 256 * hi + lo;
}

int WordBit7(std::uint8_t hi, std::uint8_t lo)
{
    // Example: 81 10 gives 256 + 16 = 272, while 80 10 gives 32784.
    return 256 * (hi > 128 ? hi - 128 : hi) + lo;
}

BytesWord CalDH(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 8388608.0)
        return {256, 0};   // cannot be a word: the request text refuses it
    const bool negative = v < 0;
    const double m = std::fabs(v);
    // Example: -300.7 gives hi 1 and lo trunc(0.1746 x 256) = 44, then hi becomes 129 for the
    // sign.
    const double hi = std::trunc(m / 256);
    BytesWord b;
    b.hi = int(hi);
    b.lo = int(std::trunc(256 * (m / 256 - hi)));
    if (negative)
        b.hi += 128;
    return b;
}

QString BytesDecDHWord::hiTexto() const { return conv::str(hi); }
QString BytesDecDHWord::loTexto() const { return conv::str(lo); }

BytesDecDHWord DecDHWord(double v)
{
    BytesDecDHWord b;
    if (v >= 256) {
        b.hi = std::trunc(v / 256);
        b.lo = std::trunc(256 * (v / 256 - b.hi));
    } else {
        b.hi = 0;
        // Example: 300 gives hi 1, lo 44; 12.5 gives hi 0, lo 12.5.
        b.lo = v;
    }
    return b;
}

BytesFloat3 DecDH(double x)
{
    // Exponent 256 makes fits() false.
    if (!std::isfinite(x))
        return {0, 0, 256};
    int e = 0;
    bool expNegative = false;
    bool negative = false;
    // 1. the sign
    if (x < 0) {
        negative = true;
        x = -x;
    }
    // 2. halve into the 15-bit mantissa, then drop the fraction
    if (x >= 32768) {
        do {
            x /= 2;
            ++e;
        } while (x >= 32768);
        // Example: 100000 halves twice to 25000 with e = 2, giving bytes 97, 168, 2.
        x = std::trunc(x);
    }
    // 3. double a value with a fraction until it is whole or above 16384
    while (x != std::trunc(x) && x <= 16384) {
        // Example: 0.75 doubles twice to 3 with e = 2, giving exponent byte 130, which Float3Bytes
        // reads back as 3 / 4.
        x *= 2;
        ++e;
        expNegative = true;
    }
    // 4. split into high and low byte; a fraction left above 16384 is dropped
    BytesFloat3 b;
    if (x >= 256) {
        const double hi = std::trunc(x / 256);
        b.hi = int(hi);
        b.lo = int(std::trunc(256 * (x / 256 - hi)));
    } else {
        b.hi = 0;
        b.lo = int(x);
    }
    // 5., 6. the signs
    if (negative)
        b.hi += 128;
    // Halvings count in bits 0 to 6 only: every reader takes an exponent byte
    // of 128 or more as a division, so a value that needs 128 or more
    // halvings has no exponent byte.
    if (expNegative)
        b.e = e + 128;
    else
        b.e = e < 128 ? e : 256;
    return b;
}

namespace {
double scaleFloat3(int m, std::uint8_t e)
{
    // Example: e = 130 gives m / 4, and e = 2 gives m x 4.
    if (e > 128)
        return std::ldexp(double(m), -(e - 128));
    if (e == 128)
        return m;
    return std::ldexp(double(m), e);
}
} // namespace

double Float3Bytes(std::uint8_t hi, std::uint8_t lo, std::uint8_t e)
{
    return scaleFloat3(256 * hi + lo, e);
}

double Float3BytesSigned(std::uint8_t hi, std::uint8_t lo, std::uint8_t e)
{
    const double v = scaleFloat3(256 * (hi & 0x7F) + lo, e);
    return (hi & 0x80) ? -v : v;
}

double FloatInvertido(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    // The second register supplies the high 16 bits of the pattern, and the first supplies the low
    // 16 bits.
    const std::uint32_t p = (std::uint32_t(b2) << 24) | (std::uint32_t(b3) << 16)
        | (std::uint32_t(b0) << 8) | std::uint32_t(b1);
    return std::bit_cast<float>(p);
}

std::array<std::uint8_t, 4> FloatInvertidoBytes(double v)
{
    float f;
    // A finite double beyond float range is turned into a signed infinity here, because converting
    // it with float() would be undefined behaviour.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        f = v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
        f = float(v);
    const auto p = std::bit_cast<std::uint32_t>(f);
    // Bytes come back in line order, the inverse of FloatInvertido.
    return {std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24), std::uint8_t(p >> 16)};
}

// ---- ReplyReader ----

bool ReplyReader::inside(int pos, int count) const
{
    // Comparing with size - count avoids computing pos + count. Example: in a 5-byte buffer a word
    // at 3 fits and one at 4 does not.
    return pos >= 0 && count >= 0 && pos <= buf_.size() - count;
}

int ReplyReader::byteAt(int pos) const
{
    return inside(pos, 1) ? std::uint8_t(buf_[pos]) : 0;
}

int ReplyReader::wordAt(int pos, Codificacao c) const
{
    if (!inside(pos, 2))
        return 0;
    const auto hi = std::uint8_t(buf_[pos]);
    const auto lo = std::uint8_t(buf_[pos + 1]);
    switch (c) {
    case Codificacao::SemSinal: return WordSemSinal(hi, lo);
    case Codificacao::Comp2: return WordComp2(hi, lo);
    case Codificacao::SinalModulo: return WordSinalModulo(hi, lo);
    case Codificacao::Bit7: return WordBit7(hi, lo);
    }
    // Reached only for a Codificacao value outside the four named ones.
    return 0;
}

double ReplyReader::floatAt(int pos) const
{
    if (!inside(pos, 4))
        return 0;
    return FloatInvertido(std::uint8_t(buf_[pos]), std::uint8_t(buf_[pos + 1]),
                          std::uint8_t(buf_[pos + 2]), std::uint8_t(buf_[pos + 3]));
}
