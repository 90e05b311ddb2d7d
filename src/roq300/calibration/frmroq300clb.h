#pragma once
// "Calibração ROQ300": calibrates one ROQ300 against a calibrator. The
// voltage and current wizard (A/D offset, AC gain), the angle trims of the
// three phases with the line-voltage correction, and the four analog inputs,
// as the 1 KB family's calibration screen runs them (common/telacalibracao1k.h).
// The angle reading and the correction share the step timer, once a second.
#include "common/telacalibracao1k.h"

#include <QGroupBox>

class frmROQ300Clb : public TelaCalibracao1k {
    Q_OBJECT
public:
    explicit frmROQ300Clb(ProgramState& st);

    QGroupBox* fraCalibracao = nullptr;
    QGroupBox* fraCalibrador = nullptr;
    QGroupBox* fraAngulo = nullptr;
    QGroupBox* fraCorrecao = nullptr;
    QGroupBox* fraEntrada = nullptr;

    int EtpClb() const { return Etapa(); }
    int ModoAng() const { return Modo(); }

    void Command1_Click();
    void Command3_Click();
    void Command8_Click();
    void tmrTimer5_Timer();

protected:
    void carregar() override;
};
