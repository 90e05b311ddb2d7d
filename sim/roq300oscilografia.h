#pragma once
// The ROQ300's oscillography records and harmonic analysis, as the simulated
// ROQ300 keeps them (on top of Roq300Sim::persona; the quep-sim profile
// "roq300" adds them), and the PUX96 G3's harmonic analysis (analisePux; the
// profile "pux96g3" adds it).
//
// Six record slots (index 0..5, record number 1..6). The seeded slots:
//   0  empty
//   1  04/07/2005 21:36:40.500, period 6510, trigger row 3200
//   2  29/02/1972 00:00:00.000, 6510, 0
//   3  29/02/2000 12:34:56.789, 3255, 6399
//   4  29/02/2100 23:59:59.999, 6510, 1600
//   5  31/12/2024 08:00:00.250, 6510, 3200
// Sample i of channel c (0..5 = U1..I3) of slot s: amostra(s, c, i), a sine
// of 9272 (voltages) or 4636 (currents) counts plus s, with the words 0x8000
// at sample 0 and 40000 at sample 1 of channel 0.
//
// Register window:
//   20      harmonic words, block of channel c from 500 + stride c:
//           word k (from 1) = palavraHarmonica(c, k)
//   30      a recording into the first free slot (none free: nothing), at the
//           time of the instrument's absolute clock (Oscilografia::agora)
//   31      the record list, registers 500 + 10 (n - 1) + w = descriptor word w
//           of record n: 0..3 trigger time (0xFFFF in all four when empty),
//           4 period, 5 trigger row, 6..9 = 0
//   32 + q  record p1 (1..6), phase p2 (1..3), from sample p3: registers
//           500 + k = sample p3 + k of channel 3q + p2 - 1, k < 1600
// PUX96 G3 (analisePux): command 20 with the stride 64.
// Function 65:
//   9   [a, 65, 9, slot] -> 42 bytes [a, 65, 9, 0, 16 words, 4 bytes 0, CRC]:
//       word 0 = 65535 when empty, words 2..5 the time, 6 period, 7 trigger row
//   8   [a, 65, 8, q, ph, slot, off hi, off lo, count, 0] -> [a, 65, 8, count,
//       count samples of channel 3q + ph from off, CRC]
//   10  [a, 65, 10, n] erases slot n (0..5); the numbers heard are kept
//   30  [a, 65, 30, 5] a recording into the first free slot
// Other commands and window commands go to the hooks set before. Reads may
// carry one 0 byte after their count.
#include "sim/instrument.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Roq300Sim {

struct Oscilografia {
    struct Registro {
        bool ocupado = false;
        std::array<std::uint16_t, 4> tempo{};
        std::uint16_t periodo = 0;
        std::uint16_t gatilho = 0;
    };
    std::array<Registro, 6> lugares;
    std::vector<int> apagados;   // the numbers of sub-code 10 heard
    int disparos = 0;            // recordings started (30 and 65/30/5)

    static std::uint16_t amostra(int slot, int canal, int i);
    // The descriptor word w (0..9) of slot s as command 31 lists it.
    std::uint16_t descritor(int slot, int w) const;
    // Records a new recording in the first free slot; false when none is free.
    bool gravar();
    // The instrument's absolute clock (milliseconds since 1970), when it has
    // one: a recording takes its time from it, else tempoDisparo().
    std::function<quint64()> agora;
};

// The time words of a recording made without a clock: 01/01/2026 12:00:00.000.
std::array<std::uint16_t, 4> tempoDisparo();

std::uint16_t palavraHarmonica(int canal, int k);

// Adds the records and the harmonic analysis of the ROQ300 (stride 128).
std::shared_ptr<Oscilografia> oscilografia(SimInstrument& inst);
// Adds the PUX96 G3's harmonic analysis (stride 64).
void analisePux(SimInstrument& inst);

} // namespace Roq300Sim
