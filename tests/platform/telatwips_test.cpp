// The twips drawing: a line, shape or visibility set again as it stands
// draws nothing; one that changes, or a new one, is drawn.
#include "platform/telatwips.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

// Counts the paint events of a shown drawing.
struct Pinturas : QObject {
    // Paint events seen since pintadas last set it to zero.
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        // Returning false lets the event go on, so the widget still paints.
        return false;
    }
};

// First flushes pending events, so paints from show or from the previous step are not counted. It
// then resets the count, runs passo, and processes events again, returning only the paints that
// passo caused.
int pintadas(TelaTwips& t, Pinturas& p, const std::function<void()>& passo)
{
    QCoreApplication::processEvents();
    p.n = 0;
    passo();
    QCoreApplication::processEvents();
    return p.n;
}

} // namespace

TEST(TelaTwips, DrawsAgainOnlyWhatChanged)
{
    TelaTwips t;
    t.resize(200, 200);
    Pinturas p;
    // The filter is installed before show, so the first paints are seen too.
    t.installEventFilter(&p);
    t.show();
    const QString l = QStringLiteral("linha");
    const QString f = QStringLiteral("forma");
    TelaTwips::Linha linha;
    linha.p1 = QPointF(100, 100);
    linha.p2 = QPointF(1500, 900);
    const TelaTwips::Forma forma = TelaTwips::retangulo(QRectF(0, 0, 600, 600));

    struct Caso {
        const char* passo;
        std::function<void()> fazer;
        bool pinta;
    };
    // Cases run in order, and each depends on the state the previous ones left; for instance, "the
    // same line" compares against the line set in the first case.
    const Caso casos[] = {
        {"a new line", [&] { t.setLinha(l, linha); }, true},
        {"the same line", [&] { t.setLinha(l, linha); }, false},
        {"the line moved", [&] { linha.p2 = QPointF(1500, 1000); t.setLinha(l, linha); }, true},
        {"its colour", [&] { linha.cor = Qt::red; t.setLinha(l, linha); }, true},
        {"a new line as the default one", [&] { t.setLinha(QStringLiteral("outra"), {}); }, true},
        {"a new shape", [&] { t.setForma(f, forma); }, true},
        {"the same shape", [&] { t.setForma(f, forma); }, false},
        {"hidden", [&] { t.setVisivel(f, false); }, true},
        {"hidden again", [&] { t.setVisivel(f, false); }, false},
        {"shown", [&] { t.setVisivel(f, true); }, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(pintadas(t, p, c.fazer) > 0, c.pinta) << c.passo;
    // At the end the line keeps the red set in the fourth case, and the shape is visible again.
    EXPECT_EQ(t.linha(l)->cor, QColor(Qt::red));
    EXPECT_TRUE(t.forma(f)->visivel);
}
