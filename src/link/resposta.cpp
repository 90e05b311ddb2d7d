/*
 * Judges whether a received frame answers the request by its address and function bytes, and for a
 * fixed-length wait also by its length and CRC.
 */
#include "link/resposta.h"
#include "link/frame.h"

bool respondePedido(const QByteArray& pedido, const QByteArray& quadro)
{
    if (pedido.isEmpty())
        return true;
    const bool broadcast = std::uint8_t(pedido[0]) == 0;
    const bool fromAsked = broadcast || (quadro.size() > 0 && quadro[0] == pedido[0]);
    const bool fnAsked = pedido.size() < 2 || (quadro.size() > 1 && quadro[1] == pedido[1]);
    const bool addressQuery = broadcast && pedido.size() == 4 && std::uint8_t(pedido[1]) == CodFuncao::Comando;
    // A four-byte broadcast Comando request refuses a reply shorter than three bytes or with 0 in
    // its third byte.
    const bool namesNone = addressQuery && (quadro.size() < 3 || quadro[2] == 0);
    return fromAsked && fnAsked && !namesNone;
}

bool respostaAceita(const QByteArray& pedido, const QByteArray& resposta, int n)
{
    return resposta.size() == n && crcMatches(resposta, n) && respondePedido(pedido, resposta);
}
