#pragma once
// A serial port that talks to simulated instruments in the same process.
//
// Each write is one whole request frame; the bus decides the reply and the
// bytes come back through the clock (Clock::schedule, as input/output events)
// at the time the line would bring them:
//   request characters at the port's baud (LineSettings::msFor)
//   + 1 ms turnaround + the fault delay + reply characters,
// a chunked reply piece by piece (each piece when its last byte is in, the
// pieces separated by the chunk gap), an echo as soon as the request is out.
// Under the virtual clock this costs no real time.
//
// waitForReadyRead(): under the virtual clock it only tells whether bytes are
// buffered (the clock's blocking wait runs the reply events itself); under the
// real clock it runs a local event loop, without user input, until bytes
// arrive or ms pass. waitForBytesWritten() likewise waits out the
// transmission under the real clock only.
#include "platform/serialport.h"
#include "sim/bus.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <set>

class SimPort : public SerialPort {
    Q_OBJECT
public:
    explicit SimPort(std::shared_ptr<SimBus> bus, QObject* parent = nullptr);
    ~SimPort() override;

    PortError open(int port, const QString& settings) override;
    void close() override;
    bool isOpen() const override { return open_; }
    QString errorText() const override { return error_; }
    LineSettings lineSettings() const override { return settings_; }

    void clearInput() override { rx_.clear(); }
    int bytesAvailable() override { return int(rx_.size()); }
    QByteArray readAll() override;
    int peek(char* data, int max) override;
    void skip(int n) override { rx_.remove(0, qMin<qsizetype>(qMax(0, n), rx_.size())); }
    void write(const QByteArray& bytes) override;
    int bytesToWrite() override;
    bool waitForReadyRead(int ms) override;
    void waitForBytesWritten(int ms) override;

    // ---- for tests
    // Makes every later open() fail with this error (None: open normally).
    void setOpenError(PortError e) { openError_ = e; }
    int portNumber() const { return port_; }            // as last opened
    QString settingsText() const { return settingsText_; }
    const QList<QByteArray>& written() const { return written_; }   // every write, in order
    std::shared_ptr<SimBus> bus() const { return bus_; }
    // Puts bytes into the receive buffer now, as if they came off the line.
    void inject(const QByteArray& bytes);
    // Raises the ring line once (an incoming call), as a modem in front of
    // the line would.
    void emitRing() { emit ring(); }
    // The device goes away (an adapter pulled out): the port closes and says
    // so. Opening it again fails until setOpenError(PortError::None).
    void lose();

    // Ports held open in this process by port number; another SimPort opening
    // the same number gets AlreadyOpen.
    static bool isHeld(int port);

protected:
    // Decides what comes back for one write: the bus by default; a modem in
    // front of the bus decides first.
    virtual void route(const QByteArray& bytes, ReplyPlan* plan) { bus_->handle(bytes, plan); }

private:
    void deliver(qint64 atMs, const QByteArray& bytes);

    std::shared_ptr<SimBus> bus_;
    bool open_ = false;
    int port_ = 0;
    QString settingsText_;
    LineSettings settings_;
    QString error_;
    PortError openError_ = PortError::None;
    QByteArray rx_;
    QList<QByteArray> written_;
    qint64 lineFreeAtMs_ = 0;   // when the last request has left the port
    struct Pending { qint64 untilMs; int bytes; };
    QList<Pending> sending_;
    std::set<int> scheduled_;   // clock ids of deliveries still to come
};

// Makes every port the program opens a SimPort on `bus`, for the life of the
// scope; the real ports come back on destruction.
class SimPortScope {
public:
    explicit SimPortScope(std::shared_ptr<SimBus> bus);
    ~SimPortScope();
    SimPortScope(const SimPortScope&) = delete;
    SimPortScope& operator=(const SimPortScope&) = delete;

    std::shared_ptr<SimBus> bus() const { return bus_; }
    // The last port made (nullptr once it is destroyed).
    SimPort* last() const { return last_; }
    QList<SimPort*> ports() const;   // every port made that still exists
    int made() const { return made_; }
    // Every open() from now on, of the ports this scope makes, fails with
    // this error (None: they open normally).
    void setOpenError(PortError e);

private:
    std::shared_ptr<SimBus> bus_;
    QPointer<SimPort> last_;
    QList<QPointer<SimPort>> ports_;
    int made_ = 0;
    PortError openError_ = PortError::None;
};
