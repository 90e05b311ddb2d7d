#pragma once
// What the five JEB screens share: the window without a close box, the menu
// item "Sair", the status bar (panel 1 the link status, panel 2 the time of
// day), the link, the poll timer and closing.
//
// Load: the close flag is cleared, the main window disabled, the port opened
// and the poll timer started; the screens that poll at their load do so
// before the window first shows. Every tick of the poll timer runs one poll
// and then looks at the close flag: once it is set, the screen closes its
// port, enables the main window again and unloads. "Sair" (and the window
// manager's close, which counts as "Sair", and also hides the screen and
// enables the main window at once) only sets the flag, so a click
// between two polls lets one more request out at the next tick, and a click
// during a poll's wait closes the screen at the end of that tick.
//
// The link: function 4 requests sent as bytes, a wait that yields to the
// event loop for 200 ms (stretched to what the line needs for the request and
// the reply at slow baud rates), no message box: the no-answer text goes to
// panel 1 and the next complete reply empties it. A failed poll keeps what
// the screen showed. A tick or resize poll that falls due while an exchange
// waits is skipped, never nested. The measurement screen's sender first
// yields to the event loop once, and its wait also ends when "Sair" is
// clicked; the harmonic screens finish their wait first.
//
// An address outside 1..255 is never polled: the exchange fails at once.
#include "app/screen.h"
#include "platform/caixatexto.h"

#include <QAction>

class ClockTimer;
class QTimer;

// A multi-line text box of these screens: read only, bold 12 point sans, with
// its text kept as the screen wrote it (CR LF line ends).
class CaixaJEB : public CaixaTexto {
    Q_OBJECT
public:
    CaixaJEB(const QString& nome, bool direita, QWidget* pai);
    void definirTexto(const QString& t);
    QString texto() const { return texto_; }
    // Fixes the box's size to hold `linhas` lines as wide as the widest of `amostras`.
    void dimensionar(const QStringList& amostras, int linhas, int larguraMinimaPx);

private:
    QString texto_;
};

class TelaJEB : public Screen {
    Q_OBJECT
public:
    QAction* mnuSair = nullptr;
    ClockTimer* tmrTimer2 = nullptr;   // the poll timer
    int mFechar = 0;                   // close flag

    void mnuSair_Click();
    void tmrTimer2_Timer();
    // The screen's poll: one request, its reply and the display update.
    virtual void Ler_Var() = 0;

    // True while one of the screen's exchanges runs.
    bool emTroca() const { return ocupado_; }
    // Polls that found a complete reply.
    int leituras() const { return leituras_; }

    struct Opcoes {
        QString nome;          // the screen's design name
        QString legenda;       // window caption
        int intervaloMs;       // the poll timer
        bool medicoes;         // the measurement screen's sender and wait
        bool pollNaCarga;      // the first poll at the end of the load
    };
protected:
    TelaJEB(ProgramState& st, const Opcoes& o);

    // One exchange of the screen's request; true for a complete reply, which
    // link()->resposta() then holds.
    bool trocar(const QString& texto, int n);

    void carregar() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void relogio();
    void fecharAgora();

    Opcoes opt_;
    QTimer* relogio_ = nullptr;
    bool ocupado_ = false;
    bool podeFechar_ = false;
    int leituras_ = 0;
};
