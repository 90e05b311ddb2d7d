#pragma once
// Another station talking on the line of a simulated port: bytes that arrive
// at chosen times, cut into pieces with chosen gaps, as a bus listener hears
// a master and its slaves. Times are on the clock in use (virtual in tests).
#include "sim/simport.h"

#include <QPointer>

class SimBusTalker {
public:
    explicit SimBusTalker(SimPort* porta) : porta_(porta) {}

    // The bytes start arriving at atMs (clock time); they come in `pecas`
    // pieces, each when its last byte is in at the port's baud, with gapMs of
    // silence between pieces. Returns when the last piece is in.
    qint64 falar(qint64 atMs, const QByteArray& bytes, int pecas = 1, int gapMs = 0);

private:
    QPointer<SimPort> porta_;
};
