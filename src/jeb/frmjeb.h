#pragma once
// "Medições": the JEB controller's 14 measured values in three boxes of
// names, values and units, polled every 1000 ms (registers 0 to 37, function
// 4, an 81-byte reply). The button "&Fechar" lies out of sight; its access
// key Alt+F asks to close, as "Sair" does.
#include "jeb/telajeb.h"

#include <QFrame>
#include <QPushButton>

class frmJEB : public TelaJEB {
    Q_OBJECT
public:
    explicit frmJEB(ProgramState& st);

    QFrame* Shape1 = nullptr;
    CaixaJEB* Text1 = nullptr;   // names
    CaixaJEB* Text2 = nullptr;   // values
    CaixaJEB* Text3 = nullptr;   // units
    QPushButton* cmdFch = nullptr;

    void cmdFch_Click() { mnuSair_Click(); }
    void Ler_Var() override;
};
