// The PUX96 G3 indication screens against quep-sim over a real
// pseudo-terminal, on the real clock: screen 1 from its menu item shows the
// simulated meter's values and waveforms and logs its polls; screen 2 logs
// three polls of every group, which Python's csv module reads back.
#include "simprocess.h"

#include "mainwindow/telasmenu.h"
#include "platform/graficolinhas.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "pux96g3/indication/frmpuxg3ind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

namespace {
int linhas(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

// Header, an empty line and at least `n` rows; every line ends with the
// separator (one empty field more); voltage 1 of each row is 13,8 kV.
const char* kVerificar = R"PY(
import csv, sys
path, sep, campos, n = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
with open(path, encoding='cp1252', newline='') as f:
    rows = list(csv.reader(f, delimiter=sep, quoting=csv.QUOTE_NONE))
header, blank, data = rows[0], rows[1], rows[2:]
assert blank == [], blank
assert header[:2] == ['Data', 'Hora'] and len(header) == campos + 1 and header[-1] == '', header
assert len(data) >= n, data
for r in data:
    assert len(r) == campos + 1 and r[-1] == '', r
print('ok', len(data), header[12] if campos > 12 else '', data[0][12] if campos > 12 else '')
)PY";

QByteArray verificar(const QString& log, int campos, int n)
{
    QProcess py;
    py.start(QStringLiteral("python3"),
             {"-c", QString::fromLatin1(kVerificar), log, ";", QString::number(campos), QString::number(n)});
    if (!py.waitForFinished(60000) || py.exitCode() != 0)
        return "falhou: " + py.readAllStandardError();
    return py.readAllStandardOutput().trimmed();
}

void abrirMenu(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String(item) && t.abrir)
            t.abrir(st);
}
} // namespace

TEST(PuxG3IndicacaoOverPty, Tela1MostraValoresETela2GravaOHistorico)
{
    SimProcess sim({"--instrument", "1:@pux96g3", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    UserLocaleScope de(QLocale(QLocale::German, QLocale::Germany));

    ScriptedDialogScope dlg;
    ProgramState st;
    for (int k = 10; k <= 218; ++k)
        st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] = QStringLiteral("T%1").arg(k);
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gTipoInstr = 407;
    st.gDirInicial = sim.dir();
    for (Valor* v : {&st.gHstU, &st.gHstP})
        *v = 1;
    QWidget principal;
    st.janelaPrincipal = &principal;

    // screen 1: values, waveforms, a log of the voltage and active power groups
    abrirMenu(st, "mnuPUXG3Ind1");
    QPointer<frmPUXG3Ind1> ind = static_cast<frmPUXG3Ind1*>(st.telas.value("frmPUXG3Ind1").data());
    ASSERT_TRUE(ind);
    EXPECT_FALSE(principal.isEnabled());
    ASSERT_TRUE(esperarCondicao([&] { return ind->rotulo("lblUf(1)")->text() == "13,8"; }, 20000))
        << ind->statusPanel(1).toStdString() << " [" << ind->rotulo("lblUf(1)")->text().toStdString() << "]";
    EXPECT_EQ(ind->rotulo("lblUf(0)")->text(), QStringLiteral(" kV"));
    EXPECT_EQ(ind->rotulo("lblIl(1)")->text(), QStringLiteral("50,0"));
    EXPECT_EQ(ind->rotulo("lblP(4)")->text(), QStringLiteral("165,0"));
    ASSERT_TRUE(esperarCondicao([&] { return ind->capturas() > 0; }, 20000));
    ASSERT_EQ(ind->MSChart1->numeroSeries(), 6);
    EXPECT_EQ(ind->MSChart1->pontos(0).size(), 250);

    const QString log1 = sim.path("pux1.csv");
    dlg->answerFile(log1, 2);
    ind->Command3->click();
    ASSERT_TRUE(ind->historico().ativo());
    ASSERT_TRUE(esperarCondicao([&] { return linhas(log1) >= 3; }, 20000));
    ind->close();
    ASSERT_TRUE(esperarCondicao([&] { return ind.isNull(); }, 20000));
    EXPECT_TRUE(principal.isEnabled());
    // Data, Hora, 9 voltage fields, 4 active power fields
    const QByteArray r1 = verificar(log1, 15, 1);
    EXPECT_TRUE(r1.endsWith(" P2  k 55,0")) << r1.constData();

    // screen 2: every group, three polls
    for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstS, &st.gHstP, &st.gHstQ, &st.gHstFP, &st.gHstFrq})
        *v = 1;
    abrirMenu(st, "mnuPUXG3Ind2");
    QPointer<frmPUXG3Ind> ind2 = static_cast<frmPUXG3Ind*>(st.telas.value("frmPUXG3Ind").data());
    ASSERT_TRUE(ind2);
    ASSERT_TRUE(esperarCondicao([&] { return ind2->rotulo("lblUf(0)")->text() == " kV"; }, 20000));
    const QString log2 = sim.path("pux2.csv");
    dlg->answerFile(log2, 2);
    ind2->Command3->click();
    ASSERT_TRUE(ind2->historico().ativo());
    ASSERT_TRUE(esperarCondicao([&] { return linhas(log2) >= 4; }, 20000));   // header, empty line, three rows
    ind2->Command5->click();
    EXPECT_FALSE(ind2->historico().ativo());
    ind2->close();
    ASSERT_TRUE(esperarCondicao([&] { return ind2.isNull(); }, 20000));
    const QByteArray r = verificar(log2, 53, 3);
    EXPECT_TRUE(r.startsWith("ok ")) << r.constData();
    EXPECT_TRUE(r.endsWith(" U1N  k 13,8")) << r.constData();
    setPortStartDir(previous);
}
