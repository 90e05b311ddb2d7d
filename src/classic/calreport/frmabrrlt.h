#pragma once
// The calibration report opener: reads a report file into the shared record
// CalibReport, shows it on the report sheet and prints the sheet. It opens
// no port. A file that cannot be read whole leaves the record as it was.
#include "app/screen.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

class frmAbrRlt : public Screen {
    Q_OBJECT
public:
    explicit frmAbrRlt(ProgramState& st);

    QMenu* mnuArq = nullptr;
    QAction* mnuAbr = nullptr;
    QAction* mnuSair = nullptr;
    QPushButton* cmdVlz = nullptr;
    QPushButton* cmdImp = nullptr;

    void mnuAbr_Click();
    void mnuSair_Click() { close(); }
    void cmdVlz_Click();
    void cmdImp_Click();

    // Where the open dialog opens: the folder of the last file opened, at
    // first the network check's report folder (the start directory when
    // that is gone).
    QString pasta() const { return pasta_; }

protected:
    void carregar() override;

private:
    QString pasta_;
};
