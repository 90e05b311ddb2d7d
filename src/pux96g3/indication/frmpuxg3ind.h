#pragma once
// The PUX96 G3 indication screens: the common indication screens 1 and 2
// without digital inputs and outputs. frmPUXG3Ind1 ("Indicação 1") polls
// every second and draws the phasors and the six waveforms of a capture;
// frmPUXG3Ind ("Indicação 2") polls the address typed into it every 500 ms,
// can pause, and counts its polls and the waits that timed out.
#include "common/indication/telaindicacao.h"

class frmPUXG3Ind1 : public TelaIndicacao1 {
    Q_OBJECT
public:
    explicit frmPUXG3Ind1(ProgramState& st);
};

class frmPUXG3Ind : public TelaIndicacao2 {
    Q_OBJECT
public:
    explicit frmPUXG3Ind(ProgramState& st);
};
