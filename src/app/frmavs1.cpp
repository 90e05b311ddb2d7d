/*
 * Builds the wait notice: a painted traffic-light icon beside one plain-text line. The static
 * helpers show the notice through Screen::mostrar. They hide it by looking it up in st.telas under
 * its class name, which is the same name the constructor gives to Screen. carregar replaces the
 * texts according to the language number, and closeEvent turns every close into a hide.
 */
#include "app/frmavs1.h"

#include "app/traducao.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStatusBar>

namespace {

// Draws the 32x32 icon: a dark rounded body 12 wide and 30 tall, with three lamps centred at y 6,
// 16 and 26. Only the top lamp is bright red; the two below are dimmed.
QPixmap semaforo()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(10, 1, 12, 30), 3, 3);
    const QColor lampadas[] = {QColor(255, 30, 30), QColor(90, 75, 20), QColor(20, 70, 30)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lampadas[i]);
        p.drawEllipse(QPointF(16, 6 + i * 10), 3.5, 3.5);
    }
    return pm;
}

} // namespace

frmAvs1::frmAvs1(ProgramState& st) : Screen(st, QStringLiteral("frmAvs1"))
{
    setWindowTitle(QStringLiteral("Aviso"));
    // CustomizeWindowHint drops Qt's default title-bar hints, and only the title bar itself is
    // asked for again.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    statusBar()->hide();

    auto* central = new QWidget(this);
    auto* linha = new QHBoxLayout(central);
    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(semaforo());
    Image1->setFixedSize(32, 32);
    Label1 = new QLabel(QStringLiteral("Aguarde configurando instrumento"), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    linha->addWidget(Image1);
    linha->addWidget(Label1, 1);
    setCentralWidget(central);
}

frmAvs1* frmAvs1::mostrarAviso(ProgramState& st)
{
    return Screen::mostrar<frmAvs1>(st);
}

void frmAvs1::esconderAviso(ProgramState& st)
{
    // This is a lookup only and never creates the screen, so hiding a notice that was never shown
    // does nothing.
    if (Screen* s = st.telas.value(QString::fromLatin1(staticMetaObject.className())))
        s->hide();
}

void frmAvs1::carregar()
{
    // Built-in texts for languages 1 to 3; any other language keeps the design texts.
    switch (numeroIdioma(estado().gIdioma)) {
    case 1:
        setWindowTitle(QStringLiteral("Informação"));
        Label1->setText(QStringLiteral("Aguarde configurando instrumento"));
        break;
    case 2:
        setWindowTitle(QStringLiteral("Information"));
        Label1->setText(QStringLiteral("Bitte warten instrument wird configuriert"));
        break;
    case 3:
        setWindowTitle(QStringLiteral("Information"));
        Label1->setText(QStringLiteral("Wait, instrument bring configured"));
        break;
    default:
        break;
    }
}

void frmAvs1::closeEvent(QCloseEvent* e)
{
    // Never unloaded: a close only hides it, so it keeps its texts.
    e->ignore();
    hide();
}
