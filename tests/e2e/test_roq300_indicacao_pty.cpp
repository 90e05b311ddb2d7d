// The ROQ300 indication screen 1 against quep-sim over a real pseudo-terminal,
// on the real clock: the values, the six waveforms, and a history log of two
// rows with every group that Python's csv module reads back.
#include "simprocess.h"

#include "app/frmdvr.h"
#include "mainwindow/telasmenu.h"
#include "platform/graficolinhas.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/indication/frmroq300ind4.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

namespace {
// Reads the log as cp1252 with the separator from argv[2]. Row 0 is the header, row 1 must be
// blank, and there must be at least two data rows. Every row has 54 fields, the last one empty
// because each line ends with the separator, and column 12 holds "220,0" with a decimal comma.
const char* kVerificar = R"PY(
import csv, sys
path, sep = sys.argv[1], sys.argv[2]
with open(path, encoding='cp1252', newline='') as f:
    rows = list(csv.reader(f, delimiter=sep))
header, blank, data = rows[0], rows[1], rows[2:]
assert blank == [], blank
assert header[:3] == ['Data', 'Hora', ' I1  _A'] and len(header) == 54 and header[-1] == '', header
assert len(data) >= 2, data
for r in data:
    assert len(r) == 54 and r[-1] == '', r
    assert r[12] == '220,0', r
print('ok', len(data))
)PY";
} // namespace

TEST(Roq300IndicacaoOverPty, ShowsValuesWaveformsAndLogs)
{
    SimProcess sim({"--instrument", "1:@roq300", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    // The German locale gives the decimal comma that the label and the log are checked for.
    UserLocaleScope de(QLocale(QLocale::German, QLocale::Germany));

    ScriptedDialogScope dlg;
    ProgramState st;
    // Msg010 to Msg218 map to short texts; for example Msg044 becomes "T44".
    for (int k = 10; k <= 218; ++k)
        st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] = QStringLiteral("T%1").arg(k);
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gTipoInstr = 388;
    st.gDirInicial = sim.dir();
    // Every history group flag is set, so the log carries all the groups and its header reaches 54
    // fields.
    for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstP, &st.gHstQ, &st.gHstS, &st.gHstFP, &st.gHstFrq})
        *v = 1;
    // The screen disables this window while it is open; the window must be enabled again after the
    // screen closes.
    QWidget principal;
    st.janelaPrincipal = &principal;

    // The screen is opened through its menu entry, and entries with no open function are skipped.
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String("mnuROQ300Ind4") && t.abrir)
            t.abrir(st);
    QPointer<frmROQ300Ind4> ind = static_cast<frmROQ300Ind4*>(st.telas.value("frmROQ300Ind4").data());
    ASSERT_TRUE(ind);
    EXPECT_FALSE(principal.isEnabled());
    // Waits up to 20 s for the first voltage value. On failure it prints the status panel and the
    // label.
    ASSERT_TRUE(esperarCondicao([&] { return ind->rotulo("lblUf(1)")->text() == "220,0"; }, 20000))
        << ind->statusPanel(1).toStdString() << " [" << ind->rotulo("lblUf(1)")->text().toStdString() << "]";
    // After at least one capture, the chart must have six series, and the sixth one must hold 250
    // points.
    ASSERT_TRUE(esperarCondicao([&] { return ind->capturas() > 0; }, 20000));
    ASSERT_EQ(ind->MSChart1->numeroSeries(), 6);
    EXPECT_EQ(ind->MSChart1->pontos(5).size(), 250);

    const QString log = sim.path("roq300.csv");
    // Answers the file dialog of "Command3", which starts the history log.
    dlg->answerFile(log, 2);
    ind->Command3->click();
    ASSERT_TRUE(ind->historico().ativo());
    // Three line ends mean the header, the blank row and the first data row are complete.
    ASSERT_TRUE(esperarCondicao([&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 3;
    }, 20000));
    ind->Command5->click();
    ind->close();
    // The screen is deleted later, so the test polls until the `QPointer` clears.
    ASSERT_TRUE(esperarCondicao([&] { return ind.isNull(); }, 20000));
    EXPECT_TRUE(principal.isEnabled());

    QProcess py;
    // The log path and the ";" separator become argv[1] and argv[2] of the checker.
    py.start(QStringLiteral("python3"), {"-c", QString::fromLatin1(kVerificar), log, ";"});
    ASSERT_TRUE(py.waitForFinished(60000));
    // Exit code 0 means every assert passed; if one fails, its traceback is on stderr.
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    EXPECT_TRUE(py.readAllStandardOutput().startsWith("ok"));
    setPortStartDir(previous);
}
