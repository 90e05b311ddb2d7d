// The instrument clock: its frames, the range rules of the boxes, the clock
// comparison of the self-test, and both clock screens against a simulated
// instrument whose clock runs, in virtual time.
#include "fatiaespera.h"
#include "enderecoinvalido.h"
#include "relogioreal.h"
#include "servicotest.h"

#include "classic/service/frmrtc.h"
#include "classic/service/frmrtc01.h"
#include "app/relogio.h"

#include <QTest>

using namespace servicotest;

namespace {
// kEscrita is the write of kInicio's time to address 1. kEscritaTodos differs only in the address
// byte and the trailing CRC. kEscritaRemota differs from kEscrita in the year bytes and CRC.
const QByteArray kPedido = hex("01 03 00 AA 00 07 24 28");
const QByteArray kEscrita = hex("01 10 00 AA 00 07 0E 00 05 00 1E 00 0C 00 0F 00 03 00 00 07 E8 00 C4 63");
const QByteArray kEscritaTodos = hex("00 10 00 AA 00 07 0E 00 05 00 1E 00 0C 00 0F 00 03 00 00 07 E8 00 14 AF");
const QByteArray kEscritaRemota = hex("01 10 00 AA 00 07 0E 00 05 00 1E 00 0C 00 0F 00 03 00 00 00 18 00 31 A2");
// The simulated clock starts here, and runs on from this time in virtual time.
const QDateTime kInicio(QDate(2024, 3, 15), QTime(12, 30, 5));
} // namespace

TEST(Relogio, ReplyOfTheExampleDecodes)
{
    // This 19-byte reply also sets the size on the main-link panel in the remote test.
    const auto l = Relogio::decodificar(hex("01 03 0E 00 05 00 1E 00 0C 00 0F 00 03 00 00 07 E8 6F 46"));
    EXPECT_EQ(l.segundo, 5);
    EXPECT_EQ(l.minuto, 30);
    EXPECT_EQ(l.hora, 12);
    EXPECT_EQ(l.dia, 15);
    EXPECT_EQ(l.mes, 3);
    EXPECT_EQ(l.ano, 2024);
    // A year word above 32767 reads unsigned.
    EXPECT_EQ(Relogio::decodificar(hex("01 03 0E 00 00 00 00 00 00 00 01 00 01 00 00 FF FE 00 00")).ano, 65534);
    // Pads to four digits, so year register 24 shows as "0024".
    EXPECT_EQ(Relogio::quatroDigitos(24), "0024");
}

TEST(Relogio, RangeRulesOfTheBoxes)
{
    using C = Relogio::Caixa;
    struct Caso {
        C caixa;
        const char* texto;
        std::optional<QString> novo;
    };
    // regraFaixa returns nullopt to keep the text, an empty QString to clear the box, or a
    // replacement. Hour keeps 0 to 24 and clears 25 and -1. Minute clears 60. Text that does not
    // parse is kept. Day and month outside their range, including an empty day, become "1".
    const Caso casos[] = {
        {C::Hora, "25", QString()}, {C::Hora, "24", std::nullopt}, {C::Hora, "0", std::nullopt},
        {C::Hora, "-1", QString()}, {C::Minuto, "60", QString()},  {C::Minuto, "59", std::nullopt},
        {C::Minuto, "12,5", std::nullopt}, {C::Segundo, "", std::nullopt}, {C::Segundo, "abc", std::nullopt},
        {C::Dia, "0", QString("1")}, {C::Dia, "", QString("1")}, {C::Dia, "31", std::nullopt},
        {C::Dia, "32", QString("1")}, {C::Mes, "13", QString("1")}, {C::Mes, "12", std::nullopt},
        {C::Mes, "0", QString("1")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Relogio::regraFaixa(c.caixa, QString::fromLatin1(c.texto)), c.novo) << c.texto;
}

TEST(Relogio, TypedYearIsRoundedBeforeItsRangeTest)
{
    // Only 2000 to 2099 pass. The half cases match rounding halves to the even neighbour: 2024.5
    // gives 2024, 1999.5 gives 2000 and 2099.5 gives 2100.
    EXPECT_EQ(Relogio::anoDigitado("2000"), 2000);
    EXPECT_EQ(Relogio::anoDigitado("2099"), 2099);
    EXPECT_EQ(Relogio::anoDigitado("1999"), std::nullopt);
    EXPECT_EQ(Relogio::anoDigitado("2100"), std::nullopt);
    EXPECT_EQ(Relogio::anoDigitado(""), std::nullopt);
    // "0024" is 24, which is outside the century.
    EXPECT_EQ(Relogio::anoDigitado("0024"), std::nullopt);
    EXPECT_EQ(Relogio::anoDigitado("2099.5"), std::nullopt);   // 2100 after rounding
    EXPECT_EQ(Relogio::anoDigitado("2024.5"), 2024);
    EXPECT_EQ(Relogio::anoDigitado("1999.5"), 2000);
}

TEST(Relogio, ClockVerdictMeasuresRealSeconds)
{
    auto l = [](int h, int m, int s, int d = 15, int mes = 3, int a = 2024) {
        return Relogio::Leitura{s, m, h, d, mes, a};
    };
    const QDate hoje(2024, 3, 15);
    struct Caso {
        QDateTime pc;
        Relogio::Leitura inst;
        bool ok;
    };
    // 25 s apart passes and 31 s fails, so the limit lies between the two. The comparison uses
    // full date and time, so it holds across an hour and a month end. A date or hour that cannot
    // exist fails.
    const Caso casos[] = {
        {QDateTime(hoje, QTime(10, 15, 45)), l(10, 15, 20), true},    // 25 s
        {QDateTime(hoje, QTime(10, 15, 51)), l(10, 15, 20), false},   // 31 s
        {QDateTime(hoje, QTime(10, 59, 50)), l(11, 0, 5), true},      // 15 s across the hour
        {QDateTime(hoje, QTime(10, 0, 0)), l(9, 24, 0), false},       // 36 minutes
        {QDateTime(QDate(2024, 1, 31), QTime(23, 59, 50)), l(0, 0, 5, 1, 2), true},
        {QDateTime(QDate(2024, 1, 13), QTime(10, 0, 0)), l(10, 0, 0, 1, 2), false},   // 13 January, 1 February
        {QDateTime(hoje, QTime(10, 0, 0)), l(24, 0, 0), false},       // no such hour
        {QDateTime(hoje, QTime(10, 0, 0)), l(10, 0, 0, 31, 2), false},   // no such day
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Relogio::relogioConfere(c.pc, c.inst), c.ok) << c.pc.toString().toStdString();
    // From 10:59:50 to 11:00:05 is 15 s.
    EXPECT_EQ(Relogio::diferencaSegundos(QDateTime(hoje, QTime(10, 59, 50)), l(11, 0, 5)), 15);
}

// ---------------------------------------------------------------- frmRTC

class RelogioTela : public ServicoTest {
protected:
    // The simulated instrument's clock starts at kInicio and runs with virtual time.
    RelogioTela() { SimServico::relogio(bus->add(1), kInicio); }
    frmRTC* abrir()
    {
        tela = Screen::mostrar<frmRTC>(st);
        return tela;
    }
    QPointer<frmRTC> tela;
};

TEST_F(RelogioTela, PollShowsTheInstrumentClockBesideThePcClock)
{
    abrir();
    // The first poll goes out after 750 ms, not when the screen opens.
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_TRUE(main.isEnabled());
    vc.clock.advance(750);
    ASSERT_EQ(inst().requests().size(), 1u);
    EXPECT_EQ(inst().requests()[0].frame, kPedido);
    EXPECT_EQ(tela->txtHor->text(), "12");
    EXPECT_EQ(tela->txtMin->text(), "30");
    EXPECT_EQ(tela->txtSeg->text(), "05");
    EXPECT_EQ(tela->txtDia->text(), "15");
    EXPECT_EQ(tela->txtMes->text(), "03");
    EXPECT_EQ(tela->txtAno->text(), "2024");
    // Label4 and Label3 are filled on each poll beside the instrument boxes. Only their presence
    // is checked here.
    EXPECT_FALSE(tela->Label4->text().isEmpty());
    EXPECT_FALSE(tela->Label3->text().isEmpty());
    // The clock runs on.
    vc.clock.advance(3000);
    // Three seconds later the seconds box shows 05 + 3.
    EXPECT_EQ(tela->txtSeg->text(), "08");
}

TEST_F(RelogioTela, ReadValuesPassTheRangeRules)
{
    bus->remove(1);
    // A plain instrument whose clock does not run, with its seven clock registers set by hand.
    SimInstrument& i = bus->add(1);
    // The values go in as seconds, minute, hour, day, month, an unused zero, and year. Each read
    // value passes through regraFaixa.
    i.setRegs(170, {7, 60, 25, 0, 13, 0, 24});
    abrir();
    vc.clock.advance(750);
    EXPECT_EQ(tela->txtHor->text(), "");
    EXPECT_EQ(tela->txtMin->text(), "");
    EXPECT_EQ(tela->txtSeg->text(), "07");
    EXPECT_EQ(tela->txtDia->text(), "1");
    EXPECT_EQ(tela->txtMes->text(), "1");
    // Minute 60 and hour 25 clear, day 0 and month 13 become 1, and year 24 is padded.
    EXPECT_EQ(tela->txtAno->text(), "0024");
}

TEST_F(RelogioTela, AMouseClickInABoxStopsThePollButTheKeyboardDoesNot)
{
    abrir();
    vc.clock.advance(750);
    // Focus given by the keyboard leaves the poll running, as the second request shows.
    tela->txtMin->setFocus();
    vc.clock.advance(750);
    EXPECT_EQ(inst().requests().size(), 2u);
    // A mouse click stops the poll, so the typed 45 is not overwritten.
    QTest::mouseClick(tela->txtMin, Qt::LeftButton);
    tela->txtMin->setText("45");
    vc.clock.advance(3000);
    EXPECT_EQ(inst().requests().size(), 2u);
    EXPECT_EQ(tela->txtMin->text(), "45");
}

TEST_F(RelogioTela, NoAnswerKeepsTheBoxesAndSaysSo)
{
    abrir();
    vc.clock.advance(750);
    inst().setFaults(semResposta());
    const qint64 t0 = vc.clock.nowMs();
    vc.clock.advance(750);
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
    EXPECT_EQ(tela->txtHor->text(), "12");
    // The failed exchange waits for its reply, so virtual time moves at least 1500 ms although
    // only 750 were asked.
    EXPECT_GE(vc.clock.nowMs() - t0, 1500);
    inst().setFaults({});
    vc.clock.advance(1500);
    // A good reading clears the panel again.
    EXPECT_EQ(tela->statusPanel(1), "");
}

TEST_F(RelogioTela, SetFromThePcClockSendsTheTwentyFourByteFrameAndCloses)
{
    abrir();
    // Command1 writes the PC clock, which is virtual here and matches kInicio. It returns true
    // when the write is acknowledged.
    EXPECT_TRUE(tela->Command1_Click());
    const auto w = pedidos(inst(), 16);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], kEscrita);
    // The screen is either closing or already deleted.
    EXPECT_TRUE(!tela || tela->fechando());
}

TEST_F(RelogioTela, BroadcastSetGoesToAddressZeroAndClosesAfterItsWait)
{
    abrir();
    tela->Check1->setChecked(true);
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_TRUE(tela->Command1_Click());
    // No reply comes from the broadcast address. The set waits at least 1500 ms before it closes.
    EXPECT_GE(vc.clock.nowMs() - t0, 1500);
    const auto w = pedidos(inst(), 16);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], kEscritaTodos);
    // The broadcast does not change the stored address.
    EXPECT_EQ(st.gEndereco, 1);
    EXPECT_TRUE(!tela || tela->fechando());
}

// At a shared address that is no instrument's the poll and the set send
// nothing and the panel names the address; the box still sets every clock
// of the network, at the broadcast address.
TEST_F(RelogioTela, NoInstrumentAddressOnlyTheNetworkBoxSets)
{
    // The loop runs each address that no instrument can hold. It checks that the poll and the
    // per-instrument set send nothing, and that only the network box sends.
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        // Bus state is compared before and after to show that the refused set left every clock
        // unchanged.
        const QString antes = bus->stateText();   // the last broadcast set the clock
        abrir();
        vc.clock.advance(3 * 750);
        EXPECT_TRUE(enderecoinvalido::nomeado({tela->statusPanel(1)}, a, {}, "NO ANSWER"));
        // The panel is cleared so the next check proves the set wrote the address again.
        tela->setStatusPanel(1, QString());
        EXPECT_FALSE(tela->Command1_Click());
        EXPECT_TRUE(enderecoinvalido::nomeado({tela->statusPanel(1)}, a, {}, "NO ANSWER"));
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_EQ(bus->stateText(), antes);
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        tela->Check1->setChecked(true);
        EXPECT_TRUE(tela->Command1_Click());
        ASSERT_EQ(bus->exchanges().size(), 1u);
        EXPECT_EQ(bus->exchanges()[0].request, kEscritaTodos);
        // A successful broadcast closes the screen, and the next iteration opens a new one.
        flush();
        EXPECT_FALSE(tela);
    }
}

TEST_F(RelogioTela, SetWithoutAnAcknowledgementIsNotReportedAsDone)
{
    abrir();
    // Only the reply to the write is lost; the write itself reaches the instrument.
    inst().setNextFaults(semResposta());
    tela->txtDia->setText("15");
    tela->txtMes->setText("3");
    tela->txtAno->setText("2024");
    tela->txtHor->setText("12");
    tela->txtMin->setText("30");
    tela->txtSeg->setText("5");
    // Without an acknowledgement the set returns false and the screen stays open.
    EXPECT_FALSE(tela->Command2_Click());
    EXPECT_FALSE(tela->fechando());
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
    EXPECT_EQ(pedidos(inst(), 16).back(), kEscrita);
    EXPECT_EQ(inst().reg(172), 12);   // the instrument took it; nobody heard
}

TEST_F(RelogioTela, TypedValuesGoIntoTheFrameAsTheirNearestWholeNumbers)
{
    struct Caso {
        const char* minutos;
        int byte;
    };
    // Comma text gives 12, and the dot halves round to the even neighbour. An empty box sends 0.
    const Caso casos[] = {{"12,5", 12}, {"5.5", 6}, {"4.5", 4}, {"", 0}};
    for (const Caso& c : casos) {
        // A fresh screen is opened for each case, because a good set closes the screen.
        abrir();
        // Stops the poll so the typed boxes are not replaced by a reading.
        QTest::mouseClick(tela->txtMin, Qt::LeftButton);
        tela->txtHor->setText("24");
        tela->txtMin->setText(c.minutos);
        tela->txtSeg->setText("0");
        tela->txtDia->setText("31");
        tela->txtMes->setText("2");
        tela->txtAno->setText("2099");
        EXPECT_TRUE(tela->Command2_Click()) << c.minutos;
        const QByteArray f = pedidos(inst(), 16).back();
        ASSERT_EQ(f.size(), 24);
        EXPECT_EQ(std::uint8_t(f[10]), c.byte) << c.minutos;
        EXPECT_EQ(std::uint8_t(f[12]), 24);   // hour 24 is kept and sent
        EXPECT_EQ(std::uint8_t(f[14]), 31);   // the day is not tested against the month
        // The year 2099 goes in as 8 × 256 + 51.
        EXPECT_EQ(f.mid(19, 3), bytes({8, 51, 0}));
        flush();
    }
}

TEST_F(RelogioTela, YearOutsideTheCenturyIsRefusedAndNothingIsSent)
{
    // Each refused year gets a fresh screen and a cleared dialog log.
    for (const char* ano : {"1999", "", "2100", "0024"}) {
        dlg->clear();
        abrir();
        tela->txtAno->setText(QString::fromLatin1(ano));
        EXPECT_FALSE(tela->Command2_Click());
        EXPECT_EQ(dlg->lastMsg().text, "YEAR 2000 TO 2099");
        EXPECT_EQ(dlg->lastMsg().title, "T082");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
        // The refused year clears its box. No write goes out and the screen stays open.
        EXPECT_EQ(tela->txtAno->text(), "");
        EXPECT_FALSE(tela->fechando());
        EXPECT_TRUE(pedidos(inst(), 16).empty()) << ano;
    }
    // On the last screen opened, 2000 is accepted and exactly one write goes out.
    tela->txtAno->setText("2000");
    EXPECT_TRUE(tela->Command2_Click());
    EXPECT_EQ(pedidos(inst(), 16).size(), 1u);
}

TEST_F(RelogioTela, PortThatCannotBeOpenedLeavesTheScreenOpenAndOffline)
{
    ports.setOpenError(PortError::NoSuchPort);
    abrir();
    // Opening the screen gives one box for the port, and the screen stays open without polling.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    vc.clock.advance(750);
    EXPECT_EQ(tela->statusPanel(1), "INVALID PORT");   // the port's failure, not the instrument's
    EXPECT_TRUE(tela->isVisible());
}

// ------------------------------------------------------------- frmRTC_01

namespace {
// Acts as the LinkHost of the main link. It keeps only panel 1's text, returns that text for any
// panel, and takes its texts from st.
struct PainelPrincipal : LinkHost {
    QString painel;
    ProgramState* st = nullptr;
    void setStatusPanel(int p, const QString& t) override
    {
        if (p == 1)
            painel = t;
    }
    QString statusPanel(int) const override { return painel; }
    QString text(const QString& key) const override { return st->texto(key); }
};
} // namespace

class RelogioRemoto : public RelogioTela {
protected:
    RelogioRemoto()
    {
        // Must be set before the link is built, since text() reads through st.
        host.st = &st;
        LinkOptions o;
        o.variantePrincipal = true;
        // Builds the main window's serial link on port 1. The remote screen reaches the instrument
        // through st.mainLink.
        principal = std::make_unique<LinkSerial>(o, &host, st);
        principal->abrirPorta(1, st.gParCom);
        st.mainLink = principal.get();
        // The main link waits 500 ms for a reply unless a test changes this.
        st.gTmrOut = 500;
    }
    ~RelogioRemoto() override
    {
        // Screens are closed and flushed while principal still exists. mainLink is cleared before
        // principal is destroyed.
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        flush();
        st.mainLink = nullptr;
    }
    frmRTC_01* abrirRemoto()
    {
        remoto = Screen::mostrar<frmRTC_01>(st);
        return remoto;
    }
    PainelPrincipal host;
    std::unique_ptr<LinkSerial> principal;
    QPointer<frmRTC_01> remoto;
};

TEST_F(RelogioRemoto, ReadsOverTheMainLinkAndSetsYearMinus2000)
{
    abrirRemoto();
    // The remote screen has no Frame1 group box.
    EXPECT_FALSE(remoto->findChild<QGroupBox*>("Frame1"));
    vc.clock.advance(750);
    ASSERT_EQ(inst().requests().size(), 1u);
    EXPECT_EQ(inst().requests()[0].frame, kPedido);
    EXPECT_EQ(remoto->txtAno->text(), "2024");
    // The main link reports on the host's panel, not the screen's. The 19 bytes are the size of
    // the clock reply.
    EXPECT_EQ(host.painel, " RX -  19 Bytes");
    QTest::mouseClick(remoto->txtSeg, Qt::LeftButton);
    // The mouse click first stops the poll, so the typed second stays.
    remoto->txtSeg->setText("5");
    remoto->Command2_Click();
    // Over the main link the year goes out as 2024 − 2000 = 24.
    EXPECT_EQ(pedidos(inst(), 16).back(), kEscritaRemota);
    EXPECT_TRUE(!remoto || remoto->fechando());
    // The year register now holds 24: read back it shows 0024.
    abrirRemoto();
    vc.clock.advance(750);
    // The year register now holds 24, and on read-back it is padded to "0024".
    EXPECT_EQ(remoto->txtAno->text(), "0024");
}

TEST_F(RelogioRemoto, SetWithoutAnswerStaysOpenAndTheMainBarSaysSo)
{
    abrirRemoto();
    vc.clock.advance(750);
    QTest::mouseClick(remoto->txtSeg, Qt::LeftButton);
    inst().setNextFaults(semResposta());
    remoto->Command2_Click();
    EXPECT_FALSE(remoto->fechando());
    // The error goes to the main bar, and the screen's own panel stays empty.
    EXPECT_EQ(host.painel, "NO ANSWER");
    EXPECT_EQ(remoto->statusPanel(1), "");
}

TEST_F(RelogioRemoto, ASetAskedDuringAPollIsSentAfterIt)
{
    abrirRemoto();
    vc.clock.advance(750);
    // The click comes while the next poll waits for its reply.
    bool clicado = false;
    // Fires on every send over the main link. Only the first send, a poll, schedules the click.
    QObject::connect(principal.get(), &LinkSerial::enviado, remoto.data(), [this, &clicado] {
        if (clicado)
            return;
        clicado = true;
        // Clicks 5 ms after the poll is sent, while the link still waits for its reply. The set
        // must be held as pending.
        vc.clock.schedule(5, remoto.data(), [this] {
            EXPECT_TRUE(principal->emEspera());
            remoto->Command2_Click();
            EXPECT_TRUE(remoto->setPendente());
        }, false);
    });
    vc.clock.advance(1500);
    ASSERT_TRUE(clicado);
    const auto& rq = inst().requests();
    ASSERT_EQ(rq.size(), 3u);
    // After the first poll the order is the pending poll (function 3), then the write (function
    // 16).
    EXPECT_EQ(std::uint8_t(rq[1].frame[1]), 3);
    EXPECT_EQ(std::uint8_t(rq[2].frame[1]), 16);
    EXPECT_TRUE(!remoto || remoto->fechando());
}

TEST_F(RelogioRemoto, WithoutTheMainLinkNothingIsSentAndTheScreenSaysSo)
{
    // With the main link's port closed, the screen cannot reach the instrument.
    principal->fecharPorta();
    abrirRemoto();
    vc.clock.advance(750);
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_EQ(remoto->statusPanel(1), "NO ANSWER");
    remoto->txtAno->setText("2024");
    remoto->Command2_Click();
    // The set fails, so the screen stays open.
    EXPECT_FALSE(remoto->fechando());
}

// The same over the main link: the main window's panel hears nothing, so
// this screen's panel names the address.
TEST_F(RelogioRemoto, NoInstrumentAddressOnlyTheNetworkBoxSets)
{
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        const QString antes = bus->stateText();   // the last broadcast set the clock
        abrirRemoto();
        vc.clock.advance(3 * 750);
        EXPECT_TRUE(enderecoinvalido::nomeado({remoto->statusPanel(1)}, a, {}, "NO ANSWER"));
        // Fills every box so the set has valid values to send and is refused only for its address.
        const std::pair<QLineEdit*, const char*> caixas[] = {{remoto->txtHor, "12"}, {remoto->txtMin, "30"},
                                                             {remoto->txtSeg, "5"},  {remoto->txtDia, "15"},
                                                             {remoto->txtMes, "3"},  {remoto->txtAno, "2024"}};
        for (const auto& [caixa, texto] : caixas)
            caixa->setText(QString::fromLatin1(texto));
        remoto->setStatusPanel(1, QString());
        remoto->Command2_Click();
        EXPECT_FALSE(remoto->fechando());
        EXPECT_TRUE(enderecoinvalido::nomeado({remoto->statusPanel(1)}, a, {}, "NO ANSWER"));
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_EQ(bus->stateText(), antes);
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        remoto->Check1->setChecked(true);
        remoto->Command2_Click();
        ASSERT_EQ(bus->exchanges().size(), 1u);
        // A broadcast over the main link also carries the year minus 2000.
        EXPECT_EQ(bus->exchanges()[0].request,
                  hex("00 10 00 AA 00 07 0E 00 05 00 1E 00 0C 00 0F 00 03 00 00 00 18 00 E1 6E"));
        flush();
        EXPECT_FALSE(remoto);
    }
}

TEST_F(RelogioRemoto, ClosingDuringTheMainLinkWaitOnTheRealClock)
{
    // Switches to the real clock. The close must end a real 30 s reply wait.
    Clock::install(nullptr);
    // No reply ever comes, so the poll waits for the full gTmrOut.
    inst().setFaults(semResposta());
    abrirRemoto();
    st.gTmrOut = 30000;   // the main link's reply wait made long
    QPointer<frmRTC_01> r = remoto;
    bool fechouEsperando = false;
    Fecho fecho;
    QObject::connect(principal.get(), &LinkSerial::enviado, r.data(), [&] {
        // Once a frame is sent, the screen closes 50 ms later while the link waits. It must hide
        // at once.
        QTimer::singleShot(50, r.data(), [&] {
            fechouEsperando = principal->emEspera();
            fecho.fechar(r);
            EXPECT_FALSE(r->isVisible());
        });
    });
    // Runs events in short slices until the screen is deleted or 60 s pass.
    while (!r.isNull() && fecho.agora() < 60000) {
        fatiaDeEspera();
        flush();
    }
    EXPECT_TRUE(fechouEsperando);
    EXPECT_TRUE(r.isNull());
    EXPECT_FALSE(principal->emEspera());
    ASSERT_TRUE(fecho.fechou());
    // The close ended the wait, which would otherwise have run for 30 s.
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the 30 s wait ended at the close
    // Puts the virtual clock back for the tests that follow.
    Clock::install(&vc.clock);
}
