#pragma once
// The text of the mass-memory test reader: tab-separated fields, lines ending
// in CR LF. Header lines, record lines in the classic layout (date and time)
// or the four-time-word layout, the byte view of one record and the list of
// names. Values keep their columns: a decimals count outside 0 to 3 is
// clamped, never dropped.
#include "classic/massmemory/variaveismassa.h"

#include <QByteArray>
#include <QString>

namespace TextoTeste {

enum class Layout { Classico, QuatroPalavras };

// The names line and the units line.
QString cabecalho(const ListaLida& lista, Numeracao n, Layout layout, const ReaderScale& e, NomesMassa& nomes);
// The line of one record read from word address `a`. With `energiaContagem`
// an energy shows its composed count.
QString linhaRegistro(int a, const QByteArray& resposta, const ListaLida& lista, int S, Layout layout, Numeracao n,
                      const ReaderScale& e, bool energiaContagem = false);
// The record's bytes, three decimal digits each or two hexadecimal ones.
QString vistaBytes(int a, const QByteArray& resposta, int S, bool hex);
// "End", "Data", "Hora" and the name of every list entry (energy parts too).
QString listaNomes(const ListaLida& lista, Numeracao n, NomesMassa& nomes);

} // namespace TextoTeste
