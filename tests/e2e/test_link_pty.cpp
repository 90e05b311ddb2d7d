// The link against quep-sim over a real pseudo-terminal and the real serial port.
#include "simprocess.h"

#include "link/consultaendereco.h"
#include "link/encodings.h"
#include "link/frame.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "relogioreal.h"
#include "sim/instrument.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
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
    RelogioSim relogio(sim);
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
    o.timeoutMs = 20000;
    LinkSerial link(o, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    QTimer::singleShot(100, [&] { link.setFechando(); });
    const qint64 start = Clock::instance().nowMs();
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,69", 143));
    EXPECT_LT(Clock::instance().nowMs() - start, 10000);
    EXPECT_TRUE(host.panel.isEmpty());
}

TEST_F(LinkOverPty, WindowEventsAreHandledDuringAWait)
{
    SimProcess sim({"--silent"});
    ASSERT_TRUE(sim.ready());
    setPortStartDir(sim.dir());
    LinkOptions o;
    o.timeoutMs = 600;
    LinkSerial link(o, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    // A timer every 5 ms stands for the window's events: while the link
    // waits, the time between two of them stays within 30 ms. The same
    // timer in a plain event loop first shows how late this machine's load
    // makes it anyway; only that lateness is allowed on top.
    auto gapsOf = [](const std::function<void()>& during) {
        QElapsedTimer clock;
        std::vector<qint64> ticks;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
        clock.start();
        timer.start(5);
        during();
        timer.stop();
        std::vector<qint64> gaps;
        for (size_t i = 1; i < ticks.size(); ++i)
            gaps.push_back(ticks[i] - ticks[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        return gaps;
    };
    const auto idle = gapsOf([] {
        QEventLoop loop;
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec();
    });
    const auto waiting = gapsOf([&] { EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,69", 143)); });
    ASSERT_GE(idle.size(), 10u);
    ASSERT_GE(waiting.size(), 10u);
    const auto pct = [](const std::vector<qint64>& g, int p) { return g[g.size() * p / 100]; };
    const qint64 lateMedian = std::max<qint64>(0, pct(idle, 50) - 5);
    const qint64 late90 = std::max<qint64>(0, pct(idle, 90) - 5);
    EXPECT_LE(pct(waiting, 50), 30 + lateMedian);
    EXPECT_LE(pct(waiting, 90), 40 + late90);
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

TEST_F(LinkOverPty, OnALineThatEchoesTheRepliesBehindTheEchoesAreTaken)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "37:" + fixture(fx.path()), "--fault", "echo"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    setPortStartDir(sim.dir());

    LinkSerial link({}, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    for (int i = 0; i < 3; ++i) {
        Valor gEndereco = 9;
        const ConsultaResultado r = ConsultaEndereco(link, gEndereco, Valor(232),
                                                     ConsultaOpcoes::umaTentativa(ConsultaOpcoes::Aviso::Instrumento));
        ASSERT_EQ(r.estado, ConsultaResultado::Estado::Found);
        EXPECT_EQ(gEndereco, Valor(37));
        ASSERT_TRUE(link.TxRx("37,03,00,80,00,69", 143)) << host.panel.toStdString();
        EXPECT_EQ(ReplyReader(link.resposta()).Ler_Word(0), 1234);
        ASSERT_TRUE(link.TxRx("37,67,00,16,00,04", 9));
        EXPECT_EQ(link.resposta().mid(3, 4).toHex(), QByteArray("11223344"));
    }
}

// Writes whose reply is a copy of the request (a coil write, a command of
// function 65): on a line that echoes, done only when the instrument answers.
TEST_F(LinkOverPty, OnALineThatEchoesAWriteIsDoneOnlyWhenTheInstrumentAnswers)
{
    QTemporaryDir fx;
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "answering" : "silent");
        QStringList args{"--instrument", "1:" + fixture(fx.path()), "--fault", "echo"};
        if (!answers)
            args << "--silent";
        SimProcess sim(args);
        ASSERT_TRUE(sim.ready()) << sim.output().constData();
        RelogioSim relogio(sim);
        setPortStartDir(sim.dir());
        LinkShared line;
        LinkOptions o;
        o.timeoutMs = answers ? 3000 : 300;
        LinkSerial link(o, &host, line);
        ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
        // A read: its echo is dropped, and the link learns that this line echoes.
        EXPECT_EQ(link.TxRx(" 1,03,00,80,00,02", 9), answers);
        const QByteArray reset = withCrc(QByteArray::fromHex("01410400"));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(link.TxRxDireto(reset, 6) == LinkSerial::Direto::Resposta, answers) << i;
            EXPECT_EQ(link.TxRx(" 1,05,00,16,255,00", 8), answers) << i;
            if (answers) {
                EXPECT_EQ(link.resposta().left(8), withCrc(QByteArray::fromHex("01050010ff00")));
            }
            // Nothing of the exchange is left over for the next one.
            EXPECT_EQ(link.porta()->bytesAvailable(), 0);
        }
    }
}

TEST_F(LinkOverPty, AReplyThatCameAfterItsTimeoutIsDroppedBeforeTheNextRequest)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:" + fixture(fx.path()), "--fault", "delay:1000"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    setPortStartDir(sim.dir());
    LinkOptions o;
    o.timeoutMs = 200;
    LinkSerial link(o, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    // Registers 80 and 81, then 82 and 83: replies of the same address,
    // function and length, told apart by their values.
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,02", 9));
    // The late reply comes meanwhile.
    ASSERT_TRUE(esperarCondicao([&] { return link.porta()->bytesAvailable() > 0; }, 20000));
    link.options().timeoutMs = 20000;
    ASSERT_TRUE(link.TxRx(" 1,03,00,82,00,02", 9));
    ReplyReader r(link.resposta());
    EXPECT_EQ(r.Ler_Word(0), 42);
    EXPECT_EQ(r.Ler_Word(1), SimInstrument::defaultHolding(83));
}

// The far end of the line goes away (the simulator stops, as an adapter
// pulled out) while a reply is awaited: the wait fails at once, the loss is
// said once naming the port, the program sleeps afterwards instead of being
// woken without end, and the link never opens the port again by itself:
// not on the machine's own serial port that COM1 stands for without its
// link, nor on whatever device the name stands for later (another
// instrument's line can take a freed name). Opened anew, as by a screen
// opened afterwards or the port chosen again, it reaches what is there now.
TEST_F(LinkOverPty, APortWhoseFarEndGoesAwayFailsAtOnceAndIsNeverOpenedAgainByItself)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:" + fixture(fx.path()), "--fault", "delay:20000"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    setPortStartDir(sim.dir());
    // The adapter's device by a name of its own, as a USB adapter's
    // /dev/ttyUSB0 that is the same device when plugged in again.
    const QString adaptador = fx.filePath("ttyUSB0");
    const auto ligar = [&](const QString& nome, const QString& alvo) {
        QFile::remove(nome);
        return QFile::link(alvo, nome);
    };
    ASSERT_TRUE(ligar(adaptador, QFileInfo(sim.path("COM1")).symLinkTarget()));
    ASSERT_TRUE(ligar(sim.path("COM1"), adaptador));
    LinkOptions o;
    o.timeoutMs = 30000;
    LinkSerial link(o, &host, shared);
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    QTimer::singleShot(200, [&] { sim.parar(); });
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,02", 9));
    EXPECT_LT(t.elapsed(), 10000);   // long before the late reply, let alone the time-out
    EXPECT_EQ(link.erro(), 1);
    EXPECT_FALSE(link.portaAberta());

    // Asleep afterwards: a loop woken without end by the dead descriptor
    // takes a good share of a core even on a busy machine.
    const UsoDurante uso = usoDurante([] {
        QEventLoop idle;
        QTimer::singleShot(2000, &idle, &QEventLoop::quit);
        idle.exec();
    });
    EXPECT_LT(uso.parte(), 0.05) << uso.cpuMs << " ms of CPU in " << uso.paredeMs << " ms";
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "Msg122");
    EXPECT_TRUE(dlg->lastMsg().text.contains("COM1")) << dlg->lastMsg().text.toStdString();

    // The simulator removed COM1: COM1 now stands for /dev/ttyS0. The
    // exchange fails at once, nothing is opened and nothing more is said.
    ASSERT_FALSE(QFileInfo(sim.path("COM1")).isSymLink());
    t.restart();
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,02", 9));
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(link.portaAberta());

    // A new terminal with an instrument linked as COM1, and then behind the
    // adapter's name that COM1 names: still lost, nothing reaches it.
    ASSERT_TRUE(sim.reiniciar({"--instrument", "1:" + fixture(fx.path())})) << sim.output().constData();
    const auto ouvido = [&] {   // what the new instrument has heard
        QFile log(sim.log());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    const qsizetype antes = ouvido().count(" req ");
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,02", 9));
    EXPECT_FALSE(link.portaAberta());
    ASSERT_TRUE(ligar(adaptador, QFileInfo(sim.path("COM1")).symLinkTarget()));
    ASSERT_TRUE(ligar(sim.path("COM1"), adaptador));
    t.restart();
    EXPECT_FALSE(link.TxRx(" 1,03,00,80,00,02", 9));
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(link.portaAberta());
    EXPECT_EQ(ouvido().count(" req "), antes);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);

    // Opened anew: the exchange goes out and is answered.
    ASSERT_EQ(link.abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    ASSERT_TRUE(link.TxRx(" 1,03,00,80,00,02", 9)) << host.panel.toStdString();
    EXPECT_EQ(ReplyReader(link.resposta()).Ler_Word(0), 1234);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}
