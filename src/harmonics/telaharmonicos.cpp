/*
 * Builds what the harmonic screens share. The constructor sets up a byte-mode link that waits 1 s
 * on a timer, plus a 2 s poll timer. carregar opens the port, starts the timer and polls once.
 * Each tick runs Ler_Var, which hands the analysis result to the subclass's mostrar. Closing goes
 * through EstadoFechar: a close request sets 1, and the next tick polls, sets 2 and calls close,
 * which closeEvent then accepts. emPoll_ keeps a tick from starting a poll while another still
 * waits.
 */
#include "harmonics/telaharmonicos.h"

#include "app/controles.h"
#include "platform/clock.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QPointer>

using namespace controles;

TelaHarmonicos::TelaHarmonicos(ProgramState& st, const QString& nome, const QString& titulo, int passo,
                               int registros)
    : Screen(st, nome), passo_(passo), registros_(registros)
{
    setWindowTitle(titulo);
    setDesabilitaPrincipal(true);
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 1000;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(2000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
}

QWidget* TelaHarmonicos::criarBotoes(QWidget* pai, bool vertical)
{
    auto* w = new QWidget(pai);
    QBoxLayout* lay = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(w)) : new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < harmonicos::kCanais; ++i) {
        Option1[std::size_t(i)] = opcao(QStringLiteral("Option1"), i, harmonicos::legendaCanal(i), w);
        lay->addWidget(Option1[std::size_t(i)]);
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    // Channel 0 starts checked to match Canal = 0, which carregar sets.
    Option1[0]->setChecked(true);
    if (!vertical)
        lay->addStretch(1);
    Command1 = nomear(new QPushButton(QStringLiteral("Fechar"), w), QStringLiteral("Command1"));
    lay->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    return w;
}

void TelaHarmonicos::carregar()
{
    EstadoFechar = 0;
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    Canal = 0;
    abrirPorta();
    tmrTimer2->start();
    Ler_Var();
}

void TelaHarmonicos::Ler_Var()
{
    if (emPoll_ || fechando())
        return;
    emPoll_ = true;
    // If the screen is destroyed while the analysis runs, the QPointer becomes null and the method
    // returns without touching any member.
    const QPointer<TelaHarmonicos> viva(this);
    iniciarPoll();
    const harmonicos::Resultado r
        = AnaliseHarmonica(*link(), estado().endereco(), passo_, [this] { return Canal; }, registros_);
    if (!viva)
        return;
    emPoll_ = false;
    if (!fechando())
        mostrar(r);
}

void TelaHarmonicos::tmrTimer2_Timer()
{
    if (emPoll_ || fechando())
        return;   // the previous poll still waits: this tick is skipped
    const QPointer<TelaHarmonicos> viva(this);
    Ler_Var();
    if (!viva || fechando())
        return;
    // This tick has already made its poll; state 2 must be set before close() so that closeEvent
    // lets the close through.
    if (EstadoFechar == 1) {
        EstadoFechar = 2;
        tmrTimer2->stop();
        close();
    }
}

void TelaHarmonicos::closeEvent(QCloseEvent* e)
{
    // A close is accepted only from state 2 or when the program ends; every other close is turned
    // into a request.
    if (EstadoFechar == 2 || Clock::programEnding()) {
        Screen::closeEvent(e);
        return;
    }
    // The close box only asks; the next tick closes, out of sight.
    e->ignore();
    EstadoFechar = 1;
    iniciarFechamento();
}
