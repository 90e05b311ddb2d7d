// By-hand CPU measurements of screens that poll against quep-sim at 9600
// baud, opened through the menu table: the KAV SA "Indicação 2" and the
// ROQ300 harmonics chart. Run with --gtest_also_run_disabled_tests.
#include "simprocess.h"

#include "app/programstate.h"
#include "app/screen.h"
#include "mainwindow/telasmenu.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSegundos()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Opens `item` against `perfil`, lets it poll for 20 s and prints the CPU share.
double medirItem(const char* perfil, const char* item, const char* tela)
{
    SimProcess sim({"--instrument", QStringLiteral("1:@%1").arg(QLatin1String(perfil)), "--baud", "9600"});
    EXPECT_TRUE(sim.ready()) << sim.output().constData();
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gTipoInstr = 403;
    st.gDirInicial = sim.dir();
    QWidget principal;
    st.janelaPrincipal = &principal;
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String(item) && t.abrir)
            t.abrir(st);
    QPointer<Screen> s = st.telas.value(QLatin1String(tela));
    EXPECT_TRUE(s);
    const double c0 = cpuSegundos();
    QElapsedTimer t;
    t.start();
    QEventLoop espera;
    QTimer::singleShot(20000, &espera, &QEventLoop::quit);
    espera.exec();
    const double parte = (cpuSegundos() - c0) / (double(t.elapsed()) / 1000.0);
    std::printf("%s (%s): %.2f %% of a core; panel 1 \"%s\"\n", item, perfil, 100.0 * parte,
                s ? qPrintable(s->statusPanel(1)) : "");
    if (s)
        s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
    return parte;
}

} // namespace

TEST(PollingBench, DISABLED_KavSaIndication2)
{
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd2", "frmKAVInd"), 0.01);
}

TEST(PollingBench, DISABLED_Roq300HarmonicsChart)
{
    EXPECT_LT(medirItem("roq300", "mnuROQ300Hrm_G", "frmROQ300Hrm_G"), 0.01);
}
