// The KAV SA field screen: the words it computes from typed values, and the
// screen against the simulated KAV SA.
#include "../kavsateste.h"

#include "kavsa/config/camposkavsa.h"
#include "kavsa/config/frmkavcnf01.h"
#include "kavsa/config/frmkavcnfsp.h"
#include "common/mapaee1k.h"

using namespace kavsateste;
using Fim = frmKAVCnf_01::Fim;

namespace {

// Each case pairs the three typed boxes and their kV/kA checks with the fourteen words calcular
// must give. In every row, words 9 to 11, read as mantissa, decimals and power of ten, equal
// primary voltage times primary current. For example, 13800 V × 1000 A is 1380 × 10^-2 × 10^6, and
// 1.5 V × -5 A is -750 with 2 decimals.
struct CasoCampos {
    const char* nome;
    const char* usc;
    const char* upm;
    bool kV;
    const char* ipm;
    bool kA;
    std::array<int, 14> w;   // W2 is not written (0)
};

// "13805" is a five-digit voltage, so it is kept in tens with exponent -1 and becomes 1380, not
// 1381. "1 2a3" skips the blank and the letter and reads 123. "5-" reads -5. "1.2.3" comes out as
// 1.5, the same way contasGrandeza reads "1.2.5" as 1.7.
const CasoCampos kCasos[] = {
    {"115 V secondary", "115", "13800", false, "1000", false,
     {11500, 2, 0, 1000, 0, 0, 1380, -1, 0, 1380, 2, 6, 1, 5}},
    {"a five-digit voltage ending in 5 rounds to even", "115", "13805", false, "2", false,
     {11500, 2, 0, 2, 0, 0, 1380, -1, 0, 2761, 2, 3, 1, 5}},
    {"13,8 kV and 2000 A", "115", "13,8", true, "2000", false,
     {11500, 2, 0, 2000, 0, 0, 138, 1, 3, 2760, 2, 6, 1, 5}},
    {"220 V and 5 A", "220", "220", false, "5", false, {22000, 2, 0, 5, 0, 0, 220, 0, 0, 1100, 0, 0, 1, 5}},
    {"1 V and 1 A", "1", "1", false, "1", false, {100, 2, 0, 1, 0, 0, 1, 0, 0, 100, 2, 0, 1, 5}},
    {"empty boxes", "", "", false, "", false, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 5}},
    {"kA stays in force", "100", "100", false, "1,5", true, {10000, 2, 0, 15, 1, 3, 100, 0, 0, 1500, 1, 3, 1, 5}},
    {"letters and blanks are skipped", "1 2a3", "1.2.3", false, "5-", false,
     {12300, 2, 0, -5, 0, 0, 15, 1, 0, -750, 2, 0, 1, 5}},
    {"a comma without decimals", "2,", "2,", false, "2,", false, {200, 2, 0, 2, 0, 0, 2, 0, 0, 400, 2, 0, 1, 5}},
};

} // namespace

// Each row is run through calcular with the network type fixed at 1 and the eng code at 5. Because
// ASSERT_TRUE returns from the whole test, the first refused row stops the loop and prints
// calcular's error text.
TEST(CamposKavSa, WordsFromTypedValues)
{
    for (const CasoCampos& c : kCasos) {
        CamposKavSa::Digitado d;
        d.txtUsc = QString::fromUtf8(c.usc);
        d.txtUpm = QString::fromUtf8(c.upm);
        d.txtIpm = QString::fromUtf8(c.ipm);
        d.kV = c.kV;
        d.kA = c.kA;
        // These two inputs come back unchanged as the last two words, which is why every expected
        // row ends in 1, 5.
        d.tpRede = 1;
        d.cpEng = 5;
        const CamposKavSa::Escrita e = CamposKavSa::calcular(d);
        ASSERT_TRUE(e.w) << c.nome << ": " << e.erro.toStdString();
        EXPECT_EQ(*e.w, c.w) << c.nome;
    }
}

// A refused entry produces no words, and its error text must begin with the caption of the box
// that caused it. The other fields of Digitado keep their defaults.
TEST(CamposKavSa, RefusedValuesNameTheBox)
{
    struct Caso {
        const char* usc;
        const char* upm;
        const char* ipm;
        const char* caixa;
    };
    const Caso casos[] = {
        {"327.68", "1", "1", "Tensão Secundária"},   // 32768 would read back negative
        {"115", "1.2345", "1", "Tensão Primária"},   // four decimals
        {"115", "1", "32768", "Corrente Primária"},
    };
    for (const Caso& c : casos) {
        CamposKavSa::Digitado d;
        d.txtUsc = QString::fromUtf8(c.usc);
        d.txtUpm = QString::fromUtf8(c.upm);
        d.txtIpm = QString::fromUtf8(c.ipm);
        const CamposKavSa::Escrita e = CamposKavSa::calcular(d);
        EXPECT_FALSE(e.w) << c.caixa;
        EXPECT_TRUE(e.erro.startsWith(QString::fromUtf8(c.caixa))) << e.erro.toStdString();
    }
}

// tela is a QPointer so tests can see the window being deleted once events are flushed after a
// finished configure.
class FrmKavCnf01 : public KavSaTeste {
protected:
    frmKAVCnf_01* abrirTela()
    {
        tela = abrir<frmKAVCnf_01>();
        return tela;
    }
    QPointer<frmKAVCnf_01> tela;
};

// Here the simulated instrument reports firmware revision 9 instead of the 10 seen by the base
// fixture.
class FrmKavCnf01Rev9 : public FrmKavCnf01 {
protected:
    int revisao() const override { return 9; }
};

// Opening sends exactly these two requests, in this order, before any box is filled. Every shown
// value comes from the simulator's default EEPROM.
TEST_F(FrmKavCnf01, LoadingShowsTheFieldBlock)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar  KAV"));
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 3, 0, 1, 0, 5}))));
    EXPECT_EQ(hex(ouvidos()[1]), hex(withCrc(bytes({1, 67, 0, 16, 0, 50}))));
    EXPECT_EQ(tela->mRevFw(), 10);
    EXPECT_EQ(tela->txtUsc->text(), dec("115.00"));
    EXPECT_EQ(tela->txtUpm->text(), dec("13.8"));
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("138"));
    EXPECT_TRUE(tela->Option1[1]->isChecked());
    EXPECT_TRUE(tela->Check1->isChecked());
    EXPECT_FALSE(tela->Frame2->isHidden());
    EXPECT_EQ(tela->txtIpm->text(), QStringLiteral("1000"));
    EXPECT_EQ(tela->lblIsec->text(), dec("5.000"));   // word at 48 / 1000
    EXPECT_TRUE(tela->Check2->isChecked());
    EXPECT_TRUE(tela->Option3[0]->isChecked());
    EXPECT_TRUE(tela->optEng[4]->isChecked());
    EXPECT_TRUE(tela->Command3->isEnabled());
}

// On revision 9 the secondary current comes from byte 59 instead of word 48, read in tenths, so 25
// shows as 2.500.
TEST_F(FrmKavCnf01Rev9, Revision9TakesTheSecondaryCurrentAt58)
{
    inst().eeprom()[59] = 25;   // 2.5 A
    abrirTela();
    EXPECT_EQ(tela->mRevFw(), 9);
    EXPECT_EQ(tela->lblIsec->text(), dec("2.500"));
}

// Word index i of the written block sits at byte 16 + 2i. So 28, 30 and 32 hold the primary
// voltage as mantissa, decimals and power: 11500, 2, 0 is 115.00 V, equal to the secondary. With
// the primary current also equal to the secondary, both ratio checks clear and their frames hide.
TEST_F(FrmKavCnf01, EqualPrimaryAndSecondaryClearTheChecks)
{
    MapaEe1K::porPalavra(inst().eeprom(), 28, 11500);   // 115.00 V primary
    MapaEe1K::porPalavra(inst().eeprom(), 30, 2);
    MapaEe1K::porPalavra(inst().eeprom(), 32, 0);
    MapaEe1K::porPalavra(inst().eeprom(), 22, 5);   // 5 A primary = secondary
    abrirTela();
    EXPECT_FALSE(tela->Check1->isChecked());
    EXPECT_TRUE(tela->Frame2->isHidden());
    EXPECT_FALSE(tela->Check2->isChecked());
    EXPECT_TRUE(tela->Frame4->isHidden());
}

// Command2 rereads the instrument after the words are changed under an open screen. An exponent of
// -1 (0xFFFF) means tens, so Label1 shows the raw mantissa 1380. The primary box keeps "x", and
// zero secondaries leave both checks set rather than clearing them.
TEST_F(FrmKavCnf01, TensAndZeroSecondariesKeepWhatIsShown)
{
    abrirTela();
    MapaEe1K::porPalavra(inst().eeprom(), 28, 1380);
    MapaEe1K::porPalavra(inst().eeprom(), 30, 0xFFFF);   // -1: tens
    MapaEe1K::porPalavra(inst().eeprom(), 16, 0);        // secondary 0 V
    MapaEe1K::porPalavra(inst().eeprom(), 48, 0);        // secondary 0 A
    tela->txtUpm->setText(QStringLiteral("x"));
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    EXPECT_EQ(tela->txtUpm->text(), QStringLiteral("x"));
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("1380"));
    EXPECT_TRUE(tela->Check1->isChecked());
    EXPECT_TRUE(tela->Check2->isChecked());
    EXPECT_EQ(tela->lblIsec->text(), dec("0.000"));
}

TEST_F(FrmKavCnf01, ConfigureWritesFourBlocksAndApplies)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    tela->txtIpm->setText(QStringLiteral("2000"));
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 5u);
    EXPECT_EQ(semCrc(o[0]), hex(bytes({1, 70, 0, 16, 0, 4, 44, 236, 0, 2, 0})));
    EXPECT_EQ(semCrc(o[1]),
              hex(bytes({1, 70, 0, 22, 0, 18, 7, 208, 0, 0, 0, 0, 0, 138, 0, 1, 0, 3, 10, 200, 0, 2, 0, 6, 0})));
    EXPECT_EQ(semCrc(o[2]), hex(bytes({1, 70, 0, 42, 0, 2, 0, 5, 0})));
    EXPECT_EQ(semCrc(o[3]), hex(bytes({1, 70, 0, 40, 0, 2, 0, 1, 0})));
    EXPECT_EQ(hex(o[4]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // Only the primary current and the product words change. 2000 goes big-endian to bytes 22–23
    // as 7, 208. 13800 V × 2000 A is 27.6 × 10^6, so the mantissa is 2760 (bytes 34–35 as 10,
    // 200), and its decimals 2 and power 6 are already stored.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{22, 7}, {23, 208}, {34, 10}, {35, 200}})), "");
    flush();
    // A configure that finishes closes the screen, and the delete happens only once events are
    // flushed.
    EXPECT_TRUE(tela.isNull());
}

// Codes 3 and 9 match no radio button, so nothing is checked and configure writes them back
// unchanged. In the second half, choosing Option3[1] writes 2 into the low byte of word 40.
TEST_F(FrmKavCnf01, CodesWithoutAnOptionAreWrittenBack)
{
    MapaEe1K::porPalavra(inst().eeprom(), 40, 3);
    MapaEe1K::porPalavra(inst().eeprom(), 42, 9);
    abrirTela();
    for (QRadioButton* o : tela->Option3)
        EXPECT_FALSE(o->isChecked());
    for (QRadioButton* o : tela->optEng)
        EXPECT_FALSE(o->isChecked());
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), antes), "");

    MapaEe1K::porPalavra(inst().eeprom(), 42, 0);
    abrirTela();
    tela->Option3[1]->click();
    const QByteArray antes2 = inst().eeprom();
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes2, {{41, 2}})), "");
}

TEST_F(FrmKavCnf01, EnergyReset)
{
    abrirTela();
    inst().clearRecords();
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({0x01, 0x10, 0x01, 0x86, 0x00, 0x01, 0x02, 0x00, 0x5A, 0x00, 0xCC, 0xDE})));
    // The reset goes out as one frame that already carries its CRC, and the simulator counts
    // exactly one energy reset.
    EXPECT_EQ(kav->roq->resetsEnergia, 1);
}

// A silent failure of the read at 16 disables Configure, and clicking it is refused before any
// write. Clearing the fault and rereading enables it again. A bad CRC on a later reread fails,
// shows "Erro CRC" and disables it once more.
TEST_F(FrmKavCnf01, AFailedReadBlocksConfigure)
{
    falhar(67, 16, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->Command3->isEnabled());
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidosFn(70).empty());

    inst().setFaultHook({});
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    EXPECT_TRUE(tela->Command3->isEnabled());
    SimFaults ruim;
    ruim.badCrc = true;
    falhar(67, 16, ruim);
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Erro CRC"));
    EXPECT_FALSE(tela->Command3->isEnabled());
}

TEST_F(FrmKavCnf01, AnUnacknowledgedWriteIsNamedAndNotApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // With 2 here, the second write goes unanswered. The message names 22, the start of that
    // block, and no further write or apply follows. The EEPROM stays as it was, and the screen
    // stays open with Configure enabled for another try.
    KavSaSim::naoConfirmar(inst(), kav, 2);
    tela->txtIpm->setText(QStringLiteral("2000"));
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg.service.lastMsg().text.contains(QStringLiteral("22")));
    EXPECT_EQ(ouvidosFn(70).size(), 2u);
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(aplicada(), antes);
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->Command3->isEnabled());
}

// A port held by another screen is reported once at open, naming the port. The energy reset also
// fails on that port, gives the same single message and status, and sends nothing.
TEST_F(FrmKavCnf01, OnAPortAnotherScreenHoldsItSaysSoAndSendsNothing)
{
    abrir<frmKAVCnfSP>();   // the pulse screen holds COM1
    inst().clearRecords();
    dlg->clear();
    abrirTela();
    // The open says it once, naming the port.
    const QString porta = QStringLiteral("Msg123\nCOM1: simulated open failure");
    EXPECT_EQ(dlg->msgTexts(), QStringList{porta});
    // "kWh = 0" needs no read: its write, too, is the port's failure, not
    // the instrument's, and is said once.
    dlg->clear();
    EXPECT_EQ(tela->Command1_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->msgTexts(), QStringList{porta});
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg123"));
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(kav->roq->resetsEnergia, 0);
}

// 400 V would be 40000 hundredths, beyond 32767, so the box is refused by its caption and no frame
// is sent.
TEST_F(FrmKavCnf01, ARefusedValueSendsNothing)
{
    abrirTela();
    inst().clearRecords();
    tela->txtUsc->setText(QStringLiteral("400"));
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_TRUE(dlg.service.lastMsg().text.startsWith(QStringLiteral("Tensão Secundária")));
    EXPECT_TRUE(ouvidos().empty());
}
