// The in-process simulated port under virtual time: when replies arrive,
// chunks, echo, transmission, opening and the port factory scope.
#include "link/frame.h"
#include "platform/clock.h"
#include "sim/simport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {
// Builds a frame from byte values: each int keeps only its low byte, and withCrc appends the
// checksum, so callers give address, function and data only.
QByteArray frame(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return withCrc(out);
}

// Milliseconds the line needs for n characters at a baud (11 bits each).
double lineMs(int chars, int baud) { return chars * 11000.0 / baud; }

// Members are built in declaration order: the virtual clock, then the bus, then instrument 1 on
// that bus, then the port. inst binds to an instrument owned by bus, so bus must stay declared
// before it.
struct SimPortTest : ::testing::Test {
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimInstrument& inst = bus->add(1);
    SimPort port{bus};
};
} // namespace

TEST_F(SimPortTest, ReplyArrivesAfterTheLineTime)
{
    ASSERT_EQ(port.open(1, QStringLiteral("9600,n,8,2")), PortError::None);
    int notices = 0;
    QObject::connect(&port, &SerialPort::received, [&] { ++notices; });

    // The indication screens' read: 8 request bytes, 143 reply bytes.
    const QByteArray request = frame({1, 3, 0, 80, 0, 69});
    port.write(request);
    // 8 request characters take 9.17 ms at 9600 baud, 1 ms follows before the reply, and 143 reply
    // characters take 163.85 ms: ceil(174.02) = 175.
    const qint64 due = qint64(std::ceil(lineMs(8, 9600) + 1 + lineMs(143, 9600)));
    EXPECT_EQ(due, 175);
    // At 174 ms nothing has arrived: the whole reply lands at once, with a single received notice.
    vc.clock.advance(due - 1);
    EXPECT_EQ(port.bytesAvailable(), 0);
    vc.clock.advance(1);
    EXPECT_EQ(port.bytesAvailable(), 143);
    EXPECT_EQ(notices, 1);
    const QByteArray reply = port.readAll();
    EXPECT_TRUE(crcMatches(reply));
    EXPECT_EQ(port.bytesAvailable(), 0);
    EXPECT_EQ(port.written(), QList<QByteArray>{request});
    ASSERT_EQ(inst.requests().size(), 1u);
    // The instrument stamps the request at 0, the moment of the write, not when its last byte has
    // left at about 9 ms.
    EXPECT_EQ(inst.requests()[0].atMs, 0);
}

TEST_F(SimPortTest, SlowerBaudAndDelayFaultPushTheReplyLater)
{
    ASSERT_EQ(port.open(1, QStringLiteral("600,n,8,2")), PortError::None);
    inst.setFaults({.delayMs = 300});
    port.write(frame({1, 3, 0, 0, 0, 1}));
    // At 600 baud: 146.67 ms out, 1 ms, the 300 ms delay fault, then 7 reply characters (one
    // register) in 128.33 ms, about 576 ms in all.
    const qint64 due = qint64(std::ceil(lineMs(8, 600) + 1 + 300 + lineMs(7, 600)));
    vc.clock.advance(due - 1);
    EXPECT_EQ(port.bytesAvailable(), 0);
    vc.clock.advance(1);
    EXPECT_EQ(port.bytesAvailable(), 7);
}

TEST_F(SimPortTest, ChunkedReplyComesPieceByPiece)
{
    ASSERT_EQ(port.open(1, QStringLiteral("9600,n,8,1")), PortError::None);
    inst.setFaults({.chunks = 3, .chunkGapMs = 50});
    // 25 bytes are 3 of header, 20 of data and 2 of checksum; split three ways the remainder goes
    // to the last piece.
    port.write(frame({1, 3, 0, 0, 0, 10}));   // 25-byte reply: pieces of 8, 8, 9
    std::vector<std::pair<qint64, int>> arrivals;
    QObject::connect(&port, &SerialPort::received,
                     [&] { arrivals.push_back({vc.clock.nowMs(), port.bytesAvailable()}); });
    vc.clock.advance(1000);

    // The expected times use 11 bits a character even with one stop bit. Each piece takes its own
    // line time and every piece after the first waits 50 ms more: t1 = 19.33, t2 = 78.5, t3 =
    // 138.8, so 20, 79 and 139 ms.
    const double start = lineMs(8, 9600) + 1;
    const double t1 = start + lineMs(8, 9600);
    const double t2 = t1 + 50 + lineMs(8, 9600);
    const double t3 = t2 + 50 + lineMs(9, 9600);
    ASSERT_EQ(arrivals.size(), 3u);
    // The byte counts grow to 8, 16 and 25 because nothing is read between the notices.
    EXPECT_EQ(arrivals[0], std::make_pair(qint64(std::ceil(t1)), 8));
    EXPECT_EQ(arrivals[1], std::make_pair(qint64(std::ceil(t2)), 16));
    EXPECT_EQ(arrivals[2], std::make_pair(qint64(std::ceil(t3)), 25));
    EXPECT_TRUE(crcMatches(port.readAll()));
}

TEST_F(SimPortTest, EchoComesBackAsTheRequestLeaves)
{
    ASSERT_EQ(port.open(1, QStringLiteral("9600,n,8,2")), PortError::None);
    inst.setFaults({.echo = true});
    const QByteArray request = frame({1, 3, 0, 0, 0, 1});
    port.write(request);
    // Once the request's 10 ms on the line have passed, only the echoed request is waiting;
    // readAll takes that, and the 7-byte reply follows later.
    vc.clock.advance(qint64(std::ceil(lineMs(8, 9600))));
    EXPECT_EQ(port.readAll(), request);
    vc.clock.advance(100);
    EXPECT_EQ(port.bytesAvailable(), 7);
}

TEST_F(SimPortTest, BytesToWriteCountsUntilTheRequestHasLeft)
{
    ASSERT_EQ(port.open(1, QStringLiteral("1200,n,8,2")), PortError::None);
    // No reply, so only the request's own transmission moves the clock.
    inst.setFaults({.noReply = true});
    port.write(frame({1, 3, 0, 0, 0, 1}));
    EXPECT_EQ(port.bytesToWrite(), 8);
    // A wait for the output to drain ends when the last byte is out.
    const auto end = Clock::instance().blockingWait(
        1000, [&] { return port.bytesToWrite() == 0; }, [&](int ms) { return port.waitForReadyRead(ms); });
    EXPECT_EQ(end, Clock::WaitEnd::Done);
    // 8 characters at 1200 baud are 73.33 ms: the wait stops at 74 ms, not at its 1000 ms limit.
    EXPECT_EQ(vc.clock.nowMs(), qint64(std::ceil(lineMs(8, 1200))));
}

TEST_F(SimPortTest, ClockWaitsEndWhenTheReplyIsIn)
{
    ASSERT_EQ(port.open(1, QStringLiteral("9600,n,8,2")), PortError::None);
    const auto wantAll = [&] { return port.bytesAvailable() == 143; };

    port.write(frame({1, 3, 0, 80, 0, 69}));
    // yieldWait moves virtual time on until the condition holds, so it stops at the same 175 ms as
    // the plain advance.
    EXPECT_EQ(Clock::instance().yieldWait(1000, wantAll), Clock::WaitEnd::Done);
    EXPECT_EQ(vc.clock.nowMs(), 175);

    port.clearInput();
    port.write(frame({1, 3, 0, 80, 0, 69}));
    EXPECT_EQ(Clock::instance().blockingWait(1000, wantAll, [&](int ms) { return port.waitForReadyRead(ms); }),
              Clock::WaitEnd::Done);
    // clearInput empties the first reply; the second exchange takes another 175 ms, ending at 350.
    EXPECT_EQ(vc.clock.nowMs(), 350);

    // No instrument at 2: the wait runs out its time-out.
    port.clearInput();
    port.write(frame({2, 3, 0, 80, 0, 69}));
    EXPECT_EQ(Clock::instance().yieldWait(1000, wantAll), Clock::WaitEnd::TimedOut);
    // Nobody answers address 2, so the full 1000 ms passes: 350 + 1000 = 1350.
    EXPECT_EQ(vc.clock.nowMs(), 1350);
}

TEST_F(SimPortTest, ClosingDropsRepliesStillOnTheWay)
{
    ASSERT_EQ(port.open(1, QStringLiteral("9600,n,8,2")), PortError::None);
    port.write(frame({1, 3, 0, 0, 0, 1}));
    // Closing drops the reply still on its way, and opening again does not bring it back.
    port.close();
    ASSERT_EQ(port.open(1, QStringLiteral("9600,n,8,2")), PortError::None);
    vc.clock.advance(1000);
    EXPECT_EQ(port.bytesAvailable(), 0);
    port.close();
    port.write(frame({1, 3, 0, 0, 0, 1}));   // a closed port sends nothing
    // The write on the closed port is not recorded, so written() still holds only the first frame.
    EXPECT_EQ(port.written().size(), 1);
}

TEST_F(SimPortTest, OpenChecksSettingsKnobsAndPortsInUse)
{
    // Port 0 or empty settings count as not configured; settings that are present but cut short or
    // not numeric are invalid.
    struct Case { int port; const char* settings; PortError want; };
    const Case cases[] = {
        {1, "9600,n,8,2", PortError::None},
        {1, "9600,", PortError::InvalidSettings},
        {1, "fast,n,8,2", PortError::InvalidSettings},
        {0, "9600,n,8,2", PortError::NotConfigured},
        {1, "", PortError::NotConfigured},
    };
    for (const Case& c : cases) {
        SimPort p(bus);
        EXPECT_EQ(p.open(c.port, QString::fromLatin1(c.settings)), c.want) << c.settings;
        EXPECT_EQ(p.isOpen(), c.want == PortError::None) << c.settings;
        // errorText is empty exactly when the open succeeds.
        EXPECT_EQ(p.errorText().isEmpty(), c.want == PortError::None) << c.settings;
    }

    for (PortError e : {PortError::NoSuchPort, PortError::AlreadyOpen, PortError::PermissionDenied}) {
        SimPort p(bus);
        // setOpenError makes open fail with the given error whatever the port and settings.
        p.setOpenError(e);
        EXPECT_EQ(p.open(2, QStringLiteral("9600,n,8,2")), e);
        EXPECT_FALSE(p.isOpen());
    }

    ASSERT_EQ(port.open(3, QStringLiteral("19200,e,8,1")), PortError::None);
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.settingsText(), QStringLiteral("19200,e,8,1"));
    EXPECT_EQ(port.lineSettings().baud, 19200);
    SimPort second(bus);
    // Port 3 is held by the fixture's port on the same bus, so a second port gets AlreadyOpen;
    // another number opens, and once port 3 is closed it is free again.
    EXPECT_EQ(second.open(3, QStringLiteral("9600,n,8,2")), PortError::AlreadyOpen);
    EXPECT_EQ(second.open(4, QStringLiteral("9600,n,8,2")), PortError::None);
    port.close();
    SimPort third(bus);
    EXPECT_EQ(third.open(3, QStringLiteral("9600,n,8,2")), PortError::None);
}

TEST(SimPortScope, InstallsSimulatedPortsForTheProgramAndRestores)
{
    VirtualClockScope vc;
    auto bus = std::make_shared<SimBus>();
    bus->add(1).setReg(0, 42);
    {
        // While the scope lives, PortFactory::make gives simulated ports on this bus; last() is
        // the newest one still alive, null before any is made.
        SimPortScope scope(bus);
        EXPECT_EQ(scope.last(), nullptr);
        std::unique_ptr<SerialPort> port = PortFactory::make();
        ASSERT_EQ(scope.last(), port.get());
        ASSERT_EQ(port->open(1, QStringLiteral("9600,n,8,2")), PortError::None);
        port->write(frame({1, 3, 0, 0, 0, 1}));
        vc.clock.advance(100);
        // The reply carries register 0's value 42 as its two data bytes 0 and 42.
        EXPECT_EQ(port->readAll(), frame({1, 3, 2, 0, 42}));
        EXPECT_EQ(scope.last()->written().size(), 1);

        // The scope's open error reaches the port already made as well as those made later.
        scope.setOpenError(PortError::PermissionDenied);
        port->close();
        EXPECT_EQ(port->open(1, QStringLiteral("9600,n,8,2")), PortError::PermissionDenied);
        std::unique_ptr<SerialPort> later = PortFactory::make();
        EXPECT_EQ(later->open(2, QStringLiteral("9600,n,8,2")), PortError::PermissionDenied);
        // made() counts every port the scope created, while ports() holds only those still alive.
        EXPECT_EQ(scope.made(), 2);

        port.reset();
        EXPECT_EQ(scope.ports().size(), 1);
        later.reset();
        EXPECT_EQ(scope.last(), nullptr);
    }
    // After the scope ends, the factory no longer gives a simulated port.
    std::unique_ptr<SerialPort> real = PortFactory::make();
    EXPECT_EQ(dynamic_cast<SimPort*>(real.get()), nullptr);
}
