// The older one-window "Calibração SOV144" against the simulated SOV144.
#include "sovclbteste.h"

#include "sim/sov144.h"
#include "sov144/calibration/frmsovclb.h"

using roq300teste::com;
using roq300teste::diferencas;

namespace {
// Opens the older screen through the fixture's helper.
class SovClbAntiga : public SovClbTeste {
protected:
    frmSOVClb* abrirTela() { return abrir<frmSOVClb>(); }
};
} // namespace

TEST_F(SovClbAntiga, OlderHeaderAt48)
{
    struct Caso {
        int u10, i10;
        std::optional<double> uClb, iClb;
    };
    const Caso casos[] = {{1500, 10, 150, 1}, {2200, 50, 300, 5}, {1000, 25, std::nullopt, std::nullopt}};
    for (const Caso& c : casos) {
        Sov144Sim::cabecalhoAntigo(inst(), 1, 3, 2006, 388, c.u10, c.i10);
        inst().clearRecords();
        auto* s = abrirTela();
        EXPECT_EQ(s->Label60->text(), QStringLiteral("38806030001"));
        EXPECT_EQ(s->UClb(), c.uClb) << c.u10;
        EXPECT_EQ(s->IClb(), c.iClb) << c.i10;
        // One register read from 77 (0x4d) for 22, and one header read with function 67 from 48
        // for 26, each exactly once per opening.
        EXPECT_EQ(quadros(3), std::vector<std::string>{"01 03 00 4d 00 16 54 13"});
        EXPECT_EQ(quadros(67), std::vector<std::string>{"01 43 00 30 00 1a c5 c1"});
        // The fifth input option is hidden on this screen.
        EXPECT_FALSE(s->Option2[4]->isVisible());
        s->close();
        flush();
    }
}

TEST_F(SovClbAntiga, Rs232WithoutInstrumentShowsTheBoxAndStops)
{
    // On RS-232 with a silent instrument the screen keeps address 9, shows the box and sends only
    // its one query.
    st.gTpCmn = 232;
    st.gEndereco = Valor(9);
    inst().setFaults(mudo());
    auto* s = abrirTela();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    const DialogCall c = dlg->lastMsg();
    EXPECT_EQ(c.title, QStringLiteral("Aviso"));
    EXPECT_TRUE(c.text.endsWith(QStringLiteral("InBufferCount  0"))) << c.text.toStdString();
    EXPECT_TRUE(s->statusPanel(1).isEmpty());
    EXPECT_TRUE(s->Label60->text().isEmpty());
    EXPECT_EQ(st.endereco(), 9);
    EXPECT_EQ(ouvidos().size(), 1u);
}

TEST_F(SovClbAntiga, Rs232AddressFromTheInstrumentIsKept)
{
    // The only instrument answers at 7, so the screen must learn the address.
    bus->remove(1);
    SimInstrument& sete = bus->add(7);
    Sov144Sim::persona(sete);
    Sov144Sim::calibracao(sete);
    Sov144Sim::cabecalhoAntigo(sete, 1, 3, 2006, 388, 2200, 50);
    st.gTpCmn = 232;
    auto* s = abrirTela();
    EXPECT_EQ(s->Label60->text(), QStringLiteral("38806030001"));
    s->Command3_Click();
    s->close();
    flush();
    EXPECT_EQ(st.endereco(), 7);
    // The query, then the registers, the header and the trims.
    ASSERT_EQ(sete.requests().size(), 4u);
    // The query goes to address 0 with function 0x41; every later frame goes to the 7 it learned.
    EXPECT_EQ(testbytes::hex(sete.requests()[0].frame), "00 41 c1 80");
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_EQ(std::uint8_t(sete.requests()[k].frame[0]), 7);
    EXPECT_EQ(testbytes::hex(sete.requests()[1].frame), "07 03 00 4d 00 16 54 75");
}

TEST_F(SovClbAntiga, Pt100BesideTheAngleReadingOncePerOpeningWithoutApply)
{
    auto* s = abrirTela();
    const QByteArray antes = inst().eeprom();
    s->Command1_Click();
    s->Command7_Click();
    // The simulated Pt100 reads 100 ohms for the first measurement.
    cal->resistencia = 100.0;
    s->Command7_Click();
    passar(5500);
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Próxima etapa"));
    // Five Pt100 reads at 168, while at least five angle reads at 139 run on beside them.
    EXPECT_EQ(quadros(3, 168).size(), 5u);
    EXPECT_GE(quadros(3, 139).size(), 5u);
    // The angle timer still runs when the Pt100 measurement ends.
    EXPECT_TRUE(s->tmrTimer5->isActive());
    s->Command7_Click();
    cal->resistencia = 175.84;
    s->Command7_Click();
    passar(5500);
    s->Command7_Click();
    // 1000 and 1758 (175.84 ohms, 10 counts an ohm, rounded).
    EXPECT_EQ(diferencas(inst().eeprom(), com(antes, {{252, 3}, {253, 232}, {254, 6}, {255, 222}})), QString());
    // This screen writes the Pt100 words without an apply.
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Salvando valores"));
    const auto n = inst().requests().size();
    // After the save, more clicks send nothing: one run per opening, ending at step 7.
    s->Command1_Click();   // the angle reading stops
    s->Command7_Click();
    s->Command7_Click();
    passar(3000);
    EXPECT_EQ(inst().requests().size(), n);
    EXPECT_EQ(s->pt100().etapa(), 7);
    EXPECT_EQ(s->lblPt100->text(), QStringLiteral("Salvando valores"));
}

TEST_F(SovClbAntiga, SaveWhileTheAngleReadingRunsWaitsForTheLine)
{
    SimFaults lento;
    // Each reply comes 100 ms late, so the click at 1050 falls while an angle read waits.
    lento.delayMs = 100;
    auto* s = abrirTela();
    inst().setFaults(lento);
    inst().clearRecords();
    s->HScroll[1]->setValue(12);
    s->Command1_Click();
    bool salvou = false;
    // "Salvar" clicked while the reading waits for its reply.
    vc.clock.schedule(1050, s, [&] {
        s->Command3_Click();
        salvou = true;
    }, false);
    passar(3000);
    EXPECT_TRUE(salvou);
    EXPECT_TRUE(s->tmrTimer5->isActive());
    // The save waits for the line and writes the three trims as words 0, 12, 0 from 128; the angle
    // timer still runs afterwards.
    EXPECT_EQ(quadros(69), std::vector<std::string>{"01 45 00 80 00 06 00 00 00 0c 00 00 1a 09"});
    const auto& rs = inst().requests();
    // Requests at least 100 ms apart show the save never started while a reply was due.
    for (std::size_t k = 1; k < rs.size(); ++k)
        EXPECT_GE(rs[k].atMs - rs[k - 1].atMs, 100) << k << " " << testbytes::hex(rs[k].frame) << " " << rs[k].atMs;
}
