// The five JEB screens against quep-sim's JEB controller over a real
// pseudo-terminal, on the real clock: each opened from its menu item shows
// the controller's values, "Sair" closes it and enables the main window
// again, and the controller's memory is the same afterwards.
#include "simprocess.h"

#include "jeb/frmjeb.h"
#include "jeb/frmjebhrm.h"
#include "jeb/frmjebhrmc.h"
#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QFile>
#include <QPointer>

namespace {
TelaJEB* abrirMenu(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String(item) && t.abrir) {
            t.abrir(st);
            return qobject_cast<TelaJEB*>(st.telas.value(QLatin1String(t.tela)).data());
        }
    return nullptr;
}

QStringList linhas(const QString& caixa)
{
    return caixa.split(QStringLiteral("\r\n"));
}

QByteArray ler(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Sair", then the screen closes within a few polls and the main window is enabled.
void sair(QPointer<TelaJEB> t, QWidget& principal)
{
    ASSERT_TRUE(t);
    t->mnuSair->trigger();
    ASSERT_TRUE(esperarCondicao([&] { return t.isNull(); }, 20000));
    EXPECT_TRUE(principal.isEnabled());
}
} // namespace

TEST(JebOverPty, AsCincoTelasMostramOControladorESaem)
{
    QTemporaryDir arquivos;
    const QString estado = arquivos.filePath(QStringLiteral("estado.txt"));
    const QString log = arquivos.filePath(QStringLiteral("log.txt"));
    SimProcess sim({"--instrument", "1:@jeb", "--baud", "9600", "--state", estado, "--log", log});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    UserLocaleScope en(QLocale(QLocale::English, QLocale::UnitedStates));
    // the simulator writes its state once it serves
    ASSERT_TRUE(esperarCondicao([&] { return !ler(estado).isEmpty(); }, 20000));
    const QByteArray antes = ler(estado);

    ScriptedDialogScope dlg;
    ProgramState st;
    st.textos[QStringLiteral("Msg044")] = QStringLiteral("SEM RESPOSTA");
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gTipoInstr = QStringLiteral("JEB");
    st.gDirInicial = sim.dir();
    QWidget principal;
    st.janelaPrincipal = &principal;

    // "Medições"
    QPointer<frmJEB> m = qobject_cast<frmJEB*>(abrirMenu(st, "mnuJEB"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(principal.isEnabled());
    ASSERT_TRUE(esperarCondicao([&] { return linhas(m->Text2->texto()).value(1) == "230.5"; }, 20000))
        << m->statusPanel(1).toStdString();
    EXPECT_EQ(linhas(m->Text1->texto()).value(1), QStringLiteral(" Tensão RMS [V]          "));
    EXPECT_EQ(linhas(m->Text2->texto()).value(10), QStringLiteral("0.95"));
    EXPECT_EQ(linhas(m->Text3->texto()).value(10), QStringLiteral("  Cap"));
    const int antesDeEsperar = m->leituras();
    ASSERT_TRUE(esperarCondicao([&] { return m->leituras() >= antesDeEsperar + 2; }, 20000));   // polls each second
    EXPECT_EQ(m->statusPanel(1), QString());
    sair(m.data(), principal);

    // "Tabela Harmônico Tensão"
    QPointer<frmJEBHrm> h = qobject_cast<frmJEBHrm*>(abrirMenu(st, "mnuHrmU"));
    ASSERT_TRUE(h);
    ASSERT_TRUE(esperarCondicao([&] { return linhas(h->Text[2]->texto()).value(2) == "1.0 %"; }, 20000))
        << h->statusPanel(1).toStdString();
    EXPECT_EQ(linhas(h->Text[1]->texto()).value(2), QStringLiteral(" 2  "));
    sair(h.data(), principal);

    // "Tabela Harmônico Corrente"
    QPointer<frmJEBHrm> hi = qobject_cast<frmJEBHrm*>(abrirMenu(st, "mnuHrmI"));
    ASSERT_TRUE(hi);
    ASSERT_TRUE(esperarCondicao([&] { return linhas(hi->Text[6]->texto()).value(17) == "48.0 %"; }, 20000));
    sair(hi.data(), principal);

    // the two charts
    for (const char* item : {"mnuHrmUC", "mnuHrmIGrf"}) {
        SCOPED_TRACE(item);
        QPointer<frmJEBHrm_C> g = qobject_cast<frmJEBHrm_C*>(abrirMenu(st, item));
        ASSERT_TRUE(g);
        ASSERT_TRUE(esperarCondicao([&] { return g->MSChart1->isVisible(); }, 20000)) << g->statusPanel(1).toStdString();
        EXPECT_EQ(g->MSChart1->numeroBarras(), 48);
        EXPECT_EQ(g->MSChart1->valores().value(47), 48.0);
        sair(g.data(), principal);
    }

    // nothing written: the controller's whole memory as it was, only reads of function 4
    EXPECT_EQ(ler(estado), antes);
    int pedidos = 0;
    for (const QByteArray& l : ler(log).split('\n')) {
        const QList<QByteArray> w = l.split(' ');
        if (w.size() > 3 && w[1] == "req") {
            ++pedidos;
            EXPECT_EQ(w[3], "04") << l.constData();
        }
    }
    EXPECT_GE(pedidos, 10);
    setPortStartDir(previous);
}
