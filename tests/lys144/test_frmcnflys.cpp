// The master-functions and RS485-port screens of the LYS144, on line against
// a simulated master and off line into a download file.
#include "lysteste.h"

#include "lys144/frmcnflys.h"
#include "common/frmcnflysrs485.h"
#include "lys144/frmdwld.h"

#include <QFile>

using namespace lysteste;

// Fixture for the master-functions screen; tela and dwld are QPointer, so a test can tell a
// closed, deleted screen from an open one because the pointer turns null.
class FuncoesTeste : public LysTeste {
protected:
    frmCnfLYS* abrirTela()
    {
        tela = abrir<frmCnfLYS>();
        return tela;
    }
    // Fills the boxes in screen order: slaves in the network, significant digits, time-out,
    // polling time, display timer. A shorter list leaves the later boxes as they are, and the
    // array takes at most five values.
    void digitar(std::initializer_list<const char*> v)
    {
        QLineEdit* c[5] = {tela->txtNrSlvRd, tela->txtNrAlSg, tela->txtTimeOut, tela->txtPollingTime, tela->txtDispTimer};
        int i = 0;
        for (const char* t : v)
            c[i++]->setText(QString::fromUtf8(t));
    }
    // A download file open for recording, as "Criar arquivo" leaves it.
    QString arquivoAberto()
    {
        const QString p = arquivo("rec.dwl");
        st.gModoDwl = 1;
        dwld = abrir<frmDwLd>();
        dlg->answerFile(p, 2);
        EXPECT_TRUE(dwld->Command1_Click());
        return p;
    }
    // Reads the download file back through ArquivoDwl::verificar. A file that fails the check
    // yields no records, so the callers' size assertions report it.
    std::vector<QByteArray> registros(const QString& p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        const auto c = ArquivoDwl::verificar(f.readAll());
        return c ? c->quadros : std::vector<QByteArray>{};
    }
    QPointer<frmCnfLYS> tela;
    QPointer<frmDwLd> dwld;
};

// Opening sends one read to address 1 for 100 bytes from offset 0 and fills the boxes from the
// answer. The expected texts are the simulated master's stored values.
TEST_F(FuncoesTeste, OpeningReadsTheMasterFunctions)
{
    abrirTela();
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(hex(ouvidos()[0]), quadro({1, 67, 0, 0, 0, 100}));
    EXPECT_EQ(tela->txtNrSlvRd->text(), "1");
    EXPECT_EQ(tela->txtNrAlSg->text(), "3");
    EXPECT_EQ(tela->txtTimeOut->text(), "800");
    EXPECT_EQ(tela->txtPollingTime->text(), "500");
    EXPECT_EQ(tela->txtDispTimer->text(), "255");
    EXPECT_EQ(tela->windowTitle(), "Configurar LYS");
}

TEST_F(FuncoesTeste, ConfigureWritesBothBlocksAndOnlyThem)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    digitar({"31", "5", "2500", "10", "120"});
    EXPECT_EQ(tela->cmdCnf_Click(), frmCnfLYS::Fim::Escrito);
    flush();
    EXPECT_FALSE(tela);
    // Frame bytes are address, code, two-byte start, two-byte count, then data. Time-out 2500 is
    // 9*256+196 and polling 10 is 0,10, so both go big-endian, while the display timer goes alone
    // as one byte at 17.
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 69, 0, 5, 0, 6, 31, 5, 9, 196, 0, 10}),
                                                       quadro({1, 69, 0, 17, 0, 1, 120})}));
    // The whole memory is compared with the former image carrying both blocks patched in, so any
    // byte written outside offsets 5..10 and 17 fails the test.
    EXPECT_EQ(hex(inst().eeprom()), hex(com(com(antes, 5, bytes({31, 5, 9, 196, 0, 10})), 17, bytes({120}))));
}

TEST_F(FuncoesTeste, EachValueOutsideItsRangeIsRefusedWithItsMessage)
{
    struct Caso {
        std::array<const char*, 5> v;
        int campo;   // -1: accepted
        const char* msg;
    };
    // Each row holds one bad value and the limits 31, 5, 2500, 2500 and 120 everywhere else, which
    // shows the limits themselves pass. campo is the box the refusal must empty.
    const Caso casos[] = {
        {{"32", "5", "2500", "2500", "120"}, 0, "Número de instrumentos na rede incompativel. Selecionar um número entre 1...31 "},
        {{"0", "5", "2500", "2500", "120"}, 0, "Número de instrumentos na rede incompativel. Selecionar um número entre 1...31 "},
        {{"2.5", "5", "2500", "2500", "120"}, 0, "Número de instrumentos na rede incompativel. Selecionar um número entre 1...31 "},
        {{"31", "6", "2500", "2500", "120"}, 1, "Número de algarismos significativos incompativel. Selecionar um número entre 3...5 "},
        {{"31", "5", "2501", "2500", "120"}, 2, "Time-out incompativel. Selecionar um número entre 10...2500 "},
        {{"31", "5", "2500", "9", "120"}, 3, "Polling time incompativel. Selecionar um número entre 10...2500 "},
        {{"31", "5", "2500", "2500", "121"}, 4, "Display timer incompativel. Selecionar um número entre 1...120 "},
        {{"31", "5", "2500", "2500", ""}, 4, "Display timer incompativel. Selecionar um número entre 1...120 "},
    };
    abrirTela();
    QLineEdit* c[5] = {tela->txtNrSlvRd, tela->txtNrAlSg, tela->txtTimeOut, tela->txtPollingTime, tela->txtDispTimer};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.msg);
        dlg->clear();
        inst().clearRecords();
        for (int i = 0; i < 5; ++i)
            c[i]->setText(QString::fromUtf8(k.v[std::size_t(i)]));
        // A refusal sends nothing and shows one critical message titled Msg082. It clears only the
        // offending box and leaves the button enabled for another try.
        EXPECT_EQ(tela->cmdCnf_Click(), frmCnfLYS::Fim::Recusado);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(k.msg));
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
        EXPECT_TRUE(c[k.campo]->text().isEmpty());
        EXPECT_TRUE(ouvidos().empty());
        EXPECT_TRUE(tela->cmdCnf->isEnabled());
    }
}

TEST_F(FuncoesTeste, AMissedAcknowledgementStopsTheSequence)
{
    abrirTela();
    inst().clearRecords();
    // After mudoApos(1) only the first block is heard. Parou keeps the screen open with Msg044 in
    // its status panel, while Escrito closes it.
    mudoApos(1);
    digitar({"4", "4", "1000", "300", "10"});
    EXPECT_EQ(tela->cmdCnf_Click(), frmCnfLYS::Fim::Parou);
    EXPECT_EQ(ouvidos().size(), 1u);   // no display-timer write
    EXPECT_EQ(tela->statusPanel(1), "Msg044");
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    EXPECT_TRUE(tela->isVisible());
}

TEST_F(FuncoesTeste, WithoutAnswerAtOpeningTheBoxesStayEmptyAndTheWriteIsPossible)
{
    // With every answer missing, the boxes stay empty and the button is still enabled. The port
    // screen instead waits until both codes are chosen.
    inst().setFaults(SimFaults{.noReply = true});
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), "Msg044");
    EXPECT_TRUE(tela->txtNrSlvRd->text().isEmpty());
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(FuncoesTeste, OffLineTheWritesGoIntoTheOpenFileAndTheScreenCloses)
{
    // Off line the file is opened before the screen, so opening reads nothing. The file then holds
    // the same two blocks the on-line write sends, address byte 1 included, and nothing reaches
    // the bus.
    st.gPrtCnf = 0;
    const QString p = arquivoAberto();
    abrirTela();
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_TRUE(tela->txtNrSlvRd->text().isEmpty());
    digitar({"31", "5", "2500", "10", "120"});
    EXPECT_EQ(tela->cmdCnf_Click(), frmCnfLYS::Fim::Escrito);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_TRUE(ouvidos().empty());
    const auto r = registros(p);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(hex(r[0]), hex(bytes({1, 69, 0, 5, 0, 6, 31, 5, 9, 196, 0, 10})));
    EXPECT_EQ(hex(r[1]), hex(bytes({1, 69, 0, 17, 0, 1, 120})));
}

TEST_F(FuncoesTeste, OffLineWithoutAFileNothingIsKept)
{
    st.gPrtCnf = 0;
    abrirTela();
    // With no download file open, the click still ends in Escrito and still sends nothing.
    digitar({"3", "4", "100", "100", "1"});
    EXPECT_EQ(tela->cmdCnf_Click(), frmCnfLYS::Fim::Escrito);
    EXPECT_TRUE(ouvidos().empty());
}

// ------------------------------------------------------------ RS485 ports

class PortaTeste : public FuncoesTeste {
protected:
    // Keeps either port screen in the shared base-class pointer, so marcada and the checks serve
    // both ports; static_cast gives back the concrete type.
    template <class T>
    T* abrirPorta()
    {
        porta = abrir<T>();
        return static_cast<T*>(porta.data());
    }
    // Index of the first checked option, or -1 when none is checked.
    int marcada(const std::vector<QRadioButton*>& o)
    {
        for (std::size_t i = 0; i < o.size(); ++i)
            if (o[i]->isChecked())
                return int(i);
        return -1;
    }
    QPointer<frmCnfLYSRS485> porta;
};

TEST_F(PortaTeste, OpeningShowsThePortSettingsWithTranslatedTexts)
{
    // Six bytes from offset 11 are used here: port 1's baud code 2, frame code 1 and address 17,
    // then port 2's codes 3 and 3 and address 44, as the two halves of the test read them.
    inst().setEeprom(11, bytes({2, 1, 17, 3, 3, 44}));
    abrirPorta<frmCnfLYSRS485_1>();
    EXPECT_EQ(hex(ouvidos().at(0)), quadro({1, 67, 0, 0, 0, 100}));
    EXPECT_EQ(marcada(porta->optBaudRate), 2);
    EXPECT_EQ(marcada(porta->optFrmByte), 1);
    EXPECT_EQ(porta->txtEndInst->text(), "17");
    EXPECT_EQ(porta->optBaudRate.size(), 3u);
    EXPECT_EQ(porta->optFrmByte[0]->text(), "8,n,2 Msg203 2 Stop Bits");
    EXPECT_EQ(porta->optFrmByte[2]->text(), "8,o,1 Msg205 1 Stop Bits");
    EXPECT_EQ(porta->lblEndInst->text(), "Msg072");
    EXPECT_EQ(porta->cmdCnf->text(), "Msg020");
    EXPECT_EQ(porta->windowTitle(), "Configurar LYS - RS485 (1)");
    porta->close();
    flush();
    // Port 2 offers 38400 and selects it for code 3.
    abrirPorta<frmCnfLYSRS485_2>();
    EXPECT_EQ(porta->optBaudRate.size(), 4u);
    EXPECT_EQ(porta->optBaudRate[3]->text(), "38400");
    EXPECT_EQ(marcada(porta->optBaudRate), 3);
    EXPECT_EQ(marcada(porta->optFrmByte), 3);
    EXPECT_EQ(porta->txtEndInst->text(), "44");
}

TEST_F(PortaTeste, ACodeWithoutOptionIsWrittenBackUnchanged)
{
    // Baud code 3 has no option among port 1's three, so nothing is checked. The button is still
    // enabled, and the write sends the 3 back; only the address byte at 13 changes, to 7.
    inst().setEeprom(11, bytes({3, 0, 2}));
    abrirPorta<frmCnfLYSRS485_1>();
    EXPECT_EQ(marcada(porta->optBaudRate), -1);
    ASSERT_TRUE(porta->cmdCnf->isEnabled());
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    porta->txtEndInst->setText("7");
    EXPECT_EQ(porta->cmdCnf_Click(), frmCnfLYSRS485::Fim::Escrito);
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 69, 0, 11, 0, 3, 3, 0, 7})}));
    EXPECT_EQ(hex(inst().eeprom()), hex(com(antes, 13, bytes({7}))));
}

TEST_F(PortaTeste, AddressesOutsideOneTo255AreRefused)
{
    abrirPorta<frmCnfLYSRS485_2>();
    inst().clearRecords();
    // Zero, 256, a fraction and an empty box are each refused with Msg083 under Msg082. The loop
    // ends with nothing sent.
    for (const char* a : {"0", "256", "2.5", ""}) {
        SCOPED_TRACE(a);
        dlg->clear();
        porta->txtEndInst->setText(QString::fromLatin1(a));
        EXPECT_EQ(porta->cmdCnf_Click(), frmCnfLYSRS485::Fim::Recusado);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "Msg083");
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
    }
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(PortaTeste, AFailedReadShowsNothingAndConfigureWaitsForBothCodes)
{
    // setNextFaults spoils only the opening read. Afterwards the button waits for one baud and one
    // frame option, and the empty address box does not hold it back.
    inst().setNextFaults(SimFaults{.noReply = true});
    abrirPorta<frmCnfLYSRS485_1>();
    EXPECT_EQ(porta->statusPanel(1), "Msg044");
    EXPECT_TRUE(porta->txtEndInst->text().isEmpty());
    EXPECT_EQ(marcada(porta->optBaudRate), -1);
    EXPECT_FALSE(porta->cmdCnf->isEnabled());
    porta->optBaudRate[1]->click();
    EXPECT_FALSE(porta->cmdCnf->isEnabled());
    porta->optFrmByte[3]->click();
    EXPECT_TRUE(porta->cmdCnf->isEnabled());
}

TEST_F(PortaTeste, OffLinePortOneHandsItsFrameToTheRecorderAndCloses)
{
    st.gPrtCnf = 0;
    // Off line the frame carries st.gEndereco, here 9, as its address byte. The screen leaves the
    // frame in st.gBufFr for the recorder before closing, and the file keeps it as its only
    // record.
    st.gEndereco = 9;
    const QString p = arquivoAberto();
    abrirPorta<frmCnfLYSRS485_1>();
    EXPECT_FALSE(porta->cmdCnf->isEnabled());
    porta->txtEndInst->setText("5");
    porta->optBaudRate[2]->click();
    porta->optFrmByte[1]->click();
    EXPECT_EQ(porta->cmdCnf_Click(), frmCnfLYSRS485::Fim::Escrito);
    EXPECT_EQ(hex(st.gBufFr), quadro({9, 69, 0, 11, 0, 3, 2, 1, 5}));
    EXPECT_EQ(st.gNrBufFr, 10);
    flush();
    EXPECT_FALSE(porta);
    const auto r = registros(p);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(hex(r[0]), hex(bytes({9, 69, 0, 11, 0, 3, 2, 1, 5})));
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(PortaTeste, ClosingGivesTheFocusBackToAShownDownloadScreen)
{
    st.gPrtCnf = 0;
    arquivoAberto();
    abrirPorta<frmCnfLYSRS485_2>();
    // processEvents lets the activation take effect before activeWindow is checked. After the port
    // screen closes, the shown download screen must become active again.
    porta->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), porta.data());
    porta->close();
    flush();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dwld->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), dwld.data());
}
