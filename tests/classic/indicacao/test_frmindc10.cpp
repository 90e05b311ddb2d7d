// The classic indication screen and its maximum and minimum screens against
// a simulated instrument, in virtual time.
#include "indtest.h"

#include "classic/indicacao/frmindc10.h"
#include "classic/indicacao/frmindc11.h"

using ClassicIndication::leitura;

class IndC10Test : public IndTest {
protected:
    frmIndC10* abrir()
    {
        tela = Screen::mostrar<frmIndC10>(st);
        return tela;
    }
    QPointer<frmIndC10> tela;
};

TEST_F(IndC10Test, Rs485PollsAndShowsTheReadingsInTheInstrumentsUnits)
{
    st.gEndereco = 5;
    instrumento(5);
    abrir();
    EXPECT_FALSE(principal.isEnabled());
    EXPECT_EQ(tela->windowTitle(), "T030 5");
    EXPECT_EQ(tela->quadro("Frame6")->title(), "Cos PHI");
    EXPECT_EQ(tela->quadro("Frame4")->title(), "T034");
    vc.clock.advance(1099);
    EXPECT_TRUE(pedidos().isEmpty());   // the first poll one interval after loading
    vc.clock.advance(300);
    ASSERT_EQ(pedidos(), QStringList{"05 03 00 50 00 45 85 ac"});
    const std::pair<const char*, const char*> vistos[] = {
        {"lblI1", "5.000"},   {"lblI2", "2.500"}, {"lblU1", "220.0"},  {"lblU12", "381.1"},   {"lblP1", "1000"},
        {"lblPT", "3000"},    {"lblDPt", "3000"}, {"lblDI1", "5.000"}, {"lblGrpt", "kW"},     {"lblGri1", "A"},
        {"lblGru4", "V"},     {"lblGrq1", "kvar"}, {"lblC1", "1.000"},  {"lblCT", "-0.866"},   {"lblFrq", "50.00"},
        {"lblEpk", "12345.678"}, {"lblEpkF", "1002.500"}, {"lblGrEPC", "kWh"}, {"lblGrEQF", "kvarh"},
        {"lblPhi1", "90.0"},  {"lblGrPhi1", "Cap"}, {"lblGrPhi2", "Ind"}, {"lblGrPhi3", "Cap"}, {"lblGrPhit", "Ind"},
    };
    for (const auto& [nome, valor] : vistos)
        EXPECT_EQ(texto(tela, nome), QString::fromLatin1(valor)) << nome;
    EXPECT_FALSE(texto(tela, "lblHor").isEmpty());
    EXPECT_EQ(tela->statusPanel(1), "");
    EXPECT_FALSE(tela->statusPanel(3).isEmpty());
    // The shared scale block for the maximum and minimum screens.
    EXPECT_EQ(st.gIndNomI, 5000);
    EXPECT_EQ(st.gIndMltD, 3);
    EXPECT_EQ(st.gIndCpEng, 1);
    EXPECT_EQ(st.gFmtSnl, 1);
    // Each poll comes 1100 ms after the end of the previous exchange (143
    // bytes take about 165 ms at 9600 baud).
    vc.clock.advance(3 * 1300);
    ASSERT_EQ(pedidos().size(), 4);
    EXPECT_GT(tempos()[2] - tempos()[1], 1100 + 150);
    EXPECT_LT(tempos()[2] - tempos()[1], 1100 + 250);
}

TEST_F(IndC10Test, Rs232FindsTheInstrumentsAddress)
{
    st.gTpCmn = 232;
    instrumento(37);
    abrir();
    EXPECT_EQ(st.gEndereco, 37);
    EXPECT_EQ(tela->windowTitle(), "T030 37");
    vc.clock.advance(1200);
    EXPECT_EQ(pedidos(), (QStringList{"00 41 c1 80", "25 03 00 50 00 45 82 cc"}));
    EXPECT_EQ(texto(tela, "lblI1"), "5.000");
}

TEST_F(IndC10Test, Rs232SilentOrDamagedDiscoveryGivesUpAfterFourTries)
{
    for (const bool crcRuim : {false, true}) {
        SCOPED_TRACE(crcRuim);
        bus->exchanges();
        bus->clearExchanges();
        dlg->clear();
        st.gTpCmn = 232;
        st.gEndereco = 1;
        SimInstrument& i = instrumento(1);
        SimFaults f;
        (crcRuim ? f.badCrc : f.noReply) = true;
        i.setFaults(f);
        const qint64 t0 = vc.clock.nowMs();
        abrir();
        ASSERT_EQ(pedidos(), QStringList(4, "00 41 c1 80"));
        // A silent try lasts one time-out; a damaged reply ends it at once.
        for (int k = 0; k < 4 && !crcRuim; ++k)
            EXPECT_EQ(tempos()[k] - t0, 1000 * k);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "T044");
        EXPECT_EQ(dlg->lastMsg().title, "T043");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
        EXPECT_EQ(tela->windowTitle(), "Indicação de Variaveis");
        EXPECT_EQ(st.gEndereco, 1);
        // Silent: nothing more is sent, but "Fechar" still closes.
        vc.clock.advance(10000);
        EXPECT_EQ(pedidos().size(), 4);
        tela->cmdFch->click();
        vc.clock.advance(1100 + 1000);
        apagarFechadas();
        EXPECT_TRUE(tela.isNull());
        EXPECT_TRUE(principal.isEnabled());
    }
}

TEST_F(IndC10Test, FecharDuringTheDiscoveryClosesAtTheNextTick)
{
    st.gTpCmn = 232;
    instrumento().setFaults({.noReply = true});
    em(1500, [&] { static_cast<frmIndC10*>(st.telas.value("frmIndC10").data())->cmdFch->click(); });
    abrir();
    EXPECT_EQ(pedidos().size(), 2);   // the query ended at the click
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    vc.clock.advance(1100 + 1000 + 10);
    apagarFechadas();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(principal.isEnabled());
}

TEST_F(IndC10Test, ReplyTimeOutFollowsTheBaudRate)
{
    const std::pair<int, int> casos[] = {{600, 4000}, {1200, 3000}, {2400, 2000}, {4800, 1000}, {9600, 1000}, {19200, 1000}};
    for (const auto& [baud, ms] : casos) {
        SCOPED_TRACE(baud);
        bus->clearExchanges();
        st.gBdRt = baud;
        st.gParCom = QStringLiteral("%1,n,8,2").arg(baud);
        instrumento().setFaults({.noReply = true});
        abrir();
        // The re-sends go on without end: the window is closed during one.
        QString painel;
        Clock::instance().schedule(1100 + 3 * ms + 10, nullptr, [&] {
            painel = tela->statusPanel(1);
            tela->close();
        });
        vc.clock.advance(1100 + 4 * ms + 100);
        apagarFechadas();
        ASSERT_TRUE(tela.isNull());
        ASSERT_EQ(tempos().size(), 4);
        EXPECT_EQ(tempos()[1] - tempos()[0], ms);
        EXPECT_EQ(tempos()[3] - tempos()[2], ms);
        EXPECT_EQ(painel, "T044");
    }
}

TEST_F(IndC10Test, ResendsUntilAGoodReplyAndNeverDecodesADamagedOne)
{
    SimInstrument& i = instrumento();
    abrir();
    vc.clock.advance(1300);
    ASSERT_EQ(texto(tela, "lblI1"), "5.000");
    // Two unanswered tries, a damaged reply, then a good reply.
    int n = 0;
    i.setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        ++n;
        if (n <= 2)
            return SimFaults{.noReply = true};
        if (n == 3) {
            i.setReg(106, 0);   // the damaged reply carries 0
            return SimFaults{.badCrc = true};
        }
        i.setReg(106, 8192);
        return std::nullopt;
    });
    QString painel, valor;
    em(1100 + 1000 + 50, [&] {
        painel = tela->statusPanel(1);
        valor = texto(tela, "lblI1");
    });
    vc.clock.advance(1100 + 3000);
    EXPECT_EQ(painel, "T044");
    EXPECT_EQ(valor, "5.000");   // the values stay as they were meanwhile
    EXPECT_EQ(texto(tela, "lblI1"), "2.500");
    EXPECT_EQ(tela->statusPanel(1), "");
    EXPECT_EQ(contar(kPrincipal), 5);
}

TEST_F(IndC10Test, TheScaleIsReadOncePerOpening)
{
    SimInstrument& i = instrumento();
    ClassicIndication::Animacao a;
    a.escalaMuda = true;
    ClassicIndication::animar(i, a);
    abrir();
    vc.clock.advance(2 * 1300);
    ASSERT_EQ(contar(kPrincipal), 2);
    EXPECT_EQ(i.reg(80), 1000);
    EXPECT_EQ(texto(tela, "lblI1"), "5.000");
    EXPECT_EQ(st.gIndNomI, 5000);
    tela->close();
    vc.clock.advance(1100);
    apagarFechadas();
    abrir();
    vc.clock.advance(1300);
    EXPECT_EQ(texto(tela, "lblI1"), "1.000");
}

TEST_F(IndC10Test, PauseAndCloseDuringAWait)
{
    SimInstrument& i = instrumento();
    abrir();
    vc.clock.advance(1300);
    // A slow reply: pause while it is awaited; the poll completes and is decoded.
    i.setReg(106, 8192);
    i.setNextFaults({.delayMs = 500});
    em(1100 + 100, [&] { tela->cmdParar->click(); });
    vc.clock.advance(1100 + 1000);
    EXPECT_EQ(tela->cmdParar->text(), "T047");
    EXPECT_EQ(texto(tela, "lblI1"), "2.500");
    const int antes = int(pedidos().size());
    vc.clock.advance(5000);
    EXPECT_EQ(pedidos().size(), antes);   // paused: nothing read
    tela->cmdParar->click();
    EXPECT_EQ(tela->cmdParar->text(), "T046");
    vc.clock.advance(1300);
    EXPECT_EQ(pedidos().size(), antes + 1);

    // "Fechar" during a wait: nothing decoded, closed at the next tick, the
    // port closed one time-out later; the main window is given back as the
    // screen goes out of sight.
    i.setReg(106, 4096);
    i.setNextFaults({.delayMs = 500});
    bool visivel = false, aberta = false, desabilitada = false;
    em(1100 + 100, [&] { tela->cmdFch->click(); });
    em(1100 + 1100 + 300, [&] {
        visivel = tela->isVisible();
        aberta = ports.last() && ports.last()->isOpen();
        desabilitada = !principal.isEnabled();
    });
    vc.clock.advance(1100 + 1100 + 1000 + 200);
    apagarFechadas();
    EXPECT_FALSE(visivel);
    EXPECT_TRUE(aberta);   // the unload wait
    EXPECT_FALSE(desabilitada);
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(ports.last(), nullptr);
    EXPECT_EQ(pedidos().size(), antes + 2);
}

TEST_F(IndC10Test, MaximumAndMinimumScreensTakeTheirBlocks)
{
    instrumento();
    abrir();
    vc.clock.advance(1200);
    tela->mnuMax->trigger();
    EXPECT_EQ(st.gIndMxAt, 1);
    EXPECT_FALSE(tela->mnuMax->isEnabled());
    EXPECT_EQ(st.telas.value("frmIndC11"), nullptr);
    vc.clock.advance(1100);
    // The tick that read the block shows the screen.
    EXPECT_EQ(pedidos().mid(pedidos().size() - 2), (QStringList{kPrincipal, kMaximo}));
    EXPECT_EQ(st.gIndRxMx.size(), 85);
    QPointer<Screen> max = st.telas.value("frmIndC11");
    ASSERT_TRUE(max);
    EXPECT_TRUE(max->isVisible());
    EXPECT_EQ(max->windowTitle(), "T030 1");
    EXPECT_EQ(texto(max, "lblI1"), "");
    EXPECT_EQ(texto(max, "lblGrPhi1"), "Deg");
    vc.clock.advance(1100);
    EXPECT_EQ(texto(max, "lblI1"), "6.000");
    EXPECT_EQ(texto(max, "lblU1"), "228.3");
    EXPECT_EQ(texto(max, "lblGri1"), "A");
    EXPECT_EQ(texto(max, "lblPT"), "3000");
    EXPECT_EQ(texto(max, "lblGrPhi1"), "Cap");

    tela->mnuMin->trigger();
    vc.clock.advance(1100);
    EXPECT_EQ(pedidos().mid(pedidos().size() - 3), (QStringList{kPrincipal, kMaximo, kMinimo}));
    QPointer<Screen> min = st.telas.value("frmIndC12");
    ASSERT_TRUE(min);
    vc.clock.advance(1100);
    EXPECT_EQ(texto(min, "lblI1"), "2.500");
    EXPECT_EQ(texto(min, "lblU1"), "201.4");
    EXPECT_EQ(texto(max, "lblI1"), "6.000");
    EXPECT_EQ(min->windowTitle(), max->windowTitle());

    // Closing the maximum screen: its block is read no more, its item comes back.
    static_cast<TelaMaxMin*>(max.data())->cmdFch->click();
    vc.clock.advance(1100 + 1000);
    apagarFechadas();
    EXPECT_TRUE(max.isNull());
    EXPECT_EQ(st.gIndMxAt, 0);
    bus->clearExchanges();
    vc.clock.advance(1100);
    EXPECT_EQ(pedidos(), (QStringList{kPrincipal, kMinimo}));
    EXPECT_TRUE(tela->mnuMax->isEnabled());
    EXPECT_FALSE(tela->mnuMin->isEnabled());

    // The minimum screen outlives the indication screen, which leaves its flag.
    tela->close();
    vc.clock.advance(1000);
    apagarFechadas();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(min);
    EXPECT_EQ(st.gIndMnAt, 1);
    vc.clock.advance(1100);
    EXPECT_EQ(texto(min, "lblI1"), "2.500");
    // Opening the indication again clears the flags.
    abrir();
    EXPECT_EQ(st.gIndMnAt, 0);
}

TEST_F(IndC10Test, AnUnansweredMaximumBlockNeverFreezesTheReadings)
{
    SimInstrument& i = instrumento();
    ClassicIndication::Animacao a;
    a.valoresMudam = true;
    a.falhas = [](const QByteArray& f) -> std::optional<SimFaults> {
        if (leitura(f, 3, 190))
            return SimFaults{.noReply = true};
        return std::nullopt;
    };
    ClassicIndication::animar(i, a);
    abrir();
    vc.clock.advance(1200);
    tela->mnuMax->trigger();
    vc.clock.advance(1100 + 1000 + 50);
    QPointer<Screen> max = st.telas.value("frmIndC11");
    ASSERT_TRUE(max);   // shown by the tick all the same
    EXPECT_TRUE(st.gIndRxMx.isEmpty());
    EXPECT_EQ(tela->statusPanel(1), "T044");
    const QString antes = texto(tela, "lblI1");
    vc.clock.advance(3 * 2100);
    EXPECT_NE(texto(tela, "lblI1"), antes);   // the live values go on
    // Each poll asks once for the block; the minimum block is not read after it.
    EXPECT_EQ(contar(kMaximo), contar(kPrincipal) - 1);
    // Closing the maximum screen stops the asking.
    max->close();
    vc.clock.advance(3000);
    bus->clearExchanges();
    vc.clock.advance(3 * 1100);
    EXPECT_EQ(contar(kMaximo), 0);
    EXPECT_EQ(contar(kPrincipal), 3);
}

TEST_F(IndC10Test, MaximumMenuWhilePausedWaitsForPolling)
{
    instrumento();
    abrir();
    vc.clock.advance(1200);
    tela->cmdParar->click();
    tela->mnuMax->trigger();
    EXPECT_EQ(st.gIndMxAt, 1);
    vc.clock.advance(3000);
    EXPECT_EQ(st.telas.value("frmIndC11"), nullptr);
    EXPECT_FALSE(tela->mnuMax->isEnabled());
    tela->cmdParar->click();
    vc.clock.advance(1100);
    EXPECT_NE(st.telas.value("frmIndC11"), nullptr);
}

TEST_F(IndC10Test, MaxMinScreenPassesOverAShortOrMissingReply)
{
    // Opened with nothing stored: units and factors set, values empty.
    st.gIndNomI = 5000, st.gIndDecI = 3, st.gIndExpI = 0, st.gIndNomU = 2200, st.gIndDecU = 1;
    st.gIndNomP = 1000, st.gIndDecP = 0, st.gIndExpP = 3, st.gIndMltD = 3;
    st.gFmtSnl = 1;
    auto* max = Screen::mostrar<frmIndC11>(st);
    QPointer<frmIndC11> guarda(max);
    vc.clock.advance(1100);
    EXPECT_EQ(texto(max, "lblGri1"), "A");
    EXPECT_EQ(texto(max, "lblI1"), "");
    EXPECT_EQ(texto(max, "lblGrPhi1"), "Deg");
    EXPECT_FALSE(max->quadro("Frame1")->isVisible());
    // 20 bytes: I1 and I2, not I3.
    QByteArray r(20, '\0');
    r[15] = 0x40;   // I1 = 16384
    r[17] = 0x20;   // I2 = 8192
    st.gIndRxMx = r;
    vc.clock.advance(1100);
    EXPECT_EQ(texto(max, "lblI1"), "5.000");
    EXPECT_EQ(texto(max, "lblI2"), "2.500");
    EXPECT_EQ(texto(max, "lblI3"), "");
    // Decimals are read at every pass, the factors only at the first.
    st.gIndDecI = 2;
    st.gIndNomI = 100;
    vc.clock.advance(1100);
    EXPECT_EQ(texto(max, "lblI1"), "5.00");
    max->close();
    vc.clock.advance(1000);
    apagarFechadas();
    EXPECT_TRUE(guarda.isNull());
}
