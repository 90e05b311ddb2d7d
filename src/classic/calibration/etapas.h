#pragma once
// Which step a press of "Iniciar"/"Próximo" runs on the two calibration
// screens, from the step counter mEtapa and the chosen option mOpcao.
//
// "U e I", "U" and "I": a press adds 1 to mEtapa and runs the step of the
// sum: 1 asks for zero input, 2 resets the chips and calibrates the offsets
// (and leaves mEtapa at 5), 6 calibrates the gains, writes the calibration
// memory and restarts (and leaves mEtapa at 0); any other sum runs nothing.
// "Angulo": on the PUX96 a press acts on mEtapa and then adds 1 (0 shows the
// set points, 1 runs the angle calibration, 2 and more nothing); on the
// PUX144 it adds 1 first (1 prepares, 2 calibrates and leaves mEtapa at 0).
//
// Moving to or from "Angulo" between presses starts a new run (mEtapa 0),
// so that the gains of a run are never calibrated on registers that no
// offset step of the same run has read, nor the angle in the middle of one.
#include <QString>

namespace Etapas {

enum class Modelo { Pux96, Pux144 };
enum class Passo {
    Nenhum,         // the press runs nothing
    Zero,           // ask for zero input (PUX144: and write the range table)
    Offsets,        // reset the chips, calibrate the DC and AC offsets
    Ganho,          // calibrate the gains, write the memory, restart (angle with "U e I")
    PedidoAngulo,   // show the angle set points (PUX144: and clear the phase bytes, restart)
    Angulo          // calibrate the phase angle
};

// The step a press runs; mEtapa is moved as the press moves it before the step runs.
Passo pressionar(Modelo m, int& mEtapa, int mOpcao);
// mEtapa after the step ran to its end.
int etapaAoFim(Modelo m, Passo p, int mEtapa);
// True when a run goes on after the step (more presses to come).
bool corridaAberta(Modelo m, Passo p);
// True when choosing opcaoNova while opcaoAntes was chosen starts a new run.
bool novaCorrida(int opcaoAntes, int opcaoNova);

} // namespace Etapas
