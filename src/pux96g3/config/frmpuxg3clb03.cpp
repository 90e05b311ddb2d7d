/*
 * Builds the PUX96 G3 calibration window on top of TelaCalibracao1k with options for this
 * instrument, and lays out the inherited controls in group boxes. It runs two actions: the
 * calibration wizard through the base cmdClb_Click, and the line-voltage correction through
 * Command8_Click. passo_ and corrigindo_ mark a running action, and livre turns them into the
 * buttons' enabled state through atualizar, which is called before and after each action. carregar
 * reads the revision and the header when the window loads and shows the serial number.
 */
#include "pux96g3/config/frmpuxg3clb03.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "pux96g3/config/calibracaopux.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Escrita1K::Passo;
using namespace CalibracaoPux;

namespace {
TelaCalibracao1k::Opcoes opcoesPux()
{
    TelaCalibracao1k::Opcoes o;
    // The tick of 500 ms also serves as the reply timeout.
    o.timeoutMs = kTickMs;
    o.pontoDesconhecido = true;
    o.angulos = false;
    o.entradas = false;
    o.anguloPonto = QStringLiteral("-36,87");
    o.repetePasso = false;
    o.escrita1k = true;
    // The correction is written at 176 with memory function 70.
    o.correcaoEndereco = kCorrecao;
    o.funcaoMemoria = MapaEe1K::kEscrita70;
    o.correcaoFalhas = 1;
    return o;
}

// The set points and the line-voltage angles as plain right-aligned texts.
void simples(QLabel* l, int largura)
{
    l->setFrameShape(QFrame::NoFrame);
    l->setMinimumWidth(largura);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}
} // namespace

frmPUXG3Clb_03::frmPUXG3Clb_03(ProgramState& st)
    : TelaCalibracao1k(st, QStringLiteral("frmPUXG3Clb_03"), opcoesPux())
{
    setWindowTitle(QStringLiteral("Calibração PUX96 G3"));
    setPanelCount(1);
    auto* central = new QWidget(this);
    QFont f = Label3->font();
    f.setBold(true);
    Label3->setFont(f);

    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Calibrador"), central), QStringLiteral("Frame3"));
    auto* g3 = new QGridLayout(Frame3);
    // Captions and values are paired row by row over four rows, with the values right-aligned in
    // the second column.
    QLabel* capt[] = {Label1, Label2, Label7, Label8};
    QLabel* vals[] = {Label9, Label10, Label11, Label12};
    for (int i = 0; i < 4; ++i) {
        simples(vals[i], 80);
        vals[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g3->addWidget(capt[i], i, 0);
        g3->addWidget(vals[i], i, 1);
    }

    Frame9 = controles::nomear(new QGroupBox(QStringLiteral("Correção de Tensão Linha"), central), QStringLiteral("Frame9"));
    criarCorrecao(Frame9);
    auto* g9 = new QGridLayout(Frame9);
    // Command8 spans the three rows to the left of the U1 to U3 labels.
    g9->addWidget(Command8, 0, 0, 3, 1);
    for (int i = 0; i < 3; ++i) {
        g9->addWidget(controles::rotulo(QStringLiteral("lblU%1").arg(i + 1), QStringLiteral("U%1").arg(i + 1), Frame9), i, 1);
        // The angle labels come from criarCorrecao, so it must run before this loop.
        QLabel* l = lblAngU[std::size_t(i)];
        simples(l, 70);
        l->setAutoFillBackground(false);
        g9->addWidget(l, i, 2);
    }
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Número de Série"), central), QStringLiteral("Frame2"));
    (new QHBoxLayout(Frame2))->addWidget(Label60);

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

    // The calibration voltage is the same for every PUX96 G3.
    mUClb_ = kTensao;
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    // Sets the buttons' first enabled state before any port is opened.
    atualizar();
}

bool frmPUXG3Clb_03::livre() const
{
    // Free only when the window is not closing and neither a wizard step nor a correction is
    // running.
    return !fechando() && !passo_ && !corrigindo_;
}

void frmPUXG3Clb_03::atualizar()
{
    // Calibration can start only while wizard stages remain.
    cmdClb->setEnabled(livre() && Etapa() < Calibracao::kEtapasAssistente);
    Command8->setEnabled(livre());
}

void frmPUXG3Clb_03::carregar()
{
    // The stage and the sample count are reset even when the port then fails to open.
    mEtapa_ = 0;
    nrAms_ = 0;
    if (!abrirPorta())
        return;
    passo_ = true;
    atualizar();
    LerConf();
    // If the window closed during the reads, it returns without touching passo_ or the buttons.
    if (fechando())
        return;
    passo_ = false;
    atualizar();
}

void frmPUXG3Clb_03::LerConf()
{
    const int a = estado().endereco();
    // The revision is read first. If either read does not finish, the header is left unread and
    // mIClb_ and the serial number keep their old values.
    if (Escrita1K::ler(*this, MapaEe1K::leituraRevisao(a), MapaEe1K::kRespostaRevisao) != Passo::Feito)
        return;
    if (Escrita1K::ler(*this, MapaEe1K::leitura(a, kCabecalho, kBytesCabecalho),
                       MapaEe1K::respostaLeitura(kBytesCabecalho))
        != Passo::Feito)
        return;
    // The header comes from the last reply on the link, which is the 26-byte read just made.
    const Cabecalho c = cabecalho(link()->resposta());
    mIClb_ = c.corrente;
    mNrSerie_ = c.nrSerie;
    Label60->setText(mNrSerie_);
}

frmPUXG3Clb_03::Fim frmPUXG3Clb_03::cmdClb_Click()
{
    // A press while busy or while a reply is awaited does nothing and reports Ocupado.
    if (!livre() || ocupado() || link()->emEspera())
        return Fim::Ocupado;
    passo_ = true;
    atualizar();
    const Fim r = TelaCalibracao1k::cmdClb_Click();
    // A closed window is left as it is, with no button update.
    if (r == Fim::Fechada)
        return r;
    passo_ = false;
    atualizar();
    return r;
}

void frmPUXG3Clb_03::correcaoInterrompida(bool foraDaFaixa, int leitura)
{
    atualizar();
    // An out-of-range correction word and an unanswered angle read give different texts. Both end
    // by telling the user nothing was written.
    const QString porque = foraDaFaixa ? QStringLiteral("uma correção fica fora de -32768 a 32767.")
                                       : causaDaFalha(QStringLiteral("a leitura %1 dos ângulos não foi respondida").arg(leitura))
                                             + QLatin1Char('.');
    aviso(QStringLiteral("Correção da tensão de linha interrompida: ") + porque
          + QStringLiteral("\nNada foi gravado no instrumento."));
}

// The correction's steps run one after the other, 500 ms apart, until the
// run ends; the press returns how it ended.
frmPUXG3Clb_03::Fim frmPUXG3Clb_03::Command8_Click()
{
    if (!livre() || ocupado() || link()->emEspera())
        return Fim::Ocupado;
    iniciarCorrecao(false);
    atualizar();
    nrAms_ = 0;
    for (;;) {
        // A false return from DelT means the window closed during the wait.
        if (!link()->DelT(kTickMs))
            return Fim::Fechada;
        // nrAms_ follows the number of angle readings made so far.
        nrAms_ = correcao_.leituras();
        // passoCorrecao returns a result only once the run has ended. Buttons are updated for
        // every ending except a closed window.
        if (const auto fim = passoCorrecao()) {
            if (*fim != Fim::Fechada)
                atualizar();
            return *fim;
        }
    }
}
