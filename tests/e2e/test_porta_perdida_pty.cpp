// A screen holds the port when the far end of the line goes away (quep-sim
// stops, as when an adapter is pulled out): the screen says once that the
// port was lost, naming the port, stays open, and the program sleeps instead
// of being woken without end.
#include "simprocess.h"

#include "classic/config/frmcfgc01.h"
#include "classic/indicacao/frmindc10.h"
#include "classic/indicacao/frmindc6.h"
#include "platform/scripteddialogs.h"
#include "relogioreal.h"
#include "sim/classicindication.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {
// quep-sim with a classic instrument at 37 on COM1 of its start directory,
// the program's state on that port (RS232: the screens ask the instrument for
// its address), scripted boxes and a stand-in main window. With relogioDoSim
// the waits follow the simulator's log and the long ones are cut short;
// without it every wait takes its real time (a box held open stays open).
struct LinhaDoSim {
    QTemporaryDir fx;
    SimProcess sim{{"--instrument", "37:" + fixtureIndicacaoClassica(fx, 37)}};
    std::unique_ptr<RelogioSim> relogio;
    QString anterior = portStartDir();
    ScriptedDialogScope dlg;
    ProgramState st;
    QWidget principal;

    explicit LinhaDoSim(bool relogioDoSim = true)
    {
        if (!sim.ready())
            return;
        if (relogioDoSim)
            relogio = std::make_unique<RelogioSim>(sim);
        setPortStartDir(sim.dir());
        estadoSim(st, fx.path(), QStringLiteral("9600,n,8,2"));
        st.gBdRt = 9600;
        st.gTpCmn = 232;
        st.janelaPrincipal = &principal;
    }
    ~LinhaDoSim() { setPortStartDir(anterior); }
};

void perderPorta(const std::function<QPointer<Screen>(ProgramState&)>& abrir)
{
    LinhaDoSim linha;
    SimProcess& sim = linha.sim;
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    ScriptedDialogScope& dlg = linha.dlg;
    ProgramState& st = linha.st;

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

// The lost port's box stays up a while, so the poll timer ticks under it and
// the tick's read, with no port, sends again for as long as the screen is
// open. Once the box is answered, the window's close box closes the screen
// (the read under the box ends, the box's call returns, the screen unloads),
// long before "Fechar", the way out that always worked, is pressed.
TEST(PortaPerdidaOverPty, TheCloseBoxClosesTheIndicationWithDiagnosticsOnceTheLostPortsBoxWasAnswered)
{
    LinhaDoSim linha(false);
    ASSERT_TRUE(linha.sim.ready()) << linha.sim.output().constData();
    ScriptedDialogScope& dlg = linha.dlg;
    ProgramState& st = linha.st;
    QPointer<frmIndC6> tela = Screen::mostrar<frmIndC6>(st);
    ASSERT_TRUE(tela);
    ASSERT_TRUE(esperarCondicao([&] { return st.gEndereco == 37; }, 20000));
    // The line goes between two polls: the next tick comes under the box.
    ASSERT_TRUE(esperarCondicao(
        [&] { return !tela->statusPanel(3).isEmpty() && tela->tmrTimer2->isActive() && !tela->link()->emEspera(); },
        20000));
    dlg->answerMsg(MsgResult::Ok, 2500);

    linha.sim.parar();
    enum class Fase { Caixa, Respondida, Fechando } fase = Fase::Caixa;
    QElapsedTimer relogio;
    relogio.start();
    qint64 pedido = -1, fechou = -1;
    bool porFechar = false;
    QEventLoop loop;
    QTimer passo;
    passo.setInterval(10);
    QObject::connect(&passo, &QTimer::timeout, [&] {
        switch (fase) {
        case Fase::Caixa:
            if (dlg->count(DialogCall::Kind::Msg) == 1) {
                fase = Fase::Respondida;
                relogio.restart();
            } else if (relogio.elapsed() > 20000) {
                passo.stop();
                loop.quit();
            }
            return;
        case Fase::Respondida:
            if (relogio.elapsed() < 2500 + 1000)
                return;
            // The box has had its answer; the read under it goes on.
            QCoreApplication::postEvent(tela->windowHandle(), new QCloseEvent);
            pedido = relogio.elapsed();
            fase = Fase::Fechando;
            return;
        case Fase::Fechando:
            if (!tela || tela->fechando()) {
                fechou = relogio.elapsed();
            } else if (relogio.elapsed() - pedido > 30000) {
                porFechar = true;
                tela->cmdFch_Click();
                return;
            } else {
                return;
            }
            passo.stop();
            loop.quit();
            return;
        }
    });
    passo.start();
    loop.exec();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "Msg122");
    ASSERT_GE(pedido, 0);
    EXPECT_FALSE(porFechar);
    EXPECT_GE(fechou, pedido);
    // The close takes the unload's time-out (1 s) after the read has ended.
    EXPECT_LT(fechou - pedido, 15000);
    EXPECT_TRUE(esperarCondicao([&] { return tela.isNull(); }, 20000));
    EXPECT_TRUE(linha.principal.isEnabled());
}
