// The slave-table screen of the LYS144 against a simulated master.
#include "lysteste.h"

#include "lys144/frmcnfslv.h"
#include "lys144/frmdwld.h"

#include <QFile>

using namespace lysteste;
using Fim = frmCnfSlv::Fim;

// Fixture for the slave-table screen; tela turns null once the screen is deleted.
class SlaveTeste : public LysTeste {
protected:
    frmCnfSlv* abrirTela()
    {
        tela = abrir<frmCnfSlv>();
        return tela;
    }
    QStringList lista()
    {
        QStringList l;
        for (int i = 0; i < tela->cmbNrSlv->count(); ++i)
            l << tela->cmbNrSlv->itemText(i);
        return l;
    }
    // The numbers a to b inclusive as text, which is what the slave list should contain.
    static QStringList numeros(int a, int b)
    {
        QStringList l;
        for (int i = a; i <= b; ++i)
            l << QString::number(i);
        return l;
    }
    // Slave n sits at list index n-1, and changing the index makes the screen read that slave's
    // entry and tag.
    void escolher(int n) { tela->cmbNrSlv->setCurrentIndex(n - 1); }
    QPointer<frmCnfSlv> tela;
};

TEST_F(SlaveTeste, OpeningReadsTheCountThenSlaveOne)
{
    inst().setEeprom(5, bytes({5}));
    inst().setEeprom(451, QByteArray("Feeder 1        "));
    abrirTela();
    // The count block comes from 0, then slave 1's entry from 30 and its tag from 451 (1*256+195).
    // Slave n's entry lies at 30+12*(n-1) and its tag at 451+16*(n-1).
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 67, 0, 0, 0, 20}), quadro({1, 67, 0, 30, 0, 25}),
                                                       quadro({1, 67, 1, 195, 0, 20})}));
    EXPECT_EQ(tela->lblNrSlvRd->text(), "5");
    EXPECT_EQ(lista(), numeros(1, 5));
    EXPECT_EQ(tela->txtEndSlv->text(), "1");
    EXPECT_EQ(tela->txtRTC->text(), "0.1");
    EXPECT_EQ(tela->txtRTP->text(), "0.1");
    EXPECT_EQ(tela->txtUsec->text(), "600");
    EXPECT_EQ(tela->txtIsec->text(), "5");
    EXPECT_TRUE(tela->Option1[0]->isChecked());
    EXPECT_TRUE(tela->txtRTC->isHidden());   // "ROQ30,  300" hides the ratios and secondaries
    EXPECT_TRUE(tela->txtIsec->isHidden());
    EXPECT_EQ(tela->txtTAG->text(), "Feeder 1        ");
}

TEST_F(SlaveTeste, TheListForCountsOutsideOneTo31)
{
    // Pairs of stored count and list length: 0 still gives one slave and anything above 31 gives
    // 31, while the label shows the stored count unchanged. With no answer the list has 31 entries
    // and the label is empty.
    const std::pair<int, int> casos[] = {{0, 1}, {1, 1}, {31, 31}, {32, 31}, {255, 31}};
    for (const auto& [c, n] : casos) {
        SCOPED_TRACE(c);
        inst().setEeprom(5, bytes({c}));
        abrirTela();
        EXPECT_EQ(lista(), numeros(1, n));
        EXPECT_EQ(tela->lblNrSlvRd->text(), QString::number(c));
        tela->close();
        flush();
    }
    inst().setNextFaults(SimFaults{.noReply = true});
    abrirTela();
    EXPECT_EQ(lista(), numeros(1, 31));
    EXPECT_TRUE(tela->lblNrSlvRd->text().isEmpty());
}

TEST_F(SlaveTeste, ChoosingSlaveThreeReadsItsEntryAndTag)
{
    inst().setEeprom(5, bytes({31}));
    // Slave 3's entry at 54 holds big-endian words: 25 and 7 tenths for the ratios, 230, 1,
    // address 1*256+44 = 300, and type 1, which checks the second option and shows the ratios.
    inst().setEeprom(54, bytes({0, 25, 0, 7, 0, 230, 0, 1, 1, 44, 0, 1}));
    abrirTela();
    inst().clearRecords();
    escolher(3);
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 67, 0, 54, 0, 25}), quadro({1, 67, 1, 227, 0, 20})}));
    EXPECT_EQ(tela->txtRTC->text(), "2.5");
    EXPECT_EQ(tela->txtRTP->text(), "0.7");
    EXPECT_EQ(tela->txtUsec->text(), "230");
    EXPECT_EQ(tela->txtIsec->text(), "1");
    EXPECT_EQ(tela->txtEndSlv->text(), "300");
    EXPECT_TRUE(tela->Option1[1]->isChecked());
    EXPECT_FALSE(tela->txtRTC->isHidden());
    EXPECT_EQ(tela->txtTAG->text(), QString(16, QLatin1Char(' ')));
    // A stored type of 2 leaves the options as they were.
    inst().setEeprom(76, bytes({0, 2}));
    escolher(4);
    EXPECT_TRUE(tela->Option1[1]->isChecked());
}

TEST_F(SlaveTeste, WritingSlave31ChangesItsEntryAndTagOnly)
{
    inst().setEeprom(5, bytes({31}));
    abrirTela();
    escolher(31);
    tela->Option1[1]->click();
    tela->txtRTC->setText("2.5");
    tela->txtRTP->setText("0.25");   // 2.5 tenths: to the even 2
    tela->txtUsec->setText("115");
    tela->txtIsec->setText("1");
    tela->txtEndSlv->setText("65535");
    tela->txtTAG->setText("ABCDE");
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
    // Slave 31's entry goes to 30+12*30 = 390 (1,134) and its tag to 451+16*30 = 931 (3,163).
    // 65535 becomes 255,255, and the tag is padded with spaces to 16 bytes.
    const QByteArray entrada = bytes({0, 25, 0, 2, 0, 115, 0, 1, 255, 255, 0, 1});
    const QByteArray tag = bytes({65, 66, 67, 68, 69, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32});
    std::initializer_list<int> e = {1, 69, 1, 134, 0, 12, 0, 25, 0, 2, 0, 115, 0, 1, 255, 255, 0, 1};
    std::initializer_list<int> t = {1, 69, 3, 163, 0, 16, 65, 66, 67, 68, 69, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro(e), quadro(t)}));
    EXPECT_EQ(hex(inst().eeprom()), hex(com(com(antes, 390, entrada), 931, tag)));
    EXPECT_TRUE(tela->isVisible());   // the slave screen stays open
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(SlaveTeste, TagsArePaddedOrCut)
{
    abrirTela();
    struct Caso {
        const char* tag;
        const char* bytes;
    };
    // An empty tag gives 16 spaces, 20 letters are cut to 16, and é is stored as the single
    // Latin-1 byte e9. All of them land in slave 1's tag at 451.
    const Caso casos[] = {{"", "                "}, {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"}, {"Sé", "S\xe9              "}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tag);
        tela->txtTAG->setText(QString::fromUtf8(c.tag));
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
        EXPECT_EQ(inst().eeprom().mid(451, 16), QByteArray(c.bytes));
    }
}

TEST_F(SlaveTeste, WithNoTypeChosenTypeOneIsWritten)
{
    inst().setEeprom(40, bytes({0, 9}));   // slave 1 stores type 9: no option
    abrirTela();
    EXPECT_FALSE(tela->Option1[0]->isChecked());
    EXPECT_FALSE(tela->Option1[1]->isChecked());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
    // With neither option checked, the type word written at 40 is 1.
    EXPECT_EQ(hex(inst().eeprom().mid(40, 2)), "00 01");
}

TEST_F(SlaveTeste, ValuesThatDoNotFitAreRefused)
{
    abrirTela();
    inst().clearRecords();
    struct Caso {
        QLineEdit* caixa;
        const char* texto;
    };
    // Each value is either one step past what a two-byte field holds (6553.6 is 65536 tenths) or
    // below zero. The box is restored after each case, so only one value is bad at a time.
    const Caso casos[] = {{tela->txtRTC, "6553.6"}, {tela->txtRTP, "-0.1"}, {tela->txtUsec, "65536"},
                          {tela->txtIsec, "70000"}, {tela->txtEndSlv, "-1"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString antes = c.caixa->text();
        c.caixa->setText(QString::fromLatin1(c.texto));
        dlg->clear();
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "Msg087");
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        c.caixa->setText(antes);
    }
    EXPECT_TRUE(ouvidos().empty());
    // 6553.5 is 65535 tenths, the largest value that fits. It is written as ff ff into slave 1's
    // ratio word at 30.
    tela->txtRTC->setText("6553.5");
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
    EXPECT_EQ(hex(inst().eeprom().mid(30, 2)), "ff ff");
}

TEST_F(SlaveTeste, AnEntryNotAcknowledgedSendsNoTag)
{
    abrirTela();
    inst().clearRecords();
    // Only the entry frame goes out, because the tag is sent only after an acknowledged entry.
    mudoApos(1);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Parou);
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(tela->statusPanel(1), "Msg044");
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(SlaveTeste, ASlaveChosenDuringAnExchangeIsReadWhenItEnds)
{
    inst().setEeprom(5, bytes({10}));
    inst().setEeprom(30 + 12 * 6 + 8, bytes({0, 77}));   // slave 7's address
    abrirTela();
    inst().clearRecords();
    // The entry read of slave 2 waits; slave 7 is chosen meanwhile.
    inst().setNextFaults(SimFaults{.delayMs = 200});
    // The read for slave 2 is held for 200 ms, and slave 7 is chosen at 100 ms. The expected
    // frames show slave 2's tag is never read, and slave 7's entry at 102 and tag at 547
    // (2*256+35) are read after it.
    vc.clock.schedule(100, tela.data(), [this] { escolher(7); }, false);
    escolher(2);
    const auto o = ouvidosHex();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0], quadro({1, 67, 0, 42, 0, 25}));
    EXPECT_EQ(o[1], quadro({1, 67, 0, 102, 0, 25}));
    EXPECT_EQ(o[2], quadro({1, 67, 2, 35, 0, 20}));
    EXPECT_EQ(tela->txtEndSlv->text(), "77");
}

TEST_F(SlaveTeste, OffLineNothingIsReadAndEachWriteRecordsTwoFrames)
{
    st.gPrtCnf = 0;
    st.gModoDwl = 1;
    QPointer<frmDwLd> d = abrir<frmDwLd>();
    const QString p = arquivo("s.dwl");
    dlg->answerFile(p, 2);
    ASSERT_TRUE(d->Command1_Click());
    abrirTela();
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(lista(), numeros(1, 31));
    EXPECT_TRUE(tela->lblNrSlvRd->text().isEmpty());
    // Off line the boxes start from the screen's own defaults, as the recorded frame shows: 10
    // tenths twice, 600 as 2,88, 5, address 3, and type 0 for the first option.
    EXPECT_EQ(tela->txtRTC->text(), "1");
    EXPECT_EQ(tela->txtUsec->text(), "600");
    escolher(3);
    tela->txtEndSlv->setText("3");
    tela->Option1[0]->click();
    tela->txtTAG->setText("T3");
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrito);
    EXPECT_TRUE(ouvidos().empty());
    d->Command2_Click();
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto c = ArquivoDwl::verificar(f.readAll());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->quadros.size(), 2u);
    EXPECT_EQ(hex(c->quadros[0]), hex(bytes({1, 69, 0, 54, 0, 12, 0, 10, 0, 10, 2, 88, 0, 5, 0, 3, 0, 0})));
    // The hex of six bytes takes 17 characters, so only the tag frame's header is compared.
    EXPECT_EQ(hex(c->quadros[1]).substr(0, 17), hex(bytes({1, 69, 1, 227, 0, 16})));
}
