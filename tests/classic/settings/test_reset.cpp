// The energy-counter and maximum/minimum reset screens against simulated
// classic instruments, in virtual time.
#include "ajustesteste.h"
#include "enderecoinvalido.h"

#include "classic/settings/telareset.h"
#include "relogioreal.h"

#include <QTimer>

using namespace ajustesteste;
using Fim = TelaReset::Fim;

// Reset-screen fixture with two instruments, at addresses 1 and 2, so that a network reset can be
// seen to reach both and a single reset only one.
class ResetTeste : public AjustesTeste {
protected:
    void SetUp() override
    {
        AjustesTeste::SetUp();
        // A second instrument at address 2, filled with the same settings contents as the one at
        // address 1.
        ClassicSettings::ajustes(bus->add(2));
    }
    // Every holding register of an instrument.
    static std::vector<std::uint16_t> registros(const SimInstrument& i)
    {
        // Reads all SimInstrument::kRegisters holding registers, so that comparing whole vectors
        // catches any register that changed outside the expected range.
        std::vector<std::uint16_t> r(SimInstrument::kRegisters);
        for (int k = 0; k < SimInstrument::kRegisters; ++k)
            r[std::size_t(k)] = i.reg(k);
        return r;
    }
    // Returns a copy with quantidade registers zeroed from primeiro. For example, 127 and 3 zero
    // registers 127, 128 and 129.
    static std::vector<std::uint16_t> zerados(std::vector<std::uint16_t> r, int primeiro, int quantidade)
    {
        for (int k = primeiro; k < primeiro + quantidade; ++k)
            r[std::size_t(k)] = 0;
        return r;
    }
    frmRcnt* abrirEnergia()
    {
        energia = abrir<frmRcnt>();
        return energia;
    }
    // Tracks each screen, so tests can see it deleted after a finished reset.
    QPointer<frmRcnt> energia;
    QPointer<frmRstMx> maxmin;
};

TEST_F(ResetTeste, EachCounterButtonAtOneInstrumentAndAtTheWholeNetwork)
{
    struct Caso {
        int botao;
        int primeiro, quantidade;
        QByteArray aUm, aZero;   // the frame at address 1 and at address 0
    };
    // 24 zero bytes are 12 registers of two bytes each, the payload of the reset that clears all
    // counters.
    const QByteArray zeros24(24, '\0');
    // Buttons 0 to 3 each zero three registers, starting at 127, 130, 133 and 136. Button 4 zeros
    // 12 registers from 127, that is 127 to 138, covering all four blocks.
    const Caso casos[] = {
        {0, 127, 3, bytes({0x01, 0x10, 0x00, 0x7F, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0xD4, 0x9B}),
         bytes({0x00, 0x10, 0x00, 0x7F, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0xD6, 0x1A})},
        {1, 130, 3, bytes({0x01, 0x10, 0x00, 0x82, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0x40, 0xA2}),
         bytes({0x00, 0x10, 0x00, 0x82, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0x42, 0x23})},
        {2, 133, 3, bytes({0x01, 0x10, 0x00, 0x85, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0xF1, 0x78}),
         bytes({0x00, 0x10, 0x00, 0x85, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0xF3, 0xF9})},
        {3, 136, 3, bytes({0x01, 0x10, 0x00, 0x88, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0x60, 0x82}),
         bytes({0x00, 0x10, 0x00, 0x88, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0x62, 0x03})},
        {4, 127, 12, bytes({0x01, 0x10, 0x00, 0x7F, 0x00, 0x0C, 0x18}) + zeros24 + bytes({0x46, 0x9F}),
         bytes({0x00, 0x10, 0x00, 0x7F, 0x00, 0x0C, 0x18}) + zeros24 + bytes({0xD7, 0x5F})},
    };
    // Each button is tried twice: at the shared address alone, and with the network box checked.
    for (const Caso& c : casos) {
        for (bool todos : {false, true}) {
            SCOPED_TRACE(std::to_string(c.botao) + (todos ? " network" : " one"));
            // Refills both instruments before each round, so every round starts from registers
            // that are not zero.
            ClassicSettings::ajustes(inst(1));
            ClassicSettings::ajustes(inst(2));
            inst(1).clearRecords();
            inst(2).clearRecords();
            const auto antes1 = registros(inst(1));
            const auto antes2 = registros(inst(2));
            abrirEnergia();
            // The network box decides whether the reset frame goes to address 0 or to the shared
            // address.
            energia->chkRstT->setChecked(todos);
            const qint64 t0 = vc.clock.nowMs();
            EXPECT_EQ(energia->zerar(c.botao), Fim::Feito);
            const qint64 fim = vc.clock.nowMs();
            flush();
            // A finished reset closes the screen and schedules its deletion.
            EXPECT_FALSE(energia);

            // A network reset is a single frame; instrument 1 hears it once, whichever address it
            // carries.
            ASSERT_EQ(ouvidos(1).size(), 1u);
            EXPECT_EQ(hex(ouvidos(1)[0]), hex(todos ? c.aZero : c.aUm));
            EXPECT_EQ(registros(inst(1)), zerados(antes1, c.primeiro, c.quantidade));
            // With the box checked, instrument 2 is cleared by the same broadcast. Unchecked, it
            // hears nothing and keeps every register.
            if (todos) {
                EXPECT_EQ(registros(inst(2)), zerados(antes2, c.primeiro, c.quantidade));
            } else {
                EXPECT_TRUE(ouvidos(2).empty());
                EXPECT_EQ(registros(inst(2)), antes2);
            }
            // One second after the frame the screen has closed.
            EXPECT_GE(fim - t0, 1000);
            // The screen waits one second after the frame before it closes. The 60 ms bound allows
            // no second pause.
            EXPECT_LT(fim - t0, 1060);
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        }
    }
}

TEST_F(ResetTeste, MaximumAndMinimumAtOneInstrumentAndAtTheNetwork)
{
    for (bool todos : {false, true}) {
        SCOPED_TRACE(todos);
        ClassicSettings::ajustes(inst(1));
        ClassicSettings::ajustes(inst(2));
        // Only instrument 1's records are cleared: the frame is checked there alone, while the
        // register checks cover both instruments.
        inst(1).clearRecords();
        const auto antes1 = registros(inst(1));
        const auto antes2 = registros(inst(2));
        maxmin = abrir<frmRstMx>();
        // The max/min button's caption is fixed, not taken from message keys.
        EXPECT_EQ(maxmin->cmdRstWc->text(), QStringLiteral("Mx , Mn  =  0"));
        maxmin->chkRstT->setChecked(todos);
        EXPECT_EQ(maxmin->cmdRstWc_Click(), Fim::Feito);
        flush();
        EXPECT_FALSE(maxmin);
        ASSERT_EQ(ouvidos(1).size(), 1u);
        EXPECT_EQ(hex(ouvidos(1)[0]), hex(todos ? bytes({0x00, 0x41, 0x02, 0x01, 0x00, 0x90, 0x6C})
                                                : bytes({0x01, 0x41, 0x02, 0x01, 0x00, 0xAD, 0xAC})));
        const auto limpo = [](const std::vector<std::uint16_t>& r) {
            return zerados(r, SimInstrument::kMaxMinFirst, SimInstrument::kMaxMinRegisters);
        };
        EXPECT_EQ(registros(inst(1)), limpo(antes1));
        // Instrument 2's max/min registers are cleared only by the network reset.
        EXPECT_EQ(registros(inst(2)), todos ? limpo(antes2) : antes2);
    }
}

TEST_F(ResetTeste, CaptionsOfTheLoading)
{
    st.gEndereco = 5;
    bus->remove(1);
    bus->add(5);
    abrirEnergia();
    // The title carries the shared address after the message key.
    EXPECT_EQ(energia->windowTitle(), QStringLiteral("Msg201 5"));
    EXPECT_EQ(energia->cmdRstWc->text(), QStringLiteral("kWh (Msg039) = 0"));
    EXPECT_EQ(energia->cmdRstVf->text(), QStringLiteral("kvarh (Msg040) = 0"));
    EXPECT_EQ(energia->cmdRst->text(), QStringLiteral("kWh = kvarh = 0"));
    EXPECT_EQ(energia->chkRstT->text(), QStringLiteral("Msg200"));
    EXPECT_EQ(energia->cmdFch->text(), QStringLiteral("Msg073"));
    EXPECT_FALSE(energia->chkRstT->isHidden());
    EXPECT_TRUE(main.isEnabled());
    maxmin = abrir<frmRstMx>();
    EXPECT_EQ(maxmin->windowTitle(), QStringLiteral("Msg199"));
    // On RS485 neither screen sends anything on opening; only a reset button sends.
    EXPECT_TRUE(inst(5).requests().empty());
}

TEST_F(ResetTeste, Rs232HidesTheNetworkBoxAndResetsTheInstrumentThatAnswered)
{
    // On RS232 the instrument that answers the opening query decides the address, whatever address
    // was shared before.
    st.gTpCmn = 232;
    st.gEndereco = 9;
    bus->remove(2);   // one instrument on an RS232 link
    abrirEnergia();
    EXPECT_TRUE(energia->chkRstT->isHidden());
    EXPECT_FALSE(energia->chkRstT->isChecked());
    // The shared address 9 is replaced by 1, the address of the only instrument, which answered.
    EXPECT_TRUE(st.gEndereco == 1);
    EXPECT_EQ(energia->windowTitle(), QStringLiteral("Msg201 1"));
    // Two frames are heard: the opening query, then the reset addressed to 1.
    EXPECT_EQ(energia->zerar(0), Fim::Feito);
    ASSERT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(std::uint8_t(ouvidos()[1][0]), 1);
}

TEST_F(ResetTeste, AFailedQueryKeepsTheDesignCaptionAndTheAddress)
{
    st.gTpCmn = 232;
    st.gEndereco = 1;
    bus->remove(2);
    // The opening query gets no answer, so the screen keeps its design-time title and the shared
    // address is left as it was.
    inst().setNextFaults(SimFaults{.noReply = true});
    abrirEnergia();
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0"));
    // Without an answer the title is not rebuilt from Msg201 and the address; the designer's
    // caption stays.
    EXPECT_EQ(energia->windowTitle(), QStringLiteral("Configuração do Display"));
    EXPECT_TRUE(st.gEndereco == 1);
    EXPECT_TRUE(energia->cmdRst->isEnabled());
    EXPECT_EQ(energia->zerar(4), Fim::Feito);   // to the address kept
    EXPECT_EQ(std::uint8_t(ouvidos().back()[0]), 1);
}

TEST_F(ResetTeste, FecharDuringThePauseClosesAtOnceAndOnce)
{
    abrirEnergia();
    bool travada = false;
    // The callback fires 300 ms into the one-second pause. It records whether every control except
    // Fechar was locked, then presses Fechar.
    Clock::instance().schedule(300, energia, [&] {
        travada = !energia->cmdRstWc->isEnabled() && !energia->cmdRst->isEnabled() && !energia->chkRstT->isEnabled()
                  && energia->cmdFch->isEnabled();
        energia->cmdFch->click();
    }, false);
    const qint64 t0 = vc.clock.nowMs();
    // Fechar ends the pause at once, so zerar returns Fechada within 400 ms instead of after a
    // full second.
    EXPECT_EQ(energia->zerar(1), Fim::Fechada);
    EXPECT_LT(vc.clock.nowMs() - t0, 400);
    EXPECT_TRUE(travada);
    flush();
    EXPECT_FALSE(energia);
    EXPECT_FALSE(st.telas.contains(QStringLiteral("frmRcnt")));
    // Running the clock past where the pause would have ended shows that no late step reopens the
    // screen or sends.
    vc.clock.advance(2000);   // the pause's end, had it run on, does nothing
    flush();
    EXPECT_FALSE(st.telas.contains(QStringLiteral("frmRcnt")));
    EXPECT_EQ(ouvidos().size(), 1u);
}

TEST_F(ResetTeste, AnUnacknowledgedCounterResetSaysWhereAndTheScreenStays)
{
    // Counting starts with the opening of the screen, which sends nothing on RS485, so the reset
    // frame itself is the one left unanswered.
    mudoApos(1);
    abrirEnergia();
    EXPECT_EQ(energia->zerar(2), Fim::Parou);
    // The message names the registers written, 133 to 135, which is button 2's block in the
    // counter table.
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0\n"
                                                   "Escrita não confirmada: registros 133 a 135"));
    flush();
    ASSERT_TRUE(energia);
    EXPECT_TRUE(energia->cmdRstVc->isEnabled());
    EXPECT_TRUE(energia->chkRstT->isEnabled());
    // A broadcast is answered by nobody, and awaits nothing.
    energia->chkRstT->setChecked(true);
    // The instrument is still silent, but a broadcast expects no answer, so the reset completes.
    EXPECT_EQ(energia->zerar(2), Fim::Feito);
}

// With a shared address that is no instrument's, only the network box sends:
// to the broadcast address, whatever the shared address is.
TEST_F(ResetTeste, NoInstrumentAddressOnlyTheNetworkBoxSends)
{
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        dlg->clear();
        abrirEnergia();
        // Without the network box the reset is refused with Msg083 and nothing goes out.
        EXPECT_EQ(energia->zerar(0), Fim::Recusada);
        EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg083")});
        EXPECT_TRUE(bus->exchanges().empty());
        energia->chkRstT->setChecked(true);
        // With the box checked, the same button sends one frame to the broadcast address. It
        // matches button 0's address-0 frame in the counter table.
        EXPECT_EQ(energia->zerar(0), Fim::Feito);
        ASSERT_EQ(bus->exchanges().size(), 1u);
        EXPECT_EQ(hex(bus->exchanges()[0].request),
                  hex(bytes({0x00, 0x10, 0x00, 0x7F, 0x00, 0x03, 0x06, 0, 0, 0, 0, 0, 0, 0xD6, 0x1A})));
        flush();
        EXPECT_FALSE(energia);

        bus->clearExchanges();
        dlg->clear();
        maxmin = abrir<frmRstMx>();
        EXPECT_EQ(maxmin->cmdRstWc_Click(), Fim::Recusada);
        EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg083")});
        EXPECT_TRUE(bus->exchanges().empty());
        maxmin->chkRstT->setChecked(true);
        EXPECT_EQ(maxmin->cmdRstWc_Click(), Fim::Feito);
        ASSERT_EQ(bus->exchanges().size(), 1u);
        EXPECT_EQ(hex(bus->exchanges()[0].request), hex(bytes({0x00, 0x41, 0x02, 0x01, 0x00, 0x90, 0x6C})));
        flush();
        EXPECT_FALSE(maxmin);
    }
}

// The pause on the real clock, closed during it.
TEST_F(ResetTeste, ClosingDuringThePauseOnTheRealClock)
{
    Clock::install(nullptr);
    abrirEnergia();
    // The acknowledgement comes within a few ms; the click falls into the
    // second's pause after it.
    Fecho fecho;
    // The click comes 150 real ms after zerar starts, after the acknowledgement and inside the
    // one-second pause.
    QTimer::singleShot(150, energia, [this, &fecho] {
        fecho.marcar();
        energia->cmdFch->click();
    });
    EXPECT_EQ(energia->zerar(0), Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 500);   // the pause ended at the close
    flush();
    EXPECT_FALSE(energia);
    // The reset reached the instrument before the close: register 127, the first of button 0's
    // block, is zero.
    EXPECT_EQ(registros(inst(1))[127], 0);
}

// A reset whose frame the port does not take is no reset, whether or not an
// answer was due. On a port held elsewhere the port's box, shown when the
// screen opened, comes once more; a port that went away was reported by the
// link when it went, and nothing more is said, also once a device is back
// under its name. Nothing reaches an instrument, and the screen stays open
// with its buttons; a screen opened afterwards reaches it.
TEST_F(ResetTeste, AResetThePortDoesNotTakeFailsAndTheScreenStaysOpen)
{
    struct Caso {
        const char* nome;
        bool maxmin;    // "Mx , Mn  =  0", else "kWh = kvarh = 0"
        bool todos;     // the network box checked
        bool perdida;   // the port went away after the opening, else held from the start
    };
    // The held cases cover both screens, each with the box on and off. The lost cases cover one of
    // each, with the loss reported by the link and not by the open.
    const Caso casos[] = {
        {"max/min, held", true, false, false},
        {"max/min to the network, held", true, true, false},
        {"counters to the network, held", false, true, false},
        {"counters, held", false, false, false},
        {"max/min, lost", true, false, true},
        {"counters to the network, lost", false, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dlg->clear();
        // Held cases fail the port's open from the start. Lost cases let it open and then take it
        // away.
        ports.setOpenError(c.perdida ? PortError::None : PortError::AlreadyOpen);
        const auto antes1 = registros(inst(1));
        const auto antes2 = registros(inst(2));
        QPointer<TelaReset> tela;
        QPushButton* botao = nullptr;
        if (c.maxmin) {
            maxmin = abrir<frmRstMx>();
            tela = maxmin.data();
            botao = maxmin->cmdRstWc;
        } else {
            tela = abrirEnergia();
            botao = energia->cmdRst;
        }
        ASSERT_TRUE(tela);
        tela->chkRstT->setChecked(c.todos);
        // The port opened with the screen and is lost afterwards. Settling delivers the link's
        // report.
        if (c.perdida) {
            ports.last()->lose();
            vc.clock.settle();
        }
        // By now exactly one message has appeared: the open failure when held, or the loss report
        // when lost.
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        const QString aviso = dlg->lastMsg().text;
        EXPECT_EQ(aviso, c.perdida ? QStringLiteral("Msg122\nCOM1: simulated device gone")
                                   : QStringLiteral("Msg123\nCOM1: simulated open failure"));

        // In every case the reset fails without reaching any instrument, whether the box is
        // checked or not.
        EXPECT_EQ(c.maxmin ? maxmin->cmdRstWc_Click() : energia->zerar(4), Fim::Parou);
        vc.clock.settle();
        // When the port is held, the open failure is shown a second time for the reset. When it
        // was lost, nothing new is said.
        EXPECT_EQ(dlg->msgTexts(), (c.perdida ? QStringList{aviso} : QStringList{aviso, aviso}));
        EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
        flush();
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(botao->isEnabled());
        EXPECT_TRUE(tela->chkRstT->isEnabled());
        EXPECT_TRUE(tela->cmdFch->isEnabled());
        EXPECT_TRUE(ouvidos(1).empty());
        EXPECT_TRUE(ouvidos(2).empty());
        EXPECT_EQ(registros(inst(1)), antes1);
        EXPECT_EQ(registros(inst(2)), antes2);

        if (c.perdida) {
            // A device under its name again (it may be another one): the open
            // screen still sends nothing and says nothing more.
            ports.setOpenError(PortError::None);
            EXPECT_EQ(c.maxmin ? maxmin->cmdRstWc_Click() : energia->zerar(4), Fim::Parou);
            vc.clock.settle();
            EXPECT_EQ(dlg->msgTexts(), QStringList{aviso});
            EXPECT_TRUE(ouvidos(1).empty());
            EXPECT_TRUE(ouvidos(2).empty());
            ASSERT_TRUE(tela);
            tela->close();
            flush();
            EXPECT_FALSE(tela);
            // The screen opened afterwards opens the port anew: the reset goes out.
            if (c.maxmin) {
                // A newly opened screen opens the port anew, so its reset reaches the instrument
                // and the screen closes.
                maxmin = abrir<frmRstMx>();
                tela = maxmin.data();
            } else {
                tela = abrirEnergia();
            }
            ASSERT_TRUE(tela);
            tela->chkRstT->setChecked(c.todos);
            EXPECT_EQ(c.maxmin ? maxmin->cmdRstWc_Click() : energia->zerar(4), Fim::Feito);
            EXPECT_EQ(ouvidos(1).size(), 1u);
            flush();
            EXPECT_FALSE(tela);
            // Clears the records and refills both instruments, so the next case starts as the
            // first one did.
            inst(1).clearRecords();
            inst(2).clearRecords();
            ClassicSettings::ajustes(inst(1));
            ClassicSettings::ajustes(inst(2));
        } else {
            tela->close();
            flush();
        }
    }
}
