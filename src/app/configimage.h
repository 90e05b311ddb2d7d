#pragma once
// The classic configuration image: what the configuration read fills, the
// configuration file keeps and the configuration screens edit.
//
// Every field is unset at program start and stays unset until the reader, the
// configuration file or a screen assigns it; unset is not 0. Codes are whole
// numbers, measured quantities reals, texts texts, but a field holds whatever
// its writer put there. The one exception is the signalling array gPrgSnz,
// which exists from start-up as 128 zero bytes.
#include "core/valor.h"

#include <QByteArray>

// The three displays: variable, mode and sampling time of display n.
struct DisplayCfg {
    Valor gDsp1Vr, gDsp2Vr, gDsp3Vr;      // variable shown (display code)
    Valor gDsp1Md, gDsp2Md, gDsp3Md;      // mode code
    Valor gDsp1Tad, gDsp2Tad, gDsp3Tad;   // sampling-time setting
};

// The three analog-output adjustment records.
struct AnalogOutAdj {
    Valor gSdAFt1, gSdAFt2, gSdAFt3;      // word A (record 1: factor x 3000)
    Valor gSdAOfs1, gSdAOfs2, gSdAOfs3;   // word B, an offset
    Valor gSdAVr1, gSdAVr2, gSdAVr3;      // byte C, a variable code
};

// The display loops of the three displays: twenty steps each (display code,
// 255 = empty step; the classic instruments use steps 1 to 15), the step
// count and the 16-character loop text.
struct LoopDisplayTable {
    Valor gLp1Etp01, gLp1Etp02, gLp1Etp03, gLp1Etp04, gLp1Etp05, gLp1Etp06, gLp1Etp07,
        gLp1Etp08, gLp1Etp09, gLp1Etp10, gLp1Etp11, gLp1Etp12, gLp1Etp13, gLp1Etp14,
        gLp1Etp15, gLp1Etp16, gLp1Etp17, gLp1Etp18, gLp1Etp19, gLp1Etp20;
    Valor gLp2Etp01, gLp2Etp02, gLp2Etp03, gLp2Etp04, gLp2Etp05, gLp2Etp06, gLp2Etp07,
        gLp2Etp08, gLp2Etp09, gLp2Etp10, gLp2Etp11, gLp2Etp12, gLp2Etp13, gLp2Etp14,
        gLp2Etp15, gLp2Etp16, gLp2Etp17, gLp2Etp18, gLp2Etp19, gLp2Etp20;
    Valor gLp3Etp01, gLp3Etp02, gLp3Etp03, gLp3Etp04, gLp3Etp05, gLp3Etp06, gLp3Etp07,
        gLp3Etp08, gLp3Etp09, gLp3Etp10, gLp3Etp11, gLp3Etp12, gLp3Etp13, gLp3Etp14,
        gLp3Etp15, gLp3Etp16, gLp3Etp17, gLp3Etp18, gLp3Etp19, gLp3Etp20;
    Valor gLpNrEtp;   // number of loop steps
    Valor gLpTxt;     // loop text, 16 characters after a read

    // Step 1..20 of display 1..3 (gLp<display>Etp<step>).
    static Valor LoopDisplayTable::* loopStepMember(int display, int step);
    Valor& loopStep(int display, int step) { return this->*loopStepMember(display, step); }
    const Valor& loopStep(int display, int step) const { return this->*loopStepMember(display, step); }
};

// The ten fields of each of the four digital outputs.
enum class DigOutField { Vr, Md, PrSnl, SpMx, SpMn, TpPrt, TpAts, Hst, VrVc, LmIf };

struct DigOutCfg {
    Valor gSd1Vr, gSd1Md, gSd1PrSnl, gSd1SpMx, gSd1SpMn, gSd1TpPrt, gSd1TpAts, gSd1Hst, gSd1VrVc, gSd1LmIf;
    Valor gSd2Vr, gSd2Md, gSd2PrSnl, gSd2SpMx, gSd2SpMn, gSd2TpPrt, gSd2TpAts, gSd2Hst, gSd2VrVc, gSd2LmIf;
    Valor gSd3Vr, gSd3Md, gSd3PrSnl, gSd3SpMx, gSd3SpMn, gSd3TpPrt, gSd3TpAts, gSd3Hst, gSd3VrVc, gSd3LmIf;
    Valor gSd4Vr, gSd4Md, gSd4PrSnl, gSd4SpMx, gSd4SpMn, gSd4TpPrt, gSd4TpAts, gSd4Hst, gSd4VrVc, gSd4LmIf;
    // gSdnVr     variable of the output (98 = disabled)
    // gSdnMd     0 energy pulse, 1 maximum, 2 minimum, 3 maximum and minimum
    // gSdnPrSnl  contact action: 0 close, 1 open
    // gSdnSpMx   maximum set point in % of nominal
    // gSdnSpMn   minimum set point in %
    // gSdnTpPrt  start time in s
    // gSdnTpAts  delay time in s
    // gSdnHst    hysteresis in %
    // gSdnVrVc   variable list: 0 single-phase, 1 three-phase
    // gSdnLmIf   limit in %

    // Field f of output 1..4 (gSd<output><f>).
    static Valor DigOutCfg::* digOutMember(int output, DigOutField f);
    Valor& digOut(int output, DigOutField f) { return this->*digOutMember(output, f); }
    const Valor& digOut(int output, DigOutField f) const { return this->*digOutMember(output, f); }
};

// The energy field codes the classic instruments define, 1 (999.999 kWh) to
// 8 (9999.99 GWh). The image keeps no other code: the screens index their
// tables with it.
inline bool campoEnergiaValido(long long codigo)
{
    return codigo >= 1 && codigo <= 8;
}

struct ConfigImage : DisplayCfg, AnalogOutAdj, LoopDisplayTable, DigOutCfg {
    Valor gCabArq;    // header item of the configuration file; the factory-values
                      // screen keeps its product kind here too
    Valor gIpm;       // primary current, A (unit code 95) or kA (107)
    Valor gUnIpm;     // its unit code, 95 or 107
    Valor gDecI;      // decimals of the primary current, 0 to 3
    Valor gUpm;       // primary voltage, V (95) or kV (107)
    Valor gUnUpm;     // its unit code, 95 or 107
    Valor gDecU;      // decimals of the primary voltage, 0 to 3
    Valor gUsc;       // secondary voltage in V
    Valor gIsc;       // secondary current in A, 5 or 1
    Valor gUcl;       // calibration voltage in V
    Valor gCpEng;     // energy field code 1 to 8
    Valor gTRcnf;     // configured network type 1 to 4
    Valor gTRhd;      // hardware network type 1 to 4
    Valor gCdBdRt;    // baud-rate code 1 to 6
    Valor gEndInst;   // instrument address 1 to 255
    Valor gSpl;       // pulse-output value in Wh per pulse
    Valor gTmpInt;    // demand integration time in minutes
    Valor gCfLc;      // local configuration: 0 enabled, 16 disabled
    Valor gSdA;       // analog output: 1 none, 2 voltage, 3 current
    Valor gRsFlh;     // fault summary mode: 1 fault state, 2 fault occurrence
    Valor gIdmDsp;    // display language 1 to 4
    Valor gLrgImp;    // signalling impulse width in units of 2 ms, 50 to 250

    // The signalling step program: 128 zero bytes from start-up; a read of the
    // signalling block replaces it with the whole 127-byte reply.
    QByteArray gPrgSnz = QByteArray(128, '\0');
};
