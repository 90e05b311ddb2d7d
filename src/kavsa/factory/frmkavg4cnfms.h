#pragma once
// "Configura Memória de Massa" of the KAV SA: the mass-memory list screen of
// the 1 KB instruments with the KAV SA's list (ListaMassaKAV): 28 code
// bytes, the block written with function 70.
#include "common/frmroq300cnfms.h"
#include "kavsa/factory/listamassakav.h"

class frmKAVG4CnfMS : public frmROQ300CnfMS {
    Q_OBJECT
public:
    explicit frmKAVG4CnfMS(ProgramState& st) : frmROQ300CnfMS(st, ListaMassaKAV::perfil()) {}
};
