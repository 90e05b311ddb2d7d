#pragma once
// "Configurar KAV_G4": the factory values screen of the KAV SA. It is the
// factory values screen of the 1 KB instruments (header at 44, presets for
// 300, 150 and 80 V) with the meter's own profile: memory writes with
// function 70, the fields written before the header, its fixed blocks
// (product 403; the block at 0x080 sent with one 0 byte after it), three
// 100 ms pauses between the clock and the energy reset, and the
// pre-configuration from "KAV_G42.csv".
#include "common/frmroq300cnf03.h"

class frmKAV_G4Cnf : public frmROQ300Cnf_03 {
    Q_OBJECT
public:
    static PerfilFabrica1K perfil()
    {
        PerfilFabrica1K p{QStringLiteral("frmKAV_G4Cnf"), QStringLiteral("Configurar KAV_G4"),
                          Fabrica1K::Cabecalho::Novo, QStringLiteral("KAV_G42.csv")};
        p.funcaoEscrita = 70;
        p.produtoFabrica = 403;
        p.zeroBloco080 = true;
        p.pausasRelogio = 3;
        return p;
    }
    explicit frmKAV_G4Cnf(ProgramState& st) : frmROQ300Cnf_03(st, perfil()) {}
};
