#pragma once
// The wait notice that the configuration screens show while they write to an
// instrument. Its texts are its own (not the translation table's), picked by
// the language number the first time it is shown; it is then only shown and
// hidden, never unloaded, so it keeps that language for the rest of the run.
#include "app/screen.h"

#include <QLabel>

class frmAvs1 : public Screen {
    Q_OBJECT
public:
    explicit frmAvs1(ProgramState& st);

    // Shows the notice (loading it the first time) and returns it.
    static frmAvs1* mostrarAviso(ProgramState& st);
    // Hides the notice if it is loaded.
    static void esconderAviso(ProgramState& st);

    QLabel* Image1 = nullptr;   // traffic light, red lamp lit
    QLabel* Label1 = nullptr;

protected:
    void carregar() override;
    // Closing only hides the notice; it is never unloaded.
    void closeEvent(QCloseEvent* e) override;
};
