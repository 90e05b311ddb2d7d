// The KAV SA pulse output: its block, its range and the screen against the
// simulated KAV SA.
#include "../kavsateste.h"

#include "kavsa/config/frmkavcnfsp.h"
#include "kavsa/config/pulsokavsa.h"
#include "link/encodings.h"

#include <cmath>

using namespace kavsateste;
using Fim = frmKAVCnfSP::Fim;

// Each case is checked both ways. bytes() gives the six data bytes of the block: a 0 and the width
// code, then value high, value low, a 0 and the exponent byte. decodificar() reads the same bytes
// back from a reply of address 1, function 67 and count 6, followed by two zero bytes where the
// CRC goes.
TEST(PulsoKavSa, Float3BytesBothWays)
{
    struct Caso {
        double valor;
        int hi, lo, e;
    };
    // Traced through the cases: 58·256+152 is 15000 with exponent 0. 97·256+168 is 25000, and
    // exponent 2 makes it 100000. 25 with exponent 129 is 12.5, one halving. Zero is all zero
    // bytes.
    const Caso casos[] = {{15000, 58, 152, 0}, {12.5, 0, 25, 129}, {100000, 97, 168, 2}, {0, 0, 0, 0}};
    for (const Caso& c : casos) {
        EXPECT_EQ(hex(PulsoKavSa::bytes(10, c.valor).value_or("none")), hex(bytes({0, 10, c.hi, c.lo, 0, c.e})))
            << c.valor;
        const PulsoKavSa::Bloco b =
            PulsoKavSa::decodificar(bytes({1, 67, 6, 0, 10, c.hi, c.lo, 0, c.e, 0, 0}));
        EXPECT_EQ(b.largura, 10);
        EXPECT_DOUBLE_EQ(b.valor, c.valor);
    }
    // 128 halvings and more have no exponent byte: nothing to write.
    EXPECT_FALSE(PulsoKavSa::bytes(10, 1e45));
    EXPECT_FALSE(PulsoKavSa::bytes(10, std::ldexp(1.0, 142)));
}

// The maximum is 3·n·10^x/10^d Wh, and the minimum is the maximum over 5000, raised to 1 when
// smaller. For 2500, d 1, x 3 that gives 3·2500·1000/10 = 750000 and 750000/5000 = 150. With n 0
// the maximum is 0 and the minimum 1. The label prints both ends in the chosen unit (0 W, 1 kW, 2
// MW), so 3 Wh prints as .003 kW/h.
TEST(PulsoKavSa, RangeFromThePowerScale)
{
    struct Caso {
        int n, d, x;
        long long minimo, maximo;
        int unidade;
        const char* rotulo;
    };
    const Caso casos[] = {
        {5000, 0, 0, 3, 15000, 1, " .003 kW/h . . .  15 kW/h "},
        {300, 0, 0, 1, 900, 0, " 1 W/h . . .  900 W/h "},
        {2500, 1, 3, 150, 750000, 1, " .15 kW/h . . .  750 kW/h "},
        {1000, 0, 6, 600000, 3000000000LL, 2, " .6 MW/h . . .  3000 MW/h "},
        {0, 0, 0, 1, 0, 0, " 1 W/h . . .  0 W/h "},
    };
    for (const Caso& c : casos) {
        const auto f = PulsoKavSa::faixa(c.n, c.d, c.x);
        ASSERT_TRUE(f) << c.n;
        EXPECT_EQ(f->minimo, c.minimo) << c.n;
        EXPECT_EQ(f->maximo, c.maximo) << c.n;
        EXPECT_EQ(f->unidade, c.unidade) << c.n;
        EXPECT_EQ(f->rotulo, QString::fromLatin1(c.rotulo)) << c.n;
    }
    // A negative pulse count gives no range at all.
    EXPECT_FALSE(PulsoKavSa::faixa(-100, 0, 0));
    // A scale whose maximum no whole count of Wh holds.
    EXPECT_FALSE(PulsoKavSa::faixa(1000, 0, 16));
    EXPECT_FALSE(PulsoKavSa::faixa(1, 0, 400));
    // The edge of the scale: x 15 gives 3·1000·10^15 = 3·10^18, which a 64-bit count holds. x 16
    // gives 3·10^19, which it does not, and x 400 is far past either.
    EXPECT_TRUE(PulsoKavSa::faixa(1000, 0, 15));
}

// lerValor() reads the typed text: a comma counts as a decimal point, a minus sign is dropped, two
// points give 1.8 and empty text gives nothing. opcaoLargura() maps a stored width code to a
// button index and codigoLargura() maps back. Codes 6 and 10 share option 5, which writes 10,
// while codes 0 and 7 have no option.
TEST(PulsoKavSa, ValueBoxAndWidths)
{
    EXPECT_DOUBLE_EQ(*PulsoKavSa::lerValor(QStringLiteral("1.5.3")), 1.8);
    EXPECT_DOUBLE_EQ(*PulsoKavSa::lerValor(QStringLiteral("-20")), 20);
    EXPECT_DOUBLE_EQ(*PulsoKavSa::lerValor(QStringLiteral("0,5")), 0.5);
    EXPECT_FALSE(PulsoKavSa::lerValor(QString()));
    EXPECT_EQ(PulsoKavSa::opcaoLargura(6), 5);
    EXPECT_EQ(PulsoKavSa::opcaoLargura(10), 5);
    EXPECT_EQ(PulsoKavSa::opcaoLargura(1), 0);
    EXPECT_FALSE(PulsoKavSa::opcaoLargura(0));
    EXPECT_FALSE(PulsoKavSa::opcaoLargura(7));
    EXPECT_EQ(PulsoKavSa::codigoLargura(5), 10);
    EXPECT_EQ(PulsoKavSa::codigoLargura(2), 3);
}

// abrirTela() keeps a guarded pointer so a test can see the screen delete itself. escala() sets
// the three registers from 86 that the screen reads as n, d and x. valor() sets the value bytes of
// the block at 514 in simulated memory: 516 high, 517 low, 519 exponent.
class FrmKavCnfSP : public KavSaTeste {
protected:
    frmKAVCnfSP* abrirTela()
    {
        tela = abrir<frmKAVCnfSP>();
        return tela;
    }
    void escala(int n, int d, int x) { inst().setRegs(86, {std::uint16_t(n), std::uint16_t(d), std::uint16_t(x)}); }
    void valor(int hi, int lo, int e)
    {
        inst().eeprom()[516] = char(hi);
        inst().eeprom()[517] = char(lo);
        inst().eeprom()[519] = char(e);
    }
    QPointer<frmKAVCnfSP> tela;
};

// gIpm and gUpm start at 5 and 7 so the test shows the reading replacing them. Function 67 reads
// six bytes from 0x0202 (514), the output block, and function 3 reads four registers from 86, the
// scale. gFrTx keeps the last frame sent as comma-separated numbers.
TEST_F(FrmKavCnfSP, LoadingShowsWidthRangeAndValue)
{
    st.gIpm = 5;
    st.gUpm = 7;
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configuração da saida digital 1"));
    EXPECT_FALSE(main.isEnabled());
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(semCrc(o[0]), hex(bytes({1, 67, 2, 2, 0, 6, 0})));
    EXPECT_EQ(semCrc(o[1]), hex(bytes({1, 3, 0, 86, 0, 4, 0})));
    EXPECT_EQ(st.gFrTx, QStringLiteral("1,3,0,86,0,4,0"));
    EXPECT_TRUE(tela->OptionLP[5]->isChecked());   // stored 6: "2000ms"
    EXPECT_EQ(tela->mCodLarg(), 10);
    // The stored 12.5 Wh shows in kW as 12.5/1000 = 0.0125, and kW is the only unit button enabled
    // for this range.
    EXPECT_DOUBLE_EQ(st.gSpl.toNumber(), 12.5);
    EXPECT_EQ(st.gIpm.toNumber(), 1000);
    EXPECT_EQ(st.gUpm.toNumber(), 3000);
    EXPECT_EQ(tela->lblSpl->text(), QStringLiteral("Msg071\n .001 kW/h . . .  3.3 kW/h "));
    EXPECT_TRUE(tela->optGSp[1]->isChecked());
    EXPECT_TRUE(tela->optGSp[1]->isEnabled());
    EXPECT_FALSE(tela->optGSp[0]->isEnabled());
    EXPECT_FALSE(tela->optGSp[2]->isEnabled());
    EXPECT_EQ(tela->txtSpl->text(), dec("0.0125"));
    EXPECT_EQ(tela->Frame2->title(), QStringLiteral("Msg055"));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    tela->close();
    // The main window is disabled only while the screen is open.
    EXPECT_TRUE(main.isEnabled());
}

// A write sends function 70 with the six block bytes, then function 72 at least a second later to
// apply them. Once events are flushed the screen closes itself.
TEST_F(FrmKavCnfSP, ConfigureWritesTheBlockPausesAndApplies)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto& r = inst().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(semCrc(r[0].frame), hex(bytes({1, 70, 2, 2, 0, 6, 0, 10, 0, 25, 0, 129})));
    EXPECT_EQ(hex(r[1].frame), hex(withCrc(bytes({1, 72, 0, 0}))));
    EXPECT_GE(r[1].atMs - r[0].atMs, 1000);
    // The stored width 6 goes back as 10.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{515, 10}})), "");
    flush();
    EXPECT_TRUE(tela.isNull());
}

// With n 5000 the range is 3 to 15000 Wh, shown in kW. Typed 20 kW is 20000 Wh, above 15000, so
// the block gets 58, 152 (15000) with exponent 0, the label names the maximum and the shared value
// becomes 15000. The stored 1·256+244 = 500 Wh shows as 0.5000 kW.
TEST_F(FrmKavCnfSP, AValueAboveTheMaximumIsWrittenAsTheMaximum)
{
    escala(5000, 0, 0);
    valor(1, 244, 0);   // 500 Wh
    abrirTela();
    EXPECT_EQ(tela->lblSpl->text(), QStringLiteral("Msg071\n .003 kW/h . . .  15 kW/h "));
    EXPECT_EQ(tela->txtSpl->text(), dec("0.5000"));
    const QByteArray antes = inst().eeprom();
    tela->txtSpl->setText(QStringLiteral("20"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("VALOR MAXÍMO CONFIGURADO"));
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{515, 10}, {516, 58}, {517, 152}})), "");
    EXPECT_DOUBLE_EQ(st.gSpl.toNumber(), 15000);
}

// With n 300 the 900 Wh maximum is shown in W. Option 1 writes width code 2 and unchecks the
// stored option 5. 12,5 reads as 12.5, whose bytes equal those already stored, so only address 515
// changes.
TEST_F(FrmKavCnfSP, WattHoursWithAFraction)
{
    escala(300, 0, 0);
    abrirTela();
    EXPECT_TRUE(tela->optGSp[0]->isChecked());
    tela->OptionLP[1]->click();
    EXPECT_FALSE(tela->OptionLP[5]->isChecked());
    tela->txtSpl->setText(QStringLiteral("12,5"));
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{515, 2}})), "");   // 12.5: 0, 25, 129 as before
}

// The stored 39·256+16 = 10000 Wh is above the 900 Wh maximum, so it is shown and kept as 900.
TEST_F(FrmKavCnfSP, AStoredValueAboveTheMaximumIsShownAsTheMaximum)
{
    escala(300, 0, 0);
    valor(39, 16, 0);   // 10000 Wh
    abrirTela();
    EXPECT_DOUBLE_EQ(st.gSpl.toNumber(), 900);
    EXPECT_EQ(tela->txtSpl->text(), dec("900.0000"));
    tela->txtSpl->clear();   // an empty box writes what the screen holds: nothing typed yet, 0
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // The width stored as 6 still goes back as 10, and both value bytes and the exponent become 0.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{515, 10}, {516, 0}, {517, 0}, {519, 0}})), "");
}

// Code 7 has no option, so no button is checked and Configure is refused until one is chosen.
// Option 0 then writes code 1.
TEST_F(FrmKavCnfSP, AWidthWithoutAnOptionWaitsForAChoice)
{
    inst().eeprom()[515] = 7;
    abrirTela();
    for (QRadioButton* o : tela->OptionLP)
        EXPECT_FALSE(o->isChecked());
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    tela->OptionLP[0]->click();
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(std::uint8_t(aplicada()[515]), 1);
}

// The calibration word lets the screen read but not write. With gPrtCnf at 0 no frame goes out,
// Configure stays off, and gIpm keeps the 1000 set by the first opening.
TEST_F(FrmKavCnfSP, AccessAndPort)
{
    senha("calibracao");
    abrirTela();
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(ouvidos().size(), 2u);   // the readings take place
    tela->close();
    flush();

    senha("configuracao");
    st.gPrtCnf = 0;
    inst().clearRecords();
    abrirTela();
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(st.gIpm.toNumber(), 1000);
}

// A silent reply to either read, function 67 or 3, shows Msg044 and disables and refuses
// Configure, so no function 70 frame is sent.
TEST_F(FrmKavCnfSP, FailedReadsBlockTheWrite)
{
    for (int fn : {67, 3}) {
        falhar(fn, -1, mudo());
        abrirTela();
        EXPECT_EQ(tela->Label1->text(), QStringLiteral("Msg044")) << fn;
        EXPECT_FALSE(tela->cmdCnf->isEnabled()) << fn;
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
        EXPECT_TRUE(ouvidosFn(70).empty());
        tela->close();
        flush();
    }
}

// The port goes away during a read at opening: the label names the port,
// not the instrument, and nothing may be written.
TEST_F(FrmKavCnfSP, AReadOnAPortThatWentAwayNamesThePort)
{
    for (int fn : {67, 3}) {
        SCOPED_TRACE(fn);
        // For the read with the chosen function, the hook drops the last port opened (the
        // screen's) one millisecond later and lets the reply pass unchanged. The hook is cleared
        // before the next function is tried.
        inst().setFaultHook([this, fn](const QByteArray& f) -> std::optional<SimFaults> {
            if (std::uint8_t(f[1]) == fn) {
                SimPort* porta = ports.last();
                Clock::instance().schedule(1, nullptr, [porta] { porta->lose(); });
            }
            return std::nullopt;
        });
        abrirTela();
        // Settling the clock runs the scheduled loss and the dialog it raises.
        vc.clock.settle();
        EXPECT_EQ(tela->Label1->text(), QStringLiteral("Msg122"));
        EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg122\nCOM1: simulated device gone")});
        EXPECT_FALSE(tela->cmdCnf->isEnabled());
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
        EXPECT_TRUE(ouvidosFn(70).empty());
        inst().setFaultHook({});
        tela->close();
        flush();
        dlg->clear();
    }
}

// Only the first write frame goes unanswered. The write fails with a message naming address 514,
// no apply frame follows and the applied image stays as before. The screen stays open with the
// main window still disabled.
TEST_F(FrmKavCnfSP, AnUnacknowledgedWriteIsNotApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    KavSaSim::naoConfirmar(inst(), kav, 1);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg.service.lastMsg().text.contains(QStringLiteral("514")));
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(aplicada(), antes);
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_FALSE(main.isEnabled());
}
