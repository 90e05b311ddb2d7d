#pragma once
// A classic instrument as the live indication screens read it: its scale and
// measured-value registers 80 to 186, its maximum (190..229) and minimum
// (230..269) blocks, and the configuration bytes 69 to 118 that identify it.
//
// perfil() fills them with values each screen shows distinctly:
//   scale 80..89 = 5000, 3, 0, 2200, 1, 0, 1000, 0, 3, 3 (5 A with 3 decimals,
//   220.0 V, 1000 kW with 0 decimals, totals x3); 94 = 1; 97 = 1 (kWh)
//   diagnostics 90..93 = 7, 0xFFFF, 150, 0
//   U1..U3 100..102 = 16384 (220.0); U12 103 = 16384 (381.1); U23, U31 8192
//   I1 106 = 16384 (5.000), I2 107 = 8192 (2.500), I3 108 = 4096 (1.250)
//   P1 110 = 16384 (1000 kW), PT 113 = 16384 (3000 kW); Q1 114 = 8192 (500),
//   S1 118 = 16384; power factors 122 = 16384 (1.000), 125 = -14189 (-0.866)
//   frequency 126 = 8192 (50.00); energies 127..129 = 12, 345, 678
//   (12345.678), 133..135 = 1, 2, 500 (1002.500), 130..132 and 136..138 = 0
//   angles 139 = 4096 (90.0 Cap), 140 = 4097 (Ind), 141 = -4096, 142 = -4095
//   demands 143 = 16384 (5.000), 146 = 16384 (3000)
//   maximum block: U1 17000 (228.3 V), I1 19661 (6.000 A), the rest as the
//   live values; minimum block: U1 15000 (201.4 V), I1 8192 (2.500 A)
//   configuration memory: model 390 at 77..78, serial bytes 0, 5, 0, 100, 3
//   at 84..88 (serial 30005)
#include "sim/instrument.h"

#include <functional>
#include <optional>

namespace ClassicIndication {

void perfil(SimInstrument& inst);

// Whether a request reads (function 3 or 67) from this start.
bool leitura(const QByteArray& frame, int funcao, int inicio);

struct Animacao {
    // Each read of the main block finds I1 one count higher than the last.
    bool valoresMudam = false;
    // From the second read of the main block on, the current nominal is 1000.
    bool escalaMuda = false;
    // Faults chosen request by request (as SimInstrument::setFaultHook).
    SimInstrument::FaultHook falhas;
};
// Installs the behaviour (it takes the instrument's fault hook).
void animar(SimInstrument& inst, Animacao a);

} // namespace ClassicIndication
