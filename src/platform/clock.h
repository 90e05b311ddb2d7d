#pragma once
// The one seam through which the program reads time and waits.
//
// The program runs on the real clock. Tests install a virtual clock: time then
// stands still until a wait needs it to move, and jumps straight to the next
// thing that is due (a simulated reply, a timer tick, a time-out), so time-outs
// and delays cost no real time.
#include <QObject>
#include <QPointer>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class Clock : public QObject {
    Q_OBJECT
public:
    enum class WaitEnd { Done, TimedOut };

    // The clock in use; the real one unless a test installed another.
    static Clock& instance();
    static void install(Clock* c);   // nullptr restores the real clock

    virtual qint64 nowMs() const = 0;

    // Waits, yielding to the event loop, until done() holds or timeoutMs have
    // passed. The wait sleeps until something happens (an event, a timer, a
    // port's bytes) and tests done() after each; window events are handled as
    // they come. A negative time-out waits for done() alone.
    virtual WaitEnd yieldWait(int timeoutMs, const std::function<bool()>& done) = 0;

    // Waits without processing window events until done() holds or timeoutMs
    // have passed. blockOnce(ms) is called to block until input may have
    // arrived (a port's waitForReadyRead); it returns false when nothing came.
    virtual WaitEnd blockingWait(int timeoutMs, const std::function<bool()>& done,
                                 const std::function<bool(int)>& blockOnce) = 0;

    // Waits for a reply: a yielding wait, which the port's bytes end (the
    // port reads them when the event loop reports them). A separate entry so
    // that a test clock may treat reply waits apart from pauses.
    virtual WaitEnd portWait(int timeoutMs, const std::function<bool()>& done)
    {
        return yieldWait(timeoutMs, done);
    }

    // Calls fn after ms, in the event loop (ctx guards it: nothing is called once
    // ctx is gone). ioOnly marks input/output events, which a blocking wait may
    // also let happen (a simulated instrument's reply).
    virtual int schedule(int ms, QObject* ctx, std::function<void()> fn, bool ioOnly = false) = 0;
    virtual void cancel(int id) = 0;

    // The program is ending: from now on every wait of every link ends at
    // once and reports closing. Set by the program's exit.
    static void endProgram();
    static bool programEnding() { return ending_; }

public slots:
    // Something a wait may be waiting for has happened (bytes came, a screen
    // closed). Passed on as poked() while a wait listens for it.
    void poke()
    {
        if (listening())
            emit poked();
    }

signals:
    void poked();

protected:
    static int newId();
    virtual bool listening() const { return true; }

private:
    static inline bool ending_ = false;
};

// The real clock: a monotonic timer, the event loop and QTimer.
class RealClock : public Clock {
    Q_OBJECT
public:
    RealClock();
    ~RealClock() override;
    qint64 nowMs() const override;
    WaitEnd yieldWait(int timeoutMs, const std::function<bool()>& done) override;
    WaitEnd blockingWait(int timeoutMs, const std::function<bool()>& done,
                         const std::function<bool(int)>& blockOnce) override;
    int schedule(int ms, QObject* ctx, std::function<void()> fn, bool ioOnly) override;
    void cancel(int id) override;

protected:
    // Its waits look again after every event they handle: none needs the notice.
    bool listening() const override { return false; }

private:
    struct Level;   // the time-out timer of one level of nested waits
    qint64 origin_;
    std::map<int, QPointer<QObject>> timers_;
    std::vector<std::unique_ptr<Level>> levels_;
    int depth_ = 0;
};

// Virtual time for tests. Waits move time forward to the next due event.
class VirtualClock : public Clock {
    Q_OBJECT
public:
    qint64 nowMs() const override { return now_; }
    WaitEnd yieldWait(int timeoutMs, const std::function<bool()>& done) override;
    WaitEnd blockingWait(int timeoutMs, const std::function<bool()>& done,
                         const std::function<bool(int)>& blockOnce) override;
    int schedule(int ms, QObject* ctx, std::function<void()> fn, bool ioOnly) override;
    void cancel(int id) override;

    // Lets ms of virtual time pass, running everything that falls due on the way.
    void advance(qint64 ms);
    // Runs everything already due and the posted events, without moving time.
    void settle();
    bool hasPending() const { return !queue_.empty(); }

private:
    struct Task { qint64 at; int id; QPointer<QObject> ctx; bool guarded; std::function<void()> fn; bool ioOnly; };
    // Runs the first due task up to `limit` (io tasks only when ioOnly); false when none.
    bool runNext(qint64 limit, bool ioOnly);
    qint64 now_ = 0;
    std::multimap<std::pair<qint64, int>, Task> queue_;
};

// A repeating or single-shot timer on the clock in use (the screens' tmr controls).
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr) : QObject(parent) {}
    ~ClockTimer() override { stop(); }
    void setInterval(int ms) { interval_ = ms; }
    int interval() const { return interval_; }
    void setSingleShot(bool s) { single_ = s; }
    void start();
    void start(int ms) { interval_ = ms; start(); }
    void stop();
    bool isActive() const { return id_ != 0; }
signals:
    void timeout();
private:
    void arm();
    int interval_ = 0;
    bool single_ = false;
    int id_ = 0;
};

// Sets the virtual clock for the life of a test and restores the real one after.
class VirtualClockScope {
public:
    VirtualClockScope() { Clock::install(&clock); }
    ~VirtualClockScope() { Clock::install(nullptr); }
    VirtualClock clock;
};
