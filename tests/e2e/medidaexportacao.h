#pragma once
// The by-hand benchmarks of the mass-memory readers: one export timed on the
// wall clock and in the process's CPU time, printed against the time the
// line needs for a record (and, when given, the simulator's own turnaround).
#include "common/massmemory/leitormassa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

struct MedidaExportacao {
    double ms = 0;
    double cpu = 0;
};

// One operation on the wall clock and in the process's CPU time.
inline MedidaExportacao medirOperacao(const std::function<void()>& operacao)
{
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        auto s = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
        return s(u.ru_utime) + s(u.ru_stime);
    };
    const double c0 = cpu();
    QElapsedTimer t;
    t.start();
    operacao();
    return {double(t.elapsed()), cpu() - c0};
}

inline MedidaExportacao medirExportacao(LeitorMassa& tela)
{
    return medirOperacao([&tela] { tela.Command5_Click(); });
}

// Request and reply bytes of a record of S words, 11 bits each on the line
// (start, 8 data, 2 stop).
inline double linhaRegistroMs(int bytes, int baud)
{
    return bytes * 11 * 1000.0 / baud;
}

inline void imprimirMedida(const MedidaExportacao& m, int registros, double linhaMs, double permitidoMs = 0)
{
    std::printf("records %d, %.1f s, %.2f ms a record (line %.2f ms, %.1f %%", registros, m.ms / 1000,
                m.ms / registros, linhaMs, 100 * linhaMs * registros / m.ms);
    if (permitidoMs > 0)
        std::printf("; line and simulator %.2f ms, %.1f %%", permitidoMs, 100 * permitidoMs * registros / m.ms);
    std::printf("), CPU %.2f s (%.2f %% of one core)\n", m.cpu, 100 * m.cpu * 1000 / m.ms);
}

// The size of the simulator's log now: where the next operation's lines begin.
inline qint64 fimDoLog(const QString& log)
{
    return QFileInfo(log).size();
}

// Bytes of the requests and replies the simulator's log (--log) holds from
// byte `desde` on.
inline qint64 bytesDoLog(const QString& log, qint64 desde)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde))
        return 0;
    qint64 n = 0;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> w = linha.simplified().split(' ');
        if (w.size() > 2 && (w[1] == "req" || w[1] == "rep"))
            n += w.size() - 2;
    }
    return n;
}

// Requests the simulator's log holds from byte `desde` on.
inline int pedidosDoLog(const QString& log, qint64 desde)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde))
        return 0;
    int n = 0;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> w = linha.simplified().split(' ');
        if (w.size() > 2 && w[1] == "req")
            ++n;
    }
    return n;
}
