#pragma once
// One slice of a wait on the real clock in a test: the events that come, or
// at most `ms` of sleep, rather than asking for events without end (which
// keeps a core busy while the simulator or the other tests need it).
#include <QEventLoop>
#include <QTimer>

inline void fatiaDeEspera(int ms = 5)
{
    QEventLoop fatia;
    QTimer::singleShot(ms, &fatia, &QEventLoop::quit);
    fatia.exec();
}
