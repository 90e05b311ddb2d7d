/*
 * Builds the language chooser as a grid of four rows, each a flag picture drawn in code beside a
 * label. ImagemClicavel turns a left-button release inside the picture into clicado, and the
 * constructor connects each flag's clicado to escolher with that flag's language number, 1 to 4.
 * carregar replaces the Portuguese design captions with translated texts. escolher stores the
 * language in gIdioma, zeroes gTrdOk and closes the screen.
 */
#include "mainwindow/frmidm.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStatusBar>

void ImagemClicavel::mouseReleaseEvent(QMouseEvent* e)
{
    // The base handler runs first. The bounds check means a press that is dragged off the picture
    // before release emits nothing.
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicado();
}

namespace {

constexpr int kLado = 32;

// An idioma outside 1 to 4 falls to the default case and gives only the grey frame on a
// transparent square, because the frame is drawn after the switch.
QPixmap bandeira(int idioma)
{
    QPixmap pm(kLado, kLado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 5, kLado, 22);   // a 3:2 flag centred in the square
    switch (idioma) {
    case 1: {   // Brazil: green field, yellow rhombus, blue globe
        p.fillRect(r, QColor(0, 151, 57));
        QPolygonF losango;
        losango << QPointF(r.center().x(), r.top() + 2) << QPointF(r.right() - 2, r.center().y())
                << QPointF(r.center().x(), r.bottom() - 2) << QPointF(r.left() + 2, r.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(254, 221, 0));
        p.drawPolygon(losango);
        p.setBrush(QColor(1, 33, 105));
        p.drawEllipse(r.center(), 5.0, 5.0);
        break;
    }
    case 2: {   // Germany: black, red, gold
        const qreal h = r.height() / 3;
        p.fillRect(QRectF(r.left(), r.top(), r.width(), h), Qt::black);
        p.fillRect(QRectF(r.left(), r.top() + h, r.width(), h), QColor(221, 0, 0));
        p.fillRect(QRectF(r.left(), r.top() + 2 * h, r.width(), h), QColor(255, 206, 0));
        break;
    }
    case 3: {   // United States: stripes and a blue canton
        // There are 13 stripes of 22/13 ≈ 1.69 px each. Each one is filled 0.5 px taller, so
        // neighbouring stripes overlap and no transparent seam shows between their fractional
        // edges.
        const qreal h = r.height() / 13;
        for (int i = 0; i < 13; ++i)
            p.fillRect(QRectF(r.left(), r.top() + i * h, r.width(), h + 0.5),
                       i % 2 ? Qt::white : QColor(178, 34, 52));
        // The canton spans 40% of the width (12.8 px) and seven stripes (about 11.8 px). The 4 × 3
        // grid of white points starts 2 px inside it, 3 px apart across and 3.5 px apart down.
        const QRectF canton(r.left(), r.top(), r.width() * 0.4, h * 7);
        p.fillRect(canton, QColor(60, 59, 110));
        p.setPen(Qt::white);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                p.drawPoint(QPointF(canton.left() + 2 + x * 3, canton.top() + 2 + y * 3.5));
        break;
    }
    case 4: {   // Spain: red, yellow (double width), red
        // With h = 5.5, red fills the whole flag, then yellow covers 11 px starting 5.5 px down,
        // leaving red bands of 5.5 px for a 1:2:1 split.
        const qreal h = r.height() / 4;
        p.fillRect(r, QColor(170, 21, 27));
        p.fillRect(QRectF(r.left(), r.top() + h, r.width(), 2 * h), QColor(241, 191, 0));
        break;
    }
    default:
        break;
    }
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::NoBrush);
    // Pulling the right and bottom edges in by half a pixel keeps the 1 px frame on the pixmap,
    // whose right edge is at 32.
    p.drawRect(r.adjusted(0, 0, -0.5, -0.5));
    return pm;
}

} // namespace

frmIdm::frmIdm(ProgramState& st) : Screen(st, QStringLiteral("frmIdm"))
{
    setWindowTitle(QStringLiteral("Idioma"));
    statusBar()->hide();

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);
    // Pointers to the member pointers let the loop fill Image1..Image4 and lblPrt..lblEsp in
    // order, so row i shows language i + 1.
    ImagemClicavel** imagens[] = {&Image1, &Image2, &Image3, &Image4};
    QLabel** rotulos[] = {&lblPrt, &lblAlm, &lblIng, &lblEsp};
    const char* nomesRotulos[] = {"lblPrt", "lblAlm", "lblIng", "lblEsp"};
    const char* textosProjeto[] = {"Português", "Alemão", "Inglês", "Espanhol"};
    for (int i = 0; i < 4; ++i) {
        const int idioma = i + 1;
        auto* img = new ImagemClicavel(central);
        img->setObjectName(QStringLiteral("Image%1").arg(idioma));
        img->setPixmap(bandeira(idioma));
        img->setFixedSize(kLado, kLado);
        img->setCursor(Qt::PointingHandCursor);
        // The lambda captures idioma by value, so each flag passes its own number.
        connect(img, &ImagemClicavel::clicado, this, [this, idioma] { escolher(idioma); });
        *imagens[i] = img;

        auto* lbl = new QLabel(QString::fromUtf8(textosProjeto[i]), central);
        lbl->setObjectName(QString::fromLatin1(nomesRotulos[i]));
        lbl->setTextFormat(Qt::PlainText);
        *rotulos[i] = lbl;

        grade->addWidget(img, i, 0);
        grade->addWidget(lbl, i, 1);
    }
    setCentralWidget(central);
}

void frmIdm::carregar()
{
    const ProgramState& st = estado();
    setWindowTitle(st.texto(QStringLiteral("Msg010")));
    lblPrt->setText(st.texto(QStringLiteral("Msg001")));
    lblAlm->setText(st.texto(QStringLiteral("Msg002")));
    lblIng->setText(st.texto(QStringLiteral("Msg003")));
    lblEsp->setText(st.texto(QStringLiteral("Msg004")));
}

void frmIdm::escolher(int idioma)
{
    // The click is ignored while the screen is already closing, so it then changes no state.
    if (fechando())
        return;
    ProgramState& st = estado();
    st.gIdioma = idioma;
    st.gTrdOk = 0;
    close();
}
