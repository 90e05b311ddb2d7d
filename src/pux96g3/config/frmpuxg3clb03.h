#pragma once
// "Calibração PUX96 G3": the calibration of a PUX96 G3 against a calibrator.
//
// Loading reads the identification and the factory header and shows the
// serial number. Three clicks of "Iniciar"/"Próximo" show the calibrator
// settings and command the meter's A/D offset (function 65/30, step 2) and
// AC gain (step 1), with the settling ticks in the progress bar; the
// current shown for the second setting is H2 / 100 ("?" for an H2 other
// than 100 or 500). "Corrigir" samples the angles of U1 to U3 four times,
// 500 ms apart, and writes the three line-voltage correction words at 176
// (function 70), then applies them; a sample that fails, or a word outside
// -32768..32767, ends the run with a box and writes nothing. Each
// "Corrigir" starts afresh. One job runs at a time: the calibration button
// waits while a correction runs and "Corrigir" while a step runs.
//
// The wizard and the correction are the 1 KB family's calibration screen's
// (common/telacalibracao1k.h), without its angle trims and analog inputs.
#include "common/telacalibracao1k.h"

#include <QGroupBox>

class frmPUXG3Clb_03 : public TelaCalibracao1k {
    Q_OBJECT
public:
    explicit frmPUXG3Clb_03(ProgramState& st);

    // Frame3 (the calibrator), Frame9 (the correction) and Frame2 (the
    // serial number) are the base's, laid out by this screen.

    // A press while a step, the correction or the loading runs is refused
    // (Ocupado), never kept for later.
    Fim cmdClb_Click() override;
    Fim Command8_Click();

    int mEtpClb() const { return Etapa(); }
    int mNrAms() const { return nrAms_; }
    std::optional<double> mIClb() const { return IClb(); }
    const QString& mNrSerie() const { return mNrSerie_; }

protected:
    void carregar() override;
    void correcaoInterrompida(bool foraDaFaixa, int leitura) override;

private:
    void LerConf();
    bool livre() const;
    void atualizar();

    int nrAms_ = 0;
    bool passo_ = false;   // a calibration step or the loading runs
};
