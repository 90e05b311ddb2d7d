#pragma once
// Several simulated instruments on one line (an RS232 link holds one, an
// RS485 network several), deciding what comes back for each request frame.
//
// - A frame whose CRC does not match (or that is shorter than 4 bytes) gets
//   no reply.
// - Address 0, function 65, no data: the address query. Every instrument
//   present answers [0, 65, its address, CRC]; with several instruments the
//   replies overlap on the line (they are concatenated).
// - Any other frame for address 0 is a broadcast: every instrument acts on
//   it, none replies.
// - A frame for an address no instrument has gets no reply.
// - An unplugged (silent) instrument hears nothing.
// The answering instrument's faults (SimFaults) shape the reply and its timing.
// An instrument that took another address while handling a frame (an apply
// of new RS485 settings) is found at that address from the next frame on,
// unless another instrument holds it or it is 0.
#include "sim/instrument.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <map>
#include <memory>

// How the reply travels: the port (or the pseudo-terminal server) turns this
// into times. The reply starts after the request, a turnaround and delayMs;
// it comes in `chunks` pieces separated by chunkGapMs. An echo comes back as
// the request goes out.
struct ReplyPlan {
    QByteArray echo;
    QByteArray reply;
    int delayMs = 0;
    int chunks = 1;
    int chunkGapMs = 0;

    // The reply cut into its pieces (at most one a byte; none when empty).
    QList<QByteArray> pieces() const;
};

class SimBus {
public:
    SimBus() = default;
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Adds an instrument (replacing one at the same address) and returns it.
    SimInstrument& add(std::uint8_t address);
    void remove(std::uint8_t address);
    SimInstrument* instrument(std::uint8_t address);   // nullptr when absent
    QList<SimInstrument*> instruments();                // by address

    // Frames of another protocol on the same line (a DNP3 outstation) are
    // offered here first: true when the handler took the frame and filled
    // the plan (an empty reply for none); the instruments then never see it.
    using OutroProtocolo = std::function<bool(const QByteArray& request, ReplyPlan& plan)>;
    void setOutroProtocolo(OutroProtocolo h) { outro_ = std::move(h); }

    // Faults on every instrument present.
    void setFaults(const SimFaults& f);
    // An adapter on the line that echoes: every request comes back as it
    // goes out, whether or not anybody hears it.
    void setLineEcho(bool on) { lineEcho_ = on; }
    void setNextFaults(const SimFaults& f);

    // Decides what comes back for one complete request frame: the bytes on
    // the line (echo, then reply; empty for none). The plan, when given,
    // receives the parts and their timing.
    QByteArray handle(const QByteArray& request, ReplyPlan* plan = nullptr);

    // Every frame handed to the bus, and what came back.
    struct Exchange {
        qint64 atMs;
        QByteArray request;
        QByteArray reply;   // echo included
    };
    const std::vector<Exchange>& exchanges() const { return exchanges_; }
    void clearExchanges() { exchanges_.clear(); }

    // Changes each time an instrument's contents may have changed (a register
    // or memory write, an apply frame, a maximum/minimum reset).
    int changeCount() const;

    // Every instrument in fixture format, each after a line "instrument ADDR".
    QString stateText() const;
    // Writes stateText() to a temporary file and renames it into place.
    bool saveState(const QString& path, QString* error = nullptr) const;

private:
    // Applies one instrument's faults to its reply and merges it into the plan.
    void answer(SimInstrument& inst, const QByteArray& request,
                std::optional<QByteArray> reply, ReplyPlan& plan);
    // Files instruments that changed their address under their new one.
    void followAddresses();

    std::map<std::uint8_t, std::unique_ptr<SimInstrument>> instruments_;
    std::vector<Exchange> exchanges_;
    OutroProtocolo outro_;
    bool lineEcho_ = false;
};
