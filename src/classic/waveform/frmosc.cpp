/*
 * Builds the waveform screen and draws one block of samples as a trace of line segments under the
 * 1-2-5 scale. layout recomputes the geometry and the segments' x positions from the inner size.
 * Decodificar writes the block's samples to DadosY.dat, reads them back and lets
 * osc::desenharPontos set the segments' y from the samples times ganho. mostrarTraco then shows
 * only the segments marked drawn, and none while the scale is unusable; the scale buttons step the
 * scale and redraw the last block at once.
 */
#include "classic/waveform/frmosc.h"

#include "classic/waveform/arquivosonda.h"
#include "app/controles.h"
#include "platform/clock.h"
#include "platform/telatwips.h"

#include <QMenuBar>
#include <QPointer>

namespace {
const QColor kAzul(0, 0, 255);

QString nomeLinha(int k)
{
    return QStringLiteral("Line%1").arg(k);
}
} // namespace

frmOsc::frmOsc(ProgramState& st) : TelaOndaClassica(st, QStringLiteral("frmOsc"))
{
    // Back to front: frames, grid and axis, the trace, the boxes and the lamp.
    tela->setForma(QStringLiteral("Shape2"), TelaTwips::retangulo({}));
    tela->setForma(QStringLiteral("Shape1"), TelaTwips::retangulo({}, Qt::black, Qt::white));
    // The grid is blue: eleven lines LineEy1..11, the axis LineEx and eight more lines LineEx1..8,
    // with their ends set in layout.
    for (int k = 1; k <= 11; ++k)
        tela->setLinha(QStringLiteral("LineEy%1").arg(k), {{}, {}, kAzul});
    tela->setLinha(QStringLiteral("LineEx"), {{}, {}, kAzul});
    for (int k = 1; k <= 8; ++k)
        tela->setLinha(QStringLiteral("LineEx%1").arg(k), {{}, {}, kAzul});
    // The trace segments start hidden, black and 1 wide.
    for (int k = 1; k <= osc::kSegmentos; ++k)
        tela->setLinha(nomeLinha(k), {{}, {}, Qt::black, 1, false});
    // Shape3 has a fixed place that layout never changes.
    tela->setForma(QStringLiteral("Shape3"), TelaTwips::retangulo(QRectF(osc::kShape3.left, osc::kShape3.top,
                                                                         osc::kShape3.width, osc::kShape3.height)));
    tela->setForma(QStringLiteral("Shape4"), TelaTwips::retangulo({}));
    tela->setForma(QStringLiteral("Shape6"), TelaTwips::retangulo({}));
    tela->setForma(QStringLiteral("Shape5"), TelaTwips::retangulo({}, Qt::black, lampada_));

    Label3 = controles::rotulo(QStringLiteral("Label3"), QString(), tela);
    // Label3, the division label, is a white box with black centred text.
    Label3->setAutoFillBackground(true);
    QPalette p = Label3->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    Label3->setPalette(p);
    Label3->setAlignment(Qt::AlignCenter);
    cmdDw = controles::nomear(new QPushButton(QStringLiteral("<<"), tela), QStringLiteral("cmdDw"));
    cmdUp = controles::nomear(new QPushButton(QStringLiteral(">>"), tela), QStringLiteral("cmdUp"));
    // Label1's text is fixed; layout only moves it.
    Label1 = controles::rotulo(QStringLiteral("Label1"), QStringLiteral("2,5 ms"), tela);
    Label1->setAlignment(Qt::AlignCenter);
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Parar"), tela), QStringLiteral("Command1"));
    tela->colocar(Label3, osc::kLabel3.left, osc::kLabel3.top, osc::kLabel3.width, osc::kLabel3.height);
    tela->colocar(cmdDw, osc::kCmdDw.left, osc::kCmdDw.top, osc::kCmdDw.width, osc::kCmdDw.height);
    tela->colocar(cmdUp, osc::kCmdUp.left, osc::kCmdUp.top, osc::kCmdUp.width, osc::kCmdUp.height);
    connect(cmdDw, &QPushButton::clicked, this, [this] { cmdDw_Click(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });

    connect(tela, &TelaTwips::redimensionada, this, [this] { layout(); });
    setMinimumSize(tela->pixels(osc::kLarguraMinima), tela->pixels(osc::kAlturaMinima));
    // Opens at 9000 by 6000 twips of drawing plus the menu bar.
    resize(tela->pixels(9000), tela->pixels(6000) + menuBar()->sizeHint().height());
    layout();
}

void frmOsc::carregar()
{
    aq_.canal = 1;
    // Only the first channel action is checked, matching channel 1.
    for (QAction* a : mnuVrCanal)
        a->setChecked(a == mnuVrCanal[0]);
    // viva becomes null if the window object is destroyed while LerConf runs, and the check then
    // returns before any member is touched.
    const QPointer<frmOsc> viva(this);
    if (abrirPorta()) {
        // The scale read; a failure leaves the screen without a scale, and
        // each poll then asks for it again.
        aq_.LerConf();
        if (!viva || fechando())
            return;
    }
    // AjEsc runs even without an open port, so the scale label and the segments' visibility are
    // set on every opening.
    AjEsc();
    tmrTimer2->start();
}

void frmOsc::layout()
{
    // A minimized window has no inner area to lay out.
    if (isMinimized())
        return;
    geo_ = osc::regraTamanho(tela->larguraTwips(), tela->alturaTwips());
    // Grafico recomputes the trace geometry for the new plot size.
    osc::Grafico(geo_, traco_);
    auto ret = [](const osc::RetTwips& r) { return QRectF(r.left, r.top, r.width, r.height); };
    auto linha = [](const osc::LinhaTwips& l) { return std::pair{QPointF(l.x1, l.y1), QPointF(l.x2, l.y2)}; };
    tela->setForma(QStringLiteral("Shape2"), TelaTwips::retangulo(ret(geo_.Shape2)));
    tela->setForma(QStringLiteral("Shape1"), TelaTwips::retangulo(ret(geo_.Shape1), Qt::black, Qt::white));
    for (int k = 1; k <= 11; ++k) {
        const auto [a, b] = linha(geo_.LineEy[std::size_t(k - 1)]);
        tela->setLinha(QStringLiteral("LineEy%1").arg(k), {a, b, kAzul});
    }
    {
        const auto [a, b] = linha(geo_.LineEx);
        tela->setLinha(QStringLiteral("LineEx"), {a, b, kAzul});
    }
    for (int k = 1; k <= 8; ++k) {
        const auto [a, b] = linha(geo_.LineExN[std::size_t(k - 1)]);
        tela->setLinha(QStringLiteral("LineEx%1").arg(k), {a, b, kAzul});
    }
    tela->setForma(QStringLiteral("Shape4"), TelaTwips::retangulo(QRectF(geo_.Shape4Left, osc::kShape4Top,
                                                                         osc::kShape4Width, osc::kShape4Height)));
    tela->setForma(QStringLiteral("Shape6"), TelaTwips::retangulo(QRectF(geo_.Shape6Left, osc::kShape6Top,
                                                                         osc::kShape6Width, osc::kShape6Height)));
    tela->setForma(QStringLiteral("Shape5"),
                   TelaTwips::retangulo(QRectF(geo_.Shape5Left, osc::kShape5Top, osc::kShape5Size, osc::kShape5Size),
                                        Qt::black, lampada_));
    tela->colocar(Label1, geo_.Label1Left, osc::kLabel1Top, osc::kLabel1Width, osc::kLabel1Height);
    tela->colocar(Command1, geo_.Command1Left, osc::kCommand1Top, osc::kCommand1Width, osc::kCommand1Height);
    // The segments take their new x at once and keep their y until the next drawing.
    mostrarTraco();
}

void frmOsc::mostrarTraco()
{
    for (int k = 1; k <= osc::kSegmentos; ++k) {
        const osc::LinhaTwips& l = traco_.Line[std::size_t(k - 1)];
        // A segment shows only with a usable scale and when the last drawing placed it.
        tela->setLinha(nomeLinha(k), {QPointF(l.x1, l.y1), QPointF(l.x2, l.y2), Qt::black, 1,
                                      escala_.valida && traco_.desenhado[std::size_t(k - 1)]});
    }
}

void frmOsc::AjEsc()
{
    escala_.AjEsc(aq_.fundoEscala(), aq_.expoente(), aq_.unidade());
    // With an unusable scale the label is empty and every segment is hidden.
    Label3->setText(escala_.IdGr());
    mostrarTraco();
}

void frmOsc::cmdDw_Click()
{
    escala_.cmdDw();
    Label3->setText(escala_.IdGr());
    // Redraws the last block with the new gain without waiting for the next read.
    Decodificar();
}

void frmOsc::cmdUp_Click()
{
    escala_.cmdUp();
    Label3->setText(escala_.IdGr());
    // Same as cmdDw_Click, one step the other way.
    Decodificar();
}

void frmOsc::Decodificar()
{
    // Nothing is drawn without a usable scale or before the first block.
    if (!escala_.valida || aq_.bloco().isEmpty()) {
        // Hides every segment when the scale is unusable.
        mostrarTraco();
        return;
    }
    const QString path = arquivosonda::caminho(estado().gDirInicial, arquivosonda::kDadosY);
    // A work file that cannot be written or read back leaves the trace as it was.
    if (!arquivosonda::gravarDadosY(path, onda::amostras(aq_.bloco())))
        return;
    const auto valores = arquivosonda::lerDadosY(path);
    if (!valores)
        return;
    // Each sample is multiplied by ganho before it is placed; geo_ gives the plot's place and
    // size.
    osc::desenharPontos(geo_, *valores, escala_.ganho, traco_);
    mostrarTraco();
}
