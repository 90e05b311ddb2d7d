#include "kavsa/factory/frmkavg4clb03.h"

#include "app/controles.h"
#include "roq300/calibration/calibracao.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using namespace Calibracao;

namespace {
TelaCalibracao1k::Opcoes opcoesKav()
{
    TelaCalibracao1k::Opcoes o;
    o.timeoutMs = 500;
    o.pontoDesconhecido = true;
    o.entradas = false;
    o.funcaoMemoria = 70;
    o.correcaoEndereco = 176;
    o.correcaoFalhas = 1;
    o.ajusteMaximo = 63;
    o.saidasFimDesliga = true;
    o.saidasEtapaMantida = true;
    return o;
}

QString pedidoCabecalho44(int endereco)
{
    return Calibracao::pedidoCabecalho(endereco, 10);
}

Cabecalho cabecalho44(const QByteArray& r)
{
    return Calibracao::cabecalho(r, 10);
}
} // namespace

frmKAVG4Clb_03::frmKAVG4Clb_03(ProgramState& st)
    : TelaCalibracao1k(st, QStringLiteral("frmKAVG4Clb_03"), opcoesKav())
{
    setWindowTitle(QStringLiteral("Calibração KAV SA"));
    criarMolduras();
    auto* central = new QWidget(this);

    TabStrip1 = nomear(new QTabBar(central), QStringLiteral("TabStrip1"));
    for (const char* t : {"Entradal U I ac", "Saída Analógica"})
        TabStrip1->addTab(QString::fromUtf8(t));
    auto* paginas = new QWidget(central);
    auto* lp = new QVBoxLayout(paginas);
    lp->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        Frame6[std::size_t(i)] = nomear(new QGroupBox(paginas), controles::elemento(QStringLiteral("Frame6"), i));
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
    criarSaidas(Frame6[1]);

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
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
}

void frmKAVG4Clb_03::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    Frame6[0]->show();
    TabStrip1->setCurrentIndex(0);
    if (!abrirPorta())
        return;
    if (estado().gTpCmn.toInt() == 232)
        estado().gEndereco = Valor(1);
    const int a = estado().endereco();
    lerConf(pedidoRevisao(a), kRespostaRevisao, pedidoCabecalho44(a), &cabecalho44, true);
}

void frmKAVG4Clb_03::TabStrip1_Click(int tab)
{
    if (tab < 1 || tab > 2)
        return;
    TabStrip1->setCurrentIndex(tab - 1);
    Frame6[0]->setVisible(tab == 1);
    Frame6[1]->setVisible(tab == 2);
}

void frmKAVG4Clb_03::Command8_Click()
{
    iniciarCorrecao();
}

void frmKAVG4Clb_03::tmrTimer5_Timer()
{
    if (ocupado() || fechando())
        return;
    if (!tickPasso())
        tmrTimer5->stop();
}
