/*
 * Reads the numbers typed into the signalling and event editors through lerDecimal, either signed
 * with its word bytes or as a magnitude.
 */
#include "classic/signalling/valordigitado.h"

#include "app/leituradecimal.h"

#include <cmath>

ValorDigitado Dec_Tx_Vl(const QString& texto)
{
    ValorDigitado v;
    if (texto.isEmpty())
        return v;
    v.VlDig = lerDecimal(texto).valor();
    // A negative value is taken as its 16-bit two's complement: -1 gives 65535, so VlDigH is 255
    // and VlDigL is 255.
    const double t = v.VlDig >= 0 ? v.VlDig : 65536 + v.VlDig;
    v.VlDigH = std::floor(t / 256);
    v.VlDigL = t - 256 * v.VlDigH;
    return v;
}

double Dec_Tx_Vl_Evento(const QString& texto, bool* temSinal)
{
    const LeituraDecimal l = lerDecimal(texto);
    if (temSinal)
        *temSinal = l.menos;
    return l.magnitude;
}
