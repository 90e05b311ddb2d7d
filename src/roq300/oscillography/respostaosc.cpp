/*
 * Copies the fields of function 65 replies into a record. palavra reads a big-endian 16-bit word
 * at a byte offset, and each function places a run of such words into the header or into one
 * channel's rows.
 */
#include "roq300/oscillography/respostaosc.h"

namespace RespostaOsc {

namespace {
std::int16_t palavra(const QByteArray& r, int at)
{
    // High byte first, taken as signed: bytes 0x80 0x00 give -32768.
    return std::int16_t((std::uint8_t(r[at]) << 8) | std::uint8_t(r[at + 1]));
}
} // namespace

void escala(const QByteArray& r, OscillographyFile::Registro& tabela)
{
    for (int k = 0; k < 12; ++k)
        tabela.cabecalho[std::size_t(k)] = palavra(r, 3 + 2 * k);
}

std::array<std::uint16_t, kPalavrasCabecalho> cabecalho(const QByteArray& r)
{
    std::array<std::uint16_t, kPalavrasCabecalho> w{};
    for (int i = 0; i < kPalavrasCabecalho; ++i)
        w[std::size_t(i)] = std::uint16_t(palavra(r, 4 + 2 * i));
    return w;
}

std::optional<quint64> gatilho(const std::array<std::uint16_t, kPalavrasCabecalho>& w)
{
    if (w[0] == 65535)
        return std::nullopt;
    return (quint64(w[2]) << 48) | (quint64(w[3]) << 32) | (quint64(w[4]) << 16) | quint64(w[5]);
}

void amostras(const QByteArray& r, int n, int linha, int canal, OscillographyFile::Registro& tabela)
{
    for (int i = 0; i < n; ++i)
        tabela.amostras[std::size_t(linha + i)][std::size_t(canal)] = palavra(r, 4 + 2 * i);
}

} // namespace RespostaOsc
