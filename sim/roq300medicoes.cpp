/*
 * Loads the measured-value registers of the simulated ROQ300 and wraps the register-window hook so
 * that command 10 fills six channels of waveform samples. Any other command is passed to the hook
 * that was installed before, so medicoes must run after the layers it should wrap.
 */
#include "sim/roq300medicoes.h"

#include <cmath>

namespace Roq300Sim {

std::uint16_t amostraOnda(int c, int i)
{
    if (c == 5 && i == 0)
        return 65535;
    if (c == 5 && i == 1)
        return 0x8000;
    const double amp = c < 3 ? 10000 : 5000;
    const double fase = (c % 3) * 2 * M_PI / 3 + (c >= 3 ? 0.3 : 0);
    // Each channel is a sine with a period of 125 samples, shifted by its phase. For example,
    // channel 1 at i = 0 gives 10000 · sin(-2π/3) ≈ -8660, which is stored as the 16-bit word
    // 56876.
    const int v = int(std::lround(amp * std::sin(2 * M_PI * i / 125.0 - fase)));
    return std::uint16_t(v & 0xFFFF);
}

void medicoes(SimInstrument& inst)
{
    auto s = [](int v) { return std::uint16_t(v & 0xFFFF); };
    inst.setRegs(77, {0, 0, 0, 5000, 3, 0, 2200, 1, 0, 3300, 0, 3, 1});
    std::vector<std::uint16_t> r = {
        16384, 16384, 16384, 16384, 16384, 16384, 8192, 8192, 8192, 0,   // 100..109
        8192, 8192, 8192, 8192, 4096, 4096, 4096, 4096,                    // 110..117
        9000, 9000, 9000, 9000,                                             // 118..121
        s(-8192), s(-8192), s(-8192), s(-8192), 9830,                       // 122..126
        123, 456, 789, 1, 2, 3, 10, 20, 30, 7, 8, 9,                        // 127..138
        5461, 5461, 5461, 5461,                                             // 139..142
        4096, 4096, 4096, 2048, 2048, 2048,                                 // 143..148
        0, s(-5461), 5461, 1000, s(-4461), 6461,                            // 149..154
        14189, 14189, 14189, 14189,                                         // 155..158
        1000, 1000, 1000, 1000, 1000, 1000,                                 // 159..164
    };
    inst.setRegs(100, r);
    inst.setRegs(177, {8192, 8192, 8192, 8192, 5});
    SimInstrument::WindowHook antes = inst.windowHook();
    inst.setWindowHook([antes](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        if (cmd != 10) {
            if (antes)
                antes(in, cmd, p);
            return;
        }
        // Each channel fills a 256-register block starting at kWindowResult + 256 · c. Only
        // samples 0..249 carry the wave, and registers 250..255 of each block are set to 0.
        for (int c = 0; c < 6; ++c)
            for (int i = 0; i < 256; ++i)
                in.setReg(SimInstrument::kWindowResult + 256 * c + i, i < 250 ? amostraOnda(c, i) : 0);
    });
}

} // namespace Roq300Sim
