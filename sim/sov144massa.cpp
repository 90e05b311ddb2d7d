/*
 * Sets up the simulated SOV144's mass-memory registers and chains a command hook that also handles
 * the mass reset. registros30 changes the setup to 28 values a record and writes a code list of
 * that length into EEPROM.
 */
#include "sim/sov144massa.h"

#include "link/frame.h"
#include "sim/massa.h"
#include "sim/sov144.h"

namespace Sov144Sim {

void memoriaMassa(SimInstrument& inst, const std::shared_ptr<Estado>& e)
{
    SimMassa::registros(inst, kValoresRegistro, kPonteiroMassa);
    // The hook that was installed before is kept and called after the reset handling, so earlier
    // command behaviour still answers the frame.
    const SimInstrument::CommandHook antes = inst.commandHook();
    // A weak reference keeps the hook from holding Estado alive; once Estado is gone, resets still
    // clear register 183 but are no longer counted.
    const std::weak_ptr<Estado> fraco = e;
    inst.setCommandHook([antes, fraco](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        if (f.size() > 2 && std::uint8_t(f[2]) == SubCodComando::ResetMassa) {
            in.setReg(183, 0);
            if (const auto s = fraco.lock())
                ++s->resetsMassa;
        }
        return antes ? antes(in, f) : std::nullopt;
    });
}

void registros30(SimInstrument& inst)
{
    constexpr int kN = 28;
    SimMassa::registros(inst, kN, kPonteiroMassa);
    QByteArray lista;
    // The list is the byte 15, the count 28, then 28 codes cycling through 230..242, stored at
    // EEPROM byte 943.
    lista.append(char(15)).append(char(kN));
    for (int i = 0; i < kN; ++i)
        lista.append(char(230 + i % 13));
    inst.setEeprom(943, lista);
}

} // namespace Sov144Sim
