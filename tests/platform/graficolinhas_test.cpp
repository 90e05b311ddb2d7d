// The program's line chart: series data and an offscreen drawing.
#include "platform/graficolinhas.h"

#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

namespace {

// Whether some pixel of the image is close to the colour c.
bool temCor(const QImage& img, const QColor& c)
{
    // Uses the same per-channel tolerance of 24 as the bar chart test, but returns at the first
    // matching pixel.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24
                && std::abs(p.blue() - c.blue()) < 24)
                return true;
        }
    return false;
}

} // namespace

TEST(GraficoLinhas, SeriesEEixos)
{
    GraficoLinhas g;
    g.definirSeries({QStringLiteral("A"), QStringLiteral("B")}, {{1, 2, 3}, {-5, 0}});
    ASSERT_EQ(g.numeroSeries(), 2);
    EXPECT_EQ(g.serie(QStringLiteral("B")), g.serie(1));
    // The x of each point is its 1-based index, so the values 1, 2, 3 become (1,1), (2,2), (3,3).
    EXPECT_EQ(g.pontos(0), (QList<QPointF>{{1, 1}, {2, 2}, {3, 3}}));
    // The x axis runs from 1 to the length of the longest series, here 3.
    EXPECT_EQ(g.eixoX()->min(), 1);
    EXPECT_EQ(g.eixoX()->max(), 3);
    // The y axis covers every series together: at least −5 to 3.
    EXPECT_LE(g.eixoY()->min(), -5);
    EXPECT_GE(g.eixoY()->max(), 3);
    // the same names keep their series (and colours)
    QLineSeries* a = g.serie(0);
    const QColor c = g.cor(0);
    g.definirSeries({QStringLiteral("A"), QStringLiteral("B")}, {{7}, {8}});
    EXPECT_EQ(g.serie(0), a);
    EXPECT_EQ(g.cor(0), c);
    // Series B's single value 8 becomes the point (1,8).
    EXPECT_EQ(g.pontos(1), (QList<QPointF>{{1, 8}}));
    g.limpar();
    EXPECT_EQ(g.numeroSeries(), 0);
}

TEST(GraficoLinhas, DesenhaAsCoresDasSeries)
{
    GraficoLinhas g;
    // Three 250-point series: a sine and a cosine scaled to ±100, and a sawtooth from −25 to 24.
    QVector<QVector<double>> v(3);
    for (int i = 0; i < 250; ++i) {
        v[0].append(std::sin(i / 20.0) * 100);
        v[1].append(std::cos(i / 20.0) * 100);
        v[2].append(i % 50 - 25);
    }
    g.definirSeries({QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3")}, v);
    const QImage img = g.renderizar(QSize(500, 300));
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(temCor(img, g.cor(s))) << s;
}
