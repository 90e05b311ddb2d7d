#include "jeb/frmjebhrmc.h"

#include "app/controles.h"
#include "platform/telatwips.h"

#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>

using MapaRegJEB::Grandeza;

namespace {
TelaJEB::Opcoes opcoes(Grandeza g)
{
    const bool u = g == Grandeza::Tensao;
    // The voltage chart's first poll is made by its first resize.
    return {u ? QStringLiteral("frmJEBHrmU_C") : QStringLiteral("frmJEBHrmI_C"),
            u ? QStringLiteral(" JEB  Power Factor Controller Harmônica de Tensão")
              : QStringLiteral(" JEB  Power Factor Controller Harmônica de Corrente"),
            2000, false, !u};
}
} // namespace

frmJEBHrm_C::frmJEBHrm_C(ProgramState& st, Grandeza g) : TelaJEB(st, opcoes(g)), g_(g)
{
    setCarregaAntesDeMostrar(g == Grandeza::Corrente);
    MSChart1 = controles::nomear(new GraficoBarras(this), QStringLiteral("MSChart1"));
    MSChart1->setMinimumSize(0, 0);
    MSChart1->hide();
    setCentralWidget(MSChart1);
    // The design's client area, in twips.
    const bool u = g == Grandeza::Tensao;
    const double tpp = TelaTwips::twipsPorPixel(this);
    resize(int((u ? 10845 : 11025) / tpp), int((u ? 6840 : 6885) / tpp) + menuBar()->sizeHint().height());
}

void frmJEBHrm_C::Ler_Var()
{
    if (!trocar(MapaRegJEB::textoHarmonicos(g_, estado().endereco()), MapaRegJEB::kRespostaHarmonicos))
        return;   // the chart keeps its data, title and visibility
    MSChart1->definirBarras(MapaRegJEB::rotulosGrafico(), MapaRegJEB::valoresGrafico(link()->resposta()));
    MSChart1->definirTitulo(MapaRegJEB::tituloGrafico(g_));
    MSChart1->show();
}

void frmJEBHrm_C::resizeEvent(QResizeEvent* e)
{
    TelaJEB::resizeEvent(e);
    // The poll runs from the event loop, after the resize has been handled.
    if (g_ == Grandeza::Tensao)
        QMetaObject::invokeMethod(this, [this] { pollDoRedimensionamento(); }, Qt::QueuedConnection);
}

void frmJEBHrm_C::pollDoRedimensionamento()
{
    if (emTroca() || fechando() || !isVisible())
        return;   // a resize during an exchange is skipped, never nested
    Ler_Var();
}
