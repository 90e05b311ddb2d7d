/*
 * Shows the JEB harmonics of voltage or current as three framed column pairs, each a box of order
 * labels and a box of percentages. The Grandeza chosen at construction picks the window name,
 * caption, request and value heading. Before the first reply the boxes hold the labels, the
 * heading and empty rows. Each complete reply rewrites both boxes of every pair, and a failed poll
 * leaves them as they were.
 */
#include "jeb/frmjebhrm.h"

#include "app/controles.h"
#include "platform/locale.h"

#include <QHBoxLayout>

using MapaRegJEB::Grandeza;

namespace {
// Two extra lines, for the heading and the empty line under it, above the 16 order rows.
constexpr int kLinhas = 2 + MapaRegJEB::kLinhas;

TelaJEB::Opcoes opcoes(Grandeza g)
{
    const bool u = g == Grandeza::Tensao;
    return {u ? QStringLiteral("frmJEBHrmU") : QStringLiteral("frmJEBHrmI"),
            u ? QStringLiteral(" JEB  Power Factor Controller Harmônica de Tensão")
              : QStringLiteral(" JEB  Power Factor Controller Harmônica de Corrente"),
            2000, false, true};
}
} // namespace

frmJEBHrm::frmJEBHrm(ProgramState& st, Grandeza g) : TelaJEB(st, opcoes(g)), g_(g)
{
    setCarregaAntesDeMostrar(true);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* pares = new QHBoxLayout(central);
    pares->setContentsMargins(8, 8, 8, 8);
    // Pointers to the three members, so the loop can store frame c in Shape1..Shape3.
    QFrame** shapes[3] = {&Shape1, &Shape2, &Shape3};
    for (int c = 1; c <= MapaRegJEB::kPares; ++c) {
        QFrame* s = controles::nomear(new QFrame(central), QStringLiteral("Shape%1").arg(c));
        s->setFrameShape(QFrame::Box);
        *shapes[c - 1] = s;
        auto* par = new QHBoxLayout(s);
        par->setContentsMargins(6, 6, 6, 6);
        par->setSpacing(0);
        CaixaJEB* rotulos = new CaixaJEB(QStringLiteral("Text%1").arg(2 * c - 1), false, s);
        CaixaJEB* valores = new CaixaJEB(QStringLiteral("Text%1").arg(2 * c), true, s);
        rotulos->definirTexto(MapaRegJEB::caixaRotulos(c));
        valores->definirTexto(MapaRegJEB::caixaValoresSemLeitura(g));
        // Width samples are the widest label against "Nr", and "0000.0 %", wide enough for the
        // largest word (6553.5 %), against the heading. A least width of 0 lets the samples alone
        // decide.
        rotulos->dimensionar({QStringLiteral(" 49 "), QStringLiteral("Nr")}, kLinhas, 0);
        valores->dimensionar({QStringLiteral("0000.0 %"), MapaRegJEB::cabecalhoValores(g)}, kLinhas, 0);
        par->addWidget(rotulos);
        par->addWidget(valores);
        // Index 0 stays null; pair c uses indexes 2c - 1 and 2c, so indexes match the names
        // Text1..Text6.
        Text[2 * c - 1] = rotulos;
        Text[2 * c] = valores;
        pares->addWidget(s);
    }
    setFixedSize(sizeHint());
}

void frmJEBHrm::Ler_Var()
{
    if (!trocar(MapaRegJEB::textoHarmonicos(g_, estado().endereco()), MapaRegJEB::kRespostaHarmonicos))
        return;   // a failed poll keeps the last values
    const QChar sep = decimalSeparatorOf(userLocale());
    for (int c = 1; c <= MapaRegJEB::kPares; ++c) {
        // The labels never change, and definirTexto returns at once when the text is unchanged.
        Text[2 * c - 1]->definirTexto(MapaRegJEB::caixaRotulos(c));
        Text[2 * c]->definirTexto(MapaRegJEB::caixaValores(g_, c, link()->resposta(), sep));
    }
}
