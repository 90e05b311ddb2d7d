#pragma once
// The holding-register monitor: every 750 ms a block of consecutive holding
// registers of the instrument at the shared address is read and shown, ten
// registers a column pair, signed or unsigned. A click in one of the columns
// (or the boxes) pauses the reading; "&Continuar" resumes it. The first
// register and the count are kept in "CnfMbt_02.dat" in the start directory.
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <array>

class ClockTimer;

class frmMbt_01 : public Screen {
    Q_OBJECT
public:
    explicit frmMbt_01(ProgramState& st);

    static const QString kArquivo;   // "CnfMbt_02.dat"
    static constexpr int kPeriodoMs = 750;

    QLineEdit* Text6 = nullptr;      // first register
    QLineEdit* Text5 = nullptr;      // register count
    QCheckBox* Check1 = nullptr;     // " Número com Sinal"
    QPlainTextEdit* Text1 = nullptr; // register numbers, column pairs 1 to 4
    QPlainTextEdit* Text2 = nullptr;
    QPlainTextEdit* Text4 = nullptr;
    QPlainTextEdit* Text8 = nullptr;
    QPlainTextEdit* txtTtotal = nullptr;   // values, column pairs 1 to 4
    QPlainTextEdit* Text3 = nullptr;
    QPlainTextEdit* Text7 = nullptr;
    QPlainTextEdit* Text9 = nullptr;
    QPushButton* Command1 = nullptr; // "&Continuar"
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    bool FlgPausa = false;
    // One poll (a tick of the timer).
    void tmrTimer2_Timer();

protected:
    void carregar() override;
    void descarregar() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool entradaRecusada_ = false;   // panel 1 names a box that no request can carry
};
