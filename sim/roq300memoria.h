#pragma once
// The ROQ300's load profile as a simulated ROQ300 keeps it (on top of
// Roq300Sim::persona), in the instrument's 65536-word mass memory:
//
// The mass-memory list (0x3AF): interval 15, count 6, codes 100, 106, 127,
// 128, 129, 159, so records of N = 6 data words, L = 10 words. Register 182 =
// 6, register 183 = the write pointer P = 10, so that position 1 starts at
// word 0 and position 2 wraps to 65526.
// Position k (1 the newest) holds the time `recente` minus 15 minutes per
// step (milliseconds since 1970 on the instrument's calendar) and the words
//   U1N 16384 - k, I1 8192 + k, EPC 12, 345, 678 + k (an energy of
//   12345.678 + k/1000), THD U1 1638,
// for every position of the ring, 1 to 6143.
// The scale registers are those of the persona (80 = 5000, 81 = 3, 83 = 220,
// 94 = 1, 97 = 5, ...).
#include "sim/instrument.h"

#include <QDateTime>
#include <memory>
#include <optional>

namespace Roq300Sim {

inline constexpr int kPonteiroMassa = 10;
inline constexpr int kTamanhoRegistroMassa = 10;

void memoriaMassa(SimInstrument& inst, const QDateTime& recente);
// The time words of position k as memoriaMassa writes them.
std::array<std::uint16_t, 4> tempoMassa(const QDateTime& recente, int k);

// The sag/swell memory (SimInstrument::sagSwell(), 6 words a record) as the
// ROQ300 keeps it: registers 77 to 79 are 1000, 3, 1 (a voltage reference of
// 1.000 and the factor 1, so the values' full scale is the nominal, register
// 83); register 269 is its write pointer in words (the memory's
// size unless `ponteiro` says otherwise); function 65 sub-code 11 reads words
// from a word address ([a, 65, 11, hi, lo, 0, count], reply [a, 65, 11,
// count, the words, CRC], 0 past the records) and sub-code 12 empties it;
// the register window's command 40 copies words p1 .. p1 + p2 - 1 to
// registers 500 on and command 41 empties it. The words form a ring of 65536:
// word 65536 is word 0. Other commands go to the hooks set before. The seeded records (kEventosSag):
//   sag on phase 1 from 29/02/2000 10:00:00.000, 250 ms, counts 9000 and 15000
//   swell on phase 2 from 01/03/2100 08:00:00.500, 1.5 s, 21000 and 18543
//   input 3 from 29/02/2000 11:00:00.000, 2 s
//   sag on phase 3 from 29/02/2000 12:00:00.000, 100 ms, 5000 and 16000
struct SagSwellSim {
    std::optional<int> ponteiro;
};
inline constexpr int kEventosSag = 8;
std::vector<std::uint16_t> eventosSag();
std::shared_ptr<SagSwellSim> memoriaSagSwell(SimInstrument& inst);
// The sag/swell memory full: 10922 records (65532 words), the seeded ones
// over and over.
inline constexpr int kEventosSagCheia = 10922;
void encherSagSwell(SimInstrument& inst);

} // namespace Roq300Sim
