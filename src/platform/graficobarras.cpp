/*
 * Shows one series of bars in a Qt Charts view, with a category axis whose labels are thinned to
 * fit. definirBarras stores the labels, replaces the bar values and sets both axis ranges.
 * ajustarRotulos then picks a label step from the font and the plot width and rebuilds the
 * category labels at every step-th bar; it runs again on each resize and before rendering.
 * rotulosVisiveis walks rotulos_ with the same step, so it reports what the axis shows.
 */
#include "platform/graficobarras.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <algorithm>

// The view is made with its chart: a view made without one makes a chart of its
// own, which it gives up, undeleted, when another is set.
GraficoBarras::GraficoBarras(QWidget* parent)
    : QChartView(new QChart, parent),
      grafico_(chart()),
      serie_(new QBarSeries),
      conjunto_(new QBarSet(QString())),
      eixoCategorias_(new QCategoryAxis),
      eixoValores_(new QValueAxis)
{
    grafico_->setMargins(QMargins(2, 2, 2, 2));
    QFont ft(QStringLiteral("Arial"));
    ft.setPointSize(12);
    grafico_->setTitleFont(ft);
    grafico_->legend()->setVisible(false);
    grafico_->legend()->setAlignment(Qt::AlignBottom);
    serie_->append(conjunto_);
    serie_->setBarWidth(0.8);
    grafico_->addSeries(serie_);
    grafico_->addAxis(eixoCategorias_, Qt::AlignBottom);
    grafico_->addAxis(eixoValores_, Qt::AlignLeft);
    serie_->attachAxis(eixoCategorias_);
    serie_->attachAxis(eixoValores_);
    eixoCategorias_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixoCategorias_->setGridLineVisible(false);
    // With no bars, the axis spans one empty slot around x = 0.
    eixoCategorias_->setRange(-0.5, 0.5);
    eixoValores_->setLabelFormat(QStringLiteral("%g"));
    eixoValores_->setRange(0, 1);
    eixoCategorias_->setTitleVisible(false);
    eixoValores_->setTitleVisible(false);
    setRenderHint(QPainter::Antialiasing, false);
}

void GraficoBarras::limpar()
{
    definirBarras({}, {});
}

void GraficoBarras::definirBarras(const QStringList& rotulos, const QVector<double>& valores)
{
    QList<qreal> v;
    v.reserve(rotulos.size());
    // Both start at 0, so 0 stays in range: values {3, 5} give 0 to 5, and minV drops below 0 only
    // for a negative value.
    double minV = 0, maxV = 0;
    for (int i = 0; i < rotulos.size(); ++i) {
        // The bar count follows the labels: values past the last label are dropped, and missing
        // ones are 0.
        const double x = i < valores.size() ? valores[i] : 0.0;
        v.append(x);
        minV = std::min(minV, x);
        maxV = std::max(maxV, x);
    }
    rotulos_ = rotulos;
    // The same bar set is emptied and refilled, so it stays attached to its series and axes.
    conjunto_->remove(0, conjunto_->count());
    conjunto_->append(v);
    // Equal values, or none at all, would give an empty range; all zeros become 0 to 1.
    if (minV == maxV)
        maxV = minV + 1;
    eixoValores_->setRange(minV, maxV);
    eixoValores_->applyNiceNumbers();
    // Half a bar on each side of 0 to n-1: four bars give -0.5 to 3.5.
    eixoCategorias_->setRange(-0.5, std::max<qsizetype>(rotulos.size(), 1) - 0.5);
    ajustarRotulos();
}

void GraficoBarras::ajustarRotulos()
{
    // The widest label against the room each bar has in the plot.
    const QFontMetrics fm(eixoCategorias_->labelsFont());
    int largura = 1;
    for (const QString& r : std::as_const(rotulos_))
        largura = std::max(largura, fm.horizontalAdvance(r));
    const int n = int(rotulos_.size());
    // Before the chart is laid out, the plot area can be a few pixels wide, so the widget width
    // less 60, at least 100, is used instead.
    const double area = grafico_->plotArea().width() > 10 ? grafico_->plotArea().width() : std::max(100, width() - 60);
    const double porBarra = n > 0 ? area / n : area;
    int passo = 1000;
    for (int p : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        // The step is the first p at which p bars give room for twice the widest label plus 4
        // pixels: with 20 px per bar and a 30 px label, 64 are needed, so 2 (40) fails and 5 (100)
        // is taken.
        if (porBarra * p >= 2 * largura + 4) {
            passo = p;
            break;
        }
    }
    passo_ = passo;
    // Every old label is removed before the axis is rebuilt.
    for (const QString& l : eixoCategorias_->categoriesLabels())
        eixoCategorias_->remove(l);
    eixoCategorias_->setStartValue(-0.5);
    // Labels stand under their bars; each must be unique on the axis, so an
    // empty or repeated one is padded with invisible characters.
    QStringList usados;
    for (int i = 0; i < n; i += passo) {
        QString c = rotulos_[i].isEmpty() ? QString(QChar(0x200B)) : rotulos_[i];
        while (usados.contains(c))
            c += QChar(0x200B);
        usados.append(c);
        // With labels placed on their value and the axis starting at -0.5, the label given end
        // value i stands under bar i.
        eixoCategorias_->append(c, i);
    }
}

QStringList GraficoBarras::rotulosVisiveis() const
{
    QStringList out;
    for (int i = 0; i < rotulos_.size(); i += passo_)
        out.append(rotulos_[i]);
    return out;
}

void GraficoBarras::resizeEvent(QResizeEvent* e)
{
    QChartView::resizeEvent(e);
    ajustarRotulos();
}

void GraficoBarras::definirTitulo(const QString& titulo)
{
    grafico_->setTitle(titulo);
}

QString GraficoBarras::titulo() const
{
    return grafico_->title();
}

void GraficoBarras::definirLegendasEixos(const QString& eixoCategorias, const QString& eixoValores)
{
    eixoCategorias_->setTitleText(eixoCategorias);
    eixoCategorias_->setTitleVisible(!eixoCategorias.isEmpty());
    eixoValores_->setTitleText(eixoValores);
    eixoValores_->setTitleVisible(!eixoValores.isEmpty());
}

void GraficoBarras::definirNomeSerie(const QString& nome)
{
    conjunto_->setLabel(nome);
    grafico_->legend()->setVisible(!nome.isEmpty());
}

int GraficoBarras::numeroBarras() const
{
    return conjunto_->count();
}

QStringList GraficoBarras::rotulos() const
{
    return rotulos_;
}

QVector<double> GraficoBarras::valores() const
{
    QVector<double> v;
    v.reserve(conjunto_->count());
    for (int i = 0; i < conjunto_->count(); ++i)
        v.append(conjunto_->at(i));
    return v;
}

QColor GraficoBarras::cor() const
{
    return conjunto_->color();
}

QImage GraficoBarras::renderizar(const QSize& tamanho)
{
    // The scene is drawn directly: a hidden view gets its resize only when shown.
    resize(tamanho);
    grafico_->resize(tamanho);
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(tamanho)));
    // Posted events are flushed so the new size is laid out and the plot area is current before
    // the labels are worked out; the second flush applies the new labels before the scene is
    // drawn.
    QCoreApplication::sendPostedEvents();
    ajustarRotulos();
    QCoreApplication::sendPostedEvents();
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    scene()->render(&p, QRectF(img.rect()), QRectF(QPointF(0, 0), QSizeF(tamanho)));
    return img;
}
