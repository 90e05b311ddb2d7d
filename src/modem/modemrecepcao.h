#pragma once
// The dialogue with a telephone modem on a port that serves the receive and
// ring events: the main window's own link and the modem test window.
//
// A ring, or a dial the owner sends, puts the shared modem state gMdmEst at 1
// (awaiting result). Every arrival of bytes starts the receive timer (500 ms,
// not restarted while it runs); at its expiry, while a result is awaited, all
// buffered bytes are taken and searched for the modem's result. A connection
// sends the initialisation string when gMdmInStr is 1 and sets gMdmEst to 2;
// "NO CARRIER" or "BUSY" set it to 0. Outside the awaiting state the expiry
// leaves the bytes buffered and hands over to the owner.
#include "app/programstate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ClockTimer;
class SerialPort;

// What the modem reported in a text taken from the port.
struct ResultadoModem {
    enum class Tipo { Nenhum, Conexao, SemPortadora, Ocupado };
    Tipo tipo = Tipo::Nenhum;
    QString linha;   // the result line as shown: from the word to the next CR, at most 50 characters
};

// Recognises the modem's result: at every "C", "N" or "B" of the text, in
// text order, the four characters there are compared with "CONN", "NO C" and
// "BUSY" (exactly, case counts); the first match wins. Anything else (OK,
// ERROR, RING, NO DIALTONE, NO ANSWER, the echo of the dial string) is no
// result.
ResultadoModem LerModemTexto(const QString& texto);
// The same over the bytes taken from the port, one character per byte.
ResultadoModem LerModemTexto(const QByteArray& bytes);

// Appends CR to a modem string (dial or initialisation) as it goes on the line.
QByteArray linhaModem(const QString& texto);

class RecepcaoModem : public QObject {
    Q_OBJECT
public:
    // `painel` shows a result line in the owner's first status panel.
    RecepcaoModem(ProgramState& st, std::function<void(const QString&)> painel, QObject* parent = nullptr);
    ~RecepcaoModem() override;

    // Serves the receive and ring events of this port (nullptr: none).
    void ligar(SerialPort* porta);
    SerialPort* porta() const { return porta_; }

    // The receive timer (tmrTimer5 of its owner): 500 ms, one expiry per start.
    ClockTimer* timer() const { return timer_; }

    // The expiry of the receive timer.
    void tmrTimer5_Timer();
    // Recognises the result in the bytes taken and acts on it (status panel,
    // initialisation string, gMdmEst).
    void LerModem(const QByteArray& bytes);

    // Called at an expiry outside the awaiting state (the bytes are still
    // buffered); the main window's link looks there for a lost carrier.
    void setForaDaEspera(std::function<void()> f) { foraDaEspera_ = std::move(f); }

private:
    ProgramState& st_;
    std::function<void(const QString&)> painel_;
    std::function<void()> foraDaEspera_;
    QPointer<SerialPort> porta_;
    ClockTimer* timer_ = nullptr;
    QList<QMetaObject::Connection> conexoes_;
};
