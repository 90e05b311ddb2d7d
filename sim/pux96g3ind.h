#pragma once
// The measured values of the simulated PUX96 G3, as its indication screens
// read them: the ROQ300's values and waveform capture (sim/roq300medicoes.h)
// under the scale of a 13.8 kV, 100 A meter:
//   scale 77..89: 0, 0, 0, 1000, 1, 0, 138, 1, 3, 1100, 1, 3, 1
//     (currents 100.0 A, voltages 13.8 kV, powers 110.0 kW per phase)
// so 100..102 = 16384 read 13.8 kV, 106..108 = 8192 read 50.0 A, 110..112 =
// 8192 read 55.0 kW and the total 113 = 8192 reads 165.0 kW.
#include "sim/instrument.h"

namespace Pux96G3Sim {

void medicoes(SimInstrument& inst);

} // namespace Pux96G3Sim
