#pragma once
// The fixture of the PUX96 G3 configuration tests: the ROQ300 fixture (a
// program state with a configured RS485 port, the test access words, the
// scripted dialogs and virtual time) with a simulated PUX96 G3 at address 1.
#include "roq300/roq300teste.h"
#include "sim/bus.h"
#include "sim/pux96g3.h"

namespace puxteste {
using namespace roq300teste;
} // namespace puxteste

class PuxTeste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        st.gTipoInstr = 407;
        pux = Pux96G3Sim::persona(inst(), revisao());
    }

    std::shared_ptr<Pux96G3Sim::Estado> pux;
};
