/*
 * Builds the spectrum screen's widgets and runs its once-a-second analysis chain. The constructor
 * registers shapes and lines in drawing order with empty geometry, and layout places them again on
 * every resize; carregar reads the scale and starts the poll timer. Each new block goes through
 * Decodificar, FFT and GrFFT in that order, each step passing its result on through a work file
 * and stopping at any failure, so the table and bars keep their last values. vista_ only decides
 * whether GrFFT redraws the bars; the table labels are set in both views.
 */
#include "classic/waveform/frmfft01.h"

#include "app/controles.h"
#include "classic/waveform/arquivosonda.h"
#include "classic/waveform/periodo.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/telatwips.h"

#include <QMenuBar>

namespace {
const QColor kAzul(0, 0, 255);
const QColor kGrade(160, 160, 160);

QRectF ret(const fftgr::RetTwips& r)
{
    return QRectF(r.left, r.top, r.width, r.height);
}

TelaTwips::Linha linha(const osc::LinhaTwips& l, const QColor& cor = Qt::black)
{
    return {QPointF(l.x1, l.y1), QPointF(l.x2, l.y2), cor};
}
} // namespace

frmFFT01::frmFFT01(ProgramState& st) : TelaOndaClassica(st, QStringLiteral("frmFFT01"))
{
    mnuGrf = menuBar()->addAction(QStringLiteral("Gráfico"));
    mnuGrf->setObjectName(QStringLiteral("mnuGrf"));
    mnuTab = menuBar()->addAction(QStringLiteral("Tabela"));
    mnuTab->setObjectName(QStringLiteral("mnuTab"));
    connect(mnuGrf, &QAction::triggered, this, [this] { mnuGrf_Click(); });
    connect(mnuTab, &QAction::triggered, this, [this] { mnuTab_Click(); });

    const QColor fundo = palette().color(QPalette::Window);

    // Back to front: frames, bars, axes and grid, the status box and lamp.
    tela->setForma(QStringLiteral("Shape2"), TelaTwips::retangulo({}, Qt::black, fundo));
    tela->setForma(QStringLiteral("Shape1"), TelaTwips::retangulo({}, Qt::black, Qt::white));
    // The grid lines get their colour now and their ends in layout.
    for (int m = 1; m <= 5; ++m)
        tela->setLinha(QStringLiteral("LineEx%1").arg(m), {{}, {}, kGrade});
    for (int k = 0; k < fftgr::kBarras; ++k)
        tela->setForma(QStringLiteral("Ra%1").arg(k), TelaTwips::retangulo({}, kAzul, kAzul));
    tela->setLinha(QStringLiteral("Line121"), {});
    tela->setLinha(QStringLiteral("LineExY"), {});
    for (int m = 1; m <= 6; ++m)
        tela->setLinha(QStringLiteral("LineEy%1").arg(m), {});
    tela->setForma(QStringLiteral("Shape6"), TelaTwips::retangulo({}));
    tela->setForma(QStringLiteral("Shape5"), TelaTwips::retangulo({}, Qt::black, lampada_));

    lblTtl = controles::rotulo(QStringLiteral("lblTtl"), QStringLiteral("Tensão U1"), tela);
    tela->colocar(lblTtl, fftgr::kLblTtl.left, fftgr::kLblTtl.top, fftgr::kLblTtl.width, fftgr::kLblTtl.height);
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Parar"), tela), QStringLiteral("Command1"));

    // The cover lies in front of the chart and behind the axis labels.
    Shape4 = controles::nomear(new QWidget(tela), QStringLiteral("Shape4"));
    // Filled with the window colour, the cover hides the bars and grid behind it while the table
    // is shown.
    Shape4->setAutoFillBackground(true);
    QPalette pc = Shape4->palette();
    pc.setColor(QPalette::Window, fundo);
    Shape4->setPalette(pc);
    Shape4->hide();
    // The x labels read 5 to 30 in steps of 5 and the y labels 20 to 100 in steps of 20; layout
    // only moves them.
    for (int m = 1; m <= 6; ++m) {
        lblX[std::size_t(m - 1)] = controles::rotulo(QStringLiteral("lblX%1").arg(5 * m), QString::number(5 * m), tela);
        lblX[std::size_t(m - 1)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    for (int m = 1; m <= 5; ++m) {
        lblY[std::size_t(m - 1)] = controles::rotulo(QStringLiteral("lblY%1").arg(20 * m), QString::number(20 * m), tela);
        lblY[std::size_t(m - 1)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // The table, in front of everything while it is shown.
    Frame1 = controles::nomear(new TelaTwips(tela), QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    tela->colocar(Frame1, fftgr::kFrame1.left, fftgr::kFrame1.top, fftgr::kFrame1.width, fftgr::kFrame1.height);
    Frame1->setForma(QStringLiteral("borda"),
                     TelaTwips::retangulo(QRectF(0, 0, fftgr::kFrame1.width, fftgr::kFrame1.height), Qt::gray));
    lblTtl01 = controles::rotulo(QStringLiteral("lblTtl01"), QStringLiteral("Tensão U1"), Frame1);
    Label4 = controles::rotulo(QStringLiteral("Label4"), QStringLiteral("THD%"), Frame1);
    lblThd = controles::rotulo(QStringLiteral("lblThd"), QString(), Frame1);
    Frame1->colocar(lblTtl01, 360, 240, 2415, 255);
    Frame1->colocar(Label4, 3480, 240, 855, 255);
    Frame1->colocar(lblThd, 5160, 240, 1095, 255);
    // Harmonics 1..16 fill the left column and 17..32 the right one, row (h - 1) mod 16: h = 17
    // lands at x 3480, top 840, beside h = 1, and h = 16 at top 6240. Each row holds the number,
    // the RMS value 480 twips to the right and the percentage 1680 twips to the right.
    for (int h = 1; h <= 32; ++h) {
        const bool esquerda = h <= 16;
        const int top = 840 + 360 * ((h - 1) % 16);
        const int x = esquerda ? 360 : 3480;
        auto* n = controles::rotulo(QStringLiteral("lblNr%1").arg(h), QString::number(h), Frame1);
        LblRa[std::size_t(h)] = controles::rotulo(QStringLiteral("LblRa%1").arg(h), QStringLiteral("0"), Frame1);
        LblRaP[std::size_t(h)] = controles::rotulo(QStringLiteral("LblRaP%1").arg(h), QStringLiteral("0"), Frame1);
        Frame1->colocar(n, x, top, 375, 255);
        Frame1->colocar(LblRa[std::size_t(h)], x + 480, top, 1095, 255);
        Frame1->colocar(LblRaP[std::size_t(h)], x + 1680, top, 1095, 255);
    }
    // The table stays hidden until "Tabela" is chosen.
    Frame1->hide();

    connect(tela, &TelaTwips::redimensionada, this, [this] { layout(); });
    setMinimumSize(tela->pixels(fftgr::kLarguraMinima), tela->pixels(fftgr::kAlturaMinima));
    // Sizes are kept in twips and converted to pixels; the window height adds the menu bar's
    // height to the drawing's.
    resize(tela->pixels(fftgr::kLarguraDesenho), tela->pixels(fftgr::kAlturaDesenho) + menuBar()->sizeHint().height());
    layout();
}

QString frmFFT01::arquivo(const char* nome)
{
    return arquivosonda::caminho(estado().gDirInicial, nome);
}

void frmFFT01::carregar()
{
    // Each opening starts in chart view on channel 1.
    vista_ = 0;
    aq_.canal = 1;
    // When the port does not open, LerConf is skipped, but AjEsc and the timer still run.
    if (abrirPorta()) {
        aq_.LerConf();
        // If the window began closing during the scale read, the timer is not started.
        if (fechando())
            return;
    }
    AjEsc();
    tmrTimer2->start();
}

void frmFFT01::layout()
{
    // While minimized, the layout is left as it was.
    if (isMinimized())
        return;
    // The layout is recomputed from the drawing's inner size in twips, and every shape, line and
    // label is placed again from it.
    layout_ = fftgr::layout(tela->larguraTwips(), tela->alturaTwips());
    const QColor fundo = palette().color(QPalette::Window);
    tela->setForma(QStringLiteral("Shape2"), TelaTwips::retangulo(ret(layout_.Shape2), Qt::black, fundo));
    tela->setForma(QStringLiteral("Shape1"), TelaTwips::retangulo(ret(layout_.Shape1), Qt::black, Qt::white));
    for (int m = 1; m <= 5; ++m) {
        tela->setLinha(QStringLiteral("LineEx%1").arg(m), linha(layout_.LineEx[std::size_t(m - 1)], kGrade));
        const fftgr::Rotulo& r = layout_.lblY[std::size_t(m - 1)];
        // Each y label sits 100 twips left of its layout point, in a 480-twip box with
        // right-aligned text.
        tela->colocar(lblY[std::size_t(m - 1)], r.left - 100, r.top, 480, 255);
    }
    tela->setLinha(QStringLiteral("Line121"), linha(layout_.Line121));
    tela->setLinha(QStringLiteral("LineExY"), linha(layout_.LineExY));
    for (int m = 1; m <= 6; ++m) {
        tela->setLinha(QStringLiteral("LineEy%1").arg(m), linha(layout_.LineEy[std::size_t(m - 1)]));
        const fftgr::Rotulo& r = layout_.lblX[std::size_t(m - 1)];
        tela->colocar(lblX[std::size_t(m - 1)], r.left, r.top, 400, 255);
    }
    // Every bar is parked until the next analysis draws it.
    barras_ = layout_.Ra;
    mostrarBarras();
    tela->setForma(QStringLiteral("Shape6"), TelaTwips::retangulo(QRectF(layout_.Shape6Left, fftgr::kShape6Top,
                                                                         fftgr::kShape6Width, fftgr::kShape6Height)));
    tela->setForma(QStringLiteral("Shape5"),
                   TelaTwips::retangulo(QRectF(layout_.Shape5Left, fftgr::kShape5Top, fftgr::kShape5Size,
                                               fftgr::kShape5Size), Qt::black, lampada_));
    tela->colocar(Command1, layout_.Command1Left, fftgr::kCommand1Top, fftgr::kCommand1Width, fftgr::kCommand1Height);
    tela->colocar(Shape4, layout_.Shape4.left, layout_.Shape4.top, layout_.Shape4.width, layout_.Shape4.height);
    // Stacking: the cover over the chart's controls, the axis labels over the
    // cover, the table over everything.
    Shape4->raise();
    for (QLabel* l : lblX)
        l->raise();
    for (QLabel* l : lblY)
        l->raise();
    Frame1->raise();
}

void frmFFT01::mostrarBarras()
{
    for (int k = 0; k < fftgr::kBarras; ++k)
        tela->setForma(QStringLiteral("Ra%1").arg(k), TelaTwips::retangulo(ret(barras_[std::size_t(k)]), kAzul, kAzul));
}

void frmFFT01::mnuVr_Click(int canal)
{
    TelaOndaClassica::mnuVr_Click(canal);
    // The base handles the channel change; the caption of the channel's menu item then titles the
    // window, the chart and the table.
    const QString titulo = QString::fromUtf8(onda::canal(canal).legenda);
    setWindowTitle(titulo);
    lblTtl->setText(titulo);
    lblTtl01->setText(titulo);
}

void frmFFT01::mnuGrf_Click()
{
    // Back to the chart: the cover and table are hidden and the x labels shown; the bars change
    // only with the next analysis.
    Shape4->hide();
    vista_ = 0;
    Frame1->hide();
    for (QLabel* l : lblX)
        l->show();
}

void frmFFT01::mnuTab_Click()
{
    // Table view: the cover and table come up and the x labels go; GrFFT then skips the bars,
    // which keep their last shape.
    Shape4->show();
    vista_ = 1;
    Frame1->show();
    for (QLabel* l : lblX)
        l->hide();
}

void frmFFT01::AjEsc()
{
    escala_.AjEsc(aq_.fundoEscala(), aq_.expoente(), aq_.unidade());
    // The prefix of the table; this screen shows no division label.
    escala_.IdGr();
}

void frmFFT01::Decodificar()
{
    // Nothing is analysed without a usable scale or before the first block.
    if (!escala_.valida || aq_.bloco().isEmpty())
        return;
    // The block's samples go to DadosY.dat and are read back, then cut to one period and
    // resampled; the period goes to VlrY.dat for FFT.
    const QString dados = arquivo(arquivosonda::kDadosY);
    // A write or read that fails ends the chain here, leaving the last results shown.
    if (!arquivosonda::gravarDadosY(dados, onda::amostras(aq_.bloco())))
        return;
    const auto amostras = arquivosonda::lerDadosY(dados);
    if (!amostras)
        return;
    // A channel without three crossings in the block keeps the last results.
    const auto periodo = periodo::reamostrar(*amostras);
    if (!periodo)
        return;
    if (!arquivosonda::gravarLinhas(arquivo(arquivosonda::kVlrY), periodo::linhasVlrY(*periodo)))
        return;
    FFT();
}

void frmFFT01::FFT()
{
    // The twiddle table is read again for each analysis, so a table placed later is used without
    // reopening the screen.
    const auto tabela = arquivosonda::lerWP01(arquivo(arquivosonda::kWP01));
    if (!tabela) {
        // Once per opening, so that a missing table does not ask every second.
        if (!avisoTabela_) {
            avisoTabela_ = true;
            DialogService::instance().msgBox(QStringLiteral("Arquivo WP01.dat ausente ou incompleto"), MsgButtons::OK,
                                             MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        }
        return;
    }
    // The analysis reads the resampled period back from VlrY.dat instead of taking it from
    // Decodificar.
    const auto registros = arquivosonda::lerVlrY(arquivo(arquivosonda::kVlrY));
    if (!registros)
        return;
    // F, the prefix kept by IdGr and the unit of the current scale label the RMS values.
    const auto r = fft64::analisar(*registros, *tabela, escala_.F, escala_.prefixo, escala_.unidade);
    if (!r)
        return;   // a flat period defines no percentage
    for (int h = 1; h <= 32; ++h) {
        LblRa[std::size_t(h)]->setText(r->LblRa[std::size_t(h)]);
        LblRaP[std::size_t(h)]->setText(r->LblRaP[std::size_t(h)]);
    }
    lblThd->setText(r->lblThd);
    // FFT.dat is written before GrFFT, which reads the bar values from it.
    if (!arquivosonda::gravarLinhas(arquivo(arquivosonda::kFFT), r->linhasFFT))
        return;
    GrFFT();
}

void frmFFT01::GrFFT()
{
    // In table view the bars are not recomputed.
    if (vista_ == 1)
        return;
    const auto valores = arquivosonda::lerFFT(arquivo(arquivosonda::kFFT));
    // fftgr::GrFFT fills barras_ from the layout and the values; when it fails, the bars keep
    // their last drawing.
    if (!valores || !fftgr::GrFFT(layout_, *valores, barras_))
        return;
    mostrarBarras();
}
