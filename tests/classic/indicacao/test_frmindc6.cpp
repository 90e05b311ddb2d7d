// The indication with diagnostics: its own scale block, the instrument's
// diagnostic registers and the counters of its own link.
#include "indtest.h"

#include "classic/indicacao/frmindc6.h"

// Fixture for the diagnostic screen; tela is a QPointer so a test can check that the closed screen
// has really been deleted.
class IndC6Test : public IndTest {
protected:
    frmIndC6* abrir()
    {
        tela = Screen::mostrar<frmIndC6>(st);
        return tela;
    }
    QPointer<frmIndC6> tela;
    // The one request, as hex bytes, that each poll of this screen is expected to send.
    static constexpr const char* kPedido = "01 03 00 50 00 6b 04 34";
};

TEST_F(IndC6Test, ShowsReadingsAndDiagnostics)
{
    SimInstrument& i = instrumento();
    // 0x8000 read as a signed 16-bit value is -32768, the text lblEcrc is expected to show after
    // the first poll.
    i.setReg(93, 0x8000);
    // The screen sets gFmtSnl to 1 itself when it decodes, as checked below, whatever another
    // screen left there.
    st.gFmtSnl = 0;   // left by another screen
    abrir();
    EXPECT_EQ(tela->cmdParar->text(), "&Parar");
    EXPECT_EQ(tela->quadro("Frame6")->title(), "T218");
    EXPECT_EQ(texto(tela, "lblGrEPC"), "kWh");   // design texts
    // 1400 ms covers the first poll at 1100 ms plus the exchange.
    vc.clock.advance(1400);
    ASSERT_EQ(pedidos(), QStringList{kPedido});
    EXPECT_EQ(texto(tela, "lblI1"), "5.000");
    EXPECT_EQ(texto(tela, "lblU12"), "381.1");
    EXPECT_EQ(texto(tela, "lblPT"), "3000");
    EXPECT_EQ(texto(tela, "lblEpk"), "12345.678");
    // Small counters are zero-padded to two digits ("07", "00"), while "150" and the signed "-01"
    // keep their own width.
    EXPECT_EQ(tela->lblWtDog->text(), "07");
    EXPECT_EQ(tela->lblStPw->text(), "-01");    // register 91
    EXPECT_EQ(tela->lblStSpv->text(), "150");   // register 92
    EXPECT_EQ(tela->lblEcrc->text(), "-32768");
    EXPECT_EQ(tela->lblEcm->text(), "00");
    EXPECT_EQ(tela->lblEcrcRx->text(), "00");
    EXPECT_EQ(st.gFmtSnl, 1);
    // The shared scale block is not this screen's.
    EXPECT_EQ(st.gIndNomI, 0);
    // The same button toggles between pausing and resuming, and its caption follows.
    tela->cmdParar->click();
    EXPECT_EQ(tela->cmdParar->text(), "&Continuar");
}

TEST_F(IndC6Test, EnergyCodesOutsideTheTableShowAsCodeOne)
{
    // Codes 0 and 9 are outside the table and show as code 1 (kWh, three decimals); code 5 gives
    // MWh and Mvarh with two decimals.
    const std::tuple<int, const char*, const char*, const char*> casos[] = {
        {0, "kWh", "kvarh", "12345.678"}, {9, "kWh", "kvarh", "12345.678"}, {5, "MWh", "Mvarh", "12345.68"}};
    for (const auto& [codigo, ativa, reativa, valor] : casos) {
        SCOPED_TRACE(codigo);
        instrumento().setReg(97, std::uint16_t(codigo));
        abrir();
        vc.clock.advance(1400);
        EXPECT_EQ(texto(tela, "lblGrEPC"), ativa);
        EXPECT_EQ(texto(tela, "lblGrEPF"), ativa);
        EXPECT_EQ(texto(tela, "lblGrEQC"), reativa);
        EXPECT_EQ(texto(tela, "lblEpk"), valor);
        // Each case closes and waits past the unload wait so the next opening gets a new screen.
        tela->close();
        vc.clock.advance(1100);
        apagarFechadas();
    }
}

TEST_F(IndC6Test, CountsTimeOutsAndDamagedReplies)
{
    SimInstrument& i = instrumento();
    abrir();
    vc.clock.advance(1400);
    // One time-out: "1" at once, "01" after the next good reply.
    i.setNextFaults({.noReply = true});
    QString durante;
    // The poll starts 1100 ms after the previous exchange and times out 1000 ms later, so 10 ms
    // after that the count shows unpadded.
    em(1100 + 1000 + 10, [&] { durante = tela->lblEcm->text(); });
    vc.clock.advance(1100 + 1400);
    EXPECT_EQ(durante, "1");
    EXPECT_EQ(tela->lblEcm->text(), "01");
    // A damaged reply: the software CRC count, not the communication count.
    i.setNextFaults({.badCrc = true});
    QString crc;
    // A damaged reply arrives within about 250 ms, well before the time-out would end the try.
    em(1100 + 250, [&] { crc = tela->lblEcrcRx->text(); });
    vc.clock.advance(1100 + 600);
    EXPECT_EQ(crc, "1");
    EXPECT_EQ(tela->lblEcrcRx->text(), "01");
    EXPECT_EQ(tela->lblEcm->text(), "01");
    // A hundred time-outs in a row.
    int n = 0;
    i.setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        if (++n <= 99)
            return SimFaults{.noReply = true};
        return std::nullopt;
    });
    QString cem;
    // The earlier time-out already counts as one, so 99 more give "100" just before the good
    // reply.
    em(1100 + 99 * 1000 - 10, [&] { cem = tela->lblEcm->text(); });
    vc.clock.advance(1100 + 100 * 1000);
    EXPECT_EQ(cem, "100");
    EXPECT_EQ(tela->lblEcm->text(), "100");
}

TEST_F(IndC6Test, DamagedDiscoveryRepliesAreCountedUnseen)
{
    st.gTpCmn = 232;
    SimInstrument& i = instrumento(9);
    int n = 0;
    i.setFaultHook([&](const QByteArray& f) -> std::optional<SimFaults> {
        // Only the 4-byte address queries are damaged, and only the first two of them.
        if (f.size() == 4 && ++n <= 2)
            return SimFaults{.badCrc = true};
        return std::nullopt;
    });
    abrir();
    EXPECT_EQ(st.gEndereco, 9);
    // Both damaged discovery replies are counted before the screen shows, but the label only shows
    // "02" after the first poll.
    EXPECT_EQ(tela->ErrosCRC, 2);
    EXPECT_EQ(tela->lblEcrcRx->text(), "");
    vc.clock.advance(1400);
    EXPECT_EQ(tela->lblEcrcRx->text(), "02");
}
