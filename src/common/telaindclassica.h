#pragma once
// What the classic indication screens that poll an instrument have in common:
// the readings, loading with the RS232 address discovery, the poll timer, the
// fixed read of the main block with its endless re-send, pause, and closing
// at the next tick with the unload wait.
//
// States: loading (the discovery, poll timer stopped); polling; exchanging
// (inside a poll tick, poll timer stopped); paused (ticks only look at the
// close request); silent (no instrument answered the discovery, or the port
// could not be opened: ticks run but nothing is sent); closing (the next tick
// unloads; unloading hides the screen and enables the main window, waits one
// reply time-out, then closes the port).
#include "app/screen.h"
#include "common/painelleituras.h"
#include "link/consultaendereco.h"

#include <QPushButton>

class ClockTimer;

class TelaIndClassica : public Screen {
    Q_OBJECT
public:
    // The reply time-out for a baud rate: 4000, 3000 and 2000 ms at 600, 1200
    // and 2400 baud, 1000 ms at any other.
    static int tempoPorBaud(const Valor& gBdRt);

    int Pausa = 0;
    int PedidoFechar = 0;
    int TempoEsgotado = 0;   // 1: silent, no poll runs
    int SemResposta = 0;     // 1: the last fixed read ended without a reply
    int EscalaLida = 0;

    ClockTimer* tmrTimer1 = nullptr;   // the reply time-out (the unload wait)
    ClockTimer* tmrTimer2 = nullptr;   // the poll timer
    QPushButton* cmdParar = nullptr;
    QPushButton* cmdFch = nullptr;

    QLabel* rotulo(const QString& nome) const { return painel_.rotulo(nome); }
    QGroupBox* quadro(const QString& nome) const { return painel_.quadro(nome); }
    // The last reply of the main block.
    const QByteArray& resposta() const { return resposta_; }
    int tempoResposta() const { return tempo_; }

    void cmdParar_Click();
    void cmdFch_Click();
    void tmrTimer2_Timer();

protected:
    TelaIndClassica(ProgramState& st, const QString& nome, int pollMs, int registros,
                    const PainelLeituras::Opcoes& painel);

    // No address query: on an RS232 link the instrument is taken to be at
    // address 1 (set before the port opens).
    void semConsultaEndereco() { consulta_ = false; }

    // The layout below the readings, where a screen adds its own frames.
    QGridLayout* grade() const { return grade_; }

    void carregar() override;
    // Resets and captions of the screen, before the port is opened.
    virtual void carregarTela() = 0;
    // After the discovery (or without one on RS485).
    virtual void consultaFeita(const ConsultaResultado&) {}
    // One tick past the close request.
    virtual void tick() = 0;
    // Each failed try of the main block (true: a damaged reply).
    virtual void falhaBloco(bool erroCRC) {}
    // Closing has begun (before the unload wait).
    virtual void aoFechar() {}
    virtual QString legendaParar(bool pausado) const;

    // Reads the main block (80 and on) until a reply comes or the screen
    // closes; false (SemResposta = 1) only when the screen is closing.
    bool lerBlocoPrincipal();
    // Panels 3 and 4: the time and the date of a request.
    void marcarHora();
    // The time of day as lblHor and the rows show it.
    static QString horaAgora();

    void closeEvent(QCloseEvent* e) override;

    PainelLeituras painel_;
    QLabel* lblHor = nullptr;
    QString prefixo_;   // Msg030

private:
    int registros_;
    bool consulta_ = true;
    int tempo_ = 1000;
    QByteArray resposta_;
    QGridLayout* grade_ = nullptr;
    bool descarregando_ = false;
    bool podeFechar_ = false;
};
