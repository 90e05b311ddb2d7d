/*
 * Simulates a DNP3 outstation beside the classic instruments. ligar() hands atender() every
 * request the bus sees. atender() claims any frame whose link header and header CRC are right, and
 * then decides whether to reply. quadro(), dadosDe() and crc() build and unpack link frames. Each
 * reply goes into the caller's ReplyPlan with the configured delay, and only frames that reach the
 * function check are added to pedidos_.
 */
#include "sim/dnp3outstation.h"

#include <optional>

// Bitwise over each byte, low bit first; with no input r stays 0, so the result is 0xFFFF.
std::uint16_t SimDnp3Outstation::crc(const QByteArray& bytes)
{
    std::uint16_t r = 0;
    for (char c : bytes) {
        r ^= std::uint8_t(c);
        for (int i = 0; i < 8; ++i)
            r = (r & 1) ? std::uint16_t((r >> 1) ^ 0xA6BC) : std::uint16_t(r >> 1);
    }
    return std::uint16_t(~r);
}

namespace {
// The CRC goes low byte first.
void anexarCrc(QByteArray& out, const QByteArray& bloco)
{
    const std::uint16_t c = SimDnp3Outstation::crc(bloco);
    out.append(char(c & 0xFF));
    out.append(char(c >> 8));
}
} // namespace

QByteArray SimDnp3Outstation::quadro(std::uint8_t controle, std::uint16_t destino, std::uint16_t origem,
                                     const QByteArray& dados)
{
    QByteArray h;
    h.append(char(0x05));
    h.append(char(0x64));
    // The length counts control, destination and source (5 bytes) plus the user data, but not the
    // CRCs.
    h.append(char(5 + dados.size()));
    h.append(char(controle));
    h.append(char(destino & 0xFF));
    h.append(char(destino >> 8));
    h.append(char(origem & 0xFF));
    h.append(char(origem >> 8));
    QByteArray out = h;
    anexarCrc(out, h);
    // For 20 data bytes: blocks of 16 and 4, each followed by its CRC, so the frame is 10 + 18 + 6
    // = 34 bytes.
    for (int i = 0; i < dados.size(); i += 16) {
        const QByteArray bloco = dados.mid(i, 16);
        out.append(bloco);
        anexarCrc(out, bloco);
    }
    return out;
}

std::optional<QByteArray> SimDnp3Outstation::dadosDe(const QByteArray& f)
{
    // 10 bytes is the 8-byte header plus its CRC.
    if (f.size() < 10 || std::uint8_t(f[0]) != 0x05 || std::uint8_t(f[1]) != 0x64)
        return std::nullopt;
    auto crcOk = [&f](int from, int n) {
        const std::uint16_t c = crc(f.mid(from, n));
        return std::uint8_t(f[from + n]) == (c & 0xFF) && std::uint8_t(f[from + n + 1]) == (c >> 8);
    };
    if (!crcOk(0, 8))
        return std::nullopt;
    // n is the number of user-data bytes; a length under 5 cannot be a valid header.
    const int n = std::uint8_t(f[2]) - 5;
    if (n < 0)
        return std::nullopt;
    QByteArray dados;
    int pos = 10;
    for (int resto = n; resto > 0;) {
        const int b = qMin(16, resto);
        // A truncated block or a bad block CRC rejects the whole frame.
        if (pos + b + 2 > f.size() || !crcOk(pos, b))
            return std::nullopt;
        dados.append(f.mid(pos, b));
        pos += b + 2;
        resto -= b;
    }
    // Trailing bytes after the last block also reject the frame.
    if (pos != f.size())
        return std::nullopt;
    return dados;
}

std::int32_t SimDnp3Outstation::valor(int i) const
{
    const auto it = valores_.find(i);
    return it == valores_.end() ? padrao_ : it->second;
}

void SimDnp3Outstation::ligar(SimBus& bus)
{
    // The bus offers each request to atender(), which claims it by returning true.
    bus.setOutroProtocolo([this](const QByteArray& pedido, ReplyPlan& plano) { return atender(pedido, plano); });
}

bool SimDnp3Outstation::atender(const QByteArray& f, ReplyPlan& plano)
{
    // Only the start bytes and the header CRC decide whether the frame is claimed. Every later
    // return is true, even when no reply is sent.
    if (f.size() < 10 || std::uint8_t(f[0]) != 0x05 || std::uint8_t(f[1]) != 0x64
        || crc(f.left(8)) != std::uint16_t(std::uint8_t(f[8]) | (std::uint8_t(f[9]) << 8)))
        return false;   // not a DNP3 frame: the instruments may take it
    // A muted outstation claims the frame but neither records it nor answers.
    if (mudo_ && mudo_())
        return true;   // heard by nobody
    const std::optional<QByteArray> dados = dadosDe(f);
    const std::uint16_t destino = std::uint16_t(std::uint8_t(f[4]) | (std::uint8_t(f[5]) << 8));
    const std::uint16_t mestre = std::uint16_t(std::uint8_t(f[6]) | (std::uint8_t(f[7]) << 8));
    // Addresses are little-endian. Damaged or foreign frames are claimed but not recorded.
    if (!dados || destino != endereco_)
        return true;   // damaged, or for another station: no reply
    pedidos_.push_back(f);
    plano.delayMs = atrasoMs_;
    // The low 4 bits of the control byte are the link function.
    const std::uint8_t funcao = std::uint8_t(f[3]) & 0x0F;
    if (funcao == 9) {
        // No user data, so the link status reply is the bare 10-byte header frame.
        plano.reply = quadro(0x0B, mestre, endereco_, QByteArray());
        return true;
    }
    const QByteArray& d = *dados;
    // Transport header, application control, read, group 30 var 1, qualifier 1.
    if (funcao != 4 || d.size() != 10 || std::uint8_t(d[2]) != 1 || std::uint8_t(d[3]) != 30
        || std::uint8_t(d[4]) != 1 || std::uint8_t(d[5]) != 1)
        return true;
    // Start and stop indexes are 16-bit little-endian.
    const int inicio = std::uint8_t(d[6]) | (std::uint8_t(d[7]) << 8);
    const int fim = std::uint8_t(d[8]) | (std::uint8_t(d[9]) << 8);
    // A reversed range, or more than 101 points, gets no reply.
    if (fim < inicio || fim - inicio > 100)
        return true;
    QByteArray r;
    r.append(char(0xC0));                            // transport: FIR, FIN
    r.append(char(0xC0 | (std::uint8_t(d[1]) & 0x0F)));   // application: FIR, FIN, same sequence
    r.append(char(129));                             // response
    r.append(char(0));                               // IIN
    r.append(char(0));
    r.append(d.mid(3, 7));                           // object header and range as asked
    // Each point takes 5 bytes. For one point the user data is 5 + 7 + 5 = 17 bytes, one 16-byte
    // block and one 1-byte block, so the frame is 10 + 18 + 3 = 31 bytes. The flag is at position
    // 22, and the value starts at 23.
    for (int i = inicio; i <= fim; ++i) {
        const std::uint32_t v = std::uint32_t(valor(i));
        r.append(char(0x01));                        // flag: online
        for (int k = 0; k < 4; ++k)
            r.append(char((v >> (8 * k)) & 0xFF));
    }
    plano.reply = quadro(0x44, mestre, endereco_, r);
    return true;
}
