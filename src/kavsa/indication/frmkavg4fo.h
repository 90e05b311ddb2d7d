#pragma once
// "Formas de Onda" of the KAV SA: the waveform capture screen of the newer
// instruments with the KAV SA's scale (9272 counts, the voltage through
// registers 77 to 79) and 250 samples a channel. The scale of the last good
// read lives for the program run.
#include "common/telacapturaonda.h"

class frmKAVG4FO : public TelaCapturaOnda {
    Q_OBJECT
public:
    explicit frmKAVG4FO(ProgramState& st);
};
