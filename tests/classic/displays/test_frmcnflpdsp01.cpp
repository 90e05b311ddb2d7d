// The PUX96 default display loop screen against a simulated instrument, in
// virtual time.
#include "displaystest.h"

#include "classic/displays/frmcnflpdsp01.h"
#include "relogioreal.h"

#include <QTest>

using namespace displaystest;
using R = frmCnfLpDsp_01::ResultadoEscrita;

class LoopPux96 : public Base {
protected:
    // Opens the screen through Screen::mostrar and keeps it in a QPointer, so a test can check
    // afterwards whether the screen was deleted.
    frmCnfLpDsp_01* abrir()
    {
        tela = Screen::mostrar<frmCnfLpDsp_01>(st);
        return tela;
    }
    // Reads status panel 1. Once the screen is gone it returns an empty string, so a check after a
    // close never goes through a null pointer.
    QString status() const { return tela ? tela->statusPanel(1) : QString(); }

    // QPointer clears itself when the widget is deleted; every EXPECT_FALSE(tela) below relies on
    // that.
    QPointer<frmCnfLpDsp_01> tela;
};

TEST_F(LoopPux96, WritesTheDefaultLoopAppliesItAndCloses)
{
    st.gEndereco = 7;
    st.gPrtCnf = 0;   // not looked at: the screen always opens its port
    // The stored step count and step table are set here so the end of the test can show that
    // writing to the instrument leaves them as they were.
    st.gLpNrEtp = 4;
    st.loopStep(1, 1) = 1;
    abrir();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(tela->windowTitle(), "Configurar Loop Display PUX96");
    EXPECT_EQ(tela->txtEnd->text(), "7");
    EXPECT_EQ(tela->Label2->text(), "Endereço do instrumento");
    // The typed address differs from the stored 7. This shows that the write uses the text field
    // and then copies it into st.gEndereco.
    tela->txtEnd->setText("1");
    // Snapshots are taken before the click, so the diff below holds only what the write changed.
    const QByteArray ee = inst().eeprom();
    const QByteArray ram = inst().ram();
    EXPECT_EQ(tela->cmdCnf_Click(), R::Escrita);
    // Runs the deferred close and deletion, after which the QPointer is null.
    flush();
    EXPECT_FALSE(tela);
    EXPECT_EQ(st.gEndereco, 1);

    const auto p = pedidos();
    // Exactly two requests: the write frame, then the apply frame.
    ASSERT_EQ(p.size(), 2u);
    // 68 bytes split as 6 leading bytes, the 60 loop bytes from the fixture and 2 trailing bytes,
    // each part checked separately below.
    EXPECT_EQ(p[0].size(), 68);
    EXPECT_EQ(p[0].left(6), hex("01 45 01 50 00 3C"));
    EXPECT_EQ(p[0].mid(6, 60), DisplayFixtures::bytesLoopPux96());
    EXPECT_EQ(p[0].right(2), hex("71 82"));
    EXPECT_EQ(p[1], hex("01 48 00 00 81 CE"));
    EXPECT_EQ(inst().applyCount(), 1);
    // Only the three step tables change; count, text and RAM stay.
    std::map<int, int> esperado;
    // Only bytes that differ from the fixture are expected. A byte that already held the fixture
    // value shows no difference, so it is left out of the map.
    for (int i = 0; i < 60; ++i)
        if (ee[336 + i] != DisplayFixtures::bytesLoopPux96()[i])
            esperado[336 + i] = std::uint8_t(DisplayFixtures::bytesLoopPux96()[i]);
    EXPECT_EQ(diferencas(ee, inst().eeprom()), esperado);
    EXPECT_EQ(inst().ram(), ram);
    // The image is not touched.
    EXPECT_EQ(st.gLpNrEtp, 4);
    EXPECT_EQ(st.loopStep(1, 1), 1);
}

TEST_F(LoopPux96, TheAddressIsTheNumberTheTextBeginsWith)
{
    // Each text gives the integer it starts with, after leading blanks. A decimal part is rounded
    // with ties to even: 2.5 gives 2 and 3.5 gives 4.
    const struct {
        const char* texto;
        int endereco;
    } casos[] = {{"12abc", 12}, {"2.5", 2}, {"3.5", 4}, {" 9", 9}, {"255", 255}, {"1", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(frmCnfLpDsp_01::enderecoDoTexto(QString::fromLatin1(c.texto)), c.endereco);
    }
    // Refused: empty or non-numeric text, 0, anything above 255, negatives, 0.4 (which rounds to
    // 0) and 70000.
    for (const char* t : {"", "abc", "0", "256", "-3", "0.4", "70000"})
        EXPECT_FALSE(frmCnfLpDsp_01::enderecoDoTexto(QString::fromLatin1(t))) << t;
    EXPECT_EQ(frmCnfLpDsp_01::textoQuadroLoop(1).left(26), " 1,69,01,80,00,60,47,  53,");
}

TEST_F(LoopPux96, ARefusedAddressSendsNothing)
{
    st.gEndereco = 5;
    abrir();
    for (const char* t : {"", "abc", "0", "256"}) {
        SCOPED_TRACE(t);
        // Dialogs and instrument records are cleared on each pass, so the counts below refer to
        // this text alone.
        dlg->clear();
        inst().clearRecords();
        tela->txtEnd->setText(QString::fromLatin1(t));
        EXPECT_EQ(tela->cmdCnf_Click(), R::Recusada);
        EXPECT_TRUE(pedidos().empty());
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "Msg083");
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        // A refused address is not stored, and the button stays usable for another try.
        EXPECT_EQ(st.gEndereco, 5);
        EXPECT_TRUE(tela->cmdCnf->isEnabled());
    }
}

TEST_F(LoopPux96, NoExactAnswerLeavesTheScreenOpenAfterTheApplyFrame)
{
    const struct {
        const char* nome;
        SimFaults falha;
        R resultado;
        const char* status;
    } casos[] = {
        {"no answer", [] { SimFaults f; f.noReply = true; return f; }(), R::SemResposta, "Msg044"},
        {"longer answer", [] { SimFaults f; f.longByOne = true; return f; }(), R::SemResposta, "Msg044"},
        {"shorter answer", [] { SimFaults f; f.shortByOne = true; return f; }(), R::SemResposta, "Msg044"},
        {"damaged answer", [] { SimFaults f; f.badCrc = true; return f; }(), R::ErroCRC, "Erro CRC"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        st.gEndereco = 9;
        abrir();
        tela->txtEnd->setText("1");
        inst().clearRecords();
        // The fault is set for the next exchange only. The retry at the end of the loop runs with
        // no fault and gets its answer.
        inst().setNextFaults(c.falha);
        // Taken on the virtual clock, so the check below can show that the reply wait lasted at
        // least 800 ms when the answer is missing or has the wrong length.
        const qint64 t0 = vc.clock.nowMs();
        EXPECT_EQ(tela->cmdCnf_Click(), c.resultado);
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->isVisible());
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(tela->cmdCnf->isEnabled());
        EXPECT_EQ(st.gEndereco, 1);   // the typed address stays the shared one
        const auto p = pedidos();
        // The apply frame is still sent after a failed write reply, yet the screen stays open.
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[1], hex("01 48 00 00 81 CE"));
        if (c.resultado == R::SemResposta) {
            EXPECT_GE(vc.clock.nowMs() - t0, 800);
        }
        // A failure shows only in the status panel, never in a message box.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

        // Another click runs the whole write again; now the answer comes.
        inst().clearRecords();
        EXPECT_EQ(tela->cmdCnf_Click(), R::Escrita);
        EXPECT_EQ(pedidos().size(), 2u);
        flush();
        EXPECT_FALSE(tela);
    }
}

// The reply wait on the real clock; closing the screen during it ends it and
// sends nothing more.
TEST(LoopPux96RelogioReal, ClosingDuringTheWaitEndsIt)
{
    // This test uses the real clock, so the wait below takes real time.
    Clock::install(nullptr);
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    SimInstrument& i = bus->add(1);
    SimFaults f;
    // The instrument never answers, so the write stays in its reply wait until something ends it.
    f.noReply = true;
    i.setFaults(f);
    QPointer<frmCnfLpDsp_01> tela = Screen::mostrar<frmCnfLpDsp_01>(st);
    ASSERT_TRUE(tela);
    // A 30 s timeout means that only the close can end the wait inside the 2000 ms bound checked
    // below.
    tela->link()->options().timeoutMs = 30000;   // the write's reply wait made long
    Fecho fecho;
    // The close is hooked to the first request, which is the only frame that reaches the
    // instrument.
    aoOuvir(i, 1, [&] { fecho.fechar(tela); });
    EXPECT_EQ(tela->cmdCnf_Click(), R::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    EXPECT_EQ(i.requests().size(), 1u);   // no apply frame after the close
    // Deferred deletion has to be processed by hand here before the QPointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}
