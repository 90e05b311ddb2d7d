#pragma once
// The calibration report sheet: the report record last opened (CalibReport),
// one block per quantity with its reference values and deviations at the five
// test points of its group. Each value label is named after its variable
// (lblEI23 shows gRltEI23). It opens no port.
#include "app/screen.h"

#include <array>

class QPainter;

class frmRlt : public Screen {
    Q_OBJECT
public:
    explicit frmRlt(ProgramState& st);

    QLabel* lblNrSr = nullptr;
    std::array<std::array<QLabel*, 5>, 27> valores{};

    // Writes the record into the labels.
    void preencher();
    // Paints the sheet scaled onto a page of the painter's device, keeping
    // its proportions.
    void pintarPagina(QPainter& p, const QRectF& pagina);

protected:
    void carregar() override { preencher(); }
};
