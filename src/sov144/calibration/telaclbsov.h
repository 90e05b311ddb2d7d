#pragma once
// What the two SOV144 calibration screens add to the 1 KB family's
// calibration screen: the option buttons of the wizard, the Pt100 input
// steps and the identification read, with the frames both lay out alike.
#include "common/telacalibracao1k.h"
#include "sov144/calibration/calibracaosov.h"

#include <QGroupBox>

class TelaClbSov : public TelaCalibracao1k {
    Q_OBJECT
public:
    QGroupBox* Frame3 = nullptr;      // "Calibrador"
    std::array<QRadioButton*, 4> Option1{};
    QGroupBox* Frame7 = nullptr;      // "Angulo"
    QGroupBox* Frame2 = nullptr;      // the serial number
    QLabel* lblPt100 = nullptr;
    QPushButton* Command7 = nullptr;  // "Calibrar"

    const CalibracaoSov::Pt100& pt100() const { return pt100_; }

    void Option1_Click(int i) { mOpcao_ = i; }

protected:
    TelaClbSov(ProgramState& st, const QString& nome, int timeoutMs);

    // The identification: the registers (not evaluated), then the header.
    void lerConf(const QString& pedidoRegs, int nRegs, const QString& pedidoCab,
                 Calibracao::Cabecalho (*ler)(const QByteArray&));
    // The Pt100 button; `timer` takes the readings. Step 5 stores the words
    // and, with `aplica`, applies them.
    void passoPt100(ClockTimer* timer, bool aplica);
    void tickPt100(ClockTimer* timer);
    // The Pt100 measurement ended where it stood (taken over).
    void interromperPt100();

    int mOpcao_ = 0;
    CalibracaoSov::Pt100 pt100_;
};
