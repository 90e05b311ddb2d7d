#pragma once
// What the link takes as the reply to a request.
#include <QByteArray>

// True when a frame answers the request (both as on the line, CRC or not):
// it comes from the instrument asked and answers the function asked. A
// broadcast (address 0) may be answered by any instrument, but the address
// query's reply names the instrument that answered, and one naming address 0
// names none. Without a request any frame answers.
bool respondePedido(const QByteArray& pedido, const QByteArray& quadro);

// The reply the link hands over when it waits for n bytes: exactly n bytes,
// their CRC good, answering the request.
bool respostaAceita(const QByteArray& pedido, const QByteArray& resposta, int n);
