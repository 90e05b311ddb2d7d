#pragma once
// "RTC": the clock of the addressed instrument, read every 750 ms beside the
// PC's own date and time, and set on that instrument or, with "Set RTC
// todos da rede", on every instrument of the network at once (address 0):
// from the PC's clock ("Relógio PC" > "Set  RTC") or from the typed values.
// A click in a date or time box stops the reading so the boxes can be typed
// into; it does not start again while the screen stays open.
//
// Each exchange blocks the screen for up to 1.5 s without taking input.
// A set closes the screen once the instrument acknowledged it, or after the
// wait of a broadcast, which no instrument answers; a set that got no
// acknowledgement shows the no-answer text and leaves the screen open.
#include "classic/service/telarelogio.h"

class frmRTC : public TelaRelogio {
    Q_OBJECT
public:
    explicit frmRTC(ProgramState& st);

    QGroupBox* Frame1 = nullptr;     // "Relógio PC"
    QLabel* Label4 = nullptr;        // the PC's date
    QLabel* Label3 = nullptr;        // the PC's time
    QPushButton* Command1 = nullptr; // "Set  RTC" from the PC clock

    void tmrTimer2_Timer();
    // True when the set was done (acknowledged, or broadcast).
    bool Command1_Click();
    bool Command2_Click();

protected:
    void carregar() override;

private:
    bool enviar(const QString& quadro, bool broadcast);
};
