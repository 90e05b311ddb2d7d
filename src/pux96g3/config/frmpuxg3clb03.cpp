#include "pux96g3/config/frmpuxg3clb03.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "core/conv.h"
#include "platform/dialogs.h"
#include "pux96g3/config/calibracaopux.h"
#include "roq300/calibration/calibracao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

using Escrita1K::Passo;
using namespace CalibracaoPux;

namespace {
const QColor kAmarelo(255, 255, 0);
const QColor kBranco(255, 255, 255);

void fundo(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

// A flag held for the length of a scope.
struct Ocupa {
    explicit Ocupa(bool& f) : f_(f) { f_ = true; }
    ~Ocupa() { f_ = false; }
    bool& f_;
};
} // namespace

frmPUXG3Clb_03::frmPUXG3Clb_03(ProgramState& st) : Screen(st, QStringLiteral("frmPUXG3Clb_03"))
{
    setWindowTitle(QStringLiteral("Calibração PUX96 G3"));
    auto* central = new QWidget(this);
    cmdClb = controles::nomear(new QPushButton(QStringLiteral("Iniciar"), central), QStringLiteral("cmdClb"));
    Label3 = controles::rotulo(QStringLiteral("Label3"), QStringLiteral("Iniciar Calibração"), central);
    QFont f = Label3->font();
    f.setBold(true);
    Label3->setFont(f);

    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Calibrador"), central), QStringLiteral("Frame3"));
    auto* g3 = new QGridLayout(Frame3);
    const std::pair<const char*, const char*> linhas[] = {
        {" Tensão [ V]", "305,00"}, {" Corrente [ A]", "6,000"}, {" Frequencia [Hz]", "60,00"}, {" Angulo", "0,00"}};
    std::array<QLabel*, 4> valores{};
    for (int i = 0; i < 4; ++i) {
        g3->addWidget(controles::rotulo(controles::elemento(QStringLiteral("lblClb"), i),
                                        QString::fromUtf8(linhas[i].first), Frame3),
                      i, 0);
        valores[std::size_t(i)] = controles::rotulo(QStringLiteral("Label%1").arg(9 + i),
                                                    QString::fromLatin1(linhas[i].second), Frame3);
        valores[std::size_t(i)]->setAutoFillBackground(true);
        valores[std::size_t(i)]->setMinimumWidth(80);
        valores[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g3->addWidget(valores[std::size_t(i)], i, 1);
    }
    Label9 = valores[0];
    Label10 = valores[1];
    Label11 = valores[2];
    Label12 = valores[3];
    ProgressBar1 = controles::nomear(new QProgressBar(central), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    Frame9 = controles::nomear(new QGroupBox(QStringLiteral("Correção de Tensão Linha"), central), QStringLiteral("Frame9"));
    Command8 = controles::nomear(new QPushButton(QStringLiteral("Corrigir"), Frame9), QStringLiteral("Command8"));
    auto* g9 = new QGridLayout(Frame9);
    g9->addWidget(Command8, 0, 0, 3, 1);
    for (int i = 0; i < 3; ++i) {
        g9->addWidget(controles::rotulo(QStringLiteral("lblU%1").arg(i + 1), QStringLiteral("U%1").arg(i + 1), Frame9), i, 1);
        lblAngU[std::size_t(i)] = controles::rotulo(QStringLiteral("lblAngU%1").arg(i + 1), QString(), Frame9);
        lblAngU[std::size_t(i)]->setMinimumWidth(70);
        g9->addWidget(lblAngU[std::size_t(i)], i, 2);
    }
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Número de Série"), central), QStringLiteral("Frame2"));
    Label60 = controles::rotulo(QStringLiteral("Label60"), QString(), Frame2);
    (new QHBoxLayout(Frame2))->addWidget(Label60);
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame2);
    auto* meio = new QHBoxLayout;
    meio->addWidget(Frame3);
    auto* direita = new QVBoxLayout;
    direita->addWidget(Label3);
    direita->addWidget(cmdClb);
    direita->addWidget(ProgressBar1);
    direita->addStretch(1);
    meio->addLayout(direita);
    lay->addLayout(meio);
    lay->addWidget(Frame9);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    baixo->addWidget(cmdFch);
    lay->addLayout(baixo);
    setCentralWidget(central);
    pontos(false);

    connect(cmdClb, &QPushButton::clicked, this, [this] { cmdClb_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTickMs;
    criarLink(o);
    atualizar();
}

void frmPUXG3Clb_03::pontos(bool amarelo)
{
    for (QLabel* l : {Label9, Label10, Label11, Label12})
        fundo(l, amarelo ? kAmarelo : kBranco);
}

void frmPUXG3Clb_03::atualizar()
{
    const bool livre = !fechando() && !passo_ && !correcao_;
    cmdClb->setEnabled(livre && etpClb_ < Calibracao::kEtapasAssistente);
    Command8->setEnabled(livre);
}

void frmPUXG3Clb_03::carregar()
{
    etpClb_ = 0;
    nrAms_ = 0;
    if (!abrirPorta())
        return;
    passo_ = true;
    atualizar();
    LerConf();
    if (fechando())
        return;
    passo_ = false;
    atualizar();
}

void frmPUXG3Clb_03::LerConf()
{
    const int a = estado().endereco();
    if (Escrita1K::ler(*this, MapaEe1K::leituraRevisao(a), MapaEe1K::kRespostaRevisao) != Passo::Feito)
        return;
    if (Escrita1K::ler(*this, MapaEe1K::leitura(a, kCabecalho, kBytesCabecalho),
                       MapaEe1K::respostaLeitura(kBytesCabecalho))
        != Passo::Feito)
        return;
    const Cabecalho c = cabecalho(link()->resposta());
    iClb_ = c.corrente;
    nrSerie_ = c.nrSerie;
    Label60->setText(nrSerie_);
}

frmPUXG3Clb_03::Fim frmPUXG3Clb_03::cmdClb_Click()
{
    if (fechando() || passo_ || correcao_ || link()->emEspera())
        return Fim::Ocupado;
    const auto p = Calibracao::passoAssistente(etpClb_ + 1);
    if (!p)
        return Fim::Recusado;
    ++etpClb_;
    if (etpClb_ == 1) {
        Label3->setText(p->antes);
        for (QLabel* l : {Label9, Label10, Label11, Label12})
            l->setText(QStringLiteral("0.00"));
        pontos(true);
        cmdClb->setText(QStringLiteral("Próximo"));
        return Fim::Feito;
    }
    Ocupa o(passo_);
    atualizar();
    pontos(false);
    Label3->setText(p->antes);
    if (!link()->DelT4(kTickMs, p->ticksAntes, ProgressBar1))
        return Fim::Fechada;
    Label3->setText(p->comando);
    // The reply is not examined: the step goes on without it (panel 1 says so).
    QByteArray comando;
    for (int b : {estado().endereco(), 65, 30, p->subComando})
        comando.append(char(std::uint8_t(b)));
    const Passo r = Escrita1K::ler(*this, comando, Calibracao::kRespostaComando);
    if (r == Passo::Fechada)
        return Fim::Fechada;
    if (!link()->DelT4(kTickMs, p->ticksDepois, ProgressBar1))
        return Fim::Fechada;
    if (p->pontosAjuste) {
        Label3->setText(p->depois);
        Label9->setText(Calibracao::textoTensao(kTensao));
        Label10->setText(iClb_ ? Calibracao::textoCorrente(iClb_) : QStringLiteral("?"));
        Label11->setText(QStringLiteral("60,00"));
        Label12->setText(QStringLiteral("-36,87"));
        pontos(true);
    }
    passo_ = false;
    atualizar();
    return r == Passo::Feito ? Fim::Feito : Fim::Falhou;
}

frmPUXG3Clb_03::Fim frmPUXG3Clb_03::interromper(const QString& porque)
{
    correcao_ = false;
    atualizar();
    DialogService::instance().msgBox(QStringLiteral("Correção da tensão de linha interrompida: ") + porque
                                         + QStringLiteral("\nNada foi gravado no instrumento."),
                                     MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
    return Fim::Falhou;
}

frmPUXG3Clb_03::Fim frmPUXG3Clb_03::Command8_Click()
{
    if (fechando() || passo_ || correcao_ || link()->emEspera())
        return Fim::Ocupado;
    correcao_ = true;
    atualizar();
    nrAms_ = 0;
    std::array<std::array<double, 3>, kAmostras> ams{};
    const int a = estado().endereco();
    for (; nrAms_ < kAmostras; ++nrAms_) {
        if (!link()->DelT(kTickMs))
            return Fim::Fechada;
        Label3->setText(QStringLiteral("Correção Tensão de Linha"));
        const Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRegistros(a, 149, 4), Calibracao::kRespostaAngulos);
        if (p == Passo::Fechada)
            return Fim::Fechada;
        if (p != Passo::Feito)
            return interromper(QStringLiteral("a leitura %1 dos ângulos não foi respondida.").arg(nrAms_ + 1));
        for (int k = 0; k < 3; ++k) {
            const double g = Calibracao::graus(Calibracao::lerWord(link()->resposta(), k));
            ams[std::size_t(nrAms_)][std::size_t(k)] = g;
            lblAngU[std::size_t(k)]->setText(conv::format(g, QStringLiteral("0.00")));
        }
    }
    if (!link()->DelT(kTickMs))
        return Fim::Fechada;
    std::array<double, 3> md{};
    for (int k = 0; k < 3; ++k) {
        for (const auto& s : ams)
            md[std::size_t(k)] += s[std::size_t(k)];
        md[std::size_t(k)] /= kAmostras;
        lblAngU[std::size_t(k)]->setText(conv::format(md[std::size_t(k)], QStringLiteral("0.00")));
    }
    const auto escrita = escritaCorrecao(a, md[1], md[2]);
    if (!escrita)
        return interromper(QStringLiteral("uma correção fica fora de -32768 a 32767."));
    Passo p = Escrita1K::escrever(*this, *escrita, Escrita1K::ondeMemoria(kCorrecao, 6));
    if (p == Passo::Feito)
        p = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (p == Passo::Fechada)
        return Fim::Fechada;
    correcao_ = false;
    atualizar();
    if (p != Passo::Feito)
        return Fim::Falhou;
    Label3->setText(QStringLiteral("Fim da correção da Tensão de Linha"));
    return Fim::Feito;
}
