#pragma once
// "Diagrama Fasorial" of the KAV SA: the classic phasor diagram screen polled
// at the shared address without an address query (an RS232 link takes
// address 1). Every register is two's complement; register 94 of the first
// reply still goes into the shared sign format. An angle of 0 degrees is
// marked inductive.
#include "common/frmdfs1.h"

class frmKAVDfs1 : public frmDfs1 {
    Q_OBJECT
public:
    explicit frmKAVDfs1(ProgramState& st);
};
