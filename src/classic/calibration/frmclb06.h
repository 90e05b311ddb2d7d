#pragma once
// "Calibração PUX144 I ou U": calibrates the three metering chips of a
// PUX144, ROQ30, ROQ50 or KAV G3 against a calibrator, one step per press of
// cmdClb. All three chips take each command together; after the reset and
// after each calibration command the registers of all three are read back.
//
// "U e I", "U", "I" (three presses): zero input and the fixed range table
// (with "U e I" the phase bytes cleared too); then the reset and the offsets;
// then, at the test voltage and current (1.2 times the instrument's nominal
// values, found when the screen opens), the gains, the calibration memory,
// the phase bytes cleared, a restart (function 72), with "U e I" the phase
// angle and another restart; the box "Fim da Calibração", and the screen
// closes. "Angulo" (two presses): the nominal set points, the phase bytes
// cleared and a restart; then the angle calibration and a restart.
//
// A run needing a test value the screen did not find does not start: the
// set point shows "---" and the step text says which value is missing.
#include "classic/calibration/telacalibracao.h"

class frmClb06 : public TelaCalibracao {
    Q_OBJECT
public:
    explicit frmClb06(ProgramState& st);

    QPushButton* Command2 = nullptr;   // " Ler Reg"
    QLabel* Label60 = nullptr;         // the serial number

    // The calibrator values of the gain step (unset when not found).
    Valor tensaoTeste;
    Valor correnteTeste;

    // " Ler Reg": the 18 registers, chip byte 1, 2, 3. Returns the number of
    // requests that got no valid reply.
    int Command2_Click();

protected:
    bool executar(Etapas::Passo p) override;
    bool pronto(Etapas::Passo p) override;
    void depoisDoPasso(Etapas::Passo p) override;
    void aposLerConf(const ConfCalibracao::Dados& d) override;

private:
    // Reads all 18 registers; with paraNaFalha it stops at the first failed
    // read (inside a run), else it goes on (the button). The sequence's
    // read-out shows the Ign of CH 2 with seven digits.
    int lerTudo(bool paraNaFalha, bool seteIgn2);
    bool LerReg() { return lerTudo(true, true) == 0 && !fechando(); }
    bool CnfRng();
    bool aplicar(int tiques);
    bool zero();
    bool offsets();
    bool ganho();
    bool pedidoAngulo();
    bool angulo();
    QString textoTensao(double divisor) const;
    QString textoCorrente(double divisor) const;
};
