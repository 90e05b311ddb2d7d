// The event register editor against a simulated KAV G3, in virtual time, and
// once on the real clock.
#include "editortest.h"

#include "classic/signalling/frmcnfevt.h"
#include "relogioreal.h"

#include <QTimer>

using namespace editortest;

namespace {
// The item texts of a combo box in order, so a whole list can be compared at once.
QStringList entradas(QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}
const QChar kTab(9);
} // namespace

class EvtTest : public EditorTest {
protected:
    // Opens the editor, then clears the line log, the dialog record and the instrument's request
    // record, so a test sees only what follows the opening reads.
    frmCnfEvt* abrirLimpo()
    {
        frmCnfEvt* t = abrir<frmCnfEvt>();
        bus->clearExchanges();
        dlg->calls.clear();
        inst().clearRecords();
        return t;
    }
    // Counts reset requests (function 65, first data byte 7) in the instrument's own request
    // record, not in the line log.
    int resets() const
    {
        int n = 0;
        for (const auto& r : bus->instrument(1)->requests())
            if (r.frame.size() >= 3 && std::uint8_t(r.frame[1]) == 65 && r.frame[2] == 7)
                ++n;
        return n;
    }
};

TEST_F(EvtTest, OpensReadsAndListsTheTable)
{
    st.gTpCmn = 232;   // no address query on this screen
    st.gEndereco = 1;
    auto* t = abrir<frmCnfEvt>();
    // Two scale reads (function 3, registers 80..148) come before the function 67 read of the
    // 122-byte event table at 0x0300.
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{leituraEscala(), leituraEscala(), bytes({1, 67, 3, 0, 0, 122})}));
    EXPECT_EQ(t->windowTitle(), "Configura Evento");
    EXPECT_TRUE(principal.isEnabled());
    // The number list holds one entry per stored event plus the next free slot. The fixture stores
    // three, so " 4" is offered and selected.
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 3);
    EXPECT_EQ(t->cmbVrVnc->count(), 36);
    EXPECT_EQ(entradas(t->cmbFnc), (QStringList{" Max", " Min"}));
    EXPECT_EQ(entradas(t->cmbSd), (QStringList{"Não", "SD1", "SD2"}));
    EXPECT_EQ(t->lblGrdSP->text(), "A");
    // The I1 range comes from NomI 5 A at the three current decimals read from the meter, the same
    // 3 stored in gDecI below.
    EXPECT_EQ(t->lblRgSP->text(), dec("0.000") + "  . . .  " + dec("5.000") + "  A");
    const QStringList linhas = t->listagem().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], " Evento  1" + QString(kTab) + "I1" + kTab + " Função  Max  SD - 1 " + kTab + " Set Point  "
                             + dec("0.336") + " A" + QString(2, kTab) + " Histerese  " + dec("0.003") + " A");
    EXPECT_EQ(linhas[1], " Evento  2" + QString(kTab) + "U1N" + kTab + " Função  Min  SD - 2 " + kTab
                             + " Set Point  " + dec("8.4") + " V" + QString(2, kTab) + " Histerese  " + dec("0.1") + " V");
    EXPECT_TRUE(linhas[2].startsWith(" Evento  3" + QString(kTab) + "U12" + kTab + " Função  Max  SD - N "));
    EXPECT_EQ(st.gDecI, 3);
    EXPECT_EQ(st.gCpEng, 6);
}

TEST_F(EvtTest, StoredCountsThatListNothing)
{
    for (int n : {0, 21, 255}) {
        // Byte 0x0301 is the table's count. 0, or any value past 20, leaves only the bare "1" in
        // the list and lists nothing.
        inst().eeprom()[0x0301] = char(n);
        auto* t = abrirLimpo();
        EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"}) << n;
        EXPECT_TRUE(t->listagem().isEmpty()) << n;
        t->close();
        apagarFechadas();
    }
}

TEST_F(EvtTest, InsertOnTheFreeSlotAndOverAnEntry)
{
    auto* t = abrirLimpo();
    t->cmbVrVnc->setCurrentIndex(9);   // Cos Phi 1
    t->cmbFnc->setCurrentIndex(1);
    t->cmbSd->setCurrentIndex(2);
    t->txtSetPoint->setText("0.5");
    t->txtHst->setText("0,01");
    // Adding on free slot 4 writes the entry at offset 2 + 18: variable 122, function 2 + 32 = 34
    // (Min, SD2), set point 0.5 × 16384 = 8192 = 32, 0, and hysteresis 0.01 × 16384 = 163.84 →
    // 163.
    t->cmdAdd_Click();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(t->tabela().mid(2 + 18, 6), bytes({122, 34, 32, 0, 0, 163}));
    // The count grows to 4, byte 0 is set to 0, and a new free slot 5 appears.
    EXPECT_EQ(std::uint8_t(t->tabela()[1]), 4);
    EXPECT_EQ(std::uint8_t(t->tabela()[0]), 0);
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4", " 5"}));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 4);
    EXPECT_EQ(t->listagem().count("\r\n"), 4);

    // Adding over entry 2 (offset 8) keeps the count and the list length; the function byte
    // becomes 1 (Max, no output).
    t->cmbNrEvt->setCurrentIndex(1);
    t->cmbFnc->setCurrentIndex(0);
    t->cmbSd->setCurrentIndex(0);
    t->cmdAdd_Click();
    EXPECT_EQ(t->tabela().mid(8, 6), bytes({122, 1, 32, 0, 0, 163}));
    EXPECT_EQ(std::uint8_t(t->tabela()[1]), 4);
    EXPECT_EQ(t->cmbNrEvt->count(), 5);
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 1);
    // Adding only edits the screen's copy of the table; nothing goes on the line until Configure.
    EXPECT_TRUE(pedidos().empty());
}

TEST_F(EvtTest, ConfigureWritesResetsAndApplies)
{
    auto* t = abrirLimpo();
    const QByteArray antes = inst().eeprom();
    t->cmbNrEvt->setCurrentIndex(1);
    t->cmbVrVnc->setCurrentIndex(0);
    t->txtSetPoint->setText("1.5");   // 4915.2 counts of 5 A / 16384
    t->txtHst->setText("");
    t->cmdAdd_Click();
    // Configure sends three requests in order: the function 69 write of all 122 bytes at 0x0300,
    // the reset (65, 7), then function 72. 4915.2 counts round down to 4915 = 0x1333, and the
    // empty hysteresis is 0.
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::Escrito);
    QByteArray tabela = antes.mid(0x0300, 122);
    tabela[0] = 0;
    tabela.replace(8, 6, bytes({106, 1, 0x13, 0x33, 0, 0}));
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 69, 3, 0, 0, 122}) + tabela, bytes({1, 65, 7}),
                                                  bytes({1, 72, 0})}));
    QByteArray depois = antes;
    depois.replace(0x0300, 122, tabela);
    // Only the table's bytes change in the simulated EEPROM, and after the write the screen closes
    // and its entry in telas empties.
    EXPECT_EQ(inst().eeprom(), depois);
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(inst().applyCount(), 1);
    apagarFechadas();
    EXPECT_EQ(st.telas.value("frmCnfEvt"), nullptr);
}

TEST_F(EvtTest, WithoutAnInsertTheTableGoesBackAsRead)
{
    auto* t = abrirLimpo();
    const QByteArray antes = inst().eeprom();
    // Without an insert the bytes written are exactly those read, so the EEPROM ends as it began.
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::Escrito);
    EXPECT_EQ(pedidos()[0], bytes({1, 69, 3, 0, 0, 122}) + antes.mid(0x0300, 122));
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(EvtTest, ClearThenConfigureWritesCountZero)
{
    auto* t = abrirLimpo();
    // Clearing empties the list and the listing. Configure then writes count 0, while entry 1's
    // bytes stay as the fixture stored them.
    t->cmdClean_Click();
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    EXPECT_TRUE(t->Text1->toPlainText().isEmpty());
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::Escrito);
    EXPECT_EQ(std::uint8_t(inst().eeprom()[0x0301]), 0);
    EXPECT_EQ(inst().eeprom().mid(0x0302, 6), ClassicFixtures::eventEntry(1));
}

TEST_F(EvtTest, RefusedValuesAndTheTwentyFirstSlot)
{
    auto* t = abrirLimpo();
    t->cmbVrVnc->setCurrentIndex(9);   // power factor: 16384 counts = 1
    const QByteArray antes = t->tabela();
    // Event counts are unsigned, so -0.5 is refused, and 5 gives 81920 counts, past 65535. Each
    // refusal quotes the range label and leaves the table untouched.
    for (const char* sp : {"-0.5", "5"}) {
        t->txtSetPoint->setText(QString::fromLatin1(sp));
        t->cmdAdd_Click();
        EXPECT_EQ(dlg->lastMsg().text, " Valor fora do especificado\r\n" + t->lblRgSP->text()) << sp;
        EXPECT_EQ(dlg->lastMsg().title, "Erro");
        EXPECT_EQ(t->tabela(), antes) << sp;
    }
    t->txtSetPoint->setText("0.5");
    // A negative hysteresis is refused too, and no new slot appears.
    t->txtHst->setText("-1");
    t->cmdAdd_Click();
    EXPECT_EQ(t->tabela(), antes);
    EXPECT_EQ(t->cmbNrEvt->count(), 4);
    t->close();
    apagarFechadas();

    // With twenty stored events, slot 21 has no room in the 122-byte table, so adding there is
    // refused with " Fim da Etapa".
    ClassicFixtures::eventos(inst(), 20);
    t = abrirLimpo();
    EXPECT_EQ(t->cmbNrEvt->count(), 21);
    EXPECT_EQ(t->cmbNrEvt->currentText(), " 21");
    const QByteArray cheia = t->tabela();
    t->cmdAdd_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Fim da Etapa");
    EXPECT_EQ(t->tabela(), cheia);
    EXPECT_EQ(t->cmbNrEvt->count(), 21);
}

TEST_F(EvtTest, WithoutScalesEveryValueIsRefused)
{
    // Without the scale reply FtI stays 0, and a zero factor refuses every value, even 0.
    semRespostaPara(3);
    auto* t = abrirLimpo();
    EXPECT_EQ(t->escala().FtI, 0);
    t->txtSetPoint->setText("0");
    t->cmdAdd_Click();
    EXPECT_EQ(dlg->lastMsg().text, " Valor fora do especificado\r\n" + t->lblRgSP->text());
}

TEST_F(EvtTest, ResetButtonSendsTheResetAlone)
{
    auto* t = abrirLimpo();
    // The reset button sends only the 3-byte reset request, and no apply follows.
    EXPECT_TRUE(t->Command1_Click());
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 65, 7})}));
    EXPECT_EQ(quadros()[0], bytes({0x01, 0x41, 0x07, 0x51, 0x92}));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(EvtTest, AFailedReadIsNotWrittenBack)
{
    // When the table read gets no reply, the screen keeps an empty list, and Configure sends
    // nothing and reports NaoLido.
    semRespostaPara(67);
    auto* t = abrirLimpo();
    EXPECT_EQ(t->statusPanel(1), "T044");
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::NaoLido);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(t->isVisible());
}

TEST_F(EvtTest, AnUnansweredWriteStopsBeforeTheReset)
{
    auto* t = abrirLimpo();
    // The write gets no reply, so Configure stops before the reset and the apply, and the message
    // names the table's address.
    semRespostaPara(69);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::Parou);
    EXPECT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->lastMsg().text, "T044\r\nRegistro de Evento 0x0300");

    bus->clearExchanges();
    // Now the write is answered and the reset is not: two requests, still no apply, and the screen
    // stays open.
    semRespostaPara(65);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::Parou);
    EXPECT_EQ(pedidos().size(), 2u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(t->isVisible());
}

TEST_F(EvtTest, ControlsAreDisabledDuringTheOpeningReads)
{
    // At each request of the opening: could the user start or edit anything?
    std::vector<bool> habilitados;
    // The hook runs at each request while the screen opens. It injects no fault and only records
    // whether any control the user could act on was enabled. All three requests, two scale reads
    // and the table read, saw them disabled.
    inst().setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        if (auto* s = qobject_cast<frmCnfEvt*>(st.telas.value("frmCnfEvt").data()))
            habilitados.push_back(s->cmdAdd->isEnabled() || s->cmdCnf->isEnabled() || s->Command1->isEnabled()
                                  || s->cmbVrVnc->isEnabled() || s->txtSetPoint->isEnabled());
        return std::nullopt;
    });
    auto* t = abrir<frmCnfEvt>();
    EXPECT_EQ(habilitados, std::vector<bool>(3, false));
    EXPECT_TRUE(t->cmdAdd->isEnabled());
    EXPECT_TRUE(t->cmdCnf->isEnabled());
    EXPECT_TRUE(t->cmbVrVnc->isEnabled());
    EXPECT_TRUE(t->cmdFch->isEnabled());
}

// The one wait on the real clock: closing the screen during the opening read
// ends it at once, and nothing more is sent.
TEST(EvtRealClock, ClosingDuringTheOpeningWaitEndsIt)
{
    // Real clock: the instrument never answers. The timer fires 100 ms in, while mostrar is still
    // waiting; it records how many requests were on the line and closes the screen.
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    SimInstrument& i = bus->add(1);
    SimFaults f;
    f.noReply = true;
    i.setFaults(f);
    ProgramState st;
    st.gPorta = 1;
    // On the slow line the scale's reply wait (8 request and 143 reply
    // bytes) lasts 33 s, far beyond the screen's own 1500 ms.
    st.gParCom = linhaLenta();
    st.gTpCmn = 485;
    st.gEndereco = 1;

    QPointer<frmCnfEvt> tela;
    Fecho fecho;
    std::size_t ouvidos = 0;
    QTimer::singleShot(100, [&] {
        ouvidos = bus->exchanges().size();
        fecho.fechar(st.telas.value("frmCnfEvt"));
    });
    tela = Screen::mostrar<frmCnfEvt>(st);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_EQ(ouvidos, 1u);   // closed inside the opening wait
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    EXPECT_EQ(bus->exchanges().size(), 1u);
    // The closed screen is deleted on the deferred-delete pass, so the QPointer empties, and no
    // error box was shown for the unanswered read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

// Address 0 would reach every meter of a network: nothing goes to it.
TEST_F(EvtTest, NothingIsSentToTheBroadcastAddress)
{
    st.gEndereco = 0;
    auto* t = abrir<frmCnfEvt>();
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(t->statusPanel(1), "Endereço do instrumento inválido: 0");   // not that nothing answers
    // Configure and reset also refuse address 0: Configure shows T083, reset returns false, and
    // still nothing is sent.
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfEvt::FimConfigurar::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, "T083");
    EXPECT_FALSE(t->Command1_Click());
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(inst().applyCount(), 0);
}
