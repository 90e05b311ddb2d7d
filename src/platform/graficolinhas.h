#pragma once
// The program's line chart: named series of points on a chart view with two
// value axes. The waveform, oscillography and spectrum screens hand it whole
// tables; the chart keeps the data and redraws.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtCharts/QChartView>

class QChart;
class QLineSeries;
class QValueAxis;

class GraficoLinhas : public QChartView {
    Q_OBJECT
public:
    explicit GraficoLinhas(QWidget* parent = nullptr);

    // Replaces every series: one per name, point i at (i + 1, valores[s][i]).
    // The axes fit the data.
    void definirSeries(const QStringList& nomes, const QVector<QVector<double>>& valores);
    // The same with the points given (x as the caller counts it, a time in
    // ms for instance).
    void definirPontos(const QStringList& nomes, const QVector<QList<QPointF>>& pontos);
    // Removes every series.
    void limpar();

    int numeroSeries() const;
    QLineSeries* serie(int i) const;
    QLineSeries* serie(const QString& nome) const;
    QList<QPointF> pontos(int i) const;
    QColor cor(int i) const;

    QValueAxis* eixoX() const { return eixoX_; }
    QValueAxis* eixoY() const { return eixoY_; }

    // Draws the chart into an image of this size (offscreen, for tests and
    // printing).
    QImage renderizar(const QSize& tamanho);

private:
    QChart* grafico_;
    QValueAxis* eixoX_;
    QValueAxis* eixoY_;
    QList<QLineSeries*> series_;
};
