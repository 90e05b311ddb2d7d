#pragma once
// What the SOV144's calibration screens need of a simulated SOV144 (on top
// of Sov144Sim::persona and the ROQ300's service behaviour,
// sim/roq300servico.h):
//
// Angles: registers 139..141 hold each phase's deviation (Servico::desvioFase)
//   plus its trim times kGrausPorAjuste, the trim being the last 65/30/4 value
//   heard for that phase (0 at the start); 142 their mean. Registers 149..151
//   the phase-voltage angles as the ROQ300's (U1 0, U2 -120, U3 +120 plus
//   Servico::desvioTensao). Every 65/30 step is recorded (Servico::passos).
// Pt100: register 169 (168 = 0) is the input's raw reading, kContasPorOhm
//   counts an ohm of the settable resistance; queued readings, when there are
//   any, are given first, one a read.
// Analog inputs: registers 177..180 = the settable current of each input in
//   percent of 20 mA plus that input's error in percentage points, 16384 = 100 %.
// Analog outputs: while register 268 holds 9 (test mode) the read-backs
//   264..267 follow the forced values 260..263, times each output's gain plus
//   its error, rounded;
//   otherwise they keep their value.
// Headers: cabecalho() writes the layout at 44, cabecalhoAntigo() the older
//   one at 48 (they overlap: one or the other).
#include "sim/instrument.h"
#include "sim/roq300servico.h"

#include <array>
#include <atomic>
#include <deque>
#include <memory>

namespace Sov144Sim {

struct Calibracao {
    static constexpr double kGrausPorAjuste = 0.05;
    static constexpr double kContasPorOhm = 10.0;
    std::shared_ptr<Roq300Sim::Servico> srv;
    std::array<int, 3> ajustes{};
    std::atomic<double> resistencia{100.0};
    std::deque<int> leiturasPt100;
    std::array<double, 4> correnteMa{4, 4, 4, 4};
    std::array<double, 4> erroEntrada{};
    std::array<double, 4> ganhoSaida{1, 1, 1, 1};
    std::array<double, 4> erroSaida{};
    // Test mode: register 268 holds 9.
    static bool modoTeste(const SimInstrument& inst) { return inst.reg(268) == 9; }
};

// Adds the calibration behaviour to a SOV144 persona.
std::shared_ptr<Calibracao> calibracao(SimInstrument& inst);

// The header at 44: voltage x 100, current x 1000, serial, month, year, product.
void cabecalho(SimInstrument& inst, int tensao100, int corrente1000, int serie, int mes, int ano, int produto);
// The older header at 48: serial, month, year, product, voltage x 10, current x 10.
void cabecalhoAntigo(SimInstrument& inst, int serie, int mes, int ano, int produto, int tensao10, int corrente10);

// The n-th request (1 = the next) with function fn (and, when inicio >= 0,
// that first register or address) gets no reply; the others are answered.
void faltarNa(SimInstrument& inst, int fn, int inicio, int n);

// The profile "sov144-calibracao" of quep-sim: the SOV144 with the calibration
// behaviour, U2 0.5 degree off, and the Pt100 resistance read from the
// standard input as lines "pt100 OHMS" (each answered "pt100 OHMS").
bool perfilCalibracao(SimInstrument& inst, const QString& nome);

} // namespace Sov144Sim
