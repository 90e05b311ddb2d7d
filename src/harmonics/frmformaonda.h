#pragma once
// The waveform capture screens of the ROQ300 (" ROQ30 Captura de forma de
// onda ", 250 samples a channel) and of the PUX96 G3 ("PUX96 Captura de forma
// de onda ", 128 samples a channel).
#include "common/telacapturaonda.h"

class frmROQ300FO : public TelaCapturaOnda {
    Q_OBJECT
public:
    explicit frmROQ300FO(ProgramState& st);
};

class frmPUXG3FO : public TelaCapturaOnda {
    Q_OBJECT
public:
    explicit frmPUXG3FO(ProgramState& st);
};
