/*
 * Sets up the main window: its title, one stretched plain-text status panel, a starting size of
 * 640x120, and its registration as janelaPrincipal in the shared state.
 */
#include "app/frmecnf.h"

#include <QStatusBar>

frmEcnf::frmEcnf(ProgramState& state, QWidget* parent) : QMainWindow(parent), st_(state)
{
    setObjectName(QStringLiteral("frmEcnf"));
    setWindowTitle(QStringLiteral("Programa de Configuração para KAV"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    panel1_ = new QLabel(this);
    panel1_->setObjectName(QStringLiteral("StatusBar1.Panels(1)"));
    panel1_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(panel1_, 1);
    resize(640, 120);
    st_.janelaPrincipal = this;
}
