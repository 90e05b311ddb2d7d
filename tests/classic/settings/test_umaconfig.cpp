// The one-setting screens (display language, fault summary, local
// configuration, generation or consumption, word format) against a simulated
// classic instrument, in virtual time.
#include "ajustesteste.h"

#include "classic/settings/telaumaconfig.h"
#include "mainwindow/configfile.h"

using namespace ajustesteste;
using Fim = TelaUmaConfig::Fim;

// Fixture for the one-setting screens. It opens a screen and inspects its radio buttons.
class UmaConfigTeste : public AjustesTeste {
public:
    // Keeps the opened screen in a QPointer, so a screen that closes and is deleted reads as null
    // in later checks.
    template <class T>
    T* abrirTela()
    {
        tela = abrir<T>();
        return static_cast<T*>(tela.data());
    }

protected:
    // True when radio button i of the screen is checked. i must index OptCfLc.
    bool marcada(int i) { return tela->OptCfLc[std::size_t(i)]->isChecked(); }
    // Number of checked radio buttons: 0 when nothing is shown, and 1 after any choice.
    int marcadas()
    {
        int n = 0;
        for (QRadioButton* o : tela->OptCfLc)
            n += o->isChecked();
        return n;
    }
    QPointer<TelaUmaConfig> tela;
};

// ---- The write of each screen ----

TEST_F(UmaConfigTeste, EachScreenWritesTheChoiceThenItsRamCopyAndCloses)
{
    // One row per screen: the option to click, the two frames expected, the pause between them,
    // the bytes each memory must gain, and whether the main window is disabled while the screen is
    // open.
    struct Caso {
        const char* tela;
        std::function<TelaUmaConfig*(UmaConfigTeste&)> abrir;
        int opcao;
        QByteArray ee, ram;         // the two frames, CRC included
        int pausaMs;                // from the first frame to the second
        std::map<int, int> mudaEe, mudaRam;
        bool principalDesabilitada;
    };
    // frmCfId writes option 2 as 3 to EEPROM 241 and as 32 to RAM 0x3DA4. It waits 200 ms between
    // the frames, while the other screens wait 100 ms.
    const Caso casos[] = {
        {"frmCfId", [](UmaConfigTeste& t) { return t.abrirTela<frmCfId>(); }, 2,
         bytes({0x01, 0x45, 0x00, 0xF1, 0x00, 0x01, 0x03, 0x76, 0x38}),
         bytes({0x01, 0x44, 0x3D, 0xA4, 0x00, 0x01, 0x20, 0x4A, 0x39}), 200, {{241, 3}}, {{0x3DA4, 32}}, true},
        {"frmRsFlh", [](UmaConfigTeste& t) { return t.abrirTela<frmRsFlh>(); }, 0,
         bytes({0x01, 0x45, 0x00, 0xF0, 0x00, 0x01, 0x01, 0xF6, 0x05}),
         bytes({0x01, 0x44, 0x3D, 0xA2, 0x00, 0x01, 0x01, 0x8A, 0xA9}), 100, {{240, 1}}, {{0x3DA2, 1}}, false},
        {"frmCfLc", [](UmaConfigTeste& t) { return t.abrirTela<frmCfLc>(); }, 0,
         bytes({0x01, 0x45, 0x00, 0x87, 0x00, 0x01, 0x00, 0x2C, 0x71}),
         bytes({0x01, 0x44, 0x0B, 0x6E, 0x00, 0x01, 0x00, 0xBC, 0x3D}), 100, {{135, 0}}, {{0x0B6E, 0}}, true},
        {"frmGrCn", [](UmaConfigTeste& t) { return t.abrirTela<frmGrCn>(); }, 0,
         bytes({0x01, 0x45, 0x00, 0xF4, 0x00, 0x01, 0x00, 0x36, 0xF5}),
         bytes({0x01, 0x44, 0x02, 0x50, 0x00, 0x01, 0x00, 0x6D, 0xD4}), 100, {{244, 0}}, {{0x0250, 0}}, false},
        {"FrmWrd", [](UmaConfigTeste& t) { return t.abrirTela<FrmWrd>(); }, 1,
         bytes({0x01, 0x45, 0x00, 0xF3, 0x00, 0x01, 0x01, 0xF6, 0x41}),
         bytes({0x01, 0x44, 0x00, 0x59, 0x00, 0x01, 0x01, 0xD6, 0x48}), 100, {{243, 1}}, {{0x0059, 1}}, false},
    };
    // The screens' state starts at values other than the chosen ones, so the checks at 198 to 200
    // show the write changed them: frmCfId's option 2 gives 3, frmRsFlh's option 0 gives 1, and
    // frmCfLc's option 0 gives 0.
    st.gIdmDsp = 1;
    st.gRsFlh = 2;
    st.gCfLc = 16;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tela);
        const QByteArray eeAntes = inst().eeprom();
        const QByteArray ramAntes = inst().ram();
        // Clears the instrument's records so that ouvidos() and requests() hold only this screen's
        // frames.
        inst().clearRecords();
        c.abrir(*this);
        ASSERT_TRUE(tela);
        EXPECT_EQ(tela->objectName(), QLatin1String(c.tela));
        EXPECT_EQ(main.isEnabled(), !c.principalDesabilitada);
        tela->OptCfLc[std::size_t(c.opcao)]->click();
        ASSERT_TRUE(tela->cmdCfg->isEnabled());
        // The screens that read the setting heard their read first.
        const std::size_t antes = inst().requests().size();
        EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrita);
        // The time Configure returns, taken before flush() lets the screen be deleted.
        const qint64 fechou = vc.clock.nowMs();
        flush();
        EXPECT_FALSE(tela);
        EXPECT_TRUE(main.isEnabled());

        const std::vector<QByteArray> f = ouvidos();
        ASSERT_EQ(f.size(), antes + 2);
        EXPECT_EQ(hex(f[antes]), hex(c.ee));
        EXPECT_EQ(hex(f[antes + 1]), hex(c.ram));
        // The gap between the EEPROM frame and the RAM frame must be the row's pause, with less
        // than 20 ms of slack.
        const qint64 intervalo = quando(int(antes) + 1) - quando(int(antes));
        EXPECT_GE(intervalo, c.pausaMs);
        EXPECT_LT(intervalo, c.pausaMs + 20);
        // After the RAM frame, Configure waits another 100 to 119 ms before it returns and the
        // screen closes.
        EXPECT_GE(fechou - quando(int(antes) + 1), 100);
        EXPECT_LT(fechou - quando(int(antes) + 1), 120);
        // Only the listed bytes change in each memory. com() applies the row's map to the earlier
        // copy.
        EXPECT_EQ(inst().eeprom(), com(eeAntes, c.mudaEe));
        EXPECT_EQ(inst().ram(), com(ramAntes, c.mudaRam));
        // These screens never send an apply, so the RS485 settings are left alone.
        EXPECT_EQ(inst().applyCount(), 0);
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    }
    EXPECT_TRUE(st.gIdmDsp == 3);
    EXPECT_TRUE(st.gRsFlh == 1);
    EXPECT_TRUE(st.gCfLc == 0);
}

// The test translation gives message ids as text. Captions the screen translates show "MsgNNN",
// and the ones it does not translate keep their literal Portuguese.
TEST_F(UmaConfigTeste, CaptionsComeFromTheTranslationWhereTheScreenTranslatesThem)
{
    abrirTela<frmCfId>();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Msg183"));
    EXPECT_EQ(tela->Frame1->title(), QStringLiteral("Msg010"));
    EXPECT_EQ(tela->OptCfLc[3]->text(), QStringLiteral("Msg004"));
    EXPECT_EQ(tela->cmdCfg->text(), QStringLiteral("Msg020"));
    EXPECT_EQ(tela->cmdFch->text(), QStringLiteral("Msg042"));
    EXPECT_EQ(tela->cmdLcnf->text(), QStringLiteral("Ler cfg"));
    tela->close();
    flush();
    abrirTela<frmRsFlh>();
    // frmRsFlh has no "Ler cfg" button, so the pointer is null.
    EXPECT_FALSE(tela->cmdLcnf);
    EXPECT_EQ(tela->OptCfLc[1]->text(), QStringLiteral("Msg180"));
    tela->close();
    flush();
    abrirTela<frmGrCn>();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Geração / Consumo"));
    EXPECT_EQ(tela->Frame1->title(), QStringLiteral("Tipo de aplicação"));
    EXPECT_EQ(tela->OptCfLc[1]->text(), QStringLiteral("Geração (+P = Energia Fornecida)"));
    EXPECT_EQ(tela->cmdCfg->text(), QStringLiteral("Msg020"));
}

// ---- Showing the image and the gate ----

TEST_F(UmaConfigTeste, AnUnsetSettingShowsNothingButUnsetLocalConfigurationCountsAsEnabled)
{
    abrirTela<frmCfId>();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_TRUE(st.gIdmDsp.isUnset());
    // Configure is disabled, and a direct call still refuses with Recusada and sends nothing.
    EXPECT_FALSE(tela->cmdCfg->isEnabled());   // nothing chosen: nothing to write
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Recusada);
    tela->close();
    flush();

    abrirTela<frmRsFlh>();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_TRUE(st.gRsFlh.isUnset());
    tela->close();
    flush();

    abrirTela<frmCfLc>();
    // An unset local configuration is treated as 0: option 0 is checked and Configure is enabled.
    EXPECT_TRUE(marcada(0));
    EXPECT_TRUE(st.gCfLc == 0);
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(inst().requests().empty());   // these screens never read the setting
}

TEST_F(UmaConfigTeste, AFaultSummaryOutsideTheScreensValuesIsNeverWritten)
{
    // 255 matches no option of frmRsFlh. Nothing is checked, Configure is refused, and the state
    // keeps 255.
    st.gRsFlh = 255;
    abrirTela<frmRsFlh>();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Recusada);
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_TRUE(st.gRsFlh == 255);
}

TEST_F(UmaConfigTeste, ConfigureNeedsTheFactoryOrConfigurationWordAndAConfiguredPort)
{
    struct Caso {
        const char* senha;
        int prtCnf;
        bool habilitado;
    };
    // Only the factory and configuration passwords enable Configure, and only with a configured
    // port. Calibration, no password, or gPrtCnf 0 leave it disabled.
    const Caso casos[] = {{"fabrica", 1, true},  {"configuracao", 1, true}, {"calibracao", 1, false},
                          {nullptr, 1, false},   {"fabrica", 0, false},     {"configuracao", 0, false}};
    st.gIdmDsp = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.senha ? c.senha : "(none)") + " " + std::to_string(c.prtCnf));
        senha(c.senha);
        st.gPrtCnf = c.prtCnf;
        abrirTela<frmCfId>();
        // gIdmDsp 2 always shows as option 1, whatever the password, because the gate affects only
        // Configure.
        EXPECT_TRUE(marcada(1));
        EXPECT_EQ(tela->cmdCfg->isEnabled(), c.habilitado);
        tela->close();
        flush();
    }
    // frmCfId reads nothing from the instrument in any of the six openings.
    EXPECT_TRUE(inst().requests().empty());
}

TEST_F(UmaConfigTeste, AChoiceGoesToTheImageAtOnceAndIntoAConfigurationFileSavedAfterwards)
{
    st.gIdmDsp = 1;
    abrirTela<frmCfId>();
    // A click stores option 3 as value 4 in the state at once, with no frame sent.
    tela->OptCfLc[3]->click();
    EXPECT_TRUE(st.gIdmDsp == 4);
    // On frmCfId, "Ler cfg" redraws from the state rather than reading the instrument, as the
    // empty requests at 299 confirm.
    tela->cmdLcnf->click();   // "Ler cfg" shows the image: the choice
    EXPECT_TRUE(marcada(3));
    tela->close();
    flush();
    abrirTela<frmRsFlh>();
    tela->OptCfLc[0]->click();
    tela->close();
    flush();
    EXPECT_TRUE(inst().requests().empty());

    QString erro;
    // The state is saved to a configuration file and read back into a fresh ProgramState. Both
    // choices must survive the round trip.
    const QByteArray arquivo = configParaArquivo(st, &erro);
    ASSERT_FALSE(arquivo.isEmpty()) << erro.toStdString();
    ProgramState lido;
    ASSERT_TRUE(configDeArquivo(arquivo, lido, &erro)) << erro.toStdString();
    EXPECT_TRUE(lido.gIdmDsp == 4);
    EXPECT_TRUE(lido.gRsFlh == 1);
}

TEST_F(UmaConfigTeste, TheMainWindowIsEnabledAgainHoweverTheScreenCloses)
{
    abrirTela<frmCfLc>();
    // frmCfLc disables the main window. Closing by the close box must enable it again, the same as
    // after a write.
    EXPECT_FALSE(main.isEnabled());
    tela->close();   // the window's close box
    flush();
    EXPECT_TRUE(main.isEnabled());
    abrirTela<frmRsFlh>();
    // frmRsFlh never disables the main window, which matches principalDesabilitada in the first
    // test.
    EXPECT_TRUE(main.isEnabled());
}

// ---- The address query of an RS232 link ----

TEST_F(UmaConfigTeste, Rs232QueryGivesTheAddressOrStopsTheLoading)
{
    // Each row gives the fault of the instrument's next answer, the expected warning text (empty
    // for none), and whether the address is learned.
    struct Caso {
        const char* nome;
        SimFaults falha;
        QString aviso;     // the box, empty for none
        bool encontrado;
    };
    const Caso casos[] = {
        {"answers", {}, QString(), true},
        {"no answer", SimFaults{.noReply = true}, QStringLiteral("Instrumento não responde InBufferCount  0"), false},
        {"six bytes", SimFaults{.longByOne = true}, QStringLiteral("Instrumento não responde InBufferCount  6"), false},
        {"bad CRC", SimFaults{.badCrc = true}, QString(), false},
    };
    // The only instrument now sits at 7 while the state still says address 1, so only a successful
    // query can make writes reach it.
    bus->remove(1);
    ClassicSettings::ajustes(bus->add(7));
    st.gTpCmn = 232;
    st.gIdmDsp = 4;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        st.gEndereco = 1;
        dlg->clear();
        inst(7).clearRecords();
        inst(7).setNextFaults(c.falha);
        abrirTela<frmCfId>();
        ASSERT_FALSE(ouvidos(7).empty());
        // On an RS232 link the first frame is the query addressed to 0, whatever the state's
        // address.
        EXPECT_EQ(hex(ouvidos(7)[0]), hex(bytes({0x00, 0x41, 0xC1, 0x80})));
        // No answer and a reply one byte too long each give one box with the byte count, 0 or 6. A
        // bad CRC fails without any box.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), c.aviso.isEmpty() ? 0 : 1);
        if (!c.aviso.isEmpty()) {
            EXPECT_EQ(dlg->lastMsg().text, c.aviso);
            EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
        }
        // On success the state address becomes 7. On failure it stays 1, and no option is shown.
        EXPECT_TRUE(st.gEndereco == (c.encontrado ? 7 : 1));
        EXPECT_EQ(marcadas(), c.encontrado ? 1 : 0);
        if (c.encontrado) {
            // The learned address 7 leads both writes, and value 4 goes to RAM as 48 (0x30). The
            // three frames are the query plus the two writes.
            EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrita);
            ASSERT_EQ(ouvidos(7).size(), 3u);
            EXPECT_EQ(hex(ouvidos(7)[1]), hex(bytes({0x07, 0x45, 0x00, 0xF1, 0x00, 0x01, 0x04, 0x51, 0xFA})));
            EXPECT_EQ(hex(ouvidos(7)[2]), hex(bytes({0x07, 0x44, 0x3D, 0xA4, 0x00, 0x01, 0x30, 0x2D, 0xF5})));
        } else {
            // "Ler cfg" still shows the image afterwards.
            tela->cmdLcnf->click();
            EXPECT_TRUE(marcada(3));
            tela->close();
        }
        flush();
    }
}

// ---- Screens that read their setting from the instrument ----

TEST_F(UmaConfigTeste, TheReadAtLoadingShowsTheValueOrNothing)
{
    // Each row gives the EEPROM byte 244 to read, the fault on the read, the option expected (-1
    // for none), the value the screen should hold, and whether a box appears.
    struct Caso {
        const char* nome;
        int valor;
        SimFaults falha;
        int marcada;                  // -1 none
        std::optional<int> guardado;
        bool aviso;
    };
    const Caso casos[] = {
        {"0", 0, {}, 0, 0, false},
        {"1", 1, {}, 1, 1, false},
        {"7", 7, {}, -1, 7, false},
        {"bad CRC", 1, SimFaults{.badCrc = true}, -1, std::nullopt, false},
        {"nothing", 1, SimFaults{.noReply = true}, -1, std::nullopt, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dlg->clear();
        inst().clearRecords();
        inst().eeprom()[244] = char(c.valor);
        inst().setNextFaults(c.falha);
        abrirTela<frmGrCn>();
        ASSERT_EQ(ouvidos().size(), 1u);
        // The read at opening is one request for EEPROM 244, count 1.
        EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({0x01, 0x43, 0x00, 0xF4, 0x00, 0x01, 0xC4, 0x37})));
        EXPECT_EQ(marcadas(), c.marcada < 0 ? 0 : 1);
        if (c.marcada >= 0) {
            EXPECT_TRUE(marcada(c.marcada));
        }
        EXPECT_EQ(tela->valorGuardado(), c.guardado);
        // Configure writes what was read, and nothing before a good read.
        EXPECT_EQ(tela->cmdCfg->isEnabled(), c.guardado.has_value());
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), c.aviso ? 1 : 0);
        if (c.aviso) {
            EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0"));
        }
        tela->close();
        flush();
    }
}

TEST_F(UmaConfigTeste, AClickThenAReadOfSevenWritesSevenBack)
{
    // 7 matches no FrmWrd option, so the first read shows nothing checked.
    inst().eeprom()[243] = 7;
    abrirTela<FrmWrd>();
    EXPECT_EQ(marcadas(), 0);
    tela->OptCfLc[0]->click();
    // A click alone makes the held value the option's value, 0.
    EXPECT_EQ(tela->valorGuardado(), 0);
    // A second read replaces the held value with the instrument's 7 but leaves the clicked option
    // checked. Configure then writes the held 7, not the shown 0.
    tela->cmdLcnf->click();
    EXPECT_TRUE(marcada(0));   // the option stays shown
    EXPECT_EQ(tela->valorGuardado(), 7);
    const QByteArray eeAntes = inst().eeprom();
    const QByteArray ramAntes = inst().ram();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrita);
    ASSERT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({0x01, 0x45, 0x00, 0xF3, 0x00, 0x01, 0x07, 0x76, 0x43})));
    EXPECT_EQ(hex(ouvidos()[1]), hex(bytes({0x01, 0x44, 0x00, 0x59, 0x00, 0x01, 0x07, 0x56, 0x4A})));
    // The EEPROM already held 7, so only RAM 0x0059 changes.
    EXPECT_EQ(inst().eeprom(), eeAntes);   // 7 stays 7
    EXPECT_EQ(inst().ram(), com(ramAntes, {{0x0059, 7}}));
}

TEST_F(UmaConfigTeste, WithoutAConfiguredPortNothingIsReadOrWritten)
{
    st.gPrtCnf = 0;
    abrirTela<FrmWrd>();
    // With gPrtCnf 0 no port is made, so the opening read is skipped and no box appears.
    EXPECT_EQ(ports.made(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_FALSE(tela->cmdLcnf->isEnabled());
    tela->OptCfLc[1]->click();
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Recusada);
    EXPECT_TRUE(inst().requests().empty());
}

TEST_F(UmaConfigTeste, TheHeldValueBelongsToOneOpening)
{
    // Holds 1 by a click, then closes the screen.
    abrirTela<frmGrCn>();
    tela->OptCfLc[1]->click();
    tela->close();
    flush();
    inst().setNextFaults(SimFaults{.noReply = true});
    abrirTela<frmGrCn>();
    // The reopened screen starts with no held value, and its failed read leaves it with none, so
    // Configure stays disabled.
    EXPECT_FALSE(tela->valorGuardado());
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
}

// ---- Acknowledged writes ----

TEST_F(UmaConfigTeste, AnUnacknowledgedWriteStopsBeforeTheRamFrameAndTheScreenStays)
{
    st.gIdmDsp = 1;
    abrirTela<frmCfId>();
    tela->OptCfLc[2]->click();
    const QByteArray ramAntes = inst().ram();
    // After this the EEPROM write goes unacknowledged: one frame is heard, RAM stays as it was,
    // and Configure returns Parou.
    mudoApos(1);
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Parou);
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(std::uint8_t(ouvidos()[0][1]), 69);
    EXPECT_EQ(inst().ram(), ramAntes);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // A single box joins the silence text and the unconfirmed write with its EEPROM address, 241.
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0\n"
                                                   "Escrita não confirmada: memória de configuração, endereço 241"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    flush();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    // The screen stays open with Configure and Close enabled, so the write can be tried again.
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

TEST_F(UmaConfigTeste, AnAnswerToTheRamWriteChangesNothing)
{
    // Whether or not the instrument answers the RAM write, the result, the frame count and the
    // time must be the same.
    for (bool responde : {false, true}) {
        SCOPED_TRACE(responde);
        inst().setAnswersRamWrites(responde);
        inst().clearRecords();
        abrirTela<FrmWrd>();
        tela->OptCfLc[0]->click();
        const qint64 inicio = vc.clock.nowMs();
        EXPECT_EQ(tela->cmdCfg_Click(), Fim::Escrita);
        EXPECT_EQ(ouvidos().size(), 3u);   // the read and the two writes
        // The read, the write pause and the closing wait all fit in under 260 ms of virtual time.
        EXPECT_LT(vc.clock.nowMs() - inicio, 260);
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        flush();
        EXPECT_FALSE(tela);
    }
}

TEST_F(UmaConfigTeste, DuringAWriteTheChoiceCannotChangeAndClosingEndsIt)
{
    st.gIdmDsp = 2;
    abrirTela<frmCfId>();
    bool travada = false;
    // 100 ms into the write, which falls within frmCfId's 200 ms pause, the scheduled check
    // records whether every control is disabled, then closes the screen.
    Clock::instance().schedule(100, tela, [&] {
        travada = !tela->OptCfLc[0]->isEnabled() && !tela->cmdLcnf->isEnabled() && !tela->cmdCfg->isEnabled()
                  && !tela->cmdFch->isEnabled();
        tela->close();
    }, false);
    // Closing mid-write ends Configure with Fechada, after only the EEPROM frame, and the main
    // window is enabled again.
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Fechada);
    EXPECT_TRUE(travada);
    EXPECT_EQ(ouvidos().size(), 1u);   // no RAM frame after the close
    flush();
    EXPECT_FALSE(tela);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(UmaConfigTeste, NoInstrumentAddressNoWrite)
{
    st.gIdmDsp = 2;
    st.gEndereco = 0;
    abrirTela<frmCfId>();
    // Address 0 refuses before any frame goes out and shows Msg083.
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Recusada);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg083"));
    EXPECT_TRUE(inst().requests().empty());
}

TEST_F(UmaConfigTeste, ARamFrameThePortDoesNotTakeStopsTheWriteAndTheScreenStays)
{
    // The port goes away during the pause after the acknowledged write: the
    // link says so once, the RAM frame cannot go out, and the write is not
    // done.
    struct Caso {
        const char* tela;
        std::function<TelaUmaConfig*(UmaConfigTeste&)> abrir;
        int opcao;
        QByteArray ee;   // the acknowledged write, CRC included
        std::map<int, int> mudaEe;
    };
    const Caso casos[] = {
        {"frmCfId", [](UmaConfigTeste& t) { return t.abrirTela<frmCfId>(); }, 2,
         bytes({0x01, 0x45, 0x00, 0xF1, 0x00, 0x01, 0x03, 0x76, 0x38}), {{241, 3}}},
        {"FrmWrd", [](UmaConfigTeste& t) { return t.abrirTela<FrmWrd>(); }, 1,
         bytes({0x01, 0x45, 0x00, 0xF3, 0x00, 0x01, 0x01, 0xF6, 0x41}), {{243, 1}}},
    };
    st.gIdmDsp = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tela);
        dlg->clear();
        // Clears any open error left over from an earlier case, so the screen opens its port
        // normally.
        ports.setOpenError(PortError::None);
        c.abrir(*this);
        ASSERT_TRUE(tela);
        tela->OptCfLc[std::size_t(c.opcao)]->click();
        ASSERT_TRUE(tela->cmdCfg->isEnabled());
        const QByteArray eeAntes = inst().eeprom();
        const QByteArray ramAntes = inst().ram();
        inst().clearRecords();
        SimPort* porta = ports.last();
        // The hook schedules the port's loss 50 ms after the acknowledged write (byte 1 is 69),
        // which lands inside the 100 or 200 ms pause before the RAM frame.
        inst().setFaultHook([porta](const QByteArray& q) -> std::optional<SimFaults> {
            if (std::uint8_t(q[1]) == 69)
                Clock::instance().schedule(50, nullptr, [porta] { porta->lose(); });
            return std::nullopt;
        });
        EXPECT_EQ(tela->cmdCfg_Click(), Fim::Parou);
        // Removes the hook before settling, so nothing else is affected. settle() then runs any
        // pending timers.
        inst().setFaultHook({});
        vc.clock.settle();
        ASSERT_EQ(ouvidos().size(), 1u);
        EXPECT_EQ(hex(ouvidos()[0]), hex(c.ee));
        EXPECT_EQ(inst().eeprom(), com(eeAntes, c.mudaEe));
        EXPECT_EQ(inst().ram(), ramAntes);
        // The link's loss box is the only one, with no silence box for the RAM frame that could
        // not go out.
        EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg122\nCOM1: simulated device gone")});
        flush();
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(tela->cmdCfg->isEnabled());
        EXPECT_TRUE(tela->cmdFch->isEnabled());
        // The choice can be changed again, so every control has been unlocked after the stop.
        EXPECT_TRUE(tela->OptCfLc[0]->isEnabled());
        tela->close();
        flush();
        // Restores the EEPROM so that the next row starts from the same bytes.
        inst().eeprom() = eeAntes;
    }
}

// The port went away before Configure: the acknowledged write cannot go out,
// and the link's box of the loss stays the only one (the instrument, never
// asked, is not said to be silent). Nothing is written; the screen stays open.
TEST_F(UmaConfigTeste, AWriteOnAPortThatWentAwayShowsOnlyThePortsBox)
{
    st.gIdmDsp = 1;
    abrirTela<frmCfId>();
    ASSERT_TRUE(tela);
    tela->OptCfLc[2]->click();
    ASSERT_TRUE(tela->cmdCfg->isEnabled());
    const QByteArray eeAntes = inst().eeprom();
    const QByteArray ramAntes = inst().ram();
    inst().clearRecords();
    dlg->clear();
    // The port is lost before Configure. settle() lets the link show its box, and the check
    // confirms it is the only one.
    ports.last()->lose();
    vc.clock.settle();
    const QStringList perdida{QStringLiteral("Msg122\nCOM1: simulated device gone")};
    ASSERT_EQ(dlg->msgTexts(), perdida);

    // The click stops with Parou, adds no box, and sends nothing, leaving both memories unchanged.
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Parou);
    vc.clock.settle();
    EXPECT_EQ(dlg->msgTexts(), perdida);
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(inst().eeprom(), eeAntes);
    EXPECT_EQ(inst().ram(), ramAntes);
    flush();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}
