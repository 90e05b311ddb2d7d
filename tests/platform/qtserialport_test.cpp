// The real serial port over a pseudo-terminal, on the real clock: a wait
// sleeps until the bytes come, a window event posted during a long wait is
// handled at once, and a device that goes away closes the port and leaves
// the program quiet.
#include "platform/clock.h"
#include "platform/qtserialport.h"
#include "relogioreal.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
// A pseudo-terminal whose far end the test holds, linked as COM1 in a
// temporary start directory.
struct Pty {
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            QFile::link(QString::fromLocal8Bit(::ptsname(master)), dir.filePath("COM1"));
        previous = portStartDir();
        setPortStartDir(dir.path());
    }
    ~Pty()
    {
        closeFarEnd();
        setPortStartDir(previous);
    }
    void closeFarEnd()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    QTemporaryDir dir;
    int master = -1;
    QString previous;
};

// The times the event loop went to sleep while fn ran: a loop that is woken
// without end (a descriptor reported readable for ever) counts thousands.
int sleepsDuring(const std::function<void()>& fn)
{
    int n = 0;
    auto c = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                              [&] { ++n; });
    fn();
    QObject::disconnect(c);
    return n;
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes the events posted to it and notes when each came.
class Receiver : public QObject {
public:
    QElapsedTimer clock;
    std::vector<qint64> handledAt;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        handledAt.push_back(clock.elapsed());
        return true;
    }
};
} // namespace

TEST(QtSerialPortOverPty, AWaitSleepsUntilTheBytesComeAndEndsOnThem)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    QtSerialPort port;
    ASSERT_EQ(port.open(1, "9600,n,8,2"), PortError::None) << port.errorText().toStdString();
    // The bytes come after 2 s: a wait that looked in slices of up to
    // 200 ms would go to sleep ten times or more.
    std::thread far([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        (void)!::write(pty.master, "\x01\x03\x02\x00\x2a", 5);
    });
    QElapsedTimer t;
    t.start();
    Clock::WaitEnd end = Clock::WaitEnd::TimedOut;
    const int sleeps = sleepsDuring([&] {
        end = RealClock().portWait(30000, [&] { return port.bytesAvailable() == 5; });
    });
    far.join();
    EXPECT_EQ(end, Clock::WaitEnd::Done);
    EXPECT_LT(t.elapsed(), 15000);   // on the bytes, not at the time-out
    EXPECT_EQ(port.readAll(), QByteArray("\x01\x03\x02\x00\x2a", 5));
    EXPECT_GE(sleeps, 1);
    EXPECT_LE(sleeps, 5);   // no slices: asleep until the bytes came
}

TEST(QtSerialPortOverPty, AWindowEventPostedDuringALongWaitIsHandledAtOnce)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    QtSerialPort port;
    ASSERT_EQ(port.open(1, "9600,n,8,2"), PortError::None);
    // Another thread posts an event every 50 ms, as the window system
    // brings a click or a repaint; each is handled when it comes. The same
    // posts to an idle event loop show how late this machine's load makes
    // them anyway; only that lateness is allowed on top of 30 ms.
    auto lateness = [](const std::function<void()>& during) {
        Receiver r;
        std::atomic<bool> stop{false};
        std::vector<qint64> postedAt;
        r.clock.start();
        std::thread poster([&] {
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                postedAt.push_back(r.clock.elapsed());
                QCoreApplication::postEvent(&r, new QEvent(QEvent::User));
            }
        });
        during();
        stop = true;
        poster.join();
        QCoreApplication::sendPostedEvents(&r, QEvent::User);
        std::vector<qint64> late;
        for (size_t i = 0; i < r.handledAt.size() && i < postedAt.size(); ++i)
            late.push_back(r.handledAt[i] - postedAt[i]);
        std::sort(late.begin(), late.end());
        return late;
    };
    const auto idle = lateness([] { runEventsFor(800); });
    Clock::WaitEnd end = Clock::WaitEnd::Done;
    const auto waiting = lateness([&] { end = RealClock().portWait(800, [] { return false; }); });
    EXPECT_EQ(end, Clock::WaitEnd::TimedOut);
    ASSERT_GE(idle.size(), 8u);
    ASSERT_GE(waiting.size(), 8u);
    const auto pct = [](const std::vector<qint64>& v, int p) { return v[v.size() * p / 100]; };
    EXPECT_LE(pct(waiting, 50), 30 + pct(idle, 50));
    EXPECT_LE(pct(waiting, 90), 30 + pct(idle, 90));
}

TEST(QtSerialPortOverPty, ADeviceThatGoesAwayClosesThePortOnceAndTheProgramStaysQuiet)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    QtSerialPort port;
    ASSERT_EQ(port.open(1, "9600,n,8,2"), PortError::None);
    int lost = 0;
    QObject::connect(&port, &SerialPort::lost, [&] { ++lost; });
    // The far end goes away while a wait is in progress: the wait ends at once.
    std::thread far([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.closeFarEnd();
    });
    QElapsedTimer t;
    t.start();
    RealClock().portWait(10000, [&] { return !port.isOpen(); });
    far.join();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(port.errorText().contains("COM1")) << port.errorText().toStdString();
    // Two seconds of idle event loop afterwards: asleep, not woken without
    // end (which takes a good share of a core even on a busy machine).
    const UsoDurante uso = usoDurante([] { runEventsFor(2000); });
    EXPECT_LT(uso.parte(), 0.05) << uso.cpuMs << " ms of CPU in " << uso.paredeMs << " ms";
    EXPECT_EQ(lost, 1);
}

// A port lost while open lets go of its device: the same name opened anew
// takes whatever device it stands for now, and the device that went away is
// no longer counted as held, so an adapter plugged in again opens.
TEST(QtSerialPortOverPty, APortLostLetsGoOfItsDeviceAndAnOpenAnewTakesWhatTheNameStandsFor)
{
    enum class Depois { LinkToAnotherDevice, SameDeviceBack };
    for (const Depois depois : {Depois::LinkToAnotherDevice, Depois::SameDeviceBack}) {
        SCOPED_TRACE(int(depois));
        Pty pty;
        ASSERT_GE(pty.master, 0);
        // COM1 -> the adapter's own name -> the terminal.
        const QString com1 = pty.dir.filePath("COM1");
        const QString adaptador = pty.dir.filePath("ttyUSB0");
        ASSERT_TRUE(QFile::rename(com1, adaptador));
        ASSERT_TRUE(QFile::link(adaptador, com1));
        QtSerialPort port;
        ASSERT_EQ(port.open(1, "9600,n,8,2"), PortError::None) << port.errorText().toStdString();
        pty.closeFarEnd();
        RealClock().portWait(5000, [&] { return !port.isOpen(); });
        ASSERT_FALSE(port.isOpen());
        EXPECT_TRUE(port.errorText().contains(adaptador)) << port.errorText().toStdString();

        Pty outra;   // another terminal, as another instrument's line
        ASSERT_GE(outra.master, 0);
        const QString outroDispositivo = QFileInfo(outra.dir.filePath("COM1")).symLinkTarget();
        setPortStartDir(pty.dir.path());
        ASSERT_TRUE(QFile::remove(depois == Depois::SameDeviceBack ? adaptador : com1));
        ASSERT_TRUE(QFile::link(outroDispositivo, depois == Depois::SameDeviceBack ? adaptador : com1));
        QtSerialPort anew;
        EXPECT_EQ(anew.open(1, "9600,n,8,2"), PortError::None) << anew.errorText().toStdString();
        EXPECT_TRUE(anew.isOpen());
        EXPECT_FALSE(port.isOpen());
        anew.close();
    }
}
