// The configuration read window against simulated classic instruments, in
// virtual time.
#include "classictest.h"
#include "enderecoinvalido.h"

#include "classic/config/frmlcnf.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

using classictest::dec;
using classictest::falharPedido;
using classictest::semResposta;

// Fixture for the read window: a virtual clock, a simulated bus with no instruments yet, scripted
// dialogs, the program state and a scale set that is passed to the window.
class LcnfTest : public ::testing::Test {
protected:
    // RS485 to address 5 by default; tests that need RS232 or another address set it before
    // calling abrir.
    void SetUp() override
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 5;
        // Every translated text is "T" and its number.
        for (int k = 10; k <= 218; ++k)
            st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] = QStringLiteral("T%1").arg(k, 3, 10, QLatin1Char('0'));
    }
    // Closing the window and then running the deferred deletes removes it before the next test
    // starts.
    void TearDown() override
    {
        if (tela)
            tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmLcnf* abrir()
    {
        // The scale set is the fixture's own, so the tests read the units and factors the window
        // wrote straight from escalas.
        tela = Screen::mostrar<frmLcnf>(st, &escalas);
        return tela;
    }
    // A missing label gives "<no name>" and not a null dereference, so a failing expectation names
    // the label.
    QString rotulo(const char* nome) const
    {
        auto* l = tela->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(nome));
    }
    // Requests the bus heard, by function and start address.
    QList<QPair<int, int>> pedidos() const
    {
        // The function is request byte 1 and the start is bytes 2 and 3, high byte first, e.g.
        // 0x04 0xA7 gives 0x04A7; a request shorter than four bytes gets -1.
        QList<QPair<int, int>> out;
        for (const auto& e : bus->exchanges())
            out.append({std::uint8_t(e.request[1]),
                        e.request.size() >= 4 ? (std::uint8_t(e.request[2]) << 8) | std::uint8_t(e.request[3]) : -1});
        return out;
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    ScaleSet escalas;
    QPointer<frmLcnf> tela;
};

// At a shared address that is no instrument's neither the read of the
// opening nor one asked for sends anything, and each says that the address
// is invalid, not that nothing answered; the image keeps what it held.
TEST_F(LcnfTest, NoInstrumentAddressReadsNothing)
{
    // A PUX96 sits at address 1 and gTipoInstr starts at 400, so the test can show that neither
    // the bus state nor the model in the image changes.
    ClassicFixtures::pux96(bus->add(1));
    st.gTipoInstr = 400;
    const QString antes = bus->stateText();
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        dlg->clear();
        abrir();
        // cmdLcfg_Click returns the step the read stopped at, here 1; the other tests show 0 for a
        // read that ran through and -1 for a click that was refused or a read ended by closing.
        EXPECT_EQ(tela->cmdLcfg_Click(), 1);
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_EQ(bus->stateText(), antes);
        // Two messages, one from the read on opening and one from the clicked read; nomeado is
        // also given the text T044.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
        EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts(), a, {}, "T044"));
        EXPECT_EQ(st.gTipoInstr, 400);
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LcnfTest, ReadsAPux96OverRs232)
{
    // The state says RS232 at address 1, but the instrument answers at 37: the opening read first
    // asks for the address and then uses 37.
    st.gTpCmn = 232;
    st.gEndereco = 1;
    st.gTipoInstr = 400;   // the model chosen in the menu
    ClassicFixtures::pux96(bus->add(37));
    st.gLrgImp = 99;
    // These are values that only the KAV G3 steps set; the PUX96 read must leave them as they are.
    st.gPrgSnz = QByteArray(128, char(7));
    escalas.gUnI = "kA";

    abrir();

    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gEndereco, 37);   // the instrument's own address
    EXPECT_EQ(st.gTipoInstr, 392);
    // The address query, then steps 1 to 11 and nothing more.
    const auto p = pedidos();
    // Twelve requests: the address query, then one for each of the eleven read blocks to address
    // 37, with the functions and start addresses of MapaEeLegado::kBlocosLeitura in order.
    ASSERT_EQ(p.size(), 12);
    EXPECT_EQ(bus->exchanges()[0].request, QByteArray::fromHex("0041c180"));
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(std::uint8_t(bus->exchanges()[i + 1].request[0]), 37);
        EXPECT_EQ(p[i + 1].first, MapaEeLegado::kBlocosLeitura[i].funcao());
        EXPECT_EQ(p[i + 1].second, MapaEeLegado::kBlocosLeitura[i].inicio);
    }
    // Steps 12 to 14 are a KAV G3's only.
    EXPECT_EQ(st.gLrgImp, 99);
    EXPECT_EQ(st.gPrgSnz, QByteArray(128, char(7)));
    EXPECT_EQ(escalas.gUnI, "kA");
    EXPECT_TRUE(escalas.gFtI.isUnset());

    // Expected labels after the read; each T text is its translated message, e.g. T095 for Msg095,
    // and dec() puts in the locale's decimal separator.
    const struct {
        const char* nome;
        QString texto;
    } rotulos[] = {
        {"lblNpr", "392"}, {"lblNsr", "12345"}, {"lblDfb", "2019"}, {"lblMfb", "11"}, {"lblRevE", dec("01.31")},
        {"lblIscV", "5"}, {"lblVUcl", dec("57.5")}, {"lblTRhd", "T095"}, {"lblSdA", "T156"},
        {"lblIpm", "T062"}, {"lblVIpm", dec("5.00")}, {"lblUpm", "T066"}, {"lblVUpm", dec("13.8")},
        {"lblVUsc", dec("115.0")}, {"lblTRcnf", "T068"}, {"lblRgE", "T054 9999.99 MWh"},
        {"lblSpl", "T071  [kWh]"}, {"lblVSpl", dec("2.500")}, {"lblBdRt", "4800"}, {"lblVEnd", "37"},
        {"lblCfLc", "T126"}, {"lblTmpInt", "15"}, {"lblRsFlh", "T180"},
        // captions set at load
        {"Label2", "T072"}, {"lblIsc", "T063"}, {"lblUsc", "T075"}, {"lblTUcl", "T098"}, {"Label3", "T100"},
        {"Label6", "T101"}, {"Label5", "T102"}, {"Label8", "T103"}, {"Label4", "T104"}, {"Label7", "T093"},
        {"Label1", "Baud Rate"},
    };
    for (const auto& r : rotulos)
        EXPECT_EQ(rotulo(r.nome), r.texto) << r.nome;
    EXPECT_EQ(tela->windowTitle(), "T021");
    EXPECT_EQ(tela->findChild<QPushButton*>("cmdFch")->text(), "T042");
    EXPECT_EQ(tela->findChild<QGroupBox*>("Frame10")->title(), "T105");
    EXPECT_TRUE(tela->findChild<QPushButton*>("cmdLcfg")->isEnabled());

    // The image got the whole configuration.
    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 5);
    EXPECT_EQ(st.gTmpInt, 15.0);
    EXPECT_EQ(st.gSdAOfs1, -5);
    EXPECT_EQ(st.gLp2Etp15, 135);
    EXPECT_EQ(st.gLpNrEtp, 6);
    EXPECT_EQ(st.gSd4TpAts, -2);
}

TEST_F(LcnfTest, ReadsAKavG3OverRs485WithItsThreeFurtherSteps)
{
    // The KAV G3 at address 5 is read over RS485 without an address query: eleven block reads plus
    // three more.
    ClassicFixtures::kavG3(bus->add(5));
    abrir();

    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    const auto p = pedidos();
    ASSERT_EQ(p.size(), 14);   // no address query on RS485
    // Steps 12 to 14 are function 67 at 0x04A7, function 67 at 0x0380 and function 3 at 80.
    EXPECT_EQ(p[11], qMakePair(67, 0x04A7));
    EXPECT_EQ(p[12], qMakePair(67, 0x0380));
    EXPECT_EQ(p[13], qMakePair(3, 80));
    EXPECT_EQ(st.gTipoInstr, 400);
    EXPECT_EQ(st.gLrgImp, 75);
    // gPrgSnz takes the 127 bytes read, and its bytes 0 and 4 are checked.
    ASSERT_EQ(st.gPrgSnz.size(), 127);
    EXPECT_EQ(std::uint8_t(st.gPrgSnz[0]), 5);
    EXPECT_EQ(std::uint8_t(st.gPrgSnz[4]), 3);
    // The scale registers replace the decimals and the energy field of memory.
    EXPECT_EQ(st.gDecI, 3);
    EXPECT_EQ(st.gDecU, 1);
    EXPECT_EQ(st.gCpEng, 6);
    EXPECT_EQ(tela->formatoSinal(), 1);
    EXPECT_EQ(escalas.gUnP, "kW");
    // EXPECT_DOUBLE_EQ is used because the factors are fractions, here 5/16384 for current and
    // 1.73205·115/16384 for line voltage.
    EXPECT_DOUBLE_EQ(escalas.gFtI.toNumber(), 5.0 / 16384);
    EXPECT_DOUBLE_EQ(escalas.gFtUL.toNumber(), 1.73205 * 115.0 / 16384);
    // The labels show the memory's values, read before the scale.
    EXPECT_EQ(rotulo("lblVIpm"), dec("1000.0"));
    EXPECT_EQ(rotulo("lblVUpm"), dec("220.00"));
    EXPECT_EQ(rotulo("lblIpm"), "T061");
    EXPECT_EQ(rotulo("lblUpm"), "T065");
    EXPECT_EQ(rotulo("lblRgE"), "T054 999999 kWh");
    EXPECT_EQ(rotulo("lblTRhd"), "T094");
    EXPECT_EQ(rotulo("lblTRcnf"), "T067");
    EXPECT_EQ(rotulo("lblBdRt"), "19200");
    EXPECT_EQ(rotulo("lblVSpl"), dec("0.500"));
    EXPECT_EQ(rotulo("lblSpl"), "T071 [ Wh]");
    EXPECT_EQ(rotulo("lblCfLc"), "T125");
    EXPECT_EQ(rotulo("lblTmpInt"), "60");
    EXPECT_EQ(rotulo("lblSdA"), "T154");
    EXPECT_EQ(rotulo("lblRsFlh"), "T179");
    EXPECT_EQ(rotulo("lblRevE"), dec("01.54"));
}

// Only the energy field codes 1 to 8 reach the image: the field screen and
// the later screens index their tables with it.
TEST_F(LcnfTest, OnlyEnergyFieldCodes1To8AreKept)
{
    // gCpEng starts at 6 in every case, so an expected unset value shows that the read cleared it
    // and did not keep the earlier one.
    struct Caso {
        const char* nome;
        bool kav;        // a KAV G3 also reads register 97
        int memoria;     // configuration memory byte 76
        int registro;    // register 97
        Valor esperado;
    };
    // The register wins when it is 1 to 8; otherwise the memory code is kept when it is 1 to 8;
    // otherwise the value is unset. 0xFFFF in register 97 is the negative case.
    const Caso casos[] = {
        {"KAV G3, register 97 valid", true, 4, 8, 8},
        {"KAV G3, register 97 = 9: the memory's code stays", true, 4, 9, 4},
        {"KAV G3, register 97 = 0", true, 4, 0, 4},
        {"KAV G3, register 97 negative", true, 4, 0xFFFF, 4},
        {"KAV G3, both out of range", true, 0, 300, Valor()},
        {"PUX96, memory code 9", false, 9, 0, Valor()},
        {"PUX96, memory code 0", false, 0, 0, Valor()},
        {"PUX96, memory code 1", false, 1, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removing the instrument first makes each case start from a fresh one at address 5.
        if (bus->instrument(5))
            bus->remove(5);
        SimInstrument& i = bus->add(5);
        if (c.kav)
            ClassicFixtures::kavG3(i);
        else
            ClassicFixtures::pux96(i);
        i.eeprom()[76] = char(c.memoria);
        i.setReg(97, std::uint16_t(c.registro));
        st.gCpEng = 6;   // from an instrument read before
        abrir();
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
        EXPECT_EQ(st.gCpEng, c.esperado);
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LcnfTest, NoReplyInTheLastThreeStepsKeepsWhatTheyWouldFill)
{
    SimInstrument& kav = bus->add(5);
    ClassicFixtures::kavG3(kav);
    // Everything after the fourth digital output goes unanswered.
    kav.setFaultHook([&kav](const QByteArray& f) -> std::optional<SimFaults> {
        static const QByteArray ultimo = withCrc(MapaEeLegado::kBlocosLeitura[10].pedido(5));
        for (const auto& r : kav.requests())
            if (r.frame == ultimo && f != ultimo)
                return semResposta();
        return std::nullopt;
    });
    st.gLrgImp = 99;
    const QByteArray prg(128, char(7));
    st.gPrgSnz = prg;
    escalas.gUnP = "MW";

    abrir();

    // Each unanswered step from 12 to 14 shows its own T083 with title T082, and whatever it would
    // have filled keeps its earlier value: gLrgImp 99, gPrgSnz, the power unit, the unset factors,
    // gDecI 1 and gCpEng 4 from memory, and no signal format; gErrRx ends at 1.
    EXPECT_EQ(pedidos().size(), 14);   // a missing reply there does not stop the read
    EXPECT_EQ(dlg->msgTexts(), QStringList({"T083", "T083", "T083"}));
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_EQ(st.gLrgImp, 99);
    EXPECT_EQ(st.gPrgSnz, prg);
    EXPECT_EQ(escalas.gUnP, "MW");
    EXPECT_TRUE(escalas.gFtI.isUnset());
    EXPECT_EQ(st.gDecI, 1);    // as step 1 read it from memory
    EXPECT_EQ(st.gCpEng, 4);
    EXPECT_TRUE(tela->formatoSinal().isUnset());
    EXPECT_EQ(st.gErrRx, 1);
}

TEST_F(LcnfTest, ATimeOutAtStep12KeepsTheImpulseWidthAndReadsTheRest)
{
    SimInstrument& kav = bus->add(5);
    ClassicFixtures::kavG3(kav);
    // Only step 12 goes unanswered: one message, gLrgImp stays 99, and steps 13 and 14 still fill
    // gPrgSnz and the decimals.
    falharPedido(kav, 67, 0x04A7, semResposta());
    st.gLrgImp = 99;

    abrir();

    EXPECT_EQ(dlg->msgTexts(), QStringList({"T083"}));
    EXPECT_EQ(st.gLrgImp, 99);
    EXPECT_EQ(st.gPrgSnz.size(), 127);
    EXPECT_EQ(st.gDecI, 3);
}

TEST_F(LcnfTest, EachOfTheFirstElevenStepsStopsTheReadWithItsMessage)
{
    SimInstrument& pux = bus->add(5);
    ClassicFixtures::pux96(pux);
    // The read on opening runs through; after that, each turn of the loop makes the block of the
    // next step fail.
    abrir();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    const struct {
        QString texto;
        QString titulo;
    } avisos[11] = {
        {"T044", "T081"},
        {"T083", "T082"},
        {"T083", "T082"},
        {"Instrumento não responde InBufferCount  0", "Aviso"},
        {"Instrumento não responde InBufferCount  0", "Aviso"},
        {"Instrumento não responde InBufferCount  0", "Aviso"},
        {"Instrumento não responde InBufferCount  0", "Aviso"},
        {"T044InBufferCount  0", "T043"},
        {"T044InBufferCount  0", "T043"},
        {"T044InBufferCount  0", "T043"},
        {"T044InBufferCount  0", "T043"},
    };
    // For each step the click returns that step's number after exactly that many requests, the
    // last one unanswered, and shows that step's text and title with the information icon; the
    // button is usable again afterwards.
    for (int passo = 1; passo <= 11; ++passo) {
        const MapaEeLegado::Bloco& b = MapaEeLegado::kBlocosLeitura[passo - 1];
        falharPedido(pux, b.funcao(), b.inicio, semResposta());
        dlg->clear();
        bus->clearExchanges();
        EXPECT_EQ(tela->cmdLcfg_Click(), passo);
        EXPECT_EQ(bus->exchanges().size(), size_t(passo)) << passo;
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << passo;
        EXPECT_EQ(dlg->lastMsg().text, avisos[passo - 1].texto) << passo;
        EXPECT_EQ(dlg->lastMsg().title, avisos[passo - 1].titulo) << passo;
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
        EXPECT_TRUE(tela->cmdLcfg->isEnabled());
    }
}

TEST_F(LcnfTest, AReadThatStopsClearsTheLabelsItDidNotReadAndKeepsTheImage)
{
    // A KAV G3 is read in full...
    ClassicFixtures::kavG3(bus->add(5));
    abrir();
    ASSERT_EQ(rotulo("lblCfLc"), "T125");
    // ...then a PUX96 in its place stops answering at step 4.
    SimInstrument& pux = bus->add(5);
    ClassicFixtures::pux96(pux);
    falharPedido(pux, 67, 123, semResposta());

    // 4 is the step where the read stopped; gTipoInstr 392 comes from step 1 of this read, while
    // gLrgImp 75 is the KAV G3's step 12 value left in place.
    EXPECT_EQ(tela->cmdLcfg_Click(), 4);

    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    // Steps 1 to 3 show the PUX96.
    EXPECT_EQ(rotulo("lblNpr"), "392");
    EXPECT_EQ(rotulo("lblRevE"), dec("01.31"));
    EXPECT_EQ(rotulo("lblVIpm"), dec("5.00"));
    // Nothing of the KAV G3 stays on show for the steps not read.
    for (const char* nome : {"lblCfLc", "lblTmpInt", "lblSdA", "lblRsFlh"})
        EXPECT_EQ(rotulo(nome), QString()) << nome;
    // The image keeps its former values for them.
    EXPECT_EQ(st.gCfLc, 0);
    EXPECT_EQ(st.gTmpInt, 60.0);
    EXPECT_EQ(st.gSdAFt3, 4000);
    EXPECT_EQ(st.gTipoInstr, 392);
    EXPECT_EQ(st.gLrgImp, 75);
}

TEST_F(LcnfTest, AStopAtStep1PutsTheLabelsBackAsAtLoad)
{
    SimInstrument& pux = bus->add(5);
    ClassicFixtures::pux96(pux);
    abrir();
    ASSERT_EQ(rotulo("lblIpm"), "T062");
    // Every request now goes unanswered, so the click stops at step 1; the captions go back to
    // their untranslated texts from load and the values are emptied, while gIpm keeps the 5 from
    // the first read.
    pux.setFaults(semResposta());

    EXPECT_EQ(tela->cmdLcfg_Click(), 1);

    EXPECT_EQ(dlg->lastMsg().text, "T044");
    EXPECT_EQ(dlg->lastMsg().title, "T081");
    EXPECT_EQ(rotulo("lblIpm"), "Corrente primária [A]");
    EXPECT_EQ(rotulo("lblUpm"), "Tensão primária [ V]");
    EXPECT_EQ(rotulo("lblSpl"), "Valor do  pulso  kWh");
    EXPECT_EQ(rotulo("lblTRhd"), "Tipo de rede");
    for (const char* nome : {"lblVIpm", "lblNpr", "lblRevE", "lblVSpl", "lblRgE", "lblBdRt", "lblSdA"})
        EXPECT_EQ(rotulo(nome), QString()) << nome;
    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 5);
}

TEST_F(LcnfTest, ADamagedReplyStopsTheReadUndecoded)
{
    SimInstrument& pux = bus->add(5);
    ClassicFixtures::pux96(pux);
    SimFaults crc;
    crc.badCrc = true;
    // Only step 5's reply has a bad CRC: five requests, a message with InBufferCount 45, and gSdA
    // keeps 2 and gSdAFt1 stays unset, while gCfLc 16 shows that step 4 was decoded.
    falharPedido(pux, 67, 209, crc);   // step 5
    st.gSdA = 2;

    abrir();

    EXPECT_EQ(pedidos().size(), 5);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  45");
    EXPECT_EQ(st.gSdA, 2);
    EXPECT_TRUE(st.gSdAFt1.isUnset());
    EXPECT_EQ(st.gCfLc, 16);   // step 4 was read
}

TEST_F(LcnfTest, AnUnknownProductTakesAFactorOfOneAndNoFurtherSteps)
{
    SimInstrument& inst = bus->add(5);
    // A product the window does not know gets no further steps after step 11 and a current factor
    // of 1, so 5000 and 13800 show as read, and the current caption keeps its load text.
    ClassicFixtures::desconhecido(inst);
    abrir();

    EXPECT_EQ(pedidos().size(), 11);
    EXPECT_EQ(st.gTipoInstr, 777);
    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 5000);
    EXPECT_DOUBLE_EQ(st.gUpm.toNumber(), 13800);
    EXPECT_EQ(st.gUnUpm, 200);
    EXPECT_EQ(tela->fatores().corrente, 1.0);
    EXPECT_EQ(rotulo("lblVIpm"), "5000");
    EXPECT_EQ(rotulo("lblVUpm"), "13800");
    EXPECT_EQ(rotulo("lblIpm"), "Corrente primária [A]");   // no unit code, no new caption
}

TEST_F(LcnfTest, AUnitCodeWithoutFactorKeepsTheWindowsFormerFactor)
{
    SimInstrument& pux = bus->add(5);
    ClassicFixtures::pux96(pux);
    // The PUX96 read sets the current factor to 1000; the unknown product's read then keeps it, so
    // 5000 and 13800 become 5 and 13.8, gUnIpm is 0, and the return value 0 marks a read that ran
    // through.
    abrir();
    ASSERT_EQ(tela->fatores().corrente, 1000.0);
    ClassicFixtures::desconhecido(pux);

    EXPECT_EQ(tela->cmdLcfg_Click(), 0);

    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 5);
    EXPECT_DOUBLE_EQ(st.gUpm.toNumber(), 13.8);
    EXPECT_EQ(st.gUnIpm, 0);
    EXPECT_EQ(rotulo("lblIpm"), "T062");
    EXPECT_EQ(rotulo("lblVIpm"), "5");   // 0 decimals now
}

TEST_F(LcnfTest, OnRs232WithoutAnAnswerTheReadDoesNotStart)
{
    // The state says address 4, but the instrument is at 37 and silent: only the address query
    // goes out, so the read never starts, gEndereco stays 4, gTipoInstr stays unset and the window
    // stays open.
    st.gTpCmn = 232;
    st.gEndereco = 4;
    SimInstrument& pux = bus->add(37);
    ClassicFixtures::pux96(pux);
    SimFaults desligado;
    desligado.silent = true;
    pux.setFaults(desligado);
    abrir();

    EXPECT_EQ(dlg->msgTexts(), QStringList({"T044"}));
    EXPECT_EQ(dlg->lastMsg().title, "T081");
    EXPECT_EQ(bus->exchanges().size(), 1u);
    EXPECT_EQ(st.gEndereco, 4);
    EXPECT_TRUE(st.gTipoInstr.isUnset());
    EXPECT_EQ(rotulo("lblNpr"), QString());
    EXPECT_TRUE(tela->isVisible());
}

TEST_F(LcnfTest, APortThatCannotOpenLeavesTheWindowOfflineWithOneMessage)
{
    // The port fails to open: one message starting with T122, no exchange, and the virtual clock
    // still at 0 shows that no wait ran.
    ports.setOpenError(PortError::NoSuchPort);
    ClassicFixtures::pux96(bus->add(5));
    abrir();

    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("T122"));
    EXPECT_TRUE(bus->exchanges().empty());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(vc.clock.nowMs(), 0);
}

TEST_F(LcnfTest, TheButtonIsRefusedWhileAReadRunsAndClosingEndsTheRead)
{
    SimInstrument& pux = bus->add(5);
    ClassicFixtures::pux96(pux);
    abrir();
    // Step 3's block (function 66 at 0x0B57) gets no reply, so the read is still waiting at 400 ms
    // of virtual time, when a second click is refused with -1 and the close button is pressed.
    falharPedido(pux, 66, 0x0B57, semResposta());   // step 3 waits out its time
    dlg->clear();
    bus->clearExchanges();

    bool conferido = false;
    Clock::instance().schedule(400, tela, [&] {
        EXPECT_FALSE(tela->cmdLcfg->isEnabled());
        EXPECT_EQ(tela->cmdLcfg_Click(), -1);   // one read at a time
        tela->findChild<QPushButton*>("cmdFch")->click();
        conferido = true;
    });
    // The running read returns -1 once the window is closed, after three exchanges and no message;
    // after the deferred deletes both the window and its port are gone.
    const int r = tela->cmdLcfg_Click();

    EXPECT_TRUE(conferido);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(bus->exchanges().size(), 3u);   // nothing after the close
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(ports.last(), nullptr);   // the port went with the window
}
