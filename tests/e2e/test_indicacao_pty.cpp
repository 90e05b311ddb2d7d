// The classic live indication against quep-sim over a real pseudo-terminal and
// the real serial port, on the real clock: the indication screen finds the
// instrument on RS232 and shows its readings and maxima; the history screen
// logs two rows, and Python's csv module reads the log back.
#include "fatiaespera.h"
#include "simprocess.h"

#include "app/frmdvr.h"
#include "classic/indicacao/frmindc10.h"
#include "classic/indicacao/frmindc11.h"
#include "common/frmindc9.h"
#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/classicindication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>

namespace {
// Unlike the other helpers, this one flushes deferred deletes once, after the loop, before the
// final evaluation.
bool esperar(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        fatiaDeEspera();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return cond();
}

// Finds a child label by object name and returns an empty string when the widget is null or has no
// such label. That lets the waits run before a screen exists.
QString texto(QWidget* w, const char* nome)
{
    auto* l = w ? w->findChild<QLabel*>(QString::fromLatin1(nome)) : nullptr;
    return l ? l->text() : QString();
}

void abrirPeloMenu(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String(item) && t.abrir)
            t.abrir(st);
}

// Reads the log with Python's csv module and checks its shape; prints why not.
const char* kVerificar = R"PY(
import csv, sys
path, sep = sys.argv[1], sys.argv[2]
with open(path, encoding='cp1252', newline='') as f:
    rows = list(csv.reader(f, delimiter=sep))
assert rows[0] == ['KAV144 '] and rows[1] == ['NrSr'] and rows[2] == [' 30005'] and rows[3] == [], rows[:4]
header, data = rows[4], rows[5:]
assert header[:2] == ['Data', 'Hora'] and header[-1] == '', header
assert header[2:-1] == [' I1 A', ' I2 A', ' I3 A', ' f [Hz] '], header
assert len(data) >= 2, data
for r in data:
    assert len(r) == len(header), (r, header)
    values = [float(v.replace(',', '.')) for v in r[2:-1]]
    assert values == [5.0, 2.5, 1.25, 50.0], values
print('ok', len(data))
)PY";
} // namespace

TEST(IndicacaoOverPty, WatchesAnInstrumentAndLogsItsReadings)
{
    QTemporaryDir fx;
    // The instrument answers at address 37, from a fixture built for that address in the temporary
    // folder.
    SimProcess sim({"--instrument", "37:" + fixtureIndicacaoClassica(fx, 37)});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    // German locale: decimal comma, so a current of 5 A shows as "5,000".
    UserLocaleScope de(QLocale(QLocale::German, QLocale::Germany));

    ScriptedDialogScope dlg;
    ProgramState st;
    // Message keys Msg010..Msg218 get short texts: the key "Msg044" maps to "T44".
    for (int k = 10; k <= 218; ++k)
        st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] = QStringLiteral("T%1").arg(k);
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gBdRt = 9600;
    st.gTpCmn = 232;
    // Starts at 1; the indication screen finds the instrument and replaces this with 37.
    st.gEndereco = 1;
    QWidget principal;
    st.janelaPrincipal = &principal;

    // "Indicação": the address, the readings and the maximum screen.
    abrirPeloMenu(st, "mnuInd2");
    QPointer<frmIndC10> ind = static_cast<frmIndC10*>(st.telas.value("frmIndC10").data());
    ASSERT_TRUE(ind);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gEndereco, 37);
    EXPECT_FALSE(principal.isEnabled());
    ASSERT_TRUE(esperar([&] { return texto(ind, "lblI1") == "5,000"; }, 20000));
    EXPECT_EQ(texto(ind, "lblU12"), "381,1");
    EXPECT_EQ(texto(ind, "lblPT"), "3000");
    EXPECT_EQ(texto(ind, "lblGrpt"), "kW");
    // The maximum screen frmIndC11 opens from the indication's menu and shows I1 at 6,000.
    ind->mnuMax->trigger();
    ASSERT_TRUE(esperar([&] { return texto(st.telas.value("frmIndC11"), "lblI1") == "6,000"; }, 20000));
    QPointer<Screen> max = st.telas.value("frmIndC11");
    max->close();
    ind->close();
    // Both screens are closed before waiting, and each QPointer turns null once its deferred
    // delete has run.
    ASSERT_TRUE(esperar([&] { return ind.isNull() && max.isNull(); }, 20000));
    EXPECT_TRUE(principal.isEnabled());

    // "Histórico": currents and frequency every 0.02 minutes, two rows.
    abrirPeloMenu(st, "mnuHst");
    QPointer<frmIndC9> hst = static_cast<frmIndC9*>(st.telas.value("frmIndC9").data());
    ASSERT_TRUE(hst);
    // frmDvr chooses the logged quantities: the two checkboxes give I1..I3 and f in the header,
    // and the interval is 0.02 minutes, that is 1.2 s.
    hst->mnuCnfa->trigger();
    ASSERT_TRUE(esperar([&] { return st.telas.value("frmDvr") != nullptr; }, 20000));
    auto* dvr = static_cast<frmDvr*>(st.telas.value("frmDvr").data());
    dvr->Check1->setChecked(true);
    dvr->Check9->setChecked(true);
    dvr->Text1->setText(QStringLiteral("0.02"));
    dvr->cmdOk->click();
    const QString log = fx.filePath("historico.csv");
    dlg->answerFile(log, 2);
    // Logging has started once the file is open and EstadoLinha is 2.
    hst->mnuInc->trigger();
    ASSERT_TRUE(esperar([&] { return hst->arquivo().isOpen() && hst->EstadoLinha == 2; }, 20000));
    // Seven newlines cover four preamble rows (model, "NrSr", serial number, blank), the header
    // and at least two data rows.
    ASSERT_TRUE(esperar([&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 7;
    }, 20000));
    hst->mnuFnl->trigger();
    ASSERT_TRUE(esperar([&] { return !hst->arquivo().isOpen(); }, 20000));
    hst->close();
    ASSERT_TRUE(esperar([&] { return hst.isNull(); }, 20000));
    // The configuration screen may still be open; it is closed so that its deferred delete runs in
    // the flush below.
    if (st.telas.value("frmDvr"))
        st.telas.value("frmDvr")->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QProcess py;
    // The log is read with ";" as the delimiter, because the German locale's decimal comma is
    // inside the values.
    py.start(QStringLiteral("python3"), {"-c", QString::fromLatin1(kVerificar), log, ";"});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    EXPECT_TRUE(py.readAllStandardOutput().startsWith("ok")) ;
    setPortStartDir(previous);
}
