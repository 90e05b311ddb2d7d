// By-hand CPU measurements of screens that poll against quep-sim at 9600
// baud, opened through the menu table: the KAV SA "Indicação 1", "Indicação 2",
// "Indicação 3" and "Diagrama Fasorial" and the ROQ300 harmonics chart. Run
// with --gtest_also_run_disabled_tests.
#include "medidacpu.h"
#include "simprocess.h"

#include "app/programstate.h"
#include "app/screen.h"
#include "mainwindow/telasmenu.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <cstdio>

namespace {

// Opens `item` against `perfil`, lets it poll and prints its CPU share. With
// `flutua`, the simulator's register ranges (its --fluctuate) that change on
// every poll, as a meter's readings do; with `log`, its log goes there.
double medirItem(const char* perfil, const char* item, const char* tela, const QStringList& flutua = {},
                 const QString& log = QString())
{
    QStringList args{"--instrument", QStringLiteral("1:@%1").arg(QLatin1String(perfil)), "--baud", "9600"};
    for (const QString& f : flutua)
        args << "--fluctuate" << f;
    if (!log.isEmpty())
        args << "--log" << log;
    SimProcess sim(args);
    EXPECT_TRUE(sim.ready()) << sim.output().constData();
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gTipoInstr = 403;
    st.gDirInicial = sim.dir();
    QWidget principal;
    st.janelaPrincipal = &principal;
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String(item) && t.abrir)
            t.abrir(st);
    QPointer<Screen> s = st.telas.value(QLatin1String(tela));
    EXPECT_TRUE(s);
    const double parte = medirPolling(QStringLiteral("%1 (%2%3)")
                                          .arg(QLatin1String(item), QLatin1String(perfil),
                                               flutua.isEmpty() ? QString() : QStringLiteral(", changing readings")),
                                      [&s] { return s ? s->statusPanel(1) : QString(); });
    // Some screens unload one reply time-out after the close: the simulator
    // stays until the screen is gone, so that no port is left on a line
    // without its far end (and the next measurement pays for nothing of it).
    if (s)
        s->close();
    esperarCondicao([&s] { return s.isNull(); }, 10000);
    setPortStartDir(previous);
    return parte;
}

} // namespace

// Each screen twice: with the simulator's steady readings, then with
// readings that change on every poll (every value label written anew).
TEST(PollingBench, DISABLED_KavSaIndication2)
{
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd2", "frmKAVInd"), 0.01);
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd2", "frmKAVInd", {"100-175"}), 0.01);
}

TEST(PollingBench, DISABLED_Roq300HarmonicsChart)
{
    EXPECT_LT(medirItem("roq300", "mnuROQ300Hrm_G", "frmROQ300Hrm_G"), 0.01);
    EXPECT_LT(medirItem("roq300", "mnuROQ300Hrm_G", "frmROQ300Hrm_G", {"500-624"}), 0.01);
}

TEST(PollingBench, DISABLED_KavSaIndication3)
{
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd3", "frmKAVInd3"), 0.01);
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd3", "frmKAVInd3", {"100-148"}), 0.01);
}

TEST(PollingBench, DISABLED_KavSaPhasorDiagram)
{
    EXPECT_LT(medirItem("kavsa-ind", "mnuDFase", "frmKAVDfs1"), 0.01);
    EXPECT_LT(medirItem("kavsa-ind", "mnuDFase", "frmKAVDfs1", {"100-152"}), 0.01);
}

// "Indicação 1" polls every second: each poll, from its first request to its
// last reply in the simulator's log, against the line time of its bytes (11
// bits each) plus the 16 pauses of 50 ms between its exchanges.
TEST(PollingBench, DISABLED_KavSaIndication1PollTime)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("log.txt");
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd", "frmKAVInd1", {}, log), 0.01);
    EXPECT_LT(medirItem("kavsa-ind", "mnuKAVInd", "frmKAVInd1", {"100-175"}), 0.01);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    struct Linha {
        double t;
        bool pedido;
        QByteArray quadro;
        int bytes;
    };
    std::vector<Linha> linhas;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QList<QByteArray> w = l.simplified().split(' ');
        if (w.size() > 2 && (w[1] == "req" || w[1] == "rep"))
            linhas.push_back({w[0].toDouble(), w[1] == "req", w.mid(2).join(' '), int(w.size()) - 2});
    }
    ASSERT_FALSE(linhas.empty());
    // A poll begins with the frame the first one began with.
    const QByteArray inicio = linhas.front().quadro;
    std::vector<double> razoes;
    for (std::size_t i = 0; i < linhas.size();) {
        std::size_t j = i + 1;
        while (j < linhas.size() && !(linhas[j].pedido && linhas[j].quadro == inicio))
            ++j;
        if (j == linhas.size())
            break;   // the last poll may be cut by the closing
        int bytes = 0;
        double fim = linhas[i].t;
        for (std::size_t k = i; k < j; ++k) {
            bytes += linhas[k].bytes;
            if (!linhas[k].pedido)
                fim = linhas[k].t;
        }
        const double permitido = bytes * 11 * 1000.0 / 9600 + 16 * 50;
        razoes.push_back((fim - linhas[i].t) / permitido);
        i = j;
    }
    ASSERT_FALSE(razoes.empty());
    std::sort(razoes.begin(), razoes.end());
    std::printf("Indicação 1: %zu polls, time against line time + 16 x 50 ms: min %.1f %%, median %.1f %%, max %.1f %%\n",
                razoes.size(), 100 * razoes.front(), 100 * razoes[razoes.size() / 2], 100 * razoes.back());
    EXPECT_LT(razoes[razoes.size() / 2], 1.10);
}
