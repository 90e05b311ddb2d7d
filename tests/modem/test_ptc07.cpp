// The modem settings dialog: what it shows at load, the ports it offers, and
// its OK, which alone changes the program state.
#include "modemfixture.h"

#include "modem/frmptc07.h"

#include <memory>
#include <vector>

// SetUp unsets the port, parameters, address and modem settings so that each test starts as first
// use. Msg082 supplies the title of the port error box.
class Ptc07Test : public ModemFixture {
protected:
    void SetUp() override
    {
        st.textos["Msg082"] = "Erro de porta";
        st.gPorta = Valor();
        st.gParCom = Valor();
        st.gEndereco = Valor();
        st.gMdmCnx = Valor();
        st.gMdmCmd = Valor();
        st.gMdmFone = Valor();
    }
    // Runs pending deferred deletes, so a dialog closed in one row is gone before the next row
    // opens another.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Holds every port open but these, so that only they can be probed open.
    void holdAllBut(std::initializer_list<int> free)
    {
        // Ports are numbered from 1 to kPortas. Each held port stays open in held for the
        // fixture's life, so probing it fails.
        for (int n = 1; n <= frmPtc07::kPortas; ++n) {
            if (std::find(free.begin(), free.end(), n) != free.end())
                continue;
            held.push_back(std::make_unique<SimPort>(bus));
            held.back()->open(n, "9600,n,8,2");
        }
    }
    QStringList lista(frmPtc07* w)
    {
        QStringList out;
        for (int i = 0; i < w->cmbCom->count(); ++i)
            out << w->cmbCom->itemText(i);
        return out;
    }
    frmPtc07* abrir() { return Screen::mostrar<frmPtc07>(st); }
    // A dialog filled in so that OK is accepted.
    frmPtc07* valido()
    {
        // The address 7, the baud rate at index 4 and the first byte format are the fields OK
        // requires.
        auto* w = abrir();
        w->txtEndI->setText("7");
        w->cmbBdRt->setCurrentIndex(4);   // 9600
        w->optByt[0]->setChecked(true);
        return w;
    }

    // Owning the port objects keeps them open until the fixture is destroyed.
    std::vector<std::unique_ptr<SimPort>> held;
};

TEST_F(Ptc07Test, FirstUseShowsTheDefaultsAndChangesNothing)
{
    auto* w = abrir();
    // At first use the time-out shows 500, and the baud box shows its placeholder "Baud Rate".
    EXPECT_EQ(w->txtTmrOut->text(), "500");
    EXPECT_EQ(w->txtCmd->text(), "");
    EXPECT_EQ(w->txtFone->text(), "");
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->txtEndI->text(), "");
    EXPECT_FALSE(w->chkInStr->isChecked());
    EXPECT_TRUE(w->optModem[0]->isChecked());
    EXPECT_EQ(w->cmbBdRt->currentText(), "Baud Rate");
    for (auto* o : w->optByt)
        EXPECT_FALSE(o->isChecked());

    // Loading and choosing options write nothing into the program state.
    w->optModem[1]->setChecked(true);
    EXPECT_FALSE(w->fraFone->isVisibleTo(w));
    EXPECT_FALSE(w->fraInStr->isVisibleTo(w));
    w->optByt[2]->setChecked(true);
    // cmdFch closes the dialog without storing anything, so every setting stays unset and gPrtCnf
    // stays 0.
    w->cmdFch->click();
    EXPECT_TRUE(st.gTmrOut.isUnset());
    EXPECT_TRUE(st.gTpCmn.isUnset());
    EXPECT_TRUE(st.gMdmCnx.isUnset());
    EXPECT_TRUE(st.gFmtByt.isUnset());
    EXPECT_TRUE(st.gParCom.isUnset());
    EXPECT_EQ(st.gPrtCnf, 0);
}

TEST_F(Ptc07Test, LoadShowsTheSettings)
{
    st.gTmrOut = 2500;
    st.gMdmCmd = "ATDP";
    st.gMdmFone = "0800123";
    st.gMdmStrIni = "$RS485";
    st.gMdmInStr = 1;
    st.gMdmCnx = 1;
    st.gBdRt = 4800;
    // This format selects the second byte option, and gMdmCnx at 1 selects the direct line option.
    st.gFmtByt = "e,8,1";
    st.gEndereco = 0;
    auto* w = abrir();
    EXPECT_EQ(w->txtTmrOut->text(), "2500");
    EXPECT_EQ(w->txtCmd->text(), "ATDP");
    EXPECT_EQ(w->txtFone->text(), "0800123");
    EXPECT_TRUE(w->chkInStr->isChecked());
    EXPECT_TRUE(w->optModem[1]->isChecked());
    EXPECT_FALSE(w->fraFone->isVisibleTo(w));
    EXPECT_EQ(w->cmbBdRt->currentText(), "4800");
    EXPECT_TRUE(w->optByt[1]->isChecked());
    // An address of 0 is shown as stored, even though OK would refuse it.
    EXPECT_EQ(w->txtEndI->text(), "0");
}

TEST_F(Ptc07Test, PortsThatOpenAreListedFromTheHighestDown)
{
    holdAllBut({3, 7});
    st.gPorta = 3;
    auto* w = abrir();
    // Only ports 3 and 7 open; the list runs from the highest down, and the first entry is
    // selected even though gPorta is 3.
    EXPECT_EQ(lista(w), (QStringList{"Com 7", "Com 3"}));
    EXPECT_EQ(w->cmbCom->currentText(), "Com 7");
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(Ptc07Test, NoPortOpensAndOkIsRefused)
{
    holdAllBut({});
    auto* w = abrir();
    // At load, a Critical box reports that no port opened.
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, " Com isn't available");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(dlg->lastMsg().title, "Erro de porta");
    w->txtEndI->setText("7");
    w->cmbBdRt->setCurrentIndex(4);
    w->optByt[0]->setChecked(true);
    st.gPrtCnf = 1;
    // OK with no port is refused. gPrtCnf drops from 1 to 0, and the dialog stays open.
    w->cmdOk->click();
    EXPECT_EQ(dlg->lastMsg().text, "Não foi especificado a porta de comunicação");
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Exclamation);
    EXPECT_EQ(st.gPrtCnf, 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Ptc07Test, RefusalsStoreNothingButClearThePortFlag)
{
    struct Row {
        const char* name;
        std::function<void(frmPtc07*)> edit;
        QString msg;
    };
    // Addresses of 0, 256 and 70000 are all refused, and so is a baud rate left at the placeholder
    // or given as "1e999".
    const Row rows[] = {
        {"address 0", [](frmPtc07* w) { w->txtEndI->setText("0"); }, "Endereço invalido "},
        {"address 256", [](frmPtc07* w) { w->txtEndI->setText("256"); }, "Endereço invalido "},
        {"address beyond 16 bits", [](frmPtc07* w) { w->txtEndI->setText("70000"); }, "Endereço invalido "},
        {"no baud rate", [](frmPtc07* w) { w->cmbBdRt->setCurrentIndex(-1); w->cmbBdRt->setEditText("Baud Rate"); },
         "Não foi especificado o Baud Rate"},
        {"a baud rate no port takes", [](frmPtc07* w) { w->cmbBdRt->setEditText("1e999"); },
         "Não foi especificado o Baud Rate"},
        {"no byte format", [](frmPtc07* w) {
             // Turning off auto-exclusion lets the only checked option be unchecked, leaving no
             // byte format chosen.
             w->optByt[0]->setAutoExclusive(false);
             w->optByt[0]->setChecked(false);
         }, "Não foi especificado o formato do byte"},
    };
    for (const Row& r : rows) {
        // After a refusal the address is still 9 and gPrtCnf is cleared, while the time-out and
        // phone typed are not stored.
        st.gEndereco = 9;
        st.gPrtCnf = 1;
        auto* w = valido();
        w->txtTmrOut->setText("3000");
        w->txtFone->setText("123");
        r.edit(w);
        w->cmdOk->click();
        EXPECT_EQ(dlg->lastMsg().text, r.msg) << r.name;
        EXPECT_EQ(st.gPrtCnf, 0) << r.name;
        EXPECT_EQ(st.gEndereco, 9) << r.name;
        EXPECT_TRUE(st.gTmrOut.isUnset()) << r.name;
        EXPECT_TRUE(st.gMdmFone.isUnset()) << r.name;
        EXPECT_TRUE(st.gTpCmn.isUnset()) << r.name;
        EXPECT_TRUE(w->isVisible()) << r.name;
        // Closing and flushing removes this row's dialog before the next one opens.
        w->close();
        flushDeletes();
    }
}

TEST_F(Ptc07Test, AcceptedOkStoresEverything)
{
    st.gBdRt = 38400;
    auto* w = valido();
    // A baud rate typed into the box is accepted even when the list does not hold it.
    w->cmbBdRt->setEditText("38400");   // not in the list, typed
    // A 100 ms time-out is stored as 500.
    w->txtTmrOut->setText("100");
    w->optModem[0]->setChecked(true);
    w->txtCmd->setText("ATDT");
    w->txtFone->setText("5551234");
    w->Text1->setText("$RS485");
    w->chkInStr->setChecked(true);
    w->txtEndI->setText("7.5");
    w->cmdOk->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(st.gTmrOut, 500);
    // The stored port is the one selected at load, the first entry of the list.
    EXPECT_EQ(st.gPorta, 20);
    EXPECT_EQ(st.gBdRt, 38400);
    EXPECT_EQ(st.gFmtByt, "n,8,2");
    // gParCom joins the baud rate and the chosen byte format.
    EXPECT_EQ(st.gParCom, "38400,n,8,2");
    EXPECT_EQ(st.gTpCmn, 485);
    EXPECT_EQ(st.gEndereco, 8);   // halves to the even neighbour
    // The first modem option stores gMdmCnx as 0.
    EXPECT_EQ(st.gMdmCnx, 0);
    EXPECT_EQ(st.gPrtCnf, 1);
    EXPECT_EQ(st.gMdmCmd, "ATDT");
    EXPECT_EQ(st.gMdmFone, "5551234");
    EXPECT_EQ(st.gMdmStrIni, "$RS485");
    EXPECT_EQ(st.gMdmInStr, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(Ptc07Test, TimeOutTexts)
{
    // Within what the main link can wait: at least 500 ms, at most a minute.
    const std::pair<const char*, int> rows[] = {{"100", 500},     {"abc", 500},     {"2500", 2500},
                                                {"60000", 60000}, {"60001", 60000}, {"2147483648", 60000},
                                                {"1e999", 60000}};
    // Each row fills a fresh valid dialog; OK closes it, and flushing clears it before the next
    // row.
    for (const auto& [text, ms] : rows) {
        auto* w = valido();
        w->txtTmrOut->setText(text);
        w->cmdOk->click();
        EXPECT_EQ(st.gTmrOut, ms) << text;
        flushDeletes();
    }
}

TEST_F(Ptc07Test, TheOpenMainLinkStaysOpenAndItsPortIsOffered)
{
    st.gPorta = 1;
    st.gParCom = "9600,n,8,2";
    st.gMdmCmd = "ATDT";
    ASSERT_TRUE(conectar());
    // Port 1 belongs to the open main link and every other port is held. It is still offered, with
    // no error, and loading the dialog neither closes the link nor drops the call.
    holdAllBut({1});
    auto* w = abrir();
    EXPECT_TRUE(link->portaAberta());
    EXPECT_EQ(st.gMdmEst, 2);
    EXPECT_EQ(lista(w), QStringList{"Com 1"});
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}
