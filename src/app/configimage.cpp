/*
 * Maps numbered positions to the named Valor members of the configuration image through
 * member-pointer tables. This lets screens reach "display d, step s" or "output n, field f" by
 * index instead of by name.
 */
#include "app/configimage.h"

#include <cassert>

Valor LoopDisplayTable::* LoopDisplayTable::loopStepMember(int display, int step)
{
    using L = LoopDisplayTable;
    // Row display − 1 and column step − 1 hold the matching member, so (2, 5) gives gLp2Etp05. The
    // table is built once and shared by every call.
    static Valor L::* const steps[3][20] = {
        {&L::gLp1Etp01, &L::gLp1Etp02, &L::gLp1Etp03, &L::gLp1Etp04, &L::gLp1Etp05,
         &L::gLp1Etp06, &L::gLp1Etp07, &L::gLp1Etp08, &L::gLp1Etp09, &L::gLp1Etp10,
         &L::gLp1Etp11, &L::gLp1Etp12, &L::gLp1Etp13, &L::gLp1Etp14, &L::gLp1Etp15,
         &L::gLp1Etp16, &L::gLp1Etp17, &L::gLp1Etp18, &L::gLp1Etp19, &L::gLp1Etp20},
        {&L::gLp2Etp01, &L::gLp2Etp02, &L::gLp2Etp03, &L::gLp2Etp04, &L::gLp2Etp05,
         &L::gLp2Etp06, &L::gLp2Etp07, &L::gLp2Etp08, &L::gLp2Etp09, &L::gLp2Etp10,
         &L::gLp2Etp11, &L::gLp2Etp12, &L::gLp2Etp13, &L::gLp2Etp14, &L::gLp2Etp15,
         &L::gLp2Etp16, &L::gLp2Etp17, &L::gLp2Etp18, &L::gLp2Etp19, &L::gLp2Etp20},
        {&L::gLp3Etp01, &L::gLp3Etp02, &L::gLp3Etp03, &L::gLp3Etp04, &L::gLp3Etp05,
         &L::gLp3Etp06, &L::gLp3Etp07, &L::gLp3Etp08, &L::gLp3Etp09, &L::gLp3Etp10,
         &L::gLp3Etp11, &L::gLp3Etp12, &L::gLp3Etp13, &L::gLp3Etp14, &L::gLp3Etp15,
         &L::gLp3Etp16, &L::gLp3Etp17, &L::gLp3Etp18, &L::gLp3Etp19, &L::gLp3Etp20},
    };
    // The caller must pass a display of 1..3 and a step of 1..20.
    assert(display >= 1 && display <= 3 && step >= 1 && step <= 20);
    return steps[display - 1][step - 1];
}

Valor DigOutCfg::* DigOutCfg::digOutMember(int output, DigOutField f)
{
    using D = DigOutCfg;
    // The columns follow the order of the DigOutField enumerators, so both must be reordered
    // together or fields will be read under the wrong name.
    static Valor D::* const fields[4][10] = {
        {&D::gSd1Vr, &D::gSd1Md, &D::gSd1PrSnl, &D::gSd1SpMx, &D::gSd1SpMn,
         &D::gSd1TpPrt, &D::gSd1TpAts, &D::gSd1Hst, &D::gSd1VrVc, &D::gSd1LmIf},
        {&D::gSd2Vr, &D::gSd2Md, &D::gSd2PrSnl, &D::gSd2SpMx, &D::gSd2SpMn,
         &D::gSd2TpPrt, &D::gSd2TpAts, &D::gSd2Hst, &D::gSd2VrVc, &D::gSd2LmIf},
        {&D::gSd3Vr, &D::gSd3Md, &D::gSd3PrSnl, &D::gSd3SpMx, &D::gSd3SpMn,
         &D::gSd3TpPrt, &D::gSd3TpAts, &D::gSd3Hst, &D::gSd3VrVc, &D::gSd3LmIf},
        {&D::gSd4Vr, &D::gSd4Md, &D::gSd4PrSnl, &D::gSd4SpMx, &D::gSd4SpMn,
         &D::gSd4TpPrt, &D::gSd4TpAts, &D::gSd4Hst, &D::gSd4VrVc, &D::gSd4LmIf},
    };
    // For example, output 3 with DigOutField::Hst gives fi = 7, which selects gSd3Hst.
    const int fi = int(f);
    assert(output >= 1 && output <= 4 && fi >= 0 && fi < 10);
    return fields[output - 1][fi];
}
