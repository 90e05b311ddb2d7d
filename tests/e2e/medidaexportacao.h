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

// What the simulator's log (--log) holds from byte `desde` on: its requests
// and the bytes of its requests and replies.
struct TrafegoLog {
    int pedidos = 0;
    qint64 bytes = 0;
};
inline TrafegoLog trafegoDoLog(const QString& log, qint64 desde)
{
    TrafegoLog t;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde))
        return t;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> w = linha.simplified().split(' ');
        if (w.size() > 2 && (w[1] == "req" || w[1] == "rep")) {
            t.bytes += w.size() - 2;
            t.pedidos += w[1] == "req" ? 1 : 0;
        }
    }
    return t;
}

inline qint64 bytesDoLog(const QString& log, qint64 desde)
{
    return trafegoDoLog(log, desde).bytes;
}
