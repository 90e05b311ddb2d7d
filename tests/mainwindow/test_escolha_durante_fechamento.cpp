// A screen closed by its window's close box and chosen again from the menu at
// once, while its close is still under way: the choice is kept. The screen
// comes back as a new copy once the old one is gone, and stays; the old copy
// never shows again. Each kind of close that finishes after the screen has
// gone out of sight: the classic indication's unload (one reply time-out),
// the harmonic screens' next tick, the 1 KB indication screens' tick that
// runs on without yielding (the close is seen when it ends, and the old
// copy's deletion comes later still).
#include "app/acessoteste.h"
#include "app/screen.h"
#include "classic/indicacao/frmindc6.h"
#include "fatiaespera.h"
#include "mainwindow/frmecnf.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/classicindication.h"
#include "sim/kavsa.h"
#include "sim/roq300.h"
#include "sim/simport.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <functional>
#include <memory>
#include <ostream>

namespace {

struct Escolha {
    const char* item;     // the main menu's item
    const char* tela;     // the key of its screen's one copy
    int tipo;             // the model chosen
    void (*instrumento)(SimInstrument&);
    int fecharEm;         // ms after the opening: the close box and the choice
};

void PrintTo(const Escolha& e, std::ostream* os)
{
    *os << e.item;
}

void classico(SimInstrument& i) { ClassicIndication::perfil(i); }
void roq300(SimInstrument& i) { Roq300Sim::perfil(i, QStringLiteral("roq300")); }
void kavSa(SimInstrument& i) { KavSaSim::perfil(i, QStringLiteral("kavsa")); }

const Escolha kEscolhas[] = {
    // the classic indication's unload: hidden at once, gone one time-out later
    {"mnuIndDs", "frmIndC6", 400, classico, 1600},
    {"mnuInd2", "frmIndC10", 400, classico, 1600},
    {"mnuROQ300Ind6", "frmIndC9", 388, roq300, 1600},   // ROQ300 "Indicação 3"
    {"mnuKAVInd3", "frmKAVInd3", 403, kavSa, 1600},      // KAV SA "Indicação 3"
    // the harmonic screens: hidden at once, gone after the next tick's poll
    {"mnuROQ300Hrm_G", "frmROQ300Hrm_G", 388, roq300, 500},
    {"mnuROQ300Hrm", "frmROQ300HrmU", 388, roq300, 500},
    {"mnuKAVGrafHarm", "frmROQ300Hrm_G", 403, kavSa, 500},
    {"mnuKAVTabHarm", "frmROQ300HrmU", 403, kavSa, 500},
    // the 1 KB indication screens: the close is seen when the running tick
    // ends, and the old copy is deleted after the new one is chosen
    {"mnuROQ300Ind4", "frmROQ300Ind4", 388, roq300, 1200},   // ROQ300 "Indicação 1"
    {"mnuKAVInd", "frmKAVInd1", 403, kavSa, 1200},            // KAV SA "Indicação 1"
};

// The close the window manager sends for the window's close box, delivered
// by whatever event loop runs then.
void caixaDeFechar(QWidget* w)
{
    QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
}

} // namespace

class EscolhaDuranteFechamento : public ::testing::Test {
protected:
    void preparar(const Escolha& e)
    {
        ASSERT_TRUE(dir.isValid());
        gravarAcessoTeste(dir.path());
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gTrdOk = 1;
        st.gDirInicial = dir.path();
        st.mDirArqCnf = dir.path();
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gBdRt = 9600;
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gTipoInstr = e.tipo;
        st.gSenha = palavraTeste(QStringLiteral("fabrica"));
        e.instrumento(bus->add(1));
        w = std::make_unique<frmEcnf>(st);
        w->show();
        w->Form_GotFocus();
    }
    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas.values())
            if (s)
                s->close();
        vc.clock.advance(5000);
        apagarFechadas();
        for (const QPointer<Screen>& s : st.telas.values())
            delete s.data();
        w.reset();
        apagarFechadas();
    }
    static void apagarFechadas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The item chosen as a user chooses it: from a main window that takes
    // clicks, the item shown and enabled. False when a user could not.
    bool escolher(const char* item)
    {
        QAction* a = w->item(QLatin1String(item));
        if (!a || !w->isEnabled() || !a->isVisible() || !w->habilitado(QLatin1String(item)))
            return false;
        a->trigger();
        return true;
    }
    // The close box of the screen, then at once the same item of the menu:
    // both come from the event loop, one after the other.
    void fecharEEscolher(Screen* s, const char* item)
    {
        caixaDeFechar(s);
        QMetaObject::invokeMethod(
            w.get(),
            [this, item] {
                fechada = true;
                escolhida = escolher(item);
            },
            Qt::QueuedConnection);
    }
    Screen* copia(const char* tela) const { return st.telas.value(QLatin1String(tela)); }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    std::unique_ptr<frmEcnf> w;
    bool fechada = false;     // the close box was handled
    bool escolhida = false;   // the main window took the choice
};

class EscolhaDuranteFechamentoMenu : public EscolhaDuranteFechamento,
                                     public ::testing::WithParamInterface<Escolha> {};

TEST_P(EscolhaDuranteFechamentoMenu, TheScreenComesBackAsANewCopyAndStays)
{
    const Escolha& e = GetParam();
    preparar(e);
    ASSERT_TRUE(escolher(e.item));
    QPointer<Screen> antiga = copia(e.tela);
    ASSERT_TRUE(antiga);
    EXPECT_TRUE(antiga->isVisible());
    EXPECT_FALSE(w->isEnabled());

    // Both copies are watched from every event the test sees: the old one
    // must never show again once its close was asked for, and the new one
    // shows only once the old one has let its port go.
    bool antigaVoltou = false, novaCedo = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (fechada && antiga && antiga->isVisible())
            antigaVoltou = true;
        Screen* n = copia(e.tela);
        if (n && n != antiga && n->isVisible() && antiga && antiga->link()->portaAberta())
            novaCedo = true;
    });
    vigia.start(0);
    Clock::instance().schedule(e.fecharEm, nullptr, [&] { fecharEEscolher(antiga, e.item); });
    vc.clock.advance(e.fecharEm);
    vc.clock.advance(6000);
    EXPECT_TRUE(escolhida);   // the main window took the choice
    QPointer<Screen> nova = copia(e.tela);
    ASSERT_TRUE(nova);
    EXPECT_NE(nova, antiga);
    EXPECT_TRUE(nova->isVisible());
    EXPECT_FALSE(nova->fechamentoEmCurso());
    EXPECT_FALSE(w->isEnabled());   // the new copy keeps it, as an open screen does
    apagarFechadas();
    EXPECT_TRUE(antiga.isNull());
    EXPECT_FALSE(antigaVoltou);
    EXPECT_FALSE(novaCedo);
    // Its port opened without a word: the old copy had let it go.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    ASSERT_TRUE(nova->link());
    EXPECT_TRUE(nova->link()->portaAberta());

    // It stays, and polls.
    const std::size_t ouvidos = bus->exchanges().size();
    vc.clock.advance(10000);
    apagarFechadas();
    EXPECT_EQ(copia(e.tela), nova.data());
    ASSERT_TRUE(nova);
    EXPECT_TRUE(nova->isVisible());
    EXPECT_GT(bus->exchanges().size(), ouvidos);
    vigia.stop();
}

INSTANTIATE_TEST_SUITE_P(Menu, EscolhaDuranteFechamentoMenu, ::testing::ValuesIn(kEscolhas),
                         [](const ::testing::TestParamInfo<Escolha>& i) { return std::string(i.param.item); });

// Chosen twice while the old copy unloads: one new copy, which opens once.
TEST_F(EscolhaDuranteFechamento, ChosenTwiceWhileItsCloseIsUnderWayOpensOneCopy)
{
    preparar(kEscolhas[0]);
    ASSERT_TRUE(escolher("mnuIndDs"));
    QPointer<Screen> antiga = copia("frmIndC6");
    vc.clock.advance(1600);
    caixaDeFechar(antiga);
    vc.clock.advance(0);
    EXPECT_FALSE(antiga->isVisible());
    ASSERT_TRUE(escolher("mnuIndDs"));
    QPointer<Screen> nova = copia("frmIndC6");
    ASSERT_NE(nova, antiga);
    EXPECT_TRUE(nova->aberturaPendente());
    EXPECT_FALSE(nova->isVisible());
    // A second choice is only possible from code (the main window is kept):
    // it returns the same waiting copy.
    EXPECT_FALSE(escolher("mnuIndDs"));
    EXPECT_EQ(Screen::mostrar<frmIndC6>(st), nova.data());
    EXPECT_FALSE(nova->isVisible());
    vc.clock.advance(1000 + 10);
    EXPECT_TRUE(nova->isVisible());
    EXPECT_FALSE(nova->aberturaPendente());
}

// Another screen with a port, chosen while a close still holds the port: it
// opens once the port is free, and finds it free.
TEST_F(EscolhaDuranteFechamento, AnotherScreenWithAPortWaitsForThePortToBeLetGo)
{
    preparar(kEscolhas[0]);
    ASSERT_TRUE(escolher("mnuIndDs"));
    QPointer<Screen> antiga = copia("frmIndC6");
    vc.clock.advance(1600);
    caixaDeFechar(antiga);
    vc.clock.advance(0);
    ASSERT_TRUE(escolher("mnuInd2"));
    QPointer<Screen> outra = copia("frmIndC10");
    ASSERT_TRUE(outra);
    EXPECT_FALSE(outra->isVisible());
    vc.clock.advance(1000 + 10);
    apagarFechadas();
    EXPECT_TRUE(antiga.isNull());
    EXPECT_TRUE(outra->isVisible());
    EXPECT_TRUE(outra->link()->portaAberta());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
}

// On the real clock, with the real event loop: the close box and the choice
// of the classic indication with diagnostics, one after the other. The old
// copy goes after its unload time-out, and only then does the new one show;
// it stays and polls.
TEST_F(EscolhaDuranteFechamento, OnTheRealClockTheChoiceMadeDuringTheUnloadIsKept)
{
    Clock::install(nullptr);
    const auto relogioVirtual = qScopeGuard([this] { Clock::install(&vc.clock); });
    // Waits in slices of the event loop until cond holds or ms pass.
    auto esperar = [](const std::function<bool()>& cond, int ms) {
        QElapsedTimer t;
        t.start();
        while (!cond() && t.elapsed() < ms)
            fatiaDeEspera();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return cond();
    };
    preparar(kEscolhas[0]);
    ASSERT_TRUE(escolher("mnuIndDs"));
    QPointer<Screen> antiga = copia("frmIndC6");
    ASSERT_TRUE(esperar([&] { return !bus->exchanges().empty(); }, 20000));

    bool antigaFoi = false, antigaVoltou = false, novaAntesDaHora = false;
    QObject::connect(antiga, &QObject::destroyed, [&] { antigaFoi = true; });
    fecharEEscolher(antiga, "mnuIndDs");
    QPointer<Screen> nova;
    ASSERT_TRUE(esperar(
        [&] {
            if (fechada && antiga && antiga->isVisible())
                antigaVoltou = true;
            Screen* s = copia("frmIndC6");
            if (s && s != antiga && s->isVisible()) {
                novaAntesDaHora = !antigaFoi;
                nova = s;
            }
            return !nova.isNull();
        },
        20000));
    EXPECT_TRUE(escolhida);
    EXPECT_FALSE(antigaVoltou);
    EXPECT_FALSE(novaAntesDaHora);   // shown once the old copy was gone
    EXPECT_TRUE(antiga.isNull());

    const std::size_t ouvidos = bus->exchanges().size();
    ASSERT_TRUE(esperar([&] { return bus->exchanges().size() > ouvidos; }, 20000));
    EXPECT_EQ(copia("frmIndC6"), nova.data());
    ASSERT_TRUE(nova);
    EXPECT_TRUE(nova->isVisible());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    // Everything of the real clock ends before the virtual one is back.
    nova->close();
    EXPECT_TRUE(esperar([&] { return nova.isNull(); }, 20000));
}
