#include "sim/roq300memoria.h"

#include "link/tempoms1970.h"

namespace Roq300Sim {

std::array<std::uint16_t, 4> tempoMassa(const QDateTime& recente, int k)
{
    const QDateTime t = recente.addSecs(-qint64(k - 1) * 15 * 60);
    const QDate d = t.date();
    const QTime h = t.time();
    const quint64 ms =
        TempoMs1970::codificar(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()).value_or(0);
    const auto p = TempoMs1970::palavras(ms);
    return {p[0], p[1], p[2], p[3]};
}

void memoriaMassa(SimInstrument& inst, const QDateTime& recente)
{
    const int lista[] = {15, 6, 100, 106, 127, 128, 129, 159};
    QByteArray& mem = inst.eeprom();
    for (int i = 0; i < 8; ++i)
        mem[0x3AF + i] = char(lista[i]);
    inst.setReg(182, 6);
    inst.setReg(183, kPonteiroMassa);
    const int L = kTamanhoRegistroMassa;
    std::vector<std::uint16_t>& m = inst.massa();
    for (int k = 1; k <= 61439 / L; ++k) {
        int a = (kPonteiroMassa - k * L) % 65536;
        if (a < 0)
            a += 65536;
        const auto t = tempoMassa(recente, k);
        const std::uint16_t w[kTamanhoRegistroMassa] = {
            t[0], t[1], t[2], t[3], std::uint16_t(16384 - k), std::uint16_t(8192 + k), 12, 345,
            std::uint16_t(678 + k), 1638};
        for (int j = 0; j < L; ++j)
            m[std::size_t((a + j) % 65536)] = w[j];
    }
}

} // namespace Roq300Sim
