// Measures one measure pass of the network calibration check against quep-sim
// over a pseudo-terminal: 12 instruments, five readings each, at the line's
// own pace (9600 baud by default).
//
//   quep-bench-rltrd [--sim PATH] [--baud B]
//
// Prints the wall time of the pass beside the time the check's pacing allows
// (per reading the larger of the scan interval and the 20 ms pause plus the
// request and the 65-byte reply at 11 bits a character and the 3.5-character
// silence that ends a frame), and the CPU time the program spent.
#include "classic/calreport/frmrltrd01.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool esperar(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return cond();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString simPath = QFileInfo(QCoreApplication::applicationDirPath() + "/quep-sim").absoluteFilePath();
    int baud = 9600;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--sim")
            simPath = args[++i];
        else if (args[i] == "--baud")
            baud = args[++i].toInt();
    }

    QTemporaryDir dir;
    QProcess sim;
    sim.start(simPath, {"--dir", dir.path(), "--port", "1", "--baud", QString::number(baud),
                        "--calibration-network", "12"});
    QByteArray out;
    while (!out.contains("ready") && sim.waitForReadyRead(5000))
        out += sim.readAllStandardOutput();
    if (!out.contains("ready")) {
        std::fprintf(stderr, "quep-sim did not start: %s\n", out.constData());
        return 1;
    }
    setPortStartDir(dir.path());

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("%1,n,8,2").arg(baud);
    st.gDirInicial = dir.path();
    auto* tela = Screen::mostrar<frmRltRd_01>(st);
    tela->mnuModelo[2]->trigger();   // the first instrument is a KAV144 K47110
    tela->Command1->click();
    if (tela->mEtapa != 1 || !esperar([&] { return tela->Command1->isEnabled(); }, 60000)) {
        std::fprintf(stderr, "the serial-number pass did not end: %s\n", qPrintable(tela->statusPanel(1)));
        return 1;
    }
    const auto& c = tela->mCal;
    sim.write(QStringLiteral("%1 %2 %3 %4\n").arg(c.U).arg(c.I).arg(c.Ang).arg(c.F).toLatin1());
    sim.waitForBytesWritten(1000);
    QThread::msleep(100);

    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    tela->Command1->click();
    const bool ok = esperar([&] { return tela->Command1->isEnabled(); }, 120000);
    const double segundos = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    if (!ok || tela->mEtapa != 3) {
        std::fprintf(stderr, "the measure pass did not end (step %d)\n", tela->mEtapa);
        return 1;
    }

    // The pacing: two type checks (7-byte replies) and 60 readings (65 bytes).
    const double car = 11.0 / baud;
    auto troca = [&](int pedido, int resposta) { return 0.020 + (pedido + resposta) * car + 3.5 * car; };
    const double intervalo = redecalib::intervaloScan(12) / 1000.0;
    const double esperado = 2 * troca(8, 7) + 60 * qMax(intervalo, troca(8, 65));
    std::printf("measure pass of 12 instruments at %d baud: 60 readings\n", baud);
    std::printf("wall %.3f s, pacing %.3f s (%+.1f %%)\n", segundos, esperado, 100 * (segundos - esperado) / esperado);
    std::printf("CPU %.3f s = %.2f %% of a core\n", cpu, 100 * cpu / segundos);
    tela->close();
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
