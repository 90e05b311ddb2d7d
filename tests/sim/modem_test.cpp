// The simulated Hayes modem in front of the bus: command state, dialling,
// pass-through on line, the carrier drop and the incoming call, in process.
#include "link/frame.h"
#include "platform/clock.h"
#include "sim/modem.h"

#include <gtest/gtest.h>

namespace {
// Adds the CRC to raw bytes for the Modbus requests sent through the modem.
QByteArray frame(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return withCrc(out);
}

// A virtual clock for the test's lifetime, a bus with instrument 1, and a modem over that bus.
// Sharing the bus lets tests see through exchanges() whether a frame got past the modem.
struct ModemTest : ::testing::Test {
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimInstrument& inst = bus->add(1);
    std::shared_ptr<SimModem> modem = std::make_shared<SimModem>(bus);
};
} // namespace

TEST_F(ModemTest, CommandsAreAnsweredOkWithTheirEcho)
{
    ReplyPlan plan;
    // With echo on, the reply is the command as received followed by CR LF OK CR LF. The plan
    // holds the echo separately, with no delay.
    EXPECT_EQ(modem->handle("AT\r", &plan), QByteArray("AT\r\r\nOK\r\n"));
    EXPECT_EQ(plan.echo, QByteArray("AT\r"));
    EXPECT_EQ(plan.delayMs, 0);

    // A line comes in pieces; it is answered once its CR is in.
    EXPECT_EQ(modem->handle("ATZ", &plan), QByteArray("ATZ"));
    EXPECT_EQ(modem->handle("\r", &plan), QByteArray("\r\r\nOK\r\n"));

    modem->setEcho(false);
    // With echo off, only the result is returned.
    EXPECT_EQ(modem->handle("ATE0\r"), QByteArray("\r\nOK\r\n"));
    // Lines that are no command and frames are not answered in the command state.
    EXPECT_EQ(modem->handle("hello\r"), QByteArray());
    EXPECT_EQ(modem->handle(frame({1, 3, 0, 80, 0, 2})), QByteArray());
    EXPECT_TRUE(bus->exchanges().empty());
    // commands() lists each recognised command without its CR; "hello" is not among them.
    EXPECT_EQ(modem->commands(), (QStringList{"AT", "ATZ", "ATE0"}));
}

TEST_F(ModemTest, DialResultsComeAfterTheDialDelay)
{
    struct Row {
        SimModem::Dial dial;
        QByteArray result;
        bool online;
    };
    const Row rows[] = {
        {SimModem::Dial::Connect, "\r\nCONNECT 9600\r\n", true},
        {SimModem::Dial::NoCarrier, "\r\nNO CARRIER\r\n", false},
        {SimModem::Dial::Busy, "\r\nBUSY\r\n", false},
        {SimModem::Dial::NoDialtone, "\r\nNO DIALTONE\r\n", false},
    };
    for (const Row& r : rows) {
        // A fresh modem per row, so no dial state carries from one row to the next.
        SimModem m(bus);
        m.setEcho(false);
        m.setDialDelayMs(1500);
        m.setDialResult(r.dial);
        ReplyPlan plan;
        m.handle("ATDT5551234\r", &plan);
        // The dial result arrives in plan.reply, with delayMs equal to the dial delay.
        EXPECT_EQ(plan.reply, r.result);
        EXPECT_EQ(plan.delayMs, 1500);
        EXPECT_EQ(m.online(), r.online);
        // dialled() holds the digits after ATDT.
        EXPECT_EQ(m.dialled(), "5551234");
    }
}

TEST_F(ModemTest, OnLineFramesReachTheInstrumentAndTheInitialisationStringIsRecorded)
{
    modem->setEcho(false);
    modem->handle("ATDT123\r");
    ASSERT_TRUE(modem->online());

    // On line, a text line ending in CR is recorded in onlineTexts and is not passed to the bus.
    EXPECT_EQ(modem->handle("$RS485\r"), QByteArray());
    EXPECT_EQ(modem->onlineTexts(), QStringList{"$RS485"});
    EXPECT_TRUE(bus->exchanges().empty());

    const QByteArray reply = modem->handle(frame({1, 3, 0, 80, 0, 2}));
    // A read of two registers: 3 + 4 + 2 = 9 bytes.
    ASSERT_EQ(reply.size(), 9);
    EXPECT_TRUE(crcMatches(reply));
    EXPECT_EQ(modem->framesPassed(), 1);

    // "+++" holds the call in the command state; ATO goes back on line.
    EXPECT_EQ(modem->handle("+++"), QByteArray("\r\nOK\r\n"));
    EXPECT_FALSE(modem->online());
    EXPECT_EQ(modem->handle("ATO\r"), QByteArray("\r\nCONNECT 9600\r\n"));
    EXPECT_TRUE(modem->online());
}

TEST_F(ModemTest, CarrierLostAfterSomeFramesAnswersNoCarrier)
{
    modem->setEcho(false);
    // With a limit of one frame, the first passes; the second gets NO CARRIER and never reaches
    // the bus.
    modem->setDropAfterFrames(1);
    modem->handle("ATDT123\r");
    EXPECT_EQ(modem->handle(frame({1, 3, 0, 80, 0, 2})).size(), 9);
    EXPECT_EQ(modem->handle(frame({1, 3, 0, 80, 0, 2})), QByteArray("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(modem->online());
    EXPECT_EQ(bus->exchanges().size(), 1u);
}

TEST_F(ModemTest, PortCarriesUnsolicitedMessagesAndTheRingLine)
{
    // SimModemPort presents the modem as a SerialPort, opened by port number and a settings
    // string.
    SimModemPort port(modem);
    ASSERT_EQ(port.open(1, "9600,n,8,2"), PortError::None);
    int rings = 0;
    QObject::connect(&port, &SerialPort::ring, [&] { ++rings; });

    // incomingCall emits ring once and queues the RING text for reading.
    modem->incomingCall();
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(port.readAll(), QByteArray("\r\nRING\r\n"));

    modem->setEcho(false);
    modem->setDialDelayMs(500);
    port.write("ATA\r");
    // The ATA answer waits the 500 ms dial delay on the virtual clock, which 600 ms passes.
    vc.clock.advance(600);
    EXPECT_EQ(port.readAll(), QByteArray("\r\nCONNECT 9600\r\n"));
    ASSERT_TRUE(modem->online());

    // The reply of an instrument comes back through the modem with the line timing.
    port.write(frame({1, 3, 0, 80, 0, 2}));
    // The reply bytes become readable only after the virtual clock moves on.
    vc.clock.advance(100);
    EXPECT_EQ(port.bytesAvailable(), 9);
    port.readAll();

    // dropCarrier pushes NO CARRIER without any request.
    modem->dropCarrier();
    EXPECT_EQ(port.readAll(), QByteArray("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(modem->online());
}

TEST_F(ModemTest, ClosingThePortThatHoldsTheModemHangsUpButAProbeDoesNot)
{
    // Inside this scope PortFactory::make gives modem ports, and openPort maps port numbers to the
    // open port objects.
    SimModemPortScope scope(modem);
    auto holder = PortFactory::make();
    ASSERT_EQ(holder->open(1, "9600,n,8,2"), PortError::None);
    modem->setEcho(false);
    holder->write("ATDT1\r");
    ASSERT_TRUE(modem->online());

    auto probe = PortFactory::make();
    ASSERT_EQ(probe->open(2, "19200,n,8,1"), PortError::None);
    // Opening and closing port 2 leaves the call up; closing port 1 hangs it up.
    probe->close();
    EXPECT_TRUE(modem->online());
    EXPECT_EQ(scope.openPort(1), holder.get());

    holder->close();
    EXPECT_FALSE(modem->online());
}
