// The main window's own link: the modem dialogue (dial, result recognition,
// initialisation string, lost carrier, ring), "Conectar" and "Desconectar",
// the remote exchanges and the immediate receiver RxDd.
#include "modemfixture.h"

#include "core/conv.h"
#include "link/frame.h"

namespace {
// Builds a QByteArray from ints, each cut to a char, so values 0 to 255 give one byte each and
// frames can be written as plain numbers.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}
} // namespace

// ---------------------------------------------------------------- recogniser

TEST(LerModemTexto, FindsTheFirstResultWordAtACNOrB)
{
    using T = ResultadoModem::Tipo;
    // "CONNECT " is 8 characters and 52 'x' follow, making 60; the rows expect only the first 50
    // kept as the line, whether or not a CR ends it.
    const QString sixty = QStringLiteral("CONNECT ") + QString(52, QLatin1Char('x'));
    struct Row {
        const char* name;
        QString text;
        T tipo;
        QString linha;
    };
    // An empty line with Nenhum means no result was recognised. Lowercase text is not recognised,
    // and neither is a word the text ends in the middle of. NO CONNECTION counts as a lost carrier
    // and CONNXYZ as a connection. When two results are present, the one earlier in the text wins.
    const Row rows[] = {
        {"connect", "\r\nCONNECT 9600\r\n", T::Conexao, "CONNECT 9600"},
        {"no carrier", "\r\nNO CARRIER\r\n", T::SemPortadora, "NO CARRIER"},
        {"busy", "BUSY\r\n", T::Ocupado, "BUSY"},
        {"no dialtone", "\r\nNO DIALTONE\r\n", T::Nenhum, ""},
        {"no answer", "\r\nNO ANSWER\r\n", T::Nenhum, ""},
        {"ok, error, ring", "\r\nOK\r\n\r\nERROR\r\n\r\nRING\r\n", T::Nenhum, ""},
        {"echo then connect", "ATDT5551234\r\r\nCONNECT 2400\r\n", T::Conexao, "CONNECT 2400"},
        {"no CR to the end", "\r\nCONNECT 9600", T::Conexao, "CONNECT 9600"},
        {"60-character line", sixty + "\r\n", T::Conexao, sixty.left(50)},
        {"60 characters without CR", sixty, T::Conexao, sixty.left(50)},
        {"no connection", "NO CONNECTION\r\n", T::SemPortadora, "NO CONNECTION"},
        {"connxyz", "CONNXYZ\r\n", T::Conexao, "CONNXYZ"},
        {"first match wins", "\r\nBUSY\r\nCONNECT\r\n", T::Ocupado, "BUSY"},
        {"case counts", "\r\nconnect 9600\r\n", T::Nenhum, ""},
        {"word cut by the end", "\r\nCON", T::Nenhum, ""},
        {"empty", "", T::Nenhum, ""},
    };
    // Both the kind and the kept line are checked for every row, and the row name goes into any
    // failure message.
    for (const Row& r : rows) {
        const ResultadoModem got = LerModemTexto(r.text);
        EXPECT_EQ(got.tipo, r.tipo) << r.name;
        EXPECT_EQ(got.linha, r.linha) << r.name;
    }
}

// ------------------------------------------------------------ the dialogue

using ModemLinkTest = ModemFixture;

TEST_F(ModemLinkTest, DialTheModemAndRecogniseItsResult)
{
    struct Row {
        const char* name;
        SimModem::Dial dial;
        bool echo;
        int inStr;
        QString panel;
        int estado;
        QStringList init;   // what the far end received on line
    };
    // estado is the state 2000 ms after the click: 2 connected, 0 back to not connected, 1 still
    // awaiting a result. init is non-empty only where the call connects and inStr is 1.
    const Row rows[] = {
        {"connect with the initialisation string", SimModem::Dial::Connect, false, 1, "CONNECT 9600", 2, {"$RS485"}},
        {"connect without it", SimModem::Dial::Connect, false, 0, "CONNECT 9600", 2, {}},
        {"connect after the echo", SimModem::Dial::Connect, true, 1, "CONNECT 9600", 2, {"$RS485"}},
        {"no carrier", SimModem::Dial::NoCarrier, false, 1, "NO CARRIER", 0, {}},
        {"busy", SimModem::Dial::Busy, true, 1, "BUSY", 0, {}},
        {"no dialtone is no result", SimModem::Dial::NoDialtone, false, 1, "", 1, {}},
    };
    for (const Row& r : rows) {
        // Each row builds a fresh modem, port scope and link, so nothing carries from one row into
        // the next.
        auto m = std::make_shared<SimModem>(bus);
        SimModemPortScope scope(m);
        m->setDialResult(r.dial);
        m->setEcho(r.echo);
        // With a 1000 ms dial delay, the result falls inside the 2000 ms advance below.
        m->setDialDelayMs(1000);
        st.gMdmInStr = r.inStr;
        st.gMdmStrIni = QStringLiteral("$RS485");
        // The state is unset before the click, so the 1 checked next can only come from the click.
        st.gMdmEst = Valor();
        ModemLink l(st, &host, nullptr);
        // The panel is preset so that the empty check right after the click shows the click
        // cleared it.
        host.panel = QStringLiteral("old");
        l.mnuCnt_Click();
        EXPECT_EQ(st.gMdmEst, 1) << r.name;
        EXPECT_EQ(host.panel, "") << r.name;
        // 2000 ms covers the 1000 ms dial delay plus the 500 ms polling that reads the result.
        vc.clock.advance(2000);
        EXPECT_EQ(host.panel, r.panel) << r.name;
        EXPECT_EQ(st.gMdmEst, r.estado) << r.name;
        EXPECT_EQ(m->onlineTexts(), r.init) << r.name;
        // The dial line is the command followed by the number, written once per call.
        EXPECT_EQ(m->commands(), QStringList{"ATDT5551234"}) << r.name;
        // The text was taken from the port.
        EXPECT_EQ(scope.openPort(1)->bytesAvailable(), 0) << r.name;
    }
}

TEST_F(ModemLinkTest, ResultsRecognisedInTheTextTakenEvery500Ms)
{
    modem->setDialDelayMs(1000000);   // the modem keeps quiet; the test speaks for it
    // The click writes the dial line ending in CR before any time passes.
    link->mnuCnt_Click();
    SimModemPort* p = porta();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->written(), QList<QByteArray>{"ATDT5551234\r"});

    // Anything else is taken and dropped; the state keeps awaiting a result.
    p->inject("\r\nOK\r\n");
    // The 6 bytes of "\r\nOK\r\n" are still in the port at 499 ms and are taken at 500 ms.
    vc.clock.advance(499);
    EXPECT_EQ(p->bytesAvailable(), 6);
    vc.clock.advance(1);
    EXPECT_EQ(p->bytesAvailable(), 0);
    // OK is no result, so the state stays at 1.
    EXPECT_EQ(st.gMdmEst, 1);

    // Bytes arriving while the timer runs do not restart it.
    p->inject("\r\nCONN");
    vc.clock.advance(300);
    p->inject("ECT 4800\r\n");
    // This reaches 1000 ms, the next tick of the fixed period, so both pieces are read together as
    // CONNECT 4800.
    vc.clock.advance(200);
    EXPECT_EQ(st.gMdmEst, 2);
    EXPECT_EQ(host.panel, "CONNECT 4800");
}

TEST_F(ModemLinkTest, DirectLineOpensAndDialsNothing)
{
    // With gMdmCnx at 1 the line is direct. Opening the port writes nothing, and the state set
    // beforehand is left as it was.
    st.gMdmCnx = 1;
    st.gMdmEst = 1;
    link->mnuCnt_Click();
    ASSERT_TRUE(porta());
    EXPECT_TRUE(porta()->written().isEmpty());
    EXPECT_EQ(st.gMdmEst, 1);
    EXPECT_EQ(itens, QList<bool>{true});
    // The opened link becomes the program's main link.
    EXPECT_EQ(st.mainLink, link->link());
}

TEST_F(ModemLinkTest, EmptyDialCommandAndNumberSendOnlyCr)
{
    st.gMdmCmd = Valor();
    st.gMdmFone = QString();
    link->mnuCnt_Click();
    // With both the command and the number empty, only the closing CR is written.
    EXPECT_EQ(porta()->written(), QList<QByteArray>{"\r"});
}

TEST_F(ModemLinkTest, DesconectarClosesAndLeavesNotConnected)
{
    ASSERT_TRUE(conectar());
    // Desconectar closes the port, clears the main link and sets the state to 0. After the true
    // that conectar added, itens gets a false.
    link->mnuDesc_Click();
    EXPECT_FALSE(link->portaAberta());
    EXPECT_EQ(porta(), nullptr);
    EXPECT_EQ(host.panel, " Disconnected");
    EXPECT_EQ(st.gMdmEst, 0);
    EXPECT_EQ(st.mainLink, nullptr);
    EXPECT_EQ(itens, (QList<bool>{true, false}));
    // The modem hung up when its port closed.
    EXPECT_FALSE(modem->online());
}

TEST_F(ModemLinkTest, APortThatCannotOpenIsReportedOnceAndNothingIsDialled)
{
    SimModemPort other(modem);
    // Port 1 is held by another port object, so the link's open fails.
    ASSERT_EQ(other.open(1, "9600,n,8,2"), PortError::None);   // held elsewhere
    link->mnuCnt_Click();
    EXPECT_FALSE(link->portaAberta());
    // Exactly one message reports the failure. Nothing is added to itens, and nothing reaches the
    // modem.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(itens.isEmpty());
    EXPECT_FALSE(st.gMdmEst == 1);
    EXPECT_TRUE(other.written().isEmpty());
}

TEST_F(ModemLinkTest, ConectarAgainKeepsTheCallUp)
{
    ASSERT_TRUE(conectar());
    SimModemPort* p = porta();
    st.gMdmCnx = 1;
    // Conectar on a link that is already open reuses the same port and leaves the call and state 2
    // in place.
    link->mnuCnt_Click();
    EXPECT_EQ(porta(), p);
    EXPECT_TRUE(modem->online());
    EXPECT_EQ(st.gMdmEst, 2);
}

TEST_F(ModemLinkTest, ARingAwaitsTheResultOfTheAnsweredCall)
{
    st.gMdmCnx = 1;
    link->mnuCnt_Click();
    // A ring on a direct line puts the state back to awaiting a result.
    modem->incomingCall();
    EXPECT_EQ(st.gMdmEst, 1);
    // The modem answers by itself and reports the connection.
    porta()->inject("\r\nCONNECT 9600\r\n");
    // The connection text is picked up at the next 500 ms poll.
    vc.clock.advance(500);
    EXPECT_EQ(st.gMdmEst, 2);
    EXPECT_EQ(host.panel, "CONNECT 9600");
}

TEST_F(ModemLinkTest, ALostCarrierWhileIdleReturnsToNotConnected)
{
    ASSERT_TRUE(conectar());
    modem->dropCarrier();
    // The dropped carrier is seen at the next 500 ms poll, which returns the state to 0.
    vc.clock.advance(500);
    EXPECT_EQ(st.gMdmEst, 0);
    EXPECT_EQ(host.panel, "NO CARRIER");
}

TEST_F(ModemLinkTest, ALostCarrierDuringAnExchangeIsSeenAfterIt)
{
    ASSERT_TRUE(conectar());
    // With a 1000 ms time-out and no instrument reply, the carrier drop scheduled at 100 ms falls
    // inside the receive wait.
    st.gTmrOut = 1000;
    inst.setFaults({.noReply = true});
    Clock::instance().schedule(100, nullptr, [&] { modem->dropCarrier(); });
    st.gFrTx = QStringLiteral(" 1,03,00,80,00,70");
    EXPECT_EQ(link->TxFr(), LinkSerial::TxResult::Sent);
    EXPECT_FALSE(link->RxFr(145));
    EXPECT_EQ(st.gErrRx, 1);
    // The drop is handled only once the pending timers run after the exchange has ended.
    vc.clock.settle();
    EXPECT_EQ(st.gMdmEst, 0);
    EXPECT_EQ(host.panel, "NO CARRIER");
}

TEST_F(ModemLinkTest, RemoteExchangesGoThroughTheConnectedModem)
{
    ASSERT_TRUE(conectar());
    // Byte 3 of the reply holds the high byte of the first value set here.
    inst.setRegs(80, {5000, 3, 0});
    st.gFrTx = QStringLiteral(" 1,03,00,80,00,70");
    EXPECT_EQ(link->TxFr(), LinkSerial::TxResult::Sent);
    EXPECT_EQ(host.panel, " TX -  8 Bytes");
    ASSERT_TRUE(link->RxFr(145));
    EXPECT_EQ(st.gErrRx, 0);
    EXPECT_EQ(st.gBufRx.size(), 145);
    EXPECT_EQ(uint8_t(st.gBufRx[3]), 5000 >> 8);
    EXPECT_EQ(host.panel, " RX -  145 Bytes");
    // The reply did not count as a lost carrier.
    vc.clock.advance(1000);
    EXPECT_EQ(st.gMdmEst, 2);
}

TEST_F(ModemLinkTest, OnAClosedLinkExchangesGetNoAnswerAtOnce)
{
    st.gFrTx = QStringLiteral(" 1,03,00,80,00,70");
    EXPECT_EQ(link->TxFr(), LinkSerial::TxResult::NotSent);
    EXPECT_FALSE(link->RxFr(145));
    EXPECT_EQ(st.gErrRx, 1);
    EXPECT_EQ(host.panel, "NO ANSWER");
    // The failed receive returns without advancing the clock.
    EXPECT_EQ(vc.clock.nowMs(), 0);
    link->RxDd();
    EXPECT_EQ(st.gNrRx, 0);
    EXPECT_EQ(st.gErrRx, 1);
}

TEST_F(ModemLinkTest, TimeOutBelow500IsRaised)
{
    st.gMdmCnx = 1;
    link->mnuCnt_Click();
    // A 200 ms time-out is raised to 500. RxFr waits that long and writes the raised value back to
    // gTmrOut.
    st.gTmrOut = 200;
    inst.setFaults({.noReply = true});
    st.gFrTx = QStringLiteral(" 1,03,00,80,00,02");
    link->TxFr();
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_FALSE(link->RxFr(9));
    EXPECT_EQ(vc.clock.nowMs() - t0, 500);
    EXPECT_EQ(st.gTmrOut, 500);
}

// ------------------------------------------------------------------- RxDd

TEST_F(ModemLinkTest, RxDdTakesWhatIsBufferedAndChecksItsCrc)
{
    struct Row {
        const char* name;
        QByteArray in;
        int erro;
        QString panel;
    };
    // The CRC adds 2 bytes to the 3 given, making 5; flipping bits in byte 4, the last one, breaks
    // the CRC.
    const QByteArray good = withCrc(bytes({1, 3, 0}));
    QByteArray bad = good;
    bad[4] = char(bad[4] ^ 0x55);
    const Row rows[] = {
        {"good", good, 0, " RX -  5 Bytes"},
        {"bad CRC", bad, 1, " Erro de CRC "},
        {"one byte", bytes({7}), 1, " Erro de CRC "},
        {"two bytes", bytes({0, 0}), 1, " Erro de CRC "},
    };
    st.gMdmCnx = 1;
    link->mnuCnt_Click();
    for (const Row& r : rows) {
        // The time-out is unset for each row, and RxDd sets it to 500.
        st.gTmrOut = Valor();
        porta()->inject(r.in);
        link->RxDd();
        // Everything buffered is copied into gBufRx and counted, even when the CRC check fails.
        // Buffers of one or two bytes also count as CRC errors.
        EXPECT_EQ(st.gNrRx, r.in.size()) << r.name;
        EXPECT_EQ(st.gBufRx, r.in) << r.name;
        EXPECT_EQ(st.gErrRx, r.erro) << r.name;
        EXPECT_EQ(host.panel, r.panel) << r.name;
        EXPECT_EQ(porta()->bytesAvailable(), 0) << r.name;
        EXPECT_EQ(st.gTmrOut, 500) << r.name;
    }

    // Nothing buffered: no answer, and the last reply stays.
    link->RxDd();
    EXPECT_EQ(st.gNrRx, 0);
    EXPECT_EQ(st.gErrRx, 1);
    EXPECT_EQ(host.panel, "NO ANSWER");
    // gBufRx still holds the previous row's two bytes.
    EXPECT_EQ(st.gBufRx, bytes({0, 0}));
}

// The port goes away on a direct line: the immediate receiver names the
// port, not the instrument.
TEST_F(ModemLinkTest, RxDdOnAPortThatWentAwayNamesThePort)
{
    st.gMdmCnx = 1;
    link->mnuCnt_Click();
    ASSERT_TRUE(porta());
    porta()->lose();
    // Settling the clock lets the link handle the lost port before RxDd runs.
    vc.clock.settle();
    link->RxDd();
    EXPECT_EQ(st.gNrRx, 0);
    EXPECT_EQ(st.gErrRx, 1);
    EXPECT_EQ(host.panel, "INVALID PORT");
}

TEST_F(ModemLinkTest, RxDdOnAConnectedLineGetsTheReplyAfterTheReceiveTimer)
{
    ASSERT_TRUE(conectar());
    st.gFrTx = QStringLiteral("1,3,0,80,0,2");
    link->TxFr();
    vc.clock.advance(1000);   // the receive timer has looked at the reply meanwhile
    link->RxDd();
    // RxDd still finds all 9 reply bytes in the port, and the state stays 2.
    EXPECT_EQ(st.gNrRx, 9);
    EXPECT_EQ(st.gErrRx, 0);
    EXPECT_EQ(st.gMdmEst, 2);

    // A new request drops what the previous one left.
    link->TxFr();
    vc.clock.advance(1000);
    // The second request drops the reply to the first, so the RxDd right after it finds nothing.
    link->TxFr();
    link->RxDd();
    EXPECT_EQ(st.gNrRx, 0);
}
