// The SOV144 mass-memory reader against quep-sim over a real pseudo-terminal:
// "Ler Memória de Massa" opened from its menu item, "Iniciar", "Inicio" moved
// to 4, "Salvar"; Python's csv module reads the three rows back.
#include "simprocess.h"
#include "medidaexportacao.h"

#include "app/massmemory/massatest.h"
#include "mainwindow/regrasmenu.h"
#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sov144/massa/frmler_ms04.h"

#include <QCoreApplication>
#include <QPointer>

TEST(Sov144MassaOverPty, ThreeRecordsFromTheMenu)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:@sov144", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};

    ScriptedDialogScope dlg;
    ProgramState st;
    st.textos[QStringLiteral("Msg044")] = QStringLiteral("Msg044");
    st.gPorta = 1;
    st.gParCom = "115200,n,8,2";
    st.gTpCmn = 232;
    st.gEndereco = 1;
    st.gDirInicial = fx.path();

    bool legenda = false;
    for (const ItemMenu& i : arvoreMenu())
        legenda |= QLatin1String(i.nome) == QLatin1String("mnuRdMM")
                   && QString::fromUtf8(i.legenda) == QStringLiteral("Ler Memória de Massa");
    EXPECT_TRUE(legenda);
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String("mnuRdMM"))
            t.abrir(st);
    QPointer<frmLer_MS_04> tela = qobject_cast<frmLer_MS_04*>(st.telas.value(QStringLiteral("frmLer_MS_04")));
    ASSERT_TRUE(tela);
    tela->Command2->click();   // "Iniciar"
    ASSERT_TRUE(tela->Command5->isEnabled()) << tela->statusPanel(1).toStdString();
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("01 / 00"));
    tela->HScroll1->setValue(4);   // "Inicio"
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("04 / 00"));
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("04 : 04"));
    const QString arquivo = fx.filePath("sov.csv");
    dlg->answerFile(arquivo, 2);
    tela->Command5->click();   // "Salvar"
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const massatest::CsvLido csv = massatest::lerCsv(arquivo, ';');
    ASSERT_EQ(csv.linhas.size(), 5u);
    EXPECT_TRUE(csv.crlf);
    EXPECT_EQ(csv.linhas[0], (QStringList{"Data", "Hora", "TO", "TE1", "I1", "130", "131", "132", "243", ""}));
    EXPECT_EQ(csv.linhas[1], (QStringList{"_", "            _", "ºC", "ºC", "A", "", "", "", "", ""}));
    // Positions 3, 2 and 1, oldest first; value word j is 100 j + position.
    EXPECT_EQ(csv.linhas[2], (QStringList{"03 / 00", "03 : 03", "20,3", "30,3", "2,5", "503", "603", "703", "803", ""}));
    EXPECT_EQ(csv.linhas[3], (QStringList{"02 / 00", "02 : 02", "20,2", "30,2", "2,5", "502", "602", "702", "802", ""}));
    EXPECT_EQ(csv.linhas[4], (QStringList{"01 / 00", "01 : 01", "20,1", "30,1", "2,4", "501", "601", "701", "801", ""}));
    setPortStartDir(previousDir);
}

// Not a timed test: run by hand with --gtest_also_run_disabled_tests. Exports
// 2046 records of 30 words at 9600 baud and prints the time a record takes
// against what the line and the simulator allow, and the CPU time spent.
TEST(Sov144MassaBench, DISABLED_Records30WordsAt9600Baud)
{
    SimProcess sim({"--instrument", "1:@sov144-s30", "--baud", "9600"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    QPointer<frmLer_MS_04> tela = Screen::mostrar<frmLer_MS_04>(st);
    tela->Command2_Click();
    ASSERT_EQ(tela->S, 30);
    ASSERT_EQ(tela->HScroll1->maximum(), 2047);
    tela->HScroll1->setValue(2047);
    tela->HScroll2->setValue(1);
    const QString caminho = sim.path("sov30.csv");
    dlg->answerFile(caminho, 2);
    const MedidaExportacao m = medirExportacao(*tela);
    const int registros = 2046;
    // 9 request bytes and 66 reply bytes on a real line. The pseudo-terminal
    // hands the simulator the request at once, so what the simulator allows
    // is the reply's time after 4 ms of silence and 1 ms of turnaround.
    const double linhaMs = linhaRegistroMs(75, 9600);
    imprimirMedida(m, registros, linhaMs, linhaRegistroMs(66, 9600) + 5);
    EXPECT_EQ(massatest::lerCsv(caminho, listSeparator()).linhas.size(), std::size_t(registros + 2));
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}
