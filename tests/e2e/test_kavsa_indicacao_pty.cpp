// The KAV SA indication against quep-sim over a real pseudo-terminal, on the
// real clock: "Indicação 2" shows the values and logs three polls with every
// group, then polls that get no answer, and Python's csv module reads the
// file back; "Formas de Onda" charts the three currents.
#include "simprocess.h"

#include "kavsa/indication/frmkavg4fo.h"
#include "kavsa/indication/frmkavind.h"
#include "mainwindow/telasmenu.h"
#include "platform/graficolinhas.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

namespace {
// Counts line ends in the log, or 0 while the file cannot be opened yet, so polling can start
// before the first row is written.
int linhas(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

// Python reads the log as cp1252 with the separator from argv: a header row, a blank row, then 54
// fields per row ending in an empty one from the trailing separator; answered rows hold "220,0"
// and "50,00", unanswered ones "####".
const char* kVerificar = R"PY(
import csv, sys
path, sep = sys.argv[1], sys.argv[2]
with open(path, encoding='cp1252', newline='') as f:
    rows = list(csv.reader(f, delimiter=sep))
header, blank, data = rows[0], rows[1], rows[2:]
assert blank == [], blank
assert header[:3] == ['Data', 'Hora', ' I1  _A'] and len(header) == 54 and header[-1] == '', header
assert header[53 - 1] == ' f [Hz] ', header
good = [r for r in data if r[2] != '####']
bad = [r for r in data if r[2] == '####']
assert len(good) >= 3 and len(bad) >= 1, data
for r in data:
    assert len(r) == 54 and r[-1] == '', r
for r in good:
    assert r[12] == '220,0' and r[52] == '50,00', r
for r in bad:
    assert r[12] == '####' and r[52] == '####', r
print('ok', len(good), len(bad))
)PY";
} // namespace

TEST(KavSaIndicacaoOverPty, Indication2ShowsValuesAndLogsThem)
{
    SimProcess sim({"--instrument", "1:@kavsa-ind", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    // The German locale gives a decimal comma, hence "220,0" on screen and in the file, and the
    // ";" separator handed to the script.
    UserLocaleScope de(QLocale(QLocale::German, QLocale::Germany));

    ScriptedDialogScope dlg;
    ProgramState st;
    // Every message from Msg010 to Msg218 gets a distinct text, e.g. k = 10 gives key "Msg010"
    // with text "T10", so a shown message can be traced to its key.
    for (int k = 10; k <= 218; ++k)
        st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] = QStringLiteral("T%1").arg(k);
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gTipoInstr = 403;
    st.gDirInicial = sim.dir();
    // Each history flag set to 1 so the log carries every group of values.
    for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstP, &st.gHstQ, &st.gHstS, &st.gHstFP, &st.gHstFrq})
        *v = 1;
    QWidget principal;
    st.janelaPrincipal = &principal;

    // Runs the opener of every menu entry with this item and returns nothing; the opened screen is
    // then looked up in st.telas by its name.
    auto abrir = [&](const char* item) {
        for (const TelaMenu& t : telasMenu())
            if (QLatin1String(t.item) == QLatin1String(item) && t.abrir)
                t.abrir(st);
    };
    abrir("mnuKAVInd2");
    QPointer<frmKAVInd> ind = static_cast<frmKAVInd*>(st.telas.value("frmKAVInd").data());
    ASSERT_TRUE(ind);
    EXPECT_FALSE(principal.isEnabled());
    ASSERT_TRUE(esperarCondicao([&] { return ind->rotulo("lblUf(1)")->text() == "220,0"; }, 20000))
        << ind->statusPanel(1).toStdString() << " [" << ind->rotulo("lblUf(1)")->text().toStdString() << "]";

    const QString log = sim.path("kavsa.csv");
    dlg->answerFile(log, 2);
    ind->Command3->click();
    ASSERT_TRUE(ind->historico().ativo());
    // Four line ends cover the header, the blank row and at least two data rows.
    ASSERT_TRUE(esperarCondicao([&] { return linhas(log) >= 4; }, 20000));
    // Another address, where nothing answers: the rows go on with "####".
    ind->Text2->setText(QStringLiteral("9"));
    ASSERT_TRUE(esperarCondicao([&] { return ind->rotulo("lblUf(1)")->text() == "####"; }, 20000));
    ind->Command5->click();
    ind->close();
    // Waiting for the guarded pointer to clear shows the screen was actually deleted, after which
    // the main window must be enabled again.
    ASSERT_TRUE(esperarCondicao([&] { return ind.isNull(); }, 20000));
    EXPECT_TRUE(principal.isEnabled());

    QProcess py;
    py.start(QStringLiteral("python3"), {"-c", QString::fromLatin1(kVerificar), log, ";"});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    EXPECT_TRUE(py.readAllStandardOutput().startsWith("ok"));

    // "Formas de Onda": the three currents, 250 points each.
    st.gEndereco = 1;
    abrir("mnuKAVWaveForm");
    QPointer<frmKAVG4FO> fo = static_cast<frmKAVG4FO*>(st.telas.value("frmKAVG4FO").data());
    ASSERT_TRUE(fo);
    fo->botao(QStringLiteral("I"))->trigger();
    fo->botao(QStringLiteral("F2"))->trigger();
    fo->botao(QStringLiteral("F3"))->trigger();
    // The capture count is taken after the selection so only a capture made with I, F2 and F3
    // chosen satisfies the wait.
    const int antes = fo->capturas();
    ASSERT_TRUE(esperarCondicao([&] { return fo->capturas() > antes && fo->titulo() == QStringLiteral("Corrente _ A"); }, 20000));
    ASSERT_EQ(fo->MSChart1->numeroSeries(), 3);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(fo->MSChart1->pontos(s).size(), 250) << s;
    fo->close();
    ASSERT_TRUE(esperarCondicao([&] { return fo.isNull(); }, 20000));
    setPortStartDir(previous);
}
