#pragma once
// The simulated PUX96 G3 panel meter (type 407), built on the simulated
// ROQ300 (its 1 KB memory with pending and applied images, the faulty-byte
// knob, the energy reset on 16 to 390, the clock at 170..176 and the angles
// at 149..151 of Roq300Sim::servico, sub-code 30 of function 65 recorded).
// Its configuration memory is written with function 70; a frame may carry
// one 0 byte after the data, which is ignored.
//
// Configuration memory (imagem()):
//   0x000..0x0FF and 0x380..0x3FF  the meter's three factory blocks (product
//          403 in the block at 0), except as below
//   0x100..0x37F                    the default pattern (i * 7 + 3) & 0xFF
//   16    field words: 115 (115 V, 0 decimals), 0, 300, 100 A (0 decimals, A),
//         138 (13.8 with 1 decimal, kV), 1, 3, 138, 2, 6 (1.38 MW),
//         network type 3, energy field 5
//   44    header: 2540, 4399, 5000 (5 A), 3810, serial 1234, month 6, year
//         2025, product 407, then 0 x 5
//   revision 9 instead: 50 at 58 (secondary current 5.0 A in tenths)
//   166   RS485 record: 0, format 0 (8,n,2), address high, low (the
//         instrument's own address), 0, baud 1 (9600)
//   176   correction words 0, 0, 0
// Registers: 1 = revision (low byte), 2..5 = 0; the ROQ300's scale block.
//
// Function 72 makes the pending image the applied one; when the RS485
// record's address then differs from the instrument's and lies in 1..255,
// the meter answers there from the next frame on.
//
// Faults besides the ROQ300's: a 128-byte sector read (function 67) at an
// address in `setorFalhaUmaVez` gets no reply the first time it is asked.
#include "sim/roq300.h"
#include "sim/roq300servico.h"

#include <memory>
#include <set>

namespace Pux96G3Sim {

inline constexpr int kTipo = 407;
inline constexpr int kRs485 = 166;
inline constexpr int kCorrecao = 176;

struct Estado {
    std::shared_ptr<Roq300Sim::Estado> roq;
    std::shared_ptr<Roq300Sim::Servico> servico;
    std::set<int> setorFalhaUmaVez;   // sector starts whose first read goes unanswered
    int enderecosMudados = 0;         // apply frames that moved the meter
};

QByteArray imagem(int revisao = 10, int endereco = 1);

// Makes inst a PUX96 G3 of that firmware revision.
std::shared_ptr<Estado> persona(SimInstrument& inst, int revisao = 10);

// The quep-sim profiles "pux96g3" (revision 10) and "pux96g3-9", with the
// measured values of sim/pux96g3ind.h; "pux96g3" also with the harmonic
// analysis of Roq300Sim::analisePux.
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace Pux96G3Sim
