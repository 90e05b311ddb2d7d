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
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <optional>

class frmPUXG3Clb_03 : public Screen {
    Q_OBJECT
public:
    explicit frmPUXG3Clb_03(ProgramState& st);

    QPushButton* cmdClb = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* Frame9 = nullptr;
    QPushButton* Command8 = nullptr;
    std::array<QLabel*, 3> lblAngU{};   // lblAngU1, lblAngU2, lblAngU3
    QGroupBox* Frame2 = nullptr;
    QLabel* Label60 = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdClb_Click();
    Fim Command8_Click();

    int mEtpClb() const { return etpClb_; }
    int mNrAms() const { return nrAms_; }
    std::optional<double> mIClb() const { return iClb_; }
    const QString& mNrSerie() const { return nrSerie_; }

protected:
    void carregar() override;

private:
    void LerConf();
    void pontos(bool amarelo);
    void atualizar();
    Fim interromper(const QString& porque);

    int etpClb_ = 0;
    int nrAms_ = 0;
    std::optional<double> iClb_;
    QString nrSerie_;
    bool passo_ = false;      // a calibration step runs
    bool correcao_ = false;   // a correction runs
};
