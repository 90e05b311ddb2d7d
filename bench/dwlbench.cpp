// Measures a download of a LYS144 configuration file to quep-sim over a
// pseudo-terminal: a file for 31 slaves (master functions, both ports, every
// slave's entry and tag, the display loop: 70 records) is sent by the
// download screen, and the time is set against what the simulator and the
// line allow: a bare loop that sends the same records and blocks for each
// acknowledgement, and the simulator's own timing (for each record its
// end-of-frame silence and turnaround, then 8 bytes at the line's pace).
//
//   quep-bench-dwl [--sim PATH] [--baud B] [--runs N]
#include "app/dwlrecorder.h"
#include "link/frame.h"
#include "lys144/frmdwld.h"
#include "lys144/looplys.h"
#include "common/mestrelogica.h"
#include "platform/dialogs.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::vector<QByteArray> quadros31()
{
    std::vector<QByteArray> q;
    q.push_back(Mestre::escritaFuncoes1(1, {31, 5, 1000, 500, 10}));
    q.push_back(Mestre::escritaFuncoes2(1, {31, 5, 1000, 500, 10}));
    q.push_back(Mestre::escritaPorta(1, 1, 1, 0, 2));
    q.push_back(Mestre::escritaPorta(1, 2, 2, 3, 3));
    for (int n = 1; n <= 31; ++n) {
        q.push_back(Mestre::escritaEntrada(1, n, {10, 10, 115, 5, n, 0}));
        q.push_back(Mestre::escritaTag(1, n, QStringLiteral("Slave %1").arg(n)));
    }
    LoopLys::Codigos c{};
    for (int d = 1; d <= 3; ++d)
        q.push_back(LoopLys::escritaDisplay(1, d, c));
    q.push_back(LoopLys::escritaContagem(1, 15));
    return q;
}
// The same records sent by a bare loop (write, then block until the 8-byte
// acknowledgement is in), without the program: what the simulator and the
// line allow in practice. Milliseconds, or -1 when an acknowledgement is missing.
double bare(const QString& device, const std::vector<QByteArray>& q)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    QElapsedTimer w;
    w.start();
    bool ok = true;
    for (const QByteArray& f : q) {
        const QByteArray b = withCrc(f);
        if (::write(fd, b.constData(), size_t(b.size())) != b.size()) {
            ok = false;
            break;
        }
        int got = 0;
        char buf[64];
        while (got < 8) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1200) <= 0)
                break;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            got += int(n);
        }
        if (got != 8) {
            ok = false;
            break;
        }
    }
    const double ms = double(w.nsecsElapsed()) / 1e6;
    ::close(fd);
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString sim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quep-sim"));
    int baud = 9600;
    int runs = 3;
    const QStringList a = app.arguments();
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--sim"))
            sim = a[i + 1];
        else if (a[i] == QLatin1String("--baud"))
            baud = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--runs"))
            runs = a[i + 1].toInt();
    }
    QTemporaryDir dir;
    QProcess p;
    p.start(sim, {"--dir", dir.path(), "--port", "1", "--baud", QString::number(baud), "--instrument", "1:@lys144"});
    QByteArray out;
    while (!out.contains("ready") && p.waitForReadyRead(5000))
        out += p.readAllStandardOutput();
    if (!out.contains("ready")) {
        std::fprintf(stderr, "quep-bench-dwl: %s did not start\n", qPrintable(sim));
        return 1;
    }
    setPortStartDir(dir.path());

    const std::vector<QByteArray> q = quadros31();
    // What the line and the simulator allow: every request and its
    // acknowledgement on the line, the simulator's end-of-frame silence
    // (3.5 characters, at least 2 ms) and its 1 ms turnaround.
    const double charMs = 11000.0 / baud;
    const double gapMs = std::max(2.0, std::ceil(charMs * 3.5));
    // The simulator takes a request as soon as its bytes stop coming, so a
    // request costs the silence that ends it; the acknowledgement comes at
    // the line's pace.
    double minimoMs = 0;
    for (std::size_t k = 0; k < q.size(); ++k)
        minimoMs += gapMs + 1 + 8 * charMs;

    ScriptedDialogScope dlg;
    std::printf("%zu records at %d baud; by the simulator's timing at least %.0f ms\n", q.size(), baud, minimoMs);
    double melhor = -1;
    for (int r = 0; r < runs; ++r) {
        const double ms = bare(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("COM1"))).symLinkTarget(), q);
        std::printf("bare loop %d: %.0f ms\n", r + 1, ms);
        if (ms > 0 && (melhor < 0 || ms < melhor))
            melhor = ms;
    }
    for (int r = 0; r < runs; ++r) {
        // A frame ends with 3.5 characters of silence: the last run's apply
        // frame must not run into this run's first record.
        QThread::msleep(50);
        ProgramState st;
        st.gPorta = 1;
        st.gParCom = QStringLiteral("%1,n,8,2").arg(baud);
        st.gPrtCnf = 1;
        st.gEndereco = 1;
        st.gTipoInstr = 397;
        st.gDirInicial = dir.path();
        const QString arquivo = dir.filePath(QStringLiteral("b%1.dwl").arg(r));
        {
            DwlRecorder g(st, nullptr);
            g.iniciar(arquivo, 397);
            for (const QByteArray& f : q)
                g.Slv_Dd(withCrc(f));
        }
        st.gModoDwl = 2;
        frmDwLd* t = Screen::mostrar<frmDwLd>(st);
        dlg->answerFile(arquivo, 2);
        t->Command3_Click();
        QElapsedTimer w;
        w.start();
        const double c0 = cpuSeconds();
        const frmDwLd::Fim fim = t->Command4_Click();
        const double ms = double(w.nsecsElapsed()) / 1e6;
        const double cpu = (cpuSeconds() - c0) * 1000.0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("download %d: %s in %.0f ms (%.1f %% of the bare loop's rate, %.1f %% of the timing's), "
                    "CPU %.1f ms %s\n", r + 1, fim == frmDwLd::Fim::Enviado ? "sent" : "NOT SENT", ms,
                    100.0 * melhor / ms, 100.0 * minimoMs / ms, cpu,
                    fim == frmDwLd::Fim::Enviado ? "" : qPrintable(t->statusPanel(1)));
    }
    p.terminate();
    p.waitForFinished(3000);
    return 0;
}
