#include "roq300/calibration/frmroq300clb.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace Calibracao;

namespace {
constexpr int kTimeoutMs = 200;
constexpr int kTick4Ms = 500;
const QColor kAmarelo(255, 255, 0);
const QColor kBranco(255, 255, 255);

// Marks a sequence as the one exchange under way.
struct Ocupa {
    bool& f;
    explicit Ocupa(bool& flag) : f(flag) { f = true; }
    ~Ocupa() { f = false; }
};
} // namespace

frmROQ300Clb::frmROQ300Clb(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Clb"))
{
    setWindowTitle(QStringLiteral("Calibração ROQ300"));
    setPanelCount(4);
    auto* central = new QWidget(this);
    auto botao = [](const char* nome, const QString& t, QWidget* pai) {
        return nomear(new QPushButton(t, pai), QString::fromLatin1(nome));
    };
    auto branco = [this](const char* nome, const QString& t, QWidget* pai) {
        QLabel* l = rotulo(QString::fromLatin1(nome), t, pai);
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Panel);
        l->setMinimumWidth(70);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        fundo(l, kBranco);
        return l;
    };

    // Wizard
    fraCalibracao = nomear(new QGroupBox(QStringLiteral("Calibração"), central), QStringLiteral("fraCalibracao"));
    fraCalibrador = nomear(new QGroupBox(QStringLiteral("Calibrador"), fraCalibracao), QStringLiteral("fraCalibrador"));
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral(" Tensão [ V]"), fraCalibrador);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral(" Corrente [ A]"), fraCalibrador);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral(" Frequencia [Hz]"), fraCalibrador);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral(" Angulo"), fraCalibrador);
    Label9 = branco("Label9", QStringLiteral("305,00"), fraCalibrador);
    Label10 = branco("Label10", QStringLiteral("6,000"), fraCalibrador);
    Label11 = branco("Label11", QStringLiteral("60,00"), fraCalibrador);
    Label12 = branco("Label12", QStringLiteral("0,00"), fraCalibrador);
    auto* gc = new QGridLayout(fraCalibrador);
    QLabel* capt[] = {Label1, Label2, Label7, Label8};
    QLabel* vals[] = {Label9, Label10, Label11, Label12};
    for (int i = 0; i < 4; ++i) {
        gc->addWidget(capt[i], i, 0);
        gc->addWidget(vals[i], i, 1);
    }
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Iniciar Calibração"), fraCalibracao);
    cmdClb = botao("cmdClb", QStringLiteral("Iniciar"), fraCalibracao);
    ProgressBar1 = nomear(new QProgressBar(fraCalibracao), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto* lc = new QVBoxLayout(fraCalibracao);
    lc->addWidget(fraCalibrador);
    lc->addWidget(Label3);
    lc->addWidget(cmdClb);
    lc->addWidget(ProgressBar1);

    auto* fraSerie = new QGroupBox(central);
    Label60 = rotulo(QStringLiteral("Label60"), QString(), fraSerie);
    (new QVBoxLayout(fraSerie))->addWidget(Label60);

    // Angles
    fraAngulo = nomear(new QGroupBox(QStringLiteral("Angulo"), central), QStringLiteral("fraAngulo"));
    auto* ga = new QGridLayout(fraAngulo);
    for (int i = 0; i < 3; ++i) {
        lblAng[std::size_t(i)] = branco(QStringLiteral("Label%1").arg(49 + i).toLatin1().constData(), QString(), fraAngulo);
        HScroll[std::size_t(i)] = nomear(new QScrollBar(Qt::Horizontal, fraAngulo), QStringLiteral("HScroll%1").arg(i + 1));
        HScroll[std::size_t(i)]->setRange(0, 64);
        HScroll[std::size_t(i)]->setSingleStep(1);
        HScroll[std::size_t(i)]->setPageStep(1);
        HScroll[std::size_t(i)]->setMinimumWidth(160);
        ga->addWidget(lblAng[std::size_t(i)], i, 0);
        ga->addWidget(HScroll[std::size_t(i)], i, 1);
    }
    Command1 = botao("Command1", QStringLiteral(" Ler Angulo"), fraAngulo);
    Command3 = botao("Command3", QStringLiteral("Salvar"), fraAngulo);
    ga->addWidget(Command1, 3, 0);
    ga->addWidget(Command3, 3, 1);

    fraCorrecao = nomear(new QGroupBox(QStringLiteral("Correção de Tensão Linha"), central), QStringLiteral("fraCorrecao"));
    auto* gk = new QHBoxLayout(fraCorrecao);
    for (int i = 0; i < 3; ++i) {
        lblAngU[std::size_t(i)] = branco(QStringLiteral("lblAngU%1").arg(i + 1).toLatin1().constData(), QString(), fraCorrecao);
        gk->addWidget(lblAngU[std::size_t(i)]);
    }
    Command8 = botao("Command8", QStringLiteral("Corrigir"), fraCorrecao);
    gk->addWidget(Command8);

    // Analog inputs
    fraEntrada = nomear(new QGroupBox(QStringLiteral("Entrada Analógica"), central), QStringLiteral("fraEntrada"));
    auto* ge = new QGridLayout(fraEntrada);
    const char* nomesOpt[] = {"1", "2", "3", "4", "T"};
    for (int i = 0; i < 5; ++i) {
        Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(nomesOpt[i]), fraEntrada);
        ge->addWidget(Option2[std::size_t(i)], 0, i);
    }
    Option2[0]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        lblEntrada[std::size_t(i)] = branco(QStringLiteral("Label%1").arg(55 + i).toLatin1().constData(), QString(), fraEntrada);
        ge->addWidget(lblEntrada[std::size_t(i)], 1, i);
    }
    lblCmdSA = branco("lblCmdSA", QString(), fraEntrada);
    cmdClbSA = botao("cmdClbSA", QStringLiteral("Calibrar"), fraEntrada);
    Command5 = botao("Command5", QStringLiteral("Pre Configurar"), fraEntrada);
    Command6 = botao("Command6", QStringLiteral("Pre Cnf Sel"), fraEntrada);
    ge->addWidget(lblCmdSA, 2, 0, 1, 3);
    ge->addWidget(cmdClbSA, 2, 3, 1, 2);
    ge->addWidget(Command5, 3, 0, 1, 2);
    ge->addWidget(Command6, 3, 2, 1, 2);

    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"), central);

    auto* lay = new QGridLayout(central);
    lay->addWidget(fraCalibracao, 0, 0, 2, 1);
    lay->addWidget(fraSerie, 2, 0);
    lay->addWidget(fraAngulo, 0, 1);
    lay->addWidget(fraCorrecao, 1, 1);
    lay->addWidget(fraEntrada, 2, 1);
    lay->addWidget(cmdFch, 3, 1, Qt::AlignRight);
    setCentralWidget(central);

    tmrTimer5 = new ClockTimer(this);
    tmrTimer5->setInterval(1000);
    tmrTimer6 = new ClockTimer(this);
    tmrTimer6->setInterval(300);

    connect(cmdClb, &QPushButton::clicked, this, [this] { cmdClb_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(HScroll[std::size_t(i)], &QScrollBar::valueChanged, this, [this, i] { HScroll_Change(i); });
    for (int i = 0; i < 5; ++i)
        connect(Option2[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    connect(cmdClbSA, &QPushButton::clicked, this, [this] { cmdClbSA_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
    connect(tmrTimer6, &ClockTimer::timeout, this, [this] { tmrTimer6_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
}

void frmROQ300Clb::fundo(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

void frmROQ300Clb::pontos(bool amarelo)
{
    for (QLabel* l : {Label9, Label10, Label11, Label12})
        fundo(l, amarelo ? kAmarelo : kBranco);
}

bool frmROQ300Clb::troca(const QString& texto, int n)
{
    if (fechando())
        return false;
    const bool ok = link()->TxRx(texto, n);
    return ok && !fechando();
}

// ------------------------------------------------------------------ loading

void frmROQ300Clb::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    etpClb_ = 0;
    if (!abrirPorta())
        return;
    Ocupa o(ocupado_);
    if (estado().gTpCmn.toInt() == 232) {
        const ConsultaResultado r = ConsultaEndereco(*link(), estado().gEndereco, estado().gTpCmn,
                                                     ConsultaOpcoes::umaTentativa(ConsultaOpcoes::Aviso::Instrumento));
        if (!r.encontrado())
            return;
    }
    const int end = estado().endereco();
    if (!troca(pedidoRevisao(end), kRespostaRevisao))
        return;
    const int rev = revisao(link()->resposta());
    if (!troca(pedidoCabecalho(end, rev), kRespostaCabecalho))
        return;
    const Cabecalho c = cabecalho(link()->resposta(), rev);
    nrSerie_ = nrSerie(c);
    Label60->setText(nrSerie_);
    iClb_ = iClb(c.corrente);
    uClb_ = uClb(c.tensao);
}

void frmROQ300Clb::descarregar()
{
    tmrTimer5->stop();
    tmrTimer6->stop();
}

// ------------------------------------------------------------------ wizard

void frmROQ300Clb::cmdClb_Click()
{
    if (ocupado_ || fechando() || etpClb_ >= kEtapasAssistente)
        return;
    const auto passo = passoAssistente(etpClb_ + 1);
    if (!passo)
        return;
    ++etpClb_;
    if (etpClb_ == 1) {
        Label3->setText(passo->antes);
        for (QLabel* l : {Label9, Label10, Label11, Label12})
            l->setText(QStringLiteral("0.00"));
        pontos(true);
        cmdClb->setText(QStringLiteral("Próximo"));
        return;
    }
    Ocupa o(ocupado_);
    cmdClb->setEnabled(false);
    pontos(false);
    Label3->setText(passo->antes);
    if (!link()->DelT4(kTick4Ms, passo->ticksAntes, ProgressBar1))
        return;
    Label3->setText(passo->comando);
    if (!troca(pedidoPasso(estado().endereco(), passo->subComando), kRespostaComando)) {
        if (fechando())
            return;
        // The instrument did not take the command: the button repeats the step.
        --etpClb_;
        setStatusPanel(1, text(QStringLiteral("Msg044")));
        cmdClb->setEnabled(true);
        return;
    }
    if (!link()->DelT4(kTick4Ms, passo->ticksDepois, ProgressBar1))
        return;
    if (passo->pontosAjuste) {
        cmdClb->setEnabled(true);
        Label3->setText(passo->depois);
        Label9->setText(textoTensao(uClb_));
        Label10->setText(textoCorrente(iClb_));
        Label11->setText(QStringLiteral("60,00"));
        Label12->setText(QStringLiteral("0,00"));
        pontos(true);
    }
}

// ------------------------------------------------------------------ angles

void frmROQ300Clb::Command1_Click()
{
    modoAng_ = 1;
    if (tmrTimer5->isActive())
        tmrTimer5->stop();
    else
        tmrTimer5->start();
}

void frmROQ300Clb::HScroll_Change(int i)
{
    ajuste_.mover(i, HScroll[std::size_t(i)]->value());
}

void frmROQ300Clb::Command3_Click()
{
    tmrTimer5->stop();
    if (ocupado_ || fechando())
        return;
    Ocupa o(ocupado_);
    escrever(pedidoSalvarAngulos(estado().endereco(), HScroll[0]->value(), HScroll[1]->value(), HScroll[2]->value()),
             QStringLiteral("0x080"));
}

void frmROQ300Clb::Command8_Click()
{
    modoAng_ = 2;
    correcao_.iniciar();
    tmrTimer5->start();
}

void frmROQ300Clb::tmrTimer5_Timer()
{
    if (ocupado_ || fechando())
        return;
    if (modoAng_ == 2) {
        tickCorrecao();
        return;
    }
    Ocupa o(ocupado_);
    if (troca(pedidoAngulos(estado().endereco()), kRespostaAngulos)) {
        for (int k = 0; k < 3; ++k)
            lblAng[std::size_t(k)]->setText(conv::format(graus(lerWord(link()->resposta(), k)), QStringLiteral("0.00")));
    }
    if (fechando())
        return;
    if (const auto t = ajuste_.tirar())
        troca(pedidoAjusteAngulo(estado().endereco(), t->first, t->second), kRespostaComando);
}

void frmROQ300Clb::tickCorrecao()
{
    Ocupa o(ocupado_);
    const int end = estado().endereco();
    switch (correcao_.acao()) {
    case CorrecaoLinha::Acao::Ler: {
        Label3->setText(QStringLiteral("Correção Tensão de Linha"));
        if (!troca(pedidoAngulosTensao(end), kRespostaAngulos)) {
            if (fechando())
                return;
            if (correcao_.falha()) {
                tmrTimer5->stop();
                DialogService::instance().msgBox(QStringLiteral("Correção interrompida: o instrumento não responde"),
                                                 MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
            }
            return;
        }
        std::array<double, 3> a{};
        for (int k = 0; k < 3; ++k) {
            a[std::size_t(k)] = graus(lerWord(link()->resposta(), k));
            lblAngU[std::size_t(k)]->setText(conv::format(a[std::size_t(k)], QStringLiteral("0.00")));
        }
        correcao_.leitura(a);
        return;
    }
    case CorrecaoLinha::Acao::Calcular: {
        tmrTimer5->stop();
        const auto m = correcao_.medias();
        for (int k = 0; k < 3; ++k)
            lblAngU[std::size_t(k)]->setText(conv::format(m[std::size_t(k)], QStringLiteral("0.00")));
        correcao_.iniciar();
        const auto texto = pedidoCorrecoes(end, cmpUL(m[1], m[2]));
        if (!texto) {
            DialogService::instance().msgBox(QStringLiteral("Correção fora da faixa: nada foi gravado"), MsgButtons::OK,
                                             MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
            return;
        }
        if (!escrever(*texto, QStringLiteral("0x110")))
            return;
        aplicar();
        Label3->setText(QStringLiteral("Fim da correção da Tensão de Linha"));
        return;
    }
    case CorrecaoLinha::Acao::Parar:
        tmrTimer5->stop();
        return;
    }
}

// A write of the configuration memory; without its reply the sequence stops,
// naming the word.
bool frmROQ300Clb::escrever(const QString& texto, const QString& nome)
{
    if (troca(texto, kRespostaEscrita))
        return true;
    if (fechando())
        return false;
    DialogService::instance().msgBox(QStringLiteral("Sem resposta à gravação em ") + nome
                                         + QStringLiteral(": nada foi aplicado"),
                                     MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
    return false;
}

void frmROQ300Clb::aplicar()
{
    if (!fechando())
        link()->TxFr(pedidoAplicar(estado().endereco()));
}

// ------------------------------------------------------------------ analog inputs

void frmROQ300Clb::atualizarEntrada()
{
    const bool livre = !entradas_.travado();
    cmdClbSA->setEnabled(!entradas_.amostrando());
    const bool escolha = entradas_.etapa() < 2 || entradas_.etapa() > 4;
    for (QRadioButton* b : Option2)
        b->setEnabled(livre && escolha);
    Option2[std::size_t(entradas_.selecao() - 1)]->setChecked(true);
}

void frmROQ300Clb::Option2_Click(int i)
{
    const int e = entradas_.etapa();
    if (e < 2 || e > 4)
        entradas_.selecionar(i + 1);
    atualizarEntrada();
}

void frmROQ300Clb::cmdClbSA_Click()
{
    if (ocupado_ || fechando())
        return;
    const auto t = entradas_.avancar();
    if (!t)
        return;
    lblCmdSA->setText(t->texto);
    if (t->cor != EntradasAnalogicas::Cor::Mantem)
        fundo(lblCmdSA, t->cor == EntradasAnalogicas::Cor::Amarelo ? kAmarelo : kBranco);
    if (entradas_.amostrando())
        tmrTimer6->start();
    atualizarEntrada();
    if (entradas_.etapa() != 5)
        return;

    Ocupa o(ocupado_);
    const auto r = entradas_.resultado();
    entradas_.terminar();
    atualizarEntrada();
    if (r.entradaRecusada) {
        DialogService::instance().msgBox(QStringLiteral("Entrada %1: leituras fora da faixa, nada foi gravado")
                                             .arg(r.entradaRecusada),
                                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        return;
    }
    const int end = estado().endereco();
    for (const auto& [e, a] : r.ajustes) {
        if (!escrever(pedidoPalavra(end, enderecoOffset(e), a.offset), QStringLiteral("offset %1").arg(e)))
            return;
        if (!escrever(pedidoPalavra(end, enderecoGanho(e), a.ganho), QStringLiteral("ganho %1").arg(e)))
            return;
    }
    aplicar();
}

void frmROQ300Clb::tmrTimer6_Timer()
{
    if (ocupado_ || fechando())
        return;
    bool ok = false;
    {
        Ocupa o(ocupado_);
        ok = troca(pedidoEntradas(estado().endereco()), kRespostaEntradas);
    }
    if (!ok)
        return;   // read again at the next tick
    std::array<double, 4> p{};
    for (int k = 0; k < 4; ++k) {
        p[std::size_t(k)] = percentual(lerWord(link()->resposta(), k));
        lblEntrada[std::size_t(k)]->setText(conv::format(p[std::size_t(k)], QStringLiteral("0.0")));
    }
    if (entradas_.amostrando() && entradas_.amostra(p)) {
        lblCmdSA->setText(EntradasAnalogicas::textoProxima());
        tmrTimer6->stop();
        atualizarEntrada();
    }
}

void frmROQ300Clb::Command5_Click()
{
    if (ocupado_ || fechando())
        return;
    Ocupa o(ocupado_);
    const int end = estado().endereco();
    if (!escrever(pedidoOffsetsPadrao(end), QStringLiteral("0x086")))
        return;
    if (!escrever(pedidoGanhosPadrao(end), QStringLiteral("0x08E")))
        return;
    aplicar();
}

void frmROQ300Clb::Command6_Click()
{
    if (ocupado_ || fechando())
        return;
    Ocupa o(ocupado_);
    const int end = estado().endereco();
    const int e = entradas_.selecao();
    if (e >= 1 && e <= 4) {
        if (!escrever(pedidoPalavra(end, enderecoOffset(e), 0), QStringLiteral("offset %1").arg(e)))
            return;
        if (!escrever(pedidoPalavra(end, enderecoGanho(e), kGanhoPadrao), QStringLiteral("ganho %1").arg(e)))
            return;
    }
    aplicar();
}
