#pragma once
// The logging choices of the indication screens' history logs, made in the
// logging-variable chooser dialogs and shared by the whole program. None of
// them is kept in the settings file: every run starts with no group chosen.
#include "core/valor.h"

// One flag per quantity group: 1 = the group's columns are written. Unset at
// program start, which counts as 0.
struct LogVarFlags {
    Valor gHstI;     // current
    Valor gHstU;     // phase voltage
    Valor gHstUL;    // line voltage
    Valor gHstP;     // active power
    Valor gHstQ;     // reactive power
    Valor gHstS;     // apparent power
    Valor gHstFP;    // power factor
    Valor gHstAng;   // phase angle
    Valor gHstFrq;   // frequency
    Valor gHstDI;    // current demand
    Valor gHstDP;    // power demand
    Valor gHstE;     // energy
};

struct LogSettings {
    // Minutes between two samples of the classic history logs; unset at start.
    // The chooser dialogs store only a number above 0.
    Valor gHstTmp;

    // The period the history logs sample with: gHstTmp, or 1 minute while it
    // is unset (or not above 0), so a log never runs with a zero or negative
    // period.
    double intervaloHistorico() const
    {
        const double v = gHstTmp.toNumber();
        return gHstTmp.isUnset() || !(v > 0) ? 1.0 : v;
    }
};
