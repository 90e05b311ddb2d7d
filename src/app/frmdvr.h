#pragma once
// The logging-variable chooser: which quantity groups the history logs write
// (the twelve LogVarFlags) and the minutes between two samples (gHstTmp).
//
// The same dialog exists as three windows, frmDvr, frmKAVG4Dvr and
// frmROQ300Dvr, shown by different indication screens; all three read and
// write the same shared state. Each is its own class so that each keeps one
// copy of itself. Modeless; the close box stores nothing.
#include "app/screen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frmDvr : public Screen {
    Q_OBJECT
public:
    explicit frmDvr(ProgramState& st, const QString& name = QStringLiteral("frmDvr"));

    QGroupBox* fraVar = nullptr;   // "Variavel"
    QCheckBox* Check1 = nullptr;   // current          -> gHstI
    QCheckBox* Check2 = nullptr;   // phase voltage    -> gHstU
    QCheckBox* Check3 = nullptr;   // line voltage     -> gHstUL
    QCheckBox* Check4 = nullptr;   // active power     -> gHstP
    QCheckBox* Check5 = nullptr;   // reactive power   -> gHstQ
    QCheckBox* Check6 = nullptr;   // apparent power   -> gHstS
    QCheckBox* Check7 = nullptr;   // angle            -> gHstAng
    QCheckBox* Check8 = nullptr;   // "Cos Phi"        -> gHstFP
    QCheckBox* Check9 = nullptr;   // frequency        -> gHstFrq
    QCheckBox* Check10 = nullptr;  // current demand   -> gHstDI
    QCheckBox* Check11 = nullptr;  // power demand     -> gHstDP
    QCheckBox* Check12 = nullptr;  // energy           -> gHstE
    QGroupBox* fraTmp = nullptr;   // "Tempo entre amostras"
    QLineEdit* Text1 = nullptr;    // the interval in minutes, "." or the user's separator as the decimal point
    QLabel* Label1 = nullptr;      // "min"
    QPushButton* cmdOk = nullptr;

protected:
    void carregar() override;

private:
    void cmdOkClick();
    // Each box with the flag it sets.
    QList<QPair<QCheckBox*, Valor LogVarFlags::*>> caixas() const;
};

class frmKAVG4Dvr : public frmDvr {
    Q_OBJECT
public:
    explicit frmKAVG4Dvr(ProgramState& st) : frmDvr(st, QStringLiteral("frmKAVG4Dvr")) {}
};

class frmROQ300Dvr : public frmDvr {
    Q_OBJECT
public:
    explicit frmROQ300Dvr(ProgramState& st) : frmDvr(st, QStringLiteral("frmROQ300Dvr")) {}
};
