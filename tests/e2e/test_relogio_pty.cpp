// The clock screen against quep-sim over a real pseudo-terminal and the real
// serial port, on the real clock: it shows the simulated clock, sets a typed
// time with the 24-byte frame, and shows the new time when opened again.
#include "fatiaespera.h"
#include "simprocess.h"

#include "classic/service/frmrtc.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

namespace {
// Lets the real event loop run until cond holds or ms pass.
bool esperar(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        fatiaDeEspera();
    return cond();
}
} // namespace

TEST(RelogioOverPty, ShowsSetsAndReadsBackTheClock)
{
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("sim.log");
    SimProcess sim({"--instrument", "3", "--log", logPath});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 3;

    QPointer<frmRTC> tela = Screen::mostrar<frmRTC>(st);
    ASSERT_TRUE(esperar([&] { return !tela->txtAno->text().isEmpty(); }, 20000));
    const QDateTime agora = QDateTime::currentDateTime();
    EXPECT_EQ(tela->txtAno->text().toInt(), agora.date().year());
    EXPECT_EQ(tela->txtMes->text().toInt(), agora.date().month());
    EXPECT_EQ(tela->statusPanel(1), "");

    QTest::mouseClick(tela->txtHor, Qt::LeftButton);
    tela->txtHor->setText("03");
    tela->txtMin->setText("04");
    tela->txtSeg->setText("05");
    tela->txtDia->setText("06");
    tela->txtMes->setText("07");
    tela->txtAno->setText("2030");
    EXPECT_TRUE(tela->Command2_Click());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray texto = log.readAll().toUpper();
    const QByteArray quadro = QByteArray::fromHex("031000AA00070E00050004000300060007000007EE00");
    EXPECT_TRUE(texto.replace(" ", "").contains(quadro.toHex().toUpper())) << texto.constData();

    tela = Screen::mostrar<frmRTC>(st);
    ASSERT_TRUE(esperar([&] { return !tela->txtAno->text().isEmpty(); }, 20000));
    EXPECT_EQ(tela->txtAno->text(), "2030");
    EXPECT_EQ(tela->txtMes->text(), "07");
    EXPECT_EQ(tela->txtDia->text(), "06");
    EXPECT_EQ(tela->txtHor->text(), "03");
    EXPECT_EQ(tela->txtMin->text(), "04");
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}
