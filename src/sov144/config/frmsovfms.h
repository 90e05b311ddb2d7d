#pragma once
// "Configura Memória de Massa" of the SOV144: the mass-memory list screen of
// the 1 KB instruments with the SOV144's variables and its 28 code bytes.
// A stored list with more code bytes than that cannot be written back until
// "Limpar" has emptied it.
#include "common/frmroq300cnfms.h"
#include "sov144/config/listamassasov.h"

class frmSOVfMS : public frmROQ300CnfMS {
    Q_OBJECT
public:
    explicit frmSOVfMS(ProgramState& st) : frmROQ300CnfMS(st, ListaMassaSOV::perfil()) {}
};
