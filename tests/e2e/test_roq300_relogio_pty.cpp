// The ROQ300 clock and self-test screens against quep-sim over a real
// pseudo-terminal, on the real clock: " PC Relógio  " and "Ajusta  Relógio"
// set both simulated clocks to the PC's time, the screen shows them when
// opened again, and the self-test then runs to its end with four "ok".
#include "fatiaespera.h"
#include "simprocess.h"

#include "app/relogio.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/calibration/frmroq300rtc.h"
#include "roq300/calibration/frmroq300tst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace {
// Runs event slices until `cond` holds or `ms` pass. It returns `cond` once more at the end, so a
// condition met just at the deadline still counts.
bool esperar(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        fatiaDeEspera();
    return cond();
}
} // namespace

TEST(Roq300RelogioOverPty, SetsBothClocksAndPassesTheSelfTest)
{
    // The instrument sits at address 5, which matches `gEndereco` below.
    SimProcess sim({"--instrument", "5:@roq300"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 5;

    {
        // The PC's clock, far from the simulator's own start.
        Relogio::AgoraPCScope pc(QDateTime(QDate(2031, 7, 6), QTime(3, 4, 5)));
        // Inside this scope the PC's time reads 2031-07-06 03:04:05.
        QPointer<frmROQ300RTC> tela = Screen::mostrar<frmROQ300RTC>(st);
        ASSERT_TRUE(esperar([&] { return !tela->Text[2]->text().isEmpty(); }, 20000));
        // Before any setting, the instrument reports the real current year, not the scoped one.
        EXPECT_EQ(tela->Text[2]->text().toInt(), QDate::currentDate().year());
        tela->Command1_Click();
        // This is the scoped PC time in milliseconds since 1970 taken as UTC: 22466 days × 86400 s
        // + 11045 s = 1941073445 s.
        EXPECT_EQ(tela->txtTtotal->text(), QStringLiteral("1941073445000"));
        // "Ajusta Relógio" must succeed and the screen must delete itself, which leaves the
        // `QPointer` null.
        EXPECT_TRUE(tela->Command2_Click());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tela.isNull());
    }

    // Reopened after the scope ends, the screen must read the date and hour just set from the
    // instrument; minutes and seconds are not checked because the clock keeps running.
    QPointer<frmROQ300RTC> tela = Screen::mostrar<frmROQ300RTC>(st);
    ASSERT_TRUE(esperar([&] { return !tela->Text[2]->text().isEmpty(); }, 20000));
    EXPECT_EQ(tela->Text[2]->text(), QStringLiteral("2031"));
    EXPECT_EQ(tela->Text[1]->text(), QStringLiteral("07"));
    EXPECT_EQ(tela->Text[0]->text(), QStringLiteral("06"));
    EXPECT_EQ(tela->Text[5]->text(), QStringLiteral("03"));
    EXPECT_EQ(tela->txtAno->text(), QStringLiteral("2031"));
    EXPECT_EQ(tela->txtMes->text(), QStringLiteral("07"));
    EXPECT_EQ(tela->txtHor->text(), QStringLiteral("03"));
    // An empty status panel means no communication error was reported.
    EXPECT_EQ(tela->statusPanel(1), QString());
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The self-test runs by itself once the screen opens, and it can take up to 30 s to show " Fim
    // do Teste", leading space included.
    QPointer<frmROQ300Tst> teste = Screen::mostrar<frmROQ300Tst>(st);
    ASSERT_TRUE(esperar([&] { return teste->Label25->text() == QStringLiteral(" Fim do Teste"); }, 30000))
        << teste->Label25->text().toStdString();
    for (QLabel* l : {teste->Label1, teste->Label20, teste->Label22, teste->Label24})
        EXPECT_EQ(l->text(), QStringLiteral("ok")) << l->objectName().toStdString();
    // The first line of the test log must carry the date and hour set earlier.
    EXPECT_TRUE(teste->Text8->toPlainText().startsWith(QStringLiteral("1 -  06 / 07 / 2031   --   03 : ")))
        << teste->Text8->toPlainText().toStdString();
    teste->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Restores the port start directory saved at the start of the test.
    setPortStartDir(previous);
}
