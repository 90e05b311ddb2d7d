// The program's bar chart: bars under their labels, the value axis, the
// captions, and an offscreen drawing.
#include "platform/graficobarras.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

namespace {

// Counts the pixels of the image close to the colour c.
int pixeisDaCor(const QImage& img, const QColor& c)
{
    // Counts a pixel when each of red, green and blue differs from c by less than 24; alpha is
    // ignored. For example, pixel (200,10,10) against c = (210,0,0) differs by 10, 10 and 10, so
    // it counts.
    int n = 0;
    // Every pixel is looked at row by row, so a 400×250 image costs 100000 pixelColor calls.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24
                && std::abs(p.blue() - c.blue()) < 24)
                ++n;
        }
    return n;
}

} // namespace

// Bars are kept in the order given, and the value axis starts at zero and reaches at least the
// largest value.
TEST(GraficoBarras, BarrasSobOsRotulos)
{
    GraficoBarras g;
    EXPECT_EQ(g.numeroBarras(), 0);
    // Three labels and three values: a fraction, a large value and a zero.
    g.definirBarras({QStringLiteral(" 0"), QStringLiteral(" 1"), QStringLiteral(" 2")}, {3.5, 100, 0});
    EXPECT_EQ(g.numeroBarras(), 3);
    EXPECT_EQ(g.rotulos(), (QStringList{QStringLiteral(" 0"), QStringLiteral(" 1"), QStringLiteral(" 2")}));
    EXPECT_EQ(g.valores(), (QVector<double>{3.5, 100, 0}));
    // With no negative value the axis starts exactly at 0; the maximum only has to reach 100, so
    // headroom above it is allowed.
    EXPECT_EQ(g.eixoValores()->min(), 0);
    EXPECT_GE(g.eixoValores()->max(), 100);

    // a new table replaces the old one whole; missing values are 0
    g.definirBarras({QStringLiteral("a"), QStringLiteral("b")}, {7});
    // Two labels but one value: the second bar gets 0.
    EXPECT_EQ(g.valores(), (QVector<double>{7, 0}));
    // limpar empties both the labels and the values.
    g.limpar();
    EXPECT_EQ(g.numeroBarras(), 0);
    EXPECT_TRUE(g.rotulos().isEmpty());
}

// Repeated and empty labels must not merge into one bar: four labels give four bars and four
// categories.
TEST(GraficoBarras, RotulosRepetidosOuVaziosGuardamCadaBarra)
{
    GraficoBarras g;
    g.definirBarras({QStringLiteral(" 1"), QString(), QString(), QStringLiteral(" 1")}, {1, 2, 3, 4});
    // The label step is read after a drawing at a known size, here 400 px wide.
    g.renderizar(QSize(400, 250));
    EXPECT_EQ(g.numeroBarras(), 4);
    // Four bars fit in 400 px, so every label shows.
    EXPECT_EQ(g.passoRotulos(), 1);
    EXPECT_EQ(g.eixoCategorias()->count(), 4);
    EXPECT_EQ(g.rotulos(), (QStringList{QStringLiteral(" 1"), QString(), QString(), QStringLiteral(" 1")}));
}

// Labels " 0" to " 127" are too many for 500 px, so only every passoRotulos-th label is shown.
TEST(GraficoBarras, RotulosQueNaoCabemMostramUmACadaPasso)
{
    GraficoBarras g;
    QStringList r;
    for (int i = 0; i <= 127; ++i)
        r.append(QStringLiteral(" %1").arg(i));
    g.definirBarras(r, QVector<double>(128, 1.0));
    g.renderizar(QSize(500, 250));
    ASSERT_GT(g.passoRotulos(), 1);
    const QStringList vis = g.rotulosVisiveis();
    EXPECT_EQ(vis.first(), QStringLiteral(" 0"));
    // The visible labels are taken every step from the first. With a step of 4, for instance, the
    // second visible label is " 4".
    EXPECT_EQ(vis.value(1), r[g.passoRotulos()]);
    // The category axis holds only the visible labels, while rotulos still holds all 128.
    EXPECT_EQ(g.eixoCategorias()->count(), vis.size());
    EXPECT_EQ(g.rotulos(), r);   // the table keeps every label
    // wide enough, every label shows
    g.definirBarras(r.mid(0, 10), QVector<double>(10, 1.0));
    g.renderizar(QSize(500, 250));
    EXPECT_EQ(g.passoRotulos(), 1);
    EXPECT_EQ(g.rotulosVisiveis(), r.mid(0, 10));
}

TEST(GraficoBarras, EixoDeValoresComNegativosEIguais)
{
    GraficoBarras g;
    g.definirBarras({QStringLiteral("x"), QStringLiteral("y")}, {-4, 2});
    EXPECT_LE(g.eixoValores()->min(), -4);
    EXPECT_GE(g.eixoValores()->max(), 2);
    // A single zero value must still give an axis whose minimum is strictly below its maximum.
    g.definirBarras({QStringLiteral("x")}, {0});
    EXPECT_LT(g.eixoValores()->min(), g.eixoValores()->max());
}

TEST(GraficoBarras, TituloELegendas)
{
    GraficoBarras g;
    // The title is kept as given, with its leading and trailing spaces.
    g.definirTitulo(QStringLiteral(" Harmônicos % U1 "));
    EXPECT_EQ(g.titulo(), QStringLiteral(" Harmônicos % U1 "));
    // Axis captions stay hidden until definirLegendasEixos gives them text.
    EXPECT_FALSE(g.eixoCategorias()->isTitleVisible());
    g.definirLegendasEixos(QStringLiteral("Ordem"), QStringLiteral("%"));
    EXPECT_TRUE(g.eixoCategorias()->isTitleVisible());
    EXPECT_EQ(g.eixoCategorias()->titleText(), QStringLiteral("Ordem"));
    EXPECT_EQ(g.eixoValores()->titleText(), QStringLiteral("%"));
    // Empty captions hide the titles again.
    g.definirLegendasEixos(QString(), QString());
    EXPECT_FALSE(g.eixoValores()->isTitleVisible());
    g.definirNomeSerie(QStringLiteral("U1"));
    // The series name becomes the label of the bar set.
    EXPECT_EQ(g.conjunto()->label(), QStringLiteral("U1"));
}

TEST(GraficoBarras, DesenhaAsBarrasNaCorDaSerie)
{
    GraficoBarras g;
    // Baseline: pixels of the empty chart that already lie near the bar colour. They are
    // subtracted so only the bars count.
    const QImage vazio = g.renderizar(QSize(400, 250));
    const int antes = pixeisDaCor(vazio, g.cor());
    QStringList r;
    QVector<double> v;
    for (int i = 0; i < 20; ++i) {
        r.append(QStringLiteral(" %1").arg(i));
        // The values are 0, 100, 4, 6 … 38: bar 1 is tall and sets the scale, and the rest are
        // 2·i.
        v.append(i == 1 ? 100 : i * 2.0);
    }
    g.definirBarras(r, v);
    const QImage img = g.renderizar(QSize(400, 250));
    // the bars fill a good part of the plot in their colour
    EXPECT_GT(pixeisDaCor(img, g.cor()), antes + 1000);
}
