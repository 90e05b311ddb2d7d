// The KAV SA alarm program: its step coding, variable scales and
// converters, and the alarm screen against the simulated KAV SA.
#include "../kavsateste.h"
#include "app/larguralista.h"

#include "kavsa/config/frmkavsdoc1.h"
#include "kavsa/config/programaalarme.h"

using namespace kavsateste;
using namespace ProgramaAlarme;
using Fim = frmKAVSdOc1::Fim;

TEST(ProgramaAlarme, Converters)
{
    struct Tempo {
        const char* texto;
        std::optional<int> t;
    };
    // tempo turns typed text into a 16-bit time: fractions are cut ("2.7" gives 2), empty text
    // gives 0, a digit among other characters still counts ("a1b" gives 1), and anything outside 0
    // to 65535 gives no value.
    const Tempo tempos[] = {{"5", 5}, {"65535", 65535}, {"65536", std::nullopt}, {"-1", std::nullopt},
                            {"2.7", 2}, {"", 0}, {"a1b", 1}};
    for (const Tempo& c : tempos)
        EXPECT_EQ(tempo(QString::fromLatin1(c.texto)), c.t) << c.texto;

    // valorDigitado takes a comma or a point as the decimal mark, turns a minus sign anywhere into
    // a negative number ("1-2" gives -12) and reads text without digits as 0; the test pins
    // "1.2.3" at 1.5.
    EXPECT_DOUBLE_EQ(valorDigitado(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(valorDigitado(QStringLiteral("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(valorDigitado(QStringLiteral("1.2.3")), 1.5);
    EXPECT_DOUBLE_EQ(valorDigitado(QStringLiteral("1-2")), -12);
    EXPECT_DOUBLE_EQ(valorDigitado(QStringLiteral("abc")), 0);

    struct Conta {
        double valor, fator;
        std::optional<int> c;
    };
    const double f = 0.25;
    // contagem divides the value by the factor, rounds down and keeps the result in 16 bits. A
    // count of -1 becomes 65535, and -40000 becomes 65536 - 40000 = 25536. The accepted range is
    // -65536 (stored as 0) to 65535. A value of -0.3 counts rounds down to -1, hence 65535. One
    // count past either end gives no value.
    const Conta contas[] = {{0.5, 1.0 / 16384, 8192},   {50, 100.0 / 16384, 8192}, {-f, f, 65535},
                            {40000 * f, f, 40000},      {-40000 * f, f, 25536},    {65535 * f, f, 65535},
                            {65536 * f, f, std::nullopt}, {-65536 * f, f, 0},      {-65537 * f, f, std::nullopt},
                            {-0.3 * f, f, 65535}};
    for (const Conta& c : contas)
        EXPECT_EQ(contagem(c.valor, c.fator), c.c) << c.valor;
}

TEST(ProgramaAlarme, StepsBothWays)
{
    QByteArray img(128, '\0');
    // The second argument packs function 2, phase bit 8 and output 48 into one byte, 58; the words
    // that follow are written high byte first.
    const QByteArray b = bytesEtapa(110, 2 | 8 | 48, 5, 65535, 65535, 40000 & 0xFFFF, 25536);
    // The 14 bytes are the code, the packed byte, then six words: 5, 65535, 0, 65535, 40000 (156 x
    // 256 + 64) and 25536 (99 x 256 + 192).
    EXPECT_EQ(hex(b), hex(bytes({110, 58, 0, 5, 255, 255, 0, 0, 255, 255, 156, 64, 99, 192})));
    // Writing at posEtapa(2) and reading back through etapa(img, 2) checks that both sides agree
    // on where step 2 lies.
    img.replace(posEtapa(2), 14, b);
    const Etapa e = etapa(img, 2);
    EXPECT_EQ(e.codigo, 110);
    EXPECT_EQ(e.funcao, 2);
    // Each field is masked out of the packed byte and keeps its bit value: phase comes back as 8
    // and output as 48, not shifted down.
    EXPECT_EQ(e.fase, 8);
    EXPECT_EQ(e.saida, 48);
    EXPECT_EQ(e.t2, 65535);
    EXPECT_EQ(e.s, -1);       // S reads signed
    EXPECT_EQ(e.h, 40000);    // H and R unsigned
    EXPECT_EQ(e.r, 25536);
    // A short image reads its missing bytes as 0.
    EXPECT_EQ(etapa(QByteArray(10, '\x07'), 8).codigo, 0);
}

// escala gives a variable code the factor, decimals, unit and range that the set point boxes use.
// It takes them from the group scales in ScaleSet, the two decimal counts passed separately and
// the nominal values.
TEST(ProgramaAlarme, ScalesOfTheGroups)
{
    ScaleSet s;
    s.gFtI = 0.001;
    s.gFtU = 0.01;
    s.gFtUL = 0.0173205;
    s.gFtP = 0.1;
    s.gDecP = 1;
    s.gUnI = QStringLiteral("A");
    s.gUnU = QStringLiteral("V");
    s.gUnP = QStringLiteral("kW");
    s.gUnQ = QStringLiteral("kvar");
    s.gUnS = QStringLiteral("kVA");
    // Current and voltage decimals come in as their own arguments; the ScaleSet here carries only
    // gDecP.
    const Valor decI = 3, decU = 1;
    Nominais n;
    n.corrente = 5;
    n.tensao = 220;
    // The line nominal becomes the range top of code 105: 1.414213 x 220 = 311.12686.
    n.linha = 1.414213 * 220;
    n.potencia = 1100;
    struct Caso {
        int codigo;
        double fator;
        int decimais;
        const char* unidade;
        double maximo, minimo;
    };
    // Each row stands for a group. Voltages take gFtU and decU, line voltages gFtUL, currents gFtI
    // and decI. Powers take gFtP and gDecP with a range of plus and minus the nominal, or from 0
    // for apparent power. The totals 113, 147 and 148 triple both the factor and the range (0.3
    // and 3300). The last four rows use fixed factors over 16384 with their own units and
    // decimals.
    const Caso casos[] = {{100, 0.01, 1, "V", 220, 0},       {105, 0.0173205, 1, "V", 311.12686, 0},
                          {109, 0.001, 3, "A", 5, 0},        {145, 0.001, 3, "A", 5, 0},
                          {111, 0.1, 1, "kW", 1100, -1100},  {115, 0.1, 1, "kvar", 1100, -1100},
                          {119, 0.1, 1, "kVA", 1100, 0},     {113, 0.3, 1, "kW", 3300, -3300},
                          {147, 0.3, 1, "kvar", 3300, -3300}, {148, 0.3, 1, "kVA", 3300, 0},
                          {124, 1.0 / 16384, 3, " ", 1, -1}, {126, 100.0 / 16384, 2, "Hz ", 100, 0},
                          {141, 360.0 / 16384, 2, "Deg ", 180, -180}, {162, 100.0 / 16384, 1, "%", 100, 0}};
    for (const Caso& c : casos) {
        const auto e = escala(c.codigo, s, decI, decU, n);
        ASSERT_TRUE(e) << c.codigo;
        EXPECT_NEAR(*e->fator, c.fator, 1e-12) << c.codigo;
        EXPECT_EQ(e->decimais, c.decimais) << c.codigo;
        EXPECT_EQ(e->unidade, QString::fromLatin1(c.unidade)) << c.codigo;
        EXPECT_NEAR(e->maximo, c.maximo, 1e-4) << c.codigo;
        EXPECT_NEAR(e->minimo, c.minimo, 1e-4) << c.codigo;
    }
    // Codes outside these groups, 127 among them, get no scale at all.
    for (int c : {127, 130, 133, 136, 149, 99, 165})
        EXPECT_FALSE(escala(c, s, decI, decU, n)) << c;
    // Before any scale read the factors are unset.
    EXPECT_FALSE(escala(100, ScaleSet{}, Valor(), Valor(), std::nullopt)->fator);
    // faixa writes the minimum and the maximum at the scale's decimals, separated by the dotted
    // spacing, and then the unit.
    EXPECT_EQ(faixa(*escala(126, s, decI, decU, n)), QStringLiteral("%1  . . .  %2  Hz ").arg(dec("0.00"), dec("100.00")));
    Escala seis = *escala(126, s, decI, decU, n);
    // With six decimals no number is formatted, so the range shrinks to its unit alone.
    seis.decimais = 6;
    EXPECT_EQ(faixa(seis), QStringLiteral("  Hz "));
    // formatar returns empty text for a decimal count it has no format for, four here.
    EXPECT_TRUE(formatar(1.5, 4).isEmpty());
}

// Decimals that a configuration file gave gDecI (or gDecU) beyond an int are
// decimals no box shows: the set points are shown empty and the range only
// with its unit, never with the count the number would wrap to.
TEST(ProgramaAlarme, DecimalsFromAFileBeyondAnIntShowNoNumber)
{
    // Only current and voltage are set, which is enough for codes 106 and 100.
    ScaleSet s;
    s.gFtI = 0.001;
    s.gFtU = 0.01;
    s.gUnI = QStringLiteral("A");
    s.gUnU = QStringLiteral("V");
    Nominais n;
    n.corrente = 5;
    n.tensao = 220;
    // The values lie just past 2^31 and 2^32 on either side, go far out to 1e308 and -1e308, and
    // include text forms of two of them.
    const Valor hostis[] = {Valor(4294967298.0),          Valor(4294967296.0), Valor(2147483648.0),
                            Valor(-2147483649.0),         Valor(-9999999999999999999.0), Valor(1e308),
                            Valor(-1e308),                Valor(9223372036854775808.0), Valor(18446744073709551618.0),
                            Valor(QStringLiteral("1e308")), Valor(QStringLiteral("4294967298"))};
    for (const Valor& d : hostis) {
        // Code 106 is a current and 100 a voltage, so each value is tried both as decI and as
        // decU.
        for (int codigo : {106, 100}) {
            const auto e = escala(codigo, s, d, d, n);
            ASSERT_TRUE(e) << d.toText().toStdString();
            EXPECT_TRUE(formatar(1.5, e->decimais).isEmpty()) << d.toText().toStdString() << " " << codigo;
            EXPECT_EQ(faixa(*e), QStringLiteral("  ") + (codigo == 106 ? QStringLiteral("A") : QStringLiteral("V")))
                << d.toText().toStdString();
        }
    }
    // Within an int the count is the number's, a half to the even one.
    const std::pair<Valor, int> dentro[] = {{Valor(2.5), 2}, {Valor(-0.0), 0}, {Valor(QStringLiteral("abc")), 0},
                                            {Valor(QStringLiteral("3")), 3}, {Valor(7), 7}};
    for (const auto& [d, casas] : dentro)
        EXPECT_EQ(escala(106, s, d, d, n)->decimais, casas) << d.toText().toStdString();
}

// abrirTela opens the screen on the simulated instrument and keeps it in a QPointer, so a test can
// see whether closing deleted it.
class FrmKavSdOc1 : public KavSaTeste {
protected:
    frmKAVSdOc1* abrirTela()
    {
        tela = abrir<frmKAVSdOc1>();
        return tela;
    }
    QPointer<frmKAVSdOc1> tela;
};

TEST_F(FrmKavSdOc1, TheVariableListShowsEveryEntryWholeInEveryLanguage)
{
    // Each language pass reopens the screen and hands over the two combo boxes to check.
    const auto abrirListas = [this] {
        abrirTela();
        return std::pair{tela->cmbVrVnc, tela->cmbFase};
    };
    // Running the deferred deletions after the close lets the next pass start with a new screen.
    const auto fechar = [this] {
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // cortadosEmCadaIdioma lists the entries that do not fit; the joined list is expected to be
    // empty.
    EXPECT_EQ(cortadosEmCadaIdioma(st, dir.path(), abrirListas, fechar).join(QStringLiteral(" | ")).toStdString(), "");
}

TEST_F(FrmKavSdOc1, LoadingReadsTheScaleAndTheProgram)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar Sinalização"));
    // Opening sends exactly two requests. The first is a function 3 read of 69 registers from 80,
    // the scale. The second is a function 67 read of 122 bytes from address 256, the program.
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(semCrc(o[0]), hex(bytes({1, 3, 0, 80, 0, 69})));
    EXPECT_EQ(semCrc(o[1]), hex(bytes({1, 67, 1, 0, 0, 122})));
    EXPECT_EQ(st.gUnI.toText(), QStringLiteral("A"));
    EXPECT_EQ(st.gDecI.toNumber(), 3);
    EXPECT_EQ(st.gDecU.toNumber(), 1);
    EXPECT_EQ(st.gCpEng.toNumber(), 5);
    // The simulated program holds three steps; the entries carry a leading space, as in " 3".
    EXPECT_EQ(tela->cmbNrEvt->count(), 3);
    EXPECT_EQ(tela->cmbNrEvt->itemText(2), QStringLiteral(" 3"));
    EXPECT_EQ(tela->cmbNrEvt->currentIndex(), 0);
    // A single-phase step offers 43 variables; the three-phase step in the next test offers 9.
    EXPECT_EQ(tela->cmbVrVnc->count(), 43);
    EXPECT_EQ(tela->cmbVrVnc->currentText(), QStringLiteral("Msg034 I1"));
    EXPECT_EQ(tela->cmbFnc->currentText(), QStringLiteral(" Maximo"));
    EXPECT_EQ(tela->cmbFase->currentText(), QStringLiteral(" 1 Msg110"));
    EXPECT_EQ(tela->cmbSd->currentText(), QStringLiteral("SD3"));
    EXPECT_EQ(tela->txtTmpAtAc->text(), QStringLiteral("5"));
    EXPECT_EQ(tela->txtTmpAtDs->text(), QStringLiteral("10"));
    EXPECT_EQ(tela->txtSetPoint->text(), dec("3.662"));   // 12000 counts of 5 A
    EXPECT_EQ(tela->txtHst->text(), dec("0.153"));
    EXPECT_EQ(tela->txtRef->text(), dec("0.000"));
    EXPECT_EQ(tela->lblGrdSP->text(), QStringLiteral("A"));
    EXPECT_EQ(tela->lblRgSP->text(), QStringLiteral("%1  . . .  %2  A").arg(dec("0.000"), dec("5.000")));
    // Label10 belongs to the start function and stays disabled for a plain maximum.
    EXPECT_FALSE(tela->Label10->isEnabled());
    // The shared signalling array is the whole reply.
    QByteArray esperado = bytes({1, 67, 122});
    // The reply holds the address, function 67 and byte count 122, then EEPROM bytes 256 to 377,
    // then its CRC.
    esperado.append(inst().eeprom().mid(256, 122));
    EXPECT_EQ(hex(st.gPrgSnz), hex(withCrc(esperado)));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(FrmKavSdOc1, AThreePhaseStepWithStart)
{
    abrirTela();
    // Step 3 is three-phase, so selecting it moves the phase box to its second entry and narrows
    // the variable list.
    tela->cmbNrEvt->setCurrentIndex(2);
    EXPECT_EQ(tela->cmbFase->currentIndex(), 1);
    EXPECT_EQ(tela->cmbVrVnc->count(), 9);
    EXPECT_EQ(tela->cmbVrVnc->currentText(), QStringLiteral("Msg031 P"));
    EXPECT_EQ(tela->cmbFnc->currentText(), QStringLiteral(" Max + Partida"));
    EXPECT_TRUE(tela->Label10->isEnabled());
    EXPECT_EQ(tela->cmbSd->currentText(), QStringLiteral("SD5"));
    EXPECT_EQ(tela->txtTmpAtDs->text(), QStringLiteral("50"));
    EXPECT_EQ(tela->txtSetPoint->text(), QStringLiteral("-269"));   // -4000 counts of 1100 W
    EXPECT_EQ(tela->txtRef->text(), QStringLiteral("201"));

    // Dropping the start function disables Label10 but leaves the reference box in use.
    tela->cmbFnc->setCurrentIndex(0);
    EXPECT_FALSE(tela->Label10->isEnabled());
    EXPECT_TRUE(tela->txtRef->isEnabled());
    // The phase is set to single first so that the forced switch back can be seen.
    tela->cmbFase->setCurrentIndex(0);
    tela->cmbFnc->setCurrentIndex(3);   // unbalance forces three phases
    EXPECT_EQ(tela->cmbFase->currentIndex(), 1);
    EXPECT_EQ(tela->cmbVrVnc->count(), 9);
    EXPECT_EQ(tela->cmbVrVnc->currentIndex(), 0);
}

TEST_F(FrmKavSdOc1, ClearThenConfigureWritesAOneStepProgram)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // Clearing leaves one step entry and sets the image's count byte to 0. That byte is index 4,
    // after the three reply header bytes, and mirrors EEPROM 257.
    tela->cmdClean_Click();
    EXPECT_EQ(tela->cmbNrEvt->count(), 1);
    EXPECT_EQ(std::uint8_t(tela->mImgSnz()[4]), 0);
    // The records are cleared so that ouvidos shows only the write and the apply.
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // The write frame is 130 bytes: address, function 70, the two-byte address 256, the two-byte
    // length 122, the 122 data bytes and a two-byte CRC.
    EXPECT_EQ(o[0].size(), 130);
    // substr(0, 17) keeps the first six bytes of the spaced hex text, two digits each.
    EXPECT_EQ(semCrc(o[0]).substr(0, 17), hex(bytes({1, 70, 1, 0, 0, 122})));
    // The apply follows as function 72 with one zero byte.
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0}))));
    // Step 1 goes back as shown (its values re-quantised to the boxes), the
    // count becomes 1, the rest as read.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{257, 1}, {267, 223}, {269, 245}})), "");
    // In the check above, 257 is the step count. 267 and 269 are the low bytes of step 1's S and
    // H, 14 bytes before those of step 2 in the next test. The shared array then holds the written
    // bytes after its three header bytes.
    EXPECT_EQ(st.gPrgSnz.mid(3, 122), aplicada().mid(256, 122));
    flush();
    // A completed write closes the screen, and flush runs its deletion.
    EXPECT_TRUE(tela.isNull());
}

TEST_F(FrmKavSdOc1, AnEditedStepIsStoredWhereItStands)
{
    abrirTela();
    // The second entry is step 2, a voltage step.
    tela->cmbNrEvt->setCurrentIndex(1);
    EXPECT_EQ(tela->cmbVrVnc->currentText(), QStringLiteral("Msg035 UN1"));
    EXPECT_EQ(tela->txtSetPoint->text(), dec("107.4"));
    tela->txtTmpAtAc->setText(QStringLiteral("7"));
    tela->txtSetPoint->setText(QStringLiteral("-1"));
    tela->cmbSd->setCurrentIndex(4);
    const QByteArray antes = inst().eeprom();
    // In the check below, -75 is stored as 65536 - 75 = 65461, bytes 255 and 181 at 280 and 281.
    // 273 is step 2's packed byte and 275 the low byte of its T1.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // T1 7, output SD7 (80 | minimum 1), S floor(-1 / (220 / 16384)) = -75,
    // H 2.7 V: 201 counts.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{273, 81}, {275, 7}, {280, 255}, {281, 181}, {283, 201}})), "");
}

TEST_F(FrmKavSdOc1, InsertAddsAStepEntry)
{
    abrirTela();
    tela->cmbNrEvt->setCurrentIndex(2);
    // Adding after the last step gives the entry " 4", but the image count stays 3 until that step
    // is stored.
    tela->cmdAdd_Click();
    EXPECT_EQ(tela->cmbNrEvt->count(), 4);
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral(" 4"));
    EXPECT_EQ(std::uint8_t(tela->mImgSnz()[4]), 3);   // until step 4 is stored as the last
    // The three value boxes are emptied before the new step is stored.
    tela->txtSetPoint->clear();
    tela->txtHst->clear();
    tela->txtRef->clear();
    // Command1_Click stores the step on show and returns whether its boxes were accepted.
    EXPECT_TRUE(tela->Command1_Click());
    EXPECT_EQ(std::uint8_t(tela->mImgSnz()[4]), 4);

    tela->cmbNrEvt->setCurrentIndex(0);
    // Inserting after step 1 puts a new " 2" at index 1. The later entries keep their numbers, and
    // the image count stays 4 because nothing is stored yet.
    tela->cmdAdd_Click();
    QStringList textos;
    for (int i = 0; i < tela->cmbNrEvt->count(); ++i)
        textos << tela->cmbNrEvt->itemText(i);
    EXPECT_EQ(textos.join(QLatin1Char('|')), QStringLiteral(" 1| 2| 2| 3| 4"));
    EXPECT_EQ(tela->cmbNrEvt->currentIndex(), 1);
    EXPECT_EQ(std::uint8_t(tela->mImgSnz()[4]), 4);
}

TEST_F(FrmKavSdOc1, NoNinthStep)
{
    // EEPROM 257 is the step count, and eight fills the list.
    inst().eeprom()[257] = 8;
    abrirTela();
    ASSERT_EQ(tela->cmbNrEvt->count(), 8);
    tela->cmbNrEvt->setCurrentIndex(7);
    tela->txtSetPoint->clear();
    tela->txtHst->clear();
    tela->txtRef->clear();
    dlg.service.clear();
    // The refused add shows the error and leaves the entries as they were.
    tela->cmdAdd_Click();
    EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral(" Fim da Etapa"));
    EXPECT_EQ(dlg.service.lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(tela->cmbNrEvt->count(), 8);
}

TEST_F(FrmKavSdOc1, InvalidCountsKeepTheSingleStep)
{
    // 0, 9 and 11 lie outside 1 to 8. The shared array is filled with 0x11 so that any change to
    // it would show.
    for (int n : {0, 9, 11}) {
        st.gPrgSnz = QByteArray(128, '\x11');
        inst().eeprom()[257] = char(n);
        abrirTela();
        EXPECT_EQ(tela->cmbNrEvt->count(), 1) << n;
        // The fallback entry reads "1", without the leading space of the entries read from the
        // program.
        EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral("1")) << n;
        EXPECT_EQ(st.gPrgSnz, QByteArray(128, '\x11')) << n;
        EXPECT_TRUE(tela->cmdCnf->isEnabled()) << n;
        tela->close();
        // flush deletes the closed screen before the next count opens a new one.
        flush();
    }
}

TEST_F(FrmKavSdOc1, RefusedValuesLeaveTheImage)
{
    abrirTela();
    const QByteArray antes = tela->mImgSnz();
    // 65536 is one past the T1 range.
    tela->txtTmpAtAc->setText(QStringLiteral("65536"));
    EXPECT_FALSE(tela->Command1_Click());
    // The refused box is reset to "0".
    EXPECT_EQ(tela->txtTmpAtAc->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral(" Valor fora do especificado\r\n 0 . . . 65535 "));
    EXPECT_EQ(dlg.service.lastMsg().icon, MsgIcon::Critical);
    tela->txtTmpAtAc->setText(QStringLiteral("5"));
    // 30 x 16384 / 5 = 98304, past 65535, so the box is emptied and the message quotes the range
    // label.
    tela->txtSetPoint->setText(QStringLiteral("30"));   // 98304 counts of 5 A
    EXPECT_FALSE(tela->Command1_Click());
    EXPECT_TRUE(tela->txtSetPoint->text().isEmpty());
    EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral(" Valor fora do especificado\r\n") + tela->lblRgSP->text());
    // Neither refusal reached the image.
    EXPECT_EQ(tela->mImgSnz(), antes);
}

TEST_F(FrmKavSdOc1, ACodeTheListDoesNotOfferIsWrittenBack)
{
    inst().eeprom()[258] = char(127);   // an energy: in no list
    abrirTela();
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // The code goes back unchanged even though no list holds it.
    EXPECT_EQ(std::uint8_t(aplicada()[258]), 127);
    // Only the re-quantised S and H bytes of step 1 differ, as in the clear test.
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{267, 223}, {269, 245}})), "");

    abrirTela();
    tela->cmbVrVnc->setCurrentIndex(4);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand to count as a
    // choice; entry 4 is code 100.
    emit tela->cmbVrVnc->activated(4);   // the user's choice
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_EQ(std::uint8_t(aplicada()[258]), 100);
}

TEST_F(FrmKavSdOc1, AFailedProgramReadBlocksTheWrite)
{
    // Function 67 gets no reply, while the scale read still answers.
    falhar(67, -1, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(tela->cmbNrEvt->count(), 1);
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    // The write is refused before any function 70 frame is sent.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidosFn(70).empty());
}

TEST_F(FrmKavSdOc1, WithoutAScaleOnlyZeroIsStored)
{
    // The scale read, function 3, gets no reply, so no factor is known.
    falhar(3, -1, mudo());
    abrirTela();
    // The program itself was still read.
    EXPECT_TRUE(tela->Lido());
    EXPECT_TRUE(tela->txtSetPoint->text().isEmpty());
    tela->txtSetPoint->setText(QStringLiteral("3"));
    const QByteArray antes = tela->mImgSnz();
    // Only a zero set point can be stored without a factor: "3" is refused and the image stays as
    // it was.
    EXPECT_FALSE(tela->Command1_Click());
    EXPECT_EQ(tela->mImgSnz(), antes);
    tela->txtSetPoint->setText(QStringLiteral("0"));
    EXPECT_TRUE(tela->Command1_Click());
}

TEST_F(FrmKavSdOc1, AnUnacknowledgedWriteIsNotApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // The simulator withholds one acknowledgement.
    KavSaSim::naoConfirmar(inst(), kav, 1);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    // The failure message names address 256.
    EXPECT_TRUE(dlg.service.lastMsg().text.contains(QStringLiteral("256")));
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(aplicada(), antes);
    flush();
    ASSERT_FALSE(tela.isNull());
    // The screen stays open with configure enabled, so the write can be tried again.
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(FrmKavSdOc1, TheScaleFollowsTheSignFormatOfRegister94)
{
    // Register 94 is switched to sign and magnitude.
    KavSaSim::sinalModulo(inst());
    inst().setReg(87, 0x8001);   // sign and magnitude: -1 decimals, 11000 W
    abrirTela();
    EXPECT_NEAR(st.gFtP.toNumber(), 11000.0 / 16384, 1e-12);
    EXPECT_EQ(st.gDecP.toNumber(), -1);
    // Step 3 is the power step, whose decimals are gDecP.
    tela->cmbNrEvt->setCurrentIndex(2);
    EXPECT_EQ(tela->lblRgSP->text(), QStringLiteral("  W"));   // no format for -1 decimals
}
