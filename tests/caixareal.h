#pragma once
// The program's real dialogs in a screen test, for what the scripted service
// cannot show: a real box is a window, a child of the screen that asked, with
// its own event loop in which the screen's timers and queued calls go on.
//
//     CaixasReais reais;                     // the Qt dialogs until the scope ends
//     sobACaixaReal([&] { vc.clock.advance(2000); });
//     tela->Command1_Click();                // opens a box; the timer falls due under it
#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Installs the Qt dialogs for the life of a scope and puts the previous
// service back after.
class CaixasReais {
public:
    CaixasReais() : anterior_(DialogService::installed()) { DialogService::install(nullptr); }
    ~CaixasReais() { DialogService::install(anterior_); }
    CaixasReais(const CaixasReais&) = delete;
    CaixasReais& operator=(const CaixasReais&) = delete;

private:
    DialogService* anterior_;
};

// Once the next dialog opens and its event loop runs: `durante` runs under
// it (a timer falls due, the port goes away), then the dialog is answered: a
// message box with `botao` (its escape button when none is given), any other
// dialog cancelled. `visto` gets the box's text, when asked for. A dialog
// that has not opened within five seconds fails the test.
inline void sobACaixaReal(std::function<void()> durante,
                          QMessageBox::StandardButton botao = QMessageBox::NoButton, QString* visto = nullptr)
{
    auto* espera = new QTimer(qApp);
    espera->setInterval(5);
    auto desde = std::make_shared<QElapsedTimer>();
    desde->start();
    QObject::connect(espera, &QTimer::timeout, qApp, [espera, desde, durante = std::move(durante), botao, visto] {
        QWidget* aberta = QApplication::activeModalWidget();
        if (!aberta) {
            if (desde->elapsed() > 5000) {
                ADD_FAILURE() << "no dialog opened";
                espera->deleteLater();
                espera->stop();
            }
            return;
        }
        espera->stop();
        espera->deleteLater();
        if (auto* box = qobject_cast<QMessageBox*>(aberta); box && visto)
            *visto = box->text();
        if (durante)
            durante();
        // The dialog may have closed itself meanwhile; the one on top now is answered.
        aberta = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(aberta);
        if (box && botao != QMessageBox::NoButton && box->button(botao))
            box->button(botao)->click();
        else if (auto* d = qobject_cast<QDialog*>(aberta))
            d->reject();
    });
    espera->start();
}
