/*
 * Tests ConsultaEndereco, which sends one fixed query frame over a LinkSerial to the simulated
 * bus. When a well-formed reply names a nonzero address, it stores that address in gEndereco, and
 * every later frame starts with it. A failed query keeps the old address and, depending on the
 * ConsultaOpcoes form, shows a dialog, writes to a panel or stays silent. The four-try form stops
 * a polling timer while it asks and restarts it afterwards. The fixture's virtual clock lets tests
 * assert exact sending times and time-outs, and the dialog recorder (dlg) counts every message
 * shown.
 */
#include "linkfixture.h"

#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/encodings.h"
#include "link/frame.h"

namespace {
using Estado = ConsultaResultado::Estado;

// The frame every query sends. The frame tests build these same bytes with withCrc from the two
// bytes 00 41, so its first byte is address 0.
const QByteArray kQuery = QByteArray::fromHex("0041c180");
// With the default options a failing query shows this text followed by the number of bytes that
// arrived.
const QString kNoAnswerBox = QStringLiteral("Instrumento não responde InBufferCount ");

// Lets a test case set one SimFaults flag inline instead of declaring a named variable.
SimFaults fault(std::function<void(SimFaults&)> f)
{
    SimFaults s;
    f(s);
    return s;
}

// A port whose instrument has answered before the write call returns (a
// converter that buffers the line): a receiver that empties its buffer after
// writing throws such a reply away.
class InstantPort : public SimPort {
public:
    using SimPort::SimPort;
    // writes counts the calls, so a test can tell the query was sent once rather than sent again
    // after a reply was thrown away.
    void write(const QByteArray& bytes) override
    {
        ++writes;
        inject(bus()->handle(bytes));
    }
    int writes = 0;
};
} // namespace

class ConsultaTest : public LinkTest {
protected:
    // Maps the message keys to short texts, so a test can tell from a dialog's title which message
    // was chosen.
    ConsultaTest()
    {
        host.texts["Msg043"] = "T043";
        host.texts["Msg081"] = "T081";
    }
    // Both start fresh for each test. 9 is the address every failing case must leave untouched,
    // and 232 is the link type under which queries are sent at all.
    Valor gEndereco = 9;
    Valor gTpCmn = 232;

    // ConsultaEndereco writes a found address back into gEndereco, which the tests read after each
    // call.
    ConsultaResultado consulta(LinkSerial& l, const ConsultaOpcoes& o = {})
    {
        return ConsultaEndereco(l, gEndereco, gTpCmn, o);
    }
    // Address queries the bus has heard, with their times.
    std::vector<qint64> queryTimes() const
    {
        // Keeps only the address query frames, with the time each reached the bus, so the spacing
        // of retries can be checked.
        std::vector<qint64> out;
        for (const auto& e : bus->exchanges())
            if (e.request == kQuery)
                out.push_back(e.atMs);
        return out;
    }
};

TEST_F(ConsultaTest, FoundAddressIsUsedByEveryLaterFrame)
{
    // The instrument at 37 holds 4321 in register 80, which the follow-up request reads.
    bus->add(37).setRegs(80, {4321});
    auto l = link();
    const ConsultaResultado r = consulta(*l);
    EXPECT_EQ(r.estado, Estado::Found);
    EXPECT_EQ(r.endereco, 37);
    EXPECT_EQ(gEndereco, Valor(37));
    EXPECT_EQ(l->erroCRC(), 0);
    EXPECT_TRUE(dlg->calls.empty());
    // Exactly one frame went out and it is the query, so no retry was needed.
    ASSERT_EQ(ports.last()->written().size(), 1);
    EXPECT_EQ(ports.last()->written()[0], kQuery);

    // The screen's next request starts with the address found.
    EXPECT_TRUE(l->TxRx(conv::str(gEndereco.toNumber()) + ",03,00,80,00,01", 7));
    // A frame's first byte is the address, so 37 here shows that gEndereco reached the line.
    EXPECT_EQ(std::uint8_t(ports.last()->written().back()[0]), 37);
    // Ler_Word(0) reads the first register of the reply, which is the 4321 set above.
    EXPECT_EQ(ReplyReader(l->resposta()).Ler_Word(0), 4321);
}

struct FailCase {
    const char* name;
    std::function<void(SimBus&)> setup;
    Estado estado;
    int boxCount;   // -1: no box
};

class ConsultaFailures : public ConsultaTest, public ::testing::WithParamInterface<FailCase> {};

// Every failure keeps address 9 in both gEndereco and the result, after exactly one sending.
TEST_P(ConsultaFailures, KeepTheAddress)
{
    GetParam().setup(*bus);
    auto l = link();
    const ConsultaResultado r = consulta(*l);
    EXPECT_EQ(r.estado, GetParam().estado);
    EXPECT_EQ(gEndereco, Valor(9));
    EXPECT_EQ(r.endereco, 9);
    EXPECT_EQ(r.envios, 1);
    if (GetParam().boxCount < 0) {
        EXPECT_TRUE(dlg->calls.empty());
    } else {
        ASSERT_EQ(dlg->calls.size(), 1u);
        EXPECT_EQ(dlg->lastMsg().text, kNoAnswerBox + conv::str(GetParam().boxCount));
        EXPECT_EQ(dlg->lastMsg().title, "Aviso");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    }
    // Only a damaged reply counts as a CRC error. A wrong length or a missing reply leaves the
    // counter at 0.
    EXPECT_EQ(l->erroCRC(), GetParam().estado == Estado::BadCrc ? 1 : 0);
}

// A good reply is five bytes here, so the box counts read as follows: 0 with nothing on the bus, 6
// and 4 for a reply one byte too long or too short, and 10 when two instruments on one RS-232 line
// both answer. A complete reply that names address 0 gives 5 and is still refused. A bad CRC ends
// the query with no box at all.
INSTANTIATE_TEST_SUITE_P(
    Consulta, ConsultaFailures,
    ::testing::Values(
        FailCase{"NoInstrument", [](SimBus&) {}, Estado::NoAnswer, 0},
        FailCase{"SixByteReply", [](SimBus& b) { b.add(37).setFaults(fault([](SimFaults& f) { f.longByOne = true; })); },
                 Estado::NoAnswer, 6},
        FailCase{"ShortReply", [](SimBus& b) { b.add(37).setFaults(fault([](SimFaults& f) { f.shortByOne = true; })); },
                 Estado::NoAnswer, 4},
        FailCase{"TwoInstrumentsOnRs232", [](SimBus& b) { b.add(3); b.add(4); }, Estado::NoAnswer, 10},
        FailCase{"ReplyNamesAddressZero", [](SimBus& b) { b.add(0); }, Estado::NoAnswer, 5},
        FailCase{"BadCrcIsSilent", [](SimBus& b) { b.add(37).setFaults(fault([](SimFaults& f) { f.badCrc = true; })); },
                 Estado::BadCrc, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each form picks its own dialog title and measures its time-out from a different moment.
TEST_F(ConsultaTest, MessageStyles)
{
    struct Case {
        ConsultaOpcoes opcoes;
        const char* title;
        qint64 ends;   // the time-out starts once the request has left, where asked
    };
    // 4 characters at 1200 baud take 37 ms.
    const Case cases[] = {{ConsultaOpcoes::umaTentativa(ConsultaOpcoes::Aviso::Indicacao), "T043", 1000},
                          {ConsultaOpcoes::leituraConfiguracao(), "T081", 1037}};
    for (const Case& c : cases) {
        // Clears the recorder so each case sees only its own dialog.
        dlg->clear();
        auto l = link({}, "1200,n,8,2");
        const qint64 start = now();
        EXPECT_EQ(consulta(*l, c.opcoes).estado, Estado::NoAnswer);
        EXPECT_EQ(now() - start, c.ends);
        ASSERT_EQ(dlg->calls.size(), 1u);
        // Both forms show "NO ANSWER", not the byte-count box the default options use.
        EXPECT_EQ(dlg->lastMsg().text, "NO ANSWER");
        EXPECT_EQ(dlg->lastMsg().title, c.title);
    }
}

// Under any link type other than 232, including an empty Valor, every form returns NotAsked at
// once.
TEST_F(ConsultaTest, NothingIsAskedUnlessTheLinkIsRs232)
{
    bus->add(37);
    ClockTimer polling;
    polling.setInterval(1000);
    polling.start();
    const ConsultaOpcoes forms[] = {ConsultaOpcoes::umaTentativa(), ConsultaOpcoes::quatroTentativas(&polling),
                                    ConsultaOpcoes::peloLink()};
    auto l = link();
    for (const Valor& tipo : {Valor(485), Valor()}) {
        gTpCmn = tipo;
        for (const ConsultaOpcoes& o : forms) {
            const ConsultaResultado r = consulta(*l, o);
            EXPECT_EQ(r.estado, Estado::NotAsked);
            EXPECT_EQ(r.endereco, 9);
        }
    }
    // Nothing went out, no time passed and the polling timer kept running, so the four-try form
    // touches the timer only when it actually asks.
    EXPECT_TRUE(ports.last()->written().isEmpty());
    EXPECT_EQ(gEndereco, Valor(9));
    EXPECT_TRUE(dlg->calls.empty());
    EXPECT_TRUE(polling.isActive());
    EXPECT_EQ(now(), 0);
}

TEST_F(ConsultaTest, StrayBytesBeforeTheQueryDoNotCount)
{
    bus->add(37);
    auto l = link();
    // Two bytes wait in the receive buffer before the query is written. Found shows they are not
    // taken as part of the reply.
    ports.last()->inject(QByteArray("\x55\x55", 2));
    EXPECT_EQ(consulta(*l).estado, Estado::Found);
    EXPECT_EQ(gEndereco, Valor(37));
}

TEST_F(ConsultaTest, AReplyFasterThanTheWriteIsKept)
{
    bus->add(37);
    InstantPort* port = nullptr;
    // From here on link() gets its port from this factory, and port keeps a pointer to it so
    // writes can be read after the query.
    PortFactory::install([&]() -> std::unique_ptr<SerialPort> {
        auto p = std::make_unique<InstantPort>(bus);
        port = p.get();
        return p;
    });
    ClockTimer polling;
    for (const ConsultaOpcoes& o : {ConsultaOpcoes::umaTentativa(), ConsultaOpcoes::quatroTentativas(&polling)}) {
        // Resets the address so the second form must find 37 by itself.
        gEndereco = 9;
        auto l = link();
        const ConsultaResultado r = consulta(*l, o);
        EXPECT_EQ(r.estado, Estado::Found);
        // One sending and one write show that the reply already buffered when write returned was
        // used, not discarded and asked for again.
        EXPECT_EQ(r.envios, 1);
        EXPECT_EQ(port->writes, 1);
        EXPECT_EQ(gEndereco, Valor(37));
    }
    EXPECT_TRUE(dlg->calls.empty());
}

TEST_F(ConsultaTest, FourTriesEachOneTimeoutApartThenTheMessage)
{
    LinkOptions o;
    o.timeoutMs = 4000;   // the indication screen's time-out at 600 baud
    auto l = link(o, "600,n,8,2");
    ClockTimer polling;
    polling.setInterval(1000);
    int ticks = 0;
    // ticks counts timer firings. With a 1000 ms interval over 16 s it would be well above zero if
    // the timer kept running.
    QObject::connect(&polling, &ClockTimer::timeout, [&] { ++ticks; });
    polling.start();

    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::quatroTentativas(&polling));
    EXPECT_EQ(r.estado, Estado::NoAnswer);
    EXPECT_EQ(r.envios, 4);
    // Each sending waits the whole 4000 ms time-out from its own start, and after the fourth
    // sending the time-out runs out at 16000, before the box.
    EXPECT_EQ(queryTimes(), (std::vector<qint64>{0, 4000, 8000, 12000}));
    EXPECT_EQ(now(), 16000);
    ASSERT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(dlg->lastMsg().text, "NO ANSWER");
    EXPECT_EQ(dlg->lastMsg().title, "T043");
    EXPECT_EQ(ticks, 0);               // stopped while asking...
    EXPECT_TRUE(polling.isActive());   // ...and polling again with the old address
    EXPECT_EQ(gEndereco, Valor(9));
}

TEST_F(ConsultaTest, FourTriesStopAtTheFirstReply)
{
    auto& inst = bus->add(37);
    int heard = 0;
    // The first two queries get no reply, and the third is answered normally.
    inst.setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        if (++heard <= 2)
            return fault([](SimFaults& f) { f.noReply = true; });
        return std::nullopt;
    });
    auto l = link();
    ClockTimer polling;
    polling.setInterval(1000);
    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::quatroTentativas(&polling));
    EXPECT_EQ(r.estado, Estado::Found);
    EXPECT_EQ(r.envios, 3);
    EXPECT_EQ(gEndereco, Valor(37));
    // The timer was never started here, yet it runs after the address was found, so the four-try
    // form starts polling when it ends with a reply.
    EXPECT_TRUE(polling.isActive());
    EXPECT_TRUE(dlg->calls.empty());
}

TEST_F(ConsultaTest, FourTriesEndAtADamagedReplyWithoutPolling)
{
    bus->add(37).setFaults(fault([](SimFaults& f) { f.badCrc = true; }));
    auto l = link();
    ClockTimer polling;
    polling.setInterval(1000);
    polling.start();
    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::quatroTentativas(&polling));
    EXPECT_EQ(r.estado, Estado::BadCrc);
    EXPECT_EQ(r.envios, 1);
    EXPECT_EQ(l->erroCRC(), 1);
    // A bad CRC ends the four tries at once and, unlike a found address or no answer, leaves
    // polling stopped.
    EXPECT_FALSE(polling.isActive());
    EXPECT_TRUE(dlg->calls.empty());
    EXPECT_EQ(gEndereco, Valor(9));
}

TEST_F(ConsultaTest, DamagedRepliesCanCountAsFailedTries)
{
    auto& inst = bus->add(37);
    int n = 0;
    inst.setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        // The first two replies are damaged and the third is sound.
        if (++n <= 2)
            return SimFaults{.badCrc = true};
        return std::nullopt;
    });
    auto l = link();
    ClockTimer polling;
    polling.setInterval(1000);
    ConsultaOpcoes o = ConsultaOpcoes::quatroTentativas(&polling);
    // With this flag a damaged reply counts as a failed try, and the query is sent again.
    o.crcRuimTentaDeNovo = true;
    const ConsultaResultado r = consulta(*l, o);
    EXPECT_EQ(r.estado, Estado::Found);
    EXPECT_EQ(r.envios, 3);
    EXPECT_EQ(r.errosCRC, 2);
    EXPECT_EQ(gEndereco, Valor(37));
    EXPECT_TRUE(polling.isActive());

    // Damaged every time: after the fourth try the no-answer box.
    inst.setFaultHook({});
    inst.setFaults(fault([](SimFaults& f) { f.badCrc = true; }));
    const ConsultaResultado r2 = consulta(*l, o);
    EXPECT_EQ(r2.estado, Estado::NoAnswer);
    EXPECT_EQ(r2.envios, 4);
    EXPECT_EQ(r2.errosCRC, 4);
    // The first run showed no box, so this single box belongs to the all-damaged run.
    EXPECT_EQ(dlg->calls.size(), 1u);
}

TEST_F(ConsultaTest, FourTriesRetryAReplyNamingAddressZero)
{
    bus->add(0);
    auto l = link();
    ClockTimer polling;
    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::quatroTentativas(&polling));
    // A reply naming address 0 counts as a failed try: four sendings, then the box.
    EXPECT_EQ(r.estado, Estado::NoAnswer);
    EXPECT_EQ(r.envios, 4);
    EXPECT_EQ(gEndereco, Valor(9));
    EXPECT_EQ(dlg->calls.size(), 1u);
}

struct LinkFormCase {
    const char* name;
    std::function<void(SimBus&)> setup;
    Estado estado;
    int endereco;
};

class ConsultaPeloLink : public ConsultaTest, public ::testing::WithParamInterface<LinkFormCase> {};

// The screens that ask through their own link report as their link does.
TEST_P(ConsultaPeloLink, UsesTheScreensLink)
{
    GetParam().setup(*bus);
    auto l = link();
    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::peloLink());
    EXPECT_EQ(r.estado, GetParam().estado);
    EXPECT_EQ(gEndereco, Valor(GetParam().endereco));
    // value(0) yields an empty array when nothing was written, so this check also fails if no
    // query went out.
    EXPECT_EQ(ports.last()->written().value(0), kQuery);
    EXPECT_TRUE(dlg->calls.empty());
    // This form reports on panel 1 instead of a dialog: empty after a found address, and "NO
    // ANSWER" on any failure, bad CRC included.
    EXPECT_EQ(host.panels.value(1), GetParam().estado == Estado::Found ? "" : "NO ANSWER");
}

// Unlike the default form, a damaged reply here ends as NoAnswer.
INSTANTIATE_TEST_SUITE_P(
    Consulta, ConsultaPeloLink,
    ::testing::Values(
        LinkFormCase{"Found", [](SimBus& b) { b.add(37); }, Estado::Found, 37},
        LinkFormCase{"Timeout", [](SimBus&) {}, Estado::NoAnswer, 9},
        LinkFormCase{"AddressZero", [](SimBus& b) { b.add(0); }, Estado::NoAnswer, 9},
        LinkFormCase{"BadCrc", [](SimBus& b) { b.add(37).setFaults(fault([](SimFaults& f) { f.badCrc = true; })); },
                     Estado::NoAnswer, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsultaTest, ClosingTheScreenEndsTheQuerySilently)
{
    auto l = link();
    ClockTimer polling;
    polling.setInterval(1000);
    polling.start();
    // Marks the link as closing 300 ms into the first time-out.
    Clock::instance().schedule(300, nullptr, [&] { l->setFechando(); });
    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::quatroTentativas(&polling));
    EXPECT_EQ(r.estado, Estado::Closed);
    // The query returns as soon as the link closes, after one sending, with no box and with
    // polling left stopped.
    EXPECT_EQ(now(), 300);
    EXPECT_EQ(queryTimes().size(), 1u);
    EXPECT_TRUE(dlg->calls.empty());
    EXPECT_FALSE(polling.isActive());
}

TEST_F(ConsultaTest, APortThatCouldNotOpenHasItsOneMessage)
{
    // Every port opened from here on fails to open.
    ports.setOpenError(PortError::NoSuchPort);
    auto l = link();
    ASSERT_EQ(dlg->calls.size(), 1u);   // the port's message
    ClockTimer polling;
    const ConsultaResultado r = consulta(*l, ConsultaOpcoes::quatroTentativas(&polling));
    // The query gives NoAnswer without waiting out any time-out and without a second message.
    EXPECT_EQ(r.estado, Estado::NoAnswer);
    EXPECT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(now(), 0);
    EXPECT_EQ(gEndereco, Valor(9));
}
