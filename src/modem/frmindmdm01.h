#pragma once
// The remote classic indication: live values of a classic instrument reached
// through the main window's own link (a modem call or a direct line opened by
// "Conectar"). Each poll tick reads the registers 80 to 149 in one request
// and shows currents, voltages, powers, power factors, energies, frequency,
// angles and demands, scaled with the scale registers of the same reply.
// Every good reply also refreshes the program's shared scale block of the
// classic indication (IndScale and the sign format); loading the window tells
// the maximum and minimum screens' flags that no such screen follows it.
//
// The window opens no port: its exchanges go through the main link. With that
// link closed a poll is a failure like any unanswered one. It disables the
// main window while it is open; closing hides it and enables the main window
// at once, then waits about one second (and for a poll still waiting) before
// the window unloads.
#include "common/indmdmdecod.h"
#include "app/screen.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class ClockTimer;

class frmIndMdm01 : public Screen {
    Q_OBJECT
public:
    explicit frmIndMdm01(ProgramState& st);

    // Window state.
    int mNrTx = 0;        // polls whose exchange returned
    int mNrErr = 0;       // polls that failed
    int mPausa = 0;       // 1: polling paused
    int mFechar = 0;      // 1: closing requested
    int mFimEspera = 0;   // 1: the unload wait is over
    double mTmpPol = 0;   // poll interval from txtPol, at least 50 ms

    // The scale block of the last good reply.
    const EscalaIndMdm& escala() const { return mEscala; }

    // A value, unit or name label by its design name (lblI1, lblGri1, ...).
    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }

    QLabel* lblTxd = nullptr;    // exchange indicator
    QLabel* Label36 = nullptr;   // mNrTx
    QLabel* Label37 = nullptr;   // mNrErr
    QLabel* Label35 = nullptr;   // "Polling time"
    QLineEdit* txtPol = nullptr;
    QLabel* lblHor = nullptr;    // time of the last good reply
    QPushButton* cmdFch = nullptr;
    QPushButton* cmdParar = nullptr;
    ClockTimer* tmrTimer1 = nullptr;   // the unload wait
    ClockTimer* tmrTimer2 = nullptr;   // the poll tick

    void tmrTimer2_Timer();
    // One poll: exchange, decoding, display.
    void LerVar();
    void cmdParar_Click();
    void cmdFch_Click();
    void txtPol_Change();

protected:
    void carregar() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QGroupBox* quadro(const QString& nome, const QString& titulo);
    QLabel* rotuloNovo(const QString& nome, const QString& texto, QWidget* pai);
    void indicador(const QColor& cor);
    void concluirDescarga();

    QHash<QString, QLabel*> rotulos_;
    QHash<QString, QGroupBox*> quadros_;
    EscalaIndMdm mEscala;
    bool emPoll_ = false;
    bool descarregando_ = false;
    bool podeFechar_ = false;
};
