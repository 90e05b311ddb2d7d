#include "classic/signalling/valordigitado.h"

#include <cmath>

namespace {
// The magnitude, accumulated digit by digit in this order so that a later
// division by a scale meets the same rounding every time.
double magnitude(const QString& texto, bool& menos)
{
    double valor = 0;
    double divisor = 0;
    menos = false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            const int d = u - u'0';
            if (divisor == 0) {
                valor = valor * 10 + d;
            } else {
                valor = valor + d / divisor;
                divisor = divisor * 10;
            }
        } else if (u == u',' || u == u'.') {
            divisor = 10;
        } else if (u == u'-') {
            menos = true;
        }
    }
    return valor;
}
} // namespace

ValorDigitado Dec_Tx_Vl(const QString& texto)
{
    ValorDigitado v;
    if (texto.isEmpty())
        return v;
    bool menos = false;
    const double m = magnitude(texto, menos);
    v.VlDig = menos ? -m : m;
    const double t = v.VlDig >= 0 ? v.VlDig : 65536 + v.VlDig;
    v.VlDigH = std::floor(t / 256);
    v.VlDigL = t - 256 * v.VlDigH;
    return v;
}

double Dec_Tx_Vl_Evento(const QString& texto, bool* temSinal)
{
    bool menos = false;
    const double m = texto.isEmpty() ? 0 : magnitude(texto, menos);
    if (temSinal)
        *temSinal = menos;
    return m;
}
