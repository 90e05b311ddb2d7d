/*
 * Decodes the PUX96 G3 calibration header from the reply's words, builds the serial-number text,
 * and frames the line-voltage correction write through Calibracao.
 */
#include "pux96g3/config/calibracaopux.h"

#include "common/mapaee1k.h"
#include "common/calibracao.h"

namespace CalibracaoPux {

Cabecalho cabecalho(const QByteArray& r)
{
    auto h = [&r](int k) { return Calibracao::lerWord(r, k); };
    Cabecalho c;
    // H2 of 100 means 1 A and 500 means 5 A. Any other value leaves corrente empty.
    if (h(2) == 100)
        c.corrente = 1;
    else if (h(2) == 500)
        c.corrente = 5;
    c.nrSerie = nrSerie(h(7), h(6), h(5), h(4));
    return c;
}

QString nrSerie(int produto, int ano, int mes, int serie)
{
    // Pads with zeros to the width but never cuts, so a longer value makes the text longer.
    auto z = [](int v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); };
    return z(produto, 3) + z(ano % 100, 2) + z(mes, 2) + z(serie, 4);
}

std::optional<QByteArray> escritaCorrecao(int a, double angU2, double angU3)
{
    return Calibracao::escritaCorrecoes(a, kCorrecao, MapaEe1K::kEscrita70, Calibracao::cmpUL(angU2, angU3));
}

} // namespace CalibracaoPux
