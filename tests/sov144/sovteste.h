#pragma once
// The fixture of the SOV144 configuration tests: the 1 KB fixture with a
// simulated SOV144 at address 1.
#include "../roq300/roq300teste.h"
#include "sim/sov144.h"

class SovTeste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        st.gTipoInstr = 402;
        sov = Sov144Sim::persona(inst());
        roq = sov->roq;
    }
    std::shared_ptr<Sov144Sim::Estado> sov;
};
