#include "platform/clock.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <cstdint>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace {
Clock* g_installed = nullptr;

RealClock& realClock()
{
    static RealClock* c = new RealClock;   // lives for the whole program
    return *c;
}

QElapsedTimer& monotonic()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}
} // namespace

Clock& Clock::instance()
{
    return g_installed ? *g_installed : realClock();
}

void Clock::install(Clock* c)
{
    g_installed = c;
}

int Clock::newId()
{
    static int next = 1;   // shared by every clock, so an id never names another clock's timer
    return next++;
}

// ---------------------------------------------------------------- real time

RealClock::RealClock() : origin_(monotonic().elapsed()) {}

qint64 RealClock::nowMs() const
{
    return monotonic().elapsed() - origin_;
}

// One level of nested waits: its time-out timer lives as long as the clock
// and serves every wait at that depth, one after the other. On Linux it is a
// timer descriptor the event loop watches like the port: setting it is one
// system call, where a timer of the event loop costs its bookkeeping twice
// per wait (set and taken back), and a reply that comes in time leaves it
// set to nothing again.
struct RealClock::Level : QObject {
    bool timedOut = false;

    Level()
    {
#ifdef Q_OS_LINUX
        fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ >= 0) {
            notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { fired(); });
        }
#endif
    }
    ~Level() override
    {
#ifdef Q_OS_LINUX
        if (fd_ >= 0) {
            delete notifier_;
            ::close(fd_);
        }
#endif
    }

    void arm(int ms)
    {
        timedOut = false;
        armed_ = true;
#ifdef Q_OS_LINUX
        if (fd_ >= 0) {
            itimerspec t{};
            t.it_value.tv_sec = ms / 1000;
            t.it_value.tv_nsec = long(ms % 1000) * 1000000L;
            if (ms <= 0)
                t.it_value.tv_nsec = 1;   // a zero value would stop the timer
            ::timerfd_settime(fd_, 0, &t, nullptr);
            return;
        }
#endif
        timer_.start(ms, Qt::PreciseTimer, this);
    }

    void disarm()
    {
        if (!armed_)
            return;
        armed_ = false;
#ifdef Q_OS_LINUX
        if (fd_ >= 0) {
            const itimerspec none{};
            ::timerfd_settime(fd_, 0, &none, nullptr);   // also forgets an expiry not yet read
            return;
        }
#endif
        timer_.stop();
    }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != timer_.timerId())
            return;
        timer_.stop();
        armed_ = false;
        timedOut = true;
    }

private:
    void fired()
    {
#ifdef Q_OS_LINUX
        std::uint64_t expiries = 0;
        // Nothing to read: the timer was set again or stopped since it fell due.
        if (::read(fd_, &expiries, sizeof expiries) != ssize_t(sizeof expiries) || expiries == 0 || !armed_)
            return;
        armed_ = false;
        timedOut = true;
#endif
    }

    QBasicTimer timer_;   // where no timer descriptor is to be had
    bool armed_ = false;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

RealClock::~RealClock() = default;

void Clock::endProgram()
{
    ending_ = true;
    instance().poke();
}

// The wait sleeps in the event loop until something comes: the port's bytes
// (its notifier), the time-out, a window event, a timer. Each time events
// were handled it asks done() again; nothing runs while nothing comes.
Clock::WaitEnd RealClock::yieldWait(int timeoutMs, const std::function<bool()>& done)
{
    if (done())
        return WaitEnd::Done;
    if (programEnding())
        return WaitEnd::Done;   // the caller sees the program ending
    if (depth_ == int(levels_.size()))
        levels_.push_back(std::make_unique<Level>());
    Level& l = *levels_[size_t(depth_)];
    ++depth_;
    l.timedOut = false;
    if (timeoutMs >= 0)
        l.arm(timeoutMs);
    bool ended = false;
    while (!(ended = done()) && !l.timedOut && !programEnding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    l.disarm();
    --depth_;
    if (ended || programEnding())
        return WaitEnd::Done;
    return done() ? WaitEnd::Done : WaitEnd::TimedOut;
}

Clock::WaitEnd RealClock::blockingWait(int timeoutMs, const std::function<bool()>& done,
                                       const std::function<bool(int)>& blockOnce)
{
    const qint64 deadline = nowMs() + timeoutMs;
    for (;;) {
        if (done())
            return WaitEnd::Done;
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return WaitEnd::TimedOut;
        if (!blockOnce || !blockOnce(int(left))) {
            // Nothing can arrive (or the port gave up at once): sleep out the rest.
            if (!done() && deadline - nowMs() > 0)
                QThread::msleep(quint64(deadline - nowMs()));
        }
    }
}

int RealClock::schedule(int ms, QObject* ctx, std::function<void()> fn, bool)
{
    const int id = newId();
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    const bool guarded = ctx != nullptr;
    QPointer<QObject> guard(ctx);
    connect(t, &QTimer::timeout, this, [this, id, t, guard, guarded, fn = std::move(fn)] {
        timers_.erase(id);
        t->deleteLater();
        if (!guarded || guard)
            fn();
    });
    timers_[id] = t;
    t->start(qMax(0, ms));
    return id;
}

void RealClock::cancel(int id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    if (auto* t = qobject_cast<QTimer*>(it->second.data())) {
        t->stop();
        t->deleteLater();
    }
    timers_.erase(it);
}

// ------------------------------------------------------------- virtual time

bool VirtualClock::runNext(qint64 limit, bool ioOnly)
{
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->second.at > limit)
            return false;
        if (ioOnly && !it->second.ioOnly)
            continue;
        Task task = std::move(it->second);
        queue_.erase(it);
        now_ = qMax(now_, task.at);
        if (!task.guarded || task.ctx)
            task.fn();
        return true;
    }
    return false;
}

Clock::WaitEnd VirtualClock::yieldWait(int timeoutMs, const std::function<bool()>& done)
{
    const qint64 deadline = timeoutMs < 0 ? std::numeric_limits<qint64>::max() : now_ + timeoutMs;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return WaitEnd::Done;
        if (runNext(deadline, false))
            continue;
        if (timeoutMs < 0)
            return WaitEnd::TimedOut;   // nothing left that could ever end the wait
        now_ = qMax(now_, deadline);
        QCoreApplication::processEvents();
        return done() ? WaitEnd::Done : WaitEnd::TimedOut;
    }
}

Clock::WaitEnd VirtualClock::blockingWait(int timeoutMs, const std::function<bool()>& done,
                                          const std::function<bool(int)>&)
{
    const qint64 deadline = now_ + timeoutMs;
    for (;;) {
        if (done())
            return WaitEnd::Done;
        if (runNext(deadline, true))
            continue;
        now_ = qMax(now_, deadline);
        return done() ? WaitEnd::Done : WaitEnd::TimedOut;
    }
}

int VirtualClock::schedule(int ms, QObject* ctx, std::function<void()> fn, bool ioOnly)
{
    const int id = newId();
    const qint64 at = now_ + qMax(0, ms);
    queue_.emplace(std::make_pair(at, id), Task{at, id, QPointer<QObject>(ctx), ctx != nullptr, std::move(fn), ioOnly});
    return id;
}

void VirtualClock::cancel(int id)
{
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->second.id == id) {
            queue_.erase(it);
            return;
        }
    }
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = now_ + ms;
    QCoreApplication::processEvents();
    while (runNext(target, false))
        QCoreApplication::processEvents();
    now_ = qMax(now_, target);
    QCoreApplication::processEvents();
}

void VirtualClock::settle()
{
    QCoreApplication::processEvents();
    while (runNext(now_, false))
        QCoreApplication::processEvents();
}

// ------------------------------------------------------------------ timers

void ClockTimer::arm()
{
    const int ms = single_ ? interval_ : qMax(1, interval_);
    id_ = Clock::instance().schedule(ms, this, [this] {
        id_ = 0;
        if (!single_)
            arm();
        emit timeout();
    });
}

void ClockTimer::start()
{
    stop();
    arm();
}

void ClockTimer::stop()
{
    if (id_ != 0) {
        Clock::instance().cancel(id_);
        id_ = 0;
    }
}
