/*
 * Prepares a classic instrument for the single-setting, serial-setting and reset screens.
 * ajustes() writes the setting bytes, energy counters and maximum and minimum blocks; the two
 * variants then overwrite single bytes. aplicaSerial() installs an apply hook that scans the write
 * log for configuration-memory writes to the serial settings since the previous apply. When it
 * finds one, it copies the stored codes into a shared record that the caller keeps reading.
 */
#include "sim/classicsettings.h"

#include "link/frame.h"

namespace ClassicSettings {

namespace {
// Each int is cut to one byte; consecutive values fill consecutive addresses.
void ee(SimInstrument& inst, int addr, std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    inst.setEeprom(addr, out);
}

bool cobre(const SimInstrument::Write& w, int endereco)
{
    // Half-open range: a write of 3 bytes at 81 covers 81, 82 and 83.
    return w.start <= endereco && endereco < w.start + int(w.bytes.size());
}
} // namespace

void ajustes(SimInstrument& inst)
{
    ee(inst, 135, {16});
    ee(inst, 240, {2, 1});
    ee(inst, 243, {1, 0});
    // The stored address is the instrument's current one, so an apply without changes leaves it
    // where the bus already finds it.
    ee(inst, 82, {5, inst.address()});
    ee(inst, 245, {3});
    for (int i = 0; i < 12; ++i)
        inst.setReg(127 + i, std::uint16_t(1001 + i));
    for (int k = 0; k < 40; ++k) {
        inst.setReg(190 + k, std::uint16_t(2000 + k));
        inst.setReg(230 + k, std::uint16_t(3000 + k));
    }
}

void codigosDesconhecidos(SimInstrument& inst)
{
    ee(inst, 82, {7});
    ee(inst, 245, {9});
}

void enderecoZero(SimInstrument& inst)
{
    ee(inst, 83, {0});
}

std::shared_ptr<const SerialAplicada> aplicaSerial(SimInstrument& inst)
{
    auto aplicada = std::make_shared<SerialAplicada>();
    // Starts at the current log size, so writes made before the hook exists never trigger an
    // apply.
    auto vistas = std::make_shared<std::size_t>(inst.writes().size());
    inst.setApplyHook([aplicada, vistas](SimInstrument& i) {
        const auto& w = i.writes();
        bool escrita = false;
        // If the log has become shorter than the count seen, nothing is scanned this time and the
        // count restarts at its size.
        for (std::size_t k = std::min(*vistas, w.size()); k < w.size(); ++k) {
            const bool memoria = w[k].function == CodFuncao::EscreverEeprom || w[k].function == CodFuncao::EscreverEeprom70;
            if (memoria && (cobre(w[k], 82) || cobre(w[k], 83) || cobre(w[k], 245)))
                escrita = true;
        }
        *vistas = w.size();
        // No apply is counted, and the last recorded settings stay.
        if (!escrita)
            return;
        const QByteArray& mem = i.eeprom();
        aplicada->baud = std::uint8_t(mem[82]);
        aplicada->formato = std::uint8_t(mem[245]);
        aplicada->endereco = std::uint8_t(mem[83]);
        ++aplicada->aplicacoes;
        // An address of 0 is recorded, but the instrument keeps its old one.
        if (aplicada->endereco != 0)
            i.setAddress(std::uint8_t(aplicada->endereco));
    });
    return aplicada;
}

} // namespace ClassicSettings
