/*
 * Builds the report sheet as a white widget holding two grids of boxed labels, fills it from the
 * shared CalibReport and paints it scaled onto a printer page. blocos gives each quantity its
 * reference row and deviation rows; together these cover the 27 record rows once each. The
 * constructor stores each value label in valores by record row, preencher writes the formatted
 * values into them, and pintarPagina records the laid-out widget as a picture and plays it onto
 * the painter.
 */
#include "classic/calreport/frmrlt.h"

#include "classic/calreport/arquivorelatorio.h"

#include <QFont>
#include <QGridLayout>
#include <QPainter>
#include <QPicture>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

namespace {
// unidade is the caption of the block's reference row; each deviation row is captioned with its
// own name.
struct Bloco {
    const char* unidade;
    int referencia;                 // row of the reference values
    std::vector<const char*> desvios;   // captions of the deviation rows that follow it
};

const std::vector<Bloco>& blocos()
{
    // Each block ends where the next begins: 0+1+3 = 4, 4+4 = 8, 8+4 = 12, 12+2 = 14, 14+4 = 18,
    // 18+2 = 20, 20+5 = 25 and 25+2 = 27, so rows 0 to 26 each get exactly one row of cells.
    static const std::vector<Bloco> b = {
        {" [A]", 0, {"I1", "I2", "I3"}},        {" [V]", 4, {"Uf1", "Uf2", "Uf3"}},
        {" [W]", 8, {"P1", "P2", "P3"}},        {" [W]", 12, {"Pt"}},
        {" [var]", 14, {"Q1", "Q2", "Q3"}},     {" [var]", 18, {"Qt"}},
        {" [  ]", 20, {"Phi1", "Phi2", "Phi3", "Phit"}}, {" [Hz]", 25, {"f"}},
    };
    return b;
}

QLabel* celula(const QString& texto, QWidget* pai, const QString& nome = QString())
{
    auto* l = new QLabel(texto, pai);
    // Plain text, so values read from a file are never taken as markup.
    l->setTextFormat(Qt::PlainText);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(64);
    return l;
}
} // namespace

frmRlt::frmRlt(ProgramState& st) : Screen(st, QStringLiteral("frmRlt"))
{
    setWindowTitle(QStringLiteral("Relatorio de Calibração"));
    auto* central = new QWidget(this);
    // The white background is filled by the widget, so the recorded picture also carries it onto
    // the page.
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, Qt::white);
    central->setPalette(pal);
    auto* raiz = new QVBoxLayout(central);

    auto* titulo = new QLabel(QStringLiteral("Relatorio de Calibração"), central);
    QFont f = titulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(titulo);

    auto* serie = new QHBoxLayout;
    serie->addWidget(new QLabel(QStringLiteral("Número de Série :"), central));
    lblNrSr = new QLabel(QStringLiteral("Número de Série"), central);
    lblNrSr->setObjectName(QStringLiteral("lblNrSr"));
    lblNrSr->setTextFormat(Qt::PlainText);
    serie->addWidget(lblNrSr);
    serie->addStretch(1);
    raiz->addLayout(serie);

    // Two columns of blocks, each block a grid of boxed cells.
    auto* colunas = new QHBoxLayout;
    // With zero spacing, neighbouring boxes touch and form a table.
    QGridLayout* grades[2] = {new QGridLayout, new QGridLayout};
    int linhaGrade[2] = {0, 0};
    for (QGridLayout* g : grades) {
        g->setSpacing(0);
        colunas->addLayout(g);
    }
    const auto& bs = blocos();
    for (std::size_t b = 0; b < bs.size(); ++b) {
        // The current, voltage, active power and total power blocks go in the left column; the
        // rest go in the right.
        const int c = b < 4 ? 0 : 1;
        QGridLayout* g = grades[c];
        // A reference to the column's own counter, so each column's rows continue on from its
        // previous block.
        int& r = linhaGrade[c];
        const int ref = bs[b].referencia;
        g->addWidget(celula(QString::fromLatin1(bs[b].unidade), central), r, 0);
        for (int k = 0; k < 5; ++k) {
            valores[std::size_t(ref)][std::size_t(k)] =
                celula(QString(), central, QStringLiteral("lbl") + CalibReport::nomeValor(ref, k));
            g->addWidget(valores[std::size_t(ref)][std::size_t(k)], r, 1 + k);
        }
        ++r;
        for (std::size_t d = 0; d < bs[b].desvios.size(); ++d, ++r) {
            // Deviation rows follow their reference row; the angle block at 20 puts Phi1 to Phit
            // in rows 21 to 24.
            const int linha = ref + 1 + int(d);
            g->addWidget(celula(QString::fromLatin1(bs[b].desvios[d]), central), r, 0);
            for (int k = 0; k < 5; ++k) {
                valores[std::size_t(linha)][std::size_t(k)] =
                    celula(QString(), central, QStringLiteral("lbl") + CalibReport::nomeValor(linha, k));
                g->addWidget(valores[std::size_t(linha)][std::size_t(k)], r, 1 + k);
            }
        }
        // An empty spacer row after each block; r moves past it, so the next block starts below
        // it.
        g->setRowMinimumHeight(r++, 10);   // room between blocks
    }
    colunas->setSpacing(24);
    raiz->addLayout(colunas);
    raiz->addStretch(1);
    setCentralWidget(central);
}

void frmRlt::preencher()
{
    const ProgramState& st = estado();
    // The serial number is shown as text, whether it was read as a text or a number.
    lblNrSr->setText(st.gRltNrSr.toText());
    for (int r = 0; r < CalibReport::kLinhas; ++r)
        for (int k = 0; k < CalibReport::kPontos; ++k)
            valores[std::size_t(r)][std::size_t(k)]->setText(
                arquivorelatorio::textoFolha(st.gRltValores[std::size_t(r)][std::size_t(k)], r));
}

void frmRlt::pintarPagina(QPainter& p, const QRectF& pagina)
{
    QWidget* w = centralWidget();
    // Sized to its layout's preferred size, not to the window's current size, so the page scale
    // does not depend on how the window was resized.
    w->adjustSize();
    const QSizeF tam = w->size();
    // A sheet with no size is not painted, which also avoids dividing by zero below.
    if (tam.isEmpty())
        return;
    // One factor for both axes keeps the proportions. A 3000×2000 page and a 1000×800 sheet give
    // min(3, 2.5) = 2.5.
    const double escala = qMin(pagina.width() / tam.width(), pagina.height() / tam.height());
    // Rendered straight onto a printer, a widget becomes a bitmap; recorded
    // first, its texts stay texts on the page.
    QPicture gravura;
    QPainter g(&gravura);
    w->render(&g, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    g.end();
    p.save();
    p.translate(pagina.topLeft());
    // A picture is drawn at the resolution of the device it is played on.
    const double fx = double(p.device()->logicalDpiX()) / gravura.logicalDpiX();
    const double fy = double(p.device()->logicalDpiY()) / gravura.logicalDpiY();
    p.scale(escala / fx, escala / fy);
    p.drawPicture(0, 0, gravura);
    // Restores the painter's transform, so the next copy starts from the same origin.
    p.restore();
}
