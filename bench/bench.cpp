// Measures the serial link against quep-sim over a pseudo-terminal, beside
// libmodbus reading the same block from the same simulator in the same run.
//
//   quep-bench [--sim PATH] [--count N] [--rounds R] [--baud B[,B...]] [--client link|libmodbus]
//
// At each line speed (9600 and 115200 baud unless --baud names others) runs
// R rounds; each round reads the block N times with the program's link and N
// times with libmodbus, the two alternating (the first client of a round
// alternates too), so that the load of the machine falls on both alike.
// Prints the replies, the exchanges per second, the minimum, median and
// maximum CPU time per exchange over the rounds of each client, the wake-ups
// per exchange (the times the program went to sleep and was woken: voluntary
// context switches), and the ratios of the medians. --client runs one of the
// two alone (for counting instructions or system calls from outside: the
// difference between two runs of different N is the cost of N exchanges).
#include "link/linkserial.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <modbus.h>
#include <sys/resource.h>
#include <vector>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The times this thread went to sleep until something woke it.
long wakeUps()
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_nvcsw;
}

struct Host : LinkHost {
    void setStatusPanel(int, const QString&) override {}
    QString statusPanel(int) const override { return {}; }
    QString text(const QString& k) const override { return k; }
};

// What one client did over all its rounds.
struct Figures {
    int ok = 0;
    int sent = 0;
    double wall = 0;
    std::vector<double> cpuMs;     // CPU per exchange of each round, in ms
    std::vector<double> wakeUps;   // wake-ups per exchange of each round

    void add(int okRound, int count, double wallRound, double cpuRound, long wakeUpsRound)
    {
        ok += okRound;
        sent += count;
        wall += wallRound;
        cpuMs.push_back(count > 0 ? 1000.0 * cpuRound / count : 0);
        wakeUps.push_back(count > 0 ? double(wakeUpsRound) / count : 0);
    }
    double perSecond() const { return wall > 0 ? ok / wall : 0; }
    static double at(const std::vector<double>& v, double q)
    {
        if (v.empty())
            return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[size_t(q * double(s.size() - 1) + 0.5)];
    }
    double median() const { return at(cpuMs, 0.5); }
};

void print(const char* name, const Figures& f)
{
    std::printf("%-12s %6d/%d replies  %7.1f exchanges/s  CPU/exchange min %.3f  median %.3f  max %.3f ms"
                "  wake-ups/exchange min %.2f  median %.2f  max %.2f\n",
                name, f.ok, f.sent, f.perSecond(), Figures::at(f.cpuMs, 0.0), f.median(), Figures::at(f.cpuMs, 1.0),
                Figures::at(f.wakeUps, 0.0), Figures::at(f.wakeUps, 0.5), Figures::at(f.wakeUps, 1.0));
}

template <class Fn>
void round(Figures& f, int count, Fn exchange)
{
    int ok = 0;
    QElapsedTimer t;
    t.start();
    const double c0 = cpuSeconds();
    const long w0 = wakeUps();
    for (int i = 0; i < count; ++i)
        ok += exchange() ? 1 : 0;
    const long w = wakeUps() - w0;
    const double cpu = cpuSeconds() - c0;
    f.add(ok, count, t.nsecsElapsed() / 1e9, cpu, w);
}

// Both clients at one line speed; false when the simulator or a port failed.
bool runAt(const QString& simPath, int baud, int count, int rounds, bool runLink, bool runLib)
{
    QTemporaryDir dir;
    QProcess sim;
    sim.start(simPath, {"--dir", dir.path(), "--port", "1", "--baud", QString::number(baud)});
    QByteArray out;
    while (!out.contains("ready") && sim.waitForReadyRead(5000))
        out += sim.readAllStandardOutput();
    if (!out.contains("ready")) {
        std::fprintf(stderr, "quep-sim did not start: %s\n", out.constData());
        return false;
    }
    setPortStartDir(dir.path());
    const QString device = portDevice(1, dir.path());

    // The program's link. One port is open at a time on the line: each
    // client opens it for its round and closes it after.
    LinkShared shared;
    Host host;
    LinkSerial link({}, &host, shared);
    const QString request = QStringLiteral(" 1,03,00,80,00,69");
    auto linkRound = [&](Figures& f) {
        if (link.abrirPorta(1, Valor(QStringLiteral("%1,n,8,2").arg(baud))) != PortError::None) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(device));
            return false;
        }
        link.TxRx(request, 143);   // warm up
        round(f, count, [&] { return link.TxRx(request, 143); });
        link.fecharPorta();
        return true;
    };

    // libmodbus on the same line.
    auto libRound = [&](Figures& f) {
        modbus_t* ctx = modbus_new_rtu(device.toLocal8Bit().constData(), baud, 'N', 8, 2);
        if (!ctx || modbus_connect(ctx) != 0) {
            std::fprintf(stderr, "libmodbus cannot open %s\n", qPrintable(device));
            if (ctx)
                modbus_free(ctx);
            return false;
        }
        modbus_set_slave(ctx, 1);
        uint16_t regs[69];
        modbus_read_registers(ctx, 80, 69, regs);   // warm up
        round(f, count, [&] { return modbus_read_registers(ctx, 80, 69, regs) == 69; });
        modbus_close(ctx);
        modbus_free(ctx);
        return true;
    };

    Figures linkFig;
    Figures libFig;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
        const bool linkFirst = r % 2 == 0;
        for (int k = 0; k < 2 && ok; ++k) {
            const bool doLink = (k == 0) == linkFirst;
            if (doLink && runLink)
                ok = linkRound(linkFig);
            if (!doLink && runLib)
                ok = libRound(libFig);
        }
    }

    sim.terminate();
    sim.waitForFinished(3000);
    if (!ok)
        return false;

    std::printf("69 registers from 80, %d rounds of %d exchanges per client at %d baud over a pseudo-terminal\n",
                rounds, count, baud);
    if (runLink)
        print("LinkSerial", linkFig);
    if (runLib)
        print("libmodbus", libFig);
    if (runLink && runLib)
        std::printf("ratio LinkSerial/libmodbus: %.2f x exchanges/s, %.2f x CPU per exchange (medians)\n",
                    libFig.perSecond() > 0 ? linkFig.perSecond() / libFig.perSecond() : 0.0,
                    libFig.median() > 0 ? linkFig.median() / libFig.median() : 0.0);
    std::fflush(stdout);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString simPath = QFileInfo(QCoreApplication::applicationDirPath() + "/quep-sim").absoluteFilePath();
    int count = 100;
    int rounds = 5;
    QList<int> bauds{9600, 115200};
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--sim") {
            simPath = args[++i];
        } else if (args[i] == "--count") {
            count = args[++i].toInt();
        } else if (args[i] == "--rounds") {
            rounds = qMax(1, args[++i].toInt());
        } else if (args[i] == "--baud") {
            bauds.clear();
            for (const QString& b : args[++i].split(',', Qt::SkipEmptyParts))
                if (b.toInt() > 0)
                    bauds.append(b.toInt());
        } else if (args[i] == "--client") {
            only = args[++i];
        }
    }
    const bool runLink = only.isEmpty() || only == "link";
    const bool runLib = only.isEmpty() || only == "libmodbus";
    for (int baud : bauds)
        if (!runAt(simPath, baud, count, rounds, runLink, runLib))
            return 1;
    return 0;
}
