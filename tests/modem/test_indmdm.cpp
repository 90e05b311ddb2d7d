// The remote classic indication: decoding of the registers 80 to 149 with the
// scale registers of the same reply, and the window polling over the main
// window's link.
#include "enderecoinvalido.h"
#include "modemfixture.h"

#include "modem/frmindmdm01.h"
#include "common/indmdmdecod.h"
#include "link/frame.h"

#include <QApplication>
#include <map>

namespace {
// A reply to the read of registers 80..149 from address 1 holding these registers (others 0).
QByteArray resposta(const std::map<int, int>& regs)
{
    QByteArray b;
    // The bytes 1, 3 and 140, the last being two per register for the 70 registers 80..149, each
    // sent high byte first; withCrc then appends the check.
    b.append(char(1)).append(char(3)).append(char(140));
    for (int r = 80; r < 150; ++r) {
        const auto it = regs.find(r);
        const int v = it == regs.end() ? 0 : it->second;
        b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
    }
    return withCrc(b);
}

// A sane scale block: 5000 A with 3 decimals, 220.0 V, 100.0 kW, totals x1, energy code 1.
std::map<int, int> escala(std::map<int, int> extra = {})
{
    // Keys 80..89 are, in order, the nominal current, its decimals and exponent, then the same
    // three for voltage and for power, then the total multiplier; 97 is the energy code, as the
    // scale block tests read them back.
    std::map<int, int> m{{80, 5000}, {81, 3}, {82, 0}, {83, 2200}, {84, 1}, {85, 0},
                         {86, 1000}, {87, 1}, {88, 3}, {89, 1},  {97, 1}};
    // Extra entries add registers or replace the scale ones.
    for (const auto& [r, v] : extra)
        m[r] = v;
    return m;
}

QMap<QString, QString> decod(const std::map<int, int>& regs)
{
    // The '.' separator makes every expected text use a dot.
    return indmdm::decodificar(resposta(regs), QLatin1Char('.'));
}
} // namespace

// ---------------------------------------------------------------- decoding

TEST(IndMdmDecod, RegistersAreTwosComplementWords)
{
    const QByteArray r = resposta({{80, 0xFFFF}, {81, 0x8000}, {82, 0x7FFF}, {149, 1}});
    EXPECT_EQ(indmdm::LerReg(r, 80), -1);
    EXPECT_EQ(indmdm::LerReg(r, 81), -32768);
    EXPECT_EQ(indmdm::LerReg(r, 82), 32767);
    EXPECT_EQ(indmdm::LerReg(r, 149), 1);
    // Past the reply: nothing is read.
    EXPECT_EQ(indmdm::LerReg(r.left(10), 149), 0);
}

TEST(IndMdmDecod, ValuesAndUnitsFollowTheScaleRegisters)
{
    struct Row {
        const char* name;
        std::map<int, int> regs;
        const char* label;
        QString text;
    };
    // A raw 16384 stands for the nominal value: 16384 gives 5000 with 3 decimals, 5.000, and 8192
    // half of it; the line voltage is the phase one times 1.73205, 220.0 to 381.1; 0xE000 is
    // -8192, so -50.0. Frequency uses 100 as full scale: 9830 gives 59.997, shown as 60.00.
    const Row rows[] = {
        {"current full scale", escala({{106, 16384}}), "lblI1", "5.000"},
        {"current half", escala({{107, 8192}}), "lblI2", "2.500"},
        {"current demand", escala({{145, 8192}}), "lblDI3", "2.500"},
        {"current unit A", escala(), "lblGri1", "A"},
        {"current unit kA", escala({{82, 3}}), "lblGrDI2", "kA"},
        {"current unit of exponent 6 is unknown", escala({{82, 6}}), "lblGri3", ""},
        {"phase voltage", escala({{100, 16384}}), "lblU1", "220.0"},
        {"line voltage", escala({{103, 16384}}), "lblU12", "381.1"},
        {"voltage unit kV", escala({{85, 3}}), "lblGru6", "kV"},
        {"active power", escala({{110, 16384}}), "lblP1", "100.0"},
        {"negative power", escala({{111, 0xE000}}), "lblP2", "-50.0"},
        {"power units", escala({{88, 6}}), "lblGrpt", "MW"},
        {"reactive units", escala({{88, 0}}), "lblGrDQt", "var"},
        {"apparent units", escala(), "lblGrs2", "kVA"},
        {"multiplier triples the total", escala({{89, 3}, {113, 16384}}), "lblPT", "300.0"},
        {"multiplier triples the demand", escala({{89, 3}, {147, 16384}}), "lblDQt", "300.0"},
        {"multiplier leaves the phases", escala({{89, 3}, {118, 16384}}), "lblS1", "100.0"},
        {"power factor", escala({{122, 16384}}), "lblC1", "1.000"},
        {"power factor negative", escala({{125, -8192 & 0xFFFF}}), "lblCT", "-0.500"},
        {"decimals 0", escala({{81, 0}, {106, 16384}}), "lblI1", "5000"},
        {"decimals 4 are unknown: blank", escala({{81, 4}, {106, 16384}}), "lblI1", ""},
        {"decimals 4 blank the demands too", escala({{81, 4}, {143, 16384}}), "lblDI1", ""},
        {"units still follow with unknown decimals", escala({{81, 4}, {82, 3}}), "lblGri1", "kA"},
        {"frequency 50", escala({{126, 8192}}), "lblFrq", "50.00"},
        {"frequency 60", escala({{126, 9830}}), "lblFrq", "60.00"},
    };
    // The multiplier 3 in register 89 triples only the total and demand powers, and decimals of 4
    // blank the values while units still follow their exponent.
    for (const Row& r : rows)
        EXPECT_EQ(decod(r.regs).value(QLatin1String(r.label)), r.text) << r.name;
}

TEST(IndMdmDecod, EnergyCodesChooseFormatAndUnits)
{
    struct Row {
        int code;
        QString value;
        QString active;
        QString reactive;
    };
    const Row rows[] = {
        {1, "12345.678", "kWh", "kvarh"}, {2, "12345.68", "kWh", "kvarh"}, {3, "12345.7", "kWh", "kvarh"},
        {4, "12346", "kWh", "kvarh"},     {5, "12345.68", "MWh", "Mvarh"}, {6, "12345.7", "MWh", "Mvarh"},
        {7, "12346", "MWh", "Mvarh"},     {8, "12345.68", "GWh", "Gvarh"},
        // Codes the instrument does not define: nothing shown as if it were live.
        {0, "", "", ""},                  {9, "", "", ""},
    };
    for (const Row& r : rows) {
        // Registers 127..129 and 136..138 both hold 12, 345 and 678, read as 12345.678; codes 1 to
        // 4 round it to 3, 2, 1 and 0 decimals in k units, 5 to 7 to 2, 1 and 0 in M units, 8 to 2
        // in G units.
        const auto t = decod(escala({{97, r.code}, {127, 12}, {128, 345}, {129, 678},
                                     {136, 12}, {137, 345}, {138, 678}}));
        EXPECT_EQ(t.value("lblEpk"), r.value) << r.code;
        EXPECT_EQ(t.value("lblEqkF"), r.value) << r.code;
        EXPECT_EQ(t.value("lblGrEPC"), r.active) << r.code;
        EXPECT_EQ(t.value("lblGrEPF"), r.active) << r.code;
        EXPECT_EQ(t.value("lblGrEQC"), r.reactive) << r.code;
        EXPECT_EQ(t.value("lblGrEQF"), r.reactive) << r.code;
    }
}

TEST(IndMdmDecod, AnglesAndTheirMarks)
{
    struct Row {
        int raw;
        QString angle;
        QString mark;
    };
    const Row rows[] = {
        {4096, "90.0", "Cap"},   {4097, "90.0", "Ind"},   {-4096, "-90.0", "Cap"}, {-4095, "-90.0", "Ind"},
        {-1, "0.0", "Ind"},     {0, "0.0", "Cap"},       {8192, "180.0", "Ind"},  {-8192, "-180.0", "Cap"},
        {8193, "180.0", ""},     {-8193, "-180.0", ""},
    };
    for (const Row& r : rows) {
        // 8192 stands for 180 degrees, so 4096 gives 90.0. The mark is Cap from -8192 to -4096 and
        // from 0 to 4096, Ind in between and from 4097 to 8192, and blank beyond ±8192, where the
        // angle is still shown.
        const auto t = decod(escala({{139, r.raw & 0xFFFF}, {142, r.raw & 0xFFFF}}));
        EXPECT_EQ(t.value("lblPhi1"), r.angle) << r.raw;
        EXPECT_EQ(t.value("lblGrPhi1"), r.mark) << r.raw;
        EXPECT_EQ(t.value("lblGrPhit"), r.mark) << r.raw;
    }
}

TEST(IndMdmDecod, ScaleBlockAndFactors)
{
    // Register 82 holds 0xFFFF, read back as the exponent -1, and 94 sets gFmtSnl.
    const EscalaIndMdm e = indmdm::lerEscala(resposta(escala({{94, 1}, {82, -1 & 0xFFFF}})));
    EXPECT_EQ(e.gIndNomI, 5000);
    EXPECT_EQ(e.gIndDecU, 1);
    EXPECT_EQ(e.gIndExpI, -1);
    EXPECT_EQ(e.gFmtSnl, 1);
    EXPECT_EQ(e.gIndCpEng, 1);
    const auto f = indmdm::fatores(e);
    // The current factor is the nominal value with its decimals per raw 16384: 5000 with 3
    // decimals gives 5.0 / 16384; the line one is the phase voltage's times 1.73205.
    EXPECT_DOUBLE_EQ(f.FI, 5.0 / 16384);
    EXPECT_DOUBLE_EQ(f.FL, 220.0 / 16384 * 1.73205);
}

// ------------------------------------------------------------------ window

class IndMdmScreen : public ModemFixture {
protected:
    void SetUp() override
    {
        main.show();
        ASSERT_TRUE(conectar());
        // Registers 80..89 and 97 hold the scale block of escala(), and 106 holds a full-scale raw
        // value, so lblI1 reads 5.000.
        inst.setRegs(80, {5000, 3, 0, 2200, 1, 0, 1000, 1, 3, 1});
        inst.setReg(97, 1);
        inst.setReg(106, 16384);
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QColor cor(frmIndMdm01* w) { return w->lblTxd->palette().color(QPalette::Window); }
};

TEST_F(IndMdmScreen, PollsTheRegistersThroughTheMainLink)
{
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    // The main window stays disabled while the screen is open.
    EXPECT_FALSE(main.isEnabled());
    vc.clock.advance(1099);
    EXPECT_TRUE(bus->exchanges().empty());   // the first poll one interval after load
    vc.clock.advance(200);
    ASSERT_EQ(bus->exchanges().size(), 1u);
    // One read of 0x46, that is 70, registers from 0x50, that is 80, at address 1, with two check
    // bytes after.
    EXPECT_EQ(bus->exchanges()[0].request.toHex(' '), QByteArray("01 03 00 50 00 46 c4 29"));
    EXPECT_EQ(w->rotulo("lblI1")->text(), "5.000");
    EXPECT_EQ(w->rotulo("lblGri1")->text(), "A");
    // Label36 counts polls, Label37 failed ones; lblTxd's white background marks a good reply.
    EXPECT_EQ(w->Label36->text(), " 1");
    EXPECT_EQ(w->Label37->text(), " 0");
    EXPECT_EQ(cor(w), QColor(Qt::white));
    EXPECT_FALSE(w->lblHor->text().isEmpty());
    EXPECT_EQ(w->escala().gIndNomU, 2200);
    // 145 bytes: 3 header bytes, 140 register bytes and 2 check bytes.
    EXPECT_EQ(host.panel, " RX -  145 Bytes");   // the main window's panel
    EXPECT_TRUE(w->statusPanel(1).isEmpty());    // its own is never written
}

TEST_F(IndMdmScreen, AFailedPollKeepsTheValuesAndCountsTheFailure)
{
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    st.gTmrOut = 500;
    vc.clock.advance(1100 * 10 + 200);
    ASSERT_EQ(w->mNrTx, 10);
    EXPECT_EQ(w->Label36->text(), " 10");

    inst.setReg(106, 8192);
    inst.setNextFaults({.badCrc = true});
    vc.clock.advance(1100);
    // Label36 shows the poll count only on a good reply: it stays at 10 through the failed
    // eleventh poll and reads 12 at the next good one, while the red background, the kept values
    // and the main panel report the failure.
    EXPECT_EQ(w->Label36->text(), " 10");
    EXPECT_EQ(w->Label37->text(), " 1");
    EXPECT_EQ(cor(w), QColor(255, 0, 0));
    EXPECT_EQ(w->rotulo("lblI1")->text(), "5.000");
    EXPECT_EQ(host.panel, " Erro de CRC ");

    vc.clock.advance(1100);
    EXPECT_EQ(w->Label36->text(), " 12");
    EXPECT_EQ(w->Label37->text(), " 1");
    EXPECT_EQ(w->rotulo("lblI1")->text(), "2.500");
}

// Every good reply refreshes the shared scale block; a failed one leaves it;
// the maximum and minimum blocks are never touched.
TEST_F(IndMdmScreen, EveryGoodReplyWritesTheSharedScaleBlock)
{
    st.gIndMxAt = 1;
    st.gIndMnAt = 1;
    st.gIndRxMx = QByteArray("max");
    st.gIndRxMn = QByteArray("min");
    inst.setRegs(80, {5000, 3, 0, 2200, 1, 3, 0xFFFF, 2, 6, 3});
    inst.setReg(94, 1);
    inst.setReg(97, 0x8000);
    Screen::mostrar<frmIndMdm01>(st);
    // Opening the screen clears gIndMxAt and gIndMnAt.
    EXPECT_EQ(st.gIndMxAt, 0);
    EXPECT_EQ(st.gIndMnAt, 0);
    st.gTmrOut = 500;
    vc.clock.advance(1100 + 200);
    // The state keeps the registers as signed words: 0xFFFF becomes -1 and 0x8000 -32768.
    const double esperado[] = {5000, 3, 0, 2200, 1, 3, -1, 2, 6, 3, -32768};
    const double obtido[] = {st.gIndNomI, st.gIndDecI, st.gIndExpI, st.gIndNomU, st.gIndDecU, st.gIndExpU,
                             st.gIndNomP, st.gIndDecP, st.gIndExpP, st.gIndMltD, st.gIndCpEng};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(obtido[i], esperado[i]) << i;
    EXPECT_EQ(st.gFmtSnl, 1);
    EXPECT_EQ(st.gIndRxMx, QByteArray("max"));
    EXPECT_EQ(st.gIndRxMn, QByteArray("min"));

    // The next good reply brings its own block; a failed one changes nothing.
    inst.setReg(80, 1250);
    inst.setReg(94, 0);
    vc.clock.advance(1100);
    EXPECT_EQ(st.gIndNomI, 1250);
    // A good reply replaces the block, gFmtSnl included; the bad-CRC reply after it leaves
    // gIndNomI at 1250.
    EXPECT_EQ(st.gFmtSnl, 0);
    inst.setReg(80, 7);
    inst.setNextFaults({.badCrc = true});
    vc.clock.advance(1100);
    EXPECT_EQ(st.gIndNomI, 1250);
}

TEST_F(IndMdmScreen, UnknownDecimalsBlankTheirValues)
{
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    vc.clock.advance(1300);
    ASSERT_EQ(w->rotulo("lblI1")->text(), "5.000");
    inst.setReg(81, 4);
    vc.clock.advance(1100);
    // The poll after the change blanks the value but keeps its unit.
    EXPECT_EQ(w->rotulo("lblI1")->text(), "");
    EXPECT_EQ(w->rotulo("lblGri1")->text(), "A");
}

TEST_F(IndMdmScreen, OnAClosedMainLinkEachPollReportsNoAnswer)
{
    link->mnuDesc_Click();
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    // Polls at 1100, 2200 and 3300 each count as sent and as failed, with nothing on the bus.
    vc.clock.advance(1100 * 3 + 10);
    EXPECT_EQ(w->mNrTx, 3);
    EXPECT_EQ(w->mNrErr, 3);
    EXPECT_EQ(w->Label37->text(), " 3");
    EXPECT_EQ(cor(w), QColor(255, 0, 0));
    EXPECT_EQ(w->rotulo("lblI1")->text(), "");
    EXPECT_TRUE(bus->exchanges().empty());
}

// At a shared address that is no instrument's nothing reaches the main
// link, whose panel would report; this screen's own panel names the address,
// and each poll counts as failed.
TEST_F(IndMdmScreen, NoInstrumentAddressPollsNothingAndNamesIt)
{
    const QString antes = bus->stateText();
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        host.panel.clear();
        QPointer<frmIndMdm01> w = Screen::mostrar<frmIndMdm01>(st);
        vc.clock.advance(1100 * 3 + 10);
        EXPECT_TRUE(bus->exchanges().empty());
        // The bus state is compared before and after, so no poll reached any instrument.
        EXPECT_EQ(bus->stateText(), antes);
        EXPECT_EQ(w->mNrErr, 3);
        EXPECT_EQ(cor(w), QColor(255, 0, 0));
        EXPECT_TRUE(enderecoinvalido::nomeado({w->statusPanel(1)}, a, {}, "NO ANSWER"));
        EXPECT_EQ(host.panel, QString());
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        // A good address again: the poll goes out and the panel is cleared.
        st.gEndereco = 1;
        vc.clock.advance(1100);
        EXPECT_EQ(bus->exchanges().size(), 1u);
        EXPECT_TRUE(w->statusPanel(1).isEmpty());
        w->close();
        // Closing takes effect at a later tick, so the clock runs before deletion is flushed and
        // the pointer checked.
        vc.clock.advance(2000);
        flushDeletes();
        EXPECT_FALSE(w);
        bus->clearExchanges();
    }
}

TEST_F(IndMdmScreen, PollIntervalFromTheBox)
{
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    // Texts below 50 or not numbers give 50, and values over 65535 are capped there.
    const std::pair<QString, int> rows[] = {{"20", 50}, {"", 50}, {"abc", 50}, {"250", 250}, {"99999", 65535}};
    for (const auto& [text, ms] : rows) {
        w->txtPol->setText(text);
        EXPECT_EQ(w->tmrTimer2->interval(), ms) << text.toStdString();
    }
}

TEST_F(IndMdmScreen, PauseAndCloseWhilePaused)
{
    st.textos["Msg046"] = "Parar";
    st.textos["Msg047"] = "Continuar";
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    QPointer<frmIndMdm01> guard(w);
    // Paused, no poll goes out in 3000 ms, and the button shows Msg047's text.
    w->cmdParar->click();
    EXPECT_EQ(w->cmdParar->text(), "Continuar");
    vc.clock.advance(3000);
    EXPECT_TRUE(bus->exchanges().empty());

    w->cmdFch->click();
    EXPECT_TRUE(w->isVisible());
    vc.clock.advance(400);   // the next tick (at 3300) starts the unload
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(main.isEnabled());   // given back as the window goes
    EXPECT_TRUE(guard);
    vc.clock.advance(1000);
    // Deletion comes only after the unload wait and the flush.
    flushDeletes();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(bus->exchanges().empty());
}

TEST_F(IndMdmScreen, ClosingDuringAPollEndsItFirst)
{
    inst.setFaults({.noReply = true});
    st.gTmrOut = 3000;
    auto* w = Screen::mostrar<frmIndMdm01>(st);
    QPointer<frmIndMdm01> guard(w);
    bool checked = false;
    // The first poll waits from 1100 to 4100; the window is closed meanwhile.
    Clock::instance().schedule(1500, nullptr, [&] {
        w->close();
        w->close();   // a second close starts no second unload
        EXPECT_FALSE(w->isVisible());
    });
    Clock::instance().schedule(2700, nullptr, [&] {
        flushDeletes();
        EXPECT_TRUE(guard);   // the unload wait is over, but the poll still waits
        EXPECT_TRUE(main.isEnabled());   // given back as the window went
        checked = true;
    });
    vc.clock.advance(5000);
    flushDeletes();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(guard);
    EXPECT_TRUE(main.isEnabled());
    // Only the poll begun before closing reached the bus; the window is deleted once that poll
    // ends at 4100.
    EXPECT_EQ(bus->exchanges().size(), 1u);
}
