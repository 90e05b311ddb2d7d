/*
 * Builds request frames without CRC, each starting with the address byte and the function code,
 * and reads signed words out of replies. Every builder returns an empty frame when the address has
 * no byte.
 */
#include "common/indication/maparegmedicao.h"

#include "link/frame.h"

namespace MapaRegMedicao {

namespace {
void put(QByteArray& b, int v)
{
    // Only the low byte is kept: 300 appends 44.
    b.append(char(std::uint8_t(v)));
}
void put16(QByteArray& b, int v)
{
    // High byte first: 495 appends 1, then 239.
    put(b, (v >> 8) & 0xFF);
    put(b, v & 0xFF);
}
// The start of a request: its address byte and function. Empty where no byte
// holds the address: the request then stays empty, and the link refuses it.
QByteArray inicio(int endereco, int funcao)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};
    QByteArray b;
    put(b, *a);
    put(b, funcao);
    return b;
}
} // namespace

QByteArray Bloco::pedido(int endereco) const
{
    // Six bytes: address, 3, then the first register and the count, each in two bytes.
    QByteArray b = inicio(endereco, 3);
    if (b.isEmpty())
        return b;
    put16(b, primeiro);
    put16(b, quantidade);
    return b;
}

int palavra(const QByteArray& resposta, int k)
{
    // Word data starts after the address, function and byte count. A negative k, or a word that
    // runs past the reply, reads 0.
    const int i = 3 + 2 * k;
    if (k < 0 || i + 1 >= resposta.size())
        return 0;
    const int v = (std::uint8_t(resposta[i]) << 8) | std::uint8_t(resposta[i + 1]);
    // 65535 reads -1, and 40000 reads -25536.
    return v >= 32768 ? v - 65536 : v;
}

QByteArray pedidoSaida(int endereco, int saida, bool ligada)
{
    QByteArray b = inicio(endereco, 5);
    if (b.isEmpty())
        return b;
    put16(b, kPrimeiraSaida + saida);
    put(b, ligada ? 255 : 0);
    put(b, 0);
    put(b, 0);
    return b;
}

QByteArray pedidoEntradas(int endereco)
{
    QByteArray b = inicio(endereco, 2);
    if (b.isEmpty())
        return b;
    put16(b, 100);
    put16(b, 4);
    return b;
}

QByteArray pedidoCaptura(int endereco)
{
    QByteArray b = inicio(endereco, 16);
    if (b.isEmpty())
        return b;
    // A function-16 write of five registers from 495: byte count 10, then the command 10 and its
    // four parameters.
    put16(b, 495);
    put16(b, 5);
    put(b, 10);
    for (int w : {10, 4, 3, 2, 1})
        put16(b, w);
    return b;
}

} // namespace MapaRegMedicao
