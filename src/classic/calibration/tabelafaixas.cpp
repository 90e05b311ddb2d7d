/*
 * Builds the range-table frame: each of the six values is split into a high and a low byte, and
 * the pair is repeated for the three phases, giving 6 × 3 × 2 = 36 bytes.
 */
#include "classic/calibration/tabelafaixas.h"

#include "core/conv.h"

#include <QStringList>

namespace TabelaFaixas {

std::array<int, 6> valores()
{
    return {0, 0, 0, 4095, 4095, 4000};
}

std::optional<QString> texto(int addr, const std::array<int, 6>& v)
{
    for (int i = 0; i < 3; ++i)
        if (v[std::size_t(i)] < 0 || v[std::size_t(i) + 3] > 32767)
            return std::nullopt;
    QStringList bytes;
    for (int valor : v) {
        const int alto = valor / 256;
        // For example, 4000 gives alto 15 and baixo 160.
        const int baixo = valor - 256 * alto;
        for (int fase = 0; fase < 3; ++fase)
            bytes << conv::str(alto) << conv::str(baixo);
    }
    return conv::str(addr) + QStringLiteral(",69,00,16,00,36,") + bytes.join(QLatin1Char(','));
}

} // namespace TabelaFaixas
