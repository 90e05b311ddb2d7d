#pragma once
// The KAV SA indication screens on the meter's own register map, the common
// indication screens without digital inputs and outputs, captioned
// "KAV Saída Analógica  Indicação". frmKAVInd1 ("Indicação 1") polls every
// second and draws the phasors and the six waveforms of a capture; a power
// unit exponent other than 0, 3 or 6 begins its power units with that number.
// frmKAVInd ("Indicação 2") polls the address typed into it every 500 ms,
// can pause, counts its polls and the waits that timed out, and shows "XXXX"
// for the distortion values of an instrument other than a KAV SA (type 403).
#include "common/indication/telaindicacao.h"

class frmKAVInd1 : public TelaIndicacao1 {
    Q_OBJECT
public:
    explicit frmKAVInd1(ProgramState& st);
};

class frmKAVInd : public TelaIndicacao2 {
    Q_OBJECT
public:
    explicit frmKAVInd(ProgramState& st);
};
