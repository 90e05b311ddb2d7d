/*
 * Schedules bytes to arrive at a simulated port in pieces, each timed for when its last byte would
 * be in at the port's line speed, and returns the time the last piece lands.
 */
#include "sim/bustalker.h"

#include "platform/clock.h"

#include <cmath>

qint64 SimBusTalker::falar(qint64 atMs, const QByteArray& bytes, int pecas, int gapMs)
{
    ReplyPlan plano;
    plano.reply = bytes;
    plano.chunks = pecas;
    const QList<QByteArray> partes = plano.pieces();
    // Without a port the pieces are timed with default line settings, and the scheduled calls find
    // no port and inject nothing.
    const LineSettings ls = porta_ ? porta_->lineSettings() : LineSettings{};
    double t = double(atMs);
    for (int i = 0; i < partes.size(); ++i) {
        if (i > 0)
            t += gapMs;
        t += ls.msFor(int(partes[i].size()));
        // The small epsilon stops rounding error from adding a whole millisecond: a time such as
        // 10.0000000001 becomes 10, not 11.
        const qint64 quando = qint64(std::ceil(t - 1e-9));
        const QByteArray parte = partes[i];
        QPointer<SimPort> p = porta_;
        // The delay is relative to now and never below 0, so a time already past is scheduled with
        // delay 0. The QPointer copy lets a piece be dropped if the port has gone or closed by
        // then.
        Clock::instance().schedule(int(qMax<qint64>(0, quando - Clock::instance().nowMs())), p.data(),
                                   [p, parte] {
                                       if (p && p->isOpen())
                                           p->inject(parte);
                                   },
                                   true);
    }
    return qint64(std::ceil(t - 1e-9));
}
