#pragma once
// What the two SOV144 calibration screens add to the 1 KB family's
// calibration screen (with its frames, criarMolduras): the Pt100 input steps.
#include "common/telacalibracao1k.h"
#include "sov144/calibration/calibracaosov.h"

#include <QGroupBox>

class TelaClbSov : public TelaCalibracao1k {
    Q_OBJECT
public:
    QLabel* lblPt100 = nullptr;
    QPushButton* Command7 = nullptr;  // "Calibrar"

    const CalibracaoSov::Pt100& pt100() const { return pt100_; }

protected:
    TelaClbSov(ProgramState& st, const QString& nome, int timeoutMs);

    // The Pt100 button; `timer` takes the readings. Step 5 stores the words
    // and, with `aplica`, applies them.
    void passoPt100(ClockTimer* timer, bool aplica);
    void tickPt100(ClockTimer* timer);
    // The Pt100 measurement ended where it stood (taken over).
    void interromperPt100();

    CalibracaoSov::Pt100 pt100_;
};
