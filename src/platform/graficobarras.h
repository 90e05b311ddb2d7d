#pragma once
// The program's bar chart: one series of bars, each under a text label, with a
// title and optional axis captions. The harmonic screens hand it a whole
// table at every poll; the chart keeps the data and redraws.
//
// Bar i stands at x = i. Where the labels do not all fit under their bars,
// every k-th one is shown (k = 1, 2, 5, 10, 20, ...), always from the first.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtCharts/QChartView>

class QCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QValueAxis;

class GraficoBarras : public QChartView {
    Q_OBJECT
public:
    explicit GraficoBarras(QWidget* parent = nullptr);

    // Replaces the bars: bar i stands under rotulos[i] with height valores[i]
    // (a missing value is 0). Labels may repeat or be empty. The value axis
    // runs from 0 (or the lowest negative value) to the highest value.
    void definirBarras(const QStringList& rotulos, const QVector<double>& valores);
    // Removes every bar and label.
    void limpar();

    void definirTitulo(const QString& titulo);
    QString titulo() const;
    // Captions under the category axis and beside the value axis; empty hides them.
    void definirLegendasEixos(const QString& eixoCategorias, const QString& eixoValores);
    // Name of the series, shown in a legend only when it is not empty.
    void definirNomeSerie(const QString& nome);

    int numeroBarras() const;
    QStringList rotulos() const;
    QVector<double> valores() const;
    QColor cor() const;

    QBarSeries* serie() const { return serie_; }
    QBarSet* conjunto() const { return conjunto_; }
    QCategoryAxis* eixoCategorias() const { return eixoCategorias_; }
    // The labels shown under the bars now, and the step between them.
    QStringList rotulosVisiveis() const;
    int passoRotulos() const { return passo_; }
    QValueAxis* eixoValores() const { return eixoValores_; }

    // Draws the chart into an image of this size (offscreen, for tests and
    // printing).
    QImage renderizar(const QSize& tamanho);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ajustarRotulos();

    QChart* grafico_;
    QBarSeries* serie_;
    QBarSet* conjunto_;
    QCategoryAxis* eixoCategorias_;
    QValueAxis* eixoValores_;
    QStringList rotulos_;
    int passo_ = 1;
};
