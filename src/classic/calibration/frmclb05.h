#pragma once
// "Calibração PUX96 I ou U": calibrates the three metering chips of a PUX96
// against a calibrator, one step per press of cmdClb, and logs each run in
// the month's calibration log ("PUX96Clb" + year + month + ".txt" in the
// start directory).
//
// "U e I", "U", "I" (three presses): zero input; then the chips are reset
// and their DC and AC offsets calibrated channel by channel (a channel's chip
// selected and its registers written back before each command) at the fixed
// nominal input 304.80 V, 6.00 A, 60.00 Hz, 0.00; then the gains, the
// calibration memory (the blocks of the option), the phase bytes cleared and
// a restart (65/22), with "U e I" the phase angle and a restart (function 72),
// and the log line. "Angulo" (two presses): the set points, then the phase
// bytes cleared, a restart and the angle calibration.
//
// The register reads all carry chip byte 1: the instrument answers from the
// chip selected last. The writes of CH 2 and CH 3 carry chip byte 2.
#include "classic/calibration/telacalibracao.h"

class frmClb05 : public TelaCalibracao {
    Q_OBJECT
public:
    explicit frmClb05(ProgramState& st);

    QPushButton* Command3 = nullptr;   // "Ler Reg"
    QPushButton* Command4 = nullptr;   // "Salvar Arq"
    QLabel* Label55 = nullptr;         // the serial number

    // "Ler Reg": the 18 registers (chip byte 1) and the three phase bytes.
    // Returns the number of requests that got no valid reply.
    int Command3_Click();
    // "Salvar Arq": sets the serial number, the register values and the
    // phase offsets to 0, then appends a line to the log.
    bool Command4_Click();
    // Appends a line with the screen's values to the month's log; a failure
    // is shown in a box. False when the line could not be written.
    bool SalArq();

protected:
    bool executar(Etapas::Passo p) override;
    void depoisDoPasso(Etapas::Passo p) override;

private:
    bool lerCanal(int canal);
    bool selecionarERestaurar(int canal);
    bool pedidoZero();
    bool offsets();
    bool ganho();
    bool pedidoAngulo();
    bool angulo();
    void pontosNominais(Cor c);
};
