/*
 * Provides an in-process serial port plus a scope that makes the program's port factory return
 * such ports. write passes each frame to route (the bus by default) and then schedules every reply
 * piece on the program clock, at the time the line would deliver it. Delivered bytes pile up in
 * rx_ until they are read. A process-wide set of port numbers makes a second open of the same
 * number fail. close cancels every delivery still scheduled, and open resets the line timing.
 * Under the virtual clock the wait calls never block; under the real clock they run a local event
 * loop.
 */
#include "sim/simport.h"

#include "platform/clock.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <cstring>

namespace {
// A function-local static, so all SimPort instances in the process share one set.
std::set<int>& held()
{
    static std::set<int> s;
    return s;
}

bool virtualTime()
{
    return dynamic_cast<VirtualClock*>(&Clock::instance()) != nullptr;
}

// Runs the event loop (no user input) until `done` or ms pass; real time only.
void runEventsUntil(QObject* source, void (SerialPort::*signal)(), int ms,
                    const std::function<bool()>& done)
{
    // Returns at once if the condition already holds or no time is left. Without a signal, only
    // the timer ends the loop.
    if (done() || ms <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (signal)
        QObject::connect(static_cast<SerialPort*>(source), signal, &loop, [&] {
            if (done())
                loop.quit();
        });
    timer.start(ms);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

SimPort::SimPort(std::shared_ptr<SimBus> bus, QObject* parent)
    : SerialPort(parent), bus_(std::move(bus))
{
}

SimPort::~SimPort()
{
    // Closing in the destructor frees the port number and cancels pending deliveries.
    close();
}

bool SimPort::isHeld(int port)
{
    return held().count(port) != 0;
}

PortError SimPort::open(int port, const QString& settings)
{
    // Reopening closes first, which drops buffered input and pending replies.
    if (open_)
        close();
    port_ = port;
    settingsText_ = settings;
    error_.clear();
    const QString name = QStringLiteral("COM%1").arg(port);
    // Errors are checked in this order: missing port or settings, unparsable settings, the
    // injected error, then a port already held.
    if (port < 1 || settings.trimmed().isEmpty()) {
        error_ = QStringLiteral("%1: no port configured").arg(name);
        return PortError::NotConfigured;
    }
    LineSettings ls;
    if (!LineSettings::parse(settings, &ls)) {
        error_ = QStringLiteral("%1: invalid settings \"%2\"").arg(name, settings);
        return PortError::InvalidSettings;
    }
    PortError e = openError_;
    if (e == PortError::None && isHeld(port))
        e = PortError::AlreadyOpen;
    if (e != PortError::None) {
        error_ = QStringLiteral("%1: simulated open failure").arg(name);
        return e;
    }
    settings_ = ls;
    open_ = true;
    held().insert(port);
    rx_.clear();
    // The line is free from now on, so the first write starts at once.
    lineFreeAtMs_ = Clock::instance().nowMs();
    sending_.clear();
    return PortError::None;
}

void SimPort::close()
{
    if (!open_)
        return;
    open_ = false;
    held().erase(port_);
    // Cancelled ids are dropped. Any delivery callback that runs anyway does nothing, because
    // open_ is already false.
    for (int id : scheduled_)
        Clock::instance().cancel(id);
    scheduled_.clear();
    rx_.clear();
    sending_.clear();
}

QByteArray SimPort::readAll()
{
    QByteArray out;
    out.swap(rx_);
    return out;
}

int SimPort::peek(char* data, int max)
{
    // Clamped to both max and the buffer size. Unlike readAll, peek leaves the bytes in place.
    const int n = int(qMin<qsizetype>(qMax(0, max), rx_.size()));
    std::memcpy(data, rx_.constData(), size_t(n));
    return n;
}

void SimPort::inject(const QByteArray& bytes)
{
    rx_.append(bytes);
    emit received();
    Clock::instance().poke();
}

void SimPort::lose()
{
    if (!open_)
        return;
    close();
    // Later opens fail with NoSuchPort until setOpenError(PortError::None) is called.
    openError_ = PortError::NoSuchPort;
    error_ = QStringLiteral("COM%1: simulated device gone").arg(port_);
    emit lost();
    Clock::instance().poke();
}

void SimPort::deliver(qint64 atMs, const QByteArray& bytes)
{
    const qint64 now = Clock::instance().nowMs();
    // The callback must remove its own id, which is known only once schedule returns, so the id
    // lives in shared storage that is filled in afterwards.
    auto id = std::make_shared<int>(0);
    *id = Clock::instance().schedule(int(qMax<qint64>(0, atMs - now)), this, [this, id, bytes] {
        scheduled_.erase(*id);
        if (!open_)
            return;
        if (bytes.isEmpty()) {   // the request has left the port
            Clock::instance().poke();
            return;
        }
        inject(bytes);
    }, true);
    scheduled_.insert(*id);
}

void SimPort::write(const QByteArray& bytes)
{
    if (!open_ || bytes.isEmpty())
        return;
    written_.append(bytes);
    const qint64 now = Clock::instance().nowMs();
    // Writes queue behind one another. For example, with now 100, the line free at 120 and 10
    // bytes at 1 ms each, the request leaves at 130.
    const double start = double(qMax(now, lineFreeAtMs_));
    const double txEnd = start + settings_.msFor(int(bytes.size()));
    const qint64 txEndMs = qint64(std::ceil(txEnd));
    lineFreeAtMs_ = txEndMs;
    sending_.append({txEndMs, int(bytes.size())});
    // The empty delivery marks the moment the request has left the port.
    deliver(txEndMs, QByteArray());

    ReplyPlan plan;
    route(bytes, &plan);
    if (!plan.echo.isEmpty())
        deliver(txEndMs, plan.echo);
    // The reply starts 1 ms after the request plus the fault delay, and each piece arrives when
    // its last byte does. For example, with txEnd 130, two 5-byte pieces at 1 ms per byte and a
    // gap of 20, they arrive at 136 and 161.
    double t = txEnd + 1.0 + plan.delayMs;
    const QList<QByteArray> pieces = plan.pieces();
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            t += plan.chunkGapMs;
        t += settings_.msFor(int(pieces[i].size()));
        // The small subtraction stops floating-point noise just above a whole millisecond from
        // rounding up one more.
        deliver(qint64(std::ceil(t - 1e-9)), pieces[i]);
    }
}

int SimPort::bytesToWrite()
{
    const qint64 now = Clock::instance().nowMs();
    int n = 0;
    // Drops transmissions that have finished and counts the bytes of those still on the line.
    for (auto it = sending_.begin(); it != sending_.end();) {
        if (it->untilMs <= now) {
            it = sending_.erase(it);
        } else {
            n += it->bytes;
            ++it;
        }
    }
    return n;
}

bool SimPort::waitForReadyRead(int ms)
{
    // Closed ports and the virtual clock only report the buffer's state and never wait.
    if (!rx_.isEmpty() || !open_ || virtualTime())
        return !rx_.isEmpty();
    runEventsUntil(this, &SerialPort::received, ms, [this] { return !rx_.isEmpty(); });
    return !rx_.isEmpty();
}

void SimPort::waitForBytesWritten(int ms)
{
    if (!open_ || virtualTime())
        return;
    // If the line is already free, the wait time is zero or negative, so the helper returns at
    // once.
    const qint64 left = lineFreeAtMs_ - Clock::instance().nowMs();
    runEventsUntil(this, nullptr, int(qMin<qint64>(ms, left)), [this] { return bytesToWrite() == 0; });
}

// ------------------------------------------------------------------ scope

SimPortScope::SimPortScope(std::shared_ptr<SimBus> bus) : bus_(std::move(bus))
{
    // Each port made while the scope exists inherits the scope's current open error and is tracked
    // through a QPointer.
    PortFactory::install([this]() -> std::unique_ptr<SerialPort> {
        auto port = std::make_unique<SimPort>(bus_);
        port->setOpenError(openError_);
        last_ = port.get();
        ports_.append(port.get());
        ++made_;
        return port;
    });
}

SimPortScope::~SimPortScope()
{
    // Installing an empty factory ends the redirection.
    PortFactory::install({});
}

QList<SimPort*> SimPortScope::ports() const
{
    QList<SimPort*> out;
    for (const auto& p : ports_)
        if (p)
            out.append(p.data());
    return out;
}

void SimPortScope::setOpenError(PortError e)
{
    openError_ = e;
    // Applies to ports already made as well as to ports made later.
    for (const auto& p : ports_)
        if (p)
            p->setOpenError(e);
}
