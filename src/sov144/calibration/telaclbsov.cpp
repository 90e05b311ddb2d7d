#include "sov144/calibration/telaclbsov.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/dialogs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace Calibracao;
using namespace CalibracaoSov;

namespace {
constexpr int kTick4Ms = 500;
} // namespace

const QColor TelaClbSov::kAmarelo(255, 255, 0);
const QColor TelaClbSov::kBranco(255, 255, 255);

TelaClbSov::Ocupa::Ocupa(TelaClbSov& t) : t_(t)
{
    t_.ocupado_ = true;
}

TelaClbSov::Ocupa::~Ocupa()
{
    t_.ocupado_ = false;
    if (t_.fechando())
        return;
    auto adiados = std::move(t_.adiados_);
    t_.adiados_.clear();
    for (auto& [chave, f] : adiados)
        Clock::instance().schedule(0, &t_, std::move(f));
}

bool TelaClbSov::adiar(std::function<void()> f, int chave)
{
    if (fechando())
        return true;
    if (!ocupado_)
        return false;
    adiados_[chave] = std::move(f);
    return true;
}

QLabel* TelaClbSov::caixa(const QString& nome, const QString& texto, QWidget* pai)
{
    QLabel* l = rotulo(nome, texto, pai);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fundo(l, kBranco);
    return l;
}

QPushButton* TelaClbSov::botao(const QString& nome, const QString& texto, QWidget* pai)
{
    return nomear(new QPushButton(texto, pai), nome);
}

TelaClbSov::TelaClbSov(ProgramState& st, const QString& nome, int timeoutMs) : Screen(st, nome)
{
    setWindowTitle(QStringLiteral("Calibração SOV144"));
    setPanelCount(2);

    Frame3 = nomear(new QGroupBox(QStringLiteral("Calibrador"), this), QStringLiteral("Frame3"));
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral(" Tensão [ V]"), Frame3);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral(" Corrente [ A]"), Frame3);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral(" Frequencia [Hz]"), Frame3);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral(" Angulo"), Frame3);
    Label9 = caixa(QStringLiteral("Label9"), QStringLiteral("305,00"), Frame3);
    Label10 = caixa(QStringLiteral("Label10"), QStringLiteral("6,000"), Frame3);
    Label11 = caixa(QStringLiteral("Label11"), QStringLiteral("60,00"), Frame3);
    Label12 = caixa(QStringLiteral("Label12"), QStringLiteral("0,00"), Frame3);
    auto* gc = new QGridLayout(Frame3);
    QLabel* capt[] = {Label1, Label2, Label7, Label8};
    QLabel* vals[] = {Label9, Label10, Label11, Label12};
    for (int i = 0; i < 4; ++i) {
        gc->addWidget(capt[i], i, 0);
        gc->addWidget(vals[i], i, 1);
    }
    const char* opcoes1[] = {"U e I", "U", "I", "Angulo"};
    for (int i = 0; i < 4; ++i)
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, QString::fromUtf8(opcoes1[i]), this);
    // Each option set is exclusive by itself, wherever the screen puts it.
    auto* grupo1 = new QButtonGroup(this);
    for (QRadioButton* b : Option1)
        grupo1->addButton(b);
    Option1[0]->setChecked(true);
    ProgressBar1 = nomear(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Iniciar Calibração"), this);
    cmdClb = botao(QStringLiteral("cmdClb"), QStringLiteral("Iniciar"), this);

    Frame7 = nomear(new QGroupBox(QStringLiteral("Angulo"), this), QStringLiteral("Frame7"));
    auto* ga = new QGridLayout(Frame7);
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        lblAng[k] = caixa(QStringLiteral("Label%1").arg(49 + i), QString(), Frame7);
        HScroll[k] = nomear(new QScrollBar(Qt::Horizontal, Frame7), QStringLiteral("HScroll%1").arg(i + 1));
        HScroll[k]->setRange(0, 64);
        HScroll[k]->setSingleStep(1);
        HScroll[k]->setPageStep(1);
        HScroll[k]->setMinimumWidth(160);
        ga->addWidget(lblAng[k], i, 0);
        ga->addWidget(HScroll[k], i, 1);
    }
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral(" Ler Angulo"), Frame7);
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Salvar"), Frame7);
    ga->addWidget(Command1, 3, 0);
    ga->addWidget(Command3, 3, 1);

    lblPt100 = caixa(QStringLiteral("lblPt100"), QString(), this);
    lblPt100->setMinimumWidth(260);
    Command7 = botao(QStringLiteral("Command7"), QStringLiteral("Calibrar"), this);

    const char* opcoes2[] = {"1", "2", "3", "4", "T"};
    for (int i = 0; i < 5; ++i)
        Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(opcoes2[i]), this);
    auto* grupo2 = new QButtonGroup(this);
    for (QRadioButton* b : Option2)
        grupo2->addButton(b);
    Option2[0]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        lblEntrada[std::size_t(i)] = caixa(QStringLiteral("Label%1").arg(55 + i), QString(), this);
    lblCmdSA = caixa(QStringLiteral("lblCmdSA"), QString(), this);
    cmdClbSA = botao(QStringLiteral("cmdClbSA"), QStringLiteral("Calibrar"), this);
    Command5 = botao(QStringLiteral("Command5"), QStringLiteral("Pre Configurar"), this);
    Command6 = botao(QStringLiteral("Command6"), QStringLiteral("Pre Cnf Sel"), this);

    Frame2 = nomear(new QGroupBox(this), QStringLiteral("Frame2"));
    Label60 = rotulo(QStringLiteral("Label60"), QString(), Frame2);
    (new QVBoxLayout(Frame2))->addWidget(Label60);
    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"), this);

    tmrTimer6 = new ClockTimer(this);
    tmrTimer6->setInterval(300);

    connect(cmdClb, &QPushButton::clicked, this, [this] { cmdClb_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(HScroll[std::size_t(i)], &QScrollBar::valueChanged, this, [this, i] { HScroll_Change(i); });
    for (int i = 0; i < 5; ++i)
        connect(Option2[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    connect(cmdClbSA, &QPushButton::clicked, this, [this] { cmdClbSA_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(tmrTimer6, &ClockTimer::timeout, this, [this] { tmrTimer6_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = timeoutMs;
    criarLink(o);
}

void TelaClbSov::fundo(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

void TelaClbSov::aviso(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
}

bool TelaClbSov::troca(const QString& texto, int n)
{
    if (fechando())
        return false;
    const bool ok = link()->TxRx(texto, n);
    return ok && !fechando();
}

bool TelaClbSov::escrever(const QString& texto, const QString& nome)
{
    if (troca(texto, kRespostaEscrita))
        return true;
    if (!fechando())
        aviso(QStringLiteral("Sem resposta à gravação de ") + nome + QStringLiteral(": nada foi aplicado"));
    return false;
}

void TelaClbSov::aplicar()
{
    if (!fechando())
        link()->TxFr(pedidoAplicar(estado().endereco()));
}

void TelaClbSov::descarregar()
{
    tmrTimer6->stop();
}

// ------------------------------------------------------------------ identification

void TelaClbSov::lerConf(const QString& pedidoRegs, int nRegs, const QString& pedidoCab,
                         Cabecalho (*ler)(const QByteArray&))
{
    Ocupa o(*this);
    troca(pedidoRegs, nRegs);
    if (fechando())
        return;
    // Without the header the serial number reads as zeros and the set points
    // stay unset.
    const Cabecalho c = troca(pedidoCab, kRespostaCabecalho) ? ler(link()->resposta()) : ler(QByteArray());
    if (fechando())
        return;
    mNrSerie_ = numeroSerie(c);
    Label60->setText(mNrSerie_);
    mIClb_ = iClb(c.corrente);
    mUClb_ = uClb(c.tensao);
}

// ------------------------------------------------------------------ wizard

void TelaClbSov::cmdClb_Click()
{
    if (mEtapa_ >= kEtapasAssistente || adiar([this] { cmdClb_Click(); }))
        return;
    const auto passo = passoAssistente(mEtapa_ + 1);
    if (!passo)
        return;
    ++mEtapa_;
    if (mEtapa_ == 1) {
        Label3->setText(passo->antes);
        for (QLabel* l : {Label9, Label10, Label11, Label12}) {
            l->setText(QStringLiteral("0.00"));
            fundo(l, kAmarelo);
        }
        cmdClb->setText(QStringLiteral("Próximo"));
        return;
    }
    Ocupa o(*this);
    cmdClb->setEnabled(false);
    for (QLabel* l : {Label9, Label10, Label11, Label12})
        fundo(l, kBranco);
    Label3->setText(passo->antes);
    if (!link()->DelT4(kTick4Ms, passo->ticksAntes, ProgressBar1))
        return;
    Label3->setText(passo->comando);
    if (!troca(pedidoPasso(estado().endereco(), passo->subComando), kRespostaComando)) {
        if (fechando())
            return;
        // The instrument did not take the command: the button repeats the step.
        --mEtapa_;
        setStatusPanel(1, text(QStringLiteral("Msg044")));
        cmdClb->setEnabled(true);
        return;
    }
    if (!link()->DelT4(kTick4Ms, passo->ticksDepois, ProgressBar1))
        return;
    if (passo->pontosAjuste) {
        cmdClb->setEnabled(true);
        Label3->setText(passo->depois);
        Label9->setText(textoPonto(mUClb_, QStringLiteral("#.0")));
        Label10->setText(textoPonto(mIClb_, QStringLiteral("#.000")));
        Label11->setText(QStringLiteral("60,00"));
        Label12->setText(QStringLiteral("0,00"));
        for (QLabel* l : {Label9, Label10, Label11, Label12})
            fundo(l, kAmarelo);
    }
}

// ------------------------------------------------------------------ angles

void TelaClbSov::HScroll_Change(int i)
{
    ajuste_.mover(i, HScroll[std::size_t(i)]->value());
}

void TelaClbSov::tickAngulo()
{
    Ocupa o(*this);
    if (troca(pedidoAngulos(estado().endereco()), kRespostaAngulos)) {
        for (int k = 0; k < 3; ++k)
            lblAng[std::size_t(k)]->setText(conv::format(graus(lerWord(link()->resposta(), k)), QStringLiteral("0.00")));
    }
    if (fechando())
        return;
    if (const auto t = ajuste_.tirar())
        troca(pedidoAjusteAngulo(estado().endereco(), t->first, t->second), kRespostaComando);
}

void TelaClbSov::salvarAngulos()
{
    if (adiar([this] { salvarAngulos(); }))
        return;
    Ocupa o(*this);
    escrever(pedidoSalvarAngulos(estado().endereco(), HScroll[0]->value(), HScroll[1]->value(), HScroll[2]->value()),
             QStringLiteral("128 (ângulos)"));
}

// ------------------------------------------------------------------ Pt100

void TelaClbSov::passoPt100(ClockTimer* timer, bool aplica)
{
    // Step 5 writes: it waits for the line like any write.
    if (pt100_.etapa() == 4 && adiar([this, timer, aplica] { passoPt100(timer, aplica); }))
        return;
    const auto p = pt100_.avancar();
    if (p.recusado) {
        Command7->setEnabled(true);
        timer->stop();
        aviso(QStringLiteral("Pt100: a medição não terminou; nada foi gravado. Recomece a calibração."));
        return;
    }
    if (p.texto.isEmpty())
        return;
    Command7->setText(QStringLiteral("Proxima"));
    lblPt100->setText(p.texto);
    if (p.cor != Pt100::Cor::Mantem)
        fundo(lblPt100, p.cor == Pt100::Cor::Amarelo ? kAmarelo : kBranco);
    if (p.mede) {
        Command7->setEnabled(false);
        timer->start();
        return;
    }
    if (!p.grava)
        return;
    Ocupa o(*this);
    const auto texto = pedidoGravarPt100(estado().endereco(), pt100_.palavra100(), pt100_.palavra175());
    if (!texto || !escrever(*texto, QStringLiteral("252 (Pt100)")))
        return;
    if (!aplica)
        return;
    lblPt100->setText(QStringLiteral("Fim da Calibração"));
    fundo(lblPt100, kBranco);
    aplicar();
}

void TelaClbSov::tickPt100(ClockTimer* timer)
{
    if (!pt100_.medindo()) {
        timer->stop();
        return;
    }
    bool ok = false;
    {
        Ocupa o(*this);
        ok = troca(pedidoPt100(estado().endereco()), kRespostaPt100);
    }
    if (fechando() || !pt100_.medindo())
        return;
    if (!ok) {
        if (pt100_.falha()) {
            timer->stop();
            Command7->setEnabled(true);
            lblPt100->setText(QString());
            aviso(QStringLiteral("Pt100: o instrumento não responde; a calibração foi interrompida e nada foi gravado."));
        }
        return;
    }
    const int leitura = lerWord(link()->resposta(), 1);
    lblPt100->setText(conv::format(leitura, QStringLiteral("00")));
    if (pt100_.leitura(leitura)) {
        timer->stop();
        Command7->setEnabled(true);
        lblPt100->setText(Pt100::textoProxima());
        fundo(lblPt100, kAmarelo);
    }
}

void TelaClbSov::interromperPt100()
{
    if (!pt100_.medindo())
        return;
    pt100_.interromper();
    Command7->setEnabled(true);
    lblPt100->setText(QString());
}

// ------------------------------------------------------------------ analog inputs

void TelaClbSov::atualizarEntrada()
{
    cmdClbSA->setEnabled(!entradas_.amostrando());
    const bool escolha = !entradas_.travado() && (entradas_.etapa() < 2 || entradas_.etapa() > 4);
    for (QRadioButton* b : Option2)
        b->setEnabled(escolha);
    Option2[std::size_t(entradas_.selecao() - 1)]->setChecked(true);
}

void TelaClbSov::Option2_Click(int i)
{
    const int e = entradas_.etapa();
    if (e < 2 || e > 4)
        entradas_.selecionar(i + 1);
    atualizarEntrada();
}

void TelaClbSov::cmdClbSA_Click()
{
    if (entradas_.etapa() == 4 && !entradas_.amostrando() && adiar([this] { cmdClbSA_Click(); }))
        return;
    const auto t = entradas_.avancar();
    if (!t)
        return;
    lblCmdSA->setText(t->texto);
    if (t->cor != EntradasAnalogicas::Cor::Mantem)
        fundo(lblCmdSA, t->cor == EntradasAnalogicas::Cor::Amarelo ? kAmarelo : kBranco);
    if (entradas_.amostrando()) {
        falhasEntradas_ = 0;
        tmrTimer6->start();
    }
    atualizarEntrada();
    if (entradas_.etapa() != 5)
        return;

    Ocupa o(*this);
    const auto r = entradas_.resultado();
    entradas_.terminar();
    atualizarEntrada();
    if (r.entradaRecusada) {
        aviso(QStringLiteral("Entrada %1: leituras fora da faixa, nada foi gravado").arg(r.entradaRecusada));
        return;
    }
    const int end = estado().endereco();
    for (const auto& [e, a] : r.ajustes) {
        if (!escrever(pedidoPalavra(end, enderecoOffset(e), a.offset, false),
                      QStringLiteral("%1 (offset da entrada %2)").arg(enderecoOffset(e)).arg(e)))
            return;
        if (!escrever(pedidoPalavra(end, enderecoGanho(e), a.ganho, false),
                      QStringLiteral("%1 (ganho da entrada %2)").arg(enderecoGanho(e)).arg(e)))
            return;
    }
    aplicar();
}

void TelaClbSov::tmrTimer6_Timer()
{
    if (ocupado_ || fechando())
        return;
    bool ok = false;
    {
        Ocupa o(*this);
        ok = troca(pedidoEntradas(estado().endereco()), kRespostaEntradas);
    }
    if (fechando())
        return;
    if (!ok) {
        // Read again at the next tick; three misses in a row end the run.
        if (entradas_.amostrando() && ++falhasEntradas_ >= 3) {
            tmrTimer6->stop();
            entradas_.interromper();
            lblCmdSA->setText(QString());
            atualizarEntrada();
            aviso(QStringLiteral("Entrada analógica: o instrumento não responde; a calibração foi interrompida e nada foi gravado."));
        }
        return;
    }
    falhasEntradas_ = 0;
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

void TelaClbSov::Command5_Click()
{
    if (adiar([this] { Command5_Click(); }))
        return;
    Ocupa o(*this);
    const int end = estado().endereco();
    if (!escrever(pedidoOffsetsPadrao(end), QStringLiteral("134 (offsets)")))
        return;
    if (!escrever(pedidoGanhosPadrao(end), QStringLiteral("142 (ganhos)")))
        return;
    aplicar();
}

void TelaClbSov::Command6_Click()
{
    if (adiar([this] { Command6_Click(); }))
        return;
    Ocupa o(*this);
    const int end = estado().endereco();
    const int e = entradas_.selecao();
    if (e >= 1 && e <= 4) {
        if (!escrever(pedidoPalavra(end, enderecoOffset(e), 0, false),
                      QStringLiteral("%1 (offset da entrada %2)").arg(enderecoOffset(e)).arg(e)))
            return;
        if (!escrever(pedidoPalavra(end, enderecoGanho(e), kGanhoPadrao, false),
                      QStringLiteral("%1 (ganho da entrada %2)").arg(enderecoGanho(e)).arg(e)))
            return;
    }
    aplicar();
}
