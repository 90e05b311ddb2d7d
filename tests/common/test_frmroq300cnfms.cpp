// The ROQ300 mass-memory list screen against the simulated ROQ300.
#include "roq300/roq300teste.h"

#include "common/frmroq300cnfms.h"
#include "common/listamassa1k.h"

using namespace roq300teste;
using Fim = frmROQ300CnfMS::Fim;

// Keeps the screen in a QPointer so a test can see that the screen deleted itself after Configure.
class ListaTeste : public Roq300Teste {
protected:
    frmROQ300CnfMS* abrirTela()
    {
        tela = abrir<frmROQ300CnfMS>();
        return tela;
    }
    // Selects the variable combo item whose data is the code. A code missing from the combo gives
    // index -1, which leaves nothing selected.
    void escolher(int codigo) { tela->cmbVrVnc->setCurrentIndex(tela->cmbVrVnc->findData(codigo)); }
    QPointer<frmROQ300CnfMS> tela;
};

TEST(ListaMassa1K, TableAndBlocks)
{
    EXPECT_EQ(ListaMassa1K::TabVrMS().size(), 46u);
    struct Caso {
        QByteArray bloco;
        std::vector<int> entradas;
        int intervalo;
    };
    // Pads a block with zeros to the 30 bytes of the stored list.
    auto b = [](std::initializer_list<int> v) {
        QByteArray x = bytes(v);
        x.append(QByteArray(30 - x.size(), '\0'));
        return x;
    };
    // Byte 0 is the interval and byte 1 the count of code bytes; 127 with its 128 and 129 makes
    // one entry. A count of 0, 16 or 29, or an all-0xFF block, gives no entries and interval 0.
    const Caso casos[] = {
        {b({15, 3, 127, 128, 129}), {127}, 15},
        {b({5, 4, 100, 127, 128, 129}), {100, 127}, 5},
        {b({5, 0, 100}), {}, 0},
        {b({5, 29, 100}), {}, 0},
        {b({5, 16, 100}), {}, 0},
        {QByteArray(30, char(0xFF)), {}, 0},
    };
    for (const Caso& c : casos) {
        const auto l = ListaMassa1K::decodificar(c.bloco);
        EXPECT_EQ(l.entradas, c.entradas);
        EXPECT_EQ(l.intervalo, c.intervalo);
    }
    ListaMassa1K::Lista l;
    l.intervalo = 30;
    l.entradas = {127, 100, 136, 106, 159};
    // Bytes 17 to 29 of the block that was read come back unchanged in the new block.
    QByteArray lido(30, '\0');
    for (int i = 17; i < 30; ++i)
        lido[i] = char(i);
    // Codes 127 and 136 each expand to three consecutive bytes, so five entries take 9 code bytes,
    // with zeros after them up to byte 16.
    EXPECT_EQ(hex(ListaMassa1K::bloco(l, lido)),
              hex(bytes({30, 9, 127, 128, 129, 100, 136, 137, 138, 106, 159, 0, 0, 0, 0, 0, 0, 17, 18, 19, 20, 21,
                         22, 23, 24, 25, 26, 27, 28, 29})));
    EXPECT_EQ(ListaMassa1K::Var_Vnc(106), QStringLiteral("I1"));
    EXPECT_EQ(ListaMassa1K::Var_Vnc(99), QStringLiteral("99"));
}

TEST_F(ListaTeste, LoadingShowsTheStoredList)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configura Memória de Massa"));
    EXPECT_EQ(tela->cmbTmp->currentText(), QStringLiteral(" 15 minutos "));
    EXPECT_EQ(tela->Text1->toPlainText(),
              QStringLiteral(" Item  1\tI1\n Item  2\tU1N\n Item  3\tEPC\n"));
    // The position box offers one more place than there are items and starts on the last place,
    // where an item is appended.
    EXPECT_EQ(tela->cmbNrEvt->count(), 4);
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral(" 4"));
    EXPECT_EQ(tela->cmbVrVnc->itemText(0), QStringLiteral("Msg034 I1"));
    EXPECT_EQ(tela->cmbVrVnc->itemText(36), QStringLiteral("Msg158"));
    // The list is read with function 67 as 30 bytes at 0x3AF.
    EXPECT_EQ(hex(ouvidos()[0].left(6)), hex(bytes({1, 67, 3, 175, 0, 30})));
}

TEST_F(ListaTeste, ConfigureWritesTheListKeepsTheSagSwellRecordResetsAndApplies)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // Adding at an existing position replaces that item; adding at the last position appends.
    tela->cmbNrEvt->setCurrentIndex(0);
    escolher(107);
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);   // I1 becomes I2
    tela->cmbNrEvt->setCurrentIndex(tela->cmbNrEvt->count() - 1);
    escolher(136);
    tela->cmbTmp->setCurrentIndex(3);
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);   // EQF appended
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto o = ouvidos();
    // Three frames go out: the list write, the mass memory reset (65, 4) and the apply (72).
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 65, 4}))));
    EXPECT_EQ(hex(o[2]), hex(withCrc(bytes({1, 72, 0}))));
    // Interval index 3 stores 30 and the count grows to 8 code bytes. Only the new first code and
    // the three codes of EQF change; every unlisted byte keeps its value.
    const QByteArray depois = com(antes, {{0x3AF, 30}, {0x3B0, 8}, {0x3B1, 107}, {0x3B6, 136}, {0x3B7, 137},
                                          {0x3B8, 138}});
    EXPECT_EQ(diferencas(roq->aplicada, depois).toStdString(), std::string());
    EXPECT_EQ(inst().massa()[0], 0);   // the mass memory was emptied
    flush();
    EXPECT_TRUE(tela.isNull());
}

TEST_F(ListaTeste, TheListKeepsToTheRoomBeforeTheLimits)
{
    abrirTela();
    tela->cmdClean_Click();
    EXPECT_EQ(tela->cmbNrEvt->count(), 1);
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral("1"));
    escolher(127);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);   // 15 code bytes
    // Fifteen code bytes fill the room, so a sixth three-byte entry is refused, and so is a
    // one-byte code.
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Recusado);
    EXPECT_EQ(tela->ListaMS().entradas.size(), 5u);
    escolher(100);
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Recusado);
}

TEST_F(ListaTeste, AFailedReadBlocksConfigureAndAFailedWriteStopsBeforeTheReset)
{
    // A silent list read at load leaves the list empty, and Configure is disabled and refused.
    falhar(67, 0x3AF, mudo());
    abrirTela();
    EXPECT_EQ(tela->Text1->toPlainText(), QString());
    EXPECT_EQ(tela->cmbTmp->currentText(), QStringLiteral(" 15 minutos "));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    tela->close();
    flush();

    inst().setFaultHook({});
    abrirTela();
    // A silent list write stops before the reset: no function 65 goes out, the mass memory keeps
    // its 7 and no apply is sent.
    falhar(69, 0x3AF, mudo());
    inst().massa()[0] = 7;
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_TRUE(ouvidosFn(65).empty());
    EXPECT_EQ(inst().massa()[0], 7);
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(ListaTeste, ResetMemoryAlone)
{
    abrirTela();
    inst().clearRecords();
    // Reset alone sends 1, 65, 4, 0 and keeps the screen open.
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 65, 4, 0}))));
    EXPECT_FALSE(tela->fechando());
}

TEST_F(ListaTeste, ASharedAddressNoInstrumentHasWritesNothing)
{
    // Instrument 255 is on the bus because the low byte of an address could reach it: 32767 and -1
    // end in 0xFF, 257 ends in 1, and 256 ends in 0, the broadcast. Each refusal must send nothing
    // to either instrument.
    bus->add(255);
    abrirTela();
    for (int a : {256, 257, 0, -1, 32767}) {
        inst(1).clearRecords();
        inst(255).clearRecords();
        const QByteArray antes1 = inst(1).eeprom();
        const QByteArray antes255 = inst(255).eeprom();
        st.gEndereco = a;
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou) << a;
        EXPECT_EQ(tela->Command1_Click(), Fim::Falhou) << a;
        EXPECT_TRUE(ouvidos(1).empty()) << a;
        EXPECT_TRUE(ouvidos(255).empty()) << a;
        EXPECT_EQ(inst(1).eeprom(), antes1) << a;
        EXPECT_EQ(inst(255).eeprom(), antes255) << a;
        EXPECT_EQ(inst(1).applyCount(), 0) << a;
        EXPECT_FALSE(tela->fechando());
    }
    st.gEndereco = 255;
    // A real address still works, and its frame starts with 255.
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    ASSERT_EQ(ouvidos(255).size(), 1u);
    EXPECT_EQ(hex(ouvidos(255)[0]), hex(bytes({255, 65, 4, 0, 0x62, 0xE4})));
    EXPECT_TRUE(ouvidos(1).empty());
}
