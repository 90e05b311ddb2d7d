#pragma once
// The access dialog: the user types an access word, shown as "*", and OK
// makes it the program's access word. The main window applies it when it
// regains the focus.
#include "app/screen.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class frmSnh : public Screen {
    Q_OBJECT
public:
    explicit frmSnh(ProgramState& state);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtSnh = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* Cancela = nullptr;

    void cmdOk_Click();
    void Cancela_Click();

protected:
    void carregar() override;
};
