#pragma once
// "Calibração SOV144": calibrates one SOV144 against a reference source, on
// four pages (voltage and current, analog outputs, analog inputs, Pt100)
// with the angle trims and the line-voltage correction always in view.
//
// One step timer (tmrTimer5, 500 ms) serves the angle reading (mode 1), the
// line-voltage correction (2), the analog-output calibration (3) and test
// (4) and the Pt100 readings (5); the button that starts a procedure takes
// it over and ends the procedure that held it, which then writes nothing.
#include "sov144/calibration/telaclbsov.h"

class frmSOVClb_03 : public TelaClbSov {
    Q_OBJECT
public:
    explicit frmSOVClb_03(ProgramState& st);

    QLabel* Label15 = nullptr;

    void Command7_Click();
    void tmrTimer5_Timer();

protected:
    void carregar() override;
    void descarregar() override;

    void encerrar(int modoAntigo, int modoNovo) override;
};
