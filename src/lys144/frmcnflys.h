#pragma once
// "Configurar LYS": the network parameters of the LYS144 master (number of
// slaves, significant digits, time-out, polling time, display timer).
//
// On line the screen reads memory 0..99 when it opens and fills the boxes
// from a good reply. "Configurar" checks the five values in screen order
// (the first one refused shows its message and is emptied; a fraction is
// refused too), writes memory 5..10 and then 17, and closes once both are
// acknowledged. A write that is not acknowledged stops the sequence: the
// status bar says so and the button is enabled again. Off line both frames
// go to the download recorder and the screen closes.
#include "app/telagravacao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frmCnfLYS : public TelaGravacao {
    Q_OBJECT
public:
    explicit frmCnfLYS(ProgramState& st);

    QLineEdit* txtNrSlvRd = nullptr;
    QLineEdit* txtNrAlSg = nullptr;
    QLineEdit* txtTimeOut = nullptr;
    QLineEdit* txtPollingTime = nullptr;
    QLineEdit* txtDispTimer = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Escrito, Recusado, Parou, Fechada, Ocupada };
    Fim cmdCnf_Click();

protected:
    void carregar() override;

private:
    void LerConf();
    std::array<QLineEdit*, 5> caixas() const;
    bool ocupado_ = false;
};
