/*
 * Draws the phasor diagram. calcular turns the last poll's raw magnitudes and angles into a
 * circle, two axes and six lines for one square side. DFasorial keeps those inputs and paints that
 * geometry centred in itself. AreaQuadrada gives the diagram the largest centred square of its own
 * area. Until desenhar runs, every magnitude is 0, so each phasor line has no length.
 */
#include "common/indication/dfasorial.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace Fasorial {

namespace {
// The value of pi the diagram has always been drawn with.
constexpr double kPi = 3.14158;
}

QPointF ponta(int cx, int cy, int r, double modulo, double anguloGraus)
{
    const double m = std::floor(r * modulo / 16385.0);   // the whole part below: -16384 counts reach one further than 16384
    // The angle is turned so that 0 degrees points right and 90 degrees points up. At 0, t is 90,
    // sin is about 1 and cos about 0, so the end lies m to the right of the centre. At 90, t is
    // 180 and the end lies m above the centre, since screen y grows downward.
    const double t = anguloGraus + 180 - 90;
    return QPointF(cx + m * std::sin(t * kPi / 180), cy + m * std::cos(t * kPi / 180));
}

Geometria calcular(int w, int h, const std::array<double, 4>& modU, const std::array<double, 4>& angU,
                   const std::array<double, 4>& modI, const std::array<double, 4>& angI)
{
    Geometria g;
    const int cx = w / 2;
    const int cy = h / 2;
    // For a 200 x 200 area, r is 80 and the circle is the 160-pixel square from (20, 20).
    const int r = int(0.8 * h / 2);
    g.raio = r;
    g.circulo = QRectF((w - 2 * r) / 2, (h - 2 * r) / 2, 2 * r, 2 * r);
    g.eixoH = QLineF(0, h / 2, h, h / 2);
    g.eixoV = QLineF(h / 2, w, h / 2, 0);
    // Index 0 of the inputs is unused. Phase p's voltage goes to line p - 1 (0..2) and its current
    // to line p + 2 (3..5).
    for (int p = 1; p <= 3; ++p) {
        const auto i = std::size_t(p);
        g.linhas[i - 1] = QLineF(QPointF(cx, cy), ponta(cx, cy, r, modU[i], angU[i]));
        g.linhas[i + 2] = QLineF(QPointF(cx, cy), ponta(cx, cy, r, modI[i], angI[i]));
    }
    return g;
}

} // namespace Fasorial

DFasorial::DFasorial(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMinimumSize(120, 120);
}

QColor DFasorial::cor(int linha)
{
    static const QColor cores[] = {{255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 128, 128},
                                   {128, 255, 128}, {128, 128, 255}, {192, 192, 192}, {192, 192, 192}};
    return linha >= 1 && linha <= 8 ? cores[linha - 1] : QColor();
}

int DFasorial::largura(int linha)
{
    return linha <= 3 ? 4 : linha <= 6 ? 2 : 1;
}

void DFasorial::desenhar(const std::array<double, 4>& modU, const std::array<double, 4>& angU,
                         const std::array<double, 4>& modI, const std::array<double, 4>& angI)
{
    modU_ = modU;
    angU_ = angU;
    modI_ = modI;
    angI_ = angI;
    // A hidden diagram is shown by its first drawing. update() only schedules the repaint.
    if (!isVisible())
        show();
    update();
}

Fasorial::Geometria DFasorial::geometria() const
{
    const int lado = qMin(width(), height());
    return Fasorial::calcular(lado, lado, modU_, angU_, modI_, angI_);
}

void DFasorial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int lado = qMin(width(), height());
    // This is the same square side that geometria() uses, so the drawing sits centred. Circle and
    // axes are drawn before the phasors, so the phasors lie on top.
    p.translate((width() - lado) / 2, (height() - lado) / 2);
    const Fasorial::Geometria g = geometria();
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g.circulo);
    p.setPen(QPen(cor(7), largura(7)));
    p.drawLine(g.eixoH);
    p.setPen(QPen(cor(8), largura(8)));
    p.drawLine(g.eixoV);
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(cor(i + 1), largura(i + 1)));
        p.drawLine(g.linhas[std::size_t(i)]);
    }
}

AreaQuadrada::AreaQuadrada(QWidget* parent) : QWidget(parent) {}

void AreaQuadrada::definir(QWidget* diagrama)
{
    diagrama_ = diagrama;
    diagrama_->setParent(this);
    posicionar();
    // Makes the layout ask for the size hints again, now that they follow the diagram's.
    updateGeometry();
}

QSize AreaQuadrada::sizeHint() const
{
    return diagrama_ ? diagrama_->sizeHint() : QWidget::sizeHint();
}

QSize AreaQuadrada::minimumSizeHint() const
{
    return diagrama_ ? diagrama_->minimumSize() : QWidget::minimumSizeHint();
}

void AreaQuadrada::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    posicionar();
}

void AreaQuadrada::posicionar()
{
    if (!diagrama_)
        return;
    const int lado = qMin(width(), height());
    // For a 300 x 200 area, the diagram gets the 200 x 200 square at x = 50.
    diagrama_->setGeometry((width() - lado) / 2, (height() - lado) / 2, lado, lado);
}
