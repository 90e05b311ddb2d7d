#pragma once
// A simulated LYS144 network master: its 950-byte configuration memory
// starts with the factory image (bytes past 949 read as 255), and its
// holding registers hold one block of 100 registers per slave at
// 100 x (n - 1), with the slaves' measured values and the master's words.
//
// prepare() gives three slaves in the master's table (word 166 = 3 in each
// block): slave 1 a meter with valid data, slave 2 without valid data (word
// 177 = 0), slave 3 a WEX600 (word 172 = 1). The meter's block:
//   80..89  current 5000, 3 decimals, A; voltage 1150, 1 decimal, V; power
//           1000, 0 decimals, W; multiplier 3
//   94 1, 97 energy code 1
//   100..102 U1..U3 16384; 103..105 U12..U31 16384; 106..108 I1..I3 16384,
//   8192, -16384; 110..112 P 16384; 113 PT 16384; 114..121 Q, S 8192;
//   122..125 PF 16384, -8192, 16384, 16384; 126 frequency 9830;
//   127..129 12, 345, 678 (the other energies 0, 1, 0);
//   139..142 angles 4096, 4097, -2048, -4096; 143..148 demands 16384
// Function 72 is counted and never answered (no apply hook); broadcasts
// (address 0) are stored and never answered, as the bus does for every
// instrument.
#include "sim/instrument.h"

#include <QByteArray>
#include <QString>

namespace SimLys144 {

inline constexpr int kMemoria = 950;

// The factory image as this simulator knows it.
QByteArray memoriaFabrica();

enum class Bloco { Medidor, Invalido, Wex600 };
// Fills slave n's block (n = 1..31) with a meter's values, an invalid block
// or a WEX600, saying the master holds `escravos` slaves.
void bloco(SimInstrument& inst, int escravo, Bloco tipo, int escravos);

void prepare(SimInstrument& inst);

// The quep-sim profile "lys144": prepare(); false for any other name.
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace SimLys144
