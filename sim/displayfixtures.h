#pragma once
// Simulated classic instruments for the display screens: the type codes, the
// display settings (configuration memory 123 to 131 and 160, RAM 0x0B58 to
// 0x0B63 and 0x0C3A) and the display loop (191 to 208 and 336 to 395, RAM
// 0x3D30, 0x3D32, 0x5170, 0x5184, 0x5198).
//
// PUX144 (product 391): 5000 A (kA, 2 decimals), 13800 V (kV, 1 decimal),
//   5 A, 115 V, calibration 57.5 V, energy field 5, baud code 2, RS485
//   address 37, serial 12345 made 11/2019, 2500 Wh per pulse, network types
//   2 and 3, local configuration 16, 15 min integration, analog output 3,
//   fault summary 2, language 3, revision 1.31; displays: sampling 3, 2, 5 s,
//   modes 0, 0, 0, variables 9, 21, 26; manual-step flag 0; loop of 4 steps,
//   text "PUX144 LOOP 1   "; loop tables below (15 steps each, steps 16 to
//   20 empty), and the same in the RAM copies. The same contents are in
//   tests/classic/fixtures/pux144.txt for quep-sim.
// Unusual displays: codes and times no screen offers: display 1 code 4,
//   mode 0, time 4; display 2 code 255, mode 1, time 0; display 3 code 0,
//   mode 4, time 10.
// PUX96 default loop: steps 1 to 20 of the three loops as the PUX96's
//   default loop (codes 52 to 58 and 255 among them), 15 steps, and a loop
//   text holding the byte 255.
#include "sim/instrument.h"

#include <QByteArray>
#include <cstdint>

namespace DisplayFixtures {

// The product code at configuration memory 77 and 78 (385, 387, 391, 392, 401, ...).
void tipo(SimInstrument& inst, int codigo);

void pux144(SimInstrument& inst);
void displaysIncomuns(SimInstrument& inst);
void loopPux96(SimInstrument& inst);

// Steps 1 to 15 of loop 1, 2 or 3 of the PUX144.
QByteArray loopPux144(int display);
// The 60 bytes of the PUX96 default loop (steps 1 to 20 of displays 1 to 3).
QByteArray bytesLoopPux96();
// The PUX144's loop text.
inline constexpr const char* kTextoPux144 = "PUX144 LOOP 1   ";

// A fault hook: the instrument answers its first n requests and none after
// (each later request is still acted on).
SimInstrument::FaultHook semRespostaApos(int n);

} // namespace DisplayFixtures
