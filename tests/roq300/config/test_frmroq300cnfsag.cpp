// The sag/swell limits screen against the simulated ROQ300.
#include "../roq300teste.h"

#include "roq300/config/frmroq300cnfsag.h"

using namespace roq300teste;
using Fim = frmROQ300Cnf_Sag::Fim;

// The screen is held in a QPointer so a test can check that it was deleted after configuring.
class SagTeste : public Roq300Teste {
protected:
    frmROQ300Cnf_Sag* abrirTela()
    {
        tela = abrir<frmROQ300Cnf_Sag>();
        return tela;
    }
    QPointer<frmROQ300Cnf_Sag> tela;
};

TEST_F(SagTeste, LoadingShowsTheRangeAndBothLimits)
{
    abrirTela();
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("0 . . .  220  _V"));
    // Both limits load from the 4-byte block; 198.0 and 242.0 are 0.9 and 1.1 times the 220 V
    // scale.
    EXPECT_EQ(tela->txtLmtSag->text(), dec("198.0"));
    EXPECT_EQ(tela->txtLmtSwell->text(), dec("242.0"));
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // The 13 registers from 77 cover the voltage scale at 83..85; function 67 then reads 4 bytes
    // at 0x3C0.
    EXPECT_EQ(hex(o[0].left(6)), hex(bytes({1, 3, 0, 77, 0, 13})));
    EXPECT_EQ(hex(o[1].left(6)), hex(bytes({1, 67, 3, 192, 0, 4})));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(SagTeste, ConfigureWritesTheTwoWordsAppliesAndCloses)
{
    // 138 with one decimal is 13.8, and exponent 3 gives the k of kV.
    inst().setRegs(83, {138, 1, 3});   // 13.8 kV
    abrirTela();
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("0 . . .  13.8  kV"));
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    tela->txtLmtSag->setText(QStringLiteral("12.42"));
    tela->txtLmtSwell->setText(QStringLiteral("-5"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Configurado);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // -5 kV at 13.8 kV: -6718.2... counts, cut to -6719 = 0xE5C1.
    EXPECT_EQ(hex(o[0].left(11)), hex(bytes({1, 69, 3, 192, 0, 4, 65, 48, 0xE5, 0xC1, 0})));
    EXPECT_EQ(hex(o[1].left(4)), hex(bytes({1, 72, 0, 0})));
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, {{0x3C0, 65}, {0x3C1, 48}, {0x3C2, 0xE5}, {0x3C3, 0xC1}}))
                  .toStdString(),
              std::string());
    flush();
    // A successful configure closes the screen, and the flush lets the deletion run.
    EXPECT_TRUE(tela.isNull());
}

TEST_F(SagTeste, AFailedReadOrAZeroScaleBlocksConfigure)
{
    falhar(3, 77, mudo());
    abrirTela();
    EXPECT_EQ(tela->Label3->text(), QString());
    EXPECT_EQ(tela->txtLmtSag->text(), QString());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    tela->close();
    flush();

    inst().setFaultHook({});
    falhar(67, 0x3C0, mudo());
    abrirTela();
    // A failed block read still shows the range taken from the scale.
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("0 . . .  220  _V"));
    EXPECT_EQ(tela->txtLmtSag->text(), QString());
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    tela->close();
    flush();

    inst().setFaultHook({});
    // A zero voltage scale disables configure in the same way a failed read does.
    inst().setReg(83, 0);
    abrirTela();
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
}

TEST_F(SagTeste, LimitsTheCountsCannotCarryAreRefused)
{
    abrirTela();
    inst().clearRecords();
    // 400 V is 33714.5 counts, beyond any signed 16-bit word, and -400 V is below it; empty and
    // non-numeric texts are refused too, and none of these sends a frame.
    for (const char* texto : {"", "400", "-400", "x"}) {
        tela->txtLmtSwell->setText(QString::fromLatin1(texto));
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado) << texto;
    }
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("Limite Swell")));
}

TEST_F(SagTeste, AnUnansweredWriteIsNotApplied)
{
    abrirTela();
    const QByteArray aplicada = roq->aplicada;
    falhar(69, 0x3C0, mudo());
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(roq->aplicada, aplicada);
    EXPECT_FALSE(tela->fechando());
    // The message names the block's address, 0x3C0 = 960.
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 960")));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(SagTeste, AWriteRefusedWithAnExceptionIsNotApplied)
{
    abrirTela();
    SimFaults f;
    f.exception = 4;
    falhar(69, 0x3C0, f);
    tela->txtLmtSag->setText(QStringLiteral("-5"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_EQ(inst().applyCount(), 0);
    inst().setFaultHook({});
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Configurado);
    // -5 / 220 × 18543 = -421.4, which floors to -422 = 0xFE5A.
    EXPECT_EQ(hex(roq->aplicada.mid(0x3C0, 2)), hex(bytes({254, 90})));   // -422 counts
}
