/*
 * Builds and checks the byte frames of the serial link: a table-driven CRC-16 (reflected
 * polynomial 0xA001, preset 0xFFFF), comma-separated decimal request text turned into bytes and
 * back, and register-read requests. CalCRC is the one-bit-at-a-time step, and the tables built
 * from it once let crc16 take eight bytes per step. withCrc and crcMatches both go through crc16,
 * with the CRC stored low byte first. A read request for an address that no byte holds is an empty
 * frame, and withCrc keeps it empty.
 */
#include "link/frame.h"
#include "core/conv.h"

void CalCRC(std::uint16_t& reg, std::uint8_t byte)
{
    reg ^= byte;
    for (int i = 0; i < 8; ++i) {
        // The bit shifted out decides whether the reflected polynomial is folded in.
        const bool out = reg & 1;
        reg >>= 1;
        if (out)
            reg ^= 0xA001;
    }
}

namespace {
// CalCRC for every byte value from a zero register, and the same table for a
// byte followed by one to seven zero bytes, so that the block form takes
// eight bytes a step.
struct CrcTable {
    std::uint16_t t[8][256];
    CrcTable()
    {
        for (int b = 0; b < 256; ++b) {
            std::uint16_t reg = 0;
            CalCRC(reg, std::uint8_t(b));
            t[0][b] = reg;
        }
        for (int k = 1; k < 8; ++k)
            for (int b = 0; b < 256; ++b)
                t[k][b] = std::uint16_t((t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF]);
    }
};
const CrcTable kCrcTable;
} // namespace

std::uint16_t crc16(const QByteArray& bytes, int from, int count)
{
    // A negative count means up to the end of the array.
    if (count < 0)
        count = bytes.size() - from;
    std::uint16_t reg = 0xFFFF;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + from;
    const auto& t = kCrcTable.t;
    for (; count >= 8; count -= 8, p += 8) {
        // Only the first two bytes overlap the 16-bit register, so only they mix with it; they go
        // through the tables for seven and six trailing bytes.
        const unsigned a = (reg ^ p[0]) & 0xFF;
        const unsigned b = ((reg >> 8) ^ p[1]) & 0xFF;
        reg = std::uint16_t(t[7][a] ^ t[6][b] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]]
                            ^ t[0][p[7]]);
    }
    // The remaining zero to seven bytes, one at a time.
    for (; count > 0; --count, ++p)
        reg = std::uint16_t((reg >> 8) ^ t[0][(reg ^ *p) & 0xFF]);
    return reg;
}

QByteArray withCrc(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};   // no frame (a builder without an address) stays none
    QByteArray out = bytes;
    const std::uint16_t c = crc16(bytes);
    out.append(char(c & 0xFF));
    out.append(char(c >> 8));
    return out;
}

bool crcMatches(const QByteArray& frame)
{
    return crcMatches(frame, int(frame.size()));
}

bool crcMatches(const QByteArray& bytes, int n)
{
    // Fewer than three bytes cannot hold a byte and a CRC.
    if (n < 3 || n > bytes.size())
        return false;
    const std::uint16_t c = crc16(bytes, 0, n - 2);
    return std::uint8_t(bytes[n - 2]) == (c & 0xFF) && std::uint8_t(bytes[n - 1]) == (c >> 8);
}

std::optional<QByteArray> TextoQuadro::parse(const QString& text, int* badField)
{
    QByteArray out;
    const QStringList fields = text.split(QLatin1Char(','));
    for (int i = 0; i < fields.size(); ++i) {
        const long long v = conv::roundHalfEven(conv::val(fields[i]));
        // A field outside 0..255 after rounding stops the parse and reports its index.
        if (v < 0 || v > 255) {
            if (badField)
                *badField = i;
            return std::nullopt;
        }
        out.append(char(v));
    }
    return out;
}

QString TextoQuadro::fromBytes(const QByteArray& bytes)
{
    QStringList parts;
    for (char b : bytes)
        parts << QString::number(std::uint8_t(b));
    return parts.join(QLatin1Char(','));
}

std::optional<std::uint8_t> byteEndereco(long long endereco)
{
    if (endereco >= 0 && endereco <= 255)
        return std::uint8_t(endereco);
    return std::nullopt;
}

QByteArray QuadroModbus::pedidoLeitura(long long endereco, std::uint8_t fn, int first, int count)
{
    const auto a = byteEndereco(endereco);
    return a ? leitura(*a, fn, first, count).toBytes() : QByteArray();
}

QByteArray QuadroModbus::toBytes() const
{
    QByteArray b;
    b.append(char(endereco));
    b.append(char(funcao));
    b.append(dados);
    return withCrc(b);
}

QuadroModbus QuadroModbus::leitura(std::uint8_t addr, std::uint8_t fn, int first, int count)
{
    QuadroModbus q;
    q.endereco = addr;
    q.funcao = fn;
    // Start and count go high byte first, for example first 128 and count 105 give 00 80 00 69.
    q.dados.append(char(first >> 8));
    q.dados.append(char(first & 0xFF));
    q.dados.append(char(count >> 8));
    q.dados.append(char(count & 0xFF));
    return q;
}
