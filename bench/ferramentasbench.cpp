// Measures the frame tools against quep-sim over pseudo-terminals:
//   1. the CPU the program spends while the register monitor polls (COM1), the
//      DNP3 test window polls its outstation (COM2) and the bus analyser
//      listens to a line on which a master and a slave talk P times a second
//      (COM3, default 10), as a share of one core;
//   2. the response-time meter's times at the chosen baud rate, set against
//      the reply's line time plus the simulator's turnaround (its end-of-frame
//      silence and 1 ms; over a pseudo-terminal the request arrives at once).
//
//   quep-bench-tools [--sim PATH] [--seconds S] [--baud B] [--count N] [--pairs P]
//                    [--only monitor|dnp3|analisador]
#include "app/programstate.h"
#include "app/screen.h"
#include "link/frame.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "tools/frmanrd.h"
#include "tools/frmfrgn02.h"
#include "tools/frmmbt01.h"
#include "tools/frmrsptmr.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the event loop for ms, without spinning.
void esperar(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<QProcess> simulador(const QString& sim, const QString& dir, int porta, const QStringList& extra)
{
    auto p = std::make_unique<QProcess>();
    p->start(sim, QStringList{"--dir", dir, "--port", QString::number(porta)} + extra);
    QByteArray out;
    while (!out.contains("ready") && p->waitForReadyRead(5000))
        out += p->readAllStandardOutput();
    if (!out.contains("ready")) {
        std::fprintf(stderr, "quep-sim did not start: %s\n", out.constData());
        return nullptr;
    }
    return p;
}

void fechar(Screen* s)
{
    QPointer<Screen> p = s;
    s->close();
    for (int i = 0; i < 100 && p; ++i) {
        esperar(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString sim = QFileInfo(QCoreApplication::applicationDirPath() + "/quep-sim").absoluteFilePath();
    int segundos = 20;
    int baud = 9600;
    int count = 50;
    QString so;      // measure one tool alone: monitor, dnp3 or analisador
    int pares = 10;  // request/reply pairs a second on the analyser's line
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--sim")
            sim = args[++i];
        else if (args[i] == "--seconds")
            segundos = args[++i].toInt();
        else if (args[i] == "--baud")
            baud = args[++i].toInt();
        else if (args[i] == "--count")
            count = args[++i].toInt();
        else if (args[i] == "--only")
            so = args[++i];
        else if (args[i] == "--pairs")
            pares = qMax(1, args[++i].toInt());
    }
    QTemporaryDir dir;
    const QString b = QString::number(baud);
    auto sim1 = simulador(sim, dir.path(), 1, {"--baud", b});
    auto sim2 = simulador(sim, dir.path(), 2, {"--baud", b, "--dnp3", "1"});
    if (!sim1 || !sim2)
        return 1;

    // COM3: a line on which a master and a slave talk, written by this program.
    int mestre = -1;
    int escravo = -1;
    char nome[256] = {};
    if (openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0)
        return 1;
    termios t{};
    tcgetattr(escravo, &t);
    cfmakeraw(&t);
    tcsetattr(escravo, TCSANOW, &t);
    QFile::link(QString::fromLatin1(nome), QDir(dir.path()).filePath("COM3"));
    fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
    QTimer falante;
    const QByteArray pedido = withCrc(QByteArray("\x01\x03\x00\x64\x00\x05", 6));
    QByteArray resposta = withCrc(QByteArray("\x01\x03\x0a", 3) + QByteArray(10, '\x05'));
    QObject::connect(&falante, &QTimer::timeout, [&] {
        char lixo[4096];
        while (read(mestre, lixo, sizeof lixo) > 0) {
        }
        (void)!write(mestre, pedido.constData(), size_t(pedido.size()));
        QTimer::singleShot(30, [&] { (void)!write(mestre, resposta.constData(), size_t(resposta.size())); });
    });

    setPortStartDir(dir.path());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gParCom = QStringLiteral("%1,n,8,2").arg(baud);
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    st.textos["Msg044"] = "SEM RESPOSTA";

    auto abre = [&](const char* nome) { return so.isEmpty() || so == QLatin1String(nome); };
    st.gPorta = abre("monitor") ? 1 : 9;
    auto* monitor = Screen::mostrar<frmMbt_01>(st);
    st.gPorta = abre("dnp3") ? 2 : 9;
    auto* dnp3 = Screen::mostrar<frmFrGn03>(st);
    st.gPorta = abre("analisador") ? 3 : 9;
    auto* analisador = Screen::mostrar<frmAnRd>(st);
    falante.start(1000 / pares);
    esperar(1000);

    QElapsedTimer relogio;
    relogio.start();
    const double cpu0 = cpuSeconds();
    esperar(segundos * 1000);
    const double cpu = cpuSeconds() - cpu0;
    const double parede = relogio.elapsed() / 1000.0;
    falante.stop();
    const int linhas = int(analisador->analisador().texto().count("\r\n"));
    std::printf("Tools polling and listening for %.1f s: %.3f s CPU, %.2f %% of one core\n", parede, cpu,
                100.0 * cpu / parede);
    std::printf("  register monitor: panel \"%s\"; DNP3 test: %s sends, verdict \"%s\"; analyser: %d lines\n",
                qPrintable(monitor->statusPanel(1)), qPrintable(dnp3->Text8->text()),
                qPrintable(dnp3->Label7->text()), linhas);
    fechar(monitor);
    fechar(dnp3);
    fechar(analisador);

    // Response times at the line's pace.
    st.gPorta = 1;
    auto* rsp = Screen::mostrar<frmRspTmr>(st);
    rsp->Text3->setText(QString::number(count));
    rsp->Text5->setText("20");
    rsp->Command3_Click();
    const QStringList tabela = rsp->tabela().split("\r\n", Qt::SkipEmptyParts);
    std::vector<double> tempos;
    for (int i = 2; i < tabela.size(); ++i) {
        QString t = tabela[i].section('\t', -2, -2);
        t.remove(QRegularExpression("[^0-9]"));
        tempos.push_back(t.toDouble());
    }
    // Over a pseudo-terminal the request arrives at once; the simulator takes
    // it as complete after its end-of-frame silence, waits 1 ms and sends the
    // reply at the line's pace.
    const double ms = 11000.0 / baud;
    const double linha = 15 * ms;
    const double fimQuadro = std::max(2.0, 3.5 * ms);
    const double esperado = linha + fimQuadro + 1.0;
    if (tempos.empty())
        return 1;
    std::sort(tempos.begin(), tempos.end());
    double soma = 0;
    for (double v : tempos)
        soma += v;
    const double media = soma / double(tempos.size());
    std::printf("Response-time meter, %zu exchanges at %d baud: reply on the line %.1f ms + turnaround %.1f ms = %.1f ms\n",
                tempos.size(), baud, linha, fimQuadro + 1.0, esperado);
    const double p90 = tempos[std::min(tempos.size() - 1, tempos.size() * 9 / 10)];
    int dentro = 0;
    for (double v : tempos)
        dentro += std::fabs(v - esperado) <= 5.0 ? 1 : 0;
    std::printf("  measured: min %.0f, median %.0f, mean %.1f, 90%% %.0f, max %.0f ms; %d of %zu within 5 ms\n",
                tempos.front(), tempos[tempos.size() / 2], media, p90, tempos.back(), dentro, tempos.size());
    fechar(rsp);
    close(mestre);
    close(escravo);
    return 0;
}
