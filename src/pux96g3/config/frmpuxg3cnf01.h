#pragma once
// "Configurar  PUX96": the measuring fields of a PUX96 G3 (secondary and
// primary voltage, primary current with their multiples, network type 0 to
// 4 and energy field) in the field block at 16 of its 1 KB memory, the
// nominal power worked out from them, and the energy-counter reset
// ("kWh = 0", then energy field 4), on the shared field screen.
//
// The value boxes are checked as they change (three digits and one
// separator; Msg084 to Msg087 under Msg082, the box emptied) and store what
// passed in the program state (gIpm, gUpm, gUsc). "Configurar" refuses an
// empty box (Msg087) and writes the current, voltage, power,
// secondary-voltage, energy-field and network-type words with function 70.
// The re-read and the plain primary-voltage word are not shown.
#include "common/telacampos1k.h"
#include "pux96g3/config/campospux.h"

class frmPUXG3Cnf_01 : public TelaCampos1K {
    Q_OBJECT
public:
    explicit frmPUXG3Cnf_01(ProgramState& st);

    int mTpRede() const { return codRede_; }
    int mCpEng() const { return codEng_; }
    int mNrDec() const { return nrDec_; }

protected:
    LeituraCampos1K mostrar(const QByteArray& resposta, int revisao) override;
    EscritaCampos1K calcular(const DigitadoCampos1K& d) override;
    void caixaMudou(QLineEdit* caixa) override;

private:
    static Opcoes opcoes();
    int nrDec_ = 0;
    bool checando_ = false;
};
