#pragma once
// How often a long read-out shows its progress: at most five times a second,
// and always its last step. Redrawing a progress bar for every record or
// block of a fast link would cost more than the link itself.
#include "platform/clock.h"

class RitmoAndamento {
public:
    static constexpr qint64 kIntervaloMs = 200;

    // A new read-out: its first step is shown.
    void reiniciar() { ultimo_ = -1; }
    // True when this step is to be shown (`ultimo`: the read-out's last step).
    bool devido(bool ultimo)
    {
        const qint64 agora = Clock::instance().nowMs();
        if (!ultimo && ultimo_ >= 0 && agora - ultimo_ < kIntervaloMs)
            return false;
        ultimo_ = agora;
        return true;
    }

private:
    qint64 ultimo_ = -1;
};
