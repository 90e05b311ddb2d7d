#include "app/screen.h"
#include "caixareal.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
// A small screen that reads one block when asked.
class frmProva : public Screen {
    Q_OBJECT
public:
    explicit frmProva(ProgramState& st) : Screen(st, QStringLiteral("frmProva"))
    {
        setDesabilitaPrincipal(true);
        LinkOptions o;
        o.timeoutMs = 1000;
        criarLink(o);
        ++created;
    }
    ~frmProva() override { ++destroyed; }
    bool ler()
    {
        link()->TxFr(QStringLiteral("%1,03,00,80,00,10").arg(estado().endereco()));
        const bool ok = link()->RxFr(25);
        afterWait = true;
        return ok;
    }
    // Asks one of the dialogs of the service, parented to the screen, and
    // notes whether the screen was closing when the answer came.
    enum class Pergunta { Caixa, Entrada, Arquivo };
    void perguntar(Pergunta p)
    {
        DialogService& d = DialogService::instance();
        switch (p) {
        case Pergunta::Caixa:
            d.msgBox(QStringLiteral("Continuar?"), MsgButtons::YesNo, MsgIcon::Question, QString(), this);
            break;
        case Pergunta::Entrada:
            d.inputBox(QStringLiteral("Endereço"), QString(), QStringLiteral("1"), this);
            break;
        case Pergunta::Arquivo: {
            FileDialogSpec f;
            f.parent = this;
            d.openFile(f);
            break;
        }
        }
        answered = true;
        closingAtAnswer = fechando();
        visibleAtAnswer = isVisible();
    }
    static inline int created = 0;
    static inline int destroyed = 0;
    static inline int loaded = 0;
    bool afterWait = false;
    bool answered = false;
    bool closingAtAnswer = false;
    bool visibleAtAnswer = false;
    int loads = 0;

protected:
    void carregar() override
    {
        ++loads;
        ++loaded;
        abrirPorta();
    }
};
} // namespace

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmProva::created = frmProva::destroyed = frmProva::loaded = 0;
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gEndereco = 1;
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("NO ANSWER");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("INVALID PORT");
        st.janelaPrincipal = &main;
        main.show();
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow main;
};

TEST_F(ScreenTest, OneCopyOfEachScreenAndANewOneAfterClosing)
{
    bus->add(1);
    auto* a = Screen::mostrar<frmProva>(st);
    auto* b = Screen::mostrar<frmProva>(st);
    EXPECT_EQ(a, b);
    EXPECT_EQ(frmProva::created, 1);
    EXPECT_EQ(a->loads, 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(main.isEnabled());

    a->close();
    flushDeletes();
    EXPECT_EQ(frmProva::destroyed, 1);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(ports.last(), nullptr);   // the port went with the screen

    auto* c = Screen::mostrar<frmProva>(st);
    EXPECT_EQ(frmProva::created, 2);
    EXPECT_EQ(c->loads, 1);
    c->close();
    flushDeletes();
}

TEST_F(ScreenTest, ClosingDuringAWaitEndsItAndDeletesAfterwards)
{
    bus->add(1).setFaults([] { SimFaults f; f.noReply = true; return f; }());
    auto* s = Screen::mostrar<frmProva>(st);
    QPointer<frmProva> guard(s);
    Clock::instance().schedule(100, nullptr, [&] {
        s->close();
        flushDeletes();
        EXPECT_TRUE(guard);   // still waiting: not deleted yet
    });
    EXPECT_FALSE(s->ler());
    EXPECT_TRUE(s->afterWait);
    EXPECT_EQ(vc.clock.nowMs(), 100);
    EXPECT_TRUE(s->statusPanel(1).isEmpty());
    flushDeletes();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(main.isEnabled());
}

// Chosen again while its close waits for a wait on its link's stack (the
// choice comes from that wait's event loop): the old copy still holds the
// port, so the new copy opens once the wait has returned and the port is
// free; the main window stays with the new copy.
TEST_F(ScreenTest, ChosenAgainWhileItsCloseWaitsForAWaitOpensANewCopyAfterIt)
{
    bus->add(1).setFaults([] { SimFaults f; f.noReply = true; return f; }());
    auto* s = Screen::mostrar<frmProva>(st);
    QPointer<frmProva> antiga(s);
    QPointer<frmProva> nova;
    bool esperando = false, visivelSob = true;
    Clock::instance().schedule(100, nullptr, [&] {
        s->close();
        nova = Screen::mostrar<frmProva>(st);
        esperando = nova && nova != antiga && nova->aberturaPendente();
        visivelSob = nova && nova->isVisible();
    });
    EXPECT_FALSE(s->ler());   // the wait ends at the close
    EXPECT_TRUE(esperando);
    EXPECT_FALSE(visivelSob);
    EXPECT_EQ(frmProva::created, 2);
    vc.clock.settle();
    ASSERT_TRUE(nova);
    EXPECT_TRUE(nova->isVisible());
    EXPECT_EQ(nova->loads, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_TRUE(nova->link()->portaAberta());
    EXPECT_FALSE(main.isEnabled());
    flushDeletes();
    EXPECT_FALSE(antiga);
    EXPECT_EQ(Screen::mostrar<frmProva>(st), nova.data());
    nova->close();
    flushDeletes();
    EXPECT_TRUE(main.isEnabled());
}

// A copy that waits for another close and is closed before it opened: none
// of its steps run, and the main window is given back.
TEST_F(ScreenTest, AWaitingCopyClosedBeforeItOpensNeverLoads)
{
    bus->add(1).setFaults([] { SimFaults f; f.noReply = true; return f; }());
    auto* s = Screen::mostrar<frmProva>(st);
    QPointer<frmProva> nova;
    Clock::instance().schedule(100, nullptr, [&] {
        s->close();
        nova = Screen::mostrar<frmProva>(st);
        nova->close();
    });
    s->ler();
    vc.clock.settle();
    flushDeletes();
    EXPECT_FALSE(nova);
    EXPECT_EQ(frmProva::loaded, 1);   // the first copy only
    EXPECT_EQ(frmProva::created, 2);
    EXPECT_EQ(frmProva::destroyed, 2);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(ports.last(), nullptr);
}

TEST_F(ScreenTest, APortThatCannotOpenLeavesTheScreenOpenAndOffline)
{
    ports.setOpenError(PortError::NoSuchPort);
    auto* s = Screen::mostrar<frmProva>(st);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("INVALID PORT"));
    EXPECT_FALSE(s->ler());
    EXPECT_EQ(vc.clock.nowMs(), 0);
    // The failure is the port's, not the instrument's.
    EXPECT_EQ(s->statusPanel(1), "INVALID PORT");
    s->close();
    flushDeletes();
}

TEST_F(ScreenTest, StatusPanelsAreFoundByName)
{
    auto* s = Screen::mostrar<frmProva>(st);
    s->setStatusPanel(1, QStringLiteral("<b>x</b>"));
    auto* p = s->findChild<QLabel*>(QStringLiteral("StatusBar1.Panels(1)"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text(), "<b>x</b>");
    EXPECT_EQ(p->textFormat(), Qt::PlainText);
    s->close();
    flushDeletes();
}

// A close that falls due under a dialog of the screen (its timer, a lost
// port) waits for the dialog: a real dialog is a child of the screen, on the
// stack of the code that asked, and deleting the screen under it ended the
// program. The close takes effect as the dialog returns, so the code that
// asked finds the screen closing; the screen is deleted only afterwards.
TEST_F(ScreenTest, ACloseUnderARealDialogOfTheScreenWaitsForItsAnswer)
{
    using P = frmProva::Pergunta;
    for (const P p : {P::Caixa, P::Entrada, P::Arquivo}) {
        SCOPED_TRACE(int(p));
        bus->add(1);
        auto* s = Screen::mostrar<frmProva>(st);
        QPointer<frmProva> viva(s);
        const int destruidas = frmProva::destroyed;
        CaixasReais reais;
        bool visivelSob = false;
        Clock::instance().schedule(100, s, [s] { s->close(); });
        sobACaixaReal([&] {
            vc.clock.advance(100);
            visivelSob = viva && viva->isVisible() && !viva->fechando();
        });
        s->perguntar(p);
        ASSERT_TRUE(viva);
        EXPECT_TRUE(visivelSob);           // still open under its dialog
        EXPECT_TRUE(s->answered);
        EXPECT_TRUE(s->closingAtAnswer);   // closed as the dialog returned
        EXPECT_FALSE(s->visibleAtAnswer);
        EXPECT_EQ(frmProva::destroyed, destruidas);
        flushDeletes();
        EXPECT_FALSE(viva);
        EXPECT_TRUE(main.isEnabled());
        EXPECT_EQ(DialogService::openDialogs(), 0);
    }
}

TEST_F(ScreenTest, ACloseUnderARealBoxOnTheRealClock)
{
    bus->add(1);
    Clock::install(nullptr);
    auto* s = Screen::mostrar<frmProva>(st);
    QPointer<frmProva> viva(s);
    CaixasReais reais;
    QTimer::singleShot(50, s, [s] { s->close(); });
    QTimer::singleShot(300, qApp, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    QElapsedTimer e;
    e.start();
    s->perguntar(frmProva::Pergunta::Caixa);
    EXPECT_GE(e.elapsed(), 250);
    ASSERT_TRUE(viva);
    EXPECT_TRUE(s->closingAtAnswer);
    flushDeletes();
    EXPECT_FALSE(viva);
    Clock::install(&vc.clock);
}

// The scripted box that stays open lets the event loop run as a real one
// does; a close that falls due under it waits for it as well.
TEST_F(ScreenTest, ACloseUnderAScriptedBoxWaitsForItsAnswer)
{
    bus->add(1);
    auto* s = Screen::mostrar<frmProva>(st);
    QPointer<frmProva> viva(s);
    Clock::instance().schedule(100, s, [s] { s->close(); });
    dlg->answerMsg(MsgResult::Yes, 500);
    s->perguntar(frmProva::Pergunta::Caixa);
    ASSERT_TRUE(viva);
    EXPECT_TRUE(s->closingAtAnswer);
    flushDeletes();
    EXPECT_FALSE(viva);
}

// Boxes of boxes: the close waits for the outermost.
TEST_F(ScreenTest, ACloseUnderNestedBoxesWaitsForTheLast)
{
    bus->add(1);
    auto* s = Screen::mostrar<frmProva>(st);
    QPointer<frmProva> viva(s);
    CaixasReais reais;
    bool abertaAposInterna = false;
    sobACaixaReal([&] {
        sobACaixaReal([&] { vc.clock.advance(100); });
        DialogService::instance().msgBox(QStringLiteral("Interna"), MsgButtons::OK, MsgIcon::None, QString(), s);
        abertaAposInterna = viva && !viva->fechando();
    });
    Clock::instance().schedule(100, s, [s] { s->close(); });
    s->perguntar(frmProva::Pergunta::Caixa);
    ASSERT_TRUE(viva);
    EXPECT_TRUE(abertaAposInterna);
    EXPECT_TRUE(s->closingAtAnswer);
    flushDeletes();
    EXPECT_FALSE(viva);
}

#include "test_screen.moc"
