#pragma once
// "Ler Memoria de Eventos" over the main window's link: the event memory
// reader for an instrument reached by a modem call or a direct line that the
// main window opened ("Conectar"). It opens no port; its status texts show in
// the main window's status bar.
//
// Before every request it pauses for the delay typed in "Delay" (50 to
// 10000 ms, each pause a full delay); Label1 lights while it pauses and
// Label2 while it waits for the reply. The event variable list comes from
// the information block (registers 296 onwards). The first and last record
// can also be typed (whole positions 1 to 8192); moving a bar writes its
// position into the box beside it. "Salvar" is enabled by the first start
// that runs to its end.
#include "classic/events/frmler_ev02.h"

#include <QLineEdit>

class frmLer_Ev03 : public frmLer_Ev02 {
    Q_OBJECT
public:
    explicit frmLer_Ev03(ProgramState& st);

    QLabel* Label3 = nullptr;        // "Delay"
    QLineEdit* txtDly = nullptr;
    QLabel* Label1 = nullptr;        // send lamp
    QLabel* Label2 = nullptr;        // receive lamp
    QLineEdit* txtBlkInc = nullptr;
    QLineEdit* txtBlkFim = nullptr;

    static constexpr int kAtrasoMinimo = 50;
    static constexpr int kAtrasoMaximo = 10000;
    // The pause before each request, from the text of "Delay".
    static int atraso(const QString& texto);
    // A typed position: the whole part of the number the text begins with,
    // brought into 1..8192.
    static long long posicaoDigitada(const QString& texto);

    // LinkHost: the pause and its lamp.
    int guardDelayMs() const override;
    void setGuardActive(bool on) override;

protected:
    bool Header() override;
    void aoIniciar() override;
    void aoMudarBarra(int barra) override;
    void lampadaRecepcao(bool on) override;

private:
    void lampada(QLabel* l, bool acesa);
};
