#pragma once
// The simulated JEB power factor controller: its input registers, read with
// function 4, and nothing else.
//
//   0..37     19 floats, each in two registers, the first holding the low 16
//             bits: 230.5 V, 3.2 %, 60.0 Hz, 229.8 V, 125.4 A, 12.5 %,
//             124.5 A, 38.9 A, 118.3 A, cos phi 1.05 (capacitive, shown as
//             0.95), power factor 0.94, 27268.2 W, 8966.5 Var, 28904.7 VA,
//             then 15.5, 16.5, 17.5, 18.5, 19.5 (read, not shown)
//   501..548  voltage harmonics, word k (register 500 + k) = 10 k
//   601..648  current harmonics, word k (register 600 + k) = 10 k
// Any other function, or a read that reaches outside these three ranges,
// gets a Modbus exception (1 for a function, 2 for a range).
//
// Faults the JEB screens are tried with: silence, a 250 ms delay, a reply of
// 102 bytes (one byte too many) and a 5-byte exception reply.
#include "sim/instrument.h"

#include <QString>
#include <array>

namespace SimJeb {

inline constexpr std::array<float, 19> kMedicoes = {
    230.5f, 3.2f, 60.0f, 229.8f, 125.4f, 12.5f, 124.5f, 38.9f, 118.3f, 1.05f,
    0.94f, 27268.2f, 8966.5f, 28904.7f, 15.5f, 16.5f, 17.5f, 18.5f, 19.5f};

// Makes inst a JEB controller.
void persona(SimInstrument& inst);
// The quep-sim profile "jeb".
bool perfil(SimInstrument& inst, const QString& nome);

SimFaults silencio();
SimFaults atraso250();
SimFaults respostaLonga();
SimFaults excecao();

} // namespace SimJeb
