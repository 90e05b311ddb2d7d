#pragma once
// "Configurar  SOV R02": the factory values screen of the SOV144. It is the
// factory values screen of the 1 KB instruments (header at 44, presets for
// 300, 150 and 80 V) with the SOV144's pre-configuration file
// "SOV144_03.csv"; "Abrir arquivo" shows the open form of the file dialog.
#include "common/frmroq300cnf03.h"

class frmSOV_Cnf_VL_01 : public frmROQ300Cnf_03 {
    Q_OBJECT
public:
    static PerfilFabrica1K perfil()
    {
        PerfilFabrica1K p{QStringLiteral("frmSOV_Cnf_VL_01"), QStringLiteral("Configurar  SOV R02"),
                          Fabrica1K::Cabecalho::Novo, QStringLiteral("SOV144_03.csv"), true};
        p.dialogoAbrir = true;
        return p;
    }
    explicit frmSOV_Cnf_VL_01(ProgramState& st) : frmROQ300Cnf_03(st, perfil()) {}
};
