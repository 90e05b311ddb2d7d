#pragma once
// "Configurar  ROQ300 Sag Swell": the two voltage limits with which the
// ROQ300 detects sags and swells, held at 0x3C0 of the 1 KB memory as
// counts of the EscalaOsc scale of the phase voltage.
//
// Loading reads the scale (registers 77 to 89) and the limits once.
// "Configurar" writes both limits, waits for the acknowledgement, applies
// them (function 72) and closes. It needs a good scale and limits read, and
// two limits that the counts can carry; otherwise it sends nothing. A write
// without an acknowledgement is named in a box, nothing is applied and the
// screen stays open.
#include "app/screen.h"
#include "common/escrita1k.h"
#include "roq300/config/escalaosc.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frmROQ300Cnf_Sag : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Cnf_Sag(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtLmtSwell = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtLmtSag = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Configurado, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdCnf_Click();

    const EscalaOsc::EscalaTensao& escala() const { return escala_; }

protected:
    void carregar() override;

private:
    bool Ler_Conf();
    void atualizar();

    EscalaOsc::EscalaTensao escala_;
    bool lido_ = false;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
};
