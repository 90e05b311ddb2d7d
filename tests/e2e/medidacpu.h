#pragma once
// The by-hand benchmarks' measure of the program's CPU time: the process's
// user and system time and its wake-ups (voluntary context switches), and a
// polling screen's share of a core measured once its opening has settled.
#include "fatiaespera.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

struct UsoCpu {
    double usuario = 0;     // s
    double sistema = 0;     // s
    long despertares = 0;   // voluntary context switches

    double total() const { return usuario + sistema; }
};

inline UsoCpu usoCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    return {s(u.ru_utime), s(u.ru_stime), u.ru_nvcsw};
}

inline double cpuSegundos()
{
    return usoCpu().total();
}

// A polling screen's share of a core: the first `assentarMs` (the window
// shown, its fonts loaded, drawn whole, the first polls) are given apart as
// the opening's cost; then `medirMs` of polling. Prints both under `nome`,
// with `painel` (the screen's status text, to show it was polling) after.
inline double medirPolling(const QString& nome, const std::function<QString()>& painel, int assentarMs = 5000,
                           int medirMs = 20000)
{
    const UsoCpu abertura = usoCpu();
    fatiaDeEspera(assentarMs);
    const UsoCpu u0 = usoCpu();
    QElapsedTimer t;
    t.start();
    fatiaDeEspera(medirMs);
    const UsoCpu u1 = usoCpu();
    const double s = double(t.elapsed()) / 1000.0;
    const double parte = (u1.total() - u0.total()) / s;
    std::printf("%s: %.2f %% of a core (user %.2f %%, system %.2f %%), %.1f wake-ups/s; its first %.0f s: %.0f ms "
                "of CPU; panel 1 \"%s\"\n",
                qPrintable(nome), 100.0 * parte, 100.0 * (u1.usuario - u0.usuario) / s,
                100.0 * (u1.sistema - u0.sistema) / s, double(u1.despertares - u0.despertares) / s,
                assentarMs / 1000.0, 1000.0 * (u0.total() - abertura.total()), qPrintable(painel()));
    return parte;
}
