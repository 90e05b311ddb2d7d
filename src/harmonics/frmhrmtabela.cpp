/*
 * Harmonic table screen: pairs of read-only text boxes, an order column and a value column, each
 * holding up to 20 orders. With 120 orders the ROQ300 gets 6 pairs and its buttons below them.
 * With 63 orders the PUX96 G3 gets 4 pairs, and its buttons go under the short last one. mostrar
 * rewrites the order columns on every poll. The value columns change only with a complete reply,
 * or with the heading alone before the first one.
 */
#include "harmonics/frmhrmtabela.h"

#include "app/controles.h"
#include "platform/caixatexto.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace controles;

namespace {
constexpr int kPorColuna = 20;
}

TelaHarmonicosTabela::TelaHarmonicosTabela(ProgramState& st, const QString& nome, const QString& titulo,
                                           int passo, int registros, int ordens)
    : TelaHarmonicos(st, nome, titulo, passo, registros), ordens_(ordens)
{
    // Rounds up: 120 orders give 6 pairs, 63 give 4.
    const int pares = (ordens + kPorColuna - 1) / kPorColuna;
    // Fewer than 6 pairs picks the PUX96 G3 layout; nothing else here tells the models apart.
    const bool pux = pares < 6;
    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);
    auto* linha = new QHBoxLayout;
    QFont fixa(QStringLiteral("Courier New"));
    fixa.setStyleHint(QFont::Monospace);
    for (int p = 0; p < pares; ++p) {
        auto* shape = nomear(new QFrame(central), QStringLiteral("Shape%1").arg(p + 1));
        shape->setFrameShape(QFrame::Box);
        auto* sl = new QHBoxLayout(shape);
        sl->setContentsMargins(2, 2, 2, 2);
        sl->setSpacing(0);
        for (int k = 0; k < 2; ++k) {
            auto* t = nomear(new CaixaTexto(shape), QStringLiteral("Text%1").arg(2 * p + k + 1));
            t->setReadOnly(true);
            t->setFont(fixa);
            t->setFrameShape(QFrame::NoFrame);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            const QFontMetrics fm = t->fontMetrics();
            // The order column is six digit widths wide and the value column eleven, each plus 12
            // pixels of margin.
            t->setFixedWidth(fm.horizontalAdvance(QLatin1Char('0')) * (k == 0 ? 6 : 11) + 12);
            // Room for the heading, the empty line and the column's rows.
            const bool curta = pux && p == pares - 1;
            // The short pair holds 3 rows, orders 61..63 of 63.
            const int linhas = (curta ? 3 : kPorColuna) + 3;
            t->setFixedHeight(fm.lineSpacing() * linhas + 2 * int(t->document()->documentMargin()) + 4);
            if (k == 1) {
                QTextOption op = t->document()->defaultTextOption();
                op.setAlignment(Qt::AlignRight);
                t->document()->setDefaultTextOption(op);
            }
            sl->addWidget(t);
            // Text[2p] is the order column of pair p and Text[2p + 1] its value column; mostrar
            // relies on this order.
            Text.append(t);
        }
        if (pux && p == pares - 1) {
            // The short last pair, the channel buttons and "Fechar" under it.
            auto* col = new QVBoxLayout;
            col->addWidget(shape, 0, Qt::AlignLeft);
            col->addWidget(criarBotoes(central, true));
            col->addStretch(1);
            linha->addLayout(col);
        } else {
            linha->addWidget(shape, 0, Qt::AlignTop);
        }
    }
    linha->addStretch(1);
    raiz->addLayout(linha);
    // The ROQ300 layout puts the buttons below the whole row of pairs.
    if (!pux)
        raiz->addWidget(criarBotoes(central, false));
    raiz->addStretch(1);
    setCentralWidget(central);

    mnuSair = nomear(menuBar()->addAction(QStringLiteral("Sair")), QStringLiteral("mnuSair"));
    connect(mnuSair, &QAction::triggered, this, [this] { Command1_Click(); });
}

QString TelaHarmonicosTabela::rotuloOrdem(int n)
{
    const QString d = QString::number(n);
    // Pads one- and two-digit orders to four characters (" 5  ", " 12 "); three digits give five
    // (" 120 ").
    return QLatin1Char(' ') + d + (n < 10 ? QStringLiteral("  ") : QStringLiteral(" "));
}

QString TelaHarmonicosTabela::colunaOrdens(int primeira, int ultima)
{
    QString s = QStringLiteral("Nr\n\n");
    for (int n = primeira; n <= ultima; ++n)
        s += rotuloOrdem(n) + QLatin1Char('\n');
    return s;
}

QString TelaHarmonicosTabela::cabecalho(int canal)
{
    return QStringLiteral(" % ") + harmonicos::nomeCanal(canal) + QLatin1Char(' ');
}

QString TelaHarmonicosTabela::colunaValores(const harmonicos::Resultado& r, int primeira, int ultima)
{
    QString s = cabecalho(r.canal) + QStringLiteral("\n\n");
    const std::uint16_t f = r.fundamental();
    for (int n = primeira; n <= ultima; ++n)
        s += harmonicos::percentual(r.palavra(n + 1), f) + QLatin1Char('\n');
    return s;
}

void TelaHarmonicosTabela::mostrar(const harmonicos::Resultado& r)
{
    for (int p = 0; 2 * p + 1 < Text.size(); ++p) {
        // Pair p shows orders 20p + 1 .. 20p + 20, cut at ordens_; order 0 is never listed. Pair 3
        // of the PUX96 G3 shows 61..63.
        const int primeira = p * kPorColuna + 1;
        const int ultima = std::min(ordens_, primeira + kPorColuna - 1);
        Text[2 * p]->setPlainText(colunaOrdens(primeira, ultima));
        // A failed poll leaves the values of the last complete reply. Before any complete reply,
        // only the heading with the current channel is shown.
        if (r.ok)
            Text[2 * p + 1]->setPlainText(colunaValores(r, primeira, ultima));
        else if (!comValores_)
            Text[2 * p + 1]->setPlainText(cabecalho(r.canal) + QStringLiteral("\n\n"));
    }
    if (r.ok)
        comValores_ = true;
}

// 125 registers cover orders 0..124, and the table lists 1..120.
frmROQ300HrmU::frmROQ300HrmU(ProgramState& st)
    : TelaHarmonicosTabela(st, QStringLiteral("frmROQ300HrmU"), QStringLiteral(" ROQ300  Harmônicos"),
                           harmonicos::kPassoROQ300, 125, 120)
{
}

// 64 registers cover orders 0..63, all listed from 1.
frmPUXG3HrmU::frmPUXG3HrmU(ProgramState& st)
    : TelaHarmonicosTabela(st, QStringLiteral("frmPUXG3HrmU"), QStringLiteral("PUX96  Harmônicos"),
                           harmonicos::kPassoPUXG3, 64, 63)
{
}
