/*
 * Implements the modem's two states behind one entry point, handle, which every write from the
 * port side passes through. In the command state, characters gather into CR-ended lines, and
 * commandLine turns each AT line into a verbose result and the longest delay; a dial or an answer
 * can put the modem on line. On line, writes go to the bus except for "+++", CR-ended text and a
 * dropped carrier. Unsolicited bytes leave only through the attachment of the port that holds the
 * modem: SimModemPort attaches on open and detaches on close, and SimModemPortScope installs a
 * factory that makes such ports and tracks them with QPointer.
 */
#include "sim/modem.h"

namespace {
// A line of printable text ended by CR, as a modem string is written.
bool isTextLine(const QByteArray& bytes)
{
    // "$RS485\r" is a text line. A lone CR is not, nor is a frame ending in 0x0D with any byte
    // outside 0x20..0x7E.
    if (bytes.size() < 2 || bytes.back() != '\r')
        return false;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

constexpr qsizetype kMaxCommandLine = 256;
} // namespace

SimModem::SimModem(std::shared_ptr<SimBus> bus) : bus_(std::move(bus)) {}

QByteArray SimModem::result(const QString& text)
{
    return "\r\n" + text.toLatin1() + "\r\n";
}

QByteArray SimModem::handle(const QByteArray& bytes, ReplyPlan* plan)
{
    // A caller may pass no plan, and the plan is reset so no field from an earlier write remains.
    ReplyPlan local;
    ReplyPlan& p = plan ? *plan : local;
    p = ReplyPlan{};

    if (online_) {
        // "+++" counts only as a whole write and keeps the call held, so ATO can go back on line.
        if (bytes == "+++") {
            online_ = false;
            p.reply = result(QStringLiteral("OK"));
            return p.reply;
        }
        if (isTextLine(bytes)) {
            onlineTexts_ << QString::fromLatin1(bytes.left(bytes.size() - 1));
            return {};
        }
        // Checked before counting: with a drop after 2, frames 1 and 2 reach the bus and the third
        // gets NO CARRIER; 0 drops the first frame.
        if (dropAfter_ >= 0 && framesThisCall_ >= dropAfter_) {
            online_ = false;
            held_ = false;
            p.reply = result(QStringLiteral("NO CARRIER"));
            return p.reply;
        }
        ++frames_;
        ++framesThisCall_;
        return bus_->handle(bytes, &p);
    }

    if (echo_)
        p.echo = bytes;
    QByteArray reply;
    int delayMs = 0;
    // Several lines in one write are each handled, their results joined and the longest delay
    // kept; a partial line stays in line_ for the next write.
    for (char c : bytes) {
        if (c == '\r') {
            const QString line = QString::fromLatin1(line_);
            line_.clear();
            commandLine(line, reply, delayMs);
        } else if (c != '\n') {
            line_.append(c);
            // Only the last 256 characters are kept, dropping the oldest.
            if (line_.size() > kMaxCommandLine)
                line_.remove(0, line_.size() - kMaxCommandLine);
        }
    }
    p.reply = reply;
    p.delayMs = delayMs;
    return p.echo + p.reply;
}

void SimModem::commandLine(const QString& line, QByteArray& reply, int& delayMs)
{
    const QString text = line.trimmed();
    const QString up = text.toUpper();
    if (!up.startsWith(QLatin1String("AT")))
        return;
    commands_ << text;
    const QString cmd = up.mid(2);
    auto connect = [&] {
        delayMs = qMax(delayMs, dialDelayMs_);
        reply += result(connectText_);
        online_ = true;
        held_ = true;
        framesThisCall_ = 0;
    };

    if (cmd.startsWith(QLatin1Char('D'))) {
        // The number follows "ATD" in the original text, so "ATDT12" gives "12".
        QString number = text.mid(3);
        if (number.startsWith(QLatin1Char('T'), Qt::CaseInsensitive)
            || number.startsWith(QLatin1Char('P'), Qt::CaseInsensitive))
            number = number.mid(1);
        dialled_ = number;
        ringing_ = false;
        // A connect returns early because connect() has already set the delay.
        switch (dial_) {
        case Dial::Connect:
            connect();
            return;
        case Dial::NoCarrier:
            reply += result(QStringLiteral("NO CARRIER"));
            break;
        case Dial::Busy:
            reply += result(QStringLiteral("BUSY"));
            break;
        case Dial::NoDialtone:
            reply += result(QStringLiteral("NO DIALTONE"));
            break;
        }
        delayMs = qMax(delayMs, dialDelayMs_);
        return;
    }
    if (cmd == QLatin1String("A")) {
        if (ringing_) {
            ringing_ = false;
            connect();
        } else {
            reply += result(QStringLiteral("NO CARRIER"));
        }
        return;
    }
    if (cmd == QLatin1String("O") || cmd == QLatin1String("O0")) {
        if (held_) {
            online_ = true;
            reply += result(connectText_);
        } else {
            reply += result(QStringLiteral("NO CARRIER"));
        }
        return;
    }
    if (cmd == QLatin1String("H") || cmd == QLatin1String("H0")) {
        online_ = false;
        held_ = false;
    } else if (cmd.startsWith(QLatin1String("E0"))) {
        // Matched by prefix, so "ATE0V1" also turns the echo off.
        echo_ = false;
    } else if (cmd.startsWith(QLatin1String("E1"))) {
        echo_ = true;
    }
    // Any AT command not handled above, known or not, gets OK. ATE0 is itself still echoed, since
    // handle chose the echo before reading the line.
    reply += result(QStringLiteral("OK"));
}

void SimModem::dropCarrier()
{
    // Nothing is sent when no call is up or held.
    if (!online_ && !held_)
        return;
    online_ = false;
    held_ = false;
    emitOutput(result(QStringLiteral("NO CARRIER")));
}

void SimModem::incomingCall()
{
    ringing_ = true;
    emitOutput(result(QStringLiteral("RING")));
    if (attached_.ring)
        attached_.ring();
}

void SimModem::emitOutput(const QByteArray& bytes)
{
    if (attached_.output)
        attached_.output(bytes);
}

bool SimModem::attach(const void* owner, Attachment a)
{
    // The same owner may attach again, replacing its callbacks; any other owner is refused while
    // one holds the modem.
    if (owner_ && owner_ != owner)
        return false;
    owner_ = owner;
    attached_ = std::move(a);
    return true;
}

void SimModem::detach(const void* owner)
{
    // Ignored for a port that does not hold the modem. Otherwise the call ends without NO CARRIER
    // and any half-typed command is dropped, while settings such as the echo stay.
    if (owner != owner_ || !owner_)
        return;
    owner_ = nullptr;
    attached_ = {};
    online_ = false;
    held_ = false;
    ringing_ = false;
    line_.clear();
}

// ------------------------------------------------------------------ port

SimModemPort::SimModemPort(std::shared_ptr<SimModem> modem, QObject* parent)
    : SimPort(modem->bus(), parent), modem_(std::move(modem))
{
}

SimModemPort::~SimModemPort()
{
    close();
}

PortError SimModemPort::open(int port, const QString& settings)
{
    const PortError e = SimPort::open(port, settings);
    // Attaches only after the base port opened. The result of attach is not checked, so a second
    // port still opens but gets no unsolicited bytes.
    if (e == PortError::None)
        modem_->attach(this, {[this](const QByteArray& b) { inject(b); }, [this] { emitRing(); }});
    return e;
}

void SimModemPort::close()
{
    // Detaches only while open, before the base port closes.
    if (isOpen())
        modem_->detach(this);
    SimPort::close();
}

// ------------------------------------------------------------------ scope

SimModemPortScope::SimModemPortScope(std::shared_ptr<SimModem> modem) : modem_(std::move(modem))
{
    PortFactory::install([this]() -> std::unique_ptr<SerialPort> {
        auto port = std::make_unique<SimModemPort>(modem_);
        last_ = port.get();
        // The caller owns each port. The QPointers become null when a port is deleted, and ports()
        // and openPort() skip those.
        ports_.append(port.get());
        return port;
    });
}

SimModemPortScope::~SimModemPortScope()
{
    // An empty factory brings the real ports back.
    PortFactory::install({});
}

QList<SimModemPort*> SimModemPortScope::ports() const
{
    QList<SimModemPort*> out;
    for (const auto& p : ports_)
        if (p)
            out.append(p.data());
    return out;
}

SimModemPort* SimModemPortScope::openPort(int number) const
{
    for (const auto& p : ports_)
        if (p && p->isOpen() && p->portNumber() == number)
            return p.data();
    return nullptr;
}
