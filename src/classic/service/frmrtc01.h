#pragma once
// "RTC" over the main window's link: the clock screen for an instrument
// reached through a modem call or the direct line that "Conectar" opened.
// It reads the clock every 750 ms and sets it from the typed values; the
// year register receives the year minus 2000. No PC clock, no port of its
// own: the main window's status bar shows what the link reports.
//
// One exchange at a time: a tick that comes while one waits is skipped; a set
// asked for meanwhile is sent as soon as the link is free. A set closes the
// screen once acknowledged (or, for a broadcast, after its wait); without an
// acknowledgement the screen stays open. Closing during a wait abandons it.
// While the main link is not open the screen's own status bar says that no
// instrument answers.
#include "classic/service/telarelogio.h"

class frmRTC_01 : public TelaRelogio {
    Q_OBJECT
public:
    explicit frmRTC_01(ProgramState& st);

    void tmrTimer2_Timer();
    // Asks for the set; it runs at once when no exchange waits.
    void Command2_Click();
    bool setPendente() const { return pendente_.has_value(); }

protected:
    void carregar() override;

private:
    struct Set {
        QString quadro;
        bool broadcast = false;
    };
    void executarSet();

    std::optional<Set> pendente_;
    bool ocupado_ = false;
};
