#pragma once
// "Configurar  KAV": the field values of a KAV SA (secondary and primary
// voltage, primary current with their units, the network type and the energy
// field) in the field block 16..43 of its 1 KB memory, and the energy
// counter reset ("kWh = 0"), on the shared field screen.
//
// The words are signed; they are written with function 70 in four blocks
// (the network type at 40 last). A failed read blocks "Configurar" until a
// read succeeds.
#include "common/telacampos1k.h"

class frmKAVCnf_01 : public TelaCampos1K {
    Q_OBJECT
public:
    explicit frmKAVCnf_01(ProgramState& st);

    int mCodEng() const { return codEng_; }
    int mCodRede() const { return codRede_; }

protected:
    LeituraCampos1K mostrar(const QByteArray& resposta, int revisao) override;
    EscritaCampos1K calcular(const DigitadoCampos1K& d) override;
};
