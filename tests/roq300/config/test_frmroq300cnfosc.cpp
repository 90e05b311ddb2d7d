// The oscillography trigger screen and its scales against the simulated ROQ300.
#include "../roq300teste.h"

#include "roq300/config/frmroq300cnfosc.h"
#include "roq300/config/gatilhososc.h"
#include "common/mapaee1k.h"

using namespace roq300teste;
using Fim = frmROQ300CnfOsc::Fim;

namespace {
// A reply of registers 80..148 with the given values (the rest 0).
QByteArray respostaEscalas(const std::map<int, int>& regs)
{
    // Slave 1, function 3 and a byte count of 138, which is 69 two-byte registers, 80 through 148.
    QByteArray r = bytes({1, 3, 138});
    // Zero-fill the data so any register not in the map reads as 0.
    r.append(QByteArray(138, '\0'));
    for (const auto& [n, v] : regs)
        MapaEe1K::porPalavra(r, 3 + 2 * (n - 80), v & 0xFFFF);
    return withCrc(r);
}
} // namespace

TEST(GatilhosOsc, CountsAndScales)
{
    // Only the magnitude of the floored value is expected: floor(-10.3) is -11, giving 11, while
    // 10.3 floors to 10.
    EXPECT_EQ(GatilhosOsc::Cnv_DecHex(-10.3, 1), 11);
    EXPECT_EQ(GatilhosOsc::Cnv_DecHex(10.3, 1), 10);
    // 0.1 × 576 is 57.6 in floating point and floors to 57; 65536 needs more than 16 bits, and a
    // second argument of 0 gives no count at all.
    EXPECT_EQ(GatilhosOsc::Cnv_DecHex(0.1 * 576, 1), 57);
    EXPECT_EQ(GatilhosOsc::Cnv_DecHex(65536, 1), std::nullopt);
    EXPECT_EQ(GatilhosOsc::Cnv_DecHex(5, 0), std::nullopt);

    GatilhosOsc::Escalas e;
    // Registers 80, 81 and 82 hold 5000, 3 and 0, so the current full scale is 5000 / 10^3 = 5
    // with unit A; register 94 picks how the 0xFFFF in register 83 is signed.
    GatilhosOsc::LerVar(respostaEscalas({{94, 1}, {80, 5000}, {81, 3}, {82, 0}, {83, 0xFFFF}, {88, 9}, {97, 4}}), e);
    EXPECT_DOUBLE_EQ(e.iFS, 5);
    // The current per count is the full scale over 18543 counts, the same divisor as in the step
    // tests: 110 V of 220 V is 9271.5 counts.
    EXPECT_DOUBLE_EQ(e.iPorContagem, 5.0 / 18543);
    EXPECT_DOUBLE_EQ(e.uFS, -1);   // two's complement
    EXPECT_EQ(e.unI, QStringLiteral("A"));
    EXPECT_EQ(e.unP, QString());    // exponent 9 names no unit
    EXPECT_EQ(e.r97, 4);
    GatilhosOsc::LerVar(respostaEscalas({{94, 0}, {83, 0xFFFF}}), e);
    EXPECT_DOUBLE_EQ(e.uFS, -32767);   // sign and magnitude
    EXPECT_EQ(e.unI, QStringLiteral("A"));   // kept from before

    // Code 113 is among the selectable quantities; 127 is not, so it gives no selection.
    const auto s = GatilhosOsc::Var_Vnc(113, e);
    ASSERT_TRUE(s);
    EXPECT_FALSE(GatilhosOsc::Var_Vnc(127, e));
    GatilhosOsc::Selecao fp{1.0 / 16384, 3, QStringLiteral(" "), 1, -1};
    // The range text is the low end, "  . . .  ", the high end, two spaces and the unit; with a
    // one-space unit it ends in three spaces.
    EXPECT_EQ(GatilhosOsc::faixa(fp), dec("-1.000  . . .  1.000   "));
}

// The screen is held in a QPointer, which Qt resets to null once the widget is deleted, so a test
// can see whether a close destroyed it.
class OscTeste : public Roq300Teste {
protected:
    frmROQ300CnfOsc* abrirTela()
    {
        tela = abrir<frmROQ300CnfOsc>();
        return tela;
    }
    QPointer<frmROQ300CnfOsc> tela;
};

TEST_F(OscTeste, LoadingShowsTheStoredSteps)
{
    // Set to 2 before loading so the check below shows that the load wrote 5 over it.
    st.gCpEng = 2;
    abrirTela();
    // The simulated block holds two steps; the list shows them plus one free slot, and that slot
    // is selected on load.
    EXPECT_EQ(tela->cmbNrEvt->count(), 3);
    EXPECT_EQ(tela->cmbNrEvt->itemText(0), QStringLiteral(" 1"));
    EXPECT_EQ(tela->cmbNrEvt->currentIndex(), 2);
    EXPECT_EQ(tela->cmbNrPtOsc->currentIndex(), 0);
    EXPECT_EQ(tela->cmbVrVnc->itemText(0), QStringLiteral("Msg035 UN"));
    EXPECT_EQ(tela->lblGrdSP->text(), QStringLiteral("V"));
    EXPECT_EQ(tela->lblRgSP->text(), QStringLiteral("0  . . .  220  V"));
    EXPECT_TRUE(st.gDecI == 3);
    EXPECT_TRUE(st.gCpEng == 5);
    // Step 2: current, surge, pre-fault 288 / 576, set point 9271 counts of 5 A.
    tela->cmbNrEvt->setCurrentIndex(1);
    // The handler is run by hand after the index changes; it fills the fields from the chosen
    // step.
    tela->cmbNrEvt_Click();
    EXPECT_EQ(tela->cmbVrVnc->currentIndex(), 1);
    EXPECT_EQ(tela->cmbFnc->currentIndex(), 2);
    EXPECT_EQ(tela->txtPreFalta->text(), dec("0.5"));
    // 9271 counts × 5 / 18543 A is 2.49997 A, which shows as 2.500 with three decimals.
    EXPECT_EQ(tela->txtSetPoint->text(), dec("2.500"));
    EXPECT_EQ(tela->lblGrdSP->text(), QStringLiteral("A"));
    EXPECT_EQ(tela->lblRgSP->text(), dec("0.000  . . .  5.000  A"));
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // Opening sends exactly two frames: the scale read of 69 registers from 80, then function 67
    // for 40 bytes from 0x3D0, a block whose second byte is the step count.
    EXPECT_EQ(hex(o[0].left(6)), hex(bytes({1, 3, 0, 80, 0, 69})));
    EXPECT_EQ(hex(o[1].left(6)), hex(bytes({1, 67, 3, 208, 0, 40})));
}

TEST_F(OscTeste, StepCountsOutsideOneToSixLoadEmpty)
{
    for (int n : {0, 7}) {
        // Step counts 0 and 7 both fall outside 1..6 and load as one empty slot, "1", without the
        // leading space.
        inst().eeprom()[0x3D1] = char(n);
        abrirTela();
        EXPECT_EQ(tela->cmbNrEvt->count(), 1) << n;
        EXPECT_EQ(tela->cmbNrEvt->itemText(0), QStringLiteral("1")) << n;
        tela->close();
        flush();
    }
    inst().eeprom()[0x3D1] = 6;
    abrirTela();
    EXPECT_EQ(tela->cmbNrEvt->count(), 7);
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral(" 7"));
    // With six steps the seventh slot is the only free one; adding there is refused and leaves the
    // block as it was.
    const QByteArray antes = tela->bloco();
    EXPECT_EQ(tela->ADD_Fnc(), Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral(" Fim da Etapa"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(tela->bloco(), antes);
}

TEST_F(OscTeste, InsertingAndConfiguringWritesTheBlock)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // Only the frames sent by configure are counted below.
    inst().clearRecords();
    tela->cmbVrVnc->setCurrentIndex(0);
    tela->cmbFnc->setCurrentIndex(1);   // minimum
    tela->txtSetPoint->setText(QStringLiteral("-10,3"));
    tela->cmbNrPtOsc->setCurrentIndex(1);   // 64: factor 288
    tela->txtPreFalta->setText(QStringLiteral("0.1"));
    // Adding at the free slot stores step 3 and opens a new free slot, " 4", which becomes
    // current.
    EXPECT_EQ(tela->ADD_Fnc(), Fim::Feito);   // the new third step
    EXPECT_EQ(tela->cmbNrEvt->count(), 4);
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral(" 4"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // The 40-byte block travels between 6 header bytes and 2 check bytes; the second frame is
    // function 72 with two zero bytes.
    EXPECT_EQ(o[0].size(), 6 + 40 + 2);
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // -10.3 V at 220 V: the magnitude of floor(-868.2) = 869 = 0x0365; 0.1 x 288 = 28.8: 28.
    const QByteArray depois = com(antes, {{0x3D1, 3}, {0x3DE, 0}, {0x3DF, 0}, {0x3E0, 0}, {0x3E1, 28},
                                          {0x3E2, 0x03}, {0x3E3, 0x65}, {0x3F7, 2}});
    // No byte may differ, so besides step 3 at 0x3DE..0x3E3 only the count at 0x3D1 and the point
    // setting at 0x3F7, the block's last byte, changed.
    EXPECT_EQ(diferencas(roq->aplicada, depois).toStdString(), std::string());
}

TEST_F(OscTeste, ClearKeepsTheOldStepBytesAndRefusesOutOfRangeValues)
{
    abrirTela();
    // Clearing sets the count byte to 0 and leaves the step bytes in the block untouched.
    tela->cmdClean_Click();
    EXPECT_EQ(tela->cmbNrEvt->count(), 1);
    EXPECT_EQ(std::uint8_t(tela->bloco()[1]), 0);
    EXPECT_EQ(std::uint8_t(tela->bloco()[2 + 4]), 0x4F);   // step 1 set point still there
    // 1000 / 220 × 18543 = 84286.4 counts, which cannot fit in 16 bits.
    tela->txtSetPoint->setText(QStringLiteral("1000"));     // 84286 counts
    EXPECT_EQ(tela->ADD_Fnc(), Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral(" Valor fora do especificado\r\n0  . . .  220  V"));
    EXPECT_EQ(tela->txtSetPoint->text(), QString());
    tela->txtSetPoint->setText(QStringLiteral("100"));
    tela->txtPreFalta->setText(QStringLiteral("200"));     // 115200 counts
    EXPECT_EQ(tela->ADD_Fnc(), Fim::Recusado);
    EXPECT_EQ(tela->txtPreFalta->text(), QString());
    EXPECT_EQ(std::uint8_t(tela->bloco()[1]), 0);
}

TEST_F(OscTeste, AFailedScaleOrBlockReadBlocksConfigure)
{
    for (int fn : {3, 67}) {
        // Function 3 is the scale read and 67 the block read; if either goes unanswered, configure
        // stays disabled.
        falhar(fn, -1, mudo());
        abrirTela();
        EXPECT_FALSE(tela->cmdCnf->isEnabled()) << fn;
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado) << fn;
        if (fn == 67)   // a later good reply empties the panel
            EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
        tela->close();
        flush();
    }
    // No write with function 69 went out in either pass.
    EXPECT_TRUE(ouvidosFn(69).empty());
}

TEST_F(OscTeste, AZeroCurrentScaleRefusesOnlyCurrentSteps)
{
    inst().setReg(80, 0);   // current nominal 0: the current has no scale
    abrirTela();
    // Only the current scale is 0, so configure stays enabled for voltage steps.
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // A current step is refused with a box and stores nothing.
    const QByteArray bloco = tela->bloco();
    tela->cmbVrVnc->setCurrentIndex(1);
    tela->txtSetPoint->setText(QStringLiteral("2"));
    EXPECT_EQ(tela->ADD_Fnc(), Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("A escala de Msg034 I lida do instrumento é zero: a etapa não pode ser configurada."));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(tela->bloco(), bloco);
    // A voltage step is stored and written.
    tela->cmbVrVnc->setCurrentIndex(0);
    tela->cmbFnc->setCurrentIndex(0);   // maximum
    tela->txtSetPoint->setText(QStringLiteral("110"));
    tela->txtPreFalta->setText(dec("0.5"));
    EXPECT_EQ(tela->ADD_Fnc(), Fim::Feito);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(ouvidos().size(), 2u);
    // Step 3: 110 V at 220 V is floor(9271.5) = 9271 = 0x2437 counts; 0.5 x 576 = 288 = 0x0120.
    const QByteArray depois = com(antes, {{0x3D1, 3}, {0x3DE, 0}, {0x3DF, 1}, {0x3E0, 0x01}, {0x3E1, 0x20},
                                          {0x3E2, 0x24}, {0x3E3, 0x37}});
    EXPECT_EQ(diferencas(roq->aplicada, depois).toStdString(), std::string());
}

TEST_F(OscTeste, AnUnansweredWriteIsNotApplied)
{
    abrirTela();
    falhar(69, 0x3D0, mudo());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    // Because the unit never applied the block, the screen stays open for another try.
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_FALSE(tela->fechando());
}

TEST_F(OscTeste, AnRs232InstrumentIsAskedForItsAddress)
{
    st.gTpCmn = 232;
    bus->remove(1);
    roq = Roq300Sim::persona(bus->add(4));
    abrirTela();
    // The address comes from the unit's answer, and the block read from that address still gives
    // three slots.
    EXPECT_TRUE(st.gEndereco == 4);
    EXPECT_EQ(tela->cmbNrEvt->count(), 3);
}

TEST_F(OscTeste, AStoredCodeOutsideTheListStillSetsItsScaleAndIsKept)
{
    // Step 1 with quantity byte 103 (a line voltage) and a pre-fault of 57.
    inst().eeprom()[0x3D2] = char(103);
    MapaEe1K::porPalavra(inst().eeprom(), 0x3D4, 57);
    abrirTela();
    tela->cmbNrEvt->setCurrentIndex(0);
    tela->cmbNrEvt_Click();
    EXPECT_EQ(tela->lblRgSP->text(), QStringLiteral("0  . . .  311  V"));   // 1.414213 x 220
    EXPECT_EQ(tela->txtPreFalta->text(), dec("0.0989583333333333"));          // 57 / 576
    // The list stays at index 0, but the range label follows the stored code 103.
    EXPECT_EQ(tela->cmbVrVnc->currentIndex(), 0);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // Configure writes the unlisted code back unchanged.
    EXPECT_EQ(std::uint8_t(roq->aplicada[0x3D2]), 103);
}
