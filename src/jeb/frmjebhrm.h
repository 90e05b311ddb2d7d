#pragma once
// "Tabela Harmônico Tensão" (frmJEBHrmU) and "Tabela Harmônico Corrente"
// (frmJEBHrmI): the JEB controller's harmonics 2 to 49 in three column pairs
// of 16 rows (orders 2-17, 18-33, 34-49), each pair a label box ("Nr") and a
// value box ("% de U1" or "% de I1"), polled every 2000 ms (registers 501 or
// 601 to 548 or 648, function 4, a 101-byte reply).
#include "jeb/maparegjeb.h"
#include "jeb/telajeb.h"

#include <QFrame>

class frmJEBHrm : public TelaJEB {
    Q_OBJECT
public:
    frmJEBHrm(ProgramState& st, MapaRegJEB::Grandeza g);

    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QFrame* Shape3 = nullptr;
    // Text1, Text3, Text5 the labels; Text2, Text4, Text6 the values.
    CaixaJEB* Text[7] = {};

    MapaRegJEB::Grandeza grandeza() const { return g_; }
    void Ler_Var() override;

private:
    MapaRegJEB::Grandeza g_;
};
