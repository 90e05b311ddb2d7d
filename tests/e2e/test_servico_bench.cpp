// Measurements of the service screens against quep-sim at 9600 baud on the
// real clock, run by hand (they are disabled in the test suite):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*ServicoBench*'
// They print the CPU time the program spent while a polling screen ran, and
// the time of one unit's memory read against what the line allows.
#include "medidacpu.h"
#include "simprocess.h"

#include "classic/service/frmindc16.h"
#include "classic/service/frmrtc.h"
#include "classic/service/frmtst01.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPointer>

namespace {
struct Ambiente {
    explicit Ambiente(const QStringList& args) : sim(args)
    {
        previous = portStartDir();
        setPortStartDir(sim.dir());
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
    }
    ~Ambiente() { setPortStartDir(previous); }
    SimProcess sim;
    QString previous;
    ScriptedDialogScope dlg;
    ProgramState st;
};

template <class T>
void medirPoll(const char* nome, const QStringList& args)
{
    Ambiente a(args);
    ASSERT_TRUE(a.sim.ready());
    QPointer<T> tela = Screen::mostrar<T>(a.st);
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
    fatiaDeEspera(2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(ServicoBench, DISABLED_ClockScreenPolling)
{
    medirPoll<frmRTC>("frmRTC", {"--instrument", "1"});
}

TEST(ServicoBench, DISABLED_Kav144ScreenPolling)
{
    medirPoll<frmIndC16>("frmIndC16", {"--instrument", "1:@kav144"});
}

TEST(ServicoBench, DISABLED_MemoryReadOfOneUnit)
{
    Ambiente a({"--instrument", "1"});
    ASSERT_TRUE(a.sim.ready());
    QPointer<frmTst_01> tela = Screen::mostrar<frmTst_01>(a.st);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSegundos();
        ASSERT_TRUE(tela->Command1_Click());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // 20 exchanges of 8 + 69 characters of 11 bits at 9600 baud.
        const double linha = 20 * (8 + 69) * 11 * 1000.0 / 9600;
        std::printf("memory read: %.0f ms (line alone %.0f ms, %.1f %%), CPU %.3f s\n", ms, linha,
                    100.0 * linha / ms, cpuSegundos() - c0);
        for (const auto& b : *tela->fonte())
            ASSERT_TRUE(b.has_value());
    }
    tela->close();
    fatiaDeEspera(2500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
