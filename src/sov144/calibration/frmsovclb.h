#pragma once
// The older form of "Calibração SOV144", on one window: the voltage and
// current wizard, the angle reading with its trims, one analog input at a
// time and the Pt100 input (once per opening, stored without an apply). Its
// measurements have timers of their own (angles and Pt100 once a second,
// analog inputs every 300 ms) and share the line one exchange at a time. On
// an RS232 link it asks the instrument for its address first.
#include "sov144/calibration/telaclbsov.h"

class frmSOVClb : public TelaClbSov {
    Q_OBJECT
public:
    explicit frmSOVClb(ProgramState& st);

    QGroupBox* Frame1 = nullptr;   // "Calibração"
    QGroupBox* Frame8 = nullptr;   // "Entrada Analógica"
    QGroupBox* Frame9 = nullptr;   // "Entrada Pt100"
    ClockTimer* tmrTimer7 = nullptr;   // Pt100 (tmrTimer5: the angles)

    void Command1_Click();
    void Command3_Click();
    void Command7_Click();
    void tmrTimer5_Timer();
    void tmrTimer7_Timer();

protected:
    void carregar() override;
    void descarregar() override;
};
