#pragma once
// The simulated SOV144's mass memory: one value a record for each of the
// seven codes of its list (N = 7, S = 9 words), the pointer at word 40, and
// every record of the ring below it as the simulated mass memories make them
// (sim/massa.h): record R has the date bytes R % 100, R / 100 % 100, the time
// bytes R % 24, R % 60 and the value words 100 j + R (j = 2 .. 8), so a
// record's position reads off each of its fields. Records 5 and older run
// below word 0 and on from word 65535.
//
// 65/4 empties the ring, puts the pointer at 0 and is counted.
#include "sim/instrument.h"

#include <memory>

namespace Sov144Sim {

struct Estado;

inline constexpr int kValoresRegistro = 7;
inline constexpr int kPonteiroMassa = 40;

void memoriaMassa(SimInstrument& inst, const std::shared_ptr<Estado>& e);

// The profile "sov144-s30": the SOV144 logging 28 values a record (S = 30,
// 2047 records in the ring), its list the codes 230..242 over and over.
void registros30(SimInstrument& inst);

} // namespace Sov144Sim
