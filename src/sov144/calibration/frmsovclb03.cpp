#include "sov144/calibration/frmsovclb03.h"

#include "app/controles.h"
#include "core/conv.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace Calibracao;
using namespace CalibracaoSov;

namespace {
constexpr int kTimeoutMs = 500;
constexpr int kEsperaAplicarMs = 3000;
} // namespace

frmSOVClb_03::frmSOVClb_03(ProgramState& st) : TelaClbSov(st, QStringLiteral("frmSOVClb_03"), kTimeoutMs)
{
    auto* central = new QWidget(this);

    TabStrip1 = nomear(new QTabBar(central), QStringLiteral("TabStrip1"));
    for (const char* t : {"Entradal U I ac", "Saída Analógica", "Entrada Analógica", "Entrada Pt100"})
        TabStrip1->addTab(QString::fromUtf8(t));
    auto* paginas = new QWidget(central);
    auto* lp = new QVBoxLayout(paginas);
    lp->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        Frame6[std::size_t(i)] = nomear(new QGroupBox(i >= 4 ? QStringLiteral("Frame5") : QString(), paginas),
                                        controles::elemento(QStringLiteral("Frame6"), i));
        Frame6[std::size_t(i)]->hide();
        lp->addWidget(Frame6[std::size_t(i)]);
    }

    // Page 1: voltage and current.
    {
        auto* g = new QGridLayout(Frame6[0]);
        g->addWidget(Frame3, 0, 0, 4, 1);
        auto* opcoes = new QVBoxLayout;
        for (QRadioButton* b : Option1)
            opcoes->addWidget(b);
        g->addLayout(opcoes, 0, 1, 2, 1);
        g->addWidget(cmdClb, 0, 2);
        g->addWidget(Label3, 4, 0, 1, 3);
        g->addWidget(ProgressBar1, 5, 0, 1, 3);
        g->setColumnStretch(1, 1);
        g->setRowStretch(6, 1);
    }

    // Page 2: analog outputs.
    {
        auto* g = new QGridLayout(Frame6[1]);
        const char* nomesOpt[] = {"1", "2", "3", "4", "T"};
        for (int i = 0; i < 5; ++i)
            optSdA[std::size_t(i)] = controles::opcao(QStringLiteral("optSdA"), i, QString::fromLatin1(nomesOpt[i]), Frame6[1]);
        auto* grupo = new QButtonGroup(this);
        for (QRadioButton* b : optSdA)
            grupo->addButton(b);
        optSdA[0]->setChecked(true);
        for (int j = 1; j <= 4; ++j) {
            const auto k = std::size_t(j - 1);
            lblCMP_SA[k] = caixa(QStringLiteral("lblCMP_SA%1").arg(j), QString(), Frame6[1]);
            sliderSdA[k] = nomear(new QSlider(Qt::Horizontal, Frame6[1]), QStringLiteral("sliderSdA%1").arg(j));
            sliderSdA[k]->setRange(0, 4920);
            sliderSdA[k]->setMinimumWidth(220);
            lblMaxSdA[k] = rotulo(QStringLiteral("lblMaxSdA%1").arg(j), QString(), Frame6[1]);
            lblMinSdA[k] = rotulo(QStringLiteral("lblMinSdA%1").arg(j), QString(), Frame6[1]);
            lblMaxSdA[k]->setMinimumWidth(40);
            vscrollSdA[k] = nomear(new QScrollBar(Qt::Vertical, Frame6[1]), QStringLiteral("vscrollSdA%1").arg(j));
            vscrollSdA[k]->setRange(0, 120);
            vscrollSdA[k]->setSingleStep(1);
            vscrollSdA[k]->setPageStep(10);
            vscrollSdA[k]->setFixedHeight(40);
            auto* mm = new QVBoxLayout;
            mm->addWidget(lblMaxSdA[k]);
            mm->addWidget(lblMinSdA[k]);
            g->addWidget(lblCMP_SA[k], j - 1, 0);
            g->addWidget(sliderSdA[k], j - 1, 1);
            g->addLayout(mm, j - 1, 2);
            g->addWidget(vscrollSdA[k], j - 1, 3);
            g->addWidget(optSdA[k], j - 1, 4);
        }
        g->addWidget(optSdA[4], 4, 4);
        lblInfoSdA = caixa(QStringLiteral("lblInfoSdA"), QString(), Frame6[1]);
        g->addWidget(lblInfoSdA, 5, 0, 1, 4);
        Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Iniciar"), Frame6[1]);
        Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Teste"), Frame6[1]);
        g->addWidget(Command4, 0, 5);
        g->addWidget(Command2, 3, 5);
        g->setColumnStretch(1, 1);
    }

    // Page 3: analog inputs, one row an input and "T" last.
    {
        auto* g = new QGridLayout(Frame6[2]);
        const char* legendas[] = {"Label4", "Label5", "Label6", "Label13", "Label14"};
        for (int i = 0; i < 5; ++i) {
            if (i < 4)
                g->addWidget(lblEntrada[std::size_t(i)], i, 0);
            g->addWidget(rotulo(QString::fromLatin1(legendas[i]), QStringLiteral("Entrada Analógica"), Frame6[2]), i, 1);
            g->addWidget(Option2[std::size_t(i)], i, 2);
        }
        g->addWidget(cmdClbSA, 0, 3);
        g->addWidget(Command5, 1, 3);
        g->addWidget(Command6, 2, 3);
        g->addWidget(lblCmdSA, 5, 0, 1, 4);
        g->setColumnStretch(1, 1);
    }

    // Page 4: Pt100.
    {
        auto* g = new QGridLayout(Frame6[3]);
        Label15 = rotulo(QStringLiteral("Label15"), QStringLiteral("Entrada Pt100"), Frame6[3]);
        g->addWidget(Label15, 0, 0);
        g->addWidget(lblPt100, 1, 0);
        g->addWidget(Command7, 1, 1);
        g->setRowStretch(2, 1);
        g->setColumnStretch(0, 1);
    }

    Frame9 = nomear(new QGroupBox(QStringLiteral("Correção de Tensão Linha"), central), QStringLiteral("Frame9"));
    {
        criarCorrecao(Frame9);
        auto* g = new QHBoxLayout(Frame9);
        for (QLabel* l : lblAngU)
            g->addWidget(l);
        g->addWidget(Command8);
    }

    auto* lay = new QGridLayout(central);
    lay->addWidget(TabStrip1, 0, 0, 1, 2);
    lay->addWidget(paginas, 1, 0, 1, 2);
    lay->addWidget(Frame7, 2, 0);
    lay->addWidget(Frame9, 2, 1, Qt::AlignTop);
    lay->addWidget(Frame2, 3, 0);
    lay->addWidget(cmdFch, 3, 1, Qt::AlignRight);
    lay->setRowStretch(1, 1);
    setCentralWidget(central);

    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) { TabStrip1_Click(i + 1); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (int j = 1; j <= 4; ++j) {
        connect(vscrollSdA[std::size_t(j - 1)], &QScrollBar::valueChanged, this, [this, j] { vscrollSdA_Change(j); });
        // Moved by the operator only: the code sets positions with signals held.
        connect(sliderSdA[std::size_t(j - 1)], &QSlider::valueChanged, this, [this, j] { sliderSdA_Scroll(j); });
    }
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
}

// ------------------------------------------------------------------ loading

void frmSOVClb_03::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    Frame6[0]->show();
    TabStrip1->setCurrentIndex(0);
    if (!abrirPorta())
        return;
    if (estado().gTpCmn.toInt() == 232)
        estado().gEndereco = Valor(1);
    lerConf(pedidoRegistros(estado().endereco()), kRespostaRegistros, pedidoCabecalho(estado().endereco()),
            &CalibracaoSov::cabecalho);
}

void frmSOVClb_03::descarregar()
{
    TelaClbSov::descarregar();
}

void frmSOVClb_03::closeEvent(QCloseEvent* e)
{
    // The outputs go back to their measured values: test mode off, once.
    if (testeLigado_ && !fechando() && link() && link()->portaAberta()) {
        testeLigado_ = false;
        link()->TxFr(pedidoModoTeste(estado().endereco(), false));
        if (link()->porta())
            link()->porta()->waitForBytesWritten(200);
    }
    TelaClbSov::closeEvent(e);
}

void frmSOVClb_03::TabStrip1_Click(int tab)
{
    if (tab < 1 || tab > 4)
        return;
    TabStrip1->setCurrentIndex(tab - 1);
    for (int i = 0; i < 5; ++i)
        Frame6[std::size_t(i)]->setVisible(i == tab - 1);
}

// ------------------------------------------------------------------ step timer

void frmSOVClb_03::encerrar(int modoAntigo, int modoNovo)
{
    TelaClbSov::encerrar(modoAntigo, modoNovo);
    switch (modoAntigo) {
    case 3:
    case 4:
        if (modoNovo == 3 || modoNovo == 4)
            break;
        if (modoAntigo == 3) {
            mEtpSdA_ = 0;
            Command4->setText(QStringLiteral("Iniciar"));
        } else {
            Command2->setText(QStringLiteral("Teste "));
        }
        break;
    case 5:
        interromperPt100();
        break;
    default:
        break;
    }
}

void frmSOVClb_03::tmrTimer5_Timer()
{
    if (ocupado() || fechando())
        return;
    switch (mModo_) {
    case 1:
        tickAngulo();
        break;
    case 2:
        tickCorrecao();
        break;
    case 3:
    case 4:
        tickSaidas();
        break;
    case 5:
        tickPt100(tmrTimer5);
        break;
    default:
        tmrTimer5->stop();
        break;
    }
}

// ------------------------------------------------------------------ angles

void frmSOVClb_03::Command1_Click()
{
    tomar(1);
    if (tmrTimer5->isActive())
        tmrTimer5->stop();
    else
        tmrTimer5->start();
}

void frmSOVClb_03::Command3_Click()
{
    tmrTimer5->stop();
    salvarAngulos();
}

// ------------------------------------------------------------------ line-voltage correction

void frmSOVClb_03::Command8_Click()
{
    iniciarCorrecao();
}

// ------------------------------------------------------------------ Pt100

void frmSOVClb_03::Command7_Click()
{
    if (pt100_.medindo())
        return;
    tomar(5);
    passoPt100(tmrTimer5, true);
}

// ------------------------------------------------------------------ analog outputs

void frmSOVClb_03::posicionar(int j, int min, int max, int pos)
{
    QSlider* s = sliderSdA[std::size_t(j - 1)];
    const QSignalBlocker b(s);
    s->setRange(min, max);
    s->setValue(pos);
}

void frmSOVClb_03::sliderSdA_Scroll(int j)
{
    mVlSdA_[std::size_t(j - 1)] = valorForcado(sliderSdA[std::size_t(j - 1)]->value(), mModo_ == 4);
}

void frmSOVClb_03::vscrollSdA_Change(int j)
{
    QScrollBar* v = vscrollSdA[std::size_t(j - 1)];
    if (v->value() == 0) {
        v->setValue(1);   // runs this handling for 1
        return;
    }
    const Janela w = janela(v->value());
    lblMaxSdA[std::size_t(j - 1)]->setText(w.maximo);
    lblMinSdA[std::size_t(j - 1)]->setText(w.minimo);
    // In the test the sliders keep their ten-percent steps.
    if (mModo_ == 4)
        return;
    posicionar(j, w.base, w.topo, w.posicao);
    sliderSdA_Scroll(j);
}

void frmSOVClb_03::tickSaidas()
{
    Ocupa o(*this);
    const int g = geracao();
    const int end = estado().endereco();
    leituraSdAOk_ = troca(pedidoLerSaidas(end), kRespostaSaidas);
    if (fechando() || g != geracao())
        return;
    if (leituraSdAOk_) {
        for (int j = 0; j < 4; ++j) {
            lidoSdA_[std::size_t(j)] = lerWord(link()->resposta(), j);
            lblCMP_SA[std::size_t(j)]->setText(conv::format(lidoSdA_[std::size_t(j)], QStringLiteral("0")));
        }
    }
    if (const auto texto = pedidoForcar(end, mVlSdA_))
        troca(*texto, kRespostaEscrita);
}

// The words of the outputs chosen, then the apply and its 3 s. False when a
// write went unanswered (nothing is applied).
bool frmSOVClb_03::gravarSaidas()
{
    const int end = estado().endereco();
    for (int j = 1; j <= 4; ++j) {
        if (!optSdA[std::size_t(j - 1)]->isChecked() && !optSdA[4]->isChecked())
            continue;
        const auto k = std::size_t(j - 1);
        const auto baixa = pedidoPalavraSaida(end, enderecoBaixa(j), mClbISdA_[k]);
        const auto alta = pedidoPalavraSaida(end, enderecoAlta(j), mClbFSdA_[k]);
        if (!baixa || !alta) {
            aviso(QStringLiteral("Saída %1: palavras fora da faixa, nada foi gravado").arg(j));
            return false;
        }
        if (!escrever(*baixa, enderecoBaixa(j), QStringLiteral("saída %1, 0%").arg(j)))
            return false;
        if (!escrever(*alta, enderecoAlta(j), QStringLiteral("saída %1, 100%").arg(j)))
            return false;
    }
    aplicar();
    return link()->DelT(kEsperaAplicarMs, 1);
}

void frmSOVClb_03::Command4_Click()
{
    if (adiar([this] { Command4_Click(); }))
        return;
    tomar(3);
    Command4->setEnabled(false);
    Ocupa o(*this);
    const int end = estado().endereco();
    auto fim = [this] {
        if (!fechando())
            Command4->setEnabled(true);
    };
    auto info = [this](const QString& t, bool amarelo) {
        lblInfoSdA->setText(t);
        fundo(lblInfoSdA, amarelo ? kAmarelo : kBranco);
    };
    if (!escrever(pedidoModoTeste(end, true), 268, QStringLiteral("modo de teste"))) {
        fim();
        return;
    }
    testeLigado_ = true;
    const PassoSaida p = passoSaida(mEtpSdA_);
    switch (mEtpSdA_) {
    case 0:
        info(p.texto, p.amarelo);
        tmrTimer5->stop();
        Command4->setText(QStringLiteral("Próximo"));
        mEtpSdA_ = 1;
        break;
    case 1:
        info(p.texto, p.amarelo);
        mClbISdA_.fill(kBaixaPadrao);
        mClbFSdA_.fill(kAltaPadrao);
        if (!gravarSaidas())
            break;
        info(p.textoFim, true);
        Command4->setText(QStringLiteral("Próximo"));
        mEtpSdA_ = 2;
        break;
    case 2:
        info(p.texto, p.amarelo);
        if (!escrever(pedidoModoTeste(end, true), 268, QStringLiteral("modo de teste")))
            break;
        for (int j = 1; j <= 4; ++j) {
            vscrollSdA[std::size_t(j - 1)]->setValue(110);
            sliderSdA_Scroll(j);
        }
        Command4->setText(QStringLiteral("Próximo"));
        leituraSdAOk_ = false;
        tmrTimer5->start();
        mEtpSdA_ = 3;
        break;
    case 3:
    case 4:
        // Only a read-back that came is taken as the output's value.
        if (!leituraSdAOk_) {
            aviso(QStringLiteral("Sem leitura das saídas: ajuste as saídas e tecle Próximo de novo"));
            tmrTimer5->start();
            break;
        }
        info(p.texto, p.amarelo);
        Command4->setText(QStringLiteral("Próximo"));
        if (mEtpSdA_ == 3) {
            mClbISdA_ = lidoSdA_;
            for (QScrollBar* v : vscrollSdA)
                v->setValue(20);
            tmrTimer5->start();
            mEtpSdA_ = 4;
            break;
        }
        for (int j = 0; j < 4; ++j) {
            mClbFSdA_[std::size_t(j)] = lidoSdA_[std::size_t(j)];
            mClbISdA_[std::size_t(j)] = palavraBaixa(mClbISdA_[std::size_t(j)], mClbFSdA_[std::size_t(j)]);
        }
        tmrTimer5->stop();
        if (!gravarSaidas()) {
            mEtpSdA_ = 0;
            Command4->setText(QStringLiteral("Iniciar"));
            break;
        }
        mEtpSdA_ = 5;
        break;
    default:
        info(p.texto, p.amarelo);
        Command4->setText(QStringLiteral("Iniciar"));
        tmrTimer5->stop();
        mEtpSdA_ = 0;
        break;
    }
    fim();
}

void frmSOVClb_03::Command2_Click()
{
    if (adiar([this] { Command2_Click(); }))
        return;
    tomar(4);
    for (int j = 1; j <= 4; ++j)
        posicionar(j, 0, kMaxTeste, 0);
    Ocupa o(*this);
    const int end = estado().endereco();
    if (!tmrTimer5->isActive()) {
        tmrTimer5->start();
        Command2->setText(QStringLiteral("Fim Teste"));
        if (!escrever(pedidoModoTeste(end, true), 268, QStringLiteral("modo de teste"))) {
            tmrTimer5->stop();
            if (!fechando())
                Command2->setText(QStringLiteral("Teste "));
            return;
        }
        testeLigado_ = true;
        return;
    }
    tmrTimer5->stop();
    Command2->setText(QStringLiteral("Teste "));
    if (escrever(pedidoModoTeste(end, false), 268, QStringLiteral("modo de teste")))
        testeLigado_ = false;
}
