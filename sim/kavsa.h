#pragma once
// The simulated KAV SA (type 403; the KAV144 with analog output, type 390,
// is alike), built on the simulated ROQ300's 1 KB memory: the same factory
// blocks and header (with its own product number), functions 67, 70 and 72,
// and the energy reset (16 to register 390) counted in the ROQ300 state.
// Its requests may carry one 0 byte after their count (reads included), as
// the KAV SA screens send them.
//
// Configuration memory besides the ROQ300's:
//   16     field block: 11500, 2 (115.00 V), 300, 1000, 0, 0 (1000 A), 138,
//          1, 3 (13.8 kV), 1380, 2, 6 (13.8 MW), network 1, energy field 5
//   166    RS485 record of port 1: 6, 3, 0, 1 (19200, 8,o,1, address 1)
//   256    alarm program: 0, 3 steps, then
//            step 1: 106 (I1), 16 (maximum, one phase, SD3), T1 5, T2 10,
//                    T3 0, S 12000, H 500, R 0
//            step 2: 100 (U1N), 33 (minimum, one phase, SD4), T1 25, T2 0,
//                    T3 0, S 8000, H 200, R 0
//            step 3: 110 (P1), 58 (maximum with start, three phases, SD5),
//                    T1 0, T2 50, T3 0, S -4000, H 100, R 3000
//          steps 4 to 8 and 370..377 keep the default pattern
//   400    analog outputs 1..4: start 0, 0, -1000, 0; end 16384, 8192,
//          1000, 8192; signal at start 3277, 0, 0, 0; at end 16384 each;
//          variables 100, 106, 113, 126; signal type 2 (mA) each
//   452    display loop, steps 1..5 (display 1 / 2 / 3):
//            7 / 8 / 9, 34 / 35 / 27, 1 / 2 / 3, 255 / 4 / 54, 11 / 15 / 58;
//          steps 6 to 20 keep the default pattern; 512 = 4 (five steps)
//   514    pulse output: 0, 6, 0, 25, 0, 129 (width 6, 12.5 Wh)
//   943    mass-memory list, with its ring of records (sim/kavsafab.h)
// Registers: 1 = revision, 2..5 = 0; scale 77..89 = 0, 0, 0, 5000, 3, 0
//   (5.000 A), 2200, 1, 0 (220.0 V), 1100, 0, 0 (1100 W), 1; 94 = 1 (two's
//   complement; sinalModulo() makes it 0 and the scale sign-and-magnitude),
//   97 = 5 (energy field); the others keep the default pattern.
#include "sim/calibracao1k.h"
#include "sim/roq300.h"

#include <memory>

namespace KavSaSim {

inline constexpr int kTipo = 403;
inline constexpr int kTipoKav144 = 390;

struct Estado {
    std::shared_ptr<Roq300Sim::Estado> roq;   // applied image, energy resets
    int funcao70 = 0;                         // function 70 requests heard
};

QByteArray imagem(int revisao = 10, int tipo = kTipo);

// Makes inst a KAV SA of that revision (9 or 10) and type (403 or 390).
std::shared_ptr<Estado> persona(SimInstrument& inst, int revisao = 10, int tipo = kTipo);

// Register 94 other than 1: the scale registers are sign-and-magnitude.
void sinalModulo(SimInstrument& inst);

// The k-th function 70 request from now on (1 = the next) is taken into the
// memory but not acknowledged. Replaces the instrument's fault hook.
void naoConfirmar(SimInstrument& inst, const std::shared_ptr<Estado>& e, int k);

// The calibration behaviour (sim/calibracao1k.h), with the service's clocks
// and angles: the angle trims turn 139..141, and in test mode each output n
// reports the count kZeroSaida[n] + kGanhoSaida[n] x forced / 16384.
inline constexpr std::array<int, 4> kZeroSaida{30, 42, 18, 25};
inline constexpr std::array<int, 4> kGanhoSaida{2504, 2480, 2530, 2511};
std::shared_ptr<Calibracao1kSim::Estado> calibracao(SimInstrument& inst);

// The profiles of quep-sim: "kavsa" (revision 10), "kavsa-9" and "kavsa-390".
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace KavSaSim
