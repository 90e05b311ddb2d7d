#pragma once
// The resets of a classic instrument: its energy counters (holding registers
// written with zeros, function 16) and its stored maximum and minimum values
// (command 65, sub-code 2). Each goes to one instrument or, at address 0, to
// every instrument of the network.
#include <QByteArray>
#include <QString>
#include <vector>

namespace ResetLogica {

// The energy counters, three holding registers each, by their first register.
struct Contador {
    int primeiro;
    const char* mnemonico;
};
// 127 active consumed "EPC", 130 active delivered "EPF", 133 reactive
// consumed "EQC", 136 reactive delivered "EQF".
const std::vector<Contador>& contadores();

// What one reset button clears: registers primeiro .. primeiro + quantidade - 1.
struct Zerar {
    int primeiro;
    int quantidade;
};
// The five buttons of the energy-counter reset, in the order cmdRstWc,
// cmdRstWf, cmdRstVc, cmdRstVf, cmdRst (all four counters in one frame).
const std::vector<Zerar>& botoesEnergia();

// [a, 16, first, count, 2 x count, zeros] with its CRC; each frame is empty
// where no byte holds the address a (byteEndereco).
QByteArray quadroZerar(int a, const Zerar& z);
// [a, 65, 2, 1, 0] with its CRC.
QByteArray quadroMaxMin(int a);

// The pause after a reset, before the screen closes.
inline constexpr int kPausaMs = 1000;
// Reply time-out of the address query.
inline constexpr int kTiqueMs = 100;

} // namespace ResetLogica
