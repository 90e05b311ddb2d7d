// The KAV SA's mass-memory list screen against its simulator: the block at
// 943 read and shown, edited, written with function 70 (then the reset and
// the apply frame), and the refusals around it.
#include "kavsa/kavsateste.h"

#include "kavsa/factory/frmkavg4cnfms.h"
#include "sim/kavsafab.h"

using namespace kavsateste;
using Fim = frmROQ300CnfMS::Fim;

// Helpers fill the simulator's 30-byte block at 943 before opening, read back the item combo and
// the list text, and pick a variable by its code.
class ListaMassaKavTeste : public KavSaTeste {
protected:
    // Puts a block of 30 bytes (the given ones, then 0) at 943 and opens the screen.
    frmKAVG4CnfMS* abrirCom(const std::vector<int>& bloco)
    {
        // The block holds the interval, then the count of code bytes, then up to 28 codes.
        // Unlisted bytes stay 0, so a short vector leaves the tail empty.
        QByteArray b(30, '\0');
        for (std::size_t k = 0; k < bloco.size(); ++k)
            b[int(k)] = char(std::uint8_t(bloco[k]));
        // Only the 30 bytes at 943 are overwritten and the rest of the simulator's EEPROM stays,
        // so later tests can compare whole images.
        inst().eeprom().replace(943, 30, b);
        return abrirTela();
    }
    frmKAVG4CnfMS* abrirTela()
    {
        // Opening issues the block read, so any fault or block change must be in place before this
        // call.
        tela = abrir<frmKAVG4CnfMS>();
        return tela;
    }
    QStringList itens() const
    {
        QStringList l;
        for (int i = 0; i < tela->cmbNrEvt->count(); ++i)
            l << tela->cmbNrEvt->itemText(i);
        return l;
    }
    void escolher(int codigo)
    {
        // findData returns -1 for a code the combo lacks, and that clears the selection instead of
        // failing.
        tela->cmbVrVnc->setCurrentIndex(tela->cmbVrVnc->findData(codigo));
    }
    // The list text as the screen wrote it, each line ending in CR LF.
    QString mostrado() const
    {
        QString t = tela->Text1->toPlainText();
        // toPlainText hands back bare LF line ends, so they are turned back into CR LF before
        // comparing.
        return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    // QPointer turns null once the screen deletes itself, which lets tests tell a deleted screen
    // from one still shown.
    QPointer<frmKAVG4CnfMS> tela;
};

TEST_F(ListaMassaKavTeste, LoadingReadsTheBlockAndShowsTheSimulatorsList)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configura Memória de Massa"));
    // Loading costs exactly one request, the block read.
    ASSERT_EQ(ouvidos().size(), 1u);
    // Address 1, function 67, start 3 × 256 + 175 = 943, 30 bytes: the whole list block in one
    // read.
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 67, 3, 175, 0, 30})));
    // Each of the simulator's six entries shows once, and EPC is a single item though it fills
    // three code bytes.
    EXPECT_EQ(mostrado(),
              QStringLiteral(" Item  1\tU1N\r\n Item  2\tI1\r\n Item  3\tEPC\r\n Item  4\tf\r\n Item  5\tPhi1\r\n"
                             " Item  6\tTHD U1\r\n"));
    EXPECT_EQ(tela->cmbTmp->currentText(), QStringLiteral(" 15 minutos "));
    // Six entries plus the empty slot for a new one make item 7, and that slot is selected on
    // load.
    EXPECT_EQ(tela->cmbNrEvt->currentText(), QStringLiteral(" 7"));
    EXPECT_EQ(tela->cmbVrVnc->count(), 46);
    EXPECT_FALSE(tela->cmbVrVnc->isEditable());
    EXPECT_FALSE(tela->cmbNrEvt->isEditable());
    EXPECT_FALSE(tela->cmbTmp->isEditable());
    // A good read leaves Configurar enabled; ConfigurarNeedsAGoodRead shows the opposite.
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(ListaMassaKavTeste, StoredBlocksDecode)
{
    // Each case gives the block bytes, the expected text, the interval shown and the item count,
    // which is the number of entries plus one.
    struct Caso {
        std::vector<int> bloco;
        const char* texto;
        const char* intervalo;
        int itens;
    };
    // In the first case 30 is the interval and 5 the code-byte count: 106, then 127 128 129 as one
    // EPC entry, then 110. That is three entries plus the new slot, 4 items. Each 60-minute case
    // here ends with an empty list and the 15-minute interval shown.
    const Caso casos[] = {
        {{30, 5, 106, 127, 128, 129, 110}, " Item  1\tI1\r\n Item  2\tEPC\r\n Item  3\tP1\r\n", " 30 minutos ", 4},
        {{7, 1, 113}, " Item  1\tPT\r\n", " 15 minutos ", 2},            // an unknown interval
        {{5, 2, 200, 100}, " Item  1\t?200\r\n Item  2\tU1N\r\n", "  5 minutos ", 3},   // an unknown code
        {{60, 0, 106}, "", " 15 minutos ", 1},
        {{60, 29, 106, 106, 106}, "", " 15 minutos ", 1},   // more than the block holds
        {{60, 30, 106}, "", " 15 minutos ", 1},
        {{60, 2, 127, 128, 129}, "", " 15 minutos ", 1},    // an energy leaves no entry
    };
    for (const Caso& c : casos) {
        abrirCom(c.bloco);
        EXPECT_EQ(mostrado(), QString::fromLatin1(c.texto)) << c.bloco[1];
        EXPECT_EQ(tela->cmbTmp->currentText(), QString::fromLatin1(c.intervalo)) << c.bloco[1];
        EXPECT_EQ(tela->cmbNrEvt->count(), c.itens) << c.bloco[1];
        EXPECT_EQ(tela->cmbNrEvt->currentIndex(), c.itens - 1) << c.bloco[1];
        // Closing and flushing deferred deletes lets the next case open a fresh screen over its
        // own block.
        tela->close();
        flush();
    }
}

TEST_F(ListaMassaKavTeste, ConfigurarWritesTheBlockWithFunction70ThenResetsAppliesAndCloses)
{
    abrirCom({30, 5, 106, 127, 128, 129, 110});
    const QByteArray antes = inst().eeprom();
    tela->cmbTmp->setCurrentIndex(4);   // 60 minutes
    // Clearing the records leaves only Configurar's frames in ouvidos.
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    std::map<int, int> mudados = {{943, 60}};
    // Only byte 943 may change, and diferencas lists any other address that moved.
    EXPECT_EQ(inst().eeprom(), com(antes, mudados)) << diferencas(inst().eeprom(), com(antes, mudados));
    ASSERT_EQ(ouvidos().size(), 3u);
    // Function 70 writes the same 30-byte span read at load, with the new interval first and the
    // unused tail as zeros.
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 70, 3, 175, 0, 30, 60, 5, 106, 127, 128, 129, 110, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(semCrc(ouvidos()[1]), hex(bytes({1, 65, 4})));
    EXPECT_EQ(semCrc(ouvidos()[2]), hex(bytes({1, 72, 0})));
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(inst().reg(183), 0);   // the ring emptied
    flush();
    // Either deleted or hidden counts as closed.
    EXPECT_TRUE(tela.isNull() || !tela->isVisible());
}

TEST_F(ListaMassaKavTeste, LimparThenConfigurarWritesAnEmptyList)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->cmdClean_Click();
    // After Limpar only the new-item slot remains.
    EXPECT_EQ(itens(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(mostrado(), QString());
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // The simulator's list fills 8 code bytes (U1N, I1, the three EPC words, f, Phi1, THD U1). So
    // the count at 944 and bytes 945 to 952 drop to 0, while the interval at 943 stays.
    std::map<int, int> mudados = {{944, 0}};
    for (int a = 945; a < 953; ++a)
        mudados[a] = 0;
    EXPECT_EQ(inst().eeprom(), com(antes, mudados)) << diferencas(inst().eeprom(), com(antes, mudados));
    // 15 is the untouched interval and 0 the count, followed by 28 zero code bytes.
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 70, 3, 175, 0, 30, 15, 0}) + QByteArray(28, '\0')));
}

TEST_F(ListaMassaKavTeste, InserirReplacesOrAppendsAndRefusesPast28CodeBytes)
{
    abrirCom({15, 3, 106, 107, 108});
    escolher(110);
    tela->cmbNrEvt->setCurrentIndex(1);   // item 2
    // With an existing item selected, Inserir replaces it in place and keeps the selection.
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);
    EXPECT_EQ(mostrado(), QStringLiteral(" Item  1\tI1\r\n Item  2\tP1\r\n Item  3\tI3\r\n"));
    EXPECT_EQ(tela->cmbNrEvt->currentIndex(), 1);
    tela->cmbNrEvt->setCurrentIndex(3);   // the new item
    // With the new-item slot selected, each Inserir appends and moves the selection to the next
    // empty slot, so one code can be appended twice in a row.
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Feito);   // the same variable twice
    EXPECT_EQ(itens(), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4"),
                                    QStringLiteral(" 5"), QStringLiteral(" 6")}));
    EXPECT_EQ(tela->cmbNrEvt->currentIndex(), 5);

    // 5 code bytes now; seven energies make 26, one more word 27, one more 28.
    escolher(127);
    // Each energy appends three code bytes: 5 + 7 × 3 = 26.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(tela->cmdAdd_Click(), Fim::Feito) << i;
    // 126 takes one byte each time, giving 27, then 28.
    escolher(126);
    ASSERT_EQ(tela->cmdAdd_Click(), Fim::Feito);
    ASSERT_EQ(tela->cmdAdd_Click(), Fim::Feito);
    EXPECT_EQ(tela->ListaMS().bytesCodigo(), 28);
    // A 29th byte is refused with a message naming the limit, and the count stays at 28.
    EXPECT_EQ(tela->cmdAdd_Click(), Fim::Recusado);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("28")));
    EXPECT_EQ(tela->ListaMS().bytesCodigo(), 28);

    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const QByteArray bloco = inst().eeprom().mid(943, 30);
    // The block is the 15 interval, the 28 count, then I1, the replacing P1, I3, the two appended
    // P1, seven EPC triples and two 126 bytes, 2 + 28 = 30 bytes.
    EXPECT_EQ(hex(bloco), hex(bytes({15, 28, 106, 110, 108, 110, 110, 127, 128, 129, 127, 128, 129, 127, 128, 129, 127,
                                     128, 129, 127, 128, 129, 127, 128, 129, 127, 128, 129, 126, 126})));
}

TEST_F(ListaMassaKavTeste, AnUnknownCodeIsWrittenBackAsItWas)
{
    abrirCom({5, 2, 200, 100});
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // Code 200, shown as ?200, goes back as 200, so the whole image matches what was read.
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(ListaMassaKavTeste, AnUnacknowledgedWriteSendsNoResetOrApplyAndTheScreenStays)
{
    abrirTela();
    KavSaSim::naoConfirmar(inst(), kav, 1);
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    // Only the write was heard: no reset and no apply.
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(inst().applyCount(), 0);
    // The ring pointer keeps its simulator value because no reset reached it.
    EXPECT_EQ(inst().reg(183), KavSaSim::kPonteiroMassa);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("943")));
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(tela->isVisible());
}

TEST_F(ListaMassaKavTeste, ConfigurarNeedsAGoodRead)
{
    // Function 67 reads of 943 get no reply, so the load fails.
    falhar(67, 943, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    inst().clearRecords();
    // Calling the handler directly is still refused and sends nothing, so the guard does not rest
    // on the disabled button alone.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    EXPECT_TRUE(inst().requests().empty());
}

TEST_F(ListaMassaKavTeste, ResetarMemoriaEmptiesTheRingAlone)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 65, 4, 0})));
    // Only the pointer at 183 changes; the EEPROM and the apply count stay as they were.
    EXPECT_EQ(inst().reg(183), 0);
    EXPECT_EQ(inst().eeprom(), antes);
    EXPECT_EQ(inst().applyCount(), 0);
    flush();
    EXPECT_TRUE(tela->isVisible());
}
