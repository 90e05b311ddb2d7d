// Measurements of the ROQ300 (and PUX96 G3) indication screens against
// quep-sim at 9600 baud on the real clock, run by hand (they are disabled in
// the test suite):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*Roq300IndBench*'
// They print the CPU time the program spent while a screen polled, and the
// time of one tick of indication screen 1 against the time its frames need
// on the line.
#include "medidacpu.h"
#include "simprocess.h"

#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/indication/frmindc15.h"
#include "pux96g3/indication/frmpuxg3ind.h"
#include "roq300/indication/frmroq300ind4.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {
struct Ambiente {
    explicit Ambiente(const char* instrumento = "1:@roq300") : sim({"--instrument", instrumento, "--baud", "9600"})
    {
        previous = portStartDir();
        setPortStartDir(sim.dir());
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = sim.dir();
    }
    ~Ambiente() { setPortStartDir(previous); }
    SimProcess sim;
    QString previous;
    ScriptedDialogScope dlg;
    ProgramState st;
};

template <class T>
void medirPoll(const char* nome, const std::function<void(T*)>& preparar, const char* instrumento = "1:@roq300")
{
    Ambiente a(instrumento);
    ASSERT_TRUE(a.sim.ready());
    QPointer<T> tela = Screen::mostrar<T>(a.st);
    preparar(tela);
    fatiaDeEspera(3000);
    const double c0 = cpuSegundos();
    QElapsedTimer t;
    t.start();
    fatiaDeEspera(20000);
    const double cpu = cpuSegundos() - c0;
    std::printf("%s: %.3f s CPU in %.1f s = %.2f %% of a core\n", nome, cpu, t.elapsed() / 1000.0,
                100.0 * cpu / (t.elapsed() / 1000.0));
    tela->close();
    fatiaDeEspera(1500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(Roq300IndBench, DISABLED_VariableTableAt1000ms)
{
    medirPoll<frmIndC15>("frmIndC15 at 1000 ms", [](frmIndC15* t) { t->txtPoll->setText(QStringLiteral("1000")); });
}

TEST(Roq300IndBench, DISABLED_Screen2At500ms)
{
    medirPoll<frmROQ300Ind6>("frmROQ300Ind6 at 500 ms", [](frmROQ300Ind6*) {});
}

TEST(Roq300IndBench, DISABLED_PuxG3Screen2At1000ms)
{
    medirPoll<frmPUXG3Ind>(
        "frmPUXG3Ind at 1000 ms", [](frmPUXG3Ind* t) { t->Text1->setText(QStringLiteral("1000")); }, "1:@pux96g3");
}

TEST(Roq300IndBench, DISABLED_Screen1Tick)
{
    Ambiente a;
    ASSERT_TRUE(a.sim.ready());
    QPointer<frmROQ300Ind4> tela = Screen::mostrar<frmROQ300Ind4>(a.st);
    tela->tmrTimer2->stop();
    tela->tmrTimer2_Timer();   // the first tick opens the way (scale, first capture)
    // Line time at 9600 baud, 11 bits a byte: the 17 requests and replies.
    const int pedidos = 3 * 8 + 19 + 12 * 8 + 8;
    const int respostas = 31 + 205 + 45 + 8 + 12 * 255 + 6;
    const double linhaMs = (pedidos + respostas) * 11 * 1000.0 / 9600 + 17 * 50;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSegundos();
        tela->tmrTimer2_Timer();
        const double ms = t.elapsed();
        std::printf("tick %d: %.0f ms, line plus guards %.0f ms (%.1f %%), CPU %.1f ms, status \"%s\"\n", i, ms,
                    linhaMs, 100.0 * ms / linhaMs, (cpuSegundos() - c0) * 1000, qPrintable(tela->statusPanel(1)));
    }
    tela->close();
    fatiaDeEspera(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
