// The ROQ300 field screen against the simulated ROQ300.
#include "../roq300teste.h"

#include "roq300/config/frmroq300cnf02.h"
#include "common/mapaee1k.h"

using namespace roq300teste;
using Fim = frmROQ300Cnf_02::Fim;

// Keeps the opened screen in a QPointer, so a test can see when a finished configuration closes
// and deletes it.
class CamposTeste : public Roq300Teste {
protected:
    frmROQ300Cnf_02* abrirTela()
    {
        tela = abrir<frmROQ300Cnf_02>();
        return tela;
    }
    QPointer<frmROQ300Cnf_02> tela;
};

class CamposTeste9 : public CamposTeste {
protected:
    // Revision 9 makes the screen take the secondary current from W21 instead of W16.
    int revisao() const override { return 9; }
};

TEST_F(CamposTeste, LoadingShowsTheFieldsOfRevision10)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar  ROQ300"));
    EXPECT_EQ(tela->txtUsc->text(), dec("115.00"));
    EXPECT_EQ(tela->txtUpm->text(), dec("13.8"));
    EXPECT_TRUE(tela->Option1[1]->isChecked());   // kV
    EXPECT_TRUE(tela->Check1->isChecked());
    EXPECT_FALSE(tela->Frame2->isHidden());
    EXPECT_EQ(tela->txtIpm->text(), QStringLiteral("1000"));
    EXPECT_TRUE(tela->Option2[0]->isChecked());
    EXPECT_EQ(tela->lblIsec->text(), dec("5.000"));   // W16 / 1000
    EXPECT_TRUE(tela->Check2->isChecked());
    EXPECT_TRUE(tela->Option3[0]->isChecked());
    EXPECT_TRUE(tela->optEng[4]->isChecked());
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("360"));
    EXPECT_EQ(tela->mRevFw(), 10);
    EXPECT_TRUE(tela->Command3->isEnabled());
    // Opening sends two requests; the second is a function-67 read starting at 0x10, where W0
    // sits, compared without its tail.
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(hex(o[1].left(6)), hex(bytes({1, 67, 0, 16, 0, 50})));
}

TEST_F(CamposTeste9, Revision9TakesTheSecondaryCurrentFromW21)
{
    abrirTela();
    EXPECT_EQ(tela->mRevFw(), 9);
    EXPECT_EQ(tela->lblIsec->text(), dec("5.000"));   // W21 = 50
    // Word n sits big-endian at 0x10 + 2 × n, so byte 0x3B is the low byte of W21.
    inst().eeprom()[0x3B] = 10;   // W21 = 10: 1 A
    // Command2 reads the words again and shows the new current.
    tela->Command2_Click();
    EXPECT_EQ(tela->lblIsec->text(), dec("1.000"));
}

TEST_F(CamposTeste, TheFirstExampleWritesItsWordsAndReadsBack)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    tela->txtUsc->setText(QStringLiteral("115"));
    tela->txtUpm->setText(QStringLiteral("13,8"));
    tela->Option1[1]->click();
    tela->txtIpm->setText(QStringLiteral("1000"));
    tela->Option2[0]->click();
    tela->optEng[1]->click();
    tela->Option3[1]->click();
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    const auto o = ouvidos();
    // Four function-69 blocks (at 0x10, 0x16, 0x2A and 0x40) are followed by one function-72
    // frame; each block is compared without its 2-byte CRC.
    ASSERT_EQ(o.size(), 5u);
    EXPECT_EQ(hex(o[0].left(o[0].size() - 2)), hex(bytes({1, 69, 0, 16, 0, 4, 44, 236, 0, 2, 0})));
    EXPECT_EQ(hex(o[1].left(o[1].size() - 2)),
              hex(bytes({1, 69, 0, 22, 0, 18, 3, 232, 0, 0, 0, 0, 1, 104, 0, 1, 0, 3, 14, 16, 0, 2, 0, 6, 0})));
    EXPECT_EQ(hex(o[2].left(o[2].size() - 2)), hex(bytes({1, 69, 0, 42, 0, 2, 0, 2, 0})));
    EXPECT_EQ(hex(o[3].left(o[3].size() - 2)), hex(bytes({1, 69, 0, 64, 0, 2, 0, 2, 0})));
    EXPECT_EQ(hex(o[4]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // 115 is stored in hundredths: 11500 = 44 × 256 + 236 at 0x10; only these six bytes change in
    // the applied image.
    const QByteArray depois = com(antes, {{0x10, 44}, {0x11, 236}, {0x2A, 0}, {0x2B, 2}, {0x40, 0}, {0x41, 2}});
    EXPECT_EQ(diferencas(roq->aplicada, depois).toStdString(), std::string());
    flush();
    // A finished configuration closes the screen and deletes it.
    EXPECT_TRUE(tela.isNull());

    // Reopening reads back the words just written.
    abrirTela();
    EXPECT_EQ(tela->txtUsc->text(), dec("115.00"));
    EXPECT_EQ(tela->txtUpm->text(), dec("13.8"));
    EXPECT_TRUE(tela->Check1->isChecked());
    EXPECT_TRUE(tela->optEng[1]->isChecked());
    EXPECT_TRUE(tela->Option3[1]->isChecked());
}

TEST_F(CamposTeste, TheSecondExampleClearsPossuiTP)
{
    // W2 sits at 0x10 + 2 × 2 = 0x14.
    MapaEe1K::porPalavra(inst().eeprom(), 0x14, 100);   // W2 = 100
    abrirTela();
    tela->txtUsc->setText(QStringLiteral("100"));
    tela->txtUpm->setText(QStringLiteral("100"));
    tela->Option1[0]->click();
    tela->txtIpm->setText(QStringLiteral("5"));
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    const QByteArray& m = roq->aplicada;
    EXPECT_EQ(MapaEe1K::palavra(m, 0x1C), 100);   // W6
    EXPECT_EQ(MapaEe1K::palavra(m, 0x22), 5000);  // W9
    EXPECT_EQ(MapaEe1K::palavra(m, 0x24), 1);     // W10
    EXPECT_EQ(MapaEe1K::palavra(m, 0x26), 0);     // W11
    // Check1 cleared and Frame2 hidden follow from the words just written.
    abrirTela();
    EXPECT_FALSE(tela->Check1->isChecked());
    EXPECT_TRUE(tela->Frame2->isHidden());
}

TEST_F(CamposTeste, WordsReadUnsigned)
{
    // 32768 is read as 327.68 rather than as a negative number.
    MapaEe1K::porPalavra(inst().eeprom(), 0x10, 32768);   // 327.68 V
    abrirTela();
    EXPECT_EQ(tela->txtUsc->text(), dec("327.68"));
}

TEST_F(CamposTeste, AFailedReadBlocksConfigure)
{
    // A failed read at 0x10 disables Command3; calling it anyway is refused and nothing is
    // written.
    falhar(67, 0x10, mudo());
    abrirTela();
    EXPECT_FALSE(tela->Command3->isEnabled());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_EQ(ouvidosFn(69).size(), 0u);
}

TEST_F(CamposTeste, UnframeableValuesAreRefused)
{
    abrirTela();
    inst().clearRecords();
    const std::pair<const char*, const char*> casos[] = {
        {"txtUsc", "0"}, {"txtUsc", "1.2345"}, {"txtIpm", "70000"}, {"txtIpm", "-5"}, {"txtUpm", "100000"},
    };
    for (const auto& [caixa, texto] : casos) {
        // A fresh screen for each case keeps each bad value on its own.
        abrirTela();
        auto* e = tela->findChild<QLineEdit*>(QString::fromLatin1(caixa));
        e->setText(QString::fromLatin1(texto));
        EXPECT_EQ(tela->Command3_Click(), Fim::Recusado) << caixa << " " << texto;
        tela->close();
        flush();
    }
    // None of the refused values reached the instrument.
    EXPECT_EQ(ouvidosFn(69).size(), 0u);
}

TEST_F(CamposTeste, AnUnansweredBlockStopsBeforeApplying)
{
    abrirTela();
    // The third block, at 42, gets no reply: three function-69 frames are heard, nothing is
    // applied, the box names address 42 and the screen stays open.
    falhar(69, 42, mudo());
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_EQ(ouvidosFn(69).size(), 3u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 42")));
    EXPECT_FALSE(tela->fechando());
}

TEST_F(CamposTeste, EnergyReset)
{
    abrirTela();
    inst().clearRecords();
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    // The energy reset is a function-16 write of one register at 0x0186.
    EXPECT_EQ(hex(ouvidos()[0].left(10)), hex(bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0})));
    EXPECT_EQ(roq->resetsEnergia, 1);
}
