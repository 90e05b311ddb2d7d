/*
 * Tests JanelaRegistros, which runs one window operation on the instrument at address 5. It writes
 * a function 16 command block, polls the status registers where the request calls for it until the
 * instrument is ready, then reads the data blocks and returns them with an end state (Fim).
 * trace() condenses what the simulated instrument heard into W, P and R tokens, so each test
 * checks the whole sequence of frames. lose() drops replies to chosen frames to test the limit of
 * four sendings. Addresses 0, 256, 257 and -1, and values no register holds, are refused before
 * anything is sent.
 */
#include "linkfixture.h"

#include "link/frame.h"
#include "link/janelaregistros.h"

namespace {
using Fim = ResultadoJanela::Fim;

// Reads a 16-bit value from frame bytes i and i+1, high byte first.
int u16(const QByteArray& f, int i)
{
    return (std::uint8_t(f[i]) << 8) | std::uint8_t(f[i + 1]);
}

// A status poll is an 8-byte function 3 read starting at janela::kStatus, while isRead matches a
// read by its first register.
bool isPoll(const QByteArray& f)
{
    return f.size() == 8 && f[1] == 3 && u16(f, 2) == janela::kStatus;
}

bool isRead(const QByteArray& f, int first)
{
    return f.size() == 8 && f[1] == 3 && u16(f, 2) == first;
}

SimFaults noReply()
{
    SimFaults f;
    f.noReply = true;
    return f;
}
} // namespace

class JanelaTest : public LinkTest {
protected:
    JanelaTest()
    {
        // Every test has an instrument at 5, the address run() uses.
        inst = &bus->add(5);
        inst->useWindowBehaviours();
    }
    SimInstrument* inst = nullptr;

    ResultadoJanela run(const PedidoJanela& p)
    {
        // Builds a fresh link for each run, so no link state carries over between operations.
        auto l = link();
        return JanelaRegistros(*l, 5, p);
    }
    // The requests the instrument heard, in short: "W40" a command write,
    // "P10" a status poll of 10 registers, "R500+120" a data read.
    QString trace() const
    {
        QStringList out;
        for (const auto& r : inst->requests()) {
            const QByteArray& f = r.frame;
            // Byte 7 is the first register written, after the address, function, start, count and
            // byte count, so W shows the command code.
            if (f[1] == 16 && u16(f, 2) == janela::kComando && u16(f, 4) == 5)
                out << QStringLiteral("W%1").arg(u16(f, 7));
            else if (isPoll(f))
                out << QStringLiteral("P%1").arg(u16(f, 4));
            else if (f[1] == 3)
                out << QStringLiteral("R%1+%2").arg(u16(f, 2)).arg(u16(f, 4));
            else
                out << QStringLiteral("?");
        }
        return out.join(QLatin1Char(' '));
    }
    // Replies to the first `n` requests matching `which` are lost on the line.
    void lose(std::function<bool(const QByteArray&)> which, int n)
    {
        // The counter sits behind a shared_ptr so the copy of the lambda the instrument keeps
        // shares one count that outlives this call.
        auto seen = std::make_shared<int>(0);
        inst->setFaultHook([which, n, seen](const QByteArray& f) -> std::optional<SimFaults> {
            if (which(f) && ++*seen <= n)
                return noReply();
            return std::nullopt;
        });
    }
};

TEST_F(JanelaTest, SagSwellReadyAtTheFirstPollIsReadAtOnce)
{
    const ResultadoJanela r = run(PedidoJanela::sagSwell(0, 120));
    EXPECT_EQ(r.fim, Fim::Complete);
    EXPECT_TRUE(r.comandoConfirmado);
    // The first poll already reports ready, so one poll is made and the data read follows it.
    EXPECT_EQ(r.polls, 1);
    EXPECT_EQ(trace(), "W40 P10 R500+120");
    ASSERT_EQ(inst->windowCommands().size(), 1u);
    EXPECT_EQ(inst->windowCommands()[0].params, (SimInstrument::WindowParams{0, 120, 0, 1}));
    ASSERT_EQ(r.blocos.size(), 1u);
    // 245 bytes: address, function and byte count, 240 data bytes for 120 registers, then two CRC
    // bytes.
    EXPECT_EQ(r.blocos[0].resposta.size(), 245);
    // registros(500, 120) returns the values read from register 500 onward.
    const auto regs = r.registros(500, 120);
    ASSERT_EQ(regs.size(), 120u);
    for (int k = 0; k < 120; ++k)
        EXPECT_EQ(regs[std::size_t(k)], SimInstrument::sagSwellValue(k / 6, k % 6)) << k;
}

TEST_F(JanelaTest, CommandBlockOnTheLine)
{
    auto l = link();
    JanelaRegistros(*l, 5, PedidoJanela::dadosOscilografia(3, 300, 2, 7, {}));
    // Function 16 from 495, 5 registers, 10 bytes: 35, 300, 2, 7, 1.
    EXPECT_EQ(ports.last()->written().value(0),
              withCrc(QByteArray::fromHex("051001ef00050a" "0023" "012c" "0002" "0007" "0001")));
}

struct PollCase {
    int busyPolls;
    const char* trace;
    Fim fim;
};

class JanelaPolls : public JanelaTest, public ::testing::WithParamInterface<PollCase> {};

// At most five polls are answered; the status of the first four decides.
TEST_P(JanelaPolls, StatusDecides)
{
    // The instrument reports busy for the first busyPolls polls, and -1 keeps it busy.
    inst->setWindowBusyPolls(GetParam().busyPolls);
    const ResultadoJanela r = run(PedidoJanela::sagSwell(0, 12));
    EXPECT_EQ(trace(), GetParam().trace);
    EXPECT_EQ(r.fim, GetParam().fim);
    // Blocks are returned exactly when the operation completes.
    EXPECT_EQ(r.blocos.empty(), GetParam().fim != Fim::Complete);
}

// With 3 busy polls the fourth poll reports ready and the read follows. With 4 busy polls a fifth
// poll is still sent and answered, but the operation ends NotReady without a read.
INSTANTIATE_TEST_SUITE_P(
    Janela, JanelaPolls,
    ::testing::Values(PollCase{0, "W40 P10 R500+12", Fim::Complete},
                      PollCase{3, "W40 P10 P10 P10 P10 R500+12", Fim::Complete},
                      PollCase{4, "W40 P10 P10 P10 P10 P10", Fim::NotReady},
                      PollCase{-1, "W40 P10 P10 P10 P10 P10", Fim::NotReady}),
    [](const auto& info) {
        const int n = info.param.busyPolls;
        // Names each case from busyPolls for the test report.
        return n < 0 ? std::string("NeverReady") : "BusyPolls" + std::to_string(n);
    });

struct LostCase {
    int lost;
    const char* trace;
    Fim fim;
};

class JanelaLostPolls : public JanelaTest, public ::testing::WithParamInterface<LostCase> {};

// A poll is sent again while it times out; reaching its fourth sending ends
// the operation, even when that one is answered.
TEST_P(JanelaLostPolls, FourthSendingEnds)
{
    lose(isPoll, GetParam().lost);
    const ResultadoJanela r = run(PedidoJanela::sagSwell(0, 12));
    EXPECT_EQ(trace(), GetParam().trace);
    EXPECT_EQ(r.fim, GetParam().fim);
    if (GetParam().lost > 3) {
        EXPECT_EQ(host.panels.value(1), "NO ANSWER");   // the link's notice is the only report
    }
    EXPECT_TRUE(dlg->calls.empty());
}

// One lost reply means one resend, and the read still follows. With three lost, the fourth sending
// ends the operation TimedOut, and more losses change nothing.
INSTANTIATE_TEST_SUITE_P(Janela, JanelaLostPolls,
                         ::testing::Values(LostCase{1, "W40 P10 P10 R500+12", Fim::Complete},
                                           LostCase{2, "W40 P10 P10 P10 R500+12", Fim::Complete},
                                           LostCase{3, "W40 P10 P10 P10 P10", Fim::TimedOut},
                                           LostCase{9, "W40 P10 P10 P10 P10", Fim::TimedOut}),
                         [](const auto& info) { return "Lost" + std::to_string(info.param.lost); });

TEST_F(JanelaTest, SendingsCountPerPoll)
{
    // Busy once, then two lost sendings of the second poll: still within limits.
    inst->setWindowBusyPolls(1);
    // Counts every poll frame heard, resends included.
    auto polls = std::make_shared<int>(0);
    inst->setFaultHook([polls](const QByteArray& f) -> std::optional<SimFaults> {
        // Replies to the second and third poll frames are lost, so the second poll is sent three
        // times, one short of the sending that would end the operation.
        if (isPoll(f) && (++*polls == 2 || *polls == 3))
            return noReply();
        return std::nullopt;
    });
    const ResultadoJanela r = run(PedidoJanela::sagSwell(0, 12));
    EXPECT_EQ(trace(), "W40 P10 P10 P10 P10 R500+12");
    EXPECT_EQ(r.fim, Fim::Complete);
    // polls counts polls, not sendings, so four poll frames made two polls.
    EXPECT_EQ(r.polls, 2);
}

TEST_F(JanelaTest, OscillographyHeaderArrivesInThePoll)
{
    inst->setWindowBusyPolls(1);
    const ResultadoJanela r = run(PedidoJanela::cabecalhoOscilografia());
    EXPECT_EQ(r.fim, Fim::Complete);
    // The header comes inside an 80-register poll. The first poll is busy and the second carries
    // the header, with no separate read.
    EXPECT_EQ(trace(), "W31 P80 P80");
    // 165 bytes: three header bytes, 160 for 80 registers and two CRC bytes.
    EXPECT_EQ(r.status.size(), 165);
    // value_or(1) makes a missing register 499 fail the check.
    EXPECT_EQ(r.registro(499).value_or(1) & 0xFF, 0);
    const auto header = r.registros(500, SimInstrument::kOscHeaderRegisters);
    ASSERT_EQ(header.size(), std::size_t(SimInstrument::kOscHeaderRegisters));
    for (int k = 0; k < SimInstrument::kOscHeaderRegisters; ++k)
        EXPECT_EQ(header[std::size_t(k)], SimInstrument::oscHeaderValue(k));
}

TEST_F(JanelaTest, OscillographyHeaderPollEndsAtItsFirstTimeout)
{
    lose(isPoll, 1);
    const ResultadoJanela r = run(PedidoJanela::cabecalhoOscilografia());
    EXPECT_EQ(r.fim, Fim::TimedOut);
    // Unlike the sagSwell polls, this poll is not sent again after its time-out.
    EXPECT_EQ(trace(), "W31 P80");
    EXPECT_TRUE(r.blocos.empty());
}

TEST_F(JanelaTest, WaveformCaptureReadsTwelveBlocksAfterOneWrite)
{
    const ResultadoJanela r = run(PedidoJanela::formasDeOnda({1, 2, 3, 4, 5, 6}, 250));
    EXPECT_EQ(r.fim, Fim::Complete);
    // No poll here: twelve 125-register reads, two per channel, each channel starting 256
    // registers after the previous one (500, 756, 1012 and so on).
    EXPECT_EQ(trace(), "W10 R500+125 R625+125 R756+125 R881+125 R1012+125 R1137+125 "
                       "R1268+125 R1393+125 R1524+125 R1649+125 R1780+125 R1905+125");
    EXPECT_EQ(inst->windowCommands()[0].params, (SimInstrument::WindowParams{4, 3, 2, 1}));
    ASSERT_EQ(r.blocos.size(), 12u);
    for (const auto& b : r.blocos)
        EXPECT_EQ(b.resposta.size(), 255);
    for (int c = 1; c <= 6; ++c) {
        // primeiroDoCanal(c) gives the same channel starts the trace shows.
        const auto samples = r.registros(janela::primeiroDoCanal(c), 250);
        ASSERT_EQ(samples.size(), 250u);
        for (int i = 0; i < 250; ++i)
            ASSERT_EQ(samples[std::size_t(i)], SimInstrument::waveSample(c, i)) << c << ' ' << i;
    }
}

TEST_F(JanelaTest, WaveformScreenReadsOneChannelAs125And3)
{
    const ResultadoJanela r = run(PedidoJanela::formasDeOnda({2}, 128));
    EXPECT_EQ(r.fim, Fim::Complete);
    // The 128 samples of channel 2 take one 125-register read from 756 and one 3-register read
    // from 881.
    EXPECT_EQ(trace(), "W10 R756+125 R881+3");
    EXPECT_EQ(r.registro(756 + 127), SimInstrument::waveSample(2, 127));
}

TEST_F(JanelaTest, WaveformCaptureEndsAtATimeoutAndKeepsWhatWasRead)
{
    for (int first : {1012, 1137}) {   // channel 3: its first block, then its second
        // Empties the instrument's records so trace() shows only this pass.
        inst->clearRecords();
        lose([first](const QByteArray& f) { return isRead(f, first); }, 1);
        const ResultadoJanela r = run(PedidoJanela::formasDeOnda({1, 2, 3, 4, 5, 6}, 250));
        EXPECT_EQ(r.fim, Fim::TimedOut);
        EXPECT_TRUE(trace().endsWith(QStringLiteral("R%1+125").arg(first))) << trace().toStdString();
        // A lost data read here is not sent again. The operation ends at it and keeps the blocks
        // before it: four when channel 3's first block is lost, five when its second is.
        EXPECT_EQ(r.blocos.size(), first == 1012 ? 4u : 5u);
        EXPECT_EQ(r.registro(881 + 124), SimInstrument::waveSample(2, 249));
        // The lost block's first register is absent from the result.
        EXPECT_FALSE(r.registro(first));
    }
}

TEST_F(JanelaTest, CommandsWithoutPollAreReadWithoutDelay)
{
    // harmonicos reads its two 64-register blocks right after the write, with no poll.
    const ResultadoJanela r = run(PedidoJanela::harmonicos({{500, 64}, {564, 64}}));
    EXPECT_EQ(r.fim, Fim::Complete);
    EXPECT_EQ(trace(), "W20 R500+64 R564+64");
    EXPECT_EQ(r.registro(564 + 63), SimInstrument::harmonicValue(127));
    // The first read goes out as soon as the 8-byte reply is in: 19 + 8
    // characters at 9600 baud and the instrument's 1 ms turnaround.
    const auto& ex = bus->exchanges();
    ASSERT_GE(ex.size(), 2u);
    // The gap from the command's sending to the first read holds only the line time of the two
    // frames and the turnaround, so any poll or wait would make it longer.
    EXPECT_EQ(ex[1].atMs - ex[0].atMs, 32);
}

struct DataLostCase {
    int lost;
    const char* trace;
    Fim fim;
    std::size_t blocks;
};

class JanelaLostData : public JanelaTest, public ::testing::WithParamInterface<DataLostCase> {};

TEST_P(JanelaLostData, OscillographyBlocksAreSentUpToFourTimes)
{
    // Replies to the read at 596 are lost for the first `lost` sendings.
    lose([](const QByteArray& f) { return isRead(f, 596); }, GetParam().lost);
    const ResultadoJanela r = run(PedidoJanela::dadosOscilografia(2, 7, 3, 0, {{500, 96}, {596, 96}}));
    EXPECT_EQ(trace(), GetParam().trace);
    EXPECT_EQ(r.fim, GetParam().fim);
    EXPECT_EQ(r.blocos.size(), GetParam().blocks);
    EXPECT_EQ(inst->windowCommands()[0].cmd, 34);
    // The block at 500 survives in every case.
    EXPECT_EQ(r.registro(500 + 95), SimInstrument::oscDataValue(2, 7, 3, 95));
}

// Two losses mean three sendings and completion. With three losses, the fourth sending ends the
// operation TimedOut even though the instrument answers it, and only the block at 500 is kept.
INSTANTIATE_TEST_SUITE_P(
    Janela, JanelaLostData,
    ::testing::Values(DataLostCase{0, "W34 P10 R500+96 R596+96", Fim::Complete, 2},
                      DataLostCase{2, "W34 P10 R500+96 R596+96 R596+96 R596+96", Fim::Complete, 2},
                      DataLostCase{3, "W34 P10 R500+96 R596+96 R596+96 R596+96 R596+96", Fim::TimedOut, 1}),
    [](const auto& info) { return "Lost" + std::to_string(info.param.lost); });

TEST_F(JanelaTest, CommandsWithNothingToReadReportTheirWrite)
{
    // A command with nothing to read completes once its write is answered.
    EXPECT_EQ(run(PedidoJanela::dispararOscilografia()).fim, Fim::Complete);
    EXPECT_EQ(inst->windowCommands().back().params, (SimInstrument::WindowParams{0, 0, 0, 1}));

    ASSERT_GT(inst->sagSwellRecords(), 0);
    EXPECT_EQ(run(PedidoJanela::apagarSagSwell()).fim, Fim::Complete);
    EXPECT_EQ(inst->sagSwellRecords(), 0);
    // The same instrument heard both runs, and each run sent only its command write.
    EXPECT_EQ(trace(), "W30 W41");

    inst->setFaults(noReply());
    const ResultadoJanela lost = run(PedidoJanela::apagarSagSwell());
    EXPECT_EQ(lost.fim, Fim::TimedOut);
    // A lost write reply leaves the command unconfirmed.
    EXPECT_FALSE(lost.comandoConfirmado);
}

TEST_F(JanelaTest, NothingIsSentThatCannotBe)
{
    auto l = link();
    // A count of 70000 or a first register of -1 cannot be put in the command block, so nothing is
    // sent.
    EXPECT_EQ(JanelaRegistros(*l, 5, PedidoJanela::sagSwell(0, 70000)).fim, Fim::NotSent);
    EXPECT_EQ(JanelaRegistros(*l, 5, PedidoJanela::sagSwell(-1, 12)).fim, Fim::NotSent);
    for (int a : {0, 256, 257, -1}) {
        EXPECT_EQ(JanelaRegistros(*l, a, PedidoJanela::apagarSagSwell()).fim, Fim::NotSent) << a;
        // textoFalha names the refused address.
        EXPECT_EQ(l->textoFalha(), "Endereço do instrumento inválido: " + QString::number(a));
    }
    EXPECT_EQ(vc.clock.nowMs(), 0);   // refused at once, never retried
    EXPECT_TRUE(ports.last()->written().isEmpty());
}

TEST_F(JanelaTest, AnAddressNoInstrumentHasIsRefusedAtOnceAndNamedInThePanel)
{
    // 0 is the broadcast, which no window command may reach; 256 and 257 no
    // byte holds (as a byte they would be the broadcast and instrument 1).
    bus->add(1).useWindowBehaviours();
    for (const bool repetido : {false, true}) {
        for (const int a : {0, 256, 257}) {
            SCOPED_TRACE(a);
            auto l = link();
            host.panels.clear();
            PedidoJanela p = PedidoJanela::sagSwell(0, 12);
            // comandoRepetido makes no difference to the refusal.
            p.comandoRepetido = repetido;
            const qint64 antes = now();
            const ResultadoJanela r = JanelaRegistros(*l, a, p);
            EXPECT_EQ(r.fim, Fim::NotSent);
            EXPECT_FALSE(r.comandoConfirmado);
            EXPECT_EQ(now(), antes);   // no time-out waited out
            EXPECT_TRUE(ports.last()->written().isEmpty());
            EXPECT_TRUE(l->enderecoRecusado());
            EXPECT_EQ(host.panels.value(1), QStringLiteral("Endereço do instrumento inválido: %1").arg(a));
        }
    }
    // Over all six runs nothing reached the bus.
    EXPECT_TRUE(bus->exchanges().empty());
}

TEST_F(JanelaTest, ClosingTheScreenEndsTheOperation)
{
    // The instrument never reports ready, so only closing the screen can end the polling.
    inst->setWindowBusyPolls(-1);
    auto l = link();
    Clock::instance().schedule(100, nullptr, [&] { l->setFechando(); });
    const ResultadoJanela r = JanelaRegistros(*l, 5, PedidoJanela::sagSwell(0, 12));
    EXPECT_EQ(r.fim, Fim::Closed);
    const QString sent = trace();
    // Advancing the clock 10 s after the return adds no frames, so nothing keeps sending once the
    // operation has ended.
    vc.clock.advance(10000);
    EXPECT_EQ(trace(), sent);
    EXPECT_FALSE(sent.contains(QLatin1Char('R')));
}
