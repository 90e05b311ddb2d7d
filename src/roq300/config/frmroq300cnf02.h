#pragma once
// "Configurar  ROQ300": the measuring fields of a ROQ300 (secondary and
// primary voltage, primary current with their units, the CT arrangement and
// the energy field), in the field block 0x010..0x041 of its 1 KB memory, and
// the energy counter reset ("kWh = 0"), on the shared field screen.
//
// The primary voltage is kept relative to the calibration voltage W2; the
// words are written with function 69 in four blocks (the CT arrangement at
// 0x040 last).
#include "common/telacampos1k.h"

class frmROQ300Cnf_02 : public TelaCampos1K {
    Q_OBJECT
public:
    explicit frmROQ300Cnf_02(ProgramState& st);

    int mCpEng() const { return codEng_; }
    int mTpRede() const { return codRede_; }

protected:
    LeituraCampos1K mostrar(const QByteArray& resposta, int revisao) override;
    EscritaCampos1K calcular(const DigitadoCampos1K& d) override;

private:
    int uCal_ = 0;
};
