// The link against quep-sim over a real pseudo-terminal and the real serial port.
#include "simprocess.h"

#include "link/encodings.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"

#include <QFile>
#include <QTimer>

namespace {
struct Host : LinkHost {
    QString panel;
    void setStatusPanel(int, const QString& t) override { panel = t; }
    QString statusPanel(int) const override { return panel; }
    QString text(const QString& key) const override { return key; }
};

QString fixture(const QString& dir)
{
    const QString path = dir + "/inst1.txt";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("reg 80 1234 65535 42\n");
        f.write("eeprom 0x0010 11 22 33 44\n");
    }
    return path;
}
} // namespace

class LinkOverPty : public ::testing::Test {
protected:
    void SetUp() override { previousDir_ = portStartDir(); }
    void TearDown() override { setPortStartDir(previousDir_); }
    ScriptedDialogScope dlg;
    LinkShared shared;
    Host host;
    QString previousDir_;
};

TEST_F(LinkOverPty, ReadsRegistersAndConfigurationMemory)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:" + fixture(fx.path())});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    setPortStartDir(sim.dir());

    LinkSerial link({}, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    ASSERT_TRUE(link.TxRx(" 1,03,00,80,00,69", 143)) << host.panel.toStdString();
    ReplyReader r(link.resposta());
    EXPECT_EQ(r.Ler_Word(0), 1234);
    EXPECT_EQ(r.Ler_Word(1), -1);
    EXPECT_EQ(r.Ler_Word(2), 42);

    ASSERT_TRUE(link.TxRx(" 1,67,00,16,00,04", 9));
    EXPECT_EQ(link.resposta().mid(3, 4).toHex(), QByteArray("11223344"));
}

TEST_F(LinkOverPty, SilentInstrumentTimesOut)
{
    SimProcess sim({"--silent"});
    ASSERT_TRUE(sim.ready());
    setPortStartDir(sim.dir());
    LinkOptions o;
    o.timeoutMs = 300;
    LinkSerial link(o, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    const qint64 start = Clock::instance().nowMs();
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,69", 143));
    EXPECT_GE(Clock::instance().nowMs() - start, 290);
    EXPECT_EQ(link.erro(), 1);
    EXPECT_EQ(host.panel, "Msg044");
}

TEST_F(LinkOverPty, ClosingDuringAWaitEndsIt)
{
    SimProcess sim({"--silent"});
    ASSERT_TRUE(sim.ready());
    setPortStartDir(sim.dir());
    LinkOptions o;
    o.timeoutMs = 5000;
    LinkSerial link(o, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    QTimer::singleShot(100, [&] { link.setFechando(); });
    const qint64 start = Clock::instance().nowMs();
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,69", 143));
    EXPECT_LT(Clock::instance().nowMs() - start, 2000);
    EXPECT_TRUE(host.panel.isEmpty());
}

TEST_F(LinkOverPty, TheSecondScreenOnAPortIsRefused)
{
    SimProcess sim;
    ASSERT_TRUE(sim.ready());
    setPortStartDir(sim.dir());
    LinkSerial a({}, &host, shared);
    LinkSerial b({}, &host, shared);
    ASSERT_EQ(a.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    EXPECT_EQ(b.abrirPorta(1, Valor("9600,n,8,2")), PortError::AlreadyOpen);
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "Msg123");
    EXPECT_EQ(b.abrirPorta(2, Valor("9600,n,8,2")), PortError::NoSuchPort);   // /dev/ttyS1 need not exist
}
