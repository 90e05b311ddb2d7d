// The harmonic and waveform screens at a shared address that is no
// instrument's (0, the broadcast, and 256 and 257, which no byte holds):
// their polls send nothing and each names the address in its panel.
#include "harmonicosteste.h"
#include "enderecoinvalido.h"

#include "harmonics/frmformaonda.h"
#include "harmonics/frmhrmgrafico.h"
#include "harmonics/frmhrmtabela.h"

using enderecoinvalido::Caso;

namespace {
template <class T>
std::function<QWidget*()> poll(ProgramState& st, VirtualClock& relogio)
{
    return [&st, &relogio]() -> QWidget* {
        T* t = Screen::mostrar<T>(st);
        relogio.advance(5000);
        return t;
    };
}
} // namespace

TEST_F(HarmonicosTeste, AtAnAddressNoInstrumentHasNothingGoesOutAndTheAddressIsNamed)
{
    const std::vector<Caso> casos = {
        {"ROQ300 tabela", poll<frmROQ300HrmU>(st, vc.clock)},
        {"ROQ300 gráfico", poll<frmROQ300Hrm_G>(st, vc.clock)},
        {"ROQ300 forma de onda", poll<frmROQ300FO>(st, vc.clock)},
        {"PUX96 G3 tabela", poll<frmPUXG3HrmU>(st, vc.clock)},
        {"PUX96 G3 gráfico", poll<frmPUXG3Hrm_G>(st, vc.clock)},
        {"PUX96 G3 forma de onda", poll<frmPUXG3FO>(st, vc.clock)},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}
