// The display-loop screen of the LYS144 against a simulated master.
#include "lysteste.h"

#include "lys144/frmdwld.h"
#include "lys144/frmlyslpd.h"
#include "lys144/looplys.h"

#include <QFile>

using namespace lysteste;
using Fim = frmLYSLpD::Fim;

class LoopTeste : public LysTeste {
protected:
    void SetUp() override
    {
        LysTeste::SetUp();
        // The "configuracao" access word enables cmdCfg, as ConfigureNeedsTheAccessWord checks.
        senha("configuracao");
    }
    frmLYSLpD* abrirTela()
    {
        tela = abrir<frmLYSLpD>();
        return tela;
    }
    // Turns display d and step s into a member of the shared table and returns it by reference, so
    // tests can both read and set codes.
    Valor& cod(int d, int s) { return static_cast<LoopDisplayTable&>(st).*LoopDisplayTable::loopStepMember(d, s); }
    QStringList seletor()
    {
        QStringList l;
        for (int i = 0; i < tela->cmbPs->count(); ++i)
            l << tela->cmbPs->itemText(i);
        return l;
    }
    // Fills the shared table with recognisable codes: display d, step s = 3 (s - 1) + d - 1.
    void tabela(int passos)
    {
        // For example, display 3 at step 3 gets 3·2 + 2 = 8, which is the code checked in the
        // failed-read test.
        for (int d = 1; d <= 3; ++d)
            for (int s = 1; s <= 15; ++s)
                cod(d, s) = 3 * (s - 1) + d - 1;
        st.gLpNrEtp = passos;
    }
    QPointer<frmLYSLpD> tela;
};

TEST_F(LoopTeste, TheCodeListHas50ItemsInCodeOrder)
{
    // The translator returns each key unchanged, so the texts show message keys as they are; the
    // item index is the code.
    const QStringList l = LoopLys::textos([](const QString& k) { return k; });
    ASSERT_EQ(l.size(), 50);
    EXPECT_EQ(l[0], "  ");
    EXPECT_EQ(l[1], "Msg034 I1");
    EXPECT_EQ(l[6], "Msg035 UN3");
    EXPECT_EQ(l[13], "Msg031 PT");
    EXPECT_EQ(l[25], "FP T");
    EXPECT_EQ(l[26], "Msg037");
    EXPECT_EQ(l[27], "Msg050Phi 1");
    EXPECT_EQ(l[36], "Msg092 DST");
    EXPECT_EQ(l[37], "U12  I1");
    EXPECT_EQ(l[43], "Msg161");
    EXPECT_EQ(l[49], "THD I3");
}

TEST_F(LoopTeste, OpeningReadsTheLoopIntoTheSharedTable)
{
    abrirTela();   // the factory loop: byte 450 = 13
    ASSERT_EQ(ouvidos().size(), 1u);
    // A read of 100 (0,100) bytes starting at 402 (1·256 + 146).
    EXPECT_EQ(hex(ouvidos()[0]), quadro({1, 67, 1, 146, 0, 100}));
    // The count byte holds steps minus one: 13 reads as 14 steps, and 3 steps are written as 2
    // further down.
    EXPECT_EQ(tela->mNrEtp(), 14);
    EXPECT_EQ(st.gLpNrEtp, 14);
    EXPECT_EQ(seletor(), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}));
    // The selector's current entry, 15, is the position after the last step.
    EXPECT_EQ(tela->cmbPs->currentText(), "15");
    EXPECT_EQ(cod(1, 1), 37);
    EXPECT_EQ(cod(3, 14), 0);
    EXPECT_EQ(cod(2, 15), 43);   // taken though beyond the count
    EXPECT_EQ(tela->lblEtp[13]->text(), "14");
    EXPECT_EQ(tela->lblDspVr[0][0]->text(), "U12  I1");
    EXPECT_EQ(tela->lblDspVr[0][1]->text(), "Msg031 PT");
    EXPECT_TRUE(tela->lblEtp[14]->text().isEmpty());
    EXPECT_EQ(tela->windowTitle(), "Msg167");
    EXPECT_EQ(tela->cabecalhos[0]->text(), "Msg162");
    EXPECT_EQ(tela->cabecalhos[1]->text(), "Display 1");
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_FALSE(tela->cmdLcnf->isVisible());
}

// A new or erased master: the loop block reads 0xFF. The good read is an
// empty loop; the user builds one and writes it, and only the steps built,
// the count and the filler byte after each display change in its memory.
TEST_F(LoopTeste, AnErasedLoopIsAnEmptyTableThatCanBeWritten)
{
    tabela(4);
    // Fills every byte from kInicio through the count byte at kPosContagem with 0xFF.
    inst().setEeprom(LoopLys::kInicio, QByteArray(LoopLys::kPosContagem + 1 - LoopLys::kInicio, char(0xFF)));
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 0);
    EXPECT_TRUE(tela->lblDspVr[0][0]->text().isEmpty());
    EXPECT_EQ(st.gLpNrEtp, 0);
    // The shared table takes the codes as read, even though the shown table is empty.
    EXPECT_EQ(cod(1, 2), 255);                 // the codes as read
    EXPECT_FALSE(tela->cmdCfg->isEnabled());   // no step yet
    tela->cmbFs[0]->setCurrentIndex(1);
    tela->cmbFs[1]->setCurrentIndex(2);
    tela->cmbFs[2]->setCurrentIndex(49);
    tela->cmdIncl_Click();
    ASSERT_TRUE(tela->cmdCfg->isEnabled());
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrito);
    // One step writes its code as the first byte of each 16-byte display block (402, 418, 434), 0
    // in each filler byte (417, 433, 449) and count 0 at 450, which stands for one step.
    QByteArray depois = com(antes, 402, bytes({1}));
    depois = com(depois, 418, bytes({2}));
    depois = com(depois, 434, bytes({49}));
    for (int a : {417, 433, 449, 450})
        depois = com(depois, a, bytes({0}));
    EXPECT_EQ(hex(inst().eeprom()), hex(depois));
    EXPECT_EQ(st.gLpNrEtp, 1);
}

TEST_F(LoopTeste, AFailedReadLeavesTheSharedTableAsItWasAndWritesNothing)
{
    struct Caso {
        const char* nome;
        SimFaults falha;
    };
    // Only the opening read fails: once in silence, once with a bad CRC.
    const Caso casos[] = {{"silence", SimFaults{.noReply = true}}, {"bad CRC", SimFaults{.badCrc = true}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tabela(3);
        inst().setNextFaults(c.falha);
        abrirTela();
        // The shared count and the table shown keep what tabela put there, and configuring is
        // refused without a frame.
        EXPECT_EQ(st.gLpNrEtp, 3);
        EXPECT_EQ(tela->mNrEtp(), 3);
        EXPECT_EQ(tela->lblDspVr[2][2]->text(), "Msg036 U23");   // display 3, step 3: code 8
        EXPECT_FALSE(tela->cmdCfg->isEnabled());
        inst().clearRecords();
        EXPECT_EQ(tela->cmdCfg_Click(), Fim::Recusado);
        EXPECT_TRUE(ouvidos().empty());
        tela->close();
        flush();
    }
}

TEST_F(LoopTeste, ACodeWithoutItemEndsTheTable)
{
    // Code 50 is past the last item (49), so the table shown ends after step 4, while the shared
    // count still comes from byte 450.
    inst().setEeprom(402 + 4, bytes({50}));   // display 1, step 5
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 4);
    EXPECT_EQ(st.gLpNrEtp, 14);
}

TEST_F(LoopTeste, OffLineTheTableComesFromTheSharedOne)
{
    st.gPrtCnf = 0;
    // The shared count sets the steps shown: an empty value or 0 gives 0, and 20 is capped at 15.
    // With 0 steps the boxes show step 1's codes; otherwise they show the last step's codes.
    const std::pair<Valor, int> casos[] = {{Valor(), 0}, {Valor(0), 0}, {Valor(3), 3}, {Valor(15), 15}, {Valor(20), 15}};
    for (const auto& [n, passos] : casos) {
        SCOPED_TRACE(passos);
        tabela(0);
        st.gLpNrEtp = n;
        abrirTela();
        EXPECT_TRUE(ouvidos().empty());
        EXPECT_EQ(tela->mNrEtp(), passos);
        if (passos == 0) {
            EXPECT_EQ(tela->cmbFs[0]->currentIndex(), 0);
            EXPECT_EQ(tela->cmbFs[1]->currentIndex(), 1);
            EXPECT_EQ(tela->cmbFs[2]->currentIndex(), 2);
        } else {
            EXPECT_EQ(tela->cmbFs[2]->currentIndex(), 3 * (passos - 1) + 2);
        }
        tela->close();
        flush();
    }
}

TEST_F(LoopTeste, IncluirAppendsOrReplacesAndLimparEmptiesTheShownTable)
{
    st.gPrtCnf = 0;
    tabela(2);
    abrirTela();
    // With 2 steps the selector stands at 3, the place where the next step is appended.
    EXPECT_EQ(tela->cmbPs->currentText(), "3");
    tela->cmbFs[0]->setCurrentIndex(44);
    tela->cmdIncl_Click();   // appends step 3
    EXPECT_EQ(tela->mNrEtp(), 3);
    EXPECT_EQ(tela->cmbPs->currentText(), "4");
    EXPECT_EQ(cod(1, 3), 44);
    EXPECT_EQ(tela->lblDspVr[0][2]->text(), "THD UN1");
    tela->cmbPs->setCurrentIndex(0);
    tela->cmbFs[1]->setCurrentIndex(0);
    tela->cmdIncl_Click();   // replaces step 1
    EXPECT_EQ(tela->mNrEtp(), 3);
    EXPECT_EQ(tela->cmbPs->currentText(), "1");
    EXPECT_EQ(cod(2, 1), 0);
    EXPECT_EQ(st.gLpNrEtp, 2);   // inclusion leaves the count
    // Limpar empties only what is shown. The shared codes and count stay until Fechar, which sets
    // the count to 0.
    tela->cmdLmp_Click();
    EXPECT_EQ(tela->mNrEtp(), 0);
    EXPECT_EQ(seletor(), QStringList({"1"}));
    EXPECT_TRUE(tela->lblDspVr[0][2]->text().isEmpty());
    EXPECT_EQ(cod(1, 3), 44);
    EXPECT_EQ(st.gLpNrEtp, 2);
    tela->cmdFch_Click();
    EXPECT_EQ(st.gLpNrEtp, 0);
}

TEST_F(LoopTeste, FifteenStepsOfferASixteenthEntryThatAddsNothing)
{
    st.gPrtCnf = 0;
    tabela(15);
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 15);
    // Position 16 is offered, but including there leaves all 15 steps, and step 15 keeps code 42.
    EXPECT_EQ(tela->cmbPs->currentText(), "16");
    tela->cmbFs[0]->setCurrentIndex(49);
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->mNrEtp(), 15);
    EXPECT_EQ(cod(1, 15), 3 * 14);
}

TEST_F(LoopTeste, ConfigureWritesTheThreeDisplaysAndTheCount)
{
    abrirTela();
    // After Limpar, steps 1 and 2 both get (1, 2, 3) and step 3 gets (1, 2, 49); these are the
    // first three bytes of d1, d2 and d3.
    tela->cmdLmp_Click();
    tela->cmbFs[0]->setCurrentIndex(1);
    tela->cmbFs[1]->setCurrentIndex(2);
    tela->cmbFs[2]->setCurrentIndex(3);
    tela->cmdIncl_Click();
    tela->cmdIncl_Click();
    tela->cmbFs[2]->setCurrentIndex(49);
    tela->cmdIncl_Click();
    ASSERT_EQ(tela->mNrEtp(), 3);
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrito);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_EQ(st.gLpNrEtp, 3);
    // The codes of steps 4 to 15 are those the shared table held (the factory loop read).
    const QByteArray d1 = bytes({1, 1, 1, 4, 7, 10, 14, 18, 22, 13, 25, 31, 34, 40, 42, 0});
    const QByteArray d2 = bytes({2, 2, 2, 5, 8, 11, 15, 19, 23, 17, 0, 32, 35, 41, 43, 0});
    const QByteArray d3 = bytes({3, 3, 49, 6, 9, 12, 16, 20, 24, 21, 26, 33, 36, 0, 0, 0});
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 4u);
    // Each display is written as 16 bytes at 402, 418 and 434, so each frame has 6 header bytes,
    // 16 data bytes and a 2-byte CRC: 24 in all.
    EXPECT_EQ(hex(o[0]), hex(withCrc(bytes({1, 69, 1, 146, 0, 16}) + d1)));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 69, 1, 162, 0, 16}) + d2)));
    EXPECT_EQ(hex(o[2]), hex(withCrc(bytes({1, 69, 1, 178, 0, 16}) + d3)));
    // Three steps are stored as 2 at 450.
    EXPECT_EQ(hex(o[3]), quadro({1, 69, 1, 194, 0, 1, 2}));
    EXPECT_EQ(o[0].size(), 24);
    QByteArray depois = com(antes, 402, d1);
    depois = com(depois, 418, d2);
    depois = com(depois, 434, d3);
    depois = com(depois, 450, bytes({2}));
    EXPECT_EQ(hex(inst().eeprom()), hex(depois));
}

TEST_F(LoopTeste, AWriteNotAcknowledgedStopsAndTheScreenStaysOpen)
{
    abrirTela();
    st.gLpNrEtp = 14;
    inst().clearRecords();
    // The second display write gets no reply; the write stops with Msg044 shown, and the shared
    // count keeps 14.
    mudoApos(2);
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Parou);
    EXPECT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(tela->statusPanel(1), "Msg044");
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdIncl->isEnabled());
    EXPECT_EQ(st.gLpNrEtp, 14);
}

TEST_F(LoopTeste, ConfigureNeedsTheAccessWord)
{
    // "fabrica" and "configuracao" enable configuring. "calibracao" and no word at all disable it,
    // and Incluir does not enable it.
    for (const char* s : {"fabrica", "configuracao"}) {
        senha(s);
        abrirTela();
        EXPECT_TRUE(tela->cmdCfg->isEnabled()) << s;
        tela->close();
        flush();
    }
    for (const char* s : {"calibracao", static_cast<const char*>(nullptr)}) {
        senha(s);
        abrirTela();
        EXPECT_FALSE(tela->cmdCfg->isEnabled());
        EXPECT_EQ(tela->cmdCfg_Click(), Fim::Recusado);
        tela->cmdIncl_Click();
        EXPECT_FALSE(tela->cmdCfg->isEnabled());
        tela->close();
        flush();
    }
}

TEST_F(LoopTeste, OffLineFourFramesGoIntoTheOpenFile)
{
    st.gPrtCnf = 0;
    // Off line, with a file open for recording on the download screen, configuring records four
    // frames in the file and sends nothing on the bus. The last frame is the count, stored without
    // a CRC.
    st.gModoDwl = 1;
    QPointer<frmDwLd> d = abrir<frmDwLd>();
    const QString p = arquivo("l.dwl");
    dlg->answerFile(p, 2);
    ASSERT_TRUE(d->Command1_Click());
    tabela(3);
    abrirTela();
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrito);
    EXPECT_TRUE(ouvidos().empty());
    d->Command2_Click();
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto c = ArquivoDwl::verificar(f.readAll());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->quadros.size(), 4u);
    EXPECT_EQ(hex(c->quadros[3]), hex(bytes({1, 69, 1, 194, 0, 1, 2})));
}

TEST(LoopLys, TheRequestsCarryTheAddressByteOrAreNone)
{
    LoopLys::Codigos c{};
    // Step s gets code s + 1, so the codes run from 1 to 15.
    for (int s = 0; s < LoopLys::kPassos; ++s)
        c[std::size_t(s)] = s + 1;
    // 0x43 = 67, then start 0x0192 = 402 and length 0x64 = 100.
    EXPECT_EQ(hex(LoopLys::leitura(7)), "07 43 01 92 00 64");
    EXPECT_EQ(hex(LoopLys::escritaDisplay(7, 2, c)),
              "07 45 01 a2 00 10 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 00");
    // Three steps are written as 2 at 0x01c2 = 450.
    EXPECT_EQ(hex(LoopLys::escritaContagem(7, 3)), "07 45 01 c2 00 01 02");
    // No byte holds these: no frame at all, not the codes alone.
    for (const int a : {256, 257, -1}) {
        SCOPED_TRACE(a);
        EXPECT_TRUE(LoopLys::leitura(a).isEmpty());
        EXPECT_TRUE(LoopLys::escritaDisplay(a, 2, c).isEmpty());
        EXPECT_TRUE(LoopLys::escritaContagem(a, 3).isEmpty());
    }
}
