// The mass-memory reader against quep-sim over a real pseudo-terminal and the
// real serial port, on the real clock: "Iniciar", the bars at 11 and 1,
// "Salvar", and the file read back by Python's csv module.
#include "simprocess.h"
#include "medidaexportacao.h"

#include "app/massmemory/massatest.h"
#include "classic/massmemory/frmler_ms02.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>
#include <sys/resource.h>

TEST(MassaOverPty, SavesTheRecordsBetweenTheBars)
{
    SimProcess sim({"--instrument", "1:@massa-kavg3"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    UserLocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;

    QPointer<frmLer_MS_02> tela = Screen::mostrar<frmLer_MS_02>(st);
    tela->Command2_Click();
    ASSERT_TRUE(tela->Command5->isEnabled()) << tela->statusPanel(1).toStdString();
    EXPECT_EQ(tela->Label12->text(), "01 / 00");
    tela->HScroll1->setValue(11);
    tela->HScroll2->setValue(1);
    EXPECT_EQ(tela->Label12->text(), "11 / 00");
    const QString caminho = sim.path("massa.csv");
    dlg->answerFile(caminho, 2);
    tela->Command5_Click();

    const massatest::CsvLido csv = massatest::lerCsv(caminho, ';');
    ASSERT_EQ(csv.linhas.size(), 12u);
    EXPECT_TRUE(csv.crlf);
    EXPECT_EQ(csv.linhas[0], (QStringList{"Data", "Hora", "U1N", "I1", "EPC", "f", "Phi1", ""}));
    EXPECT_EQ(csv.linhas[1], (QStringList{"_", "            _", "V", "A", "kWh", "Hz", "Deg", ""}));
    for (int k = 0; k < 10; ++k) {
        const int R = 10 - k;
        const QStringList& l = csv.linhas[std::size_t(2 + k)];
        ASSERT_EQ(l.size(), 8);
        EXPECT_EQ(l[0], QStringLiteral("%1 / 00").arg(R, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(l[1], QStringLiteral("%1 : %2").arg(R % 24, 2, 10, QLatin1Char('0')).arg(R % 60, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(l[7], "");
    }
    EXPECT_EQ(csv.linhas[11][4], "401501,601");
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}

// Not a timed test: run by hand with --gtest_also_run_disabled_tests. Saves
// the whole ring of records of 6 words (10238 records) at 9600 baud and
// prints the time a record takes against what the line needs, and the CPU
// time the program spent.
TEST(MassaBench, DISABLED_WholeRingAt9600Baud)
{
    SimProcess sim({"--instrument", "1:@massa-kavg3-s6", "--baud", "9600"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    QPointer<frmLer_MS_02> tela = Screen::mostrar<frmLer_MS_02>(st);
    tela->Command2_Click();
    ASSERT_EQ(tela->S, 6);
    tela->HScroll1->setValue(tela->HScroll1->maximum());
    tela->HScroll2->setValue(1);
    const QString caminho = sim.path("anel.csv");
    dlg->answerFile(caminho, 2);
    const MedidaExportacao m = medirExportacao(*tela);
    const int registros = tela->HScroll1->maximum() - 1;
    // 8 request bytes and 18 reply bytes.
    imprimirMedida(m, registros, linhaRegistroMs(26, 9600));
    EXPECT_EQ(massatest::lerCsv(caminho, listSeparator()).linhas.size(), std::size_t(registros + 2));
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}
