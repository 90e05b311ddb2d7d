// The harmonic chart and table and the waveform capture of a ROQ300 against
// quep-sim over a real pseudo-terminal, on the real clock, opened through the
// main menu's table.
#include "fatiaespera.h"
#include "simprocess.h"

#include "core/conv.h"
#include "harmonics/frmformaonda.h"
#include "harmonics/frmhrmgrafico.h"
#include "harmonics/frmhrmtabela.h"
#include "mainwindow/telasmenu.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <cstring>

namespace {
// Runs the opener of every menu entry whose item name matches and that has one.
void abrirItem(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (std::strcmp(t.item, item) == 0 && t.abrir)
            t.abrir(st);
}

// Flushes deferred deletes on each pass, so that a condition on a QPointer becoming null can turn
// true while waiting.
template <class F>
bool esperar(F ok, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!ok() && t.elapsed() < ms) {
        fatiaDeEspera();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return ok();
}

// Puts the locale's decimal separator in place of the dot: under a comma locale, "41.7" becomes
// "41,7".
QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}
} // namespace

TEST(HarmonicosOverPty, GraficoTabelaEFormaDeOnda)
{
    SimProcess sim({"--instrument", "1:@roq300"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    // A stand-alone main window: each screen disables it while open and enables it again once
    // closed, which the checks on isEnabled follow.
    QMainWindow principal;
    st.janelaPrincipal = &principal;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = sim.dir();
    st.textos[QStringLiteral("Msg044")] = QStringLiteral("Sem resposta");

    // the chart: 128 rows, bars for 0..124, the fundamental at 100 %
    abrirItem(st, "mnuKAVGrafHarm");
    QPointer<frmROQ300Hrm_G> g = qobject_cast<frmROQ300Hrm_G*>(st.telas.value("frmROQ300Hrm_G"));
    ASSERT_TRUE(g);
    // The table stays empty until the whole harmonic reply has arrived; on timeout the status
    // panel explains why.
    ASSERT_TRUE(esperar([&] { return !g->tabela().isEmpty(); }, 20000)) << g->statusPanel(1).toStdString();
    EXPECT_EQ(g->tabela().size(), 128);
    EXPECT_EQ(g->tabela()[1].valor, dec("100.0"));
    EXPECT_EQ(g->tabela()[3].valor, dec("1.3"));   // 100 / 8000
    EXPECT_TRUE(g->tabela()[125].valor.isEmpty());
    EXPECT_EQ(g->MSChart1->titulo(), QStringLiteral(" Harmônicos % U1 "));
    EXPECT_FALSE(principal.isEnabled());
    g->Command1->click();
    ASSERT_TRUE(esperar([&] { return g.isNull(); }, 20000));
    EXPECT_TRUE(principal.isEnabled());

    // the table of I1
    abrirItem(st, "mnuROQ300Hrm");
    QPointer<frmROQ300HrmU> t = qobject_cast<frmROQ300HrmU*>(st.telas.value("frmROQ300HrmU"));
    ASSERT_TRUE(t);
    // Option 3 selects I1, and the box's first line then becomes " % I1 ".
    t->Option1[3]->click();
    ASSERT_TRUE(esperar([&] { return t->caixa(2)->toPlainText().startsWith(QStringLiteral(" % I1 ")); }, 20000));
    const QStringList v = t->caixa(2)->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(v.value(2), dec("100.0"));
    EXPECT_EQ(v.value(4), dec("41.7"));   // 40000 / 12 against 8000
    t->mnuSair->trigger();
    ASSERT_TRUE(esperar([&] { return t.isNull(); }, 20000));

    // the waveform: phase 1 of the voltages, 250 points of 220.0 V per 9272
    abrirItem(st, "mnuROQ300FO");
    QPointer<frmROQ300FO> fo = qobject_cast<frmROQ300FO*>(st.telas.value("frmROQ300FO"));
    ASSERT_TRUE(fo);
    // Only series 0, phase 1 of the voltages, is filled; series 1 stays empty.
    ASSERT_TRUE(esperar([&] { return fo->MSChart1->pontos(0).size() == 250; }, 20000));
    EXPECT_EQ(fo->titulo(), QStringLiteral("Tensão _ V"));
    EXPECT_TRUE(fo->MSChart1->pontos(1).isEmpty());
    double maximo = 0;
    for (const QPointF& p : fo->MSChart1->pontos(0))
        maximo = std::max(maximo, p.y());
    // The expected peak is 10000 × 220.0 / 9272, about 237.3, allowed to differ by 1.0.
    EXPECT_NEAR(maximo, 10000 * 220.0 / 9272, 1.0);
    fo->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal.isEnabled());
    // Skipped when an ASSERT returns early, so the port folder then stays on the simulator's.
    setPortStartDir(previous);
}
