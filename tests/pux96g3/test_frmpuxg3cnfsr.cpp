// The RS485 port screen of the PUX96 G3 against its simulator, in virtual
// time (the pause once on the real clock).
#include "puxteste.h"

#include "pux96g3/config/frmpuxg3cnfsr.h"
#include "pux96g3/config/serialpux.h"
#include "relogioreal.h"

#include <QTimer>

using namespace puxteste;
using Fim = frmPUXG3CnfSr::Fim;

// The reply holds address 1, function 67, a count of 6, three big-endian words (2, 17, 3) and two
// trailing bytes. The fields come out as format 2, address 17 and baud code 3, in that word order.
TEST(SerialPux, RecordBytes)
{
    const SerialPux::Registro r = SerialPux::decodificar(bytes({1, 67, 6, 0, 2, 0, 17, 0, 3, 0xAA, 0xBB}));
    EXPECT_EQ(r.baud, 3);
    EXPECT_EQ(r.formato, 2);
    EXPECT_EQ(r.endereco, 17);
    // escrita builds a function-70 frame at start 0,166 for six bytes. The words follow in the
    // same order as the reply (format, address, baud), each written as a zero high byte and then
    // the value.
    EXPECT_EQ(hex(SerialPux::escrita(1, r)), hex(bytes({1, 70, 0, 166, 0, 6, 0, 2, 0, 17, 0, 3})));
    // The first argument is the frame's device address. The braced values come out as words 7, 255
    // and 0 in the same word order as the line above.
    EXPECT_EQ(hex(SerialPux::escrita(9, {7, 255, 0})), hex(bytes({9, 70, 0, 166, 0, 6, 0, 7, 0, 255, 0, 0})));
    EXPECT_EQ(hex(SerialPux::leitura(1)), hex(bytes({1, 67, 0, 166, 0, 6})));
}

// The screen is kept in a QPointer, so a later check sees null once the widget has been destroyed.
class SerialTeste : public PuxTeste {
protected:
    frmPUXG3CnfSr* abrirTela()
    {
        tela = abrir<frmPUXG3CnfSr>();
        return tela;
    }
    // Copies the given bytes into the simulated EEPROM from offset 166, where the RS485 record
    // lives. Call it before abrirTela so the load reads them.
    void registro(std::initializer_list<int> b)
    {
        int a = 166;
        for (int v : b)
            inst().eeprom()[a++] = char(v);
    }
    QPointer<frmPUXG3CnfSr> tela;
};

// The record is format 2, address 17 and baud code 3.
TEST_F(SerialTeste, LoadingShowsTheRecordAndTranslatedCaptions)
{
    registro({0, 2, 0, 17, 0, 3});
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Msg207"));
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("RS485_1"));
    EXPECT_EQ(tela->Label2->text(), QStringLiteral("Msg121"));
    EXPECT_EQ(tela->cmdConf->text(), QStringLiteral("Msg020"));
    EXPECT_EQ(tela->cmdFch->text(), QStringLiteral("Msg073"));
    EXPECT_EQ(tela->Option2[0]->text(), QStringLiteral("8,n,2  -  Msg203  2 Stop Bit"));
    EXPECT_EQ(tela->Option2[2]->text(), QStringLiteral("8,o,1  -  Msg205  1 Stop Bit"));
    // Index 3 of the array is the control numbered 6; baud code 3 selects it.
    EXPECT_EQ(tela->Option1[3]->objectName(), QStringLiteral("Option1(6)"));
    EXPECT_TRUE(tela->Option1[3]->isChecked());   // 38400
    EXPECT_TRUE(tela->Option2[2]->isChecked());
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("17"));
    EXPECT_EQ(st.gEndInst.toNumber(), 17);
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    // Loading sends one function-67 request for the six record bytes, with its CRC.
    EXPECT_EQ(hex(ouvidosFn(67).at(0)), hex(withCrc(bytes({1, 67, 0, 166, 0, 6}))));
}

// Only two frames go out: the write of the unchanged record and the apply frame 1,72,0,0. The
// apply waits at least 800 ms of virtual time after the click. Applying moves the meter to the
// record's address 17, and gEndereco follows.
TEST_F(SerialTeste, WritingBackUnchangedSendsTheSameSixBytesThenApplies)
{
    registro({0, 2, 0, 17, 0, 3});
    abrirTela();
    SimInstrument& m = inst();
    const QByteArray antes = m.eeprom();
    m.clearRecords();
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    ASSERT_EQ(m.requests().size(), 2u);
    EXPECT_EQ(hex(m.requests()[0].frame), hex(withCrc(bytes({1, 70, 0, 166, 0, 6, 0, 2, 0, 17, 0, 3}))));
    EXPECT_EQ(hex(m.requests()[1].frame), hex(withCrc(bytes({1, 72, 0, 0}))));
    EXPECT_GE(m.requests()[1].atMs - t0, 800);
    EXPECT_EQ(m.eeprom(), antes);
    EXPECT_EQ(st.gEndereco.toNumber(), 17);
    EXPECT_EQ(bus->instrument(17), &m);   // the meter now answers at 17
    EXPECT_EQ(bus->instrument(1), nullptr);
}

TEST_F(SerialTeste, ANewAddressAndBaudRate)
{
    abrirTela();
    SimInstrument& m = inst();
    const QByteArray antes = m.eeprom();
    tela->txtEndInst->setText(QStringLiteral("255"));
    tela->Option1[2]->click();   // 19200
    tela->Option2[3]->click();   // 8,n,1
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    EXPECT_EQ(bus->instrument(255), &m);
    // Worked bytes: 167 is the low byte of the format word (option 3 gives code 3), 169 the low
    // byte of the address (255), and 171 the low byte of the baud word (option 2 gives code 2).
    EXPECT_EQ(m.eeprom(), com(antes, {{167, 3}, {169, 255}, {171, 2}}));
    EXPECT_EQ(st.gEndereco.toNumber(), 255);
    EXPECT_EQ(pux->enderecosMudados, 1);
}

TEST_F(SerialTeste, AddressesOutside1To255AreRefused)
{
    // Address word 1,44 is 300.
    registro({0, 0, 1, 44, 0, 1});   // 300 read from the meter
    abrirTela();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg083"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    // The out-of-range value is not put in the box.
    EXPECT_EQ(tela->txtEndInst->text(), QString());
    // The empty box: " Configurar" refuses rather than write address 0.
    inst().clearRecords();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusado);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_TRUE(inst().requests().empty());
    // Typing: "25" passes, the third digit of "300" does not.
    tela->txtEndInst->setText(QStringLiteral("25"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    tela->txtEndInst->setText(QStringLiteral("300"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 3);
    EXPECT_EQ(tela->txtEndInst->text(), QString());
    // The rejected "300" leaves the last accepted value, 25.
    EXPECT_EQ(st.gEndInst.toNumber(), 25);
}

// Format 9 and baud 7 match no option. Writing back must still keep both codes byte for byte.
TEST_F(SerialTeste, CodesNoOptionShowsAreWrittenBackAsRead)
{
    registro({0, 9, 0, 1, 0, 7});
    abrirTela();
    for (QRadioButton* o : tela->Option1)
        EXPECT_FALSE(o->isChecked());
    for (QRadioButton* o : tela->Option2)
        EXPECT_FALSE(o->isChecked());
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(SerialTeste, WithoutTheAccessWordConfigurarStaysDisabled)
{
    // With this access word the address is still read and shown, but the handler refuses even when
    // called directly, and no function-70 frame is sent.
    senha("diagnostico");
    abrirTela();
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("1"));
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidosFn(70).empty());
}

TEST_F(SerialTeste, AnRs232LinkReadsFromAddress1)
{
    // On an RS232 link the stored address 9 is replaced by 1 before the record is read.
    st.gTpCmn = 232;
    st.gEndereco = 9;
    abrirTela();
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("1"));
}

TEST_F(SerialTeste, NoReplyAtLoadIsOneBoxAndAScreenWithoutSelections)
{
    // Function-67 requests get no reply.
    falhar(67, -1, mudo());
    abrirTela();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    EXPECT_EQ(tela->txtEndInst->text(), QString());
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

TEST_F(SerialTeste, AnUnacknowledgedWriteAppliesNothingAndKeepsTheAddress)
{
    abrirTela();
    tela->txtEndInst->setText(QStringLiteral("42"));
    falhar(70, -1, mudo());
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Falhou);
    // The box carries the no-reply text, a newline, and the record's start 166.
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("Instrumento não responde InBufferCount  0\n")));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("166")));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    EXPECT_TRUE(tela->isVisible());
    // Configurar stays enabled so the write can be tried again.
    EXPECT_TRUE(tela->cmdConf->isEnabled());
}

TEST_F(SerialTeste, AnApplyThePortDoesNotTakeKeepsTheAddressAndTheScreen)
{
    abrirTela();
    tela->txtEndInst->setText(QStringLiteral("42"));
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // The port goes away during the pause between the write and the apply.
    SimPort* porta = ports.last();
    // On hearing the write, the hook schedules the port's loss 300 ms later, inside the 800 ms
    // pause. It returns nullopt, so the write itself is answered normally.
    inst().setFaultHook([porta](const QByteArray& q) -> std::optional<SimFaults> {
        if (std::uint8_t(q[1]) == 70)
            Clock::instance().schedule(300, nullptr, [porta] { porta->lose(); });
        return std::nullopt;
    });
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Falhou);
    // The hook is cleared so it cannot act on later frames.
    inst().setFaultHook({});
    vc.clock.settle();
    ASSERT_EQ(inst().requests().size(), 1u);
    // Data words 0, 42 and 1: format 0 and baud 1 come from the seeded record, address 42 from the
    // box. 0x87,0x27 is the CRC.
    EXPECT_EQ(hex(inst().requests()[0].frame),
              hex(bytes({0x01, 0x46, 0x00, 0xA6, 0x00, 0x06, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x01, 0x87, 0x27})));
    EXPECT_EQ(inst().eeprom(), com(antes, {{169, 42}}));   // written, never applied
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(bus->instrument(1), &inst());
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    // The only box is the port's own loss message; the failed apply adds none.
    EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg122\nCOM1: simulated device gone")});
    // flush runs pending events so that a deferred deletion of the screen would show as a null
    // tela.
    flush();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

// The port went away before Configure: the record's write cannot go out, and
// the link's box of the loss stays the only one. Nothing is written or
// applied, the address stays, and the screen stays open.
TEST_F(SerialTeste, AWriteOnAPortThatWentAwayShowsOnlyThePortsBox)
{
    abrirTela();
    tela->txtEndInst->setText(QStringLiteral("42"));
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    dlg->clear();
    // The port is lost first, and settling lets its loss box appear before Configurar is clicked.
    ports.last()->lose();
    vc.clock.settle();
    const QStringList perdida{QStringLiteral("Msg122\nCOM1: simulated device gone")};
    ASSERT_EQ(dlg->msgTexts(), perdida);

    EXPECT_EQ(tela->cmdConf_Click(), Fim::Falhou);
    vc.clock.settle();
    EXPECT_EQ(dlg->msgTexts(), perdida);
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_EQ(inst().eeprom(), antes);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    flush();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

TEST(SerialRelogio, ClosingDuringThePauseSendsNoApply)
{
    ProgramState st;
    // Maps Msg001 to Msg218 each to its own key, zero-padded to three digits (7 gives "Msg007"),
    // so captions read as keys.
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    QTemporaryDir dir;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    // Writes the access data into the temporary directory and sets the session to the "fabrica"
    // word, the one the configure path is exercised with here.
    gravarAcessoTeste(dir.path());
    st.gSenha = palavraTeste(QLatin1String("fabrica"));
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    Pux96G3Sim::persona(bus->add(1));
    auto* tela = Screen::mostrar<frmPUXG3CnfSr>(st);
    tela->txtEndInst->setText(QStringLiteral("5"));
    // The write is answered within a few ms; the pause runs 800 ms after it,
    // and the close comes 50 ms into it.
    Fecho fecho;
    // n = 1: the close is posted 50 ms after the meter hears the next request, the record's write.
    aoOuvir(*bus->instrument(1), 1, [tela, &fecho] { fecho.fechar(tela); }, 50);
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 400);   // the pause ended at the close
    EXPECT_EQ(bus->instrument(1)->applyCount(), 0);
    // Only the write reached the meter; the apply never went out.
    EXPECT_EQ(bus->instrument(1)->writes().size(), 1u);
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    // Runs pending deferred deletions, such as the closed screen's, while the bus and the scopes
    // it uses still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
