// The oscillography road of a ROQ300 against quep-sim over a real
// pseudo-terminal, on the real clock, opened through the main menu's table:
// the record list, the read-out of record 2 into a file, the viewer and its
// CSV export (read back by Python's csv module).
#include "simprocess.h"

#include "medidaexportacao.h"
#include "roq300/oscillography/frmler_osc_01.h"

#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/oscillography/frmler_osc_02.h"
#include "roq300/oscillography/frmroq300osc.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProcess>
#include <cstring>

namespace {
// Runs the open action of each menu table entry whose item name matches and that has one; a name
// with no such entry opens nothing.
void abrirItem(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (std::strcmp(t.item, item) == 0 && t.abrir)
            t.abrir(st);
}
} // namespace

TEST(OscilografiaOverPty, ListaLeMostraEExporta)
{
    // The simulator serves a roq300 profile at address 1, the address set in st.gEndereco below.
    SimProcess sim({"--baud", "115200", "--instrument", "1:@roq300"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    // The port start directory is saved here and set back at the end of the test.
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow principal;
    st.janelaPrincipal = &principal;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = sim.dir();
    st.textos[QStringLiteral("Msg044")] = QStringLiteral("Sem resposta");

    // Opens the record-list screen through the menu table and then finds it by its key in
    // st.telas.
    abrirItem(st, "mnuOsc");
    QPointer<frmLer_Osc_02> ler = qobject_cast<frmLer_Osc_02*>(st.telas.value("frmLer_Osc_02"));
    ASSERT_TRUE(ler);
    // The list must hold six records; on failure the status panel text is printed to show how the
    // read of the list ended.
    ASSERT_EQ(ler->Combo1->count(), 6) << ler->statusPanel(1).toStdString();
    EXPECT_EQ(ler->Combo1->itemText(1), QStringLiteral(" 2 -  04 / 07 / 2005   --   21 : 36 : 40,500"));
    // Index 1 is record 2, as the item text checked above shows.
    ler->Combo1->setCurrentIndex(1);
    const QString adc = sim.path(QStringLiteral("rec2.adc"));
    // Queues the scripted file dialog's answer, which the read-out started by Command5 takes as
    // the file to write.
    dlg->answerFile(adc, 2);
    ler->Command5->click();
    // " Fim" in Label3 marks the read-out as finished.
    EXPECT_EQ(ler->Label3->text(), QStringLiteral(" Fim")) << ler->statusPanel(1).toStdString();
    ASSERT_TRUE(QFile::exists(adc));
    ler->cmdFch->click();
    // Closing only schedules deletion; delivering the posted DeferredDelete events deletes the
    // screen now, so the QPointer can be checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ler.isNull());

    abrirItem(st, "mnuGrfOsc");
    QPointer<frmROQ300Osc> osc = qobject_cast<frmROQ300Osc*>(st.telas.value("frmROQ300Osc"));
    ASSERT_TRUE(osc);
    dlg->answerFile(adc, 2);
    osc->botao(QStringLiteral("Abrir"))->trigger();
    EXPECT_EQ(osc->Label3->text(), QStringLiteral("_ 04/07/2005    21:36:40,500"));
    EXPECT_EQ(osc->Label1->text(), QStringLiteral(" 6510 /  3200 /"));
    // The viewer's first chart series must hold 321 points.
    EXPECT_EQ(osc->MSChart1->pontos(0).size(), 321);
    const QString csv = sim.path(QStringLiteral("rec2.csv"));
    dlg->answerFile(csv, 2);
    osc->botao(QStringLiteral("Salvar"))->trigger();
    osc->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The main window must be enabled again once the viewer has been deleted.
    EXPECT_TRUE(principal.isEnabled());

    // Python's csv module: 6404 lines, seven values on each from line 5 on
    QProcess py;
    // The script gets the CSV path and the locale's list separator as arguments, reads the file as
    // cp1252, skips its first four rows and counts only non-blank fields per row, so a trailing
    // separator adds nothing; it prints the row count and the smallest and largest of those
    // counts.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1252'),delimiter=sys.argv[2]))\n"
                             "vals=[len([v for v in r if v.strip()]) for r in rows[4:]]\n"
                             "print(len(rows), min(vals), max(vals))\n"),
              csv, QString(listSeparator())});
    // Waits up to 60 s; if python3 cannot be started or does not finish, the test stops here.
    ASSERT_TRUE(py.waitForFinished(60000));
    // Python's error output is printed on a mismatch.
    EXPECT_EQ(py.readAllStandardOutput().trimmed(), QByteArray("6404 7 7")) << py.readAllStandardError().constData();
    setPortStartDir(previous);
}

// Not a timed test: run by hand with --gtest_also_run_disabled_tests. The
// 6400-sample read-outs of both readers at 9600 baud against the line time of
// their request and reply bytes as the simulator's log shows them (the
// simulator does not pace the request bytes), with the CPU time spent.
TEST(OscilografiaBench, DISABLED_ReadOutsAt9600Baud)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("log.txt");
    // The log file is what medir counts the line bytes from.
    SimProcess sim({"--baud", "9600", "--instrument", "1:@roq300", "--log", log});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("9600,n,8,2"));
    // medir takes the log's end before the operation, times the operation, then converts the bytes
    // logged since then into line time at 9600 baud; it prints the line time as a share of the
    // elapsed time and the CPU time (m.cpu in seconds) as a share of one core.
    auto medir = [&](const char* nome, const std::function<void()>& leitura) {
        const qint64 inicio = fimDoLog(log);
        const MedidaExportacao m = medirOperacao(leitura);
        const double l = linhaRegistroMs(int(bytesDoLog(log, inicio)), 9600);
        std::printf("%s: %d exchanges, %.0f ms, line %.0f ms (%.1f %% of the line rate), CPU %.0f ms (%.2f %% of a "
                    "core)\n",
                    nome, trafegoDoLog(log, inicio).pedidos, m.ms, l, 100 * l / m.ms, 1000 * m.cpu, 100 * m.cpu * 1000 / m.ms);
    };

    // This screen is opened directly, not through the menu table.
    QPointer<frmLer_Osc_02> ler = Screen::mostrar<frmLer_Osc_02>(st);
    ASSERT_TRUE(ler);
    ASSERT_EQ(ler->Combo1->count(), 6) << ler->statusPanel(1).toStdString();
    ler->Combo1->setCurrentIndex(1);
    dlg->answerFile(fx.filePath(QStringLiteral("rec2.adc")), 2);
    medir("frmLer_Osc_02, record 2", [&] { ler->Command5->click(); });
    EXPECT_EQ(ler->Label3->text(), QStringLiteral(" Fim")) << ler->statusPanel(1).toStdString();
    ler->close();

    QPointer<frmLer_Osc_01> ler1 = Screen::mostrar<frmLer_Osc_01>(st);
    ASSERT_TRUE(ler1);
    // Slot 1 is typed into Text3 before the read-out.
    ler1->Text3->setText(QStringLiteral("1"));
    dlg->answerFile(fx.filePath(QStringLiteral("slot1.adc")), 2);
    // Command1_Click must report success; its check runs inside the measured operation.
    medir("frmLer_Osc_01, slot 1", [&] { EXPECT_TRUE(ler1->Command1_Click()); });
    ler1->close();
    // Deletes the closed screens before the start directory is set back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}
