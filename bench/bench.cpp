// Measures the serial link against quep-sim over a pseudo-terminal, beside
// libmodbus reading the same block from the same simulator in the same run.
//
//   quep-bench [--sim PATH] [--count N] [--baud B]
//
// Prints exchanges per second and CPU time per exchange of each, and the ratios.
#include "link/linkserial.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <modbus.h>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Host : LinkHost {
    void setStatusPanel(int, const QString&) override {}
    QString statusPanel(int) const override { return {}; }
    QString text(const QString& k) const override { return k; }
};

struct Figures {
    int ok = 0;
    double wall = 0;
    double cpu = 0;
    double perSecond() const { return wall > 0 ? ok / wall : 0; }
    double cpuMsPerExchange() const { return ok > 0 ? 1000.0 * cpu / ok : 0; }
};

void print(const char* name, const Figures& f, int count)
{
    std::printf("%-12s %5d/%d replies  %8.1f exchanges/s  %7.3f ms CPU/exchange\n", name, f.ok, count,
                f.perSecond(), f.cpuMsPerExchange());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString simPath = QFileInfo(QCoreApplication::applicationDirPath() + "/quep-sim").absoluteFilePath();
    int count = 500;
    int baud = 115200;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--sim")
            simPath = args[++i];
        else if (args[i] == "--count")
            count = args[++i].toInt();
        else if (args[i] == "--baud")
            baud = args[++i].toInt();
    }

    QTemporaryDir dir;
    QProcess sim;
    sim.start(simPath, {"--dir", dir.path(), "--port", "1", "--baud", QString::number(baud)});
    QByteArray out;
    while (!out.contains("ready") && sim.waitForReadyRead(5000))
        out += sim.readAllStandardOutput();
    if (!out.contains("ready")) {
        std::fprintf(stderr, "quep-sim did not start: %s\n", out.constData());
        return 1;
    }
    setPortStartDir(dir.path());
    const QString device = portDevice(1, dir.path());

    // The program's link.
    Figures link;
    {
        LinkShared shared;
        Host host;
        LinkSerial l({}, &host, shared);
        if (l.abrirPorta(1, Valor(QStringLiteral("%1,n,8,2").arg(baud))) != PortError::None) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(device));
            return 1;
        }
        l.TxRx(" 1,03,00,80,00,69", 143);   // warm up
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        for (int i = 0; i < count; ++i)
            link.ok += l.TxRx(" 1,03,00,80,00,69", 143) ? 1 : 0;
        link.cpu = cpuSeconds() - c0;
        link.wall = t.nsecsElapsed() / 1e9;
    }

    // libmodbus on the same line.
    Figures lib;
    {
        modbus_t* ctx = modbus_new_rtu(device.toLocal8Bit().constData(), baud, 'N', 8, 2);
        if (!ctx || modbus_connect(ctx) != 0) {
            std::fprintf(stderr, "libmodbus cannot open %s\n", qPrintable(device));
            return 1;
        }
        modbus_set_slave(ctx, 1);
        uint16_t regs[69];
        modbus_read_registers(ctx, 80, 69, regs);   // warm up
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        for (int i = 0; i < count; ++i)
            lib.ok += modbus_read_registers(ctx, 80, 69, regs) == 69 ? 1 : 0;
        lib.cpu = cpuSeconds() - c0;
        lib.wall = t.nsecsElapsed() / 1e9;
        modbus_close(ctx);
        modbus_free(ctx);
    }

    sim.terminate();
    sim.waitForFinished(3000);

    std::printf("69 registers from 80, %d exchanges at %d baud over a pseudo-terminal\n", count, baud);
    print("LinkSerial", link, count);
    print("libmodbus", lib, count);
    std::printf("ratio LinkSerial/libmodbus: %.2f x exchanges/s, %.2f x CPU per exchange\n",
                lib.perSecond() > 0 ? link.perSecond() / lib.perSecond() : 0.0,
                lib.cpuMsPerExchange() > 0 ? link.cpuMsPerExchange() / lib.cpuMsPerExchange() : 0.0);
    return 0;
}
