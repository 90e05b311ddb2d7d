#include "linkfixture.h"

#include "link/consultaendereco.h"
#include "link/encodings.h"
#include "link/frame.h"

#include <QProgressBar>

namespace {
const QString kRead69 = " 1,03,00,80,00,69";
constexpr int kReply69 = 143;

SimFaults fault(std::function<void(SimFaults&)> f)
{
    SimFaults s;
    f(s);
    return s;
}
} // namespace

TEST_F(LinkTest, ReadsRegistersAndTakesTheWholeReply)
{
    auto& inst = bus->add(1);
    inst.setRegs(80, {1234, 65535, 0x8000});
    auto l = link();
    ASSERT_EQ(l->TxFr(kRead69), LinkSerial::TxResult::Sent);
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_EQ(l->erro(), 0);
    EXPECT_EQ(l->recebidos(), kReply69);
    ReplyReader r(l->resposta());
    EXPECT_EQ(r.Ler_Word(0), 1234);
    EXPECT_EQ(r.Ler_Word(1), -1);
    EXPECT_EQ(r.Ler_Word(2), -32768);
    EXPECT_EQ(r.Ler_Word(68), WordComp2((SimInstrument::defaultHolding(148) >> 8) & 0xFF,
                                        SimInstrument::defaultHolding(148) & 0xFF));
    // Request and reply on the line at 9600 baud, 11 bits a character.
    EXPECT_GE(now(), qint64((8 + kReply69) * 11000.0 / 9600));
    EXPECT_EQ(host.panels.value(1), "");
}

TEST_F(LinkTest, SilentInstrumentTimesOutAfterTheScreensTimeout)
{
    LinkOptions o;
    o.timeoutMs = 1000;
    auto l = link(o);
    host.panels[1] = "old";
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(l->erro(), 1);
    EXPECT_EQ(now(), 1000);
    EXPECT_EQ(host.panels.value(1), "NO ANSWER");
    EXPECT_EQ(l->resposta(), QByteArray(kReply69 + 1, '\0'));   // a time-out reads as zeros
}

TEST_F(LinkTest, TimeoutIsNeverShorterThanTheLineNeeds)
{
    bus->add(1);
    LinkOptions o;
    o.timeoutMs = 100;   // far less than 151 characters take at 1200 baud
    auto l = link(o, "1200,n,8,2");
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_GT(now(), 1300);
}

struct BadReplyCase {
    const char* name;
    std::function<void(SimFaults&)> fault;
};

class BadReplies : public LinkTest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadReplies, FailAsNoAnswerAndAreNeverDecoded)
{
    bus->add(1).setFaults(fault(GetParam().fault));
    auto l = link();
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(l->erro(), 1);
    EXPECT_EQ(host.panels.value(1), "NO ANSWER");
    EXPECT_EQ(l->resposta(), QByteArray(kReply69 + 1, '\0'));
}

INSTANTIATE_TEST_SUITE_P(
    Link, BadReplies,
    ::testing::Values(BadReplyCase{"ShortByOne", [](SimFaults& f) { f.shortByOne = true; }},
                      BadReplyCase{"LongByOne", [](SimFaults& f) { f.longByOne = true; }},
                      BadReplyCase{"EchoBeforeALongReply", [](SimFaults& f) { f.echo = true; f.longByOne = true; }},
                      BadReplyCase{"WrongAddress", [](SimFaults& f) { f.wrongAddress = true; }},
                      BadReplyCase{"BadCrcUnchecked", [](SimFaults& f) { f.badCrc = true; }},
                      BadReplyCase{"TooLate", [](SimFaults& f) { f.delayMs = 5000; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ExceptionReplyOfTheExpectedLengthIsRefused)
{
    bus->add(1);
    auto l = link();
    l->TxFr(" 1,99");   // a function the instrument does not know: 5-byte exception reply
    EXPECT_FALSE(l->RxFr(5));
    EXPECT_EQ(l->erro(), 1);
}

TEST_F(LinkTest, CheckedCrcFlagsAndReportsInsteadOfTheTimeoutNotice)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.badCrc = true; }));
    for (auto mode : {LinkOptions::Crc::Marca, LinkOptions::Crc::Aviso}) {
        LinkOptions o;
        o.verificaCRC = mode;
        host.panels[1] = "before";
        auto l = link(o);
        l->TxFr(kRead69);
        EXPECT_FALSE(l->RxFr(kReply69));
        EXPECT_EQ(l->erroCRC(), 1);
        EXPECT_EQ(l->erro(), 1);
        EXPECT_EQ(host.panels.value(1), mode == LinkOptions::Crc::Aviso ? "Erro CRC" : "");
    }
}

TEST_F(LinkTest, GoodCrcClearsTheFlag)
{
    bus->add(1);
    LinkOptions o;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    auto l = link(o);
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_EQ(l->erroCRC(), 0);
}

TEST_F(LinkTest, ChunkedReplyCompletes)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.chunks = 4; f.chunkGapMs = 30; }));
    auto l = link();
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
}

TEST_F(LinkTest, TextModeKeepsThePreviousReplyAfterATimeout)
{
    auto& inst = bus->add(1);
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    auto l = link(o);
    l->TxFr(kRead69);
    ASSERT_TRUE(l->RxFr(kReply69));
    const QByteArray first = l->resposta();
    inst.setFaults(fault([](SimFaults& f) { f.noReply = true; }));
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(l->resposta(), first);
    EXPECT_EQ(ReplyReader(l->resposta()).LerFr(1), 1);   // character 1 is the address byte
}

TEST_F(LinkTest, TimeoutNoticesByOption)
{
    struct Case {
        LinkOptions::Aviso aviso;
        QString text;
        QString title;
    };
    const Case cases[] = {
        {LinkOptions::Aviso::Caixa, QStringLiteral("Instrumento não responde InBufferCount  0"), "Aviso"},
        {LinkOptions::Aviso::CaixaTraduzida, "ADDRESS OR NO ANSWER", "T082"},
        {LinkOptions::Aviso::Nenhum, "", ""},
    };
    for (const auto& c : cases) {
        dlg->clear();
        host.panels.clear();
        LinkOptions o;
        o.avisoTimeout = c.aviso;
        auto l = link(o);
        l->TxFr(kRead69);
        l->RxFr(kReply69);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(dlg->calls.empty());
        } else {
            ASSERT_EQ(dlg->calls.size(), 1u);
            EXPECT_EQ(dlg->lastMsg().text, c.text);
            EXPECT_EQ(dlg->lastMsg().title, c.title);
            EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
        }
        EXPECT_EQ(host.panels.value(1), "");
    }
}

TEST_F(LinkTest, FixedStatusKeepsThePanelOnSuccessAndCountShowsEveryWait)
{
    auto& inst = bus->add(1);
    LinkOptions o;
    o.avisoTimeout = LinkOptions::Aviso::StatusFixo;
    auto l = link(o);
    host.panels[1] = "kept";
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_EQ(host.panels.value(1), "kept");
    l.reset();   // the port is exclusive

    LinkOptions c;
    c.avisoTimeout = LinkOptions::Aviso::Contagem;
    auto counting = link(c);
    counting->TxFr(kRead69);
    counting->RxFr(kReply69);
    inst.setFaults(fault([](SimFaults& f) { f.shortByOne = true; }));
    counting->TxFr(kRead69);
    counting->RxFr(kReply69);
    EXPECT_EQ(host.countsShown, (std::vector<int>{kReply69, kReply69 - 1}));
}

TEST_F(LinkTest, TimeoutCounterIsShownBeforeEachWaitAndCounts)
{
    LinkOptions o;
    o.contaTimeout = true;
    auto l = link(o);
    for (int i = 0; i < 2; ++i) {
        l->TxFr(kRead69);
        l->RxFr(kReply69);
    }
    EXPECT_EQ(host.countersShown, (std::vector<int>{0, 1}));
    EXPECT_EQ(l->timeouts(), 2);
}

TEST_F(LinkTest, RequestWithAFieldOutOfRangeSendsNothing)
{
    bus->add(1);
    auto l = link();
    EXPECT_EQ(l->TxFr("1,3,0,256,0,1"), LinkSerial::TxResult::BadFrame);
    EXPECT_TRUE(ports.last()->written().isEmpty());
    EXPECT_FALSE(l->TxRx("1,-1", 5));
    EXPECT_EQ(l->erro(), 1);
}

TEST_F(LinkTest, ClosingEndsAWaitAtOnce)
{
    auto l = link();
    Clock::instance().schedule(50, nullptr, [&] { l->setFechando(); });
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(now(), 50);
    EXPECT_TRUE(host.panels.value(1).isEmpty());   // no report on the way out
    EXPECT_EQ(l->TxFr(kRead69), LinkSerial::TxResult::Closing);
}

TEST_F(LinkTest, ASecondExchangeWhileWaitingIsRefused)
{
    bus->add(1).setNextFaults(fault([](SimFaults& f) { f.delayMs = 300; }));
    auto l = link();
    LinkSerial::TxResult nested = LinkSerial::TxResult::Sent;
    bool nestedRx = true;
    Clock::instance().schedule(10, nullptr, [&] {
        nested = l->TxFr(" 1,03,00,00,00,01");
        nestedRx = l->RxFr(7);
    });
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_EQ(nested, LinkSerial::TxResult::Busy);
    EXPECT_FALSE(nestedRx);
    EXPECT_EQ(l->recebidos(), kReply69);
    EXPECT_EQ(ports.last()->written().size(), 1);
}

struct OpenFailCase {
    const char* settings;
    PortError injected;
    const char* text;
};

class PortOpenFailures : public LinkTest, public ::testing::WithParamInterface<OpenFailCase> {};

TEST_P(PortOpenFailures, ReportOnceAndFailExchangesAtOnce)
{
    bus->add(1);
    ports.setOpenError(GetParam().injected);
    auto l = link({}, GetParam().settings);
    EXPECT_FALSE(l->portaAberta());
    ASSERT_EQ(dlg->calls.size(), 1u);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(GetParam().text));
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_EQ(l->TxFr(kRead69), LinkSerial::TxResult::NotSent);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(l->erro(), 1);
    EXPECT_EQ(now(), 0);   // no waiting on a port that is not there
    EXPECT_EQ(dlg->calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Link, PortOpenFailures,
    ::testing::Values(OpenFailCase{"9600,n,8,2", PortError::AlreadyOpen, "PORT IN USE"},
                      OpenFailCase{"9600,n,8,2", PortError::NoSuchPort, "INVALID PORT"},
                      OpenFailCase{"9600,n,8,2", PortError::PermissionDenied, "INVALID PORT"},
                      OpenFailCase{"9600,", PortError::None, "INVALID PORT"},
                      OpenFailCase{"", PortError::None, "INVALID PORT"}));

// On a port that could not be opened a failed exchange is the port's: the
// link's reports and the no-answer boxes that give way to it say so, and
// name the port.
TEST_F(LinkTest, OnAPortThatCouldNotBeOpenedTheFailureIsThePorts)
{
    bus->add(1);
    ports.setOpenError(PortError::AlreadyOpen);
    const QString porta = "PORT IN USE\nCOM1: simulated open failure";
    for (LinkOptions::Aviso aviso : {LinkOptions::Aviso::Status, LinkOptions::Aviso::Caixa,
                                     LinkOptions::Aviso::CaixaTraduzida}) {
        SCOPED_TRACE(int(aviso));
        LinkOptions o;
        o.avisoTimeout = aviso;
        host.panels.clear();
        dlg->clear();
        auto l = link(o);
        EXPECT_TRUE(l->portaRecusada());
        EXPECT_EQ(dlg->msgTexts(), QStringList{porta});
        EXPECT_EQ(l->TxFr(kRead69), LinkSerial::TxResult::NotSent);
        EXPECT_FALSE(l->RxFr(kReply69));
        const bool caixa = aviso != LinkOptions::Aviso::Status;
        EXPECT_EQ(dlg->msgTexts(), caixa ? QStringList({porta, porta}) : QStringList{porta});
        EXPECT_EQ(host.panels.value(1), caixa ? "" : "PORT IN USE");
        EXPECT_EQ(l->textoFalha(), "PORT IN USE");
        EXPECT_TRUE(l->avisarPortaRecusada());
        EXPECT_EQ(dlg->lastMsg().text, porta);
    }
    EXPECT_TRUE(bus->exchanges().empty());   // nothing was sent
    // Once the port opens, failures are the instrument's again.
    ports.setOpenError(PortError::None);
    dlg->clear();
    auto l = link();
    EXPECT_FALSE(l->portaRecusada());
    EXPECT_FALSE(l->avisarPortaRecusada());
    EXPECT_EQ(l->textoFalha(), "NO ANSWER");
    EXPECT_TRUE(dlg->msgTexts().isEmpty());
}

TEST_F(LinkTest, UnsetSettingsTextIsNotConfigured)
{
    LinkSerial l({}, &host, shared);
    EXPECT_EQ(l.abrirPorta(1, Valor()), PortError::NotConfigured);
}

namespace {
struct Recorder : FrameRecorder {
    QList<QByteArray> frames;
    void Slv_Dd(const QByteArray& f) override { frames << f; }
};
} // namespace

TEST_F(LinkTest, OfflineRecordsFramesAndWritesOnlyToAConfiguredPort)
{
    bus->add(1);
    Recorder rec;
    shared.recorder = &rec;
    LinkOptions o;
    o.modoOffline = true;

    shared.gPrtCnf = 0;
    auto off = link(o);
    EXPECT_FALSE(off->portaAberta());
    EXPECT_EQ(ports.made(), 0);
    EXPECT_EQ(off->TxFr(" 1,69,00,10,00,02,05,06"), LinkSerial::TxResult::Recorded);
    ASSERT_EQ(rec.frames.size(), 1);
    EXPECT_EQ(rec.frames[0], withCrc(QByteArray::fromHex("0145000a00020506")));
    EXPECT_EQ(shared.gBufFr, rec.frames[0]);
    EXPECT_EQ(shared.gNrBufFr, rec.frames[0].size() - 1);
    EXPECT_TRUE(off->RxFr(8));   // returns at once, flags untouched
    EXPECT_EQ(now(), 0);

    off.reset();
    shared.gPrtCnf = 1;
    auto on = link(o);
    EXPECT_EQ(on->TxFr(" 1,69,00,10,00,02,05,06"), LinkSerial::TxResult::Sent);
    EXPECT_TRUE(on->RxFr(8));
    EXPECT_EQ(rec.frames.size(), 2);
    EXPECT_EQ(bus->instrument(1)->writes().size(), 1u);
}

TEST_F(LinkTest, PausesCountFromTheEndOfTransmission)
{
    bus->add(1);
    auto l = link({}, "1200,n,8,2");
    l->TxFr(" 1,72,00,");   // 6 characters: 55 ms at 1200 baud
    const qint64 start = now();
    EXPECT_TRUE(l->DelT(100));
    EXPECT_EQ(now() - start, 55 + 100);
    const qint64 again = now();
    EXPECT_TRUE(l->DelT(100, 0));   // n <= 0 still waits one tick
    EXPECT_EQ(now() - again, 100);
    EXPECT_TRUE(l->DelT(100, 3));
    EXPECT_EQ(now() - again, 400);
}

TEST_F(LinkTest, DelT4DrivesTheProgressBar)
{
    auto l = link();
    QProgressBar bar;
    std::vector<int> seen;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
    bar.setValue(50);
    seen.clear();
    EXPECT_TRUE(l->DelT4(200, 4, &bar));
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100, 0}));
    EXPECT_EQ(now(), 800);
    seen.clear();
    EXPECT_TRUE(l->DelT4(200, 0, &bar));   // no division by zero
    EXPECT_EQ(seen, (std::vector<int>{100, 0}));
}

TEST_F(LinkTest, DelayEndsWhenTheScreenCloses)
{
    auto l = link();
    Clock::instance().schedule(150, nullptr, [&] { l->setFechando(); });
    EXPECT_FALSE(l->DelT(100, 10));
    EXPECT_EQ(now(), 150);
}

TEST_F(LinkTest, SendGuards)
{
    bus->add(1);
    LinkOptions o;
    o.guardaEnvio = LinkOptions::Guarda::Relogio;
    auto l = link(o);
    l->TxFr(kRead69);
    EXPECT_GT(bus->exchanges().back().atMs, 50);
    l.reset();

    LinkOptions t;
    t.guardaEnvio = LinkOptions::Guarda::Timer;
    host.guardDelay = 20;   // raised to 50
    auto g = link(t);
    const qint64 before = now();
    g->TxFr(kRead69);
    EXPECT_EQ(bus->exchanges().back().atMs - before, 50);
    EXPECT_EQ(host.guardStates, (std::vector<bool>{true, false}));
}

TEST_F(LinkTest, ClockWaitBlocksForItsTimeAndTakesAReply)
{
    auto& inst = bus->add(1);
    LinkOptions o;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 500;
    auto l = link(o);
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
    inst.setFaults(fault([](SimFaults& f) { f.noReply = true; }));
    const qint64 before = now();
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(now() - before, 500);
}

TEST_F(LinkTest, MainWindowVariantReportsOnItsStatusBar)
{
    auto& inst = bus->add(1);
    LinkOptions o;
    o.variantePrincipal = true;
    shared.gTmrOut = 200;
    auto l = link(o);
    shared.gFrTx = kRead69;
    l->TxFr(shared.gFrTx);
    EXPECT_EQ(host.panels.value(1), " TX -  8 Bytes");
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_EQ(shared.gTmrOut, Valor(500));   // raised, and stays raised
    EXPECT_EQ(host.panels.value(1), " RX -  143 Bytes");
    EXPECT_EQ(shared.gNrRx, kReply69);
    EXPECT_EQ(shared.gErrRx, 0);
    EXPECT_EQ(shared.gBufRx.size(), kReply69);

    inst.setFaults(fault([](SimFaults& f) { f.badCrc = true; }));
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(shared.gErrRx, 1);
    EXPECT_EQ(host.panels.value(1), " Erro de CRC ");

    inst.setFaults(fault([](SimFaults& f) { f.noReply = true; }));
    const qint64 before = now();
    l->TxFr(kRead69);
    EXPECT_FALSE(l->RxFr(kReply69));
    EXPECT_EQ(now() - before, 500);
    EXPECT_EQ(host.panels.value(1), "NO ANSWER");
    EXPECT_EQ(shared.gBufRx, QByteArray(kReply69 + 1, '\0'));
}

TEST_F(LinkTest, RemoteScreensGoThroughTheMainLink)
{
    bus->add(1).setRegs(80, {4321});
    FakeHost mainHost;
    LinkOptions m;
    m.variantePrincipal = true;
    LinkSerial mainLink(m, &mainHost, shared);
    mainLink.abrirPorta(1, Valor("9600,n,8,2"));

    LinkOptions r;
    r.viaPrincipal = true;
    LinkSerial remote(r, &host, shared);
    EXPECT_EQ(ports.made(), 1);   // the remote screen has no port of its own

    // No main link open: a no-answer at once.
    EXPECT_EQ(remote.TxFr(kRead69), LinkSerial::TxResult::NotSent);
    EXPECT_FALSE(remote.RxFr(kReply69));
    EXPECT_EQ(remote.erro(), 1);
    EXPECT_EQ(host.panels.value(1), "NO ANSWER");
    EXPECT_EQ(now(), 0);

    shared.mainLink = &mainLink;
    EXPECT_EQ(remote.TxFr(kRead69), LinkSerial::TxResult::Sent);
    EXPECT_EQ(shared.gFrTx, kRead69);
    EXPECT_TRUE(remote.RxFr(kReply69));
    EXPECT_EQ(remote.erro(), 0);
    EXPECT_EQ(ReplyReader(remote.resposta()).Ler_Word(0), 4321);
    EXPECT_EQ(mainHost.panels.value(1), " RX -  143 Bytes");
}

// A remote screen's exchange waits on the main link, but the wait is the
// screen's: closing the screen ends it as it ends a wait of its own, and the
// main link is free again at once.
TEST_F(LinkTest, ClosingARemoteScreenEndsTheMainLinksWaitForIt)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.noReply = true; }));
    FakeHost mainHost;
    LinkOptions m;
    m.variantePrincipal = true;
    LinkSerial mainLink(m, &mainHost, shared);
    mainLink.abrirPorta(1, Valor("9600,n,8,2"));
    shared.mainLink = &mainLink;
    shared.gTmrOut = 5000;
    LinkOptions r;
    r.viaPrincipal = true;
    LinkSerial remote(r, &host, shared);

    bool esperava = false;
    Clock::instance().schedule(100, nullptr, [&] {
        esperava = mainLink.emEspera();
        remote.setFechando();
    });
    ASSERT_EQ(remote.TxFr(kRead69), LinkSerial::TxResult::Sent);
    EXPECT_FALSE(remote.RxFr(kReply69));
    EXPECT_TRUE(esperava);
    EXPECT_EQ(now(), 100);   // not at the main link's 5 s
    EXPECT_FALSE(mainLink.emEspera());
    EXPECT_EQ(remote.erro(), 1);
    // The main link goes on serving its own exchanges, with its own wait.
    bus->instrument(1)->setFaults({});
    ASSERT_EQ(mainLink.TxFr(kRead69), LinkSerial::TxResult::Sent);
    EXPECT_TRUE(mainLink.RxFr(kReply69));
}

TEST_F(LinkTest, GlobalBufferOptions)
{
    bus->add(1);
    LinkOptions on;
    on.bufferGlobal = LinkOptions::Global::On;
    auto l = link(on);
    l->TxFr(kRead69);
    EXPECT_TRUE(l->RxFr(kReply69));
    EXPECT_EQ(shared.gBufRx.size(), kReply69);
    EXPECT_EQ(shared.gErrRx, 0);

    l.reset();
    LinkOptions err;
    err.bufferGlobal = LinkOptions::Global::Erro;
    shared.gBufRx.clear();
    auto e = link(err);
    e->TxFr(" 1,03,00,80,00,01");
    EXPECT_FALSE(e->RxFr(9));   // wrong length: time-out
    EXPECT_EQ(shared.gErrRx, 1);
    EXPECT_TRUE(shared.gBufRx.isEmpty());   // the reply stays the screen's own
}

TEST_F(LinkTest, FixedReadRepeatsUntilAReplyComes)
{
    auto& inst = bus->add(7);
    inst.setRegs(80, {99});
    inst.setFaults(fault([](SimFaults& f) { f.noReply = true; }));
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    auto l = link(o);
    ClockTimer polling;
    polling.setInterval(1000);
    polling.start();
    // After two unanswered requests the instrument is back.
    Clock::instance().schedule(1500, nullptr, [&] { inst.setFaults(SimFaults{}); });
    EXPECT_TRUE(l->LeituraFixa(7, 80, 69, &polling));
    EXPECT_EQ(inst.requests().size(), 3u);
    EXPECT_EQ(ReplyReader(l->resposta()).Ler_Word(0), 99);
    EXPECT_TRUE(polling.isActive());
    EXPECT_FALSE(l->ocupado());
    EXPECT_EQ(host.panels.value(1), "");
}

TEST_F(LinkTest, FixedReadReportsEachFailureAndTakesNoDamagedReply)
{
    auto& inst = bus->add(1);
    inst.setRegs(80, {99});
    int n = 0;
    inst.setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        ++n;
        if (n == 1)
            return SimFaults{.noReply = true};
        if (n == 2)
            return SimFaults{.badCrc = true};
        if (n == 3)
            return SimFaults{.wrongAddress = true};
        return std::nullopt;
    });
    auto l = link();
    QList<bool> falhas;
    EXPECT_TRUE(l->LeituraFixa(1, 80, 69, nullptr, [&](bool crc) { falhas << crc; }));
    EXPECT_EQ(falhas, (QList<bool>{false, true, false}));
    EXPECT_EQ(host.panels.value(1), "");
    EXPECT_EQ(inst.requests().size(), 4u);
    EXPECT_EQ(ReplyReader(l->resposta()).Ler_Word(0), 99);
}

TEST_F(LinkTest, FixedReadEndsWhenTheScreenCloses)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.noReply = true; }));
    auto l = link();
    ClockTimer polling;
    Clock::instance().schedule(2500, nullptr, [&] { l->setFechando(); });
    EXPECT_FALSE(l->LeituraFixa(1, 80, 69, &polling));
    EXPECT_EQ(now(), 2500);
    EXPECT_FALSE(polling.isActive());
}

// ---- An adapter's echo and a late reply are never the reply

// Every way a screen waits for a reply, on a line that echoes the request.
struct EchoCase {
    const char* name;
    std::function<bool(LinkSerial&)> exchange;   // true when the reply of register 80 came
};

class EchoedLine : public LinkTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoedLine, TheEchoIsDroppedAndTheReplyBehindItTaken)
{
    auto& inst = bus->add(1);
    inst.setRegs(80, {4242});
    // The echo comes as the request goes out; the reply behind it byte by byte.
    inst.setFaults(fault([](SimFaults& f) { f.echo = true; f.chunks = 143; f.chunkGapMs = 1; }));
    auto l = link();
    ASSERT_TRUE(GetParam().exchange(*l));
    EXPECT_EQ(l->erro(), 0);
    EXPECT_EQ(l->resposta().size(), kReply69);
    EXPECT_EQ(ReplyReader(l->resposta()).Ler_Word(0), 4242);
}

INSTANTIATE_TEST_SUITE_P(
    Link, EchoedLine,
    ::testing::Values(
        EchoCase{"TxRx", [](LinkSerial& l) { return l.TxRx(kRead69, kReply69); }},
        EchoCase{"ClockWait",
                 [](LinkSerial& l) {
                     l.options().modoEspera = LinkOptions::Espera::Relogio;
                     return l.TxRx(kRead69, kReply69);
                 }},
        EchoCase{"BuiltInPlace",
                 [](LinkSerial& l) {
                     const QByteArray req = QuadroModbus::leitura(1, CodFuncao::LerHolding, 80, 69).toBytes();
                     return l.TxRxDireto(req, kReply69) == LinkSerial::Direto::Resposta;
                 }},
        EchoCase{"FixedRead", [](LinkSerial& l) { return l.LeituraFixa(1, 80, 69); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, TheAddressQueryIsNotFooledByItsEchoAndTheReplysFirstByte)
{
    // 00 41 C1 80 and then the reply's first byte 00 on its own: five bytes
    // that once read as the instrument at address 193.
    bus->add(37).setFaults(fault([](SimFaults& f) { f.echo = true; f.chunks = 5; f.chunkGapMs = 3; }));
    auto l = link();
    Valor gEndereco = 9;
    const ConsultaResultado r = ConsultaEndereco(*l, gEndereco, Valor(232), ConsultaOpcoes::umaTentativa(
                                                     ConsultaOpcoes::Aviso::Instrumento));
    EXPECT_EQ(r.estado, ConsultaResultado::Estado::Found);
    EXPECT_EQ(gEndereco, Valor(37));
}

TEST_F(LinkTest, AReadAsLongAsItsRequestIsNotTakenFromTheEcho)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.echo = true; }));
    auto l = link();
    // Three bytes of configuration memory: an 8-byte reply to an 8-byte request.
    ASSERT_TRUE(l->TxRx(" 1,67,00,16,00,03", 8));
    const QByteArray r = l->resposta();
    EXPECT_EQ(r.mid(0, 3).toHex(), QByteArray("014303"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::uint8_t(r[3 + i]), SimInstrument::defaultEepromByte(16 + i));
}

TEST_F(LinkTest, ACommandConfirmedWithACopyOfItselfIsAnsweredOnAnEchoingLineToo)
{
    // Resetting the mass memory: the instrument confirms with the request's
    // own six bytes, so on this line the same six bytes come twice.
    bus->add(1).setFaults(fault([](SimFaults& f) { f.echo = true; }));
    auto l = link();
    const QByteArray reset = withCrc(QByteArray::fromHex("01410400"));
    EXPECT_EQ(l->TxRxDireto(reset, 6), LinkSerial::Direto::Resposta);
    EXPECT_TRUE(l->resposta().startsWith(reset));
}

TEST_F(LinkTest, OnlyAnEchoIsANoAnswer)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.echo = true; f.noReply = true; }));
    LinkOptions o;
    o.timeoutMs = 500;
    auto l = link(o);
    // A request as long as its reply: the echo alone has the reply's length.
    EXPECT_FALSE(l->TxRx(" 1,03,00,80,00,02,00", 9));
    EXPECT_EQ(l->erro(), 1);
    EXPECT_EQ(l->recebidos(), 0);
    EXPECT_EQ(now(), 500);
}

TEST_F(LinkTest, AWriteOfOneCoilTakesTheCopyOfItsRequestAsItsReply)
{
    // Function 5 answers with a copy of the request: that copy is the reply.
    const QByteArray request = withCrc(QByteArray::fromHex("01050010ff00"));
    auto l = link();
    Clock::instance().schedule(20, nullptr, [&] { ports.last()->inject(request); });
    ASSERT_EQ(l->TxBytes(QByteArray::fromHex("01050010ff00")), LinkSerial::TxResult::Sent);
    EXPECT_TRUE(l->RxFr(8));
    EXPECT_EQ(l->resposta(), request);
}

// Requests whose reply is a copy of the request: on a line seen echoing, the
// first copy is the echo and only a second one is the reply.
struct CopyCase {
    const char* name;
    std::function<bool(LinkSerial&)> exchange;   // true when the exchange was taken as answered
};

class LineSeenEchoing : public LinkTest, public ::testing::WithParamInterface<CopyCase> {
protected:
    // A read on an echoing line: its echo is dropped, and from then on the
    // link knows that this line echoes.
    void learn(LinkSerial& l)
    {
        ASSERT_TRUE(l.TxRx(kRead69, kReply69));
        ASSERT_TRUE(shared.portasComEco.contains(1));
    }
};

TEST_P(LineSeenEchoing, TheEchoOfASilentInstrumentsWriteIsNoReply)
{
    auto& inst = bus->add(1);
    bus->setLineEcho(true);
    auto l = link();
    learn(*l);
    inst.setFaults(fault([](SimFaults& f) { f.silent = true; }));   // unplugged; the adapter still echoes
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(GetParam().exchange(*l)) << i;
        EXPECT_EQ(l->erro(), 1);
    }
}

TEST_P(LineSeenEchoing, TheCopyBehindTheEchoIsTheReply)
{
    auto& inst = bus->add(1);
    bus->setLineEcho(true);
    auto l = link();
    learn(*l);
    // The reply comes well after the echo, byte by byte.
    inst.setFaults(fault([](SimFaults& f) { f.delayMs = 40; f.chunks = 8; f.chunkGapMs = 2; }));
    const qint64 start = now();
    ASSERT_TRUE(GetParam().exchange(*l));
    EXPECT_EQ(l->erro(), 0);
    EXPECT_GE(now() - start, 40);
    EXPECT_EQ(ports.last()->bytesAvailable(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Link, LineSeenEchoing,
    ::testing::Values(
        CopyCase{"CoilWrite",
                 [](LinkSerial& l) {
                     return l.TxBytes(QByteArray::fromHex("01050010ff00")) == LinkSerial::TxResult::Sent && l.RxFr(8);
                 }},
        CopyCase{"CoilWriteOnTheClock",
                 [](LinkSerial& l) {
                     l.options().modoEspera = LinkOptions::Espera::Relogio;
                     return l.TxRx(" 1,05,00,16,255,00", 8);
                 }},
        CopyCase{"CommandBuiltInPlace",
                 [](LinkSerial& l) {
                     return l.TxRxDireto(withCrc(QByteArray::fromHex("01410400")), 6) == LinkSerial::Direto::Resposta;
                 }},
        CopyCase{"CommandAfterItHasLeft",
                 [](LinkSerial& l) {
                     return l.TxRxDireto(withCrc(QByteArray::fromHex("01410400")), 6, true)
                         == LinkSerial::Direto::Resposta;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, EveryScreenOnAPortKnowsThatItsLineEchoes)
{
    auto& inst = bus->add(1);
    bus->setLineEcho(true);
    const QByteArray reset = withCrc(QByteArray::fromHex("01410400"));
    {
        auto first = link();   // one screen reads, and closes
        ASSERT_TRUE(first->TxRx(kRead69, kReply69));
    }
    inst.setFaults(fault([](SimFaults& f) { f.silent = true; }));
    auto second = link();   // another screen on the same port
    EXPECT_EQ(second->TxRxDireto(reset, 6), LinkSerial::Direto::SemResposta);
    // A line never seen echoing keeps taking the copy of the request as its
    // reply, whatever came first.
    LinkSerial other({}, &host, shared);
    ASSERT_EQ(other.abrirPorta(2, Valor("9600,n,8,2")), PortError::None);
    EXPECT_EQ(other.TxRxDireto(reset, 6), LinkSerial::Direto::Resposta);
}

TEST_F(LinkTest, TheFrameToolsStillSeeTheEcho)
{
    bus->add(1).setFaults(fault([](SimFaults& f) { f.echo = true; }));
    LinkOptions o;
    o.validaResposta = false;
    auto l = link(o);
    const QByteArray request = withCrc(QByteArray::fromHex("010300500045"));
    ASSERT_EQ(l->TxFrsCRC(request), LinkSerial::TxResult::Sent);
    EXPECT_TRUE(l->RxFr(8 + kReply69));
    EXPECT_TRUE(l->resposta().startsWith(request));
}

TEST_F(LinkTest, AReplyThatCameAfterItsTimeoutIsNeverTheNextOnesReply)
{
    auto& inst = bus->add(1);
    inst.setRegs(80, {1111});
    inst.setNextFaults(fault([](SimFaults& f) { f.delayMs = 1500; }));
    LinkOptions o;
    o.timeoutMs = 1000;
    auto l = link(o);
    EXPECT_FALSE(l->TxRx(kRead69, kReply69));   // its reply comes at about 1650 ms
    inst.setRegs(80, {2222});
    EXPECT_TRUE(l->DelT(1000));                 // the late reply arrives meanwhile
    EXPECT_EQ(ports.last()->bytesAvailable(), kReply69);
    ASSERT_TRUE(l->TxRx(kRead69, kReply69));
    EXPECT_EQ(ReplyReader(l->resposta()).Ler_Word(0), 2222);
    EXPECT_EQ(bus->exchanges().size(), 2u);
}

// A frame nobody waits a reply for (the apply) is followed by 3.5 characters
// of silence before the next frame; an answered request is not.
TEST_F(LinkTest, AFrameWithoutReplyIsFollowedByAFrameGap)
{
    bus->add(1);
    struct Caso {
        const char* linha;
        qint64 apos;   // ms from the apply frame to the next request
    };
    // 9600: the 6-byte apply takes 6.9 ms, the gap 4.6 ms (5); 1200: 55 and 37.
    const Caso casos[] = {{"9600,n,8,2", 12}, {"1200,n,8,2", 92}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        bus->clearExchanges();
        auto l = link({}, QString::fromLatin1(c.linha));
        const qint64 t0 = now();
        l->TxFr(QStringLiteral(" 1,72,00,"));
        ASSERT_TRUE(l->TxRx(kRead69, kReply69));
        const auto& ex = bus->exchanges();
        ASSERT_EQ(ex.size(), 2u);
        EXPECT_EQ(ex[0].atMs, t0);
        EXPECT_GE(ex[1].atMs - ex[0].atMs, c.apos);
        EXPECT_LE(ex[1].atMs - ex[0].atMs, c.apos + 1);
        // The next request follows its answered one without a pause.
        const qint64 t1 = now();
        ASSERT_TRUE(l->TxRx(kRead69, kReply69));
        EXPECT_EQ(bus->exchanges().back().atMs, t1);
    }
}

// The port goes away (an adapter pulled out) while a reply is awaited: the
// wait ends at once with a failure, the loss is said once naming the port,
// the exchanges that follow fail at once without another word, also once the
// device is back under its name (it may be another device by then): the port
// is never opened again behind the user's back. Opening it anew (a screen
// opened afterwards, the port chosen again) reaches the instrument.
enum class EsperaPerdida { Timer, Relogio, Direto };

class LostPort : public LinkTest, public ::testing::WithParamInterface<EsperaPerdida> {};

TEST_P(LostPort, EndsTheWaitSaysSoOnceAndStaysOfflineUntilOpenedAnew)
{
    bus->add(1).setNextFaults(fault([](SimFaults& f) { f.delayMs = 3000; }));
    LinkOptions o;
    o.timeoutMs = 5000;
    o.modoEspera = GetParam() == EsperaPerdida::Relogio ? LinkOptions::Espera::Relogio : LinkOptions::Espera::Timer;
    o.esperaRelogioMs = 5000;
    auto l = link(o);
    ASSERT_TRUE(l->portaAberta());
    SimPort* port = ports.last();
    Clock::instance().schedule(100, nullptr, [&] { port->lose(); }, true);
    const QByteArray pedido = QuadroModbus::leitura(1, CodFuncao::LerHolding, 80, 69).toBytes();
    if (GetParam() == EsperaPerdida::Direto) {
        EXPECT_EQ(l->TxRxDireto(pedido, kReply69), LinkSerial::Direto::SemPorta);
    } else {
        l->TxFr(kRead69);
        EXPECT_FALSE(l->RxFr(kReply69));
    }
    EXPECT_EQ(now(), 100);
    EXPECT_EQ(l->erro(), 1);
    EXPECT_FALSE(l->portaAberta());
    vc.clock.settle();
    ASSERT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(dlg->lastMsg().text, "INVALID PORT\nCOM1: simulated device gone");
    EXPECT_EQ(dlg->lastMsg().title, "T082");

    // Still gone: nothing is sent, nothing waited for, nothing said again.
    const qint64 t = now();
    EXPECT_FALSE(l->TxRx(kRead69, kReply69));
    EXPECT_EQ(l->TxRxDireto(pedido, kReply69), LinkSerial::Direto::SemPorta);
    vc.clock.settle();
    EXPECT_EQ(now(), t);
    EXPECT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(bus->exchanges().size(), 1u);

    // A device under its name again: still nothing goes out from this link.
    ports.setOpenError(PortError::None);
    if (GetParam() == EsperaPerdida::Direto)
        EXPECT_EQ(l->TxRxDireto(pedido, kReply69), LinkSerial::Direto::SemPorta);
    else
        EXPECT_FALSE(l->TxRx(kRead69, kReply69));
    EXPECT_FALSE(l->portaAberta());
    vc.clock.settle();
    EXPECT_EQ(now(), t);
    EXPECT_EQ(bus->exchanges().size(), 1u);
    EXPECT_EQ(dlg->calls.size(), 1u);

    // Opened anew: the exchange goes out and gets its reply.
    ASSERT_EQ(l->abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
    if (GetParam() == EsperaPerdida::Direto)
        EXPECT_EQ(l->TxRxDireto(pedido, kReply69), LinkSerial::Direto::Resposta);
    else
        EXPECT_TRUE(l->TxRx(kRead69, kReply69));
    EXPECT_EQ(bus->exchanges().size(), 2u);
    EXPECT_EQ(dlg->calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Link, LostPort,
                         ::testing::Values(EsperaPerdida::Timer, EsperaPerdida::Relogio, EsperaPerdida::Direto));

// A port that went away had its one box when it went: the failed exchanges
// that follow are the port's, in the link's own reports and wherever a
// screen's no-answer box gives way to the port's, and nothing more is shown,
// whether the loss ended a wait or came before the exchange, also once the
// device is back under its name. Once the port is opened anew, a silent
// instrument is the instrument's fault again.
TEST_F(LinkTest, OnALostPortTheFailureIsThePortsAndItsBoxIsTheOnlyOne)
{
    auto& inst = bus->add(1);
    const QString perdida = "INVALID PORT\nCOM1: simulated device gone";
    for (LinkOptions::Aviso aviso : {LinkOptions::Aviso::Status, LinkOptions::Aviso::Caixa,
                                     LinkOptions::Aviso::CaixaTraduzida}) {
        for (bool duranteEspera : {true, false}) {
            SCOPED_TRACE(testing::Message() << "aviso " << int(aviso) << (duranteEspera ? ", during the wait" : ", before"));
            LinkOptions o;
            o.avisoTimeout = aviso;
            o.timeoutMs = 5000;
            host.panels.clear();
            dlg->clear();
            bus->clearExchanges();
            ports.setOpenError(PortError::None);
            inst.setNextFaults(fault([](SimFaults& f) { f.delayMs = 3000; }));
            auto l = link(o);
            ASSERT_TRUE(l->portaAberta());
            SimPort* port = ports.last();
            if (duranteEspera) {
                Clock::instance().schedule(100, nullptr, [&] { port->lose(); }, true);
            } else {
                port->lose();
                vc.clock.settle();
                EXPECT_EQ(dlg->msgTexts(), QStringList{perdida});
            }
            EXPECT_FALSE(l->TxRx(kRead69, kReply69));
            EXPECT_EQ(l->erro(), 1);
            EXPECT_EQ(l->textoFalha(), "INVALID PORT");
            EXPECT_TRUE(l->avisarPortaRecusada());
            vc.clock.settle();
            EXPECT_EQ(dlg->msgTexts(), QStringList{perdida});
            EXPECT_EQ(host.panels.value(1), aviso == LinkOptions::Aviso::Status ? "INVALID PORT" : "");
            EXPECT_EQ(bus->exchanges().size(), duranteEspera ? 1u : 0u);

            // Back under its name: still the port's failure, nothing goes out.
            ports.setOpenError(PortError::None);
            EXPECT_FALSE(l->TxRx(kRead69, kReply69));
            EXPECT_EQ(l->textoFalha(), "INVALID PORT");
            EXPECT_EQ(bus->exchanges().size(), duranteEspera ? 1u : 0u);

            // Opened anew: the frame goes out, and the silence is the instrument's.
            ASSERT_EQ(l->abrirPorta(1, Valor("9600,n,8,2")), PortError::None);
            inst.setNextFaults(fault([](SimFaults& f) { f.noReply = true; }));
            EXPECT_FALSE(l->TxRx(kRead69, kReply69));
            EXPECT_TRUE(l->portaAberta());
            EXPECT_EQ(bus->exchanges().size(), duranteEspera ? 2u : 1u);
            EXPECT_EQ(l->textoFalha(), "NO ANSWER");
            EXPECT_FALSE(l->avisarPortaRecusada());
            vc.clock.settle();
            if (aviso == LinkOptions::Aviso::Status) {
                EXPECT_EQ(host.panels.value(1), "NO ANSWER");
                EXPECT_EQ(dlg->msgTexts(), QStringList{perdida});
            } else {
                ASSERT_EQ(dlg->msgTexts().size(), 2);
                EXPECT_NE(dlg->msgTexts()[1], perdida);
            }
        }
    }
}

// The fixed read of the indication screens, which repeats until a reply
// comes, sleeps out one time-out per round while the port is gone, sends
// nothing once a device is back under its name, and ends when the screen
// closes.
TEST_F(LinkTest, TheFixedReadWaitsForTheLostPortWithoutSpinningUntilTheScreenCloses)
{
    bus->add(1).setNextFaults(fault([](SimFaults& f) { f.delayMs = 3000; }));
    LinkOptions o;
    o.timeoutMs = 1000;
    auto l = link(o);
    SimPort* port = ports.last();
    Clock::instance().schedule(100, nullptr, [&] { port->lose(); });
    int falhas = 0;
    Clock::instance().schedule(1500, nullptr, [&] { ports.setOpenError(PortError::None); });
    Clock::instance().schedule(4500, nullptr, [&] { l->setFechando(); });
    EXPECT_FALSE(l->LeituraFixa(1, 80, 69, nullptr, [&](bool) { ++falhas; }));
    // Lost at 100 ms; rounds without a port end at 1100, 2100, 3100 and 4100;
    // the close at 4500 ends the fifth.
    EXPECT_EQ(falhas, 4);
    EXPECT_EQ(now(), 4500);
    EXPECT_EQ(bus->exchanges().size(), 1u);
    vc.clock.settle();
    EXPECT_EQ(dlg->calls.size(), 1u);
}

TEST_F(LinkTest, NoFrameIsNeverSent)
{
    auto& inst = bus->add(1);
    auto l = link();
    // An empty frame is a builder's that had no byte for the address.
    EXPECT_EQ(l->TxBytes(QByteArray()), LinkSerial::TxResult::EnderecoInvalido);
    EXPECT_EQ(l->TxFrsCRC(QByteArray()), LinkSerial::TxResult::EnderecoInvalido);
    EXPECT_EQ(l->TxRxDireto(QByteArray(), 8), LinkSerial::Direto::EnderecoInvalido);
    EXPECT_EQ(l->erro(), 1);
    EXPECT_TRUE(ports.last()->written().isEmpty());
    EXPECT_TRUE(inst.requests().empty());
}

// Every way a frame reaches the line, each refused at the broadcast address
// outside a Difusao. Each returns whether its frame went out.
struct EnvioCaso {
    const char* nome;
    std::function<bool(LinkSerial&)> enviar;
};

class EnderecoDoQuadro : public LinkTest, public ::testing::WithParamInterface<EnvioCaso> {};

TEST_P(EnderecoDoQuadro, TheBroadcastGoesOutOnlyInsideADifusao)
{
    auto& inst = bus->add(1);
    auto l = link();
    host.texts["Msg082"] = "T082";
    EXPECT_FALSE(GetParam().enviar(*l));
    EXPECT_TRUE(ports.last()->written().isEmpty());
    EXPECT_TRUE(l->enderecoRecusado());
    EXPECT_EQ(l->textoFalha(), "Endereço do instrumento inválido: 0");
    // Nothing went out, so no reply is awaited: the receive fails at once.
    const qint64 t0 = now();
    EXPECT_FALSE(l->RxFr(8));
    EXPECT_EQ(now(), t0);
    EXPECT_EQ(host.panels.value(1), "Endereço do instrumento inválido: 0");
    EXPECT_TRUE(l->avisarPortaRecusada());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Endereço do instrumento inválido: 0");

    {
        const LinkSerial::Difusao permitida(*l);
        vc.clock.advance(10);
        GetParam().enviar(*l);
    }
    ASSERT_EQ(ports.last()->written().size(), 1);
    EXPECT_EQ(std::uint8_t(ports.last()->written()[0][0]), 0);
    EXPECT_FALSE(l->enderecoRecusado());
    EXPECT_EQ(inst.requests().size(), 1u);   // every instrument obeys a broadcast

    // The scope ends: refused again.
    vc.clock.advance(2000);
    EXPECT_FALSE(GetParam().enviar(*l));
    EXPECT_EQ(ports.last()->written().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Link, EnderecoDoQuadro,
    ::testing::Values(
        EnvioCaso{"Texto", [](LinkSerial& l) { return l.TxFr("0,65,00,02") == LinkSerial::TxResult::Sent; }},
        EnvioCaso{"Bytes", [](LinkSerial& l) {
                      return l.TxBytes(QByteArray::fromHex("00410002")) == LinkSerial::TxResult::Sent;
                  }},
        EnvioCaso{"SemCrc", [](LinkSerial& l) {
                      return l.TxFrsCRC(QByteArray::fromHex("00410002d1f1")) == LinkSerial::TxResult::Sent;
                  }},
        EnvioCaso{"Direto", [](LinkSerial& l) {
                      return l.TxRxDireto(QByteArray::fromHex("00410002d1f1"), 6) != LinkSerial::Direto::EnderecoInvalido;
                  }}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(LinkTest, AnAddressFieldNoByteHoldsIsNamedAsTyped)
{
    bus->add(1);
    bus->add(2);
    auto l = link();
    for (const char* texto : {"256,03,00,80,00,69", " 257,03,00,80,00,69", "-1,03"}) {
        EXPECT_EQ(l->TxFr(texto), LinkSerial::TxResult::EnderecoInvalido) << texto;
        EXPECT_EQ(l->textoFalha(), "Endereço do instrumento inválido: " + QString(texto).section(',', 0, 0).trimmed());
    }
    // A field after the address is no address fault.
    EXPECT_EQ(l->TxFr("1,03,00,300"), LinkSerial::TxResult::BadFrame);
    EXPECT_TRUE(ports.last()->written().isEmpty());
    // A good frame clears the refusal.
    ASSERT_EQ(l->TxFr(kRead69), LinkSerial::TxResult::Sent);
    EXPECT_FALSE(l->enderecoRecusado());
    EXPECT_TRUE(l->RxFr(kReply69));
}

TEST_F(LinkTest, TheFrameToolsSendTheTypedAddressAsItIs)
{
    bus->add(1);
    LinkOptions o;
    o.quadroDigitado = true;
    auto l = link(o);
    EXPECT_EQ(l->TxFr("0,65"), LinkSerial::TxResult::Sent);
    EXPECT_EQ(ports.last()->written().value(0), QByteArray::fromHex("0041c180"));
    // Their own field rule: an address that is no byte is a bad field.
    EXPECT_EQ(l->TxFr("256,65"), LinkSerial::TxResult::BadFrame);
}

TEST_F(LinkTest, ADownloadFileRecordsAFrameWhateverItsAddress)
{
    auto& inst = bus->add(1);
    Recorder rec;
    shared.recorder = &rec;
    LinkOptions o;
    o.modoOffline = true;

    // Off line nothing goes on the line: the frame is recorded as built.
    shared.gPrtCnf = 0;
    auto off = link(o);
    EXPECT_EQ(off->TxBytes(QByteArray::fromHex("0045000a00020506")), LinkSerial::TxResult::Recorded);
    ASSERT_EQ(rec.frames.size(), 1);
    EXPECT_EQ(rec.frames[0].toHex(), QByteArray("0045000a00020506ee5c"));
    // A builder that had no byte for the address has nothing to record.
    EXPECT_EQ(off->TxBytes(QByteArray()), LinkSerial::TxResult::EnderecoInvalido);
    EXPECT_EQ(rec.frames.size(), 1);

    // On line the frame would go out: refused, and neither sent nor recorded.
    off.reset();
    shared.gPrtCnf = 1;
    auto on = link(o);
    EXPECT_EQ(on->TxBytes(QByteArray::fromHex("0045000a00020506")), LinkSerial::TxResult::EnderecoInvalido);
    EXPECT_EQ(rec.frames.size(), 1);
    EXPECT_TRUE(ports.last()->written().isEmpty());
    EXPECT_TRUE(inst.writes().empty());
}

TEST_F(LinkTest, ARemoteScreensBroadcastIsDecidedByItsOwnLink)
{
    bus->add(1);
    FakeHost mainHost;
    LinkOptions m;
    m.variantePrincipal = true;
    LinkSerial mainLink(m, &mainHost, shared);
    mainLink.abrirPorta(1, Valor("9600,n,8,2"));
    shared.mainLink = &mainLink;
    LinkOptions r;
    r.viaPrincipal = true;
    LinkSerial remote(r, &host, shared);

    EXPECT_EQ(remote.TxFr("0,16,00,170,00,07"), LinkSerial::TxResult::EnderecoInvalido);
    EXPECT_FALSE(remote.RxFr(8));
    EXPECT_EQ(remote.erro(), 1);
    EXPECT_EQ(host.panels.value(1), "Endereço do instrumento inválido: 0");
    EXPECT_TRUE(ports.last()->written().isEmpty());

    const LinkSerial::Difusao permitida(remote);
    EXPECT_EQ(remote.TxFr("0,16,00,170,00,07"), LinkSerial::TxResult::Sent);
    EXPECT_EQ(ports.last()->written().value(0), QByteArray::fromHex("001000aa0007a03a"));
}

TEST_F(LinkTest, FixedReadOfAnAddressNoInstrumentHasSendsNothingAndCostsATimeOutPerRound)
{
    auto& inst1 = bus->add(1);
    auto& inst255 = bus->add(255);
    for (int a : {0, 256, 257, -1, 32767}) {
        auto l = link();
        ClockTimer polling;
        const qint64 t0 = now();
        Clock::instance().schedule(2500, nullptr, [&] { l->setFechando(); });
        int falhas = 0;
        EXPECT_FALSE(l->LeituraFixa(a, 80, 69, &polling, [&](bool) { ++falhas; })) << a;
        EXPECT_EQ(now() - t0, 2500) << a;
        EXPECT_EQ(falhas, 2) << a;
        EXPECT_TRUE(ports.last()->written().isEmpty()) << a;
    }
    EXPECT_TRUE(inst1.requests().empty());
    EXPECT_TRUE(inst255.requests().empty());
    auto l = link();
    EXPECT_TRUE(l->LeituraFixa(255, 80, 69));
    ASSERT_EQ(inst255.requests().size(), 1u);
    EXPECT_EQ(inst255.requests()[0].frame.toHex(), QByteArray("ff030050004591f6"));
}
