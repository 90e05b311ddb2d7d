#include "sov144/calibration/frmsovclb03.h"

#include "app/controles.h"
#include "core/conv.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace Calibracao;
using namespace CalibracaoSov;

namespace {
constexpr int kTimeoutMs = 500;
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
    criarSaidas(Frame6[1]);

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
    if (modoAntigo == 5)
        interromperPt100();
}

void frmSOVClb_03::tmrTimer5_Timer()
{
    if (ocupado() || fechando())
        return;
    if (tickPasso())
        return;
    if (mModo_ == 5)
        tickPt100(tmrTimer5);
    else
        tmrTimer5->stop();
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
