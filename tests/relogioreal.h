#pragma once
// What a test on the real clock measures, so that a busy machine cannot
// turn a sound run into a failure, nor a fault into a pass.
//
// A close that must end a wait is timed from the close to the end of the
// wait, never from the test's start: a loaded machine builds a screen slowly
// and fires a timer late, but once the close is in, the wait ends within a
// few ms. The wait it ends is made long (seconds), and the bound is a
// fraction of it, so that a wait left to run to its own end fails by far.
//
// A program that must sleep is measured by the CPU time it takes over a
// couple of seconds, not by how often its event loop goes to sleep (which a
// busy machine changes): asleep it takes a few ms, under 1 % of a core on
// the sanitizer build too; a loop woken without end takes a fifth of a core
// or more even beside as many busy loops as cores. A bound of 5 % of a core
// stands well apart from both.
#include "sim/bus.h"
#include "sim/instrument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>

// A slow line: the link never waits for a reply less than the line needs to
// carry the request and the reply (220 ms a character at 50 baud, 11 bits
// each), so on it a reply wait lasts seconds whatever the screen's own
// reply time-out, and the instrument hears a request as it is written.
inline QString linhaLenta()
{
    return QStringLiteral("50,n,8,2");
}

// Runs fn from the event loop once the instrument has heard n more requests
// (and ms more have passed): inside the wait that follows the n-th, whenever
// a loaded machine gets there.
inline void aoOuvir(SimInstrument& i, std::size_t n, std::function<void()> fn, int ms = 0)
{
    const std::size_t alvo = i.requests().size() + n;
    i.setFaultHook([&i, alvo, ms, fn = std::move(fn)](const QByteArray&) -> std::optional<SimFaults> {
        if (i.requests().size() == alvo)
            QTimer::singleShot(ms, qApp, fn);
        return std::nullopt;
    });
}

// Runs fn once n more frames have gone on the line, whether an instrument
// heard them or not (a silent one does not), looking every 5 ms.
class AoVerNaLinha {
public:
    AoVerNaLinha(const SimBus& bus, std::size_t n, std::function<void()> fn)
    {
        const std::size_t alvo = bus.exchanges().size() + n;
        olhar_.setInterval(5);
        QObject::connect(&olhar_, &QTimer::timeout, [this, &bus, alvo, fn = std::move(fn)] {
            if (bus.exchanges().size() < alvo)
                return;
            olhar_.stop();
            fn();
        });
        olhar_.start();
    }

private:
    QTimer olhar_;
};

// When a close was asked, on a clock started with the object.
class Fecho {
public:
    Fecho() { relogio_.start(); }
    // Notes the time and closes the window (nothing when it is gone).
    void fechar(QWidget* w)
    {
        em_ = relogio_.elapsed();
        if (w)
            w->close();
    }
    // Notes the time only, for a close asked some other way (a click).
    void marcar() { em_ = relogio_.elapsed(); }
    bool fechou() const { return em_ >= 0; }
    qint64 agora() const { return relogio_.elapsed(); }
    // Ms from the close to now; a large number before the close.
    qint64 desdeOFecho() const { return em_ < 0 ? (qint64(1) << 40) : relogio_.elapsed() - em_; }

private:
    QElapsedTimer relogio_;
    qint64 em_ = -1;
};

// The CPU time of the whole process (every thread, user and system), in ms.
inline double cpuDoProcessoMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The CPU time the process took while fn ran, and the wall time it ran.
struct UsoDurante {
    double cpuMs = 0;
    qint64 paredeMs = 0;
    // The share of one core: 1 for a loop that never sleeps on a free core.
    double parte() const { return paredeMs > 0 ? cpuMs / double(paredeMs) : 0; }
};

inline UsoDurante usoDurante(const std::function<void()>& fn)
{
    QElapsedTimer parede;
    const double c0 = cpuDoProcessoMs();
    parede.start();
    fn();
    return {cpuDoProcessoMs() - c0, parede.elapsed()};
}
