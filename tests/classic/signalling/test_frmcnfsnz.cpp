// The signalling program editors against a simulated KAV G3, in virtual time.
#include "editortest.h"

#include "app/larguralista.h"

#include "classic/signalling/frmcnfsnz.h"
#include "core/conv.h"
#include "mainwindow/configfile.h"
#include "mainwindow/telasmenu.h"

#include <QTemporaryDir>

#include <cmath>

using namespace editortest;

namespace {

// The image of a program as the configuration read leaves it: the reply to
// the block read, 127 bytes.
QByteArray imagemLida(SimInstrument& inst)
{
    // The block sits at offset 3 of the image, so block byte k is image byte k + 3; working-copy
    // offsets in these tests follow the same layout.
    QByteArray r = bytes({1, 67, 122}) + inst.eeprom().mid(0x0380, 122);
    return withCrc(r);
}

// Item texts of a combo box, in order.
QStringList entradas(QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The four output words with mode m, without CRC.
std::vector<QByteArray> saidas(int m)
{
    // Word n goes to 0x0400 + 16·n (address bytes 4 and 16, 32, 48, 64) with the data bytes 0 and
    // m.
    return {bytes({1, 69, 4, 16, 0, 2, 0, m}), bytes({1, 69, 4, 32, 0, 2, 0, m}), bytes({1, 69, 4, 48, 0, 2, 0, m}),
            bytes({1, 69, 4, 64, 0, 2, 0, m})};
}

} // namespace

class SnzTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The shared image starts as the instrument's program, so Snz032 opens without reading the
        // block.
        st.gPrgSnz = imagemLida(inst());
        // A stored width of 75; the pulse function shows it doubled, 150 ms.
        st.gLrgImp = 75;
    }
    // The program with step count n at 0x0380 (and in the image).
    void contagem(int n)
    {
        // Block byte 1 is the step count; the image is rebuilt so screen and instrument agree.
        inst().eeprom()[0x0381] = char(n);
        st.gPrgSnz = imagemLida(inst());
    }
    // The block at 0x0380 of `memoria` once step 1's set point is 0.5 A
    // (1638 counts of 5 A / 16384), as "Configurar" writes it.
    static QByteArray blocoSetPoint(const QByteArray& memoria)
    {
        // Step 1's set point is block bytes 10 and 11, big endian: 0x0666 = 1638.
        QByteArray bloco = memoria.mid(0x0380, 122);
        bloco[0] = 0;
        bloco[10] = char(0x06);
        bloco[11] = char(0x66);   // 1638
        return bloco;
    }
    // `memoria` after that block and mode 1 in the four output words.
    static QByteArray depoisDaEscrita(QByteArray memoria, const QByteArray& bloco)
    {
        // Mode 1 in each word: high byte 0 at 0x0400 + 16n and low byte 1 after it, for n = 1..4
        // (0x0410 to 0x0440).
        memoria.replace(0x0380, 122, bloco);
        for (int n = 1; n <= 4; ++n) {
            memoria[0x0400 + 16 * n] = 0;
            memoria[0x0401 + 16 * n] = 1;
        }
        return memoria;
    }
    template <class T>
    T* abrirLimpo()
    {
        T* t = abrir<T>();
        bus->clearExchanges();
        dlg->calls.clear();
        return t;
    }
};

// ------------------------------------------------------------------ opening

TEST_F(SnzTest, Snz032OpensFromTheImageWithTheSharedScales)
{
    st.gTpCmn = 232;
    st.gEndereco = 7;
    auto* t = abrir<frmCnfSnz_032>();
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{consulta(), leituraEscala()}));
    // The query replaced address 7 with 1, the address the simulated instrument answers at.
    EXPECT_EQ(st.gEndereco, 1);
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(t->windowTitle(), "Configurar Sinalização");
    // The shared scales now hold the instrument's.
    EXPECT_EQ(st.gUnI, "A");
    EXPECT_EQ(st.gUnP, "kW");
    // One count of current is 5 A / 16384.
    EXPECT_DOUBLE_EQ(st.gFtI.toNumber(), 5.0 / 16384);
    EXPECT_EQ(st.gDecI, 3);
    EXPECT_EQ(st.gDecU, 1);
    EXPECT_EQ(st.gDecP, 2);
    EXPECT_EQ(st.gCpEng, 6);

    // Snz032 lists one entry per stored step and no free entry.
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 0);
    EXPECT_EQ(t->cmbVrVnc->count(), 36);
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T034 I1");
    EXPECT_EQ(t->cmbFnc->currentText(), " Minimo");
    EXPECT_EQ(t->cmbFnc->itemText(3), " Desbalanceamento");
    EXPECT_EQ(t->cmbFase->currentText(), " 1 T110");
    EXPECT_EQ(t->cmbSd->currentText(), "SD1");
    EXPECT_EQ(t->txtTmpAtAc->text(), "5");
    EXPECT_EQ(t->txtTmpAtDs->text(), "10");
    EXPECT_EQ(t->txtTmpPt->text(), "0");
    // Step 1 holds 1000 counts: 1000 × 5 / 16384 = 0.30518 A, shown with gDecI's three decimals.
    EXPECT_EQ(t->txtSetPoint->text(), dec("0.305"));
    EXPECT_EQ(t->txtHst->text(), dec("0.006"));
    EXPECT_EQ(t->txtRef->text(), dec("0.000"));
    EXPECT_EQ(t->lblGrdSP->text(), "A");
    EXPECT_EQ(t->lblRgSP->text(), dec("0.000") + "  . . .  " + dec("5.000") + "  A");
    EXPECT_TRUE(t->Command1);
    EXPECT_TRUE(t->cmdCnf->isEnabled());
}

TEST_F(SnzTest, TheVariableListShowsEveryEntryWholeInEveryLanguage)
{
    QTemporaryDir dir;
    QPointer<frmCnfSnz_032> t;
    const auto abrirListas = [&] {
        t = abrir<frmCnfSnz_032>();
        return std::pair{t->cmbVrVnc, t->cmbFase};
    };
    const auto fechar = [&] {
        t->close();
        apagarFechadas();
    };
    // Each language is loaded in turn; any variable or phase entry the combo boxes cut off is
    // returned, so the joined text must be empty.
    EXPECT_EQ(cortadosEmCadaIdioma(st, dir.path(), abrirListas, fechar).join(QStringLiteral(" | ")).toStdString(), "");
}

TEST_F(SnzTest, StepListFromTheStoredCount)
{
    struct Caso {
        int contagem;
        QStringList lista;
    } casos[] = {
        {3, {" 1", " 2", " 3"}},
        {0, {"1"}},
        {11, {"1"}},
        {255, {"1"}},
        {10, {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10"}},
    };
    // Counts 1 to 10 give that many entries; 0, 11 and 255 fall outside and give the empty list's
    // single "1".
    for (const Caso& c : casos) {
        contagem(c.contagem);
        auto* t = abrir<frmCnfSnz_032>();
        EXPECT_EQ(entradas(t->cmbNrEvt), c.lista) << c.contagem;
        t->close();
        apagarFechadas();
    }
}

TEST_F(SnzTest, EntriesPastTheEighthShowNothingAndAreRefused)
{
    // Ten steps are counted, but the 122-byte block holds eight: 2 + 8 × 14 = 114 bytes.
    contagem(10);
    auto* t = abrirLimpo<frmCnfSnz_032>();
    t->cmbNrEvt->setCurrentIndex(7);   // step 8: Phi1, Minimo, SD3
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T050 Phi1");
    const QString s = t->txtSetPoint->text();
    t->cmbNrEvt->setCurrentIndex(8);   // " 9": not in the block
    EXPECT_EQ(t->txtSetPoint->text(), s);
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T050 Phi1");
    const QByteArray antes = t->copiaTrabalho();
    // Committing an entry past the eighth is refused with a critical " Fim da Etapa" and leaves
    // the working copy unchanged.
    t->Command1_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Fim da Etapa");
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(t->copiaTrabalho(), antes);
}

// -------------------------------------------------------------- the controls

TEST_F(SnzTest, PulseFunctionSwitchesToThreePhasesAndShowsTheWidth)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    // Index 4 is the pulse function: the phase jumps to index 1 and its nine-entry list, the
    // variable box locks on entry 0, and the T1 field shows the width, 2 × 75 = 150 ms.
    t->cmbFnc->setCurrentIndex(4);
    EXPECT_EQ(t->cmbFase->currentIndex(), 1);
    EXPECT_EQ(t->cmbVrVnc->count(), 9);
    EXPECT_EQ(t->cmbVrVnc->currentIndex(), 0);
    EXPECT_FALSE(t->cmbVrVnc->isEnabled());
    EXPECT_FALSE(t->Label4->isEnabled());
    EXPECT_TRUE(t->Label7->isEnabled());
    EXPECT_EQ(t->Label7->text(), " Largura de pulso [ms]  100...500 ms ");
    EXPECT_EQ(t->txtTmpAtAc->text(), "150");
    // " Maximo" enables the box again and keeps the three-phase list.
    t->cmbFnc->setCurrentIndex(0);
    EXPECT_TRUE(t->cmbVrVnc->isEnabled());
    EXPECT_EQ(t->cmbVrVnc->count(), 9);
    EXPECT_EQ(t->Label7->text(), " T1 - Tempo de Atraso acionamento");
    // Unbalance with three phases chosen keeps the chosen variable.
    t->cmbVrVnc->setCurrentIndex(4);
    // Unbalance (index 3) with three phases keeps the variable and disables Label9 and Label10;
    // index 2 enables them again.
    t->cmbFnc->setCurrentIndex(3);
    EXPECT_EQ(t->cmbVrVnc->currentIndex(), 4);
    EXPECT_TRUE(t->Label10->isEnabled() == false && t->Label9->isEnabled() == false);
    t->cmbFnc->setCurrentIndex(2);
    EXPECT_TRUE(t->Label10->isEnabled());
    EXPECT_TRUE(t->Label9->isEnabled());
    EXPECT_TRUE(pedidos().empty());
}

TEST_F(SnzTest, VariableLookupSelectsTheEntryOfTheCode)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    // The code selects its entry and sets the unit and set-point maximum from it: 113 is entry 16,
    // in kW.
    EXPECT_EQ(t->Var_Vnc(113), "PT");
    EXPECT_EQ(t->cmbVrVnc->currentIndex(), 16);
    EXPECT_EQ(t->lblGrdSP->text(), "kW");
    EXPECT_DOUBLE_EQ(t->propriedades().maximo, 3 * 34.5);
    t->cmbFase->setCurrentIndex(1);
    // The lookup searches the list of the selected phase: after switching to index 1, code 143 is
    // entry 7.
    EXPECT_EQ(t->Var_Vnc(143), "DI1");
    EXPECT_EQ(t->cmbVrVnc->currentIndex(), 7);
    // A code below 100 leaves the selection as it is.
    EXPECT_EQ(t->Var_Vnc(0), "0");
    EXPECT_EQ(t->cmbVrVnc->currentIndex(), 7);
}

TEST_F(SnzTest, AStoredCodeTheListLacksSelectsNothingAndIsKept)
{
    // Block byte 2 is step 1's variable code.
    inst().eeprom()[0x0382] = char(109);   // step 1: IN, in no list
    st.gPrgSnz = imagemLida(inst());
    auto* t = abrirLimpo<frmCnfSnz_032>();
    EXPECT_EQ(t->cmbVrVnc->currentIndex(), -1);
    EXPECT_EQ(t->lblGrdSP->text(), "");
    t->txtTmpAtAc->setText("7");
    // Working-copy byte 5 is step 1's variable and byte 8 the low byte of T1: code 109 goes back
    // unchanged beside the new T1 of 7.
    t->Command1_Click();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[5]), 109);
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[8]), 7);
}

// ------------------------------------------------------------------ commits

TEST_F(SnzTest, ApplyRefusesValuesThatDoNotFit)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    const QByteArray antes = t->copiaTrabalho();
    // Times are two bytes, 0 to 65535: 70000 is refused, the field reset to "0" and the copy kept.
    t->txtTmpAtAc->setText("70000");
    t->Command1_Click();
    EXPECT_EQ(t->txtTmpAtAc->text(), "0");
    EXPECT_EQ(dlg->lastMsg().text, " Valor fora do especificado\r\n 0 . . . 65535 ");
    EXPECT_EQ(t->copiaTrabalho(), antes);

    t->txtTmpAtAc->setText("5");
    t->txtSetPoint->setText("6");   // more than 16384 x 5 A / 16384 ... counts of 6 A: 19660, fits
    t->txtHst->setText("-0.1");     // a negative hysteresis does not
    // The set point passes and the hysteresis fails: the message uses the set-point range label
    // and the hysteresis field is emptied.
    t->Command1_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Valor fora do especificado\r\n" + t->lblRgSP->text());
    EXPECT_EQ(t->txtHst->text(), "");
    EXPECT_EQ(t->copiaTrabalho(), antes);
    EXPECT_EQ(t->ultimaFuncao(), 1);   // recorded although refused
}

TEST_F(SnzTest, InsertAfterTheLastAndInTheMiddle)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    t->cmbNrEvt->setCurrentIndex(2);
    t->cmdAdd_Click();
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 3);
    // Working-copy byte 4 is the step count; inserting at the last entry sets it to that entry's
    // number, 3, and appends entry 4.
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 3);
    // Entry 4 shows step 4 of the working copy (U23, Max + Partida).
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T036 U23");
    EXPECT_EQ(t->cmbFnc->currentIndex(), 2);
    EXPECT_EQ(t->txtTmpPt->text(), "30");

    t->close();
    apagarFechadas();
    // A fresh screen from the same image, again with three entries.
    t = abrirLimpo<frmCnfSnz_032>();
    t->cmbNrEvt->setCurrentIndex(0);
    t->cmdAdd_Click();
    // A middle insert adds an entry without renumbering, so " 2" appears twice; entries map to
    // steps by position, and index 1 shows step 2.
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 2", " 3"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 1);
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T031 PT");   // step 2
    t->cmbNrEvt->setCurrentIndex(3);
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T036 U23");  // step 4
}

TEST_F(SnzTest, InsertAtIndexSevenThenNine)
{
    contagem(8);
    auto* t = abrirLimpo<frmCnfSnz_032>();
    t->cmbNrEvt->setCurrentIndex(7);
    // Inserting at the eighth entry sets the count to 8 and adds " 9" without a message.
    t->cmdAdd_Click();
    EXPECT_EQ(t->cmbNrEvt->count(), 9);
    EXPECT_EQ(t->cmbNrEvt->currentText(), " 9");
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 8);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    t->cmdAdd_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Fim da Etapa");
    EXPECT_EQ(t->cmbNrEvt->count(), 10);   // the entry goes in regardless
}

TEST_F(SnzTest, ClearKeepsTheStepBytes)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    // Limpar sets the count byte to 0 and leaves one entry "1", but the step bytes remain, so step
    // 1 is shown again.
    t->cmdClean_Click();
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 0);
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T034 I1");   // step 1 shown again
    // Configurar commits the entry on screen first, so the count written is 1 and step 2's bytes
    // go out as they were.
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    ASSERT_GE(pedidos().size(), 1u);
    const QByteArray bloco = pedidos()[0].mid(6);
    EXPECT_EQ(std::uint8_t(bloco[1]), 1);   // the commit of the only entry
    EXPECT_EQ(bloco.mid(16, 14), ClassicFixtures::signallingStep(2));
}

// ---------------------------------------------------------------- writing

TEST_F(SnzTest, ConfigureWritesTheBlockTheOutputsAndApplies)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    const QByteArray antes = inst().eeprom();
    t->txtSetPoint->setText("0.5");   // 1638.4 counts of 5 A / 16384
    // Once written, the screen closes and leaves the list of open screens.
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    apagarFechadas();
    EXPECT_EQ(st.telas.value("frmCnfSnz_032"), nullptr);

    const QByteArray bloco = blocoSetPoint(antes);
    // Block write at 0x0380 (address bytes 3 and 128), four output words in mode 1, then the apply
    // frame.
    std::vector<QByteArray> esperado{bytes({1, 69, 3, 128, 0, 122}) + bloco};
    for (const QByteArray& s : saidas(1))
        esperado.push_back(s);
    esperado.push_back(bytes({1, 72, 0}));
    EXPECT_EQ(pedidos(), esperado);
    // The frames as they went out, CRC included (written out).
    EXPECT_EQ(quadros()[1], bytes({0x01, 0x45, 0x04, 0x10, 0x00, 0x02, 0x00, 0x01, 0x35, 0x44}));
    EXPECT_EQ(quadros().back(), bytes({0x01, 0x48, 0x00, 0x16, 0x00}));

    // Memory changes only in the block and the four output words, and the image takes the written
    // block.
    EXPECT_EQ(inst().eeprom(), depoisDaEscrita(antes, bloco));
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(st.gPrgSnz.mid(3, 122), bloco);
    EXPECT_EQ(st.gLrgImp, 75);
}

// No configuration read or file has put a program in the image (all zeros):
// the screen reads the instrument's program before anything can be written,
// and "Configurar" then changes only what the user changed.
TEST_F(SnzTest, Snz032WithoutAProgramReadsTheInstrumentsFirst)
{
    // An all-zero image counts as no program.
    st.gPrgSnz = QByteArray(128, '\0');
    auto* t = abrir<frmCnfSnz_032>();
    ASSERT_FALSE(pedidos().empty());
    // The block read at 0x0380, 122 bytes, is the last frame of the opening.
    EXPECT_EQ(pedidos().back(), bytes({1, 67, 3, 128, 0, 122}));
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3"}));
    EXPECT_EQ(t->txtTmpAtDs->text(), "10");   // step 1 as the instrument holds it
    bus->clearExchanges();
    const QByteArray antes = inst().eeprom();
    t->txtSetPoint->setText("0.5");
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    const QByteArray bloco = blocoSetPoint(antes);
    ASSERT_FALSE(pedidos().empty());
    // Only step 1's set point differs from what was read.
    EXPECT_EQ(pedidos().front(), bytes({1, 69, 3, 128, 0, 122}) + bloco);
    EXPECT_EQ(inst().eeprom(), depoisDaEscrita(antes, bloco));
    EXPECT_EQ(st.gPrgSnz.mid(3, 122), bloco);
}

TEST_F(SnzTest, Snz032WithoutAProgramWritesNothingAfterAFailedRead)
{
    st.gPrgSnz = QByteArray(128, '\0');
    semRespostaPara(67, bytes({3, 128}));
    auto* t = abrirLimpo<frmCnfSnz_032>();
    t->txtSetPoint->setText("0.5");
    // The program was never read, so Configurar returns NaoLido, sends nothing and keeps the zero
    // image.
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::NaoLido);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(st.gPrgSnz, QByteArray(128, '\0'));
}

TEST_F(SnzTest, PulseWidthFrames)
{
    struct Caso {
        const char* ms;
        int byte;
        double largura;
    } casos[] = {{"151", 76, 75.5}, {"600", 250, 250}, {"301", 150, 150.5}, {"90", 50, 50}};
    for (const Caso& c : casos) {
        auto* t = abrirLimpo<frmCnfSnz_032>();
        t->cmbFnc->setCurrentIndex(4);
        t->txtTmpAtAc->setText(QString::fromLatin1(c.ms));
        EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito) << c.ms;
        apagarFechadas();
        const auto p = pedidos();
        // Block, width word at 0x04A7, four output words in mode 0, apply: seven frames.
        ASSERT_EQ(p.size(), 7u) << c.ms;
        EXPECT_EQ(p[1], bytes({1, 69, 4, 167, 0, 2, c.byte, 0})) << c.ms;
        EXPECT_EQ(p[2], saidas(0)[0]) << c.ms;
        EXPECT_EQ(p[5], saidas(0)[3]) << c.ms;
        EXPECT_DOUBLE_EQ(st.gLrgImp.toNumber(), c.largura) << c.ms;
        EXPECT_EQ(std::uint8_t(inst().eeprom()[0x04A7]), c.byte);
        EXPECT_EQ(std::uint8_t(inst().eeprom()[0x04A8]), 0);
    }
}

TEST_F(SnzTest, TheProgramGoesIntoTheNextConfigurationFile)
{
    QTemporaryDir dir;
    auto* t = abrirLimpo<frmCnfSnz_032>();
    t->txtTmpAtDs->setText("44");
    ASSERT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    apagarFechadas();
    const QByteArray programa = st.gPrgSnz;
    // Image byte 10 is block byte 7, step 1's byte 5: the low byte of T2, now 44.
    EXPECT_EQ(std::uint8_t(programa[5 + 5]), 44);

    const QString arquivo = dir.filePath("cfg.dat");
    // The file dialog answers the same path for the save and the open.
    dlg->answerFile(arquivo);
    salvarArquivoCnf(st, nullptr);
    // A fresh state must get the program and the width back from the file alone.
    ProgramState outro;
    dlg->answerFile(arquivo);
    abrirArquivoCnf(outro, nullptr);
    EXPECT_EQ(outro.gPrgSnz.left(127), programa.left(127));
    EXPECT_EQ(outro.gLrgImp, 75);
}

// --------------------------------------------------------------- the mends

TEST_F(SnzTest, AnUnansweredWriteStopsTheSequence)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    const QByteArray imagem = st.gPrgSnz;
    semRespostaPara(69, bytes({4, 32}));   // the SD2 word
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Parou);
    EXPECT_EQ(pedidos().size(), 3u);   // block, SD1, SD2; no SD3, SD4, apply
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->lastMsg().text, "T044\r\nSD2 0x0420");
    EXPECT_EQ(t->statusPanel(1), "T044");
    EXPECT_TRUE(t->isVisible());
    EXPECT_TRUE(t->cmdCnf->isEnabled());
    EXPECT_NE(st.gPrgSnz, imagem);   // the block itself was written

    bus->clearExchanges();
    // Second run: no reply to the block write itself.
    semRespostaPara(69, bytes({3, 128}));
    auto* u = t;
    u->txtTmpAtDs->setText("1");
    const QByteArray antes = st.gPrgSnz;
    EXPECT_EQ(u->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Parou);
    EXPECT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(st.gPrgSnz, antes);   // not kept when the block was not written
}

TEST_F(SnzTest, ARefusedCommitStopsConfigure)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    const QByteArray imagem = st.gPrgSnz;
    // A negative T3 fails the commit of the entry, so Configurar returns Recusado before sending
    // anything and the image is kept.
    t->txtTmpPt->setText("-3");
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Recusado);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(st.gPrgSnz, imagem);
    EXPECT_TRUE(t->isVisible());
}

TEST_F(SnzTest, WithoutScalesEveryValueIsRefused)
{
    // An empty current factor and a silent instrument leave no scale: the opening reports T044 and
    // even a set point of 0 is outside the range.
    st.gFtI = Valor();
    inst().setFaults(SimFaults{true});   // no reply at all
    auto* t = abrirLimpo<frmCnfSnz_032>();
    EXPECT_EQ(t->statusPanel(1), "T044");
    t->txtSetPoint->setText("0");
    t->Command1_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Valor fora do especificado\r\n" + t->lblRgSP->text());
}

TEST_F(SnzTest, ControlsAreDisabledWhileWriting)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    std::vector<bool> habilitados;
    // enviado fires for each frame sent; each time, records whether any editing control is
    // enabled.
    QObject::connect(t->link(), &LinkSerial::enviado, t, [&] {
        habilitados.push_back(t->cmdCnf->isEnabled() || t->cmdAdd->isEnabled() || t->Frame1->isEnabled()
                              || t->Command1->isEnabled() || t->cmdClean->isEnabled());
    });
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    // Six frames (block, four output words, apply), each sent with every control disabled.
    EXPECT_EQ(habilitados, std::vector<bool>(6, false));
}

TEST_F(SnzTest, ClosingCommitsTheStepWithItsChecks)
{
    auto* t = abrirLimpo<frmCnfSnz_032>();
    // Closing commits the entry on screen with the same checks, so a time over 65535 raises the
    // range message and nothing is sent.
    t->txtTmpAtAc->setText("99999");
    t->close();
    EXPECT_EQ(dlg->lastMsg().text, " Valor fora do especificado\r\n 0 . . . 65535 ");
    EXPECT_TRUE(pedidos().empty());
}

// ---------------------------------------------------- the calibration menu

TEST_F(SnzTest, Snz02ReadsWhatItEdits)
{
    st.gTpCmn = 232;
    // The shared scales are copied before opening, to show Snz02 leaves them alone.
    const ScaleSet antes = st;
    auto* t = abrir<frmCnfSnz_02>();
    // Besides the query and scale read, Snz02 reads the width word at 0x04A7 and, after another
    // scale read, the block.
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{consulta(), leituraEscala(), bytes({1, 67, 4, 167, 0, 2}),
                                                  leituraEscala(), bytes({1, 67, 3, 128, 0, 122})}));
    // Three stored steps plus a free entry at index 3.
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 0);
    EXPECT_EQ(t->cmbVrVnc->currentText(), "T034 I1");
    EXPECT_EQ(t->cmbFnc->itemText(3), " Desbalanciamento");
    // Snz02 has no Command1 button.
    EXPECT_FALSE(t->Command1);
    EXPECT_DOUBLE_EQ(t->larguraPulso(), 75);
    EXPECT_EQ(t->escalaPropria().UnP, "kW");
    // The shared scale set is left alone; the decimals of currents and the
    // energy field are refreshed.
    EXPECT_EQ(st.gUnP, antes.gUnP);
    EXPECT_EQ(st.gDecI, 3);
    EXPECT_EQ(st.gCpEng, 6);
}

TEST_F(SnzTest, Snz02FreeEntryAndInsert)
{
    auto* t = abrirLimpo<frmCnfSnz_02>();
    const QString antes = t->txtSetPoint->text();
    t->cmbNrEvt->setCurrentIndex(3);   // the free entry: nothing shown
    EXPECT_EQ(t->txtSetPoint->text(), antes);
    // Inserting at the free entry copies the controls, still step 1, into step 4, raises the count
    // to 4 and adds a new free entry.
    t->cmdAdd_Click();
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4", " 5"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 4);
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 4);
    // Step 4 starts at 5 + 3 × 14 = 47, step 1 at 5.
    EXPECT_EQ(t->copiaTrabalho().mid(5 + 42, 14), t->copiaTrabalho().mid(5, 14));   // step 4 = what was on screen
    EXPECT_EQ(t->txtSetPoint->text(), antes);

    t->cmbNrEvt->setCurrentIndex(1);
    t->txtTmpAtAc->setText("9");
    // In the middle, the insert overwrites step 2 in place: same count and entries, with T1's low
    // byte at 5 + 14 + 3 set to 9.
    t->cmdAdd_Click();
    EXPECT_EQ(t->cmbNrEvt->count(), 5);
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 1);
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 4);
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[5 + 14 + 3]), 9);

    // A refused value adds nothing.
    t->cmbNrEvt->setCurrentIndex(4);
    t->txtTmpPt->setText("-1");
    t->cmdAdd_Click();
    EXPECT_EQ(t->cmbNrEvt->count(), 5);
    EXPECT_TRUE(pedidos().empty());
}

TEST_F(SnzTest, Snz02EmptyCountsAndTheEighthStep)
{
    // Counts outside 1..10 open as empty; an insert at "1" sets the count to 1 and adds " 2".
    for (int n : {0, 11, 255}) {
        inst().eeprom()[0x0381] = char(n);
        auto* t = abrirLimpo<frmCnfSnz_02>();
        EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"}) << n;
        t->cmdAdd_Click();
        EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 1) << n;
        EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{"1", " 2"})) << n;
        t->close();
        apagarFechadas();
    }
    inst().eeprom()[0x0381] = char(7);
    auto* t = abrirLimpo<frmCnfSnz_02>();
    t->cmbNrEvt->setCurrentIndex(7);
    // With seven steps, index 7 is the free entry: the insert gives count 8 and " 9"; the next
    // insert passes the eighth step.
    t->cmdAdd_Click();
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 8);
    EXPECT_EQ(t->cmbNrEvt->currentText(), " 9");
    t->cmdAdd_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Fim da Etapa");
}

TEST_F(SnzTest, Snz02PulseWidthAndModes)
{
    // Width byte 100 at 0x04A7 shows as 200 ms for the pulse function.
    inst().eeprom()[0x04A7] = char(100);
    auto* t = abrirLimpo<frmCnfSnz_02>();
    t->cmbFnc->setCurrentIndex(4);
    EXPECT_EQ(t->txtTmpAtAc->text(), "200");
    t->close();
    apagarFechadas();

    // "Configurar" right after opening: no pulse frame, mode 1.
    t = abrirLimpo<frmCnfSnz_02>();
    t->cmbFnc->setCurrentIndex(4);
    // Nothing was inserted with the pulse function, so no width frame goes out and the words keep
    // mode 1: block, four words, apply.
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    apagarFechadas();
    auto p = pedidos();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[1], saidas(1)[0]);

    // The last "Inserir" with " Impulso": the width and mode 0.
    bus->clearExchanges();
    t = abrirLimpo<frmCnfSnz_02>();
    t->cmbNrEvt->setCurrentIndex(3);
    t->cmbFnc->setCurrentIndex(4);
    t->cmdAdd_Click();
    // The width is taken from the field at Configurar: 300 ms halves to 150.
    t->txtTmpAtAc->setText("300");
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    p = pedidos();
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[1], bytes({1, 69, 4, 167, 0, 2, 150, 0}));
    EXPECT_EQ(p[2], saidas(0)[0]);
    EXPECT_EQ(std::uint8_t(p[0][6 + 1]), 4);   // the count of the block
}

TEST_F(SnzTest, Snz02WritesNothingAfterAFailedRead)
{
    semRespostaPara(67, bytes({3, 128}));
    auto* t = abrirLimpo<frmCnfSnz_02>();
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::NaoLido);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_TRUE(t->isVisible());
}

TEST_F(SnzTest, Snz02ClearThenConfigureWritesCountZeroAndTheOldSteps)
{
    auto* t = abrirLimpo<frmCnfSnz_02>();
    const QString antes = t->txtSetPoint->text();
    t->cmdClean_Click();
    EXPECT_EQ(t->txtSetPoint->text(), antes);   // "1" is the free entry: nothing shown
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    // Count 0 is written and the old step bytes stay behind it, through byte 114, just past the
    // eighth step (2 + 8 × 14).
    QByteArray bloco = inst().eeprom().mid(0x0380, 122);
    EXPECT_EQ(std::uint8_t(bloco[1]), 0);
    EXPECT_EQ(bloco.mid(2, 14), ClassicFixtures::signallingStep(1));
    EXPECT_EQ(std::uint8_t(bloco[114]), 0xA1);
}

// ------------------------------------------------------- the first editor

TEST_F(SnzTest, FirstEditorListsTheProgram)
{
    auto* t = abrir<frmCnfSnz>();
    // The first editor reads the scales twice and then the block, with no query.
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{leituraEscala(), leituraEscala(), bytes({1, 67, 3, 128, 0, 122})}));
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4"}));
    // Three steps and a free entry; the selection starts on the free entry, and the controls show
    // step 3.
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 3);
    // Each step is one paragraph, separated by an empty line.
    const QStringList paragrafos = t->listagem().split("\r\n\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(paragrafos.size(), 3);
    EXPECT_EQ(paragrafos[0], " E 1; I1;  1 f;  Minimo ;  SD1 ;  T1= 5 s ;  T2= 10 s ;  T3= 0 s ;  S=" + dec("0.305")
                                 + " A;  H=" + dec("0.006") + " A;  R=" + dec("0.000") + " A");
    EXPECT_TRUE(paragrafos[2].startsWith(" E 3; FP1;  3 f;  Minimo ;  SD3 "));
    EXPECT_TRUE(t->Text1->toPlainText().startsWith(" E 1; I1;"));
    // The controls show step 3.
    EXPECT_EQ(t->cmbVrVnc->currentText(), "Cos Phi ");
    EXPECT_EQ(t->txtSetPoint->text(), dec("0.750"));
    // One flag per output SD1 to SD4, set by the steps listed; steps 1 to 3 use SD1 to SD3.
    EXPECT_EQ(t->saidasUsadas(), (std::array<bool, 4>{true, true, true, false}));
    EXPECT_EQ(t->statusPanel(1), "");
}

TEST_F(SnzTest, FirstEditorWritesTheFlaggedOutputsOnly)
{
    // Block byte 17 is step 2's byte 1, at 2 + 14 + 1.
    inst().eeprom()[0x0380 + 2 + 14 + 1] = char(17);   // step 2 drives SD1 as well
    auto* t = abrirLimpo<frmCnfSnz>();
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    const auto p = pedidos();
    // Only SD1 and SD3 are flagged after the change, so block, their two words in mode 1, and
    // apply.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], bytes({1, 69, 3, 128, 0, 122}) + antes.mid(0x0380, 122));
    EXPECT_EQ(p[1], saidas(1)[0]);
    EXPECT_EQ(p[2], saidas(1)[2]);
    EXPECT_EQ(p[3], bytes({1, 72, 0}));
    QByteArray depois = antes;
    depois[0x0410] = 0;
    depois[0x0411] = 1;
    depois[0x0430] = 0;
    depois[0x0431] = 1;
    EXPECT_EQ(inst().eeprom(), depois);
}

TEST_F(SnzTest, FirstEditorInsertKeepsSignAndRelists)
{
    auto* t = abrirLimpo<frmCnfSnz>();
    t->cmbFase->setCurrentIndex(0);
    t->cmbVrVnc->setCurrentIndex(25);   // frequency: 100 / 16384 Hz a count
    t->cmbFnc->setCurrentIndex(1);
    t->cmbSd->setCurrentIndex(3);
    t->txtTmpAtAc->setText("1");
    t->txtTmpAtDs->setText("2");
    t->txtTmpPt->setText("3");
    // -5.5 × 16384 / 100 = -901.12, written as -902: the count is rounded down, not toward zero.
    t->txtSetPoint->setText("-5.5");
    t->txtHst->setText("0.1");
    t->txtRef->setText("0");
    t->cmdAdd_Click();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    // The new step 4 at 5 + 3 × 14 holds variable 126, byte 65, T1 to T3 as big-endian words, the
    // set point, hysteresis 0.1 Hz = 16.384 → 16 counts, and reference 0.
    EXPECT_EQ(std::uint8_t(t->copiaTrabalho()[4]), 4);
    // -5.5 Hz is -902 counts, in two's complement.
    EXPECT_EQ(t->copiaTrabalho().mid(5 + 42, 14), bytes({126, 65, 0, 1, 0, 2, 0, 3, 0xFC, 0x7A, 0, 16, 0, 0}));
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4", " 5"}));
    EXPECT_EQ(t->listagem().count("\r\n\r\n"), 4);
    EXPECT_TRUE(t->listagem().contains(" E 4; f;  1 f;  Minimo ;  SD4 ;  T1= 1 s "));
    EXPECT_EQ(t->saidasUsadas(), (std::array<bool, 4>{true, true, true, true}));

    // "Limpar" clears the flags: only the outputs listed from now on are written.
    t->cmdClean_Click();
    EXPECT_TRUE(t->listagem().isEmpty());
    EXPECT_EQ(t->saidasUsadas(), (std::array<bool, 4>{}));
    // After Limpar only the reinserted step, on SD4, is flagged, so block, the SD4 word and apply
    // go out.
    t->cmdAdd_Click();
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    const auto p = pedidos();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1], saidas(1)[3]);
}

// --------------------------------------------------------------- reopening

TEST_F(SnzTest, DecimalsNoValueTextShowsAreTheNearestItCan)
{
    // The instrument silent: the editor keeps the decimals of the image, as
    // a configuration file may have left them. Step 1 holds 1000 counts of
    // 5 A / 16384.
    semRespostaPara(3);
    st.gUnI = "A";
    st.gFtI = 5.0 / 16384;
    struct Caso { Valor decimais; const char* setPoint; };
    // Decimals below 0 or not numeric give 0, any above 4 give 4, and 2.7 gives 2: 1000 counts
    // (0.30518 A) show as "0", "0.3052" or "0.31".
    const Caso casos[] = {{-9999999999999999999.0, "0"}, {1e308, "0.3052"}, {-HUGE_VAL, "0"},
                          {2147483648.0, "0.3052"}, {2.7, "0.31"}, {"abc", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.decimais.toText().toStdString());
        st.gDecI = c.decimais;
        st.gDecU = c.decimais;
        auto* t = abrir<frmCnfSnz_032>();
        EXPECT_EQ(t->cmbVrVnc->currentText(), "T034 I1");
        EXPECT_EQ(t->txtSetPoint->text(), dec(c.setPoint));
        EXPECT_TRUE(st.gDecI == c.decimais);   // the image keeps what it held
        t->close();
        apagarFechadas();
    }
}

TEST_F(SnzTest, ReopeningStartsTheScalesFromZero)
{
    // The first opening gets the instrument's scales, unit A.
    auto* t = abrir<frmCnfSnz_02>();
    EXPECT_EQ(t->lblGrdSP->text(), "A");
    t->close();
    apagarFechadas();
    // No reply to function 3 on reopening: the screen's own scale set starts empty rather than
    // keeping the first opening's.
    semRespostaPara(3);
    t = abrir<frmCnfSnz_02>();
    EXPECT_EQ(t->escalaPropria().UnI, "");
    EXPECT_EQ(t->lblGrdSP->text(), "");
}

// --------------------------------------------------------------- the menus

TEST_F(SnzTest, MenuItemsOpenTheEditors)
{
    // Menu item name and the name its screen registers under in st.telas.
    const std::pair<const char*, const char*> itens[] = {{"mnuSnlz", "frmCnfSnz_032"},
                                                         {"mnuCnfSdDgt", "frmCnfSnz_02"},
                                                         {"mnuCnfEvt", "frmCnfEvt"},
                                                         {"mnuCnfMS", "frmCnfMS"}};
    for (const auto& [item, tela] : itens) {
        const TelaMenu* m = nullptr;
        // The last menu entry with a matching name is used.
        for (const TelaMenu& x : telasMenu())
            if (QLatin1String(x.item) == QLatin1String(item))
                m = &x;
        ASSERT_TRUE(m && m->abrir) << item;
        m->abrir(st);
        Screen* s = st.telas.value(QString::fromLatin1(tela));
        ASSERT_TRUE(s) << item;
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(principal.isEnabled()) << item;
        s->close();
        apagarFechadas();
    }
}

TEST_F(SnzTest, FirstEditorEmptyCountsAndAFailedRead)
{
    // Counts 0 and 11 both list as empty, with no text in Text1.
    for (int n : {0, 11}) {
        inst().eeprom()[0x0381] = char(n);
        auto* t = abrirLimpo<frmCnfSnz>();
        EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"}) << n;
        EXPECT_TRUE(t->Text1->toPlainText().isEmpty()) << n;
        t->close();
        apagarFechadas();
    }
    // A block that was not read is not written back over the meter's.
    inst().eeprom()[0x0381] = char(3);
    // No reply to the block read: status T044, and Configurar still refuses with NaoLido after an
    // insert.
    semRespostaPara(67);
    auto* t = abrirLimpo<frmCnfSnz>();
    EXPECT_EQ(t->statusPanel(1), "T044");
    t->cmdAdd_Click();
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::NaoLido);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
}

TEST_F(SnzTest, FirstEditorModeByteAndFlagsThatStaySet)
{
    auto* t = abrirLimpo<frmCnfSnz>();
    // Step 1 moves from SD1 to SD4; SD1 keeps its flag until "Limpar".
    t->cmbNrEvt->setCurrentIndex(0);
    t->cmbSd->setCurrentIndex(3);
    t->cmbFnc->setCurrentIndex(4);
    t->cmdAdd_Click();
    // SD1 stays flagged though no step uses it now; only Limpar clears the flags.
    EXPECT_EQ(t->saidasUsadas(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(t->ultimaFuncao(), 4);
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Escrito);
    const auto p = pedidos();
    ASSERT_EQ(p.size(), 6u);   // block, four words with mode 0, apply; no pulse width
    EXPECT_EQ(p[1], saidas(0)[0]);
    EXPECT_EQ(p[4], saidas(0)[3]);
    EXPECT_EQ(std::uint8_t(p[0][6 + 2 + 1]), 64 + 4);   // this screen keeps the phase for a pulse
}

TEST_F(SnzTest, NothingIsSentToTheBroadcastAddress)
{
    // Broadcast address 0: opening sends nothing, and Configurar answers T083 and leaves the image
    // as the instrument's.
    st.gEndereco = 0;
    auto* t = abrir<frmCnfSnz_032>();
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(t->cmdCnf_Click(), EditorSinalizacao::FimConfigurar::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, "T083");
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(st.gPrgSnz, imagemLida(inst()));
}
