/*
 * Starts the application with one program state, shared through its reference, and the frmEcnf
 * main window, which is loaded before it is shown.
 */
#include "mainwindow/frmecnf.h"
#include "app/programstate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quep"));

    ProgramState state;
    frmEcnf w(state);
    w.carregar();
    w.show();
    w.activateWindow();
    return app.exec();
}
