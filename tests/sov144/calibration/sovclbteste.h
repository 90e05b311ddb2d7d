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
    void passar(int ms) { vc.clock.advance(ms); }
    // The frames heard with this function and 16-bit start, in hex.
    std::vector<std::string> quadros(int fn, int inicio = -1)
    {
        std::vector<std::string> out;
        for (const QByteArray& f : ouvidosFn(fn))
            if (inicio < 0 || (f.size() >= 4 && ((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3])) == inicio))
                out.push_back(testbytes::hex(f));
        return out;
    }
    std::shared_ptr<Sov144Sim::Calibracao> cal;
};
