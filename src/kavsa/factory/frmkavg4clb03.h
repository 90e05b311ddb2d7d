#pragma once
// "Calibração KAV SA": calibrates one KAV SA against a calibrator, on two
// pages (voltage and current, analog outputs) with the angle trims, the
// line-voltage correction and the identification always in view.
//
// Loading reads registers 1 to 5 (not evaluated) and the header at 44, and
// shows the identification (empty when the header does not come). Three
// clicks of "Iniciar"/"Próximo" command the meter's A/D offset and AC gain;
// a command without reply is repeated by the next click. The angle trims go
// to the meter one move at a time and "Salvar" stores them at 128 (no
// apply). "Corrigir" reads the angles of U1 to U3 four times and writes the
// three line-voltage corrections at 176, then applies them; a reading
// without reply ends it with a box and nothing written.
//
// One step timer (tmrTimer5, 500 ms) serves the angle reading (mode 1), the
// correction (2) and the analog outputs' calibration (3) and test (4). The
// screen is the 1 KB family's calibration screen with pages
// (common/telacalibracao1k.h), with memory writes by function 70.
#include "common/telacalibracao1k.h"

class frmKAVG4Clb_03 : public TelaCalibracao1k {
    Q_OBJECT
public:
    explicit frmKAVG4Clb_03(ProgramState& st);

    void tmrTimer5_Timer();

protected:
    void carregar() override;
};
