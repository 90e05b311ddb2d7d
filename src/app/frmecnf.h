/*
 * The main window class: it keeps the shared program state and its one status panel.
 */
#pragma once
// The main window: the program's only entry.
#include "app/programstate.h"

#include <QLabel>
#include <QMainWindow>

class frmEcnf : public QMainWindow {
    Q_OBJECT
public:
    explicit frmEcnf(ProgramState& state, QWidget* parent = nullptr);
    ProgramState& estado() { return st_; }
    // Only panel 1 exists; any other number gives nullptr.
    QLabel* panel(int i) { return i == 1 ? panel1_ : nullptr; }

private:
    ProgramState& st_;
    QLabel* panel1_ = nullptr;
};
