#pragma once
// "Configurar Saída Analógica KAV144": the four analog outputs of the KAV SA
// (block 400..447, written with function 70) on the shared analog output
// screen, with the KAV SA's variable list and scales.
#include "common/frmsovcnfsda.h"

class frmKAVCnfSda : public frmSOVCnfSda {
    Q_OBJECT
public:
    explicit frmKAVCnfSda(ProgramState& st);
};
