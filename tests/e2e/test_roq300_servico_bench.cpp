// Measurements of the ROQ300 clock screen (750 ms refresh) and digital I/O
// test (300 ms poll) against quep-sim at 9600 baud on the real clock, run by
// hand (disabled in the test suite):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*Roq300ServicoBench*'
// They print the CPU time the program spent while the screen polled.
#include "medidacpu.h"
#include "simprocess.h"

#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/calibration/frmroq300rtc.h"
#include "roq300/calibration/frmroq300tstesd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {
template <class T>
void medir(const char* nome)
{
    SimProcess sim({"--instrument", "1:@roq300"});
    ASSERT_TRUE(sim.ready());
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    QPointer<T> tela = Screen::mostrar<T>(st);
    fatiaDeEspera(3000);
    const double c0 = cpuSegundos();
    QElapsedTimer t;
    t.start();
    fatiaDeEspera(20000);
    const double cpu = cpuSegundos() - c0;
    std::printf("%s: %.3f s CPU in %.1f s = %.2f %% of a core\n", nome, cpu, t.elapsed() / 1000.0,
                100.0 * cpu / (t.elapsed() / 1000.0));
    EXPECT_EQ(tela->statusPanel(1), "");
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}
} // namespace

TEST(Roq300ServicoBench, DISABLED_ClockScreenRefresh)
{
    medir<frmROQ300RTC>("frmROQ300RTC");
}

TEST(Roq300ServicoBench, DISABLED_DigitalIoPolling)
{
    medir<frmROQ300TstESD>("frmROQ300TstESD");
}
