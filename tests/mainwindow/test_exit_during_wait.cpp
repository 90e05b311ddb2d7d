// Leaving the program while a screen waits, on the real clock with the real
// event loop: the main window closes and the program ends at once.
//
// Each case runs in a child process (the application's exit cannot be undone
// in the test program), with a watchdog: a program that does not end is
// killed and the case fails.
#include "app/screen.h"
#include "mainwindow/frmecnf.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
enum class Espera { Leitura, Pausas };

// A screen that polls a silent instrument: the fixed read of the indication
// screens, sent again after every time-out; or a sequence that pauses until
// its pauses stop. Its reply wait and its pauses last 20 s, so that one that
// the program's end does not end stands far apart from one that it does.
class frmSonda : public Screen {
    Q_OBJECT
public:
    frmSonda(ProgramState& st, Espera espera) : Screen(st, QStringLiteral("frmSonda")), espera_(espera)
    {
        LinkOptions o;
        o.timeoutMs = kEsperaMs;
        criarLink(o);
        polling = new ClockTimer(this);
        polling->setInterval(50);
        connect(polling, &ClockTimer::timeout, this, [this] { tick(); });
    }
    static constexpr int kEsperaMs = 20000;
    ClockTimer* polling = nullptr;
    int rodadas = 0;   // pauses or reads that ended

protected:
    void carregar() override
    {
        abrirPorta();
        polling->start();
    }

private:
    void tick()
    {
        if (espera_ == Espera::Leitura) {
            link()->LeituraFixa(1, 80, 69, polling);
        } else {
            polling->stop();
            while (link()->DelT(kEsperaMs))   // runs until a pause says the screen closed
                ++rodadas;
        }
        ++rodadas;
    }
    Espera espera_;
};

// Opens the screen, closes the main window after 400 ms of polling (inside
// the first 20 s wait), and returns the exit code for the child: 0 when the
// application's loop ended within 5 s of the close and nothing was sent
// after it.
int sair(Espera espera)
{
    alarm(60);   // a program that does not end is killed
    QTemporaryDir dir;
    ScriptedDialogScope dlg;
    auto bus = std::make_shared<SimBus>();
    bus->add(1).setFaults([] { SimFaults f; f.silent = true; return f; }());
    SimPortScope ports(bus);
    ProgramState st;
    st.gDirInicial = dir.path();
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    frmEcnf w(st);
    w.show();
    QPointer<Screen> tela = Screen::mostrar<frmSonda>(st, espera);
    QElapsedTimer t;
    t.start();
    qint64 fechou = -1;
    int enviados = -1;
    QTimer::singleShot(400, [&] {
        enviados = int(bus->exchanges().size());
        fechou = t.elapsed();
        w.close();
    });
    QApplication::exec();
    const qint64 fim = t.elapsed();
    const int depois = int(bus->exchanges().size());
    const bool fechando = !tela || tela->fechando();
    std::fprintf(stderr, "closed at %lld ms, loop ended at %lld ms, requests %d then %d, closing %d\n",
                 static_cast<long long>(fechou), static_cast<long long>(fim), enviados, depois, int(fechando));
    const bool ok = fechou >= 0 && fim - fechou < 5000 && depois == enviados && fechando;
    return ok ? 0 : 1;
}
} // namespace

TEST(ExitDuringAWait, AFixedReadOfASilentInstrumentEndsWithTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(sair(Espera::Leitura)), ::testing::ExitedWithCode(0), "");
}

TEST(ExitDuringAWait, ASequenceOfPausesEndsWithTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(sair(Espera::Pausas)), ::testing::ExitedWithCode(0), "");
}

#include "test_exit_during_wait.moc"
