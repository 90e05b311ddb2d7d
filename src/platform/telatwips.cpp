/*
 * Keeps named lines and shapes in twips and converts them to pixels with the widget's logical DPI
 * only when painting, and places child widgets at twip rectangles. Items live in a vector in
 * first-set order, with a hash from name to vector index, so paint order is creation order and a
 * name keeps its slot when set again, even if it changes between line and shape. Setters skip the
 * repaint when nothing changed, and a resize emits redimensionada so the screen can lay itself out
 * again.
 */
#include "platform/telatwips.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

TelaTwips::TelaTwips(QWidget* parent) : QWidget(parent) {}

double TelaTwips::twipsPorPixel(const QWidget* w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    // A missing widget or a DPI of zero or below falls back to 96. Examples: 1440 / 96 = 15 twips
    // per pixel, and 1440 / 144 = 10.
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

int TelaTwips::pixels(double twips) const
{
    // Rounded to the nearest pixel. At 15 twips per pixel, 100 twips is 6.67, so 7 pixels.
    return int(std::lround(twips / porPixel()));
}

int TelaTwips::larguraTwips() const
{
    return int(std::lround(width() * porPixel()));
}

int TelaTwips::alturaTwips() const
{
    return int(std::lround(height() * porPixel()));
}

// Returns the item for a name. A new name is appended at the back, which paint draws last and so
// in front, and its vector position is recorded in indice_. The returned reference is valid only
// until the next item is appended.
TelaTwips::Item& TelaTwips::item(const QString& nome, bool ehLinha)
{
    auto it = indice_.constFind(nome);
    if (it == indice_.constEnd()) {
        indice_.insert(nome, int(itens_.size()));
        itens_.push_back(Item{nome, ehLinha, {}, {}});
        return itens_.back();
    }
    return itens_[std::size_t(*it)];
}

// A drawing set again as it stands is not drawn again: a screen that polls
// sets its whole drawing on every reply.
void TelaTwips::setLinha(const QString& nome, const Linha& l)
{
    // Only an item of the same kind is compared, so a name that holds a shape is always
    // overwritten by a line. The defaulted == compares every field, visivel included.
    if (const Linha* atual = linha(nome); atual && *atual == l)
        return;
    Item& i = item(nome, true);
    i.ehLinha = true;
    i.l = l;
    update();
}

void TelaTwips::setForma(const QString& nome, const Forma& f)
{
    if (const Forma* atual = forma(nome); atual && *atual == f)
        return;
    Item& i = item(nome, false);
    i.ehLinha = false;
    i.f = f;
    update();
}

void TelaTwips::setVisivel(const QString& nome, bool visivel)
{
    auto it = indice_.constFind(nome);
    if (it == indice_.constEnd())
        return;
    Item& i = itens_[std::size_t(*it)];
    bool& v = i.ehLinha ? i.l.visivel : i.f.visivel;
    if (v == visivel)
        return;
    v = visivel;
    update();
}

const TelaTwips::Linha* TelaTwips::linha(const QString& nome) const
{
    auto it = indice_.constFind(nome);
    if (it == indice_.constEnd() || !itens_[std::size_t(*it)].ehLinha)
        return nullptr;
    return &itens_[std::size_t(*it)].l;
}

const TelaTwips::Forma* TelaTwips::forma(const QString& nome) const
{
    auto it = indice_.constFind(nome);
    if (it == indice_.constEnd() || itens_[std::size_t(*it)].ehLinha)
        return nullptr;
    return &itens_[std::size_t(*it)].f;
}

QRectF TelaTwips::paraPixels(const QRectF& r) const
{
    const double k = porPixel();
    // Each value is rounded on its own, so the right edge is round(left) + round(width), not
    // round(right).
    return QRectF(std::round(r.left() / k), std::round(r.top() / k), std::round(r.width() / k),
                  std::round(r.height() / k));
}

void TelaTwips::colocar(QWidget* w, double left, double top, double width, double height)
{
    const QRectF r(left, top, width, height);
    // The twip rectangle is kept for lugar(). The pixel geometry is set once here from the current
    // DPI.
    lugares_.insert(w, r);
    w->setGeometry(paraPixels(r).toRect());
}

void TelaTwips::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double k = porPixel();
    for (const Item& i : itens_) {
        if (i.ehLinha) {
            if (!i.l.visivel)
                continue;
            p.setPen(QPen(i.l.cor, i.l.larguraPx, Qt::SolidLine, Qt::RoundCap));
            // Line ends are scaled but not rounded, unlike shape rectangles.
            p.drawLine(QPointF(i.l.p1.x() / k, i.l.p1.y() / k), QPointF(i.l.p2.x() / k, i.l.p2.y() / k));
            continue;
        }
        if (!i.f.visivel)
            continue;
        const QRectF r = paraPixels(i.f.r);
        p.setPen(i.f.borda.isValid() ? QPen(i.f.borda) : QPen(Qt::NoPen));
        p.setBrush(i.f.fundo.isValid() ? QBrush(i.f.fundo) : QBrush(Qt::NoBrush));
        // With an outline, the rectangle shrinks by one pixel at the right and bottom, so a
        // one-pixel pen ends on the rectangle's last pixel instead of one past it.
        const QRectF dentro = i.f.borda.isValid() ? r.adjusted(0, 0, -1, -1) : r;
        if (i.f.circulo)
            p.drawEllipse(dentro);
        else
            p.drawRect(dentro);
    }
}

void TelaTwips::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The base handler runs first, so width() and height() already hold the new size when
    // listeners call larguraTwips or alturaTwips.
    emit redimensionada();
}
