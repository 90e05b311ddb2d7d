// The calibration screen of the PUX96 G3 against its simulator, in virtual
// time (a tick wait once on the real clock).
#include "puxteste.h"

#include "pux96g3/config/calibracaopux.h"
#include "pux96g3/config/frmpuxg3clb03.h"
#include "relogioreal.h"

#include <QTimer>

using namespace puxteste;
using Fim = frmPUXG3Clb_03::Fim;

TEST(CalibracaoPux, SerialNumberText)
{
    // The text is the first number as given, the year's last two digits, the month in two digits
    // and the last number in four digits. So 407, 2013, 5, 42 gives 407, 13, 05, 0042.
    EXPECT_EQ(CalibracaoPux::nrSerie(407, 2013, 5, 42), QStringLiteral("40713050042"));
    EXPECT_EQ(CalibracaoPux::nrSerie(407, 2002, 12, 1234), QStringLiteral("40702121234"));
}

TEST(CalibracaoPux, CorrectionWrite)
{
    // Turns simulator counts into degrees at 16384 counts per full turn, so -5461 counts is about
    // -119.99 degrees.
    auto graus = [](int contagem) { return contagem * 360.0 / 16384.0; };
    struct Caso {
        int u2, u3;
        std::vector<int> dados;
    };
    // Each case gives the U2 and U3 angles in counts and the six data bytes expected after the
    // frame head, read as three big-endian words. The first case writes 3, -8 (255,248) and 3. The
    // second writes -430 (254,82), -252 (255,4) and 680 (2,168).
    const Caso casos[] = {
        {-5461, 5461, {0, 3, 255, 248, 0, 3}},
        {-5500, 5400, {254, 82, 255, 4, 2, 168}},
    };
    for (const Caso& c : casos) {
        // The frame comes back without its CRC; the heard frames further down are compared through
        // withCrc instead.
        const auto w = CalibracaoPux::escritaCorrecao(1, graus(c.u2), graus(c.u3));
        ASSERT_TRUE(w);
        // Address 1, function 70, start 176 (0x00B0) and 6 data bytes: the same head the screen
        // test later hears.
        QByteArray esperado = bytes({1, 70, 0, 176, 0, 6});
        for (int b : c.dados)
            esperado.append(char(b));
        EXPECT_EQ(hex(*w), hex(esperado)) << c.u2;
    }
    // Angles of exactly -120 and +120 degrees give three zero words.
    EXPECT_EQ(hex(*CalibracaoPux::escritaCorrecao(1, -120, 120)), hex(bytes({1, 70, 0, 176, 0, 6, 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(CalibracaoPux::escritaCorrecao(1, -120, 190));   // 70 degrees off: -35350
}

class CalibracaoTeste : public PuxTeste {
protected:
    // Keeps the screen in a QPointer, so later checks can see that it was deleted instead of
    // touching a dangling pointer.
    frmPUXG3Clb_03* abrirTela()
    {
        tela = abrir<frmPUXG3Clb_03>();
        return tela;
    }
    // Stores v big-endian in EEPROM bytes 48 and 49. It must run before the screen opens: 500
    // makes mIClb read 5.0, while the default 5000 makes it read as false.
    void h2(int v)
    {
        inst().eeprom()[48] = char(v >> 8);
        inst().eeprom()[49] = char(v & 0xFF);
    }
    // The simulator leaves every request of function `funcao` unanswered.
    void semResposta(int funcao)
    {
        // Byte 1 of a request is the function code; every other function gets nullopt and is
        // answered as usual.
        inst().setFaultHook([funcao](const QByteArray& fr) -> std::optional<SimFaults> {
            if (std::uint8_t(fr[1]) != funcao)
                return std::nullopt;
            SimFaults f;
            f.noReply = true;
            return f;
        });
    }
    QPointer<frmPUXG3Clb_03> tela;
};

TEST_F(CalibracaoTeste, LoadingShowsTheSerialNumber)
{
    h2(500);
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Calibração PUX96 G3"));
    EXPECT_EQ(tela->Label60->text(), QStringLiteral("40725061234"));
    EXPECT_EQ(tela->mIClb(), 5.0);
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("Iniciar Calibração"));
    EXPECT_EQ(tela->cmdClb->text(), QStringLiteral("Iniciar"));
    // The load reads 26 bytes from 44 (0x002C) with function 67, the header block.
    EXPECT_EQ(hex(ouvidosFn(67).at(0)), hex(withCrc(bytes({1, 67, 0, 44, 0, 26}))));
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(CalibracaoTeste, ThreeClicksSetTheCalibratorAndCommandOffsetThenGain)
{
    h2(100);
    abrirTela();
    // The first click only prepares: the readings show 0.00 on yellow and no calibration step
    // reaches the instrument.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("Ajustar Calibrador"));
    EXPECT_EQ(tela->cmdClb->text(), QStringLiteral("Próximo"));
    for (QLabel* l : {tela->Label9, tela->Label10, tela->Label11, tela->Label12}) {
        EXPECT_EQ(l->text(), QStringLiteral("0.00"));
        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(255, 255, 0));
    }
    EXPECT_TRUE(pux->servico->passos.empty());

    // The progress bar during the settling ticks of step 2.
    std::vector<int> barra;
    // Records every progress value during the second click. That click settles twice over five
    // ticks of 500 ms, so the bar climbs by 20 to 100, drops to 0 each time, and the virtual clock
    // moves at least 5000 ms.
    QObject::connect(tela->ProgressBar1, &QProgressBar::valueChanged, tela, [&barra](int v) { barra.push_back(v); });
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_GE(vc.clock.nowMs() - t0, 10 * 500);
    EXPECT_EQ(barra, (std::vector<int>{20, 40, 60, 80, 100, 0, 20, 40, 60, 80, 100, 0}));
    // The trailing space tells this state apart from the first click's title.
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("Ajustar Calibrador "));
    EXPECT_EQ(tela->Label9->text(), dec("254.0"));
    EXPECT_EQ(tela->Label10->text(), dec("1.000"));
    EXPECT_EQ(tela->Label11->text(), QStringLiteral("60,00"));
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("-36,87"));
    EXPECT_TRUE(tela->cmdClb->isEnabled());

    // The third click commands the gain step and disables the button; a fourth click is refused
    // and adds no step.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("Ganho AC "));
    EXPECT_FALSE(tela->cmdClb->isEnabled());
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Recusado);
    // Offset (etapa 2) reaches the simulator before gain (etapa 1); the first function-65 frame
    // carries 30 and 2.
    ASSERT_EQ(pux->servico->passos.size(), 2u);
    EXPECT_EQ(pux->servico->passos[0].etapa, 2);
    EXPECT_EQ(pux->servico->passos[1].etapa, 1);
    EXPECT_EQ(hex(ouvidosFn(65).at(0)), hex(withCrc(bytes({1, 65, 30, 2}))));
    EXPECT_EQ(tela->ProgressBar1->value(), 0);
}

TEST_F(CalibracaoTeste, AnotherCalibrationCurrentShowsAQuestionMarkAndGoesOn)
{
    abrirTela();   // H2 5000: the other screens' thousandths
    EXPECT_FALSE(tela->mIClb());
    // The first click prepares and the second reads; with another calibration current Label10
    // shows "?" and the button stays enabled.
    tela->cmdClb_Click();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label10->text(), QStringLiteral("?"));
    EXPECT_TRUE(tela->cmdClb->isEnabled());
}

TEST_F(CalibracaoTeste, CorrectionWritesTheWordsAt176AndApplies)
{
    abrirTela();
    // The baseline is taken after loading, so the comparisons cover only what the correction
    // writes.
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    const qint64 t0 = vc.clock.nowMs();
    // Four function-3 angle readings take at least 2500 ms of virtual time, before a single
    // function-70 write and one apply.
    EXPECT_EQ(tela->Command8_Click(), Fim::Feito);
    EXPECT_GE(vc.clock.nowMs() - t0, 2500);
    // The words 3, -8 and 3 land at 176..181; the unlisted bytes 176 and 180 already held the 0
    // the frame writes there.
    EXPECT_EQ(inst().eeprom(), com(antes, {{177, 3}, {178, 255}, {179, 248}, {181, 3}}));
    EXPECT_EQ(ouvidosFn(3).size(), 4u);
    const auto f70 = ouvidosFn(70);
    ASSERT_EQ(f70.size(), 1u);
    EXPECT_EQ(hex(f70[0]), hex(withCrc(bytes({1, 70, 0, 176, 0, 6, 0, 3, 255, 248, 0, 3}))));
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(tela->lblAngU[1]->text(), dec("-119.99"));
    EXPECT_EQ(tela->lblAngU[2]->text(), dec("119.99"));
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("Fim da correção da Tensão de Linha"));
    // A second "Corrigir" runs afresh.
    pux->servico->desvioTensao = {0, -0.849609375, -1.34765625};   // -5500 and 5400 counts
    // A second run repeats the whole sampling. The expected memory is again built from the first
    // baseline, so all six bytes are overwritten with -430, -252 and 680, and the apply count
    // reaches 2.
    EXPECT_EQ(tela->Command8_Click(), Fim::Feito);
    EXPECT_EQ(inst().eeprom(), com(antes, {{176, 254}, {177, 82}, {178, 255}, {179, 4}, {180, 2}, {181, 168}}));
    EXPECT_EQ(inst().applyCount(), 2);
}

TEST_F(CalibracaoTeste, AFailedSampleEndsTheCorrectionAndWritesNothing)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    int n = 0;
    // Counts only function-3 frames and silences the third, so two readings succeed before the
    // failure.
    inst().setFaultHook([&n](const QByteArray& fr) -> std::optional<SimFaults> {
        if (std::uint8_t(fr[1]) == 3 && ++n == 3) {
            SimFaults f;
            f.noReply = true;
            return f;
        }
        return std::nullopt;
    });
    EXPECT_EQ(tela->Command8_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Correção da tensão de linha interrompida: a leitura 3 dos ângulos "
                                                  "não foi respondida.\nNada foi gravado no instrumento."));
    // The abort comes before any write: memory untouched, no function 70, no apply, and the button
    // enabled again.
    EXPECT_EQ(inst().eeprom(), antes);
    EXPECT_TRUE(ouvidosFn(70).empty());
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(tela->Command8->isEnabled());
}

// On a port held by another program, or one that went away, the correction
// reaches no instrument and its end names the port.
TEST_F(CalibracaoTeste, ACorrectionOnAPortThatTakesNothingNamesThePort)
{
    // One pass refuses the port at open; the other opens it and then loses it, and settle lets the
    // loss reach the screen before the click.
    for (const bool perdida : {false, true}) {
        SCOPED_TRACE(perdida ? "lost" : "held");
        if (!perdida)
            ports.setOpenError(PortError::AlreadyOpen);
        abrirTela();
        if (perdida) {
            ports.last()->lose();
            vc.clock.settle();
        }
        // Exactly one message, the port's, must exist before the click, so lastMsg below is the
        // correction's own.
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the port's
        inst().clearRecords();
        const QByteArray antes = inst().eeprom();
        EXPECT_EQ(tela->Command8_Click(), Fim::Falhou);
        // The held port is named Msg123, the lost one Msg122.
        EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Correção da tensão de linha interrompida: %1.\nNada foi gravado "
                                                      "no instrumento.")
                                            .arg(perdida ? "Msg122" : "Msg123"));
        EXPECT_TRUE(ouvidos().empty());
        EXPECT_EQ(inst().eeprom(), antes);
        // Closing, flushing, clearing the open error and clearing the dialog record reset the
        // fixture, so the next pass can assert one message again.
        tela->close();
        flush();
        ports.setOpenError(PortError::None);
        dlg->clear();
    }
}

TEST_F(CalibracaoTeste, ACorrectionOutsideAWordIsNotWritten)
{
    abrirTela();
    // A 70-degree deviation on U3 needs a word below -32768, so the screen stops before any frame
    // and names that bound.
    pux->servico->desvioTensao = {0, 0, 70};
    EXPECT_EQ(tela->Command8_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("-32768")));
    EXPECT_TRUE(ouvidosFn(70).empty());
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(CalibracaoTeste, AStepWithoutReplyGoesOn)
{
    abrirTela();
    // Only the step command goes unanswered; the readings of step 2 still arrive, as the angle in
    // Label12 shows.
    semResposta(65);
    tela->cmdClb_Click();
    // A missed step still counts: mEtpClb moves to 2 and panel 1 shows Msg044. The button stays
    // usable, so the next click goes to step 3 and then disables it.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Falhou);
    EXPECT_EQ(tela->mEtpClb(), 2);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(tela->Label3->text(), QStringLiteral("Ajustar Calibrador "));
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("-36,87"));
    EXPECT_TRUE(tela->cmdClb->isEnabled());
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Falhou);
    EXPECT_EQ(tela->mEtpClb(), 3);
    EXPECT_FALSE(tela->cmdClb->isEnabled());
}

TEST_F(CalibracaoTeste, AnUnacknowledgedCorrectionIsNotApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // Only the write is silenced; the readings are answered, so what fails is the write's
    // confirmation.
    semResposta(70);
    EXPECT_EQ(tela->Command8_Click(), Fim::Falhou);
    // The message joins Msg044 with the memory, length and address, in decimal and hex, of the
    // unconfirmed write.
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("Msg044\nEscrita não confirmada: memória de configuração, 6 bytes no endereço 176 (0x0B0)."));
    // Without an acknowledged write nothing is applied, and both buttons are enabled again.
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_NE(tela->Label3->text(), QStringLiteral("Fim da correção da Tensão de Linha"));
    EXPECT_TRUE(tela->Command8->isEnabled());
    EXPECT_TRUE(tela->cmdClb->isEnabled());
}

TEST_F(CalibracaoTeste, OneJobAtATime)
{
    abrirTela();
    tela->cmdClb_Click();
    Fim durante = Fim::Feito;
    // Fires one virtual second into the second click's five seconds of ticks, so the correction
    // asks while the step is running and must answer Ocupado.
    Clock::instance().schedule(1000, tela, [&] { durante = tela->Command8_Click(); });
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(durante, Fim::Ocupado);
    // The busy refusal leaves the correction button enabled.
    EXPECT_TRUE(tela->Command8->isEnabled());
}

TEST(CalibracaoRelogio, ClosingDuringATickWaitEndsTheStep)
{
    ProgramState st;
    // Builds the program state by hand, with each Msg key mapped to itself, so this test runs on
    // the real clock rather than the fixture's virtual one.
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    auto pux = Pux96G3Sim::persona(bus->add(1));
    auto* tela = Screen::mostrar<frmPUXG3Clb_03>(st);
    tela->cmdClb_Click();
    Fecho fecho;
    QTimer::singleShot(700, tela, [tela, &fecho] { fecho.fechar(tela); });   // inside the first 2.5 s of ticks
    // The step returns Fechada instead of finishing its ticks.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 1000);   // the ticks ended at the close
    // No calibration step reached the simulator.
    EXPECT_TRUE(pux->servico->passos.empty());
    // Runs pending deferred deletions, the closed screen's among them, while the bus and dialog
    // scopes still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
