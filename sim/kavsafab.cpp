/*
 * Keeps the KAV SA mass-memory list in one place. listaMassa lays interval 15, the code count and
 * the codes into a zero-filled 41-byte block. memoriaMassa gives SimMassa the same codes with
 * pointer kPonteiroMassa.
 */
#include "sim/kavsafab.h"

#include "sim/massa.h"

namespace KavSaSim {

const std::vector<int>& codigosMassa()
{
    static const std::vector<int> c = {100, 106, 127, 128, 129, 126, 139, 159};
    return c;
}

QByteArray listaMassa()
{
    QByteArray b(41, '\0');
    b[0] = 15;
    b[1] = char(codigosMassa().size());
    for (std::size_t k = 0; k < codigosMassa().size(); ++k)
        b[2 + int(k)] = char(std::uint8_t(codigosMassa()[k]));
    return b;
}

void memoriaMassa(SimInstrument& inst)
{
    SimMassa::Memoria m;
    m.N = int(codigosMassa().size());
    m.P = kPonteiroMassa;
    m.codigos = codigosMassa();
    m.lista = SimMassa::Lista::Eeprom;
    SimMassa::memoria(inst, m);
}

} // namespace KavSaSim
