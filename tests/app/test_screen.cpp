#include "app/screen.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QMainWindow>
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
    static inline int created = 0;
    static inline int destroyed = 0;
    bool afterWait = false;
    int loads = 0;

protected:
    void carregar() override
    {
        ++loads;
        abrirPorta();
    }
};
} // namespace

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmProva::created = frmProva::destroyed = 0;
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

#include "test_screen.moc"
