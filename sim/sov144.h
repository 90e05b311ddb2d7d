#pragma once
// The simulated SOV144 transformer thermal monitor (type 402), built on the
// simulated ROQ300's 1 KB memory (the fixed factory blocks, the header at 44
// with product 402, function 69 and 72 as there; energy reset on 16 to 390
// counted).
//
// Configuration memory besides the ROQ300's:
//   166..169  RS485 record 6, 4, 0, 1 (19200, 8,n,1, address 1)
//   400       analog outputs 1..4: start 0, 0, 0, -1; end 2000, 1500, 1000,
//             2000; signal at start 3277, 0, 3277, 0; at end 16384 each;
//             variables 230, 231, 237, 240; signal type 2 (mA) each
//   450       digital output 7: 40, 200 (4..20 mA), 0, 1500, hysteresis 20,
//             limit 900, unit 0
//   500       thermal image: ABNT, 2 windings, class 65, cooling 1, 2
//             stages; oil set points 90, 95, 2, 100, 110, 50; winding s:
//             gradient 240 + 10s (winding 3: 700, out of the screen's
//             range), hot spot 13 / 11, time constant 420, primary 3000 with
//             1 decimal (A), nominal 2500 with 1 decimal, secondary 5000,
//             set points 100 + s, 105 + s, 2, 110 + s, 120 + s, 50
//   943       mass-memory list: interval 15, count 7, codes 230, 231, 237,
//             130, 131, 132, 243 (a group and the code "PE"), then 0 to 972
// Registers: 1 = 10 (revision), 2..5 = 0; analog inputs 177..180 = 8192,
//   16384, 0, 4096; 182 = 7 (values per record), 183 = 40 (pointer);
//   winding scales 221..229 = 1000, 1, 0, 500, 0, 0, 2000, 2, 0; values
//   230..242 = 653, 801, 812, 795, 900, 910, 920, 16384, 8192, 12000, 1000,
//   500, 750.
// Mass memory: the shared 65536-word space filled with records
//   (sim/sov144massa.h); 65/4 empties it (counted in resetsMassa).
#include "sim/roq300.h"

#include <memory>

namespace Sov144Sim {

struct Estado {
    std::shared_ptr<Roq300Sim::Estado> roq;
    int resetsMassa = 0;
};

QByteArray imagem();

std::shared_ptr<Estado> persona(SimInstrument& inst);

// The profiles "sov144" and "sov144-s30" (records of 30 words,
// sim/sov144massa.h) of quep-sim.
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace Sov144Sim
