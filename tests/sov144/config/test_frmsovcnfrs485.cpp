// The SOV144 RS485 port and factory values screens against the simulated SOV144.
#include "../sovteste.h"

#include "app/dwlrecorder.h"
#include "lys144/frmdwld.h"
#include "sov144/config/frmsovcnfrs485.h"
#include "sov144/config/frmsovcnfvl01.h"

#include <QFile>

using namespace roq300teste;
using Fim = frmCnfLYSRS485::Fim;

// Fixture that opens the RS485 screen and keeps it in a QPointer, so a test can check after
// flush() that the screen deleted itself.
class SovPortaTeste : public SovTeste {
protected:
    // Stores the screen in tela before returning it; the later tela.isNull() checks depend on
    // this.
    frmSOVCnfRS485* abrirTela()
    {
        tela = abrir<frmSOVCnfRS485>();
        return tela;
    }
    // Returns the index of the first checked button, or -1 when none is checked. The tests use
    // this to compare the shown option with the option the stored code should select.
    static int marcada(const std::vector<QRadioButton*>& o)
    {
        for (std::size_t i = 0; i < o.size(); ++i)
            if (o[i]->isChecked())
                return int(i);
        return -1;
    }
    QPointer<frmSOVCnfRS485> tela;
};

// For each case, writes four bytes at eeprom 166..169 and opens the screen. It checks the read
// frame and the marked options, then configures without edits and expects the written frame to
// carry the stored bytes back.
TEST_F(SovPortaTeste, StoredCodesAreShownAndWrittenBackThenApplied)
{
    // guardado holds the bytes for 166..169. baud and formato are the radio indices expected to be
    // checked, with -1 for none. endereco is the text expected in the address box.
    struct Caso {
        std::array<int, 4> guardado;
        int baud, formato;   // options shown (-1 none)
        const char* endereco;
    };
    // Baud options 0..2 stand for codes 5..7 and format options 0..3 for codes 1..4, as the other
    // tests show. Case 1: baud 6 gives option 1 and format 2 gives option 1. Case 3: baud 7 gives
    // option 2, and format 9 has no option.
    const Caso casos[] = {
        {{6, 2, 0, 17}, 1, 1, "17"},
        {{4, 4, 0, 200}, -1, 3, "200"},   // code 4 selects no baud option
        {{7, 9, 0, 1}, 2, -1, "1"},
    };
    for (const Caso& c : casos) {
        for (int i = 0; i < 4; ++i)
            inst().eeprom()[166 + i] = char(c.guardado[std::size_t(i)]);
        const QByteArray antes = inst().eeprom();
        abrirTela();
        EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar SOV - RS485 (1)"));
        EXPECT_EQ(tela->optBaudRate.size(), 3u);
        // The last frame sent while opening is a code-67 request at 0x00A6 = 166 to address 1.
        EXPECT_EQ(hex(ouvidos().back()), hex(withCrc(bytes({1, 67, 0, 166, 0, 5}))));
        EXPECT_EQ(marcada(tela->optBaudRate), c.baud);
        EXPECT_EQ(marcada(tela->optFrmByte), c.formato);
        EXPECT_EQ(tela->txtEndInst->text(), QString::fromLatin1(c.endereco));
        // Clears the frame log so that ouvidos() afterwards holds only the two configure frames.
        inst().clearRecords();
        // Even with no option marked (the baud of case 2, the format of case 3), the write
        // succeeds and sends the stored code unchanged.
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
        const auto o = ouvidos();
        ASSERT_EQ(o.size(), 2u);
        // Byte 168 always goes out as 0. Every case stores 0 there, so the eeprom comparison below
        // stays empty.
        EXPECT_EQ(hex(o[0]), hex(withCrc(bytes({1, 69, 0, 166, 0, 4, c.guardado[0], c.guardado[1], 0,
                                                c.guardado[3]}))));
        // The second frame is the code-72 one that FailuresWriteNothingOrApplyNothing ties to the
        // instrument's apply count.
        EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
        EXPECT_EQ(diferencas(inst().eeprom(), antes).toStdString(), std::string());
        // Runs the deferred deletion. After Escrito the screen closes itself, so tela becomes
        // null.
        flush();
        EXPECT_TRUE(tela.isNull());
    }
}

// Clicking baud option 2 codes 5+2 = 7 into 166 and format option 1 codes 1+1 = 2 into 167. The
// address 33 goes into 169, and 168 is left as it was.
TEST_F(SovPortaTeste, ChosenOptionsAreCodedWithTheirBases)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->optBaudRate[2]->click();
    tela->optFrmByte[1]->click();
    tela->txtEndInst->setText(QStringLiteral("33"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, {{166, 7}, {167, 2}, {169, 33}})).toStdString(), std::string());
}

TEST_F(SovPortaTeste, FailuresWriteNothingOrApplyNothing)
{
    // The code-67 read at 166 gets no reply, so the screen opens with no codes known.
    falhar(67, 166, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());   // no codes known: nothing to write
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    // Closes and flushes so the next abrirTela() builds a fresh screen with the fault hook
    // removed.
    tela->close();
    flush();

    inst().setFaultHook({});
    abrirTela();
    // 256 does not fit the single address byte the frame carries. It is refused with Msg083.
    tela->txtEndInst->setText(QStringLiteral("256"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg083"));
    tela->txtEndInst->setText(QStringLiteral("5"));
    // Now the code-69 write at 166 goes unanswered, while the read above succeeded.
    falhar(69, 166, mudo());
    inst().clearRecords();
    // Parou: no code-72 frame follows the failed write and nothing is applied. The button stays
    // enabled and the screen stays open, so the user can try again.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Parou);
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    EXPECT_FALSE(tela->fechando());
}

// Off line (gPrtCnf 0, download mode 1) with a recording file opened through frmDwLd first.
// Configuring sends nothing on the link and stores one frame in the file.
TEST_F(SovPortaTeste, OffLineTheWriteGoesIntoTheOpenFileAlone)
{
    st.gPrtCnf = 0;
    const QString p = dir.filePath(QStringLiteral("rec.dwl"));
    st.gModoDwl = 1;
    QPointer<frmDwLd> dwld = abrir<frmDwLd>();
    // Primes the dialog stub to answer the next file question with path p and filter index 2.
    dlg->answerFile(p, 2);
    ASSERT_TRUE(dwld->Command1_Click());
    abrirTela();
    tela->optBaudRate[0]->click();
    tela->optFrmByte[3]->click();
    tela->txtEndInst->setText(QStringLiteral("12"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
    flush();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(ouvidos().empty());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Parses the recorded file. It must hold exactly one frame, so no apply frame is recorded next
    // to the write.
    const auto c = ArquivoDwl::verificar(f.readAll());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->quadros.size(), 1u);
    // The recorded frame has no CRC appended. It holds baud option 0 as 5, format option 3 as 4,
    // byte 168 as 0, and address 12.
    EXPECT_EQ(hex(c->quadros[0]), hex(bytes({1, 69, 0, 166, 0, 4, 5, 4, 0, 12})));
}

// ---------------------------------------------------------------- factory values

TEST_F(SovTeste, FactoryValuesScreenIsTheOneKbFactoryScreenWithTheSovFile)
{
    // A 232 link makes the screen use address 1 whatever gEndereco holds.
    st.gTpCmn = 232;
    st.gEndereco = 4;
    auto* t = abrir<frmSOV_Cnf_VL_01>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Configurar  SOV R02"));
    EXPECT_EQ(st.endereco(), 1);
    EXPECT_EQ(t->statusPanel(2), QStringLiteral("Rev Firmware  10"));
    // Choosing option 1 fills txtHdDf[3] with 2250.
    t->Option1_Click(1);   // "150 V"
    EXPECT_EQ(t->txtHdDf[3]->text(), QStringLiteral("2250"));
    // After Command1, txtHdDf[7] shows 402 and the instrument image equals the simulated eeprom.
    EXPECT_EQ(t->Command1_Click(), frmROQ300Cnf_03::Fim::Feito);
    EXPECT_EQ(t->txtHdDf[7]->text(), QStringLiteral("402"));
    EXPECT_EQ(t->ImgInstr(), inst().eeprom());
    // Without its own file the pre-configuration sends nothing.
    inst().clearRecords();
    // Without a file of its own, Command7 does not finish as Feito and sends no code-69 frame.
    EXPECT_NE(t->Command7_Click(), frmROQ300Cnf_03::Fim::Feito);
    EXPECT_TRUE(ouvidosFn(69).empty());
    // "Abrir arquivo" opens a file with the open form of the dialog.
    const QString p = dir.filePath(QStringLiteral("sov.csv"));
    // Each answerFile call primes one dialog answer. Command3 and Command4 use one each, giving
    // one Open and one Save dialog, and the image read from the file matches the eeprom.
    dlg->answerFile(p, 2);
    ASSERT_EQ(t->Command3_Click(), frmROQ300Cnf_03::Fim::Feito);
    dlg->answerFile(p, 2);
    ASSERT_EQ(t->Command4_Click(), frmROQ300Cnf_03::Fim::Feito);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Open), 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 1);   // the one of "Salvar arquivo"
    EXPECT_EQ(dlg->last(DialogCall::Kind::Open).filterIndex, 2);
    EXPECT_EQ(t->ImgArq(), inst().eeprom());
}
