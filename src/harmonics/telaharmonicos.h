#pragma once
// What the four harmonic screens (two charts, two tables) have in common:
// the channel buttons, "Fechar", the poll every 2 s with a reply time-out of
// 1 s, and closing through the next poll tick.
//
// Closing: "Fechar", "Sair" and the window's close box only record the
// request; the next tick still runs its poll, then closes the port, enables
// the main window again and unloads the screen. The close box also hides the
// screen and enables the main window at once, so its last tick runs out of
// sight. A tick that falls due while a poll still waits for its reply is
// skipped: two polls never share the port.
#include "app/screen.h"
#include "harmonics/analiseharmonica.h"

#include <QPushButton>
#include <QRadioButton>
#include <array>

class ClockTimer;
class QBoxLayout;

class TelaHarmonicos : public Screen {
    Q_OBJECT
public:
    // Close state: 0 open, 1 close requested, 2 closing.
    int EstadoFechar = 0;
    int Canal = 0;

    std::array<QRadioButton*, harmonicos::kCanais> Option1{};
    QPushButton* Command1 = nullptr;   // "Fechar"
    ClockTimer* tmrTimer2 = nullptr;   // the poll, 2000 ms

    int passo() const { return passo_; }
    int registros() const { return registros_; }
    bool emPoll() const { return emPoll_; }

    void Option1_Click(int indice) { Canal = indice; }
    void Command1_Click() { EstadoFechar = std::max(EstadoFechar, 1); }
    void tmrTimer2_Timer();

    // One poll: the analysis of the channel, then the screen's display.
    void Ler_Var();

protected:
    TelaHarmonicos(ProgramState& st, const QString& nome, const QString& titulo, int passo, int registros);

    // The row of channel buttons and "Fechar" (horizontal or vertical).
    QWidget* criarBotoes(QWidget* pai, bool vertical);

    // What the screen shows after an analysis (ok or not).
    virtual void mostrar(const harmonicos::Resultado& r) = 0;
    // Called at the start of each poll, before anything is sent.
    virtual void iniciarPoll() {}

    void carregar() override;
    void closeEvent(QCloseEvent* e) override;

private:
    int passo_;
    int registros_;
    bool emPoll_ = false;
};
