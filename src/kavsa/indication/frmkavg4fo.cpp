#include "kavsa/indication/frmkavg4fo.h"

#include "app/controles.h"
#include "platform/clock.h"
#include "platform/graficolinhas.h"
#include "platform/telatwips.h"
#include "roq300/indication/maparegmedicao.h"

#include <QActionGroup>
#include <QDir>
#include <QResizeEvent>
#include <QtCharts/QChart>

namespace {
constexpr int kMinimoTwips = 3000;
constexpr int kRedimensionarMs = 300;
} // namespace

frmKAVG4FO::frmKAVG4FO(ProgramState& st) : Screen(st, QStringLiteral("frmKAVG4FO"))
{
    setWindowTitle(QStringLiteral(" ROQ30 Captura de forma de onda "));
    setDesabilitaPrincipal(true);
    setPanelCount(1);

    Toolbar1 = controles::nomear(new QToolBar(this), QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    addToolBar(Toolbar1);
    auto* grupo = new QActionGroup(this);
    auto botao = [this](const QString& chave, const QString& dica) {
        QAction* a = Toolbar1->addAction(chave);
        a->setObjectName(chave);
        a->setToolTip(dica);
        a->setCheckable(true);
        return a;
    };
    botaoU = botao(QStringLiteral("U"), QStringLiteral("Tensões"));
    botaoI = botao(QStringLiteral("I"), QStringLiteral("Correntes"));
    grupo->addAction(botaoU);
    grupo->addAction(botaoI);
    botaoU->setChecked(true);
    Toolbar1->addSeparator();
    for (int f = 0; f < 3; ++f)
        botaoF[std::size_t(f)] = botao(QStringLiteral("F%1").arg(f + 1), QStringLiteral("Fase %1").arg(f + 1));
    botaoF[0]->setChecked(true);
    connect(botaoU, &QAction::triggered, this, [this] { SelUI = 0; });
    connect(botaoI, &QAction::triggered, this, [this] { SelUI = 1; });
    for (int f = 0; f < 3; ++f)
        connect(botaoF[std::size_t(f)], &QAction::triggered, this,
                [this, f](bool marcado) { HabF[std::size_t(f)] = marcado ? 1 : 0; });

    MSChart1 = controles::nomear(new GraficoLinhas(this), QStringLiteral("MSChart1"));
    setCentralWidget(MSChart1);
    MSChart1->hide();

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(2000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { Ler_Var(); });
    redimensionar_ = new ClockTimer(this);
    redimensionar_->setSingleShot(true);
    redimensionar_->setInterval(kRedimensionarMs);
    connect(redimensionar_, &ClockTimer::timeout, this, [this] { Ler_Var(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.guardaEnvio = LinkOptions::Guarda::Nenhuma;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
    resize(900, 520);
}

void frmKAVG4FO::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    SelUI = 0;
    HabF = {1, 0, 0};
    abrirPorta();
    Ler_Conf();
    carregado_ = true;
    tmrTimer2->start();
    // The first capture, as the first showing's resize would run it.
    redimensionar_->start();
}

void frmKAVG4FO::descarregar()
{
    tmrTimer2->stop();
    redimensionar_->stop();
}

void frmKAVG4FO::resizeEvent(QResizeEvent* e)
{
    Screen::resizeEvent(e);
    const double t = TelaTwips::twipsPorPixel(this);
    if (e->size().height() * t < kMinimoTwips || e->size().width() * t < kMinimoTwips)
        return;
    // The chart follows the window through its layout; the capture waits
    // until the user has stopped resizing.
    if (carregado_)
        redimensionar_->start();
}

bool frmKAVG4FO::troca(const QByteArray& semCrc, int n)
{
    if (link()->TxBytes(semCrc) != LinkSerial::TxResult::Sent)
        return false;
    return link()->RxFr(n) && link()->erro() == 0;
}

void frmKAVG4FO::Ler_Conf()
{
    using namespace MapaRegMedicao;
    const int a = estado().endereco();
    if (a < 1 || !troca(kEscala.pedido(a), kEscala.resposta()))
        return;   // the scale of the last good read stays
    const auto e = EscalaOnda::ler(link()->resposta());
    if (!e)
        return;
    ProgramState& st = estado();
    st.FtOndaU = e->ftU ? Valor(*e->ftU) : Valor();
    st.FtOndaI = e->ftI;
    st.PrfU = e->prfU;
    st.PrfI = e->prfI;
}

QString frmKAVG4FO::titulo() const
{
    const ProgramState& st = const_cast<frmKAVG4FO*>(this)->estado();
    const Valor& p = SelUI == 1 ? st.PrfI : st.PrfU;
    return EscalaOnda::titulo(SelUI == 1, p.isUnset() ? QString() : p.toText());
}

void frmKAVG4FO::Ler_Var()
{
    using namespace MapaRegMedicao;
    if (emCaptura_ || fechando())
        return;
    const int a = estado().endereco();
    if (a < 1)
        return;   // never a broadcast
    emCaptura_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{emCaptura_};

    ProgramState& st = estado();
    if (st.PrfI.isUnset()) {
        // No scale yet in this run: nothing can be charted in its unit.
        Ler_Conf();
        if (st.PrfI.isUnset() || fechando())
            return;
    }
    const bool correntes = SelUI == 1;
    const Valor& fator = correntes ? st.FtOndaI : st.FtOndaU;
    if (fator.isUnset()) {
        setStatusPanel(1, QStringLiteral("Escala de tensão indefinida (registro 77 = 0)"));
        return;
    }
    const double ft = fator.toNumber();
    troca(pedidoCaptura(a), kRespostaComando);
    QVector<QVector<double>> fases(3);
    for (int f = 0; f < 3; ++f) {
        if (HabF[std::size_t(f)] != 1)
            continue;
        const int canal = (correntes ? 3 : 0) + f;
        for (int m = 0; m < 2; ++m) {
            const Bloco b = blocoCanal(canal, m);
            if (fechando() || !troca(b.pedido(a), b.resposta()))
                return;   // a capture with a missing block is dropped whole
            const QByteArray& r = link()->resposta();
            for (int k = 0; k < kMeioBloco; ++k)
                fases[f].append(palavra(r, k) * ft);
        }
    }
    MSChart1->definirSeries({QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")}, fases);
    MSChart1->chart()->setTitle(titulo());
    MSChart1->show();
    ++capturas_;
}
