#pragma once
// The measured values of a simulated KAV SA, as its indication screens read
// them, on the meter's own register map and on the classic one (the same
// registers from 80 on):
//   77..89  100, 0, 100 (waveform voltage factor), 5000, 3, 0 (5.000 A),
//           2200, 1, 0 (220.0 V), 1100, 0, 3 (1100 kW per phase), 3 (totals)
//   94 = 1 (two's complement), 97 = 5 (energies in MWh)
//   100..102 = 16384 (220.0 V; line 381.1 V), 103..105 = 16384,
//   106..108 = 8192 (2.500 A), 109 = 0xFFFF (-1 count),
//   110..113 = 8192, 114..117 = 4096, 118..121 = 9000,
//   122..125 = -8192 (-0.500), 126 = 8192 (50.00 Hz),
//   127..138 = energies (12, 345, 678), (1, 2, 3), (10, 20, 30), (7, 8, 9),
//   139..142 = 5461 (120.0 degrees), 143..145 = 4096, 146 = 2048,
//   147 = 0x8000 (-32768), 148 = 2048, 149..151 = 0, -5461, 5461,
//   152..154 = 1000, -4461, 6461, 155..158 = 14189, 159..164 = 1000 (6.1 %)
// With the classic identification, configuration memory bytes 77, 78 = 390
// (a KAV144 on the classic map) and 84..88 = 0x12, 0x34, 0x00, 0x2A, 0x05
// (serial number 42054660).
// Waveform capture (register-window command 10): channel c (0..5: U1..U3,
// I1..I3) holds 250 samples of a sine of 9272 counts amplitude, two periods,
// the phases 120 degrees apart and the currents 30 degrees behind.
#include "sim/instrument.h"

namespace KavSaIndSim {

void medicoes(SimInstrument& inst, bool identificacaoKav144 = true);

// The sample i (0..249) of channel c (0..5) that command 10 places.
std::uint16_t amostraOnda(int canal, int i);

// The quep-sim profiles, given as "@NAME": "kavsa-ind", the simulated KAV SA
// (its 1 KB memory and function 67 from its image) with these values, and
// "kav144-ind", a classic KAV144 with these values and the identification.
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace KavSaIndSim
