#pragma once
// The classic indication screen: the live readings of one classic instrument,
// polled every 1100 ms with one read of registers 80 to 148, in the units of
// the instrument's own scale registers. While the maximum or minimum screen
// is open, each poll also asks once for that screen's block (registers 190 to
// 229 or 230 to 269) and keeps the reply in the shared IndScale; a block that
// gets no good reply keeps its previous one and ends the poll, so the live
// values go on.
#include "common/telaindclassica.h"

#include <QAction>

class frmIndC10 : public TelaIndClassica {
    Q_OBJECT
public:
    explicit frmIndC10(ProgramState& st);

    int AbrirMax = 0;
    int AbrirMin = 0;
    decodclassico::FatorEscala FatorEscala;

    QAction* mnuMax = nullptr;
    QAction* mnuMin = nullptr;

    void mnuMax_Click();
    void mnuMin_Click();
    // One poll: the fixed read, then the decoding.
    void LerVar();

protected:
    void carregarTela() override;
    void tick() override;

private:
    // One exchange of a maximum or minimum block; false when it got no good reply.
    bool lerBloco(int inicio, QByteArray& guardar);
};
