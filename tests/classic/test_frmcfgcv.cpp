// The factory values screen against a simulated classic instrument, in
// virtual time.
#include "app/frmavs1.h"
#include "classic/config/frmcfgcv.h"
#include "classic/config/valoresfabrica.h"
#include "enderecoinvalido.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Packs each int into one byte by its low eight bits, so 255 and -1 both give 0xFF; the byte lists
// in these tests are written as they sit in the instrument's memory.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}

using Fim = frmCfgCV::Resultado::Fim;
using Escrita = std::pair<int, QByteArray>;

} // namespace

// The virtual clock, the simulated bus, the scripted dialogs and the fixed PC date are members, so
// they exist before any screen is opened in a test and are still there when TearDown closes it.
class ValoresFabricaTela : public ::testing::Test {
protected:
    // Defaults for every test: port 1 at 9600,n,8,2 over RS485 to address 1, with an instrument at
    // that address and the test's main window registered in the state.
    void SetUp() override
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.janelaPrincipal = &main;
        bus->add(1);
    }
    // Closing the screen, running the deferred deletes and then deleting whatever st.telas still
    // tracks keeps one test's screens out of the next; a QPointer that already went null yields
    // null, and deleting null does nothing.
    void TearDown() override
    {
        if (tela)
            tela->close();
        flush();
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
    }
    // Runs only the pending deferred deletions, so a screen whose deletion was posted is gone
    // before the next one opens.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    frmCfgCV* abrir()
    {
        // tela is a QPointer, so it turns null by itself once the screen is deleted.
        tela = Screen::mostrar<frmCfgCV>(st);
        return tela;
    }
    // Dereferences without a check, so it holds only while an instrument sits at address 1.
    SimInstrument& inst() { return *bus->instrument(1); }
    // Turns the instrument's write log into (start address, bytes) pairs in the order they were
    // written, so a whole write sequence is compared in one expectation.
    std::vector<Escrita> escritas()
    {
        std::vector<Escrita> out;
        for (const auto& w : inst().writes())
            out.emplace_back(w.start, w.bytes);
        return out;
    }
    // The warning screen is looked up by the name frmAvs1 in st.telas; a screen that is absent and
    // one that is hidden both count as not shown.
    bool avisoVisivel()
    {
        Screen* a = st.telas.value(QStringLiteral("frmAvs1"));
        return a && a->isVisible();
    }
    // Fails the acknowledgement of the write to configuration address `ee`.
    void semRespostaEm(int ee)
    {
        inst().setFaultHook([ee](const QByteArray& f) -> std::optional<SimFaults> {
            // Matches frames longer than four bytes whose function byte is 69 and whose bytes 2
            // and 3, high byte first, give ee, e.g. 0x00 0x88 gives 136; every other frame is
            // answered normally because the hook returns nullopt.
            if (f.size() > 4 && std::uint8_t(f[1]) == 69 && 256 * std::uint8_t(f[2]) + std::uint8_t(f[3]) == ee) {
                SimFaults n;
                n.noReply = true;
                return n;
            }
            return std::nullopt;
        });
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ValoresFabrica::AgoraPCScope agora{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
    ProgramState st;
    QMainWindow main;
    QPointer<frmCfgCV> tela;
};

TEST_F(ValoresFabricaTela, LoadPresetsTheOptionsFromTheImage)
{
    // The instrument moves to address 7, so the number in the window title comes from
    // st.gEndereco.
    st.gEndereco = 7;
    bus->remove(1);
    bus->add(7);
    st.gIsc = 1;
    st.gUcl = 127;
    st.gTRhd = 4;
    st.gCabArq = QStringLiteral("ArquivoconfROQ");
    // Over RS485 the screen sends no request when it opens, so the options come from st alone:
    // gIsc 1 checks optDcI[1], gUcl 127 checks optDcU[2], gTRhd 4 checks optTrd[3], and the ROQ
    // file header gives product 380.
    abrir();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configuração Instrumento Número 7"));
    EXPECT_TRUE(tela->optDcI[1]->isChecked());
    EXPECT_EQ(tela->correnteSecundaria(), 1);
    EXPECT_TRUE(tela->optDcU[2]->isChecked());
    EXPECT_EQ(tela->tensaoCalibracao(), 127);
    EXPECT_TRUE(tela->optTrd[3]->isChecked());
    EXPECT_EQ(tela->txtNpr->text(), QStringLiteral("380"));
    EXPECT_FALSE(tela->optSdA[0]->isChecked());
    EXPECT_TRUE(bus->instrument(7)->requests().empty());
}

TEST_F(ValoresFabricaTela, SilentRs232InstrumentEndsTheLoad)
{
    // Over RS232 a silent instrument ends the load with one message with InBufferCount 0; the
    // title then carries no number and optDcI[0] is not checked, yet the read button stays usable.
    st.gTpCmn = 232;
    st.gIsc = 5;
    inst().setFaults(SimFaults{.silent = true});
    abrir();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0"));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configuração"));
    EXPECT_FALSE(tela->optDcI[0]->isChecked());
    EXPECT_TRUE(tela->cmdLcfg->isEnabled());
}

TEST_F(ValoresFabricaTela, ProductBoxRemembersTheProductKind)
{
    abrir();
    // Typing 390 sets gCabArq to the KAV header, and typing 123 leaves that header in place, so
    // reopening the screen shows 390 again.
    tela->txtNpr->setText(QStringLiteral("390"));
    EXPECT_EQ(st.gCabArq, QStringLiteral("ArquivoconfKAV"));
    tela->txtNpr->setText(QStringLiteral("123"));
    EXPECT_EQ(st.gCabArq, QStringLiteral("ArquivoconfKAV"));
    tela->close();
    flush();
    abrir();
    EXPECT_EQ(tela->txtNpr->text(), QStringLiteral("390"));
    tela->close();
    flush();
    st.gCabArq = QStringLiteral("QUEP_cnf_Inst_Rev_02");   // a configuration file was opened
    // The name of an opened configuration file in gCabArq leaves the product box empty.
    abrir();
    EXPECT_EQ(tela->txtNpr->text(), QString());
}

TEST_F(ValoresFabricaTela, ReadShowsTheFactoryData)
{
    // Memory is seeded at the addresses the read decodes: 84 and 85 give 1234 (4·256+210), 86 to
    // 88 give the year 2024 (7·256+232) and month 3, 109 holding 3 gives gTRhd 3 and optTrd[2],
    // 239 holding 2 gives gSdA 2 and optSdA[1], and RAM 0x0B57 holds the 42 shown in lblRevE.
    SimInstrument& i = inst();
    i.setEeprom(69, bytes({0, 1, 0}));
    i.setEeprom(77, bytes({1, 124}));            // 380
    i.setEeprom(79, bytes({0, 63, 0}));
    i.setEeprom(84, bytes({4, 210, 7, 232, 3}));  // 1234, 2024, March
    i.eeprom()[109] = 3;
    i.eeprom()[136] = 12;
    i.setEeprom(137, bytes({128, 100, 129}));    // -50
    i.setEeprom(146, bytes({0, 3, 1}));          // 6
    i.setEeprom(16, bytes({129, 0, 127, 255}));  // -256, 32767
    i.setEeprom(44, bytes({0, 9}));
    i.eeprom()[239] = 2;
    i.setRam(0x0B57, bytes({42}));
    abrir();
    const auto r = tela->cmdLcfg_Click();
    EXPECT_EQ(r.fim, Fim::Feito);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(tela->txtNsr->text(), QStringLiteral("1234"));
    EXPECT_EQ(tela->txtNpr->text(), QStringLiteral("380"));
    EXPECT_EQ(st.gCabArq, QStringLiteral("ArquivoconfROQ"));
    EXPECT_EQ(tela->lblDfb->text(), QStringLiteral("2024"));
    EXPECT_EQ(tela->lblMfb->text(), QStringLiteral("3"));
    EXPECT_EQ(tela->lblRevE->text(), QStringLiteral("42"));
    EXPECT_EQ(st.gTRhd, 3);
    EXPECT_TRUE(tela->optTrd[2]->isChecked());
    EXPECT_TRUE(tela->optDcU[3]->isChecked());
    EXPECT_TRUE(tela->optDcI[1]->isChecked());
    EXPECT_EQ(tela->txtFlt->text(), QStringLiteral("12"));
    EXPECT_EQ(tela->filtro(), 12);
    // Labels with decimals use the locale's separator, so the expected text is built from it and
    // not from a fixed point.
    const QChar d = conv::decimalSeparator();
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("lblP1i"))->text(), QStringLiteral("-50") + d + QStringLiteral("00"));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("lblP1f"))->text(), QStringLiteral("6") + d + QStringLiteral("00"));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("lblI1i"))->text(), QStringLiteral("-256"));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("lblI2i"))->text(), QStringLiteral("32767"));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("lblU3f"))->text(), QStringLiteral("9"));
    EXPECT_EQ(st.gSdA, 2);
    EXPECT_TRUE(tela->optSdA[1]->isChecked());
}

TEST_F(ValoresFabricaTela, ValuesMatchingNoOptionChangeNoSelection)
{
    // A network type of 0 and a calibration voltage of 110 match none of the options: gTRhd takes
    // the 0, yet optTrd[1], checked from the preset gTRhd 2, stays checked, and the calibration
    // voltage stays 220.
    inst().eeprom()[109] = 0;
    inst().setEeprom(79, bytes({0, 110, 0}));
    st.gTRhd = 2;
    st.gUcl = 220;
    abrir();
    ASSERT_EQ(tela->cmdLcfg_Click().fim, Fim::Feito);
    EXPECT_EQ(st.gTRhd, 0);
    EXPECT_TRUE(tela->optTrd[1]->isChecked());
    EXPECT_EQ(tela->tensaoCalibracao(), 220);
}

TEST_F(ValoresFabricaTela, DamagedReplyStopsTheReadSilently)
{
    // Only the next reply has a bad CRC: the read stops at step 1 after one request, shows no
    // message and leaves the typed serial box as it was.
    inst().setNextFaults(SimFaults{.badCrc = true});
    abrir();
    tela->txtNsr->setText(QStringLiteral("77"));
    const auto r = tela->cmdLcfg_Click();
    EXPECT_EQ(r.fim, Fim::Parou);
    EXPECT_EQ(r.passo, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(tela->txtNsr->text(), QStringLiteral("77"));
    EXPECT_EQ(inst().requests().size(), 1u);
}

TEST_F(ValoresFabricaTela, IdentificationWriteSendsSerialProductAndPcDate)
{
    abrir();
    tela->txtNsr->setText(QStringLiteral("1234"));
    tela->txtNpr->setText(QStringLiteral("200"));
    // Serial 1234 goes to 84 as 4,210 and product 200 goes to 77 as 0,200; the fixed PC date goes
    // to 86 as 7,232,3. The three writes take at least 3600 ms of virtual time, no apply command
    // follows (applyCount 0), and the warning screen is hidden again at the end.
    const qint64 t0 = vc.clock.nowMs();
    const auto r = tela->cmdCfgDI_Click();
    EXPECT_EQ(r.fim, Fim::Feito);
    EXPECT_EQ(escritas(), (std::vector<Escrita>{{84, bytes({4, 210})}, {77, bytes({0, 200})}, {86, bytes({7, 232, 3})}}));
    EXPECT_GE(vc.clock.nowMs() - t0, 3 * 1200);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_FALSE(avisoVisivel());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(ValoresFabricaTela, EmptyBoxesSendZero)
{
    abrir();
    ASSERT_EQ(tela->cmdCfgDI_Click().fim, Fim::Feito);
    // Empty serial and product boxes are sent as 0 and not refused.
    EXPECT_EQ(escritas()[0], (Escrita{84, bytes({0, 0})}));
    EXPECT_EQ(escritas()[1], (Escrita{77, bytes({0, 0})}));
}

TEST_F(ValoresFabricaTela, CharacteristicsWriteSendsTheChosenValues)
{
    abrir();
    tela->optDcI[0]->click();
    tela->optTrd[3]->click();
    tela->txtFlt->setText(QStringLiteral("20"));
    tela->optDcU[1]->click();
    tela->optSdA[1]->click();
    EXPECT_EQ(st.gSdA, 2);
    // The check scheduled at 600 ms of virtual time runs while the write is still waiting, so it
    // sees the warning screen that is hidden once the write ends.
    bool avisoDurante = false;
    Clock::instance().schedule(600, tela, [&] { avisoDurante = avisoVisivel(); }, false);
    const auto r = tela->cmdConfDc_Click();
    EXPECT_EQ(r.fim, Fim::Feito);
    EXPECT_TRUE(avisoDurante);
    EXPECT_FALSE(avisoVisivel());
    // The five fields go out in a fixed order: the optDcI, optTrd, filter, optDcU and optSdA
    // values go to 69, 109, 136, 79 and 239. Here optDcI[0] sends 5, optTrd[3] sends 4, the typed
    // filter sends 20, optDcU[1] sends 220 and optSdA[1] sends 2.
    EXPECT_EQ(escritas(), (std::vector<Escrita>{{69, bytes({0, 5, 0})},
                                                {109, bytes({4})},
                                                {136, bytes({20})},
                                                {79, bytes({0, 220, 0})},
                                                {239, bytes({2})}}));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(tela->cmdConfDc->isEnabled());
}

// At a shared address that is no instrument's the read and both writes send
// nothing and say that the address is invalid, not that nothing answered.
TEST_F(ValoresFabricaTela, NoInstrumentAddressReadsAndWritesNothing)
{
    // Each case sets up and clicks one of the three actions; the characteristics case checks every
    // option first, so the click fails on the address and not on a missing choice.
    struct Caso {
        const char* nome;
        std::function<frmCfgCV::Resultado(frmCfgCV*)> clicar;
    };
    const Caso casos[] = {
        {"read", [](frmCfgCV* t) { return t->cmdLcfg_Click(); }},
        {"identification", [](frmCfgCV* t) { return t->cmdCfgDI_Click(); }},
        {"characteristics", [](frmCfgCV* t) {
             t->optDcI[0]->click();
             t->optTrd[3]->click();
             t->optDcU[1]->click();
             t->optSdA[1]->click();
             return t->cmdConfDc_Click();
         }},
    };
    // The bus state before any click; every address must leave it unchanged, with no exchange at
    // all.
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            // The dialogs are cleared and the screen is reopened for each address, so exactly one
            // message, which must name that address, is counted per click.
            dlg->clear();
            abrir();
            EXPECT_EQ(c.clicar(tela).fim, Fim::Parou);
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts(), a, {}, {}));
            EXPECT_FALSE(avisoVisivel());
            tela->close();
            flush();
        }
    }
}

TEST_F(ValoresFabricaTela, NoAcknowledgementStopsTheWriteAndSaysWhere)
{
    // Only the write to 136 goes unacknowledged: the three writes up to and including it are sent
    // and nothing after, and the single message names the field and gives the step out of five.
    semRespostaEm(136);
    abrir();
    tela->optDcI[1]->click();
    tela->optTrd[0]->click();
    tela->optDcU[0]->click();
    tela->optSdA[0]->click();
    const auto r = tela->cmdConfDc_Click();
    EXPECT_EQ(r.fim, Fim::Parou);
    EXPECT_EQ(r.passo, 3);
    // 136 carries 6, the filter value on opening, because the filter box was never touched.
    EXPECT_EQ(escritas(), (std::vector<Escrita>{{69, bytes({0, 1, 0})}, {109, bytes({1})}, {136, bytes({6})}}));
    EXPECT_EQ(inst().requests().size(), 3u);   // nothing after the unacknowledged field
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    const DialogCall m = dlg->lastMsg();
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Instrumento não responde InBufferCount  0")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("\"Filtro\"")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("passo 3 de 5")));
    EXPECT_EQ(m.title, QStringLiteral("Aviso"));
    EXPECT_FALSE(avisoVisivel());
}

TEST_F(ValoresFabricaTela, NumbersAFrameCannotCarryAreRefused)
{
    abrir();
    struct Caso {
        const char* serie;
        const char* produto;
        const char* texto;
    };
    // Serial and product must be whole numbers from 0 to 65535, which is what two bytes hold; each
    // refused case shows one critical message and returns Recusado.
    const Caso casos[] = {{"70000", "1", "Número de série inválido ! ( 0 à 65535)"},
                          {"-1", "1", "Número de série inválido ! ( 0 à 65535)"},
                          {"12.5", "1", "Número de série inválido ! ( 0 à 65535)"},
                          {"1", "65536", "Número do Produto inválido ! ( 0 à 65535)"}};
    for (const Caso& c : casos) {
        dlg->clear();
        tela->txtNsr->setText(QString::fromLatin1(c.serie));
        tela->txtNpr->setText(QString::fromLatin1(c.produto));
        EXPECT_EQ(tela->cmdCfgDI_Click().fim, Fim::Recusado) << c.serie;
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.texto));
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    }
    // A characteristic nothing has chosen is not sent either.
    dlg->clear();
    // With no option chosen, the characteristics write is refused before any request is sent, and
    // the message asks for the secondary current.
    EXPECT_EQ(tela->cmdConfDc_Click().fim, Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Selecione a corrente secundária"));
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_FALSE(avisoVisivel());
}

TEST_F(ValoresFabricaTela, FilterBoxChecks)
{
    abrir();
    // Opening sets the filter to 6.
    EXPECT_EQ(tela->filtro(), 6);
    struct Caso {
        const char* texto;
        const char* mensagem;   // nullptr: none
        double valor;
        const char* caixa;
    };
    const Caso casos[] = {{"2.5", "Só são validos números inteiros", 3, ""},
                          {"0", "Valor invalido ! ( 1 à 250)", 3, ""},
                          {"-4", "Valor invalido ! ( 1 à 250)", 3, ""},
                          {"300", "Valor invalido ! ( 1 à 250)", 3, ""},
                          {"250", nullptr, 250, "250"},
                          {"", nullptr, 3, ""}};
    for (const Caso& c : casos) {
        // Each case first puts 9 in the box, so every case starts from the same valid value.
        // Invalid input shows a message, empties the box and leaves filtro() at 3; 250, the top of
        // the range, is kept; an empty box gives 3 and no message.
        tela->txtFlt->setText(QStringLiteral("9"));
        dlg->clear();
        tela->txtFlt->setText(QString::fromLatin1(c.texto));
        EXPECT_EQ(tela->filtro(), c.valor) << c.texto;
        EXPECT_EQ(tela->txtFlt->text(), QString::fromLatin1(c.caixa)) << c.texto;
        if (c.mensagem) {
            ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << c.texto;
            EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << c.texto;
        }
    }
}
