#pragma once
// "Configurar PUX96 G3": the factory values screen of the PUX96 G3. It is
// the factory values screen of the 1 KB instruments with the meter's own
// profile: memory writes with function 70, the header written before the
// fields, the 254 V presets of its calibration, its fixed blocks (product
// 403; the block at 0x080 sent with one 0 byte after it), and the
// pre-configuration from "PUX_G3.csv" taking only the header words from the
// serial number on from the screen.
#include "common/frmroq300cnf03.h"

class frmPUXG3Cnf : public frmROQ300Cnf_03 {
    Q_OBJECT
public:
    static PerfilFabrica1K perfil()
    {
        PerfilFabrica1K p{QStringLiteral("frmPUXG3Cnf"), QStringLiteral("Configurar PUX96 G3"),
                          Fabrica1K::Cabecalho::Pux, QStringLiteral("PUX_G3.csv")};
        p.funcaoEscrita = 70;
        p.cabecalhoPrimeiro = true;
        p.produtoFabrica = 403;
        p.zeroBloco080 = true;
        p.pausasRelogio = 3;
        p.dialogoAbrir = true;
        p.recusaTraduzida = true;
        return p;
    }
    explicit frmPUXG3Cnf(ProgramState& st) : frmROQ300Cnf_03(st, perfil()) {}
};
