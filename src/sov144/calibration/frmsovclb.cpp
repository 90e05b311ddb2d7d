/*
 * Builds the older single-window SOV144 calibration screen from the widgets the base creates.
 * Loading reads the older registers and header, after an address query when the link is RS232. The
 * angle reading runs on tmrTimer5 and the Pt100 on tmrTimer7, both once a second. Each timer tick
 * goes through adiar, so an exchange never starts while another one holds the line. A deferred
 * tick runs only if its timer is still active. The Pt100 runs once per opening and stores its
 * words without an apply.
 */
#include "sov144/calibration/frmsovclb.h"

#include "app/controles.h"
#include "link/consultaendereco.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using namespace CalibracaoSov;

namespace {
// Passed to the base as the reply timeout of each exchange.
constexpr int kTimeoutMs = 200;
} // namespace

frmSOVClb::frmSOVClb(ProgramState& st) : TelaClbSov(st, QStringLiteral("frmSOVClb"), kTimeoutMs)
{
    auto* central = new QWidget(this);

    Frame1 = nomear(new QGroupBox(QStringLiteral("Calibração"), central), QStringLiteral("Frame1"));
    {
        auto* g = new QGridLayout(Frame1);
        // The frame spans the three rows of options, status and progress on the left.
        g->addWidget(Frame3, 0, 0, 3, 1);
        auto* opcoes = new QHBoxLayout;
        for (QRadioButton* b : Option1)
            opcoes->addWidget(b);
        g->addLayout(opcoes, 0, 1);
        g->addWidget(Label3, 1, 1);
        g->addWidget(ProgressBar1, 2, 1);
        g->addWidget(cmdClb, 0, 2);
        g->setColumnStretch(1, 1);
    }
    Frame9 = nomear(new QGroupBox(QStringLiteral("Entrada Pt100"), central), QStringLiteral("Frame9"));
    {
        auto* g = new QHBoxLayout(Frame9);
        g->addWidget(lblPt100, 1);
        g->addWidget(Command7);
    }
    Frame8 = nomear(new QGroupBox(QStringLiteral("Entrada Analógica"), central), QStringLiteral("Frame8"));
    {
        auto* g = new QGridLayout(Frame8);
        for (int i = 0; i < 4; ++i) {
            g->addWidget(lblEntrada[std::size_t(i)], i, 0);
            g->addWidget(Option2[std::size_t(i)], i, 1);
        }
        // No choice of all four inputs on this screen.
        Option2[4]->hide();
        g->addWidget(Command5, 0, 2);
        g->addWidget(cmdClbSA, 1, 2);
        g->addWidget(Command6, 2, 2);
        g->addWidget(lblCmdSA, 4, 0, 1, 3);
    }

    auto* lay = new QGridLayout(central);
    lay->addWidget(Frame1, 0, 0, 1, 2);
    lay->addWidget(Frame7, 1, 0);
    lay->addWidget(Frame8, 1, 1, 2, 1);
    lay->addWidget(Frame9, 2, 0);
    lay->addWidget(Frame2, 3, 0);
    lay->addWidget(cmdFch, 3, 1, Qt::AlignRight);
    setCentralWidget(central);

    // tmrTimer5 comes from the base; this screen sets it to one second for the angles.
    tmrTimer5->setInterval(1000);
    // Pt100 readings get their own timer here, so they can run beside the angle reading.
    tmrTimer7 = new ClockTimer(this);
    tmrTimer7->setInterval(1000);
    // After step 5 further clicks do nothing until the screen is opened again.
    pt100_.setUmaVez(true);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
    connect(tmrTimer7, &ClockTimer::timeout, this, [this] { tmrTimer7_Timer(); });
}

void frmSOVClb::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Without an open port nothing is read, and the screen stays unloaded.
    if (!abrirPorta())
        return;
    // On RS232 the instrument is asked for its address once. The busy state is scoped to that
    // query, so it is released before lerConf. A failed query, or a close during it, ends loading.
    if (estado().gTpCmn.toInt() == 232) {
        bool achou = false;
        {
            Ocupa o(*this);
            achou = ConsultaEndereco(*link(), estado().gEndereco, estado().gTpCmn,
                                     ConsultaOpcoes::umaTentativa(ConsultaOpcoes::Aviso::Instrumento))
                        .encontrado();
        }
        if (!achou || fechando())
            return;
    }
    // The older register block 77..98 and the older header at 48 with its matching parser.
    lerConf(pedidoRegistrosAntigo(estado().endereco()), kRespostaRegistrosAntigo,
            pedidoCabecalhoAntigo(estado().endereco()), &CalibracaoSov::cabecalhoAntigo);
}

void frmSOVClb::descarregar()
{
    // This timer belongs to this screen, so it is stopped before the base unloads its own.
    tmrTimer7->stop();
    TelaClbSov::descarregar();
}

void frmSOVClb::Command1_Click()
{
    // The same button starts and stops the angle reading.
    if (tmrTimer5->isActive())
        tmrTimer5->stop();
    else
        tmrTimer5->start();
}

void frmSOVClb::Command3_Click()
{
    salvarAngulos();
}

// The three measurements run side by side: a tick that falls due during
// another one's exchange runs right after it.
void frmSOVClb::tmrTimer5_Timer()
{
    // When the line is busy the tick is deferred. The rerun checks that the timer is still active,
    // so a reading stopped meanwhile does not run once more.
    if (fechando() || adiar([this] { if (tmrTimer5->isActive()) tmrTimer5_Timer(); }, 5))
        return;
    tickAngulo();
}

void frmSOVClb::Command7_Click()
{
    // false: step 5 stores the two words and applies nothing.
    passoPt100(tmrTimer7, false);
}

void frmSOVClb::tmrTimer7_Timer()
{
    // Same deferral as the angle tick, for the Pt100 timer.
    if (fechando() || adiar([this] { if (tmrTimer7->isActive()) tmrTimer7_Timer(); }, 7))
        return;
    tickPt100(tmrTimer7);
}
