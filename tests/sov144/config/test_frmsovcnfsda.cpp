// The SOV144 analog output and digital output 7 screens against the simulated SOV144.
#include "../sovteste.h"

#include "sov144/config/frmsovcnfeasd.h"
#include "common/frmsovcnfsda.h"

using namespace roq300teste;
using namespace SaidaAnalogica;

namespace {
// setText alone does not emit textEdited, so it is emitted by hand to run the screen's edit
// handler as typing would.
void digitar(QLineEdit* c, const char* t)
{
    c->setText(QString::fromLatin1(t));
    emit c->textEdited(c->text());
}
} // namespace

// Checks contas(text, factor): results are truncated toward zero, and negative results or results
// above 32767 are refused as nullopt.
TEST(SaidaAnalogica, TypedValuesScalesAndTheBlock)
{
    struct Caso {
        const char* texto;
        double fator;
        std::optional<int> contas;
    };
    // Traces: "3276.8" times 10 is 32768, one past the limit. "12,5" is read only up to the comma,
    // so 12 times 10 = 120. 39.99 times 819.2 = 32759.8, truncated to 32759. 19.99 times 1638.4 =
    // 32751.6 becomes 32751. "abc" reads as 0.
    const Caso casos[] = {
        {"3276.7", 10, 32767},  {"3276.8", 10, std::nullopt}, {"12,5", 10, 120},   {" 12.34", 10, 123},
        {"-0.1", 10, std::nullopt}, {"abc", 10, 0},            {"1e3", 10, 10000},  {"39.99", 819.2, 32759},
        {"40", 819.2, std::nullopt}, {"19.99", 1638.4, 32751}, {"20", 1638.4, std::nullopt},
        {"1.5", 16384 / 1.5, 16384},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(contas(QString::fromLatin1(c.texto), c.fator), c.contas) << c.texto;

    // EscEnr{15,1,1} shows as 1.5 kA, and 1.5 of it is 16384 counts. With 5 decimals the range has
    // no number, only "_A". A nominal of 0 or below gives no counts per unit.
    const EscEnr kilo{15, 1, 1};
    EXPECT_EQ(kilo.faixa(), QStringLiteral("0 . . . 1.5kA"));
    EXPECT_EQ(contas(QStringLiteral("1.5"), *kilo.contasPorUnidade()), 16384);
    EXPECT_EQ(EscEnr({500, 5, 0}).faixa(), QStringLiteral("0 . . . _A"));
    EXPECT_FALSE(EscEnr({0, 1, 0}).contasPorUnidade());
    EXPECT_FALSE(EscEnr({-10, 1, 0}).contasPorUnidade());
    // 5.0 A: 1000 counts show as 0.3, which reads back as 983.
    const double f = *EscEnr({50, 1, 0}).contasPorUnidade();
    EXPECT_EQ(mostrar(1000 / f, 1), QStringLiteral("0.3"));
    EXPECT_EQ(contas(mostrar(1000 / f, 1), f), 983);
    // 3277/819.2 = 4.0001 shows as "4.00". Asking for 5 decimals gives an empty text.
    EXPECT_EQ(mostrar(3277 / 819.2, 2), QStringLiteral("4.00"));
    EXPECT_EQ(mostrar(1.0, 5), QString());

    // dePalavras takes six fields of four outputs each: IGr from words 0..3 through TpSnl from
    // words 20..23. Word 3 holds 65535, which reads as -1 signed. bytes() writes each word high
    // byte first.
    std::vector<int> w(24);
    for (int i = 0; i < 24; ++i)
        w[std::size_t(i)] = i;
    w[3] = 65535;   // -1
    const Bloco b = Bloco::dePalavras(w);
    EXPECT_EQ(b.IGr[3], -1);
    EXPECT_EQ(b.TpSnl[3], 23);
    EXPECT_EQ(hex(b.bytes().left(10)), hex(bytes({0, 0, 0, 1, 0, 2, 0xFF, 0xFF, 0, 4})));
}

class SdaTeste : public SovTeste {
protected:
    frmSOVCnfSda* abrirTela()
    {
        tela = abrir<frmSOVCnfSda>();
        return tela;
    }
    // Sets the output combo, then calls its handler directly as a click would.
    void saida(int i)
    {
        tela->cmbSda->setCurrentIndex(i);
        tela->cmbSda_Click();
    }
    // Stores v high byte first in two eeprom bytes, the order in which the block words are read.
    void palavra(int endereco, int v)
    {
        inst().eeprom()[endereco] = char(std::uint8_t((v >> 8) & 0xFF));
        inst().eeprom()[endereco + 1] = char(std::uint8_t(v & 0xFF));
    }
    // Returns the four boxes in order: start and end of the range, then start and end of the
    // signal.
    std::vector<QString> caixas() const
    {
        return {tela->txtIGr->text(), tela->txtFGr->text(), tela->txtIVl->text(), tela->txtFVl->text()};
    }
    QPointer<frmSOVCnfSda> tela;
};

TEST_F(SdaTeste, ConfigureWithoutEditsWritesTheBlockAsReadExceptTheShownOutputsRequantisedSignal)
{
    const QByteArray antes = inst().eeprom();
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar Saída Analógica SOV144"));
    // The screen first reads 10 registers from 221 with function 3. It then reads 48 bytes at
    // 0x0190 = 400, the 24 words of the block.
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 3, 0, 221, 0, 10}))));
    EXPECT_EQ(hex(ouvidos()[1]), hex(withCrc(bytes({1, 67, 1, 144, 0, 48}))));
    EXPECT_EQ(tela->cmbVrVinc->currentText(), QStringLiteral("Temperatura Pt100"));
    // "4.00" comes from 3277 counts over 819.2 counts per mA.
    EXPECT_EQ(caixas(), (std::vector<QString>{"0.0", "200.0", "4.00", "20.00"}));
    EXPECT_EQ(tela->lblSnlSda->text(), QStringLiteral("0...20mA"));
    EXPECT_EQ(tela->lblSdaI->text(), QStringLiteral("mA"));
    EXPECT_EQ(tela->lblSnEnt->text(), QStringLiteral(" 0 . . . 200,0 C "));
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnfSda::Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // The block goes back as read: IGr 0,0,0,-1; FGr 2000,1500,1000,2000; VrVinc 230,231,237,240;
    // TpSnl 2 for all four. The one exception is IVl of output 1, where "4.00" times 819.2 =
    // 3276.8 is truncated to 3276 (0x0CCC). Output 3 keeps 3277.
    EXPECT_EQ(hex(o[0]),
              hex(withCrc(bytes({1,    69,   1,    144,  0,    48,   0,    0,    0,    0,    0,    0,    0xFF, 0xFF,
                                 0x07, 0xD0, 0x05, 0xDC, 0x03, 0xE8, 0x07, 0xD0, 0x0C, 0xCC, 0,    0,    0x0C, 0xCD,
                                 0,    0,    0x40, 0,    0x40, 0,    0x40, 0,    0x40, 0,    0,    230,  0,    231,
                                 0,    237,  0,    240,  0,    2,    0,    2,    0,    2,    0,    2}))));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // Only the signal start of output 1 moved: 3277 shown as 4.00 is 3276.
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, {{417, 0xCC}})).toStdString(), std::string());
    flush();
    EXPECT_TRUE(tela.isNull());
}

TEST_F(SdaTeste, OutputsOnAWindingCurrentAndSwitchingVariables)
{
    abrirTela();
    saida(2);   // Corrente Enr 1, 100.0 A: 1000 counts show as 6.1
    EXPECT_EQ(tela->cmbVrVinc->currentText(), QStringLiteral("Corrente Enr 1"));
    EXPECT_EQ(tela->lblSnEnt->text(), QStringLiteral("0 . . . 100.0_A"));
    EXPECT_EQ(tela->lblEi->text(), QStringLiteral("_A"));
    // For 100.0 A, f = 163.84 counts per A. Stored 1000 shows as 1000/163.84 = 6.10, and 6.1 times
    // 163.84 = 999.4 is stored back as 999.
    EXPECT_EQ(caixas()[1], QStringLiteral("6.1"));
    EXPECT_EQ(tela->BlocoSaidas().FGr[2], 999);
    saida(3);   // Carga Enr 1; its start word -1 is kept, not zeroed
    // The box shows -0.1 for the stored -1, although typing -0.1 would be refused.
    EXPECT_EQ(caixas()[0], QStringLiteral("-0.1"));
    EXPECT_EQ(tela->BlocoSaidas().IGr[3], -1);
    saida(0);
    // Item 10 of the variable combo links code 240, whose range end is shown as 200.0 (2000) in %.
    tela->cmbVrVinc->setCurrentIndex(10);
    tela->cmbVrVinc_Click();
    EXPECT_EQ(caixas()[1], QStringLiteral("200.0"));
    EXPECT_EQ(tela->BlocoSaidas().FGr[0], 2000);
    EXPECT_EQ(tela->BlocoSaidas().VrVinc[0], 240);
    EXPECT_EQ(tela->lblEi->text(), QStringLiteral("%"));
    // A refused value clears the box and sets the word to 0 rather than keeping the old value.
    digitar(tela->txtFGr, "3276.8");
    EXPECT_EQ(tela->txtFGr->text(), QString());
    EXPECT_EQ(tela->BlocoSaidas().FGr[0], 0);
    digitar(tela->txtFGr, "150,5");
    EXPECT_EQ(tela->BlocoSaidas().FGr[0], 1500);
    // The signal end uses 819.2 counts per mA here: 40 mA would be 32768 and is refused.
    digitar(tela->txtFVl, "40");
    EXPECT_EQ(tela->txtFVl->text(), QString());
    digitar(tela->txtFVl, "39.99");
    EXPECT_EQ(tela->BlocoSaidas().FVl[0], 32759);
}

TEST_F(SdaTeste, VoltsFromOutputOneAndOtherTypesKept)
{
    // TpSnl words sit at bytes 440..447. Output 1 gets type 1 (volts), output 3 gets 2 and output
    // 4 gets 7. Output 2 keeps the 2 it had.
    palavra(440, 1);
    palavra(444, 2);
    palavra(446, 7);
    abrirTela();
    EXPECT_EQ(tela->lblSnlSda->text(), QStringLiteral("0...10V"));
    EXPECT_EQ(tela->lblSdaF->text(), QStringLiteral("V"));
    // Volts use 1638.4 counts per unit: 3277/1638.4 shows as "2.00", and 19.99 V gives 32751.
    EXPECT_EQ(caixas()[2], QStringLiteral("2.00"));
    EXPECT_EQ(tela->BlocoSaidas().TpSnl, (std::array<int, 4>{1, 2, 2, 7}));
    digitar(tela->txtIVl, "19.99");
    EXPECT_EQ(tela->BlocoSaidas().IVl[0], 32751);
}

TEST_F(SdaTeste, AWindingWithoutAShowableScaleKeepsItsValues)
{
    // With winding 1 decimals of 5 there is no showable scale. The boxes go empty and FGr[2] keeps
    // its stored 1000 instead of being requantised.
    inst().setReg(222, 5);   // winding 1 decimals outside 0..4
    abrirTela();
    saida(2);
    EXPECT_EQ(tela->lblSnEnt->text(), QStringLiteral("0 . . . _A"));
    EXPECT_EQ(caixas()[0], QString());
    EXPECT_EQ(caixas()[1], QString());
    EXPECT_EQ(tela->BlocoSaidas().FGr[2], 1000);

    inst().setReg(222, 1);
    // With a nominal of 0, contasPorUnidade() is empty. Switching to output 2 then leaves whatever
    // the boxes showed, and FGr[2] stays 1000.
    inst().setReg(221, 0);   // nominal 0: no counts per unit, the boxes stay
    tela->close();
    flush();
    abrirTela();
    const std::vector<QString> antes = caixas();
    saida(2);
    EXPECT_EQ(caixas(), antes);
    EXPECT_EQ(tela->BlocoSaidas().FGr[2], 1000);
}

TEST_F(SdaTeste, FailedReadsBlockTheWriteAndAnUnacknowledgedWriteAppliesNothing)
{
    // The block read at 400 gets no reply: Msg044 is shown, configure is disabled, and a direct
    // call is Recusado.
    falhar(67, 400, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnfSda::Fim::Recusado);
    tela->close();
    flush();

    inst().setFaultHook({});
    abrirTela();
    falhar(69, 400, mudo());
    const QByteArray antes = roq->aplicada;
    // An unanswered write gives Falhou with one message box and no code-72 frame. The applied
    // image is unchanged, and the screen stays open with configure enabled.
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnfSda::Fim::Falhou);
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_FALSE(tela->fechando());
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(roq->aplicada, antes);   // nothing applied
}

TEST_F(SdaTeste, AnRs232LinkTakesAddressOne)
{
    // On a 232 link, every frame sent while opening is addressed to 1 even though gEndereco is 7.
    st.gTpCmn = 232;
    st.gEndereco = 7;
    abrirTela();
    EXPECT_EQ(st.endereco(), 1);
    for (const QByteArray& f : ouvidos())
        EXPECT_EQ(std::uint8_t(f[0]), 1);
}

// ------------------------------------------------------------ digital output 7

class EaSdTeste : public SovTeste {
protected:
    frmSOVCnfEaSd* abrirTela()
    {
        tela = abrir<frmSOVCnfEaSd>();
        return tela;
    }
    QPointer<frmSOVCnfEaSd> tela;
};

TEST_F(EaSdTeste, LoadShowsTheBlockAndConfigureWritesItHysteresisBeforeLimit)
{
    const QByteArray antes = inst().eeprom();
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar Acionamento de Saída Digital"));
    // The screen reads 14 bytes, seven words, at 0x01C2 = 450.
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 67, 1, 194, 0, 14}))));
    EXPECT_EQ(tela->txtIGr->text(), QStringLiteral("4.0"));
    EXPECT_EQ(tela->txtFGr->text(), QStringLiteral("20.0"));
    EXPECT_EQ(tela->txtIVl->text(), QStringLiteral("0.0"));
    EXPECT_EQ(tela->txtFVl->text(), QStringLiteral("150.0"));
    EXPECT_EQ(tela->txtLimEntAn->text(), QStringLiteral("90.0"));
    EXPECT_EQ(tela->txtHistEntAn->text(), QStringLiteral("2.0"));
    EXPECT_EQ(tela->cmbGrd->currentText(), QStringLiteral("ºC"));
    EXPECT_FALSE(tela->cmbGrd->isEditable());
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnfEaSd::Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // Words in order are IGr 40, FGr 200, IVl 0, FVl 1500, hysteresis 20, limit 900 and unit 0.
    // Every box uses 10 counts per unit. The CRC bytes are written out literally.
    EXPECT_EQ(hex(o[0]), hex(bytes({1, 69, 1, 194, 0, 14, 0, 40, 0, 200, 0, 0, 5, 220, 0, 20, 3, 132, 0, 0, 0xF5, 0xBA})));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
    EXPECT_EQ(roq->aplicada, antes);
    flush();
    EXPECT_TRUE(tela.isNull());
}

TEST_F(EaSdTeste, TypedValuesAndStoredValuesTheBoxesCannotTake)
{
    inst().eeprom()[458] = char(0xFF);   // hysteresis -1
    inst().eeprom()[459] = char(0xFF);
    inst().eeprom()[463] = char(9);      // unit 9
    const QByteArray antes = inst().eeprom();
    abrirTela();
    EXPECT_EQ(tela->txtHistEntAn->text(), QStringLiteral("-0.1"));
    // Unit 9 matches no item, and the combo is not editable, so nothing is selected.
    EXPECT_EQ(tela->cmbGrd->currentIndex(), -1);
    struct Caso {
        QLineEdit* caixa;
        const char* texto;
        int palavra;
        const char* fica;
    };
    // The same contas rules apply: "3276.8" and "-0.1" are refused, the box is cleared and the
    // word becomes 0. "abc" stays in the box with word 0. "3276.7" stays with 32767.
    const Caso casos[] = {
        {tela->txtIGr, "3276.7", 0, "3276.7"}, {tela->txtFGr, "3276.8", 0, ""}, {tela->txtIVl, "-0.1", 0, ""},
        {tela->txtFVl, "abc", 0, "abc"},       {tela->txtIGr, "12.34", 123, "12.34"},
        {tela->txtFGr, "12,5", 120, "12,5"},    {tela->txtIVl, "1e3", 10000, "1e3"},
    };
    // Word index per box: IGr 0, FGr 1, IVl 2, FVl 3.
    const int palavraDe[] = {0, 1, 2, 3};
    for (const Caso& c : casos) {
        digitar(c.caixa, c.texto);
        EXPECT_EQ(c.caixa->text(), QString::fromLatin1(c.fica)) << c.texto;
        const int k = c.caixa == tela->txtIGr ? palavraDe[0] : c.caixa == tela->txtFGr ? 1 : c.caixa == tela->txtIVl ? 2 : 3;
        // The first case lists palavra 0, but 3276.7 is stored as 32767, so that case is checked
        // against the real count.
        if (std::string(c.texto) != "3276.7")
            EXPECT_EQ(tela->Palavras()[std::size_t(k)], c.palavra) << c.texto;
        else
            EXPECT_EQ(tela->Palavras()[0], 32767);
    }
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnfEaSd::Fim::Feito);
    // Typed: 12.34, 12,5, 1e3, abc; the hysteresis and the unit as read.
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, {{451, 123}, {453, 120}, {454, 0x27}, {455, 0x10}, {456, 0},
                                                    {457, 0}}))
                  .toStdString(),
              std::string());
}

TEST_F(EaSdTeste, FailuresBlockOrStopTheWrite)
{
    // The block read at 450 fails first. After reopening without the fault, only the write fails,
    // which gives Falhou with no code-72 frame.
    falhar(67, 450, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    tela->close();
    flush();
    inst().setFaultHook({});
    abrirTela();
    falhar(69, 450, mudo());
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnfEaSd::Fim::Falhou);
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_FALSE(tela->fechando());
}
