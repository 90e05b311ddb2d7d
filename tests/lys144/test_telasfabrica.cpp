// The LYS144 factory screens: factory image, serial number and restart,
// against simulated masters in virtual time.
#include "lysteste.h"

#include "lys144/imagemmestre.h"
#include "lys144/telasfabrica.h"

using namespace lysteste;

class FabricaTeste : public LysTeste {
protected:
    void SetUp() override
    {
        LysTeste::SetUp();
        // A master whose memory is not the factory image yet.
        inst().setEeprom(0, QByteArray(SimLys144::kMemoria, char(0x5A)));
        st.gPrtCnf = 0;   // these screens send all the same
    }
};

TEST_F(FabricaTeste, TheImageIsTheOneTheSimulatorKnows)
{
    // The image the program builds must equal the simulator's factory memory byte for byte; both
    // are compared as hex text so a mismatch prints readably.
    EXPECT_EQ(hex(ImagemMestre::fabrica()), hex(SimLys144::memoriaFabrica()));
    const auto q = ImagemMestre::quadros(1);
    // For address 1 the image goes out in five frames. Each header is address, 0x45, start and
    // count as 16-bit values: starts 0, 200, 400, 600 and 800, counts 200, 200, 200, 200 and 150.
    // That makes 950 data bytes, and each frame is its 6-byte header plus its data (206 and 156).
    ASSERT_EQ(q.size(), 5u);
    const int tamanhos[5] = {206, 206, 206, 206, 156};
    const char* cab[5] = {"01 45 00 00 00 c8", "01 45 00 c8 00 c8", "01 45 01 90 00 c8", "01 45 02 58 00 c8",
                          "01 45 03 20 00 96"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(q[std::size_t(k)].size(), tamanhos[k]);
        EXPECT_EQ(hex(q[std::size_t(k)].left(6)), cab[k]);
    }
    // Frame 5: the last tag is sixteen blanks, then three 255s.
    EXPECT_EQ(hex(q[4].right(19)), hex(QByteArray(16, ' ') + bytes({255, 255, 255})));
}

TEST_F(FabricaTeste, OneInstrumentGetsTheImageFrameByFrame)
{
    QPointer<frmCnfLYSPre> t = abrir<frmCnfLYSPre>();
    // With the box unchecked only the instrument at the configured address is written.
    EXPECT_FALSE(t->Check1->isChecked());
    EXPECT_EQ(t->Check1->text(), "Pré configurar vários simultaneamente");
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Escrito);
    // The screen closes itself after a successful write; flush lets the deferred delete run, so
    // the QPointer becomes null.
    flush();
    EXPECT_FALSE(t);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 5u);
    // On the wire each frame is two bytes longer than the one ImagemMestre builds: 208 = 206 + 2
    // and 158 = 156 + 2.
    EXPECT_EQ(o[0].size(), 208);
    EXPECT_EQ(o[4].size(), 158);
    EXPECT_EQ(inst().applyCount(), 0);   // no apply frame follows
    // com() lays the image over the old memory at offset 0, so any byte past the image must keep
    // the filler.
    EXPECT_EQ(hex(inst().eeprom()), hex(com(antes, 0, SimLys144::memoriaFabrica())));
    // Serial number and date read 65535.
    EXPECT_EQ(hex(inst().eeprom().mid(24, 4)), "ff ff ff ff");
}

TEST_F(FabricaTeste, ABroadcastPausesTwoAndAHalfSecondsAfterEachFrame)
{
    SimInstrument& outro = bus->add(2);
    QPointer<frmCnfLYSPre> t = abrir<frmCnfLYSPre>();
    // Checked means broadcast: every frame goes to address 0, and no instrument answers, so the
    // screen waits instead.
    t->Check1->setChecked(true);
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Escrito);
    const auto& r = inst().requests();
    ASSERT_EQ(r.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(std::uint8_t(r[k].frame[0]), 0);
    // A 208-byte frame at 9600 baud with 11 bits per character lasts 208 × 11000 / 9600 = 238.3
    // ms, rounded up to 239. Consecutive frames must therefore start 2739 ± 2 ms apart.
    const int ms208 = int(208 * 11000.0 / 9600 + 0.999);
    for (std::size_t k = 1; k < 5; ++k) {
        EXPECT_GE(r[k].atMs - r[k - 1].atMs, 2500 + ms208 - 2) << k;
        EXPECT_LE(r[k].atMs - r[k - 1].atMs, 2500 + ms208 + 2) << k;
    }
    // Five pauses of 2500 ms add up to 12500, so a pause also follows the last frame.
    EXPECT_GE(vc.clock.nowMs() - t0, 12500);
    // Both instruments take the broadcast; only the 950 image bytes are compared.
    EXPECT_EQ(hex(outro.eeprom().left(950)), hex(SimLys144::memoriaFabrica()));
    EXPECT_EQ(hex(inst().eeprom().left(950)), hex(SimLys144::memoriaFabrica()));
}

TEST_F(FabricaTeste, WithoutAnswerThePreConfigurationStopsAndSaysWhere)
{
    inst().setFaults(SimFaults{.noReply = true});
    QPointer<frmCnfLYSPre> t = abrir<frmCnfLYSPre>();
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Parou);
    // Virtual time runs at least 4000 ms waiting for the acknowledgement before the run gives up.
    EXPECT_GE(vc.clock.nowMs() - t0, 4000);
    // Only the first frame was sent; without its acknowledgement frame 2 never goes out.
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(t->statusPanel(1), "Msg044- quadro 1 de 5");
    // The button is enabled again, so the user can retry.
    EXPECT_TRUE(t->cmdCnf->isEnabled());
}

// A port held by another program, or one that went away: the panel names
// the port, not the instrument, and where the pre-configuration stopped.
TEST_F(FabricaTeste, APreConfigurationOnAPortThatTakesNothingNamesThePort)
{
    // Two passes: "held" fails when the port opens, "lost" opens the port and then loses it.
    for (const bool perdida : {false, true}) {
        SCOPED_TRACE(perdida ? "lost" : "held");
        if (!perdida)
            ports.setOpenError(PortError::AlreadyOpen);
        QPointer<frmCnfLYSPre> t = abrir<frmCnfLYSPre>();
        if (perdida) {
            ports.last()->lose();
            // settle lets the loss be handled before the click.
            vc.clock.settle();
        }
        EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Parou);
        EXPECT_TRUE(ouvidos().empty());
        // The lost port reports Msg122, the held one Msg123, each with the frame where the run
        // stopped.
        EXPECT_EQ(t->statusPanel(1), perdida ? "Msg122- quadro 1 de 5" : "Msg123- quadro 1 de 5");
        EXPECT_TRUE(t->cmdCnf->isEnabled());
        // Close the screen, clear the open error and clear the dialog record, so the second pass
        // starts from nothing.
        t->close();
        flush();
        ports.setOpenError(PortError::None);
        dlg->clear();
    }
}

TEST_F(FabricaTeste, SerialNumberAndDateWords)
{
    QPointer<frmCnfLYSNrS> t = abrir<frmCnfLYSNrS>();
    // These are the texts when the screen opens. They do not come from the filler in memory, which
    // would not read as 2500.
    EXPECT_EQ(t->txtNrSr->text(), "2500");
    EXPECT_EQ(t->txtMesFab->text(), "11");
    EXPECT_EQ(t->txtAnoFab->text(), "03");
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSNrS::Fim::Escrito);
    flush();
    EXPECT_FALSE(t);
    // Serial 2500 goes out as 9, 196 (9 × 256 + 196). The date word is year × 15 + month: 3 × 15 +
    // 11 = 56, sent as 0, 56.
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 69, 0, 24, 0, 4, 9, 196, 0, 56})}));
    EXPECT_EQ(hex(inst().eeprom()), hex(com(antes, 24, bytes({9, 196, 0, 56}))));

    struct Caso {
        int palavra;
        const char* ano;
        const char* mes;
    };
    // Reading splits the word by 15. 56 gives year 3, month 11; 60 gives year 4, month 0; 65535
    // gives year 4369, month 0. A month of 0 is shown although writing refuses it.
    const Caso casos[] = {{56, "3", "11"}, {60, "4", "0"}, {65535, "4369", "0"}};
    t = abrir<frmCnfLYSNrS>();
    for (const Caso& c : casos) {
        // The date word is stored big-endian at offset 26, right after the serial.
        inst().setEeprom(26, bytes({c.palavra >> 8, c.palavra & 255}));
        EXPECT_TRUE(t->Command1_Click());
        EXPECT_EQ(t->txtAnoFab->text(), c.ano);
        EXPECT_EQ(t->txtMesFab->text(), c.mes);
        // The serial read back stays 2500 because offset 24 still holds the earlier write.
        EXPECT_EQ(t->txtNrSr->text(), "2500");
    }
    // Each read sends function 67 with the same address and count layout as the writes.
    EXPECT_EQ(hex(ouvidos().back()), quadro({1, 67, 0, 0, 0, 100}));
}

TEST_F(FabricaTeste, SerialNumbersAndDatesThatDoNotFitAreRefused)
{
    QPointer<frmCnfLYSNrS> t = abrir<frmCnfLYSNrS>();
    struct Caso {
        const char* serie;
        const char* mes;
        const char* ano;
        bool aceito;
    };
    // Accepted ranges: serial 0 to 65535, month 1 to 12, year 0 to 4368, whole numbers only. Year
    // 4368 with month 12 gives 65532, which fits 16 bits. Year 4369 with month 1 would give 65536,
    // which does not.
    const Caso casos[] = {{"65535", "12", "4368", true}, {"0", "1", "0", true},     {"65536", "1", "3", false},
                          {"-1", "1", "3", false},      {"2.5", "1", "3", false},  {"1", "0", "3", false},
                          {"1", "13", "3", false},      {"1", "12", "4369", false}, {"1", "1", "-1", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.serie) + "/" + c.mes + "/" + c.ano);
        // Records and dialogs are cleared, and the screen is reopened for each case, so each count
        // covers one case only.
        inst().clearRecords();
        dlg->clear();
        t = abrir<frmCnfLYSNrS>();
        t->txtNrSr->setText(QString::fromLatin1(c.serie));
        t->txtMesFab->setText(QString::fromLatin1(c.mes));
        t->txtAnoFab->setText(QString::fromLatin1(c.ano));
        const auto fim = t->cmdCnf_Click();
        EXPECT_EQ(fim == frmCnfLYSNrS::Fim::Escrito, c.aceito);
        // A refused entry sends nothing at all.
        EXPECT_EQ(ouvidos().size(), c.aceito ? 1u : 0u);
        if (!c.aceito) {
            EXPECT_EQ(dlg->lastMsg().text, "Msg087");
            EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        }
        flush();
    }
}

TEST_F(FabricaTeste, AWriteWithoutAcknowledgementLeavesTheScreenOpen)
{
    inst().setFaults(SimFaults{.noReply = true});
    QPointer<frmCnfLYSNrS> t = abrir<frmCnfLYSNrS>();
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSNrS::Fim::Parou);
    // Unlike the pre-configuration, the panel shows only the message code, with no frame position.
    EXPECT_EQ(t->statusPanel(1), "Msg044");
    EXPECT_TRUE(t->cmdCnf->isEnabled());
    // The read fails too, and the year box keeps "03" because nothing was read.
    EXPECT_FALSE(t->Command1_Click());
    EXPECT_EQ(t->txtAnoFab->text(), "03");
}

TEST_F(FabricaTeste, RestartSendsTheFourByteFrameAndCloses)
{
    QPointer<frmCnfLYSRinc> t = abrir<frmCnfLYSRinc>();
    t->cmdCnf_Click();
    flush();
    EXPECT_FALSE(t);
    // The frame has only the address and function 72; the two bytes added on the wire make four.
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 72})}));
    // The simulator counts this frame as an apply, unlike the pre-configuration write.
    EXPECT_EQ(inst().applyCount(), 1);
}

// A restart that the port does not take (held by another program, or gone)
// restarts nothing: the screen says why and stays open.
TEST_F(FabricaTeste, ARestartThePortDoesNotTakeKeepsTheScreenOpen)
{
    for (const bool perdida : {false, true}) {
        SCOPED_TRACE(perdida ? "lost" : "held");
        if (!perdida)
            ports.setOpenError(PortError::AlreadyOpen);
        QPointer<frmCnfLYSRinc> t = abrir<frmCnfLYSRinc>();
        if (perdida) {
            ports.last()->lose();
            vc.clock.settle();
        }
        const int caixas = dlg->count(DialogCall::Kind::Msg);
        // The port already raised one message box, either when it failed to open or when it was
        // lost.
        EXPECT_EQ(caixas, 1);   // the port's, when it was opened or lost
        t->cmdCnf_Click();
        flush();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->isVisible());
        EXPECT_TRUE(t->cmdCnf->isEnabled());
        // A held port raises a second box on the click. A lost port adds no box and shows the
        // reason in the panel only.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), perdida ? caixas : caixas + 1);
        EXPECT_TRUE(dlg->lastMsg().text.startsWith(perdida ? "Msg122" : "Msg123")) << dlg->lastMsg().text.toStdString();
        EXPECT_EQ(t->statusPanel(1), perdida ? "Msg122" : "Msg123");
        EXPECT_TRUE(ouvidos().empty());
        EXPECT_EQ(inst().applyCount(), 0);
        t->close();
        flush();
        ports.setOpenError(PortError::None);
        dlg->clear();
    }
}

TEST_F(FabricaTeste, ClosingDuringABroadcastPauseEndsTheRun)
{
    QPointer<frmCnfLYSPre> t = abrir<frmCnfLYSPre>();
    t->Check1->setChecked(true);
    // The close is set at 3000 ms. The second frame starts at about 2739 ms, so the close lands
    // inside the pause after it.
    vc.clock.schedule(3000, t.data(), [t] { t->close(); }, false);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Fechada);
    // The run ends as soon as the close lands and does not wait out the 2500 ms pause.
    EXPECT_LT(vc.clock.nowMs(), 3100);
    EXPECT_EQ(ouvidos().size(), 2u);   // nothing more after the close
    flush();
    EXPECT_FALSE(t);
}
