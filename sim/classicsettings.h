#pragma once
// Simulated classic instruments for the single-setting, serial-setting and
// reset screens.
//
// ajustes() fills the places those screens read, write or clear; every other
// cell keeps the instrument's default pattern:
//   EE 135 local configuration 16 (disabled), 240 fault summary 2 (fault
//   occurrence), 241 display language 1 (Portuguese), 243 word format 1
//   (two's complement), 244 application 0 (consumption);
//   EE 82 baud code 5 (19200), 83 the instrument's own address, 245 byte
//   format 3 (8,n,1);
//   energy counters: registers 127..138 = 1001 .. 1012;
//   maximum block 190..229 = 2000 + k, minimum block 230..269 = 3000 + k.
// The same contents for an instrument at address 1 are in
// tests/classic/fixtures/ajustes.txt (to lay over kavg3.txt for quep-sim).
//
// aplicaSerial() makes the instrument take the RS485 settings written to its
// configuration memory when it is told to apply them (function 72): once EE
// 82, 83 or 245 has been written since the last apply, the next apply makes
// EE 83 its address (the bus then finds it there; 0 is refused) and records
// the baud and byte-format codes it now uses. The simulated line keeps its
// own speed and format.
#include "sim/instrument.h"

#include <memory>

namespace ClassicSettings {

void ajustes(SimInstrument& inst);
// Variants: codes that match no option (baud 7, byte format 9), and a
// stored address of 0.
void codigosDesconhecidos(SimInstrument& inst);
void enderecoZero(SimInstrument& inst);

// The RS485 settings an instrument applied last (-1 before any).
struct SerialAplicada {
    int baud = -1;
    int endereco = -1;
    int formato = -1;
    int aplicacoes = 0;   // applies that took new settings
};
std::shared_ptr<const SerialAplicada> aplicaSerial(SimInstrument& inst);

} // namespace ClassicSettings
