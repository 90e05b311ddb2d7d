// A screen holds the port when the far end of the line goes away (quep-sim
// stops, as when an adapter is pulled out): the screen says once that the
// port was lost, naming the port, stays open, and the program sleeps instead
// of being woken without end.
#include "simprocess.h"

#include "classic/config/frmcfgc01.h"
#include "classic/indicacao/frmindc10.h"
#include "platform/scripteddialogs.h"
#include "relogioreal.h"
#include "sim/classicindication.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {
void perderPorta(const std::function<QPointer<Screen>(ProgramState&)>& abrir)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "37:" + fixtureIndicacaoClassica(fx, 37)});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("9600,n,8,2"));
    st.gBdRt = 9600;
    st.gTpCmn = 232;   // the screens ask the instrument for its address
    QWidget principal;
    st.janelaPrincipal = &principal;

    QPointer<Screen> tela = abrir(st);
    ASSERT_TRUE(tela);
    ASSERT_TRUE(esperarCondicao([&] { return st.gEndereco == 37; }, 20000));
    ASSERT_TRUE(tela->link() && tela->link()->portaAberta());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    sim.parar();
    // The real clock from here: the simulator's clock cuts the program's
    // pauses short to keep pace with the simulator, and there is none now.
    Clock::install(nullptr);
    // The screen may be waiting for its port to come back when the line goes:
    // that wait sleeps until the screen closes. So the checks and the close
    // run from a timer, inside whatever wait is running then. Once the
    // message is there, the process's CPU time is taken over two seconds: a
    // loop that a dead descriptor wakes without end takes a good share of a
    // core even on a busy machine, a sleeping one a few ms.
    bool medindo = false;
    double cpu0 = 0;
    QElapsedTimer parede;
    UsoDurante uso;
    bool visivel = false;
    bool aberta = true;
    QElapsedTimer limite;
    limite.start();
    QEventLoop loop;
    QTimer passo;
    passo.setInterval(10);
    QObject::connect(&passo, &QTimer::timeout, [&] {
        if (!medindo) {
            if (dlg->count(DialogCall::Kind::Msg) == 0 && limite.elapsed() < 20000)
                return;
            medindo = true;
            cpu0 = cpuDoProcessoMs();
            parede.start();
            passo.setInterval(2000);
            return;
        }
        passo.stop();
        uso = {cpuDoProcessoMs() - cpu0, parede.elapsed()};
        visivel = tela && tela->isVisible();
        aberta = tela && tela->link() && tela->link()->portaAberta();
        if (tela)
            tela->close();
        loop.quit();
    });
    passo.start();
    loop.exec();
    EXPECT_LT(uso.parte(), 0.05) << uso.cpuMs << " ms of CPU in " << uso.paredeMs << " ms";
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "Msg122");
    EXPECT_TRUE(dlg->lastMsg().text.contains("COM1")) << dlg->lastMsg().text.toStdString();
    EXPECT_TRUE(visivel);
    EXPECT_FALSE(aberta);
    EXPECT_TRUE(esperarCondicao([&] { return tela.isNull(); }, 20000));
    setPortStartDir(previous);
}
} // namespace

TEST(PortaPerdidaOverPty, TheFieldScreenSaysOnceThatThePortWasLostAndStaysQuiet)
{
    perderPorta([](ProgramState& st) -> QPointer<Screen> { return Screen::mostrar<frmCfgC01>(st); });
}

TEST(PortaPerdidaOverPty, ThePollingIndicationSaysOnceThatThePortWasLostAndStaysQuiet)
{
    perderPorta([](ProgramState& st) -> QPointer<Screen> { return Screen::mostrar<frmIndC10>(st); });
}
