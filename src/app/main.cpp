/*
 * Starts the application, records the start directory in the program state and for the serial
 * ports, then shows the main window.
 */
#include "app/frmecnf.h"
#include "app/programstate.h"
#include "platform/serialport.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quep"));

    ProgramState state;
    state.gDirInicial = QDir::currentPath();
    setPortStartDir(state.gDirInicial);

    frmEcnf w(state);
    w.show();
    return app.exec();
}
