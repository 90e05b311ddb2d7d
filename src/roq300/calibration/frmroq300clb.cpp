/*
 * Lays out the ROQ300 calibration screen from widgets the base creates, and reads the revision and
 * the factory header on loading. It sends the angle and correction buttons, and the one-second
 * tick they share, to the base's routines. The tick picks its work from the mode, so the angle
 * reading and the correction never run on the same tick.
 */
#include "roq300/calibration/frmroq300clb.h"

#include "app/controles.h"
#include "link/consultaendereco.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using namespace Calibracao;

namespace {
TelaCalibracao1k::Opcoes opcoesRoq300()
{
    TelaCalibracao1k::Opcoes o;
    o.timeoutMs = 200;
    o.zeroFinalEntradas = true;
    o.enderecoHex = true;
    return o;
}
} // namespace

frmROQ300Clb::frmROQ300Clb(ProgramState& st) : TelaCalibracao1k(st, QStringLiteral("frmROQ300Clb"), opcoesRoq300())
{
    setWindowTitle(QStringLiteral("Calibração ROQ300"));
    setPanelCount(4);
    auto* central = new QWidget(this);

    // Wizard
    fraCalibracao = nomear(new QGroupBox(QStringLiteral("Calibração"), central), QStringLiteral("fraCalibracao"));
    fraCalibrador = nomear(new QGroupBox(QStringLiteral("Calibrador"), fraCalibracao), QStringLiteral("fraCalibrador"));
    auto* gc = new QGridLayout(fraCalibrador);
    // Each caption is paired with its value on the same row: Label1 with Label9, Label2 with
    // Label10, and so on.
    QLabel* capt[] = {Label1, Label2, Label7, Label8};
    QLabel* vals[] = {Label9, Label10, Label11, Label12};
    for (int i = 0; i < 4; ++i) {
        gc->addWidget(capt[i], i, 0);
        gc->addWidget(vals[i], i, 1);
    }
    auto* lc = new QVBoxLayout(fraCalibracao);
    lc->addWidget(fraCalibrador);
    lc->addWidget(Label3);
    lc->addWidget(cmdClb);
    lc->addWidget(ProgressBar1);

    auto* fraSerie = new QGroupBox(central);
    (new QVBoxLayout(fraSerie))->addWidget(Label60);

    // Angles
    fraAngulo = nomear(new QGroupBox(QStringLiteral("Angulo"), central), QStringLiteral("fraAngulo"));
    auto* ga = new QGridLayout(fraAngulo);
    for (int i = 0; i < 3; ++i) {
        ga->addWidget(lblAng[std::size_t(i)], i, 0);
        ga->addWidget(HScroll[std::size_t(i)], i, 1);
    }
    ga->addWidget(Command1, 3, 0);
    ga->addWidget(Command3, 3, 1);

    fraCorrecao = nomear(new QGroupBox(QStringLiteral("Correção de Tensão Linha"), central), QStringLiteral("fraCorrecao"));
    criarCorrecao(fraCorrecao);
    auto* gk = new QHBoxLayout(fraCorrecao);
    for (QLabel* l : lblAngU)
        gk->addWidget(l);
    gk->addWidget(Command8);

    // Analog inputs
    fraEntrada = nomear(new QGroupBox(QStringLiteral("Entrada Analógica"), central), QStringLiteral("fraEntrada"));
    auto* ge = new QGridLayout(fraEntrada);
    // The five input options go in row 0, and the four input readings under them in row 1.
    for (int i = 0; i < 5; ++i)
        ge->addWidget(Option2[std::size_t(i)], 0, i);
    for (int i = 0; i < 4; ++i)
        ge->addWidget(lblEntrada[std::size_t(i)], 1, i);
    ge->addWidget(lblCmdSA, 2, 0, 1, 3);
    ge->addWidget(cmdClbSA, 2, 3, 1, 2);
    ge->addWidget(Command5, 3, 0, 1, 2);
    ge->addWidget(Command6, 3, 2, 1, 2);

    auto* lay = new QGridLayout(central);
    // The wizard spans two rows on the left with the serial number below it. The angles, the
    // correction and the analog inputs are stacked on the right, and Fechar sits at the bottom
    // right.
    lay->addWidget(fraCalibracao, 0, 0, 2, 1);
    lay->addWidget(fraSerie, 2, 0);
    lay->addWidget(fraAngulo, 0, 1);
    lay->addWidget(fraCorrecao, 1, 1);
    lay->addWidget(fraEntrada, 2, 1);
    lay->addWidget(cmdFch, 3, 1, Qt::AlignRight);
    setCentralWidget(central);

    // A tick every second serves both the angle reading and the correction.
    tmrTimer5->setInterval(1000);
    // The screen starts in mode 1. The tick runs the correction only in mode 2 and reads angles
    // otherwise.
    mModo_ = 1;

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
}

void frmROQ300Clb::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    if (!abrirPorta())
        return;
    // The guard covers the whole load, every early return included.
    Ocupa o(*this);
    // On an RS232 link the address is queried once, and the load stops if no instrument answers.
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
    // The header request depends on the revision, so the revision must be read first.
    if (!troca(pedidoCabecalho(end, rev), kRespostaCabecalho))
        return;
    const Cabecalho c = cabecalho(link()->resposta(), rev);
    mostrarCabecalho(c, nrSerie(c));
}

void frmROQ300Clb::Command1_Click()
{
    // The first press starts the angle reading and the next press stops it.
    tomar(1);
    if (tmrTimer5->isActive())
        tmrTimer5->stop();
    else
        tmrTimer5->start();
}

void frmROQ300Clb::Command3_Click()
{
    // The timer is stopped before saving, so no angle tick runs during or after the save.
    tmrTimer5->stop();
    salvarAngulos();
}

void frmROQ300Clb::Command8_Click()
{
    iniciarCorrecao();
}

void frmROQ300Clb::tmrTimer5_Timer()
{
    // A tick that comes while a job runs or the screen is closing is dropped, not queued.
    if (ocupado() || fechando())
        return;
    if (Modo() == 2)
        tickCorrecao();
    else
        tickAngulo();
}
