#pragma once
// The phasor diagram of the indication screens: three voltage and three
// current phasors from the centre of a square area, a reference circle and
// two axes. The geometry is a plain function; the widget draws it.
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QWidget>
#include <array>

namespace Fasorial {

struct Geometria {
    QRectF circulo;                 // Shape1
    QLineF eixoH, eixoV;            // Line7, Line8
    std::array<QLineF, 6> linhas;   // Line1..Line3 voltages, Line4..Line6 currents
    int raio = 0;
};

// For an area w x h: u and i the raw counts of phases 1..3 (16384 = full
// scale), angU and angI their angles in degrees (index 0 unused).
Geometria calcular(int w, int h, const std::array<double, 4>& modU, const std::array<double, 4>& angU,
                   const std::array<double, 4>& modI, const std::array<double, 4>& angI);

// One phasor's end from the centre (cx, cy) for raio r.
QPointF ponta(int cx, int cy, int r, double modulo, double anguloGraus);

} // namespace Fasorial

class DFasorial : public QWidget {
    Q_OBJECT
public:
    explicit DFasorial(QWidget* parent = nullptr);

    // Redraws with the inputs of one poll (raw counts and degrees, phases 1..3).
    void desenhar(const std::array<double, 4>& modU, const std::array<double, 4>& angU,
                  const std::array<double, 4>& modI, const std::array<double, 4>& angI);

    // The geometry of the last drawing at the widget's size.
    Fasorial::Geometria geometria() const;

    static QColor cor(int linha /*1..8*/);
    static int largura(int linha /*1..8*/);

    QSize sizeHint() const override { return {200, 200}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::array<double, 4> modU_{}, angU_{}, modI_{}, angI_{};
};

// The place of a diagram in a layout: it keeps the diagram square, the
// largest square its own area holds, centred in it.
class AreaQuadrada : public QWidget {
public:
    AreaQuadrada(QWidget* parent = nullptr);
    // Takes the diagram as its child.
    void definir(QWidget* diagrama);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void posicionar();
    QWidget* diagrama_ = nullptr;
};
