/*
 * Shows the JEB measurements as three side-by-side read-only boxes of names, values and units
 * inside one frame. The boxes first get the no-reading texts, so names and units show before any
 * reply. Polling, closing and the link come from TelaJEB. Ler_Var only sends the measurement
 * request and, on a complete reply, rewrites all three boxes from the texts MapaRegJEB builds.
 */
#include "jeb/frmjeb.h"

#include "app/controles.h"
#include "jeb/maparegjeb.h"
#include "platform/locale.h"

#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// One line more than the shown values, because every box text starts with a line break before its
// first row.
constexpr int kLinhas = 1 + MapaRegJEB::kValoresMostrados;

TelaJEB::Opcoes opcoes()
{
    return {QStringLiteral("frmJEB"), QStringLiteral(" JEB  Power Factor Controller"), 1000, true, true};
}
} // namespace

frmJEB::frmJEB(ProgramState& st) : TelaJEB(st, opcoes())
{
    setCarregaAntesDeMostrar(true);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Shape1 = controles::nomear(new QFrame(central), QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    auto* caixas = new QHBoxLayout(Shape1);
    caixas->setContentsMargins(6, 6, 6, 6);
    caixas->setSpacing(0);
    Text1 = new CaixaJEB(QStringLiteral("Text1"), false, Shape1);
    Text2 = new CaixaJEB(QStringLiteral("Text2"), true, Shape1);
    Text3 = new CaixaJEB(QStringLiteral("Text3"), false, Shape1);
    for (CaixaJEB* c : {Text1, Text2, Text3})
        caixas->addWidget(c);
    auto* fora = new QVBoxLayout(central);
    fora->setContentsMargins(8, 8, 8, 8);
    fora->addWidget(Shape1);

    // Out of sight, but its access key works.
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    cmdFch->setGeometry(-2000, -2000, 97, 25);
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });

    const MapaRegJEB::CaixasMedicoes vazias = MapaRegJEB::caixasSemLeitura();
    Text1->definirTexto(vazias.nomes);
    Text2->definirTexto(vazias.valores);
    Text3->definirTexto(vazias.unidades);
    // Widths come from samples: the longest name, a widest expected value, and the wider of a unit
    // and the "  Cap" mark. 233, 97 and 89 px are the least widths, and the height fits kLinhas
    // lines.
    Text1->dimensionar(MapaRegJEB::nomesMedicoes(), kLinhas, 233);
    Text2->dimensionar({QStringLiteral("-000000.00")}, kLinhas, 97);
    Text3->dimensionar({QStringLiteral("  [Var] "), QStringLiteral("  Cap")}, kLinhas, 89);
    // Fixed only after every box has its fixed size, so the window takes its layout's size and
    // cannot be resized.
    setFixedSize(sizeHint());
}

void frmJEB::Ler_Var()
{
    if (!trocar(MapaRegJEB::textoMedicoes(estado().endereco()), MapaRegJEB::kRespostaMedicoes))
        return;   // a failed poll keeps the last values
    const MapaRegJEB::CaixasMedicoes c =
        MapaRegJEB::caixasMedicoes(link()->resposta(), decimalSeparatorOf(userLocale()));
    Text1->definirTexto(c.nomes);
    Text2->definirTexto(c.valores);
    Text3->definirTexto(c.unidades);
}
