/*
 * Converts between degrees, measured angle words and the phase-correction byte, and builds the
 * angle read request.
 */
#include "classic/calibration/angulofase.h"

#include "core/conv.h"

#include <cmath>

namespace AnguloFase {

QString textoLeitura(int addr)
{
    return conv::str(addr) + QStringLiteral(",03,00,139,00,04");
}

double graus(int palavra)
{
    return palavra * 360.0 / 16384.0;
}

std::uint8_t byteCorrecao(double offset, bool* limitado)
{
    // Offset 1.0 gives floor(22.5) = 22, so p is 44. Offset -1.0 gives floor(-22.5) = -23, so p is
    // -46, stored as 210.
    const double p = 2 * std::floor(22.5 * offset);
    bool fora = false;
    int v;
    if (p > kLimite) {
        v = kLimite;
        fora = true;
    } else if (p < -kLimite) {
        v = -kLimite;
        fora = true;
    } else {
        v = int(p);
    }
    if (limitado)
        *limitado = fora;
    return std::uint8_t(v < 0 ? v + 256 : v);
}

double grausDoByte(std::uint8_t b)
{
    const int v = b < 128 ? b : b - 256;
    return v / 22.5 / 2;
}

QString textoAngulo(double graus)
{
    return conv::format(graus, QStringLiteral("#.00"));
}

QString textoByte(std::uint8_t b)
{
    return conv::format(grausDoByte(b), QStringLiteral("0.0"));
}

} // namespace AnguloFase
