/*
 * Applies the ROQ300's measured values, then overwrites the scale block at 77..89.
 */
#include "sim/pux96g3ind.h"

#include "sim/roq300medicoes.h"

namespace Pux96G3Sim {

void medicoes(SimInstrument& inst)
{
    Roq300Sim::medicoes(inst);
    inst.setRegs(77, {0, 0, 0, 1000, 1, 0, 138, 1, 3, 1100, 1, 3, 1});
}

} // namespace Pux96G3Sim
