#pragma once
// The mass memories and counters that the mass-memory readers read out of a
// simulated instrument.
//
// A classic mass memory: the scale registers 80 to 97 (a KAV G3's: 5.000 A,
// 120.0 V, 600.0 per 16384 counts, totals x 1, two's complement words, energy
// code 1), the information registers 182 (N) and 183 (the write position P),
// the logging list (count and codes) in RAM at 17007 or, for the ROQ300 and
// the SOV144, in the configuration memory at 0x3AF (a byte, the count, the
// codes), and records of S = N + 2 words (N + 4 with four time words) below
// P in the 65536-word mass-memory space, every index from 1 (the newest) to
// 61439 / S. Each word derives from the record's index R:
//   classic date word   = (R % 100, R / 100 % 100)   -> date text "RR / HH"
//   classic time word   = (R % 24, R % 60)
//   time word k (0..3)  = 4 R + k                    (four-word layout)
//   value word j        = valor(R, j) = 100 j + R
// Function 65 sub-code 4 empties the space and also sets P to 0.
//
// The FAW 30: its counters in registers 0 to 11; a function 69 write of 24
// bytes at address 0 (the clear) sets them to 0.
#include "sim/instrument.h"

#include <QString>
#include <array>
#include <vector>

namespace SimMassa {

enum class Lista { Ram, Eeprom };

struct Memoria {
    int N = 4;
    int P = 600;
    std::vector<int> codigos;
    int contagem = -1;            // the list count stored; < 0: the number of codes
    Lista lista = Lista::Ram;
    bool quatroPalavras = false;  // four time words a record
};

inline std::uint16_t valor(int R, int j) { return std::uint16_t((100 * j + R) & 0xFFFF); }
// The words of record R (index 1 the newest) for records of S words.
std::vector<std::uint16_t> registro(int R, int S, bool quatroPalavras);

void escalaKavG3(SimInstrument& inst);
// The information registers 182..186 (N, P, 0, 0, 0) and every record of the
// ring below P.
void registros(SimInstrument& inst, int N, int P, bool quatroPalavras = false);
// Writes the list, the information registers and the records (and the scales
// when the instrument has none of its own yet is not asked: call escalaKavG3).
void memoria(SimInstrument& inst, const Memoria& m);

void faw30(SimInstrument& inst, const std::array<std::uint16_t, 12>& contadores);

// Profiles for quep-sim --instrument ADDR:@NAME:
//   massa-kavg3   a KAV G3 logging U1N, I1, EPC, f and Phi1 (N = 7, P = 6000)
//   massa-kavg3-s6  a KAV G3 logging U1N, I1, f and Phi1 (N = 4, S = 6, P = 6000)
//   massa-kav144  the same quantities as massa-kavg3 in the even numbering
//   massa-roq300  the same list at 0x3AF with four time words
//   faw30         a FAW 30 with counters 3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace SimMassa
