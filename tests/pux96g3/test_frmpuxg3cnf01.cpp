// The field configuration screen of the PUX96 G3 against its simulator, in
// virtual time (one wait on the real clock).
#include "puxteste.h"

#include "pux96g3/config/frmpuxg3cnf01.h"
#include "relogioreal.h"

#include <QTimer>

using namespace puxteste;
using Fim = frmPUXG3Cnf_01::Fim;

class CamposTeste : public PuxTeste {
protected:
    frmPUXG3Cnf_01* abrirTela()
    {
        tela = abrir<frmPUXG3Cnf_01>();
        return tela;
    }
    QPointer<frmPUXG3Cnf_01> tela;
};

TEST_F(CamposTeste, LoadingShowsTheFields)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar  PUX96"));
    // The boxes show the memory as read: secondary 115, primary 13.8 with kV chosen, 100 A, and
    // secondary current 5.00.
    EXPECT_EQ(tela->txtUsc->text(), QStringLiteral("115"));
    EXPECT_EQ(tela->txtUpm->text(), dec("13.8"));
    EXPECT_EQ(tela->txtIpm->text(), QStringLiteral("100"));
    EXPECT_EQ(tela->lblIsec->text(), dec("5.00"));
    EXPECT_TRUE(tela->Option1[1]->isChecked());   // kV
    EXPECT_TRUE(tela->Option2[0]->isChecked());   // A
    EXPECT_TRUE(tela->Check1->isChecked());
    EXPECT_TRUE(tela->Check2->isChecked());
    EXPECT_TRUE(tela->Option3[3]->isChecked());
    EXPECT_TRUE(tela->optEng[4]->isChecked());
    // mTpRede and mCpEng hold the codes 3 and 5, while the chosen buttons sit at indexes 3 and 4.
    EXPECT_EQ(tela->mTpRede(), 3);
    EXPECT_EQ(tela->mCpEng(), 5);
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("138"));
    EXPECT_FALSE(tela->Command2->isVisible());
    EXPECT_EQ(st.gIpm.toText(), QStringLiteral("100"));
    EXPECT_EQ(st.gUsc.toNumber(), 115);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(tela->Command3->isEnabled());
    // The reads: identification, then 50 bytes from 16.
    ASSERT_EQ(ouvidosFn(67).size(), 1u);
    EXPECT_EQ(hex(ouvidosFn(67)[0]), hex(withCrc(bytes({1, 67, 0, 16, 0, 50}))));
}

TEST_F(CamposTeste, ConfigurarWritesTheChangedCurrentAndThePowerThenApplies)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->txtIpm->setText(QStringLiteral("200"));
    inst().clearRecords();
    // Configurar writes six blocks with function 70, each with one 0 byte after its data, then
    // applies with function 72 and closes.
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    // 13.8 kV x 200 A = 2.76 MW: power words 276, 2, 6.
    EXPECT_EQ(inst().eeprom(), com(antes, {{23, 200}, {34, 1}, {35, 20}}));
    // Blocks in order: current at 22 (200); voltage at 28 (138, 1 decimal, exponent 3 for 13.8
    // kV); power at 34; secondary at 16; energy field at 42 (5); network type at 40 (3).
    const std::vector<QByteArray> esperados = {
        withCrc(bytes({1, 70, 0, 22, 0, 6, 0, 200, 0, 0, 0, 0, 0})),
        withCrc(bytes({1, 70, 0, 28, 0, 6, 0, 138, 0, 1, 0, 3, 0})),
        withCrc(bytes({1, 70, 0, 34, 0, 6, 1, 20, 0, 2, 0, 6, 0})),
        withCrc(bytes({1, 70, 0, 16, 0, 4, 0, 115, 0, 0, 0})),
        withCrc(bytes({1, 70, 0, 42, 0, 2, 0, 5, 0})),
        withCrc(bytes({1, 70, 0, 40, 0, 2, 0, 3, 0})),
        withCrc(bytes({1, 72, 0, 0})),
    };
    ASSERT_EQ(inst().requests().size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(hex(inst().requests()[i].frame), hex(esperados[i])) << i;
    EXPECT_EQ(inst().applyCount(), 1);
    // The applied image is the whole memory after the writes.
    EXPECT_EQ(pux->roq->aplicada, inst().eeprom());
    flush();
    EXPECT_TRUE(tela.isNull() || !tela->isVisible());
}

TEST_F(CamposTeste, ChoicesAndUnitsAreWrittenEvenWithTheirFramesHidden)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->Check1->setChecked(false);   // the multiple frame hides; "kV" still counts
    // "1,5" is written as 15 at 28 with the 1 decimal already there, though gUpm holds 1.
    tela->txtUpm->setText(QStringLiteral("1,5"));
    EXPECT_EQ(st.gUpm.toNumber(), 1);
    tela->Option3[0]->click();
    tela->optEng[7]->click();
    tela->Option2[1]->click();   // kA
    // Byte 27 gets exponent 3 for kA and 29 the voltage 15. Bytes 35 and 37 get power 150 with 0
    // decimals, 41 network type 0, and 43 energy field 8 from optEng[7].
    ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
    // 1.5 kV x 100 kA = 150 MW: 150, 0, 6.
    EXPECT_EQ(inst().eeprom(), com(antes, {{27, 3}, {29, 15}, {35, 150}, {37, 0}, {41, 0}, {43, 8}}));
}

TEST_F(CamposTeste, EntryCheckRefusesAndEmptiesTheBox)
{
    abrirTela();
    // Each setText runs the entry check at once: 1234 is refused with Msg087 and the box emptied,
    // though gUsc already took 1234.
    tela->txtUsc->setText(QStringLiteral("1234"));
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg087"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(tela->txtUsc->text(), QString());
    EXPECT_EQ(st.gUsc.toNumber(), 1234);   // what passed the characters stays stored
    // A letter gives Msg085 and a second point Msg084, one message per refusal.
    tela->txtIpm->setText(QStringLiteral("1x"));
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg085"));
    tela->txtUpm->setText(QStringLiteral("1.2."));
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg084"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 3);
}

TEST_F(CamposTeste, ConfigurarRefusesAnEmptyBox)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // An empty box is caught at Configurar with Msg087; no frame goes out and the screen stays
    // open.
    tela->txtUsc->clear();
    inst().clearRecords();
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg087"));
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_EQ(inst().eeprom(), antes);
    EXPECT_TRUE(tela->isVisible());
}

TEST_F(CamposTeste, AWriteWithoutAcknowledgementStopsBeforeTheApply)
{
    abrirTela();
    tela->txtIpm->setText(QStringLiteral("200"));
    falhar(70, 34, mudo());   // the power words go unanswered
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    // Blocks at 22 and 28 are acknowledged and the one at 34 is not, so writing stops with a
    // message naming 34 and no apply.
    EXPECT_EQ(ouvidosFn(70).size(), 3u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->Command3->isEnabled());
    ASSERT_GE(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("34"))) << dlg->lastMsg().text.toStdString();
}

TEST_F(CamposTeste, A13800VoltFieldIsRefusedAtLoad)
{
    // Voltage 13800 with three decimals in byte 31 is 13.8, as gUpm holds. The box refuses those
    // digits, so it stays empty after one Msg087.
    inst().eeprom()[28] = char(13800 >> 8);
    inst().eeprom()[29] = char(13800 & 0xFF);
    inst().eeprom()[31] = 3;
    abrirTela();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg087"));
    EXPECT_EQ(tela->txtUpm->text(), QString());
    EXPECT_DOUBLE_EQ(st.gUpm.toNumber(), 13.8);
    // ...and "Configurar" will not write a voltage of 0.
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
}

TEST_F(CamposTeste, CodesNoOptionShowsAreWrittenBack)
{
    // Network type 7 and energy field -2 (0xFFFE) match no button, so none is checked; Configurar
    // writes the codes as read and the memory ends equal.
    inst().eeprom()[41] = 7;    // network type 7
    inst().eeprom()[42] = char(0xFF);
    inst().eeprom()[43] = char(0xFE);   // energy field -2 as read
    abrirTela();
    for (QRadioButton* o : tela->Option3)
        EXPECT_FALSE(o->isChecked());
    for (QRadioButton* o : tela->optEng)
        EXPECT_FALSE(o->isChecked());
    const QByteArray antes = inst().eeprom();
    ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(CamposTeste, FailedReadLeavesTheBoxesAndConfigurarRefuses)
{
    // Every function-67 read goes unanswered: panel 1 shows Msg044, the boxes stay empty, and
    // Configurar stays disabled and refuses without a frame.
    falhar(67, -1, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(tela->txtUsc->text(), QString());
    EXPECT_FALSE(tela->Command3->isEnabled());
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidosFn(70).empty());
}

TEST_F(CamposTeste, EnergyResetThenEnergyFieldFour)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // The energy reset is a function-16 write of 90 to register 390 (1,134), followed by a
    // function-70 write of 4 at 42, with no apply.
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    ASSERT_EQ(inst().requests().size(), 2u);
    EXPECT_EQ(hex(inst().requests()[0].frame), hex(withCrc(bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0}))));
    EXPECT_EQ(hex(inst().requests()[1].frame), hex(withCrc(bytes({1, 70, 0, 42, 0, 2, 0, 4, 0}))));
    EXPECT_EQ(pux->roq->resetsEnergia, 1);
    EXPECT_EQ(inst().eeprom(), com(antes, {{43, 4}}));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(tela->optEng[4]->isChecked());   // the screen keeps its choice
    EXPECT_EQ(tela->mCpEng(), 5);
}

TEST_F(CamposTeste, ASecondaryValueOfZeroClearsTheTicks)
{
    // Secondary voltage 0 and H2 0 clear both ticks and hide frames 2 and 4.
    inst().eeprom()[17] = 0;   // secondary voltage 0
    inst().eeprom()[48] = 0;   // H2 0: secondary current 0
    inst().eeprom()[49] = 0;
    abrirTela();
    EXPECT_FALSE(tela->Check1->isChecked());
    EXPECT_FALSE(tela->Check2->isChecked());
    EXPECT_FALSE(tela->Frame2->isVisibleTo(tela));
    EXPECT_FALSE(tela->Frame4->isVisibleTo(tela));
    EXPECT_EQ(tela->lblIsec->text(), dec("0.00"));
}

class CamposTeste9 : public CamposTeste {
protected:
    // Overrides the fixture's revision with 9.
    int revisao() const override { return 9; }
};

TEST_F(CamposTeste9, BelowRevisionTenTheSecondaryCurrentIsTheWordAt58)
{
    // Below revision 10 the secondary current comes from the word at 58 in tenths: 10 shows 1.00.
    inst().eeprom()[59] = 10;   // 1.0 A in tenths
    abrirTela();
    EXPECT_EQ(tela->lblIsec->text(), dec("1.00"));
}

TEST(CamposRelogio, ClosingDuringTheReadEndsItAtOnce)
{
    ProgramState st;
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    // On the slow line the revision read's reply wait (8 request and 15
    // reply bytes) lasts 5 s, beyond the screen's own 2 s.
    st.gParCom = linhaLenta();
    st.gEndereco = 1;
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    // The instrument never replies, and the first heard frame closes the screen found through
    // st.telas, on the real clock.
    Pux96G3Sim::persona(bus->add(1));
    SimFaults f;
    f.noReply = true;
    bus->instrument(1)->setFaults(f);
    Fecho fecho;
    aoOuvir(*bus->instrument(1), 1,
            [&st, &fecho] { fecho.fechar(st.telas.value(QStringLiteral("frmPUXG3Cnf_01"))); });
    Screen::mostrar<frmPUXG3Cnf_01>(st);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    EXPECT_EQ(bus->instrument(1)->requests().size(), 1u);   // nothing after the first frame
    // Deletes the closed screen before the scopes end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
