#pragma once
// What the SOV144's calibration screens need of a simulated SOV144 (on top
// of Sov144Sim::persona and the ROQ300's service behaviour,
// sim/roq300servico.h):
//
// Angles and analog outputs: the 1 KB instruments' (sim/calibracao1k.h).
// Pt100: register 169 (168 = 0) is the input's raw reading, kContasPorOhm
//   counts an ohm of the settable resistance; queued readings, when there are
//   any, are given first, one a read.
// Analog inputs: registers 177..180 = the settable current of each input in
//   percent of 20 mA plus that input's error in percentage points, 16384 = 100 %.
// Headers: cabecalho() writes the layout at 44, cabecalhoAntigo() the older
//   one at 48 (they overlap: one or the other).
#include "sim/calibracao1k.h"

#include <array>
#include <atomic>
#include <deque>
#include <memory>

namespace Sov144Sim {

struct Calibracao : Calibracao1kSim::Estado {
    static constexpr double kContasPorOhm = 10.0;
    std::atomic<double> resistencia{100.0};
    std::deque<int> leiturasPt100;
    std::array<double, 4> correnteMa{4, 4, 4, 4};
    std::array<double, 4> erroEntrada{};
};

// Adds the calibration behaviour to a SOV144 persona.
std::shared_ptr<Calibracao> calibracao(SimInstrument& inst);

using Calibracao1kSim::cabecalho;
// The older header at 48: serial, month, year, product, voltage x 10, current x 10.
void cabecalhoAntigo(SimInstrument& inst, int serie, int mes, int ano, int produto, int tensao10, int corrente10);

using Calibracao1kSim::faltarNa;

// The profile "sov144-calibracao" of quep-sim: the SOV144 with the calibration
// behaviour, U2 0.5 degree off, and the Pt100 resistance read from the
// standard input as lines "pt100 OHMS" (each answered "pt100 OHMS").
bool perfilCalibracao(SimInstrument& inst, const QString& nome);

} // namespace Sov144Sim
