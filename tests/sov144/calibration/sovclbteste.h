#pragma once
// The fixture of the SOV144 calibration screen tests: the simulated SOV144
// with its calibration behaviour, in virtual time.
#include "../sovteste.h"
#include "sim/sov144calibracao.h"

class SovClbTeste : public SovTeste {
protected:
    void SetUp() override
    {
        SovTeste::SetUp();
        cal = Sov144Sim::calibracao(inst());
    }
    std::shared_ptr<Sov144Sim::Calibracao> cal;
};
