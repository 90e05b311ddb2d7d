#pragma once
// The information window: the program's name and version. Shown modeless
// from the options menu; it takes the current texts each time it is loaded.
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>

class frmInf : public Screen {
    Q_OBJECT
public:
    explicit frmInf(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLabel* lblInf1 = nullptr;   // the fixed program name
    QLabel* lblInf2 = nullptr;
    QLabel* lblInf3 = nullptr;

protected:
    void carregar() override;
};
