/*
 * Tests the communication-port dialog on a simulated bus, with a virtual clock, simulated ports
 * and scripted message boxes installed by scope members. Each radio button writes its choice
 * straight into ProgramState and rebuilds gParCom from baud and byte format. On OK the dialog
 * checks the link type, port, baud, format and address. A failed check shows an error, sets
 * gPrtCnf to 0 and keeps the dialog open. When the checks pass, gPrtCnf becomes 1 and the port is
 * test-opened, and only a successful open lets the dialog close.
 */
#include "mainwindow/frmptc.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

class PtcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.textos = {{"Msg019", "T019"}, {"Msg073", "CLOSE"}, {"Msg082", "T082"}, {"Msg117", "RS232"},
                     {"Msg118", "RS485"}, {"Msg119", "LINK"},  {"Msg120", "PORT"}, {"Msg121", "ADDRESS"},
                     {"Msg122", "INVALID PORT"}, {"Msg123", "PORT IN USE"}, {"Msg203", "NOPAR"},
                     {"Msg204", "EVEN"}, {"Msg205", "ODD"}};
        // An RS485 start on COM1 at 9600 baud, format n,8,2 and address 7; each test changes
        // single fields before abrir.
        st.gTpCmn = 485;
        st.gPorta = 1;
        st.gBdRt = 9600;
        st.gFmtByt = "n,8,2";
        st.gEndereco = 7;
    }
    void TearDown() override
    {
        // dialog is a QPointer, so it is null when the dialog was already deleted and nothing is
        // closed twice.
        if (dialog)
            dialog->close();
        flushDeletes();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    frmPtc* abrir()
    {
        dialog = Screen::mostrar<frmPtc>(st);
        return dialog;
    }
    template <class T = QWidget>
    T* w(const char* name)
    {
        T* c = dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    bool checked(const char* name) { return w<QRadioButton>(name)->isChecked(); }
    void click(const char* name) { w<QAbstractButton>(name)->click(); }
    // OK pressed: true when the dialog closed (the choices were accepted and the port proved).
    bool ok()
    {
        click("cmdOk");
        // After OK the dialog may be deleted or only closing; fechando() tells the latter, since
        // deletion waits for flushDeletes.
        return !dialog || dialog->fechando();
    }

    // Members are destroyed in reverse order, so the clock, port and dialog scopes outlive the
    // state and the dialog pointer.
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    // Ports opened by the dialog and by holder SimPorts in the tests share this bus, which is how
    // a port held by a test shows as busy.
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QPointer<frmPtc> dialog;
};

TEST_F(PtcTest, RS232FromTheSettingsSelects9600AndHidesTheNetworkGroups)
{
    st.gTpCmn = 232;
    st.gBdRt = 19200;
    st.gFmtByt = "e,8,1";
    abrir();
    EXPECT_TRUE(checked("optCmn(0)"));
    // Loading RS232 overwrites gBdRt with 9600 at once, before any click.
    EXPECT_EQ(st.gBdRt, 9600);
    EXPECT_TRUE(checked("optBdRT(1)"));
    EXPECT_FALSE(checked("optBdRT(0)"));
    for (const char* name : {"frmBdRt", "fraByt", "lblEndI", "txtEndI"})
        EXPECT_TRUE(w(name)->isHidden()) << name;

    // Translated captions; the byte options join fixed text and the parity text.
    EXPECT_EQ(dialog->windowTitle(), "T019");
    // The caption lists data bits first, although gFmtByt stores the parity letter first; the
    // parity word comes from Msg203 to Msg205.
    EXPECT_EQ(w<QRadioButton>("optByt(0)")->text(), "8,n,2  -  NOPAR  2 Stop Bit");
    EXPECT_EQ(w<QRadioButton>("optByt(1)")->text(), "8,e,1  -  EVEN  1 Stop Bit");
    EXPECT_EQ(w<QRadioButton>("optByt(3)")->text(), "8,n,1  -  NOPAR  1 Stop Bit");
    EXPECT_EQ(w<QPushButton>("cmdFch")->text(), "CLOSE");
    EXPECT_EQ(w<QRadioButton>("optCom(4)")->text(), "COM 5");

    // Whatever the hidden controls hold, RS232 is address 1 at 9600,n,8,2.
    w<QLineEdit>("txtEndI")->setText("77");
    EXPECT_TRUE(ok());
    EXPECT_EQ(st.gEndereco, 1);
    EXPECT_EQ(st.gFmtByt, "n,8,2");
    // For RS232, OK stores address 1 and format n,8,2 whatever the settings held at load.
    EXPECT_EQ(st.gParCom, "9600,n,8,2");
    EXPECT_EQ(st.gPrtCnf, 1);
    // No message box was shown, so no check failed.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(PtcTest, RS485PreselectsTheStateAndRebuildsTheSettingsText)
{
    st.gPorta = 3;
    st.gBdRt = 4800;
    st.gFmtByt = "o,8,1";
    st.gEndereco = 12;
    abrir();
    EXPECT_TRUE(checked("optCmn(1)"));
    EXPECT_TRUE(checked("optCom(2)"));
    EXPECT_TRUE(checked("optBdRT(2)"));
    EXPECT_TRUE(checked("optByt(2)"));
    EXPECT_EQ(w<QLineEdit>("txtEndI")->text(), "12");
    // Loading rebuilds gParCom as baud, a comma and gFmtByt from the loaded values.
    EXPECT_EQ(st.gParCom, "4800,o,8,1");
    for (const char* name : {"frmBdRt", "fraByt", "lblEndI", "txtEndI"})
        EXPECT_FALSE(w(name)->isHidden()) << name;

    // Every choice goes into the state at once.
    click("optBdRT(6)");
    EXPECT_EQ(st.gBdRt, 38400);
    EXPECT_EQ(st.gParCom, "38400,o,8,1");
    click("optByt(1)");
    EXPECT_EQ(st.gFmtByt, "e,8,1");
    EXPECT_EQ(st.gParCom, "38400,e,8,1");
    click("optCom(4)");
    // optCom(i) selects port i + 1, so optCom(4) stores 5.
    EXPECT_EQ(st.gPorta, 5);

    // RS232 forces 9600; back on RS485 the baud choice shown is the one in force.
    click("optCmn(0)");
    EXPECT_EQ(st.gTpCmn, 232);
    EXPECT_EQ(st.gParCom, "9600,n,8,2");
    EXPECT_EQ(st.gFmtByt, "e,8,1");   // kept
    click("optCmn(1)");
    // RS232 left gBdRt at 9600, so returning to RS485 checks the 9600 button, not the 38400 one
    // clicked before.
    EXPECT_TRUE(checked("optBdRT(1)"));
    EXPECT_TRUE(ok());
    EXPECT_EQ(st.gParCom, "9600,e,8,1");
    EXPECT_EQ(st.gEndereco, 12);
}

TEST_F(PtcTest, TheAddressIsTheNumberTheTextBeginsWithHalvesToEven)
{
    struct Case {
        const char* text;
        bool accepted;
        int endereco;
    };
    // Accepted addresses run from 1 to 255. The number is read from the leading part of the text
    // and rounded half to even, so 2.5 gives 2 and 3.5 gives 4. 256, 0 and -5 are stored yet
    // refused, 99999 keeps the previous 7, and an empty text gives 0.
    const Case cases[] = {
        {"12abc", true, 12}, {"", false, 0},     {"0", false, 0},    {"256", false, 256},
        {"-5", false, -5},   {"99999", false, 7}, {"2.5", true, 2},  {"3.5", true, 4},
        {"2,5", true, 2},    {"255", true, 255},  {"1", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset each round, since a refused address is still stored and would carry into the next
        // case.
        st.gEndereco = 7;
        st.gPrtCnf = 1;
        dlg->clear();
        abrir();
        w<QLineEdit>("txtEndI")->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(ok(), c.accepted);
        EXPECT_EQ(st.gEndereco, c.endereco);
        if (c.accepted) {
            EXPECT_EQ(st.gPrtCnf, 1);
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        } else {
            // A refusal clears gPrtCnf and leaves the dialog open, so the test closes it itself.
            EXPECT_EQ(st.gPrtCnf, 0);
            EXPECT_EQ(dlg->lastMsg().text, "Endereço invalido ");
            EXPECT_EQ(dlg->lastMsg().title, "Erro");
            EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Exclamation);
            EXPECT_TRUE(dialog->isVisible());
            dialog->close();
        }
        flushDeletes();
    }
}

TEST_F(PtcTest, ARefusedAddressIsShownAgainAtTheNextShowing)
{
    abrir();
    w<QLineEdit>("txtEndI")->setText("300");
    EXPECT_FALSE(ok());
    dialog->close();
    flushDeletes();
    abrir();
    // The refused 300 stayed in gEndereco, so the reopened dialog shows it.
    EXPECT_EQ(w<QLineEdit>("txtEndI")->text(), "300");
}

TEST_F(PtcTest, MissingChoicesAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(ProgramState&)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"no link type", [](ProgramState& s) { s.gTpCmn = Valor(); }, "Não foi especificado o tipo de comunicação"},
        {"link type 0", [](ProgramState& s) { s.gTpCmn = 0; }, "Não foi especificado o tipo de comunicação"},
        {"no port", [](ProgramState& s) { s.gPorta = 0; }, "Não foi especificado a porta de comunicação"},
        {"no baud", [](ProgramState& s) { s.gBdRt = Valor(); }, "Não foi especificado o Baud Rate"},
        {"no byte format", [](ProgramState& s) { s.gFmtByt = Valor(); }, "Não foi especificado o formato do byte"},
        {"unknown byte format", [](ProgramState& s) { s.gFmtByt = "x"; }, "Não foi especificado o formato do byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is called again by hand to restore the valid settings before each case changes one
        // of them.
        SetUp();
        st.gPrtCnf = 1;
        st.gParCom = Valor();
        c.prepare(st);
        dlg->clear();
        abrir();
        // The count of ports made is compared after OK; an equal count shows that no port was
        // test-opened.
        const int made = ports.made();
        EXPECT_FALSE(ok());
        EXPECT_EQ(dlg->msgTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dlg->lastMsg().title, "Erro");
        EXPECT_EQ(st.gPrtCnf, 0);
        EXPECT_EQ(ports.made(), made);   // nothing test-opened
        dialog->close();
        flushDeletes();
    }
}

TEST_F(PtcTest, ARS485ChoiceWithoutAByteFormatBuildsNoHalfSettingsText)
{
    st.gFmtByt = Valor();
    abrir();
    // With no format, the baud step leaves gParCom as 9600 and a comma; OK refuses it until a byte
    // choice completes it.
    EXPECT_EQ(st.gParCom, "9600,");   // what the baud choice built so far
    EXPECT_FALSE(ok());
    click("optByt(3)");
    EXPECT_EQ(st.gParCom, "9600,n,8,1");
    EXPECT_TRUE(ok());
    EXPECT_EQ(st.gPrtCnf, 1);
}

TEST_F(PtcTest, ABusyPortIsDisabledAtLoadAndReportedWithMsg123)
{
    SimPort holder(bus);
    // The holder opens COM2 on the shared bus, so the dialog finds that port busy.
    ASSERT_EQ(holder.open(2, "9600,n,8,2"), PortError::None);
    st.gPorta = 2;
    abrir();
    EXPECT_TRUE(checked("optCom(1)"));
    // The busy port stays checked but disabled; OK still tries it and reports Msg123.
    EXPECT_FALSE(w("optCom(1)")->isEnabled());
    EXPECT_TRUE(w("optCom(0)")->isEnabled());

    EXPECT_FALSE(ok());
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "PORT IN USE");
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    // The checks passed before the open failed, so gPrtCnf is 1 although the dialog stays open.
    EXPECT_EQ(st.gPrtCnf, 1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PtcTest, AMissingPortIsReportedWithMsg122AndTheFlagStays)
{
    abrir();
    // The open error is set after loading, so only the test-open on OK meets it.
    ports.setOpenError(PortError::NoSuchPort);
    EXPECT_FALSE(ok());
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "INVALID PORT");
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_EQ(st.gPrtCnf, 1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PtcTest, APortBeyondCom5IsTestOpenedAsItIs)
{
    SimPort holder(bus);
    ASSERT_EQ(holder.open(7, "9600,n,8,2"), PortError::None);
    st.gPorta = 7;
    abrir();
    // No optCom button stands for port 7, so none is checked, yet OK still probes port 7.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(dialog->optCom[std::size_t(i)]->isChecked());
    EXPECT_FALSE(ok());   // the probe went to COM7, which is held
    EXPECT_EQ(dlg->lastMsg().text.section('\n', 0, 0), "PORT IN USE");
    holder.close();
    EXPECT_TRUE(ok());
}

TEST_F(PtcTest, AnOtherLinkTypeSkipsTheChecksAndTestOpens)
{
    // An unknown link type checks neither option and skips the address check, so 300 is accepted
    // and kept.
    st.gTpCmn = 999;
    st.gEndereco = 300;
    abrir();
    EXPECT_FALSE(checked("optCmn(0)"));
    EXPECT_FALSE(checked("optCmn(1)"));
    EXPECT_TRUE(w("frmBdRt")->isHidden());
    EXPECT_FALSE(w("fraByt")->isHidden());
    EXPECT_EQ(st.gParCom, "9600,n,8,2");
    EXPECT_TRUE(ok());
    EXPECT_EQ(st.gEndereco, 300);
    EXPECT_EQ(st.gPrtCnf, 1);
}

TEST_F(PtcTest, CloseKeepsTheChoicesAndTheFlag)
{
    st.gPrtCnf = 1;
    abrir();
    click("optCom(3)");
    // cmdFch closes without any check; the port click was already written to st.
    click("cmdFch");
    EXPECT_TRUE(dialog->fechando());
    EXPECT_EQ(st.gPorta, 4);
    EXPECT_EQ(st.gPrtCnf, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}
