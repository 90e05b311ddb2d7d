// The SOV144 mass-memory list screen against the simulated SOV144.
#include "../sovteste.h"

#include "sov144/config/frmsovfms.h"

using namespace roq300teste;
using Fim = frmROQ300CnfMS::Fim;
using ListaMassa1K::decodificar;

namespace {
// Pads the given bytes with zeros to the 30 bytes of the list block.
QByteArray bloco30(std::initializer_list<int> v)
{
    QByteArray x = bytes(v);
    x.append(QByteArray(30 - x.size(), '\0'));
    return x;
}
} // namespace

TEST(ListaMassaSOV, BlocksOfTheSov144)
{
    const auto& p = ListaMassaSOV::perfil();
    // Block layout: byte 0 is the interval, byte 1 the count of code bytes, then the codes.
    struct Caso {
        QByteArray bloco;
        std::vector<int> entradas;
        QString texto;
        bool excede;
    };
    // Traces: 231, 237 and 240 list as TE1, I1 and KP1. 130, 131 and 132 form one group shown as a
    // single item "130". 243 is PE, and an unknown 99 shows as its number. A count of 29 or 30
    // exceeds the block, while an all-0xFF block is an empty list.
    const Caso casos[] = {
        {bloco30({15, 0}), {}, QString(), false},
        {bloco30({5, 3, 231, 237, 240}), {231, 237, 240}, QStringLiteral(" Item  1\tTE1\r\n Item  2\tI1\r\n Item  3\tKP1\r\n"),
         false},
        {bloco30({5, 3, 130, 131, 132}), {130}, QStringLiteral(" Item  1\t130\r\n"), false},
        {bloco30({5, 2, 243, 99}), {243, 99}, QStringLiteral(" Item  1\tPE\r\n Item  2\t99\r\n"), false},
        {bloco30({5, 29, 230}), {}, QString(), true},
        {bloco30({5, 30, 230}), {}, QString(), true},
        {QByteArray(30, char(0xFF)), {}, QString(), false},   // erased: an empty list
    };
    for (const Caso& c : casos) {
        const auto l = decodificar(c.bloco, p);
        EXPECT_EQ(l.entradas, c.entradas);
        EXPECT_EQ(ListaMassa1K::texto(l, p), c.texto);
        EXPECT_EQ(ListaMassa1K::excede(c.bloco, p), c.excede);
    }
    // A group goes back as its three codes and counts 3; the rest is 0.
    ListaMassa1K::Lista l = decodificar(bloco30({5, 3, 130, 131, 132}), p);
    // The interval goes into byte 0. Every byte past the codes is written as 0, whatever the 0x55
    // base held.
    l.intervalo = 60;
    EXPECT_EQ(hex(ListaMassa1K::bloco(l, QByteArray(30, char(0x55)), p)), hex(bloco30({60, 3, 130, 131, 132})));
    // 28 code bytes fill the block.
    l.entradas.assign(28, 242);
    // With 28 codes, bytes 28 and 29 of the block hold the last two codes.
    EXPECT_EQ(hex(ListaMassa1K::bloco(l, QByteArray(30, char(0x55)), p).mid(28)), hex(bytes({242, 242})));
}

class SovListaTeste : public SovTeste {
protected:
    frmSOVfMS* abrirTela()
    {
        tela = abrir<frmSOVfMS>();
        return tela;
    }
    // Selects the combo item whose data is the variable code. findData gives -1 for an unknown
    // code, which leaves the combo empty.
    void escolher(int codigo) { tela->cmbVrVnc->setCurrentIndex(tela->cmbVrVnc->findData(codigo)); }
    QPointer<frmSOVfMS> tela;
};

TEST_F(SovListaTeste, LoadingShowsTheStoredListWithItsGroupAndPE)
{
    abrirTela();
    EXPECT_EQ(tela->cmbVrVnc->count(), 13);
    EXPECT_EQ(tela->cmbVrVnc->itemText(4), QStringLiteral("Temp Final Enr 1 "));
    // The stored block lists T0, TE1, I1, the 130 group and PE with a 15-minute interval.
    EXPECT_EQ(tela->cmbTmp->currentText(), QStringLiteral(" 15 minutos "));
    EXPECT_EQ(tela->Text1->toPlainText(),
              QStringLiteral(" Item  1\tT0\n Item  2\tTE1\n Item  3\tI1\n Item  4\t130\n Item  5\tPE\n"));
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral(" 6"));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(SovListaTeste, ConfigureWritesTheWholeBlockResetsAndApplies)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // Marks the mass memory, so the test can see that a successful configure clears it.
    inst().massa()[0] = 7;
    tela->cmbNrEvt->setCurrentIndex(0);
    escolher(242);
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);   // T0 becomes KP3
    tela->cmbTmp->setCurrentIndex(1);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 3u);
    // The block at 0x03AF = 943 carries interval 5 and count 7, with 242 in place of T0 followed
    // by the rest. A code-65 frame with 4 follows, then a code-72 frame.
    EXPECT_EQ(hex(o[0]), hex(withCrc(bytes({1, 69, 3, 175, 0, 30, 5, 7, 242, 231, 237, 130, 131, 132, 243, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 65, 4}))));
    EXPECT_EQ(hex(o[2]), hex(withCrc(bytes({1, 72, 0}))));
    // Only the interval byte 943 and the first code byte 945 change.
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, {{943, 5}, {945, 242}})).toStdString(), std::string());
    EXPECT_EQ(inst().massa()[0], 0);
    flush();
    EXPECT_TRUE(tela.isNull());
}

TEST_F(SovListaTeste, TwentyEightCodeBytesAtMostAndAnOverlongListMustBeCleared)
{
    // A count of 29 makes the list unreadable. Configure stays refused until the list is cleared.
    inst().eeprom()[944] = char(29);
    abrirTela();
    EXPECT_EQ(tela->Text1->toPlainText(), QString());
    EXPECT_TRUE(tela->Ilegivel());
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    tela->cmdClean_Click();
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    escolher(230);
    for (int i = 0; i < 28; ++i)
        ASSERT_EQ(tela->cmdAdd_Click(), Fim::Feito);
    // The 29th code is refused with one message box.
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Recusado);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // Byte 7 of the frame is block byte 1, the count, after the 6 header bytes.
    EXPECT_EQ(std::uint8_t(ouvidosFn(69).at(0)[7]), 28);
}

// A new or erased SOV144: the list block reads 0xFF. The good read is an
// empty list, which the user fills and writes at once.
TEST_F(SovListaTeste, AnErasedBlockIsAnEmptyListThatCanBeWritten)
{
    for (int a = 943; a < 943 + 30; ++a)
        inst().eeprom()[a] = char(0xFF);
    abrirTela();
    EXPECT_EQ(tela->Text1->toPlainText(), QString());
    EXPECT_FALSE(tela->Ilegivel());
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    escolher(231);
    ASSERT_EQ(tela->cmdAdd_Click(), Fim::Feito);
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // The list and 0 behind it, as every write of this list leaves the block.
    QByteArray bloco = bloco30({15, 1, 231});
    std::map<int, int> mudancas;
    for (int i = 0; i < 30; ++i)
        mudancas[943 + i] = std::uint8_t(bloco[i]);
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, mudancas)).toStdString(), std::string());
}

TEST_F(SovListaTeste, AFailedReadBlocksConfigureAndAnUnacknowledgedWriteNeitherResetsNorApplies)
{
    falhar(67, 943, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    tela->close();
    flush();

    inst().setFaultHook({});
    abrirTela();
    // After a failed write, no code-65 reset or code-72 apply frame is sent, and the mass memory
    // keeps its 7.
    falhar(69, 943, mudo());
    inst().massa()[0] = 7;
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_TRUE(ouvidosFn(65).empty());
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(inst().massa()[0], 7);
    EXPECT_FALSE(tela->fechando());
}

TEST_F(SovListaTeste, AnRs232LinkTakesAddressOne)
{
    st.gTpCmn = 232;
    st.gEndereco = 9;
    abrirTela();
    EXPECT_EQ(st.endereco(), 1);
    // The stored list is read normally over address 1, giving five lines.
    EXPECT_EQ(tela->Text1->toPlainText().count(QLatin1Char('\n')), 5);
}
