/*
 * Harmonic bar-chart screen shared by the ROQ300 and PUX96 G3 forms. The constructor builds the
 * chart, the channel-button frame and the menus, and the menu handlers change LimiteOrdem and
 * OcultaFundamental. iniciarPoll copies the limit into limitePoll_, and mostrar uses that copy.
 * mostrar turns a complete reply into a table with montarTabela and hands its labels and bar
 * heights to the chart, so a limit picked from the menu reaches the chart only after the next
 * iniciarPoll.
 */
#include "harmonics/frmhrmgrafico.h"

#include "app/controles.h"
#include "core/conv.h"

#include <QMenuBar>
#include <QVBoxLayout>

using namespace controles;

TelaHarmonicosGrafico::TelaHarmonicosGrafico(ProgramState& st, const QString& nome, const QString& titulo,
                                             int passo, bool pux)
    : TelaHarmonicos(st, nome, titulo, passo, 125), pux_(pux)
{
    // The PUX96 G3 gets no limit menu, so its limit stays 63; the ROQ300 starts at 127.
    LimiteOrdem = pux ? 63 : 127;
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    MSChart1 = nomear(new GraficoBarras(central), QStringLiteral("MSChart1"));
    MSChart1->setMinimumSize(200, 120);
    // Hidden until mostrar receives its first complete reply.
    MSChart1->setVisible(false);
    lay->addWidget(MSChart1, 1);
    Frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    auto* fl = new QVBoxLayout(Frame1);
    fl->addWidget(criarBotoes(Frame1, false));
    lay->addWidget(Frame1);
    setCentralWidget(central);

    mnuSair = nomear(menuBar()->addAction(QStringLiteral("Sair")), QStringLiteral("mnuSair"));
    connect(mnuSair, &QAction::triggered, this, [this] { Command1_Click(); });
    mnuOpt = nomear(menuBar()->addMenu(QStringLiteral("Opções")), QStringLiteral("mnuOpt"));
    mnuMstFnd = nomear(mnuOpt->addAction(QStringLiteral("Não mostrar fundamental")), QStringLiteral("mnuMstFnd"));
    mnuMstFnd->setCheckable(true);
    connect(mnuMstFnd, &QAction::triggered, this, [this] { mnuMstFnd_Click(); });
    // On the PUX96 G3, mnuh50 and mnuh127 stay null, and their handlers are never connected.
    if (!pux) {
        mnuh50 = nomear(mnuOpt->addAction(QStringLiteral("Indicar até h50")), QStringLiteral("mnuh50"));
        mnuh127 = nomear(mnuOpt->addAction(QStringLiteral("Indicar até h127")), QStringLiteral("mnuh127"));
        mnuh50->setCheckable(true);
        mnuh127->setCheckable(true);
        connect(mnuh50, &QAction::triggered, this, [this] { mnuh50_Click(); });
        connect(mnuh127, &QAction::triggered, this, [this] { mnuh127_Click(); });
    }
    resize(760, 520);
}

void TelaHarmonicosGrafico::mnuMstFnd_Click()
{
    // The flag flips between 0 and 1, and the check mark follows it; mostrar reads it as
    // OcultaFundamental == 1.
    OcultaFundamental = OcultaFundamental == 0 ? 1 : 0;
    mnuMstFnd->setChecked(OcultaFundamental == 1);
}

void TelaHarmonicosGrafico::mnuh50_Click()
{
    LimiteOrdem = 50;
    mnuh50->setChecked(true);
    mnuh127->setChecked(false);
}

void TelaHarmonicosGrafico::mnuh127_Click()
{
    LimiteOrdem = 127;
    mnuh127->setChecked(true);
    mnuh50->setChecked(false);
}

QString TelaHarmonicosGrafico::titulo(int canal)
{
    return QStringLiteral(" Harmônicos % ") + harmonicos::nomeCanal(canal) + QLatin1Char(' ');
}

QVector<TelaHarmonicosGrafico::Linha> TelaHarmonicosGrafico::montarTabela(const harmonicos::Resultado& r,
                                                                          int limite, bool ocultaFundamental,
                                                                          bool pux)
{
    // One row per order 0..limite, so limit 127 gives 128 rows and limit 50 gives 51.
    QVector<Linha> t(limite + 1);
    // On the PUX96 G3 only rows 0..62 get a label; with limite 63, row 63 keeps the empty one.
    const int rotulados = pux ? 62 : limite;
    for (int i = 0; i <= rotulados && i <= limite; ++i)
        t[i].rotulo = conv::str(i);
    // The last order with a bar: 124 for 127, 49 for 50 (fifty values), 61 on
    // the PUX96 G3.
    const int fim = limite == 127 ? 124 : limite == 50 ? 49 : 61;
    // Hiding the fundamental skips orders 0 and 1, which keep an empty value and a bar of 0.
    const int inicio = ocultaFundamental ? 2 : 0;
    const std::uint16_t f = r.fundamental();
    for (int h = inicio; h <= fim && h <= limite; ++h) {
        // Order h is word h + 1: order 1, the fundamental, is word 2 and charts 100.0 when it is
        // nonzero.
        t[h].valor = harmonicos::percentual(r.palavra(h + 1), f);
        t[h].barra = harmonicos::valorPercentual(r.palavra(h + 1), f);
    }
    return t;
}

void TelaHarmonicosGrafico::iniciarPoll()
{
    // The chart table of this poll is built with this copy, not with LimiteOrdem itself.
    limitePoll_ = LimiteOrdem;
}

void TelaHarmonicosGrafico::mostrar(const harmonicos::Resultado& r)
{
    if (!r.ok)
        return;   // the chart keeps its bars and title
    tabela_ = montarTabela(r, limitePoll_, OcultaFundamental == 1, pux_);
    QStringList rotulos;
    QVector<double> valores;
    for (const Linha& l : std::as_const(tabela_)) {
        rotulos.append(l.rotulo);
        valores.append(l.barra);
    }
    // Labels and values go in row order, one bar per row, rows without a value included.
    MSChart1->definirBarras(rotulos, valores);
    MSChart1->definirTitulo(titulo(r.canal));
    MSChart1->setVisible(true);
}

frmROQ300Hrm_G::frmROQ300Hrm_G(ProgramState& st)
    : TelaHarmonicosGrafico(st, QStringLiteral("frmROQ300Hrm_G"), QStringLiteral(" ROQ300  Harmônicos Gráfico"),
                            harmonicos::kPassoROQ300, false)
{
}

frmPUXG3Hrm_G::frmPUXG3Hrm_G(ProgramState& st)
    : TelaHarmonicosGrafico(st, QStringLiteral("frmPUXG3Hrm_G"), QStringLiteral("PUX96  Harmônicos Gráfico"),
                            harmonicos::kPassoPUXG3, true)
{
}
