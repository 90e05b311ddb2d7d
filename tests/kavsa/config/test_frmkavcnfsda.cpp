// The KAV SA analog outputs: the variable list, the scales and typed values,
// and the shared analog output screen against the simulated KAV SA.
#include "../kavsateste.h"

#include "kavsa/config/frmkavcnfsda.h"
#include "kavsa/config/saidaanalogicakav.h"

#include <limits>

using namespace kavsateste;
using namespace SaidaAnalogicaKav;
using Fim = frmSOVCnfSda::Fim;

// posicao maps a variable code to its list position, and codigo maps it back. 100 to 126 fall on
// positions 0 to 26, and 139 falls on 27. The energy code 130 lands on position 18, which writes
// back as 118. Codes outside the table, such as 99 and 170, fall to position 0 and write as 100.
TEST(SaidaAnalogicaKav, CodesAndPositions)
{
    struct Caso {
        int codigo, posicao, escrito;
        const char* texto;
    };
    const Caso casos[] = {{100, 0, 100, "Tensão U1N"}, {126, 26, 126, "Freq."},        {139, 27, 139, "Angulo Phi 1"},
                          {130, 18, 118, "S1"},         {99, 0, 100, "Tensão U1N"},     {170, 0, 100, "Tensão U1N"},
                          {158, 46, 158, "Cos. Phi 3"}, {164, 52, 164, "THD IEEE I3"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(posicao(c.codigo), c.posicao) << c.codigo;
        EXPECT_EQ(codigo(posicao(c.codigo)), c.escrito) << c.codigo;
        EXPECT_EQ(textos()[std::size_t(posicao(c.codigo))], QString::fromUtf8(c.texto)) << c.codigo;
    }
    EXPECT_EQ(textos().size(), 53u);
    // Positions 45 and 46 share one caption, so the text alone cannot tell them apart.
    EXPECT_EQ(textos()[45], textos()[46]);
}

TEST(SaidaAnalogicaKav, RangeCaptionsAndFactors)
{
    // Registers 77..89.
    const std::vector<int> r = {0, 0, 0, 5000, 3, 0, 2200, 1, 3, 2500, 1, 3, 1};
    struct Caso {
        int posicao;
        const char* unidade;
        const char* faixa;
        double fator;
        int decimais;
    };
    // Each factor is 16384 counts over the full range. Voltage 2200 with 1 decimal and power 3
    // reads 220.0 kV, giving 16384 / 220. Position 4 multiplies the range by 1.73205 to 381.1 and
    // divides the factor by the same number. Positions 13, 17 and 21 triple the 250.0 power range
    // to 750.0 and divide the factor by 3. Frequency's 100 Hz gives 163.84.
    const Caso casos[] = {
        {0, "V", "0 . . . 220.0kV", 16384 / 220.0, 1},
        {4, "V", "0 . . . 381.1kV", 16384 / 220.0 / 1.73205, 1},
        {9, "_A", "0 . . . 5.000_A", 16384 / 5.0, 3},
        {10, "kW", "-250.0. .250.0kW", 16384 / 250.0, 1},
        {13, "kW", "-750.0. .750.0kW", 16384 / 250.0 / 3, 1},
        {17, "KVar", "-750.0. .750.0KVar", 16384 / 250.0 / 3, 1},
        {18, "KVa", "0 . . . 250.0KVa", 16384 / 250.0, 1},
        {21, "KVa", "0 . . . 750.0KVa", 16384 / 250.0 / 3, 1},
        {22, "", "0.....1", 16384, 3},
        {26, "Hz", "0.....100", 163.84, 2},
        {30, "º", "-180.....180", 16384 / 360.0, 1},
        {33, "_A", "0 . . . 5.000_A", 16384 / 5.0, 3},
        {35, "KVar", "-250.0. .250.0KVar", 16384 / 250.0, 1},
        {42, "º", "-180.....180", 16384 / 360.0, 1},
        {46, "", "-1.....1", 16384, 1},
        {52, "%", "0....100", 163.84, 1},
    };
    for (const Caso& c : casos) {
        const SaidaAnalogica::Escala e = escala(c.posicao, r);
        EXPECT_EQ(e.unidade, QString::fromUtf8(c.unidade)) << c.posicao;
        EXPECT_EQ(e.faixa, QString::fromUtf8(c.faixa)) << c.posicao;
        ASSERT_TRUE(e.fator) << c.posicao;
        EXPECT_NEAR(*e.fator, c.fator, 1e-9) << c.posicao;
        EXPECT_EQ(e.decimais, c.decimais) << c.posicao;
    }
    // A zero nominal gives no counts per unit; decimals outside 0..4 no number.
    const std::vector<int> z = {0, 0, 0, 0, 3, 0, 2200, 7, 0, 1100, 0, 9, 1};
    // Voltage decimals of 7 leave the range with no number. A power exponent of 9 leaves position
    // 10's unit empty.
    EXPECT_FALSE(escala(6, z).fator);
    EXPECT_EQ(escala(0, z).faixa, QStringLiteral("0 . . . _V"));
    EXPECT_EQ(escala(10, z).unidade, QString());
}

TEST(SaidaAnalogicaKav, TypedValues)
{
    // Counts are floored, not rounded. -5 × 32.768 = -163.84 gives -164, and 999.99 × 32.768 =
    // 32767.67 gives 32767. 1000 gives 32768, which is refused. Without the sign flag, a negative
    // value is refused.
    EXPECT_EQ(contasGrandeza(QStringLiteral("-5"), 32.768, true), -164);
    EXPECT_EQ(contasGrandeza(QStringLiteral("-5"), 32.768, false), std::nullopt);
    EXPECT_EQ(contasGrandeza(QStringLiteral("1,5"), 100, true), 150);
    EXPECT_EQ(contasGrandeza(QStringLiteral("1.2.5"), 100, true), 170);
    EXPECT_EQ(contasGrandeza(QStringLiteral("12a3"), 1, false), 123);
    EXPECT_EQ(contasGrandeza(QStringLiteral("999.99"), 32.768, false), 32767);
    EXPECT_EQ(contasGrandeza(QStringLiteral("1000"), 32.768, false), std::nullopt);
    // 1000 counts shown for a voltage with 32.768 counts per unit: 30.5, back as 999.
    EXPECT_EQ(SaidaAnalogica::mostrar(1000 / 32.768, 1), QStringLiteral("30.5"));
    // 1000 counts are shown as 30.5 and typed back as 999.424, which floors to 999. A shown value
    // typed back unchanged can therefore move one count.
    EXPECT_EQ(contasGrandeza(QStringLiteral("30.5"), 32.768, true), 999);
    // Unlike contasGrandeza, contas does not take "1,5" as 1.5: it gives 100, the count for 1. 40
    // × 819.2 = 32768 is refused, while 39.99 × 819.2 = 32759.8 floors to 32759.
    EXPECT_EQ(SaidaAnalogica::contas(QStringLiteral("1,5"), 100), 100);
    EXPECT_EQ(SaidaAnalogica::contas(QStringLiteral("40"), 819.2), std::nullopt);
    EXPECT_EQ(SaidaAnalogica::contas(QStringLiteral("39.99"), 819.2), 32759);
}

class FrmKavCnfSda : public KavSaTeste {
protected:
    frmKAVCnfSda* abrirTela()
    {
        tela = abrir<frmKAVCnfSda>();
        return tela;
    }
    QPointer<frmKAVCnfSda> tela;
};

// Opening reads the registers, then the 48-byte output block. Output 1 is shown with its voltage
// range and a 4 to 20 mA signal.
TEST_F(FrmKavCnfSda, LoadingShowsOutput1)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar Saída Analógica KAV144"));
    EXPECT_EQ(tela->objectName(), QStringLiteral("frmKAVCnfSda"));
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(semCrc(o[0]), hex(bytes({1, 3, 0, 77, 0, 15})));
    EXPECT_EQ(semCrc(o[1]), hex(bytes({1, 67, 1, 144, 0, 48})));
    EXPECT_EQ(tela->cmbVrVinc->count(), 53);
    EXPECT_EQ(tela->cmbVrVinc->currentText(), QStringLiteral("Tensão U1N"));
    EXPECT_EQ(tela->lblSnEnt->text(), QStringLiteral("0 . . . 220.0_V"));
    EXPECT_EQ(tela->lblEi->text(), QStringLiteral("V"));
    EXPECT_EQ(tela->txtIGr->text(), QStringLiteral("0.0"));
    EXPECT_EQ(tela->txtFGr->text(), QStringLiteral("220.0"));
    EXPECT_EQ(tela->txtIVl->text(), QStringLiteral("4.00"));
    EXPECT_EQ(tela->txtFVl->text(), QStringLiteral("20.00"));
    EXPECT_EQ(tela->lblSnlSda->text(), QStringLiteral("0...20mA"));
    EXPECT_EQ(tela->lblSdaI->text(), QStringLiteral("mA"));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

// Output 3 shows Pot. Ativa Total with a start of -201 W. Changing output 2 to Freq. only replaces
// its code, not its stored counts. The whole block then goes in one 56-byte write before the apply
// frame.
TEST_F(FrmKavCnfSda, ConfigureWritesTheWholeBlock)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->cmbSda->setCurrentIndex(2);
    tela->cmbSda_Click();
    EXPECT_EQ(tela->cmbVrVinc->currentText(), QStringLiteral("Pot. Ativa Total"));
    EXPECT_EQ(tela->lblSnEnt->text(), QStringLiteral("-3300. .3300_W"));
    EXPECT_EQ(tela->txtIGr->text(), QStringLiteral("-201"));
    tela->cmbSda->setCurrentIndex(1);
    tela->cmbSda_Click();
    tela->cmbVrVinc->setCurrentIndex(26);   // "Freq.": the counts stay
    tela->cmbVrVinc_Click();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].size(), 56);
    EXPECT_EQ(hex(o[0].left(6)), hex(bytes({1, 70, 1, 144, 0, 48})));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // Shown outputs are re-quantised to their boxes: output 1's signal at the
    // start 4.00 mA (3277 -> 3276), output 3's start -201 W (-1000 -> -998)
    // and end 201 W (1000 -> 997); output 2 gets code 126.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{417, 204}, {405, 26}, {413, 229}, {435, 126}})), "");
    flush();
    EXPECT_TRUE(tela.isNull());
}

// -5 × 16384 / 220 = -372.36 floors to -373, stored as 0xFE8B in bytes 400–401. 40 mA would be
// 32768 counts, so the box is emptied and bytes 424–425 become 0. Byte 417 changes only through
// the 4.00 mA re-quantising.
TEST_F(FrmKavCnfSda, TypedValuesAreStoredAsCounts)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->txtIGr->setText(QStringLiteral("-5"));
    emit tela->txtIGr->textEdited(tela->txtIGr->text());
    tela->txtFVl->setText(QStringLiteral("40"));
    emit tela->txtFVl->textEdited(tela->txtFVl->text());
    EXPECT_TRUE(tela->txtFVl->text().isEmpty());
    EXPECT_EQ(tela->BlocoSaidas().IGr[0], -373);   // -5 V x 16384 / 220
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{400, 0xFE}, {401, 0x8B}, {417, 204}, {424, 0}, {425, 0}})), "");
}

// With output 1 set to 0 to 10 V, 3277 counts / 1638.4 shows as 2.00, and output 2's 0 is written
// back as read. A current type on output 1 instead writes 2 for every output, which changes bytes
// 441 and 443 here.
TEST_F(FrmKavCnfSda, VoltageOutputsKeepTheOtherSignalTypes)
{
    inst().eeprom()[441] = 1;   // output 1: 0..10 V
    inst().eeprom()[443] = 0;   // output 2: written back as read
    abrirTela();
    EXPECT_EQ(tela->lblSnlSda->text(), QStringLiteral("0...10V"));
    EXPECT_EQ(tela->lblSdaF->text(), QStringLiteral("V"));
    EXPECT_EQ(tela->txtIVl->text(), QStringLiteral("2.00"));   // 3277 / 1638.4
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{417, 204}})), "");

    inst().eeprom()[441] = 0;   // current: every output written as 2
    abrirTela();
    const QByteArray antes2 = inst().eeprom();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes2, {{441, 2}, {443, 2}})), "");
}

// A code with no entry is replaced in the block as soon as it is shown. 130 becomes 118 ("S1") on
// load, and 99 becomes 100 only after output 2 is selected.
TEST_F(FrmKavCnfSda, ACodeWithoutAnEntryShowsTheFirst)
{
    inst().eeprom()[433] = char(130);   // output 1: an energy
    inst().eeprom()[435] = 99;          // output 2
    abrirTela();
    EXPECT_EQ(tela->cmbVrVinc->currentText(), QStringLiteral("S1"));
    EXPECT_EQ(tela->BlocoSaidas().VrVinc[0], 118);
    tela->cmbSda->setCurrentIndex(1);
    tela->cmbSda_Click();
    EXPECT_EQ(tela->cmbVrVinc->currentIndex(), 0);
    EXPECT_EQ(tela->BlocoSaidas().VrVinc[1], 100);
}

TEST_F(FrmKavCnfSda, AZeroNominalLeavesTheBoxes)
{
    // Register 80 is the fourth of the 77..89 block, the current nominal. At 0 there is no factor,
    // so output 2's boxes keep output 1's text while its stored 8192 counts remain, and Configure
    // stays enabled.
    inst().setReg(80, 0);
    abrirTela();
    tela->cmbSda->setCurrentIndex(1);   // a current output
    tela->cmbSda_Click();
    EXPECT_EQ(tela->txtFGr->text(), QStringLiteral("220.0"));   // as output 1 left it
    EXPECT_EQ(tela->BlocoSaidas().FGr[1], 8192);
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

// A voltage scale read as all but zero (1 over 10^308) has infinitely many
// counts per volt: no typed value gives a count, not even 0 (0 times the
// factor is no number), and the box is emptied as for any value out of range.
TEST_F(FrmKavCnfSda, AScaleOfInfiniteCountsGivesNoCount)
{
    // Registers 83 and 84 are the voltage nominal and its decimals, so 1 with 308 decimals gives
    // the near-zero scale named above.
    inst().setReg(83, 1);
    inst().setReg(84, 308);
    abrirTela();
    const double inf = std::numeric_limits<double>::infinity();
    // Each text must be refused by contasGrandeza, emptied from the box and leave output 1's start
    // at 0 counts. The list covers zero, negative zero, empty, a lone dot, letters, ordinary
    // values and digit runs beyond any double.
    for (const QString& t : {QStringLiteral("0"), QStringLiteral("-0"), QString(), QStringLiteral("."),
                             QStringLiteral("abc"), QStringLiteral("5"), QStringLiteral("-5"), QStringLiteral("1e308"),
                             QStringLiteral("9999999999999999999999999"), QString(300, QLatin1Char('9'))}) {
        EXPECT_EQ(contasGrandeza(t, inf, true), std::nullopt) << t.left(30).toStdString();
        tela->txtIGr->setText(t);
        emit tela->txtIGr->textEdited(tela->txtIGr->text());
        EXPECT_TRUE(tela->txtIGr->text().isEmpty()) << t.left(30).toStdString();
        EXPECT_EQ(tela->BlocoSaidas().IGr[0], 0) << t.left(30).toStdString();
    }
    // A NaN factor likewise gives no count.
    EXPECT_EQ(contasGrandeza(QStringLiteral("5"), std::numeric_limits<double>::quiet_NaN(), true), std::nullopt);
}

// A silent failure of either read, at any address, blocks configure before any write. Closing and
// flushing lets each round open a new screen.
TEST_F(FrmKavCnfSda, FailedReadsBlockTheWrite)
{
    for (int fn : {3, 67}) {
        falhar(fn, -1, mudo());
        abrirTela();
        EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044")) << fn;
        EXPECT_FALSE(tela->cmdCnf->isEnabled()) << fn;
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado) << fn;
        EXPECT_TRUE(ouvidosFn(70).empty());
        tela->close();
        flush();
    }
}

TEST_F(FrmKavCnfSda, AnUnacknowledgedWriteIsNotApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // With 1 here, the single block write goes unanswered. The message names 400, where the block
    // starts, no apply is sent and the EEPROM is unchanged. The screen stays open after events are
    // flushed.
    KavSaSim::naoConfirmar(inst(), kav, 1);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg.service.lastMsg().text.contains(QStringLiteral("400")));
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(aplicada(), antes);
    flush();
    ASSERT_FALSE(tela.isNull());
}
