#pragma once
// A drawing surface laid out in twips (1/1440 inch), as the screens' designs
// place their lines, shapes and controls: from the top-left corner, y growing
// downwards. The screen computes every place in twips; the surface scales
// them to pixels, paints the lines and shapes in the order they were first
// set (later ones in front) and keeps child controls at their twip places.
//
// Every line and shape has its design name, so that a screen and its tests
// can read back where each one is.
#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

class TelaTwips : public QWidget {
    Q_OBJECT
public:
    struct Linha {
        QPointF p1, p2;          // twips
        QColor cor = Qt::black;
        int larguraPx = 1;
        bool visivel = true;
        friend bool operator==(const Linha&, const Linha&) = default;
    };
    struct Forma {
        QRectF r;                // twips
        QColor borda = Qt::black;   // invalid: no outline
        QColor fundo;               // invalid: transparent
        bool circulo = false;
        bool visivel = true;
        friend bool operator==(const Forma&, const Forma&) = default;
    };
    static Forma retangulo(const QRectF& r, const QColor& borda = Qt::black, const QColor& fundo = QColor())
    {
        Forma f;
        f.r = r;
        f.borda = borda;
        f.fundo = fundo;
        return f;
    }

    explicit TelaTwips(QWidget* parent = nullptr);

    // Twips per pixel of a widget's screen (15 at 96 dots per inch).
    static double twipsPorPixel(const QWidget* w);
    double porPixel() const { return twipsPorPixel(this); }
    int pixels(double twips) const;

    // The surface's inner size in twips.
    int larguraTwips() const;
    int alturaTwips() const;

    // Sets a line or a shape by name; a new name goes in front of the others.
    void setLinha(const QString& nome, const Linha& l);
    void setForma(const QString& nome, const Forma& f);
    void setVisivel(const QString& nome, bool visivel);
    const Linha* linha(const QString& nome) const;
    const Forma* forma(const QString& nome) const;

    // Places a child control at a twip rectangle.
    void colocar(QWidget* w, double left, double top, double width, double height);
    // Its twip rectangle as last placed.
    QRectF lugar(const QWidget* w) const { return lugares_.value(w); }

signals:
    // The surface changed size (the screen lays itself out again).
    void redimensionada();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Item {
        QString nome;
        bool ehLinha = true;
        Linha l;
        Forma f;
    };
    Item& item(const QString& nome, bool ehLinha);
    QRectF paraPixels(const QRectF& r) const;

    std::vector<Item> itens_;
    QHash<QString, int> indice_;
    QHash<const QWidget*, QRectF> lugares_;
};
