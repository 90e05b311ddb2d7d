/*
 * Captures waveform samples from the instrument and plots them as up to three phase series.
 * `carregar` resets the choice to voltage and phase F1, starts the clock panel, takes a scale from
 * program state when one is stored, and reads the scale registers. After that it starts a 2 s poll
 * that calls `Ler_Var`. `Ler_Var` requests the sample registers for the chosen quantity and
 * phases, scales each signed word by the quantity's factor and redraws the chart. The toolbar
 * edits `Grandeza` and `Fases`, which the next capture reads, and a settled resize triggers one
 * extra capture. `capturando_` keeps captures from overlapping, and `QPointer` checks stop work on
 * a screen deleted during a link wait.
 */
#include "common/telacapturaonda.h"

#include "app/controles.h"
#include "common/indication/maparegmedicao.h"
#include "link/janelaregistros.h"
#include "platform/clock.h"
#include "platform/telatwips.h"

#include <QActionGroup>
#include <QDir>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTime>
#include <QVBoxLayout>
#include <QtCharts/QChart>

using namespace controles;

TelaCapturaOnda::TelaCapturaOnda(ProgramState& st, const QString& nome, const QString& titulo,
                                 CapturaOnda::Modelo modelo)
    : Screen(st, nome), modelo_(modelo)
{
    setWindowTitle(titulo);
    setDesabilitaPrincipal(true);
    setPanelCount(2);
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);

    Toolbar1 = nomear(new QToolBar(this), QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Toolbar1);
    auto* grupo = new QActionGroup(this);
    grupo->setExclusive(true);
    for (const char* k : {"U", "I"}) {
        QAction* a = nomear(Toolbar1->addAction(QString::fromLatin1(k)), QString::fromLatin1(k));
        a->setCheckable(true);
        grupo->addAction(a);
    }
    Toolbar1->addSeparator();
    for (const char* k : {"F1", "F2", "F3"}) {
        QAction* a = nomear(Toolbar1->addAction(QString::fromLatin1(k)), QString::fromLatin1(k));
        a->setCheckable(true);
    }
    // setChecked does not emit triggered, so `Grandeza` and `Fases` only match these initial
    // checks once `carregar` sets them.
    botao(QStringLiteral("U"))->setChecked(true);
    botao(QStringLiteral("F1"))->setChecked(true);
    for (QAction* a : Toolbar1->actions())
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->objectName()); });

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    MSChart1 = nomear(new GraficoLinhas(central), QStringLiteral("MSChart1"));
    // The chart stays hidden until the first capture that draws it.
    MSChart1->setVisible(false);
    lay->addWidget(MSChart1);
    setCentralWidget(central);

    // The poll is started only by `carregar`, after the first scale read.
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(2000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    relogio_ = new ClockTimer(this);
    relogio_->setInterval(1000);
    connect(relogio_, &ClockTimer::timeout, this,
            [this] { setStatusPanel(2, QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    // A drag resizes many times; one capture follows once it stops.
    redimensionado_ = new ClockTimer(this);
    redimensionado_->setSingleShot(true);
    redimensionado_->setInterval(300);
    connect(redimensionado_, &ClockTimer::timeout, this, [this] { Ler_Var(); });
    resize(760, 480);
}

QAction* TelaCapturaOnda::botao(const QString& chave) const
{
    // Actions are found by object name; an unknown key gives nullptr.
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == chave)
            return a;
    return nullptr;
}

void TelaCapturaOnda::Toolbar1_ButtonClick(const QString& chave)
{
    if (chave == QLatin1String("U"))
        Grandeza = 0;
    else if (chave == QLatin1String("I"))
        Grandeza = 1;
    else if (chave.size() == 2 && chave[0] == QLatin1Char('F') && chave[1] >= QLatin1Char('1') && chave[1] <= QLatin1Char('3'))
        Fases[std::size_t(chave[1].unicode() - '1')] = botao(chave)->isChecked() ? 1 : 0;
}

void TelaCapturaOnda::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    Grandeza = 0;
    Fases = {1, 0, 0};
    setStatusPanel(2, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    relogio_->start();
    const ProgramState& st = estado();
    // A stored scale lets the first capture skip the register read; an unset FtOndaU leaves the
    // voltage factor empty.
    if (escalaDoPrograma_ && !st.PrfI.isUnset()) {
        CapturaOnda::Escala e;
        if (!st.FtOndaU.isUnset())
            e.fatorTensao = st.FtOndaU.toNumber();
        e.fatorCorrente = st.FtOndaI.toNumber();
        e.prefixoTensao = st.PrfU.toText();
        e.prefixoCorrente = st.PrfI.toText();
        escala_ = e;
    }
    // The scale read runs even if the port fails to open; its own failure then leaves `escala_` as
    // it was.
    abrirPorta();
    const QPointer<TelaCapturaOnda> viva(this);
    Ler_Conf();
    // The screen may be destroyed or closing after the read, and then the poll is never started.
    if (!viva || fechando())
        return;
    tmrTimer2->start();
}

void TelaCapturaOnda::Ler_Conf()
{
    using MapaRegMedicao::kEscala;
    const LinkSerial::TxResult r = link()->TxBytes(kEscala.pedido(estado().endereco()));
    // A request refused for its address goes on to RxFr, which fails at once
    // and names the address in panel 1.
    if ((r != LinkSerial::TxResult::Sent && r != LinkSerial::TxResult::EnderecoInvalido)
        || !link()->RxFr(kEscala.resposta()) || fechando())
        return;
    std::vector<std::uint16_t> regs;
    for (int k = 0; k < kEscala.quantidade; ++k)
        regs.push_back(std::uint16_t(MapaRegMedicao::palavra(link()->resposta(), k)));
    // A failed request returns above, so `escala_` keeps its earlier value.
    escala_ = CapturaOnda::escala(modelo_, regs);
    if (escalaDoPrograma_) {
        ProgramState& st = estado();
        // A scale without a voltage factor is stored as unset, so `carregar` also leaves that
        // factor empty.
        st.FtOndaU = escala_->fatorTensao ? Valor(*escala_->fatorTensao) : Valor();
        st.FtOndaI = escala_->fatorCorrente;
        st.PrfU = escala_->prefixoTensao;
        st.PrfI = escala_->prefixoCorrente;
    }
}

void TelaCapturaOnda::tmrTimer2_Timer()
{
    Ler_Var();
}

QString TelaCapturaOnda::titulo() const
{
    return MSChart1->chart()->title();
}

void TelaCapturaOnda::Ler_Var()
{
    // This stops a timer tick or a resize capture from starting while another capture waits on the
    // link.
    if (capturando_ || fechando())
        return;
    capturando_ = true;
    const QPointer<TelaCapturaOnda> viva(this);
    // The guard clears the flag on every return, but only while the screen still exists.
    auto fim = qScopeGuard([&] {
        if (viva)
            capturando_ = false;
    });
    // With no scale yet, the read is retried, and the capture is skipped until one is obtained.
    if (!escala_) {
        Ler_Conf();
        if (!viva || fechando() || !escala_)
            return;
    }
    const int grandeza = Grandeza;
    // Only the voltage factor can be missing; the current factor is always present.
    const std::optional<double> fator = grandeza == 0 ? escala_->fatorTensao : std::optional(escala_->fatorCorrente);
    if (!fator) {
        setStatusPanel(1, QStringLiteral("Escala de tensão inválida (registro 77 = 0)"));
        return;
    }
    const bool fases[3] = {Fases[0] == 1, Fases[1] == 1, Fases[2] == 1};
    const ResultadoJanela r = JanelaRegistros(*link(), estado().endereco(), CapturaOnda::pedido(modelo_, grandeza, fases));
    if (!viva || fechando())
        return;
    const bool semLeituras = !fases[0] && !fases[1] && !fases[2];
    // An incomplete window keeps the old chart, except when no phase is chosen and the window
    // timed out; then three empty series are drawn.
    if (!r.completo() && !(semLeituras && r.fim == ResultadoJanela::Fim::TimedOut))
        return;   // the chart keeps what it showed
    const int n = CapturaOnda::formato(modelo_).amostras;
    QVector<QVector<double>> valores(3);
    for (int f = 1; f <= 3; ++f) {
        if (!fases[f - 1])
            continue;
        const std::vector<std::uint16_t> w
            = r.registros(CapturaOnda::primeiroRegistro(modelo_, CapturaOnda::canal(grandeza, f)), n);
        for (std::uint16_t v : w)
            valores[f - 1].append(double(std::int16_t(v)) * *fator);
    }
    // Phases that were not chosen get empty series.
    MSChart1->definirSeries({QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")}, valores);
    MSChart1->chart()->setTitle(CapturaOnda::titulo(grandeza, *escala_));
    MSChart1->setVisible(true);
    ++capturas_;
}

void TelaCapturaOnda::resizeEvent(QResizeEvent* e)
{
    Screen::resizeEvent(e);
    const double tp = TelaTwips::twipsPorPixel(this);
    const QSize fora = frameGeometry().size();
    // Pixels are converted to twips: at 15 twips per pixel a 760-pixel frame is 11400. Each
    // qualifying resize restarts the 300 ms single shot.
    if (fora.width() * tp >= kMinimoTwips && fora.height() * tp >= kMinimoTwips && isVisible())
        redimensionado_->start();
}
