#pragma once
// The measured values of the simulated ROQ300, as its indication screens read
// them (on top of Roq300Sim::persona; the quep-sim profiles call medicoes()):
//   scale 77..89: 0, 0, 0, 5000, 3, 0, 2200, 1, 0, 3300, 0, 3, 1
//     (currents 5.000 A, voltages 220.0 V, powers 3300 kW per phase)
//   100..102 = 16384 (220.0 V), 103..105 = 16384, 106..108 = 8192, 109 = 0,
//   110..113 = 8192, 114..117 = 4096, 118..121 = 9000,
//   122..125 = -8192 (power factor -0.500), 126 = 9830 (60.00 Hz),
//   127..138 = four energy counters (123, 456, 789), (1, 2, 3), (10, 20, 30),
//     (7, 8, 9), 139..142 = 5461 (120.0 degrees),
//   143..145 = 4096, 146..148 = 2048, 149..151 = 0, -5461, 5461,
//   152..154 = 1000, -4461, 6461, 155..158 = 14189, 159..164 = 1000,
//   177..180 = 8192 (50.0 %), 181 = 5 (inputs 1 and 3).
// Waveform capture (register-window command 10): channel c (0..5) holds a
// sine of 250 samples, amplitude 10000 (voltages) or 5000 (currents), with
// the words 65535 at sample 0 and 0x8000 at sample 1 of channel 5. Other
// window commands go to the hook set before.
#include "sim/instrument.h"

namespace Roq300Sim {

void medicoes(SimInstrument& inst);

// The sample of channel c (0..5), i (0..249) that command 10 places.
std::uint16_t amostraOnda(int canal, int i);

} // namespace Roq300Sim
