// The RS485 settings screen against a simulated classic instrument, in
// virtual time.
#include "ajustesteste.h"

#include "classic/settings/frmcnfsr.h"
#include "relogioreal.h"

#include <QTimer>

using namespace ajustesteste;
using Fim = frmCnfSr::Fim;

// The fixture for frmCnfSr. It keeps the opened screen in a QPointer, so tests can see when the
// screen has deleted itself, and it keeps the record of what the instrument applied.
class SerialTeste : public AjustesTeste {
protected:
    void SetUp() override
    {
        AjustesTeste::SetUp();
        // aplicaSerial hands back a shared record that the instrument fills when it applies its
        // serial settings. Later tests read baud, formato and aplicacoes from it.
        aplicada = ClassicSettings::aplicaSerial(inst());
    }
    // Every call opens through Screen::mostrar and replaces tela. A screen left over from an
    // earlier opening is therefore no longer tracked here.
    frmCnfSr* abrirTela()
    {
        tela = abrir<frmCnfSr>();
        return tela;
    }
    // Returns the index of the checked baud button, or -1 when the value that was read matches no
    // button or when nothing was read.
    int marcada1()
    {
        for (std::size_t i = 0; i < tela->Option1.size(); ++i)
            if (tela->Option1[i]->isChecked())
                return int(i);
        return -1;
    }
    int marcada2()
    {
        for (std::size_t i = 0; i < tela->Option2.size(); ++i)
            if (tela->Option2[i]->isChecked())
                return int(i);
        return -1;
    }
    // Becomes null once the screen is deleted. After Configurado and a flush this shows that the
    // screen closed itself.
    QPointer<frmCnfSr> tela;
    std::shared_ptr<const ClassicSettings::SerialAplicada> aplicada;
};

TEST_F(SerialTeste, LoadingShowsTheSettingsTheInstrumentHolds)
{
    // Moves the only instrument from address 1 to 17, so the read can be seen to go to the shared
    // address and to fill the address field from the reply.
    bus->remove(1);
    ClassicSettings::ajustes(bus->add(17));   // baud 5, address 17, byte format 3
    st.gEndereco = 17;
    abrirTela();
    // On RS485, opening sends exactly one frame: the settings read. No query comes before it.
    ASSERT_EQ(ouvidos(17).size(), 1u);
    EXPECT_EQ(hex(ouvidos(17)[0]), hex(bytes({0x11, 0x43, 0x00, 0x52, 0x00, 0xA6, 0x67, 0x3E})));
    // Baud code 5 is shown as button index 4. The Configure test confirms the same offset from the
    // other side: index 1 writes baud code 2. The format codes, by contrast, equal their button
    // index (3 here, 1 there).
    EXPECT_EQ(marcada1(), 4);
    EXPECT_EQ(tela->Option1[4]->text(), QStringLiteral("19200"));
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("17"));
    EXPECT_EQ(marcada2(), 3);
    EXPECT_EQ(tela->Option2[3]->text(), QStringLiteral("8,n,1  -  Msg203  1 Stop Bit"));
    EXPECT_EQ(tela->Option2[0]->text(), QStringLiteral("8,n,2  -  Msg203  2 Stop Bit"));
    EXPECT_EQ(tela->Option2[1]->text(), QStringLiteral("8,e,1  -  Msg204  1 Stop Bit"));
    // The read copies the address it found into gEndInst.
    EXPECT_TRUE(st.gEndInst == 17);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Msg207"));
    EXPECT_EQ(tela->Label2->text(), QStringLiteral("Msg121"));
    EXPECT_EQ(tela->Frame2->title(), QStringLiteral("Baud Rate"));
    EXPECT_EQ(tela->cmdFch->text(), QStringLiteral("Msg073"));
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(SerialTeste, ConfigureWritesBothBlocksAppliesThemAndTheProgramFollows)
{
    // The program's own port settings are set here, so that later checks can prove configuring the
    // instrument leaves them alone.
    st.gBdRt = 9600;
    st.gFmtByt = QStringLiteral("n,8,2");
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // Clears the opening read, so that requests hold only the frames sent by Configurar.
    inst().clearRecords();
    tela->Option1[1]->click();   // 4800
    tela->Option2[1]->click();   // 8,e,1
    tela->txtEndInst->setText(QStringLiteral("12"));
    const qint64 t0 = vc.clock.nowMs();
    // cmdConf_Click runs the whole sequence before returning, in virtual time, and the screen
    // closes itself on Configurado.
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    const qint64 fim = vc.clock.nowMs();
    flush();
    EXPECT_FALSE(tela);

    // After applying, the simulator rehomes the instrument at the new address 12, and address 1 is
    // left empty.
    SimInstrument* novo = bus->instrument(12);
    ASSERT_TRUE(novo);
    EXPECT_FALSE(bus->instrument(1));
    const auto& r = novo->requests();
    // Configurar sends three frames: the write at position 82, the write at position 245, and then
    // the apply.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(hex(r[0].frame), hex(bytes({0x01, 0x45, 0x00, 0x52, 0x00, 0x02, 0x02, 0x0C, 0x8C, 0x6A})));
    EXPECT_EQ(hex(r[1].frame), hex(bytes({0x01, 0x45, 0x00, 0xF5, 0x00, 0x01, 0x01, 0xF6, 0xC9})));
    EXPECT_EQ(hex(r[2].frame), hex(bytes({0x01, 0x48, 0x00, 0x16, 0x00})));
    // Each frame follows the one before it by 800 to 830 virtual ms, which is the pause after each
    // write.
    for (int k : {1, 2}) {
        EXPECT_GE(r[std::size_t(k)].atMs - r[std::size_t(k - 1)].atMs, 800) << k;
        EXPECT_LT(r[std::size_t(k)].atMs - r[std::size_t(k - 1)].atMs, 830) << k;
    }
    // Two pauses of about 800 ms make roughly 1600 ms, so the bound of 1700 leaves no room for a
    // further pause after the apply.
    EXPECT_LT(fim - t0, 1700);
    // Exactly three bytes change: baud code 2 (Option1[1]) at 82, address 12 at 83, and format 1
    // (Option2[1]) at 245.
    EXPECT_EQ(novo->eeprom(), com(antes, {{82, 2}, {83, 12}, {245, 1}}));
    EXPECT_EQ(novo->applyCount(), 1);
    EXPECT_EQ(aplicada->baud, 2);
    EXPECT_EQ(aplicada->formato, 1);
    // The program follows the instrument to its new address, both as the shared address and as the
    // instrument address.
    EXPECT_TRUE(st.gEndereco == 12);
    EXPECT_TRUE(st.gEndInst == 12);
    // The program's own port settings stay.
    EXPECT_TRUE(st.gParCom == "9600,n,8,2");
    EXPECT_TRUE(st.gBdRt == 9600);
    EXPECT_TRUE(st.gFmtByt == "n,8,2");

    // Opened again, the screen reads the instrument at its new address.
    abrirTela();
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("12"));
    // Reading back from address 12 checks the buttons that were written, at index 1 each.
    EXPECT_EQ(marcada1(), 1);
    EXPECT_EQ(marcada2(), 1);
    EXPECT_EQ(hex(novo->requests().back().frame), hex(bytes({0x0C, 0x43, 0x00, 0x52, 0x00, 0xA6, 0x64, 0xB3})));
}

TEST_F(SerialTeste, CodesNoOptionShowsAreWrittenBackUnchanged)
{
    // Stores codes that no button stands for, so nothing is checked when the screen opens. The raw
    // codes are still kept on the screen.
    ClassicSettings::codigosDesconhecidos(inst());
    abrirTela();
    EXPECT_EQ(marcada1(), -1);
    EXPECT_EQ(marcada2(), -1);
    // The screen keeps the raw codes it read, 7 and 9, even though no button shows them.
    EXPECT_EQ(tela->codigoBaud(), 7);
    EXPECT_EQ(tela->codigoFormato(), 9);
    // Configure is enabled because both codes are known, although no button is checked.
    ASSERT_TRUE(tela->cmdConf->isEnabled());
    tela->txtEndInst->setText(QStringLiteral("12"));
    inst().clearRecords();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    SimInstrument* novo = bus->instrument(12);
    ASSERT_TRUE(novo);
    ASSERT_EQ(novo->requests().size(), 3u);
    // Neither the baud nor the format button was touched, so both write frames must carry the
    // codes that were read, unchanged, next to the new address.
    EXPECT_EQ(hex(novo->requests()[0].frame), hex(bytes({0x01, 0x45, 0x00, 0x52, 0x00, 0x02, 0x07, 0x0C, 0x8F, 0x3A})));
    EXPECT_EQ(hex(novo->requests()[1].frame), hex(bytes({0x01, 0x45, 0x00, 0xF5, 0x00, 0x01, 0x09, 0xF7, 0x0F})));
}

TEST_F(SerialTeste, AStoredAddressOfZeroIsRefusedAndGoesNowhere)
{
    // The stored settings hold address 0. The rest of the read stays valid.
    ClassicSettings::enderecoZero(inst());
    // A value of 44 is put in beforehand, so the check below can show that the refused 0 was never
    // copied into gEndInst.
    st.gEndInst = 44;
    abrirTela();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg083"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    // A refused address leaves the field empty rather than showing 0.
    EXPECT_TRUE(tela->txtEndInst->text().isEmpty());
    EXPECT_TRUE(st.gEndInst == 44);
    EXPECT_EQ(marcada1(), 4);   // the rest of the read is shown
    EXPECT_EQ(marcada2(), 3);
    // Configure with the field empty refuses and sends nothing.
    inst().clearRecords();
    // With the field empty, Configurar is refused before anything is sent, and it raises a second
    // message.
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusada);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(SerialTeste, TypedAddresses)
{
    struct Caso {
        const char* texto;
        bool aceito;
    };
    // Only whole numbers from 1 to 255 are taken. Zero, 256, trailing letters, decimals and a lone
    // minus sign are each refused with one message.
    const Caso casos[] = {{"256", false}, {"0", false},    {"1", true},     {"255", true},
                          {"12abc", false}, {"12.5", false}, {"-", false}, {"12", true}};
    abrirTela();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        tela->txtEndInst->clear();
        // Set to 99 before each entry, so a refused entry can be seen to leave gEndInst untouched.
        st.gEndInst = 99;
        dlg->clear();
        tela->txtEndInst->setText(QString::fromLatin1(c.texto));
        // A refused entry raises one message, clears the field and keeps 99. An accepted entry
        // stays in the field and sets gEndInst to its number.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), c.aceito ? 0 : 1);
        EXPECT_EQ(tela->txtEndInst->text(), c.aceito ? QString::fromLatin1(c.texto) : QString());
        EXPECT_TRUE(st.gEndInst == (c.aceito ? QString::fromLatin1(c.texto).toInt() : 99));
    }
    dlg->clear();
    tela->txtEndInst->clear();   // emptying brings no message
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(SerialTeste, ConfigureNeedsBothCodesOfThisOpeningAndTheAccessWord)
{
    // Only the reply to the opening read is damaged. Later replies are sound.
    inst().setNextFaults(SimFaults{.badCrc = true});
    abrirTela();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);   // a damaged reply shows nothing
    EXPECT_EQ(marcada1(), -1);
    EXPECT_TRUE(tela->txtEndInst->text().isEmpty());
    // After a damaged read no baud code is held, so Configurar cannot run on the codes of an
    // earlier opening.
    EXPECT_FALSE(tela->codigoBaud());
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    // Picking a baud alone is not enough; Configure becomes enabled only once both groups have a
    // choice.
    tela->Option1[0]->click();
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    tela->Option2[0]->click();
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    tela->close();
    flush();

    // A different access word: the screen still opens and reads, but configuring stays refused.
    senha("calibracao");
    abrirTela();
    EXPECT_EQ(marcada1(), 4);   // opens and reads all the same
    // The button is disabled, and calling its handler directly is still refused.
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusada);
}

TEST_F(SerialTeste, AReplyOneByteShortRunsIntoTheTimeOut)
{
    // The reply lacks its last byte, so the read waits for the whole time out instead of ending
    // early.
    inst().setNextFaults(SimFaults{.shortByOne = true});
    const qint64 t0 = vc.clock.nowMs();
    abrirTela();
    // The wait lasts at least 5000 virtual ms before the screen gives up.
    EXPECT_GE(vc.clock.nowMs() - t0, 5000);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  170"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(marcada1(), -1);
    EXPECT_TRUE(tela->txtEndInst->text().isEmpty());
}

TEST_F(SerialTeste, Rs232ReadsAndWritesTheInstrumentThatAnswered)
{
    bus->remove(1);
    ClassicSettings::ajustes(bus->add(7));
    ClassicSettings::aplicaSerial(inst(7));
    st.gTpCmn = 232;
    // On RS232, opening first sends a query. The instrument that answers supplies the address,
    // here 7, and the read follows at that address.
    abrirTela();
    // The shared address is taken from the answering instrument, in place of whatever it held
    // before.
    EXPECT_TRUE(st.gEndereco == 7);
    ASSERT_EQ(ouvidos(7).size(), 2u);
    EXPECT_EQ(hex(ouvidos(7)[1]), hex(bytes({0x07, 0x43, 0x00, 0x52, 0x00, 0xA6, 0x65, 0xC8})));
    inst(7).clearRecords();
    // The configure frames go to address 7, taken from the query, and the instrument is not
    // rehomed.
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    ASSERT_EQ(ouvidos(7).size(), 3u);   // the address stays 7
    EXPECT_EQ(hex(ouvidos(7)[0]), hex(bytes({0x07, 0x45, 0x00, 0x52, 0x00, 0x02, 0x05, 0x07, 0x4F, 0xB7})));

    // Without an answer to the query nothing is read.
    st.gEndereco = 3;
    inst(7).clearRecords();
    inst(7).setNextFaults(SimFaults{.noReply = true});
    abrirTela();
    // Only the unanswered query reaches instrument 7; without its answer no read follows and the
    // shared address keeps the value 3.
    EXPECT_EQ(ouvidos(7).size(), 1u);
    EXPECT_TRUE(st.gEndereco == 3);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0"));
}

TEST_F(SerialTeste, AnUnacknowledgedWriteStopsBeforeTheApplyAndTheAddressStays)
{
    // With silencio 2 the first write goes unanswered; with 3 the first write is acknowledged and
    // the second is not.
    for (int silencio : {2, 3}) {   // the first write, then the second
        SCOPED_TRACE(silencio);
        // Each round restores the stored settings, so both rounds start from the same memory.
        ClassicSettings::ajustes(inst());
        inst().clearRecords();
        abrirTela();
        tela->txtEndInst->setText(QStringLiteral("12"));
        const QByteArray antes = inst().eeprom();
        // Counting begins with the frames sent after the hook is set. mudoApos(1) silences the
        // first write, so 2 frames are heard in all. mudoApos(2) lets the first write through and
        // silences the second, so 3 are heard.
        mudoApos(silencio - 1);   // the read is over
        dlg->clear();
        EXPECT_EQ(tela->cmdConf_Click(), Fim::Parou);
        EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0\n")
                                           + QStringLiteral("Escrita não confirmada: memória de configuração, endereço %1").arg(silencio == 2 ? 82 : 245));
        EXPECT_EQ(inst().applyCount(), 0);
        // The sequence stops at the unacknowledged write: no further write and no apply.
        EXPECT_EQ(ouvidos().size(), std::size_t(silencio));
        EXPECT_TRUE(st.gEndereco == 1);
        ASSERT_TRUE(bus->instrument(1));
        flush();
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->cmdConf->isEnabled());
        // Only position 83 differs, because the baud and format written equal those read. The
        // simulator stores even the write it leaves unanswered.
        EXPECT_EQ(inst().eeprom(), com(antes, {{83, 12}}));   // written, but never applied
        // Removes the silence, so the next round and TearDown talk to an instrument that answers.
        inst().setFaultHook({});
        tela->close();
        flush();
    }
}

TEST_F(SerialTeste, AnApplyThePortDoesNotTakeAppliesNothingAndTheScreenStays)
{
    abrirTela();
    tela->Option1[1]->click();   // 4800
    tela->Option2[1]->click();   // 8,e,1
    tela->txtEndInst->setText(QStringLiteral("12"));
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // The port goes away during the pause after the second write.
    SimPort* porta = ports.last();
    // The hook matches only the second write frame, the one pinned as ouvidos()[1]. It lets that
    // frame be answered normally and schedules the port's loss 100 ms later, inside the pause that
    // follows.
    inst().setFaultHook([porta](const QByteArray& q) -> std::optional<SimFaults> {
        if (std::uint8_t(q[1]) == 69 && std::uint8_t(q[3]) == 245)
            Clock::instance().schedule(100, nullptr, [porta] { porta->lose(); });
        return std::nullopt;
    });
    // The lost port stops the sequence before the apply. The screen reports Parou and does not
    // close.
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Parou);
    inst().setFaultHook({});
    vc.clock.settle();
    ASSERT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({0x01, 0x45, 0x00, 0x52, 0x00, 0x02, 0x02, 0x0C, 0x8C, 0x6A})));
    EXPECT_EQ(hex(ouvidos()[1]), hex(bytes({0x01, 0x45, 0x00, 0xF5, 0x00, 0x01, 0x01, 0xF6, 0xC9})));
    EXPECT_EQ(inst().eeprom(), com(antes, {{82, 2}, {83, 12}, {245, 1}}));   // written, never applied
    EXPECT_EQ(inst().applyCount(), 0);
    // The instrument never applied, so the applied record still shows no application.
    EXPECT_EQ(aplicada->aplicacoes, 0);
    ASSERT_TRUE(bus->instrument(1));
    EXPECT_FALSE(bus->instrument(12));
    EXPECT_TRUE(st.gEndereco == 1);
    // The link said once that the port went; nothing more.
    EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg122\nCOM1: simulated device gone")});
    // Flushing deferred deletes shows that the screen did not schedule its own deletion.
    flush();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

TEST_F(SerialTeste, ClosingDuringAPauseSendsNothingMore)
{
    abrirTela();
    tela->txtEndInst->setText(QStringLiteral("12"));
    // The close click is scheduled 400 ms into the 800 ms pause after the first write. The final
    // false argument is passed to schedule as it stands.
    Clock::instance().schedule(400, tela, [this] { tela->cmdFch->click(); }, false);
    // Closing ends the pause at once, and the sequence reports Fechada without sending the second
    // write.
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Fechada);
    EXPECT_EQ(ouvidos().size(), 2u);   // the read and the first write
    EXPECT_TRUE(st.gEndereco == 1);
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(SerialTeste, ThePortSettingsOfTheProgramNeedNotBeConfirmed)
{
    // Even with the program's port settings not confirmed, the screen still opens the port and
    // reads.
    st.gPrtCnf = 0;
    abrirTela();
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(marcada1(), 4);
}

TEST_F(SerialTeste, APortThatCannotOpenLeavesTheScreenOfflineWithOneMessage)
{
    // The port refuses to open. The screen stays open, offline, after one message.
    ports.setOpenError(PortError::AlreadyOpen);
    abrirTela();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // The offline screen's close button has a caption different from the Msg073 of a screen that
    // is online.
    EXPECT_EQ(tela->cmdFch->text(), QStringLiteral("&Fechar"));
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    // Choosing both groups and an address does not enable Configure while the port is offline.
    tela->Option1[0]->click();
    tela->Option2[0]->click();
    tela->txtEndInst->setText(QStringLiteral("3"));
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    EXPECT_TRUE(ouvidos().empty());
}

// The reply wait on the real clock, closed during it.
TEST_F(SerialTeste, ClosingDuringTheReadOnTheRealClock)
{
    // From here on the fixture's virtual clock is replaced by the real one, so the reply wait
    // lasts real time.
    Clock::install(nullptr);
    inst().setFaults(SimFaults{.noReply = true});
    Fecho fecho;
    // When instrument 1 hears its first frame, Fecho closes the frmCnfSr screen registered in
    // st.telas.
    aoOuvir(inst(), 1, [this, &fecho] { fecho.fechar(st.telas.value(QStringLiteral("frmCnfSr"))); });
    abrirTela();
    ASSERT_TRUE(fecho.fechou());
    // Less than 2000 real ms pass after the close, well short of the 5 s wait, so the wait ended
    // when the screen closed.
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the 5 s wait ended at the close
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    flush();
    EXPECT_FALSE(tela);
}
