// The mass-memory list editor against a simulated KAV G3, in virtual time.
#include "editortest.h"

#include "classic/signalling/frmcnfms.h"

using namespace editortest;

namespace {
QStringList entradas(QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}
// Character 9, the tab between an item's number and its variable name in the listing.
const QChar kTab(9);
// Entries of the variable list (full list, then the energies).
constexpr int kI1 = 0, kUN1 = 3, kFrequencia = 25, kEPC = 36, kEQF = 39;
} // namespace

class MsTest : public EditorTest {
protected:
    // Opens the editor, then drops the traffic, dialog calls and instrument records the opening
    // produced, so later expectations see only what the action under check sends or shows.
    frmCnfMS* abrirLimpo()
    {
        frmCnfMS* t = abrir<frmCnfMS>();
        bus->clearExchanges();
        dlg->calls.clear();
        inst().clearRecords();
        return t;
    }
    // The position written is whatever cmbNrEvt selects at that moment: the free slot appends, any
    // other entry is replaced.
    void inserir(frmCnfMS* t, int variavel)
    {
        t->cmbVrVnc->setCurrentIndex(variavel);
        t->cmdAdd_Click();
    }
    // Counts the frames instrument 1 received whose second byte is 65 and third is 4, the reset
    // frame, so a write that stopped early can be told apart from one that reached the reset;
    // frames shorter than three bytes are skipped.
    int resets() const
    {
        int n = 0;
        for (const auto& r : bus->instrument(1)->requests())
            if (r.frame.size() >= 3 && std::uint8_t(r.frame[1]) == 65 && r.frame[2] == 4)
                ++n;
        return n;
    }
};

TEST_F(MsTest, OpensReadsAndListsTheItems)
{
    auto* t = abrir<frmCnfMS>();
    // The read asks for 30 bytes at 0x04AF (address bytes 4 and 175), the same block Configurar
    // writes back.
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 67, 4, 175, 0, 30})}));   // no scale read
    EXPECT_EQ(t->windowTitle(), "Configura Memória de Massa");
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(t->cmbVrVnc->count(), 40);
    EXPECT_EQ(t->cmbVrVnc->itemText(kEPC), "T158");
    EXPECT_EQ(entradas(t->cmbTmp),
              (QStringList{"  1 minutos ", "  5 minutos ", " 15 minutos ", " 30 minutos ", " 60 minutos "}));
    EXPECT_EQ(t->cmbTmp->currentText(), " 15 minutos ");
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3", " 4", " 5"}));
    // Four items give five entries; the fifth, index 4, is the free slot an insert appends to.
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 4);
    EXPECT_EQ(t->listagem(), " Item  1" + QString(kTab) + "I1\r\n Item  2" + kTab + "EPC\r\n Item  3" + kTab
                                 + "f\r\n Item  4" + kTab + "U1N\r\n");
}

TEST_F(MsTest, ReadsEnergiesAsOneItem)
{
    // Interval 60 and registers 100, 130, 131, 132: the last three come back as one energy item
    // (EPF), so two items and three entries.
    ClassicFixtures::massa(inst(), 60, {100, 130, 131, 132});
    auto* t = abrirLimpo();
    EXPECT_EQ(t->cmbTmp->currentText(), " 60 minutos ");
    EXPECT_EQ(entradas(t->cmbNrEvt), (QStringList{" 1", " 2", " 3"}));
    EXPECT_EQ(t->cmbNrEvt->currentText(), " 3");
    EXPECT_EQ(t->listagem().count("\r\n"), 2);
    EXPECT_TRUE(t->listagem().contains("EPF"));
}

TEST_F(MsTest, ListsThatShowNothing)
{
    struct Caso {
        int contagem;
        std::vector<int> registros;
    } casos[] = {{0, {106}}, {29, std::vector<int>(28, 106)}, {30, std::vector<int>(28, 106)}, {2, {127, 128}}};
    for (const Caso& c : casos) {
        ClassicFixtures::massa(inst(), 60, c.registros, c.contagem);
        auto* t = abrirLimpo();
        EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"}) << c.contagem;
        EXPECT_TRUE(t->listagem().isEmpty()) << c.contagem;
        EXPECT_EQ(t->cmbTmp->currentText(), " 15 minutos ") << c.contagem;
        t->close();
        apagarFechadas();
    }
}

TEST_F(MsTest, InsertAppendsOnTheFreeSlotAndReplacesOtherwise)
{
    auto* t = abrirLimpo();
    // Appending at the free slot grows the list from four items to five and moves the selection to
    // the new free slot, index 5.
    inserir(t, kEQF);
    EXPECT_EQ(t->lista().itens.size(), 5u);
    EXPECT_EQ(entradas(t->cmbNrEvt).size(), 6);
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 5);
    // On an occupied entry the insert replaces the item: entry 1 (EPC) becomes UN1, code 100, and
    // the selection stays.
    t->cmbNrEvt->setCurrentIndex(1);
    inserir(t, kUN1);
    EXPECT_EQ(t->lista().itens.size(), 5u);
    EXPECT_EQ(t->lista().itens[1], CodVariavel(100));
    EXPECT_EQ(t->cmbNrEvt->currentIndex(), 1);
    EXPECT_EQ(t->listagem().count("\r\n"), 5);
    EXPECT_TRUE(pedidos().empty());
}

TEST_F(MsTest, ConfigureWritesTheListResetsAndApplies)
{
    auto* t = abrirLimpo();
    const QByteArray antes = inst().eeprom();
    t->cmdClean_Click();
    inserir(t, kI1);
    inserir(t, kEPC);
    inserir(t, kFrequencia);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::Escrito);
    // Interval 15, then 5 registers: I1 as 106, EPC as the three registers 127 to 129, frequency
    // as 126; zeros fill the rest of the 30 bytes.
    const QByteArray bloco = bytes({15, 5, 106, 127, 128, 129, 126}) + QByteArray(23, '\0');
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 69, 4, 175, 0, 30}) + bloco, bytes({1, 65, 4}),
                                                  bytes({1, 72, 0})}));
    // The reset frame as sent; its last two bytes are the CRC.
    EXPECT_EQ(quadros()[1], bytes({0x01, 0x41, 0x04, 0x11, 0x93}));
    // Only the 30 bytes at 0x04AF may differ from the memory before the write.
    QByteArray depois = antes;
    depois.replace(0x04AF, 30, bloco);
    EXPECT_EQ(inst().eeprom(), depois);
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(inst().applyCount(), 1);
}

TEST_F(MsTest, ClearThenConfigureWritesAnEmptyList)
{
    auto* t = abrirLimpo();
    // Index 4 is 60 minutes; Limpar puts back the working copy's interval, so this choice is lost.
    t->cmbTmp->setCurrentIndex(4);
    t->cmdClean_Click();
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    EXPECT_EQ(t->cmbTmp->currentText(), " 15 minutos ");   // the working copy's interval
    // Index 1 is 5 minutes, so the block begins with 5 and a register count of 0.
    t->cmbTmp->setCurrentIndex(1);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::Escrito);
    EXPECT_EQ(inst().eeprom().mid(0x04AF, 30), bytes({5, 0}) + QByteArray(28, '\0'));
}

TEST_F(MsTest, TheIntervalWrittenIsTheOneSelectedAtConfigure)
{
    auto* t = abrirLimpo();
    // The interval is taken when Configurar runs: index 3 (30 minutes) wins over the index 0
    // chosen before the insert.
    t->cmbTmp->setCurrentIndex(0);
    inserir(t, kI1);
    t->cmbTmp->setCurrentIndex(3);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::Escrito);
    EXPECT_EQ(std::uint8_t(inst().eeprom()[0x04AF]), 30);
    // Seven registers: the six of the opening list (I1, EPC as three, f, U1N) plus the inserted
    // I1.
    EXPECT_EQ(std::uint8_t(inst().eeprom()[0x04B0]), 7);
}

TEST_F(MsTest, NoItemBeyondTwentyEightRegisters)
{
    // Eight energies of three registers and four single registers: 24 + 4 = 28 registers in 12
    // items.
    std::vector<int> regs;
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 3; ++k)
            regs.push_back(127 + k);
    for (int k : {106, 107, 108, 100})
        regs.push_back(k);
    ClassicFixtures::massa(inst(), 1, regs);
    auto* t = abrirLimpo();
    ASSERT_EQ(t->lista().itens.size(), 12u);
    EXPECT_EQ(t->cmbNrEvt->count(), 13);
    // Appending I1 would make 29 registers, so the insert is refused and no entry is added.
    inserir(t, kI1);
    EXPECT_EQ(dlg->lastMsg().text, " Fim da Etapa");
    EXPECT_EQ(t->cmbNrEvt->count(), 13);
    // Replacing a single register by an energy would not fit either; an
    // energy by a single register does.
    t->cmbNrEvt->setCurrentIndex(11);
    // Entry 11 holds the single register 100; an energy in its place gives 28 − 1 + 3 = 30,
    // refused with a second message.
    inserir(t, kEPC);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    t->cmbNrEvt->setCurrentIndex(0);
    // Entry 0 holds an energy; I1 in its place gives 28 − 3 + 1 = 26, accepted without a message.
    inserir(t, kI1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_EQ(t->lista().registros(), 26);
}

TEST_F(MsTest, ResetButtonSendsTheResetAlone)
{
    auto* t = abrirLimpo();
    EXPECT_TRUE(t->Command1_Click());
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 65, 4})}));
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(MsTest, AnUnansweredWriteStopsBeforeTheReset)
{
    auto* t = abrirLimpo();
    // No reply to the write frame (function 69): Configurar returns Parou before any reset or
    // apply and reports T044 with the block's name and address.
    semRespostaPara(69);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::Parou);
    EXPECT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(dlg->lastMsg().text, "T044\r\nMemória de Massa 0x04AF");
    EXPECT_EQ(t->statusPanel(1), "T044");
    EXPECT_TRUE(t->isVisible());
}

TEST_F(MsTest, AListNotReadIsNotWritten)
{
    // The opening read gets no reply, so the list comes up empty and unread; Configurar then
    // refuses with a critical message and sends nothing.
    semRespostaPara(67);
    auto* t = abrirLimpo();
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    inserir(t, kUN1);
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::NaoLido);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(inst().eeprom(), antes);
    EXPECT_TRUE(t->isVisible());
}

// A new or erased meter: the list block reads 0xFF. The good read is an
// empty list, which the user fills and writes.
TEST_F(MsTest, AnErasedListIsEmptyAndCanBeWritten)
{
    inst().eeprom().replace(0x04AF, 30, QByteArray(30, char(0xFF)));
    auto* t = abrirLimpo();
    EXPECT_EQ(entradas(t->cmbNrEvt), QStringList{"1"});
    EXPECT_TRUE(t->listagem().isEmpty());
    inserir(t, kUN1);
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::Escrito);
    QByteArray depois = antes;
    QByteArray bloco(30, '\0');
    bloco[0] = 15;
    bloco[1] = 1;
    // UN1 is register 100; the interval byte keeps 15 and the count is 1.
    bloco[2] = char(100);
    depois.replace(0x04AF, 30, bloco);
    EXPECT_EQ(inst().eeprom(), depois);
}

TEST_F(MsTest, NothingIsSentToTheBroadcastAddress)
{
    // Address 0 is the broadcast address: both Configurar and the reset button refuse and send
    // nothing.
    st.gEndereco = 0;
    auto* t = abrir<frmCnfMS>();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfMS::FimConfigurar::Recusado);
    EXPECT_FALSE(t->Command1_Click());
    EXPECT_TRUE(pedidos().empty());
}
