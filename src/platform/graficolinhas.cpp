/*
 * Draws several line series against two value axes in a Qt Charts view. definirSeries turns each
 * list of values into points at x = 1, 2, and so on, and hands them to definirPontos.
 * definirPontos rebuilds the series only when their count or names change, replaces each series'
 * points and fits both axes to all the points. limpar removes and deletes every series made here.
 * The accessors find a series by position or by name and give null or empty values when there is
 * none.
 */
#include "platform/graficolinhas.h"

#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

// The view is made with its chart (see GraficoBarras).
GraficoLinhas::GraficoLinhas(QWidget* parent)
    : QChartView(new QChart, parent), grafico_(chart()), eixoX_(new QValueAxis), eixoY_(new QValueAxis)
{
    grafico_->legend()->setAlignment(Qt::AlignBottom);
    grafico_->setMargins(QMargins(2, 2, 2, 2));
    grafico_->addAxis(eixoX_, Qt::AlignBottom);
    grafico_->addAxis(eixoY_, Qt::AlignLeft);
    eixoX_->setLabelFormat(QStringLiteral("%d"));
    eixoY_->setLabelFormat(QStringLiteral("%g"));
    eixoX_->setRange(0, 1);
    eixoY_->setRange(-1, 1);
    setRenderHint(QPainter::Antialiasing, false);
}

void GraficoLinhas::limpar()
{
    for (QLineSeries* s : std::as_const(series_)) {
        grafico_->removeSeries(s);
        delete s;
    }
    series_.clear();
    grafico_->legend()->setVisible(false);
}

void GraficoLinhas::definirSeries(const QStringList& nomes, const QVector<QVector<double>>& valores)
{
    QVector<QList<QPointF>> pontos(nomes.size());
    for (int i = 0; i < nomes.size(); ++i) {
        // value(i) gives an empty vector when valores is shorter than nomes, so that series gets
        // no points.
        const QVector<double> v = valores.value(i);
        pontos[i].reserve(v.size());
        for (int k = 0; k < v.size(); ++k)
            pontos[i].append(QPointF(k + 1, v[k]));
    }
    definirPontos(nomes, pontos);
}

void GraficoLinhas::definirPontos(const QStringList& nomes, const QVector<QList<QPointF>>& pontos)
{
    // Series are reused when the names stay, so the colours stay too.
    bool mesmas = series_.size() == nomes.size();
    for (int i = 0; mesmas && i < nomes.size(); ++i)
        mesmas = series_[i]->name() == nomes[i];
    // Any change in count or in one name rebuilds every series; limpar deletes the old ones first.
    if (!mesmas) {
        limpar();
        for (const QString& n : nomes) {
            auto* s = new QLineSeries;
            s->setName(n);
            grafico_->addSeries(s);
            s->attachAxis(eixoX_);
            s->attachAxis(eixoY_);
            series_.append(s);
        }
        grafico_->legend()->setVisible(!series_.isEmpty());
    }
    // The bounds start from the first point found; with no points at all, the X axis runs from 1
    // to 2 and the Y axis from -1 to 1.
    double minY = 0, maxY = 0, minX = 1, maxX = 1;
    bool primeiro = true;
    for (int i = 0; i < series_.size(); ++i) {
        // Points for positions past the last series are ignored, and a series with no list given
        // is emptied.
        const QList<QPointF> p = pontos.value(i);
        for (const QPointF& q : p) {
            if (primeiro) {
                minY = maxY = q.y();
                minX = maxX = q.x();
                primeiro = false;
            }
            minY = std::min(minY, q.y());
            maxY = std::max(maxY, q.y());
            minX = std::min(minX, q.x());
            maxX = std::max(maxX, q.x());
        }
        series_[i]->replace(p);
    }
    // A flat line at y = 3 gets the range 2 to 4 before the nice numbers are applied.
    if (minY == maxY) {
        minY -= 1;
        maxY += 1;
    }
    if (minX == maxX)
        maxX = minX + 1;
    eixoX_->setRange(minX, maxX);
    eixoY_->setRange(minY, maxY);
    eixoY_->applyNiceNumbers();
}

int GraficoLinhas::numeroSeries() const
{
    return int(series_.size());
}

QLineSeries* GraficoLinhas::serie(int i) const
{
    return series_.value(i);
}

QLineSeries* GraficoLinhas::serie(const QString& nome) const
{
    for (QLineSeries* s : series_)
        if (s->name() == nome)
            return s;
    return nullptr;
}

QList<QPointF> GraficoLinhas::pontos(int i) const
{
    QLineSeries* s = serie(i);
    return s ? s->points() : QList<QPointF>();
}

QColor GraficoLinhas::cor(int i) const
{
    QLineSeries* s = serie(i);
    return s ? s->color() : QColor();
}

QImage GraficoLinhas::renderizar(const QSize& tamanho)
{
    resize(tamanho);
    grafico_->resize(tamanho);
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The view widget itself is rendered here, while GraficoBarras draws its scene.
    render(&p);
    return img;
}
