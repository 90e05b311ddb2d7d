#pragma once
// A Hayes-style telephone modem in front of a SimBus: the program dials it,
// the modem answers with its result message, and once connected every frame
// passes through to the instruments behind it.
//
// Command state (verbose results, each "\r\n" TEXT "\r\n"):
//   - Characters are collected into lines ended by CR; with echo on (the
//     default, as E1) every character comes back at once as it was sent.
//   - A line that does not start with "AT" (either case) is ignored.
//   - "ATD..." (ATDT, ATDP, ATD) dials: after the dial delay the result chosen
//     by the test comes back: the connect text ("CONNECT 9600"), "NO CARRIER",
//     "BUSY" or "NO DIALTONE". A connection puts the modem on line.
//   - "ATA" answers an incoming call (see incomingCall()) like a dial that
//     connects, or gives "NO CARRIER" when no call is ringing.
//   - "ATE0" / "ATE1" turn the echo off and on; "ATO" goes back on line when a
//     call is held; "ATH" hangs up. Every other "AT" line gives "OK".
//
// On line:
//   - A write that is a line of printable text ended by CR (the
//     initialisation string "$RS485" that the program sends after the
//     connection) is recorded in onlineTexts() and taken by the far end; it
//     does not reach the instruments.
//   - "+++" alone returns to the command state holding the call ("OK").
//   - Everything else is one request frame for the bus, answered as the bus
//     answers it (SimBus::handle, with its faults and timing).
//   - With setDropAfterFrames(n), the carrier is lost after n frames: the
//     next write gets "NO CARRIER" instead of a reply and the modem is back in
//     the command state.
//
// Unsolicited events (dropCarrier(), incomingCall()) hand their bytes to the
// output attached by the port that holds the modem (SimModemPort, or the
// pseudo-terminal server); closing that port drops DTR, which hangs up.
#include "sim/bus.h"
#include "sim/simport.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class SimModem {
public:
    enum class Dial { Connect, NoCarrier, Busy, NoDialtone };

    explicit SimModem(std::shared_ptr<SimBus> bus);
    SimModem(const SimModem&) = delete;
    SimModem& operator=(const SimModem&) = delete;

    std::shared_ptr<SimBus> bus() const { return bus_; }

    // ---- behaviour chosen by the test
    void setDialResult(Dial r) { dial_ = r; }
    void setConnectText(const QString& text) { connectText_ = text; }
    void setDialDelayMs(int ms) { dialDelayMs_ = ms; }
    void setEcho(bool on) { echo_ = on; }
    void setDropAfterFrames(int n) { dropAfter_ = n; }   // < 0: never

    // What comes back for one write from the port side (echo, result or
    // reply, with the timing in the plan). Returns the bytes, echo first.
    QByteArray handle(const QByteArray& bytes, ReplyPlan* plan = nullptr);

    // ---- events from the telephone line
    // The carrier is lost while on line: "NO CARRIER", back to the command state.
    void dropCarrier();
    // A call comes in: "RING" and the ring line; "ATA" answers it.
    void incomingCall();

    // ---- the port that holds the modem
    struct Attachment {
        std::function<void(const QByteArray&)> output;   // unsolicited bytes
        std::function<void()> ring;                       // the ring line rose
    };
    // The first port to open holds the modem until it closes; false (and
    // nothing attached) while another one holds it.
    bool attach(const void* owner, Attachment a);
    // The port was closed: DTR drops and the modem hangs up silently (only
    // when `owner` is the port that holds it).
    void detach(const void* owner);

    // ---- what happened
    bool online() const { return online_; }
    bool callHeld() const { return held_; }
    QStringList commands() const { return commands_; }   // every AT line, in order, without CR
    QString dialled() const { return dialled_; }         // the number of the last dial
    QStringList onlineTexts() const { return onlineTexts_; }
    int framesPassed() const { return frames_; }         // frames handed to the bus on line

private:
    static QByteArray result(const QString& text);
    void commandLine(const QString& line, QByteArray& reply, int& delayMs);
    void emitOutput(const QByteArray& bytes);

    std::shared_ptr<SimBus> bus_;
    Dial dial_ = Dial::Connect;
    QString connectText_ = QStringLiteral("CONNECT 9600");
    int dialDelayMs_ = 2000;
    bool echo_ = true;
    int dropAfter_ = -1;

    bool online_ = false;
    bool held_ = false;      // a call is up (on line, or held in the command state by "+++")
    bool ringing_ = false;
    QByteArray line_;        // command characters collected so far
    QStringList commands_;
    QString dialled_;
    QStringList onlineTexts_;
    int frames_ = 0;
    int framesThisCall_ = 0;

    const void* owner_ = nullptr;
    Attachment attached_;
};

// A simulated serial port with the modem in front of the bus.
class SimModemPort : public SimPort {
    Q_OBJECT
public:
    explicit SimModemPort(std::shared_ptr<SimModem> modem, QObject* parent = nullptr);
    ~SimModemPort() override;

    PortError open(int port, const QString& settings) override;
    void close() override;

    std::shared_ptr<SimModem> modem() const { return modem_; }

protected:
    void route(const QByteArray& bytes, ReplyPlan* plan) override { modem_->handle(bytes, plan); }

private:
    std::shared_ptr<SimModem> modem_;
};

// Makes every port the program opens a SimModemPort on `modem`, for the life
// of the scope; the real ports come back on destruction.
class SimModemPortScope {
public:
    explicit SimModemPortScope(std::shared_ptr<SimModem> modem);
    ~SimModemPortScope();
    SimModemPortScope(const SimModemPortScope&) = delete;
    SimModemPortScope& operator=(const SimModemPortScope&) = delete;

    std::shared_ptr<SimModem> modem() const { return modem_; }
    SimModemPort* last() const { return last_; }   // nullptr once destroyed
    QList<SimModemPort*> ports() const;            // every port made that still exists
    // The open port with this number, or nullptr.
    SimModemPort* openPort(int number) const;

private:
    std::shared_ptr<SimModem> modem_;
    QPointer<SimModemPort> last_;
    QList<QPointer<SimModemPort>> ports_;
};
