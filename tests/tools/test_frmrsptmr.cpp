// The response-time meter: its table, its runs in virtual time, its entries
// and closing during a run.
#include "ferramentasteste.h"

#include "link/frame.h"
#include "tools/frmrsptmr.h"
#include "tools/tempos.h"
#include "relogioreal.h"
#include "platform/locale.h"

using ferramentasteste::bytes;
using ferramentasteste::hex;

TEST(Tempos, Formats)
{
    // 8192 × 100/16384 is 50, padded to five digits. A negative value gets its sign ahead of the
    // digits, 2.5 rounds to 3, and a value wider than the width is never cut.
    EXPECT_EQ(tempos::zeros(8192 * (100.0 / 16384), 5), "00050");
    EXPECT_EQ(tempos::zeros(-1, 5), "-00001");
    EXPECT_EQ(tempos::zeros(2.5, 5), "00003");
    EXPECT_EQ(tempos::zeros(0, 6), "000000");
    EXPECT_EQ(tempos::zeros(1234567, 6), "1234567");
    // 17.4 rounds to 17, and thousands are grouped with the separator passed in.
    EXPECT_EQ(tempos::milhares(17.4, '.'), "17");
    EXPECT_EQ(tempos::milhares(2001, '.'), "2.001");
    EXPECT_EQ(tempos::milhares(1234567, ','), "1,234,567");
    EXPECT_EQ(tempos::cabecalho(), " Tempo\t Vr_1 \t Vr_2 \t Vr_3 \tT R \r\n ms\t Bits \t Bits \t Bits \tms \r\n");
    // This reply holds 0x2000 (8192), 0xFFFF and 0x0007.
    const QByteArray r = withCrc(bytes({1, 3, 6, 0x20, 0, 0xFF, 0xFF, 0, 7}));
    // At scale 100/16384, 8192 gives 50. 0xFFFF, read as signed -1, and 7 both round to 00000. The
    // time of 3 is padded to six digits, and 17 is the turnaround.
    EXPECT_EQ(tempos::linha(3, r, 100.0 / 16384, 17, '.'), "000003\t00050\t00000\t00000\t17\t\r\n");
    // Without a reply, the row holds only the time and the turnaround, here grouped as 2.001.
    EXPECT_EQ(tempos::linha(3, std::nullopt, 1, 2001, '.'), "000003\t2.001\t\r\n");
}

class RspTmrTeste : public FerramentasTeste {
public:
    QStringList linhas(frmRspTmr* w) { return w->tabela().split("\r\n", Qt::SkipEmptyParts); }
};

TEST_F(RspTmrTeste, DesignRunOnRs485)
{
    // Registers 100 to 102 hold 7, -1 (as 0xFFFF) and 300.
    inst().setRegs(100, {7, 0xFFFF, 300});
    auto* w = abrir<frmRspTmr>();
    EXPECT_TRUE(escritos().isEmpty());
    w->Command3_Click();
    const QStringList l = linhas(w);
    // The table has two header lines and one row for each of the five repetitions.
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0], " Tempo\t Vr_1 \t Vr_2 \t Vr_3 \tT R ");
    ASSERT_EQ(escritos().size(), 5);
    for (const QByteArray& e : escritos())
        EXPECT_EQ(hex(e), "01 03 00 64 00 05 c4 16");
    // At 9600 baud: 8 + 15 characters of 11 bits (26.4 ms) and 1 ms of
    // turnaround, to the whole millisecond after.
    const int linha = 28;
    EXPECT_EQ(l[2], QStringLiteral("000000\t00007\t-00001\t00300\t%1\t").arg(linha));
    const int periodo = linha + 100;
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(l[2 + i].section('\t', 0, 0), tempos::zeros(i * periodo, 6)) << i;
    EXPECT_EQ(w->Label1->text(), QString::number(linha));
    // 15 is the reply's length in bytes, the same count the timing comment above uses.
    EXPECT_EQ(w->Label7->text(), "15");
    EXPECT_EQ(st.gErrRx, 0);
    // The bar takes three steps per repetition: 15 for five here and 3 for one in the next test.
    EXPECT_EQ(w->ProgressBar1->maximum(), 15);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_EQ(w->Text1->toPlainText().count('\n'), 7);
}

TEST_F(RspTmrTeste, ScaleOneExchangeAndATurnaround)
{
    inst().setReg(100, 8192);
    SimFaults f;
    f.delayMs = 9;   // a turnaround of 10 ms
    inst().setFaults(f);
    auto* w = abrir<frmRspTmr>();
    w->Text3->setText("1");
    // With Text7 at 100, the value 8192 shows as 50, matching 8192 × 100/16384.
    w->Text7->setText("100");
    w->Command3_Click();
    const QStringList l = linhas(w);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[2].section('\t', 1, 1), "00050");
    // 26.4 ms of characters plus a 10 ms turnaround is 36.4, rounded up to 37.
    EXPECT_EQ(l[2].section('\t', 4, 4), "37");
    EXPECT_EQ(w->ProgressBar1->maximum(), 3);
}

TEST_F(RspTmrTeste, NoInstrumentGivesTheTimeOutAndNoValues)
{
    // The user locale groups thousands with a dot, so the 2000 ms reply wait shows as 2.000.
    UserLocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    bus->remove(1);
    auto* w = abrir<frmRspTmr>();
    w->Text3->setText("2");
    w->Command3_Click();
    const QStringList l = linhas(w);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[2], "000000\t2.000\t");
    // The second row starts at 2100, which is the 2000 ms wait plus the 100 ms pause.
    EXPECT_EQ(l[3], "002100\t2.000\t");
    EXPECT_EQ(w->Label7->text(), "0");
    EXPECT_EQ(st.gErrRx, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(RspTmrTeste, AReplyThatFailsTheChecksEndsItsWaitAndShowsNoValues)
{
    SimFaults f;
    f.wrongAddress = true;
    inst().setFaults(f);
    auto* w = abrir<frmRspTmr>();
    w->Text3->setText("1");
    w->Command3_Click();
    const QStringList l = linhas(w);
    ASSERT_EQ(l.size(), 3);
    // The bad reply still arrives after its 28 ms and still counts 15 bytes, but the row shows no
    // values.
    EXPECT_EQ(l[2], "000000\t28\t");
    EXPECT_EQ(w->Label7->text(), "15");
    EXPECT_EQ(st.gErrRx, 1);
}

TEST_F(RspTmrTeste, EntriesARunCannotUseAreRefused)
{
    auto* w = abrir<frmRspTmr>();
    struct Caso {
        QLineEdit* caixa;
        const char* texto;
        const char* aviso;
    };
    const Caso casos[] = {
        {w->Text3, "0", "Repetir"}, {w->Text3, "1.5", "Repetir"}, {w->Text3, "70000", "Repetir"},
        {w->Text5, "0", "Pausa"},   {w->Text5, "x", "Pausa"},     {w->Text6, "0", "Valor do registro"},
        {w->Text4, "1,3,256", "campo 3"},
    };
    for (const Caso& c : casos) {
        const QString antes = c.caixa->text();
        c.caixa->setText(c.texto);
        dlg->clear();
        w->Command3_Click();
        EXPECT_TRUE(escritos().isEmpty()) << c.texto;
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << c.texto;
        EXPECT_TRUE(dlg->lastMsg().text.contains(c.aviso)) << dlg->lastMsg().text.toStdString();
        // Each case restores the box, so only one entry is invalid at a time.
        c.caixa->setText(antes);
    }
}

TEST_F(RspTmrTeste, ClosingDuringARunEndsIt)
{
    bus->remove(1);
    auto* w = abrir<frmRspTmr>();
    QPointer<frmRspTmr> p = w;
    // Once the first request is sent, a close is scheduled 500 ms later, well inside the reply
    // wait, since nobody answers.
    QObject::connect(w->link(), &LinkSerial::enviado, w, [w] {
        if (w->link()->requisicao().size() > 0)
            Clock::instance().schedule(500, w, [w] { w->close(); });
    });
    w->Command3_Click();
    vc.clock.settle();
    flush();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(bus->exchanges().size(), 1u);
    // Ending the run early still writes the frames file, starting with the request's fields.
    EXPECT_TRUE(ler("FramesRspTmr.dat").startsWith("\"01,03,00,100,00,05\""));
}

// On the real clock: closing during a reply wait ends it at once.
TEST(RspTmrRelogioReal, ClosingDuringTheWaitEndsItAtOnce)
{
    QTemporaryDir dir;
    auto bus = std::make_shared<SimBus>();   // nobody on the line
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gDirInicial = dir.path();
    auto* w = Screen::mostrar<frmRspTmr>(st);
    QPointer<frmRspTmr> p = w;
    // A 30 s wait is used, so only the close, and not the timeout, can end the run quickly.
    w->link()->options().timeoutMs = 30000;   // the reply wait made long
    Fecho fecho;
    QTimer::singleShot(100, w, [w, &fecho] { fecho.fechar(w); });
    // The close fires 100 ms into the run.
    w->Command3_Click();
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    // Deferred deletes are flushed so that the window's deletion shows in the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}
