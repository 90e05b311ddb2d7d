/*
 * Simulates the instruments sharing one serial line. handle() takes each request frame, checks its
 * CRC and routes it to the addressed instrument, to every instrument for a broadcast, or to a hook
 * tried first; answer() then bends each reply by that instrument's faults and gathers it into a
 * ReplyPlan of echo, reply bytes, delay and chunking. After each request, instruments whose
 * address changed are re-keyed, and every exchange is logged with its time.
 */
#include "sim/bus.h"

#include "link/frame.h"
#include "platform/clock.h"

#include <QSaveFile>

QList<QByteArray> ReplyPlan::pieces() const
{
    QList<QByteArray> out;
    if (reply.isEmpty())
        return out;
    // Splits the reply into about equal parts with the longer ones last: 10 bytes in 3 chunks cut
    // at 3, 6 and 10, giving 3, 3 and 4 bytes; chunks is held between 1 and the reply's length.
    const int n = qBound(1, chunks, int(reply.size()));
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const int to = int(qint64(reply.size()) * (i + 1) / n);
        out.append(reply.mid(from, to - from));
        from = to;
    }
    return out;
}

SimInstrument& SimBus::add(std::uint8_t address)
{
    // An instrument already at this address is replaced, not kept beside the new one.
    auto& slot = instruments_[address];
    slot = std::make_unique<SimInstrument>(address);
    return *slot;
}

void SimBus::remove(std::uint8_t address)
{
    instruments_.erase(address);
}

SimInstrument* SimBus::instrument(std::uint8_t address)
{
    auto it = instruments_.find(address);
    return it == instruments_.end() ? nullptr : it->second.get();
}

QList<SimInstrument*> SimBus::instruments()
{
    QList<SimInstrument*> out;
    for (auto& [a, inst] : instruments_)
        out.append(inst.get());
    return out;
}

void SimBus::setFaults(const SimFaults& f)
{
    for (auto& [a, inst] : instruments_)
        inst->setFaults(f);
}

void SimBus::setNextFaults(const SimFaults& f)
{
    for (auto& [a, inst] : instruments_)
        inst->setNextFaults(f);
}

void SimBus::answer(SimInstrument& inst, const QByteArray& request,
                    std::optional<QByteArray> reply, ReplyPlan& plan)
{
    // Faults are taken per answer. Echo is set only when nothing echoes yet, so a line echo or an
    // earlier instrument's echo is not doubled.
    const SimFaults f = inst.takeFaults();
    if (f.echo && plan.echo.isEmpty())
        plan.echo = request;
    if (!reply || f.noReply)
        return;
    QByteArray r = *reply;
    // An exception reply replaces the real one: address, function with its top bit set, the code,
    // and a fresh CRC.
    if (f.exception != 0 && request.size() >= 2) {
        QByteArray e;
        e.append(char(inst.address()));
        e.append(char(std::uint8_t(request[1]) | 0x80));
        e.append(char(std::uint8_t(f.exception)));
        r = withCrc(e);
    }
    if (f.wrongAddress && r.size() >= 3) {
        // Moves to the next address, wrapping 255 to 1, and recomputes the CRC so only the address
        // is wrong.
        r[0] = char(std::uint8_t(inst.address()) % 255 + 1);
        r = withCrc(r.left(r.size() - 2));
    }
    if (f.badCrc && r.size() >= 2)
        r[r.size() - 2] = char(r[r.size() - 2] ^ 0xFF);
    if (f.shortByOne)
        r.chop(1);
    if (f.longByOne)
        r.append(char(0x55));
    // Appended, so every instrument answering an address query adds its frame after the last; the
    // longest delay and the largest chunking win.
    plan.reply.append(r);
    plan.delayMs = qMax(plan.delayMs, f.delayMs);
    if (f.chunks > plan.chunks) {
        plan.chunks = f.chunks;
        plan.chunkGapMs = f.chunkGapMs;
    }
}

QByteArray SimBus::handle(const QByteArray& request, ReplyPlan* plan)
{
    ReplyPlan local;
    ReplyPlan& p = plan ? *plan : local;
    // The plan is cleared first, so a caller's plan never carries a previous request's reply.
    p = ReplyPlan{};
    if (lineEcho_)
        p.echo = request;

    // A hook that claims the request bypasses CRC checking and routing but is still logged.
    if (outro_ && outro_(request, p)) {
        const QByteArray line = p.echo + p.reply;
        exchanges_.push_back({Clock::instance().nowMs(), request, line});
        return line;
    }
    // A short or corrupt frame gets no answer, but its echo and log entry still happen.
    if (request.size() >= 4 && crcMatches(request)) {
        const std::uint8_t addr = std::uint8_t(request[0]);
        const std::uint8_t fn = std::uint8_t(request[1]);
        if (addr == 0 && fn == CodFuncao::Comando && request.size() == 4) {
            // The address query: whoever hears it answers with its address.
            for (auto& [a, inst] : instruments_) {
                if (inst->silent())
                    continue;
                inst->record(request);
                QByteArray r;
                r.append(char(0));
                r.append(char(CodFuncao::Comando));
                r.append(char(inst->address()));
                answer(*inst, request, withCrc(r), p);
            }
        } else if (addr == 0) {
            for (auto& [a, inst] : instruments_) {
                if (!inst->silent())
                    inst->handle(request);   // acted on, never answered
            }
        } else if (SimInstrument* inst = instrument(addr); inst && !inst->silent()) {
            answer(*inst, request, inst->handle(request), p);
        }
    }
    // A write may have changed an instrument's address; it must be reachable under the new one by
    // the next request.
    followAddresses();
    const QByteArray line = p.echo + p.reply;
    exchanges_.push_back({Clock::instance().nowMs(), request, line});
    return line;
}

void SimBus::followAddresses()
{
    for (auto it = instruments_.begin(); it != instruments_.end();) {
        SimInstrument& inst = *it->second;
        const std::uint8_t key = it->first;
        if (inst.address() == key) {
            ++it;
            continue;
        }
        // Address 0 or one already held is refused: the instrument is reset to its key.
        if (inst.address() == 0 || instruments_.count(inst.address())) {
            // An address the network cannot give it: it stays where it was.
            inst.setAddress(key);
            ++it;
            continue;
        }
        auto moved = std::move(it->second);
        it = instruments_.erase(it);
        instruments_[moved->address()] = std::move(moved);
        // Restarting rechecks the moved instrument under its new key, where it now matches and is
        // skipped.
        it = instruments_.begin();   // the map changed: look again from the start
    }
}

int SimBus::changeCount() const
{
    int n = 0;
    // Counts every write, apply and max/min reset, so any change on any instrument raises the
    // total.
    for (const auto& [a, inst] : instruments_)
        n += int(inst->writes().size()) + inst->applyCount() + inst->maxMinResets();
    return n;
}

QString SimBus::stateText() const
{
    QString out;
    for (const auto& [a, inst] : instruments_) {
        out += QStringLiteral("instrument %1\n").arg(a);
        out += inst->fixtureText();
    }
    return out;
}

bool SimBus::saveState(const QString& path, QString* error) const
{
    // QSaveFile replaces the target only on a successful commit, leaving the old file intact on
    // failure.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(stateText().toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
