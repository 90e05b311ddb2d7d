/*
 * Builds request frames, without their CRC, for the 1 KB memory and register functions, and
 * converts between reply bytes and 16-bit words. Each builder first maps the instrument address
 * through byteEndereco and returns an empty array when that gives nothing, so an empty frame means
 * nothing is to be sent. Every two-byte field goes out high byte first through par.
 */
#include "common/mapaee1k.h"

#include "link/frame.h"

namespace MapaEe1K {

namespace {
// Only the low 16 bits of v are used: 300 gives 0x01, 0x2C.
void par(QByteArray& b, int v)
{
    b.append(char(std::uint8_t((v >> 8) & 0xFF)));
    b.append(char(std::uint8_t(v & 0xFF)));
}
} // namespace

QByteArray leitura(int endereco, int inicio, int quantidade)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(67));
    par(b, inicio);
    par(b, quantidade);
    return b;
}

QByteArray escrita(int endereco, int inicio, const QByteArray& dados, int zerosFinais, int funcao)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(std::uint8_t(funcao)));
    par(b, inicio);
    // The count is the number of data bytes; the zerosFinais appended after the data are not
    // counted.
    par(b, int(dados.size()));
    b.append(dados);
    b.append(QByteArray(zerosFinais, '\0'));
    return b;
}

QByteArray aplicar(int endereco, int zeros)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(72));
    b.append(QByteArray(zeros, '\0'));
    return b;
}

QByteArray leituraRegistros(int endereco, int primeiro, int quantidade)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(3));
    par(b, primeiro);
    par(b, quantidade);
    return b;
}

QByteArray escritaRegistros(int endereco, int primeiro, const std::vector<int>& valores, int zerosFinais)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(16));
    par(b, primeiro);
    par(b, int(valores.size()));
    // The byte count is twice the number of values, cut to 8 bits by the cast: 5 values give 10.
    b.append(char(std::uint8_t(2 * valores.size())));
    for (int v : valores)
        par(b, v);
    b.append(QByteArray(zerosFinais, '\0'));
    return b;
}

QByteArray leituraRevisao(int endereco)
{
    // Five registers give a reply of 5 + 2 × 5 = 15 bytes, kRespostaRevisao.
    return leituraRegistros(endereco, 1, 5);
}

int palavra(const QByteArray& bytes, int pos)
{
    // A position outside the array reads as 0 instead of failing, so a short reply yields zero
    // words.
    if (pos < 0 || pos + 1 >= bytes.size())
        return 0;
    return std::uint8_t(bytes[pos]) * 256 + std::uint8_t(bytes[pos + 1]);
}

int palavraComp2(const QByteArray& bytes, int pos)
{
    const int w = palavra(bytes, pos);
    // Bytes 0xFF, 0xFE give 65534, which is returned as -2.
    return w >= 32768 ? w - 65536 : w;
}

void porPalavra(QByteArray& bytes, int pos, int v)
{
    // Unlike palavra, there is no bounds test here, so pos and pos + 1 must lie inside bytes.
    bytes[pos] = char(std::uint8_t((v >> 8) & 0xFF));
    bytes[pos + 1] = char(std::uint8_t(v & 0xFF));
}

std::vector<int> palavrasResposta(const QByteArray& resposta, int n)
{
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
        out.push_back(palavra(resposta, 3 + 2 * k));
    return out;
}

QByteArray bytesPalavras(const std::vector<int>& palavras)
{
    QByteArray b;
    for (int v : palavras)
        par(b, v);
    return b;
}

} // namespace MapaEe1K
