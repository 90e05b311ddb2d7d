/*
 * Runs the maximum and minimum screens. A repeating timer decodes, on each pass, the block that
 * the indication screen stored in the shared state, using the shared scale. Closing takes two
 * steps: the first close request stops the passes and starts a one-second single-shot timer. When
 * that timer fires, the window really closes and the screen's shared flag is cleared.
 */
#include "classic/indicacao/frmindc11.h"

#include "core/conv.h"
#include "platform/clock.h"
#include "platform/locale.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kPassagem = 1100;
constexpr int kEspera = 1000;
} // namespace

TelaMaxMin::TelaMaxMin(ProgramState& st, const QString& nome, bool maximo) : Screen(st, nome), maximo_(maximo)
{
    setWindowTitle(QStringLiteral("Indicação de Variaveis"));
    PainelLeituras::Opcoes o;
    o.energias = false;
    o.nomesFp = {"PF1", "PF2", "PF3", "PFT"};
    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);
    raiz->addLayout(painel_.montar(central, o));
    // These screens show no clock.
    painel_.quadro(QStringLiteral("Frame1"))->hide();
    auto* botoes = new QHBoxLayout;
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    raiz->addLayout(botoes);
    setCentralWidget(central);

    tmrTimer1 = new ClockTimer(this);
    tmrTimer1->setObjectName(QStringLiteral("tmrTimer1"));
    tmrTimer1->setInterval(kEspera);
    tmrTimer1->setSingleShot(true);
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(kPassagem);
    // cmdFch only sets PedidoFechar, and the next pass turns it into a close.
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] {
        if (PedidoFechar == 1)
            close();
        else
            LerVar();
    });
    connect(tmrTimer1, &ClockTimer::timeout, this, [this] {
        TempoEsgotado = 1;
        // Lets the second closeEvent go through.
        podeFechar_ = true;
        close();
    });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });
}

void TelaMaxMin::carregar()
{
    ProgramState& st = estado();
    PedidoFechar = 0;
    TempoEsgotado = 0;
    EscalaLida = 0;
    painel_.legendas(st, true);
    cmdFch->setText(st.texto(QStringLiteral("Msg042")));
    // The title is Msg030 followed by the address, formatted as a number.
    setWindowTitle(st.texto(QStringLiteral("Msg030")) + conv::str(double(st.gEndereco.toInt())));
    tmrTimer2->start();
}

void TelaMaxMin::LerVar()
{
    using namespace decodclassico;
    ProgramState& st = estado();
    // The shared scale is read on every pass, so a new one stored by the indication screen reaches
    // the decoding even though the factors stay as they were at the first pass.
    const Escala agora = daIndScale(st);
    if (EscalaLida == 0) {
        // Units and factors once per opening, whatever the stored reply holds.
        EscalaLida = 1;
        painel_.escrever(unidades(agora, false));
        FatorEscala = decodclassico::FatorEscala::de(agora);
    }
    Opcoes o;
    o.ordem = Opcoes::Ordem::MaxMin;
    // The sign format comes from the indication screen, which sets gFmtSnl to 1 when it reads its
    // scale.
    o.comp2 = st.gFmtSnl == 1;
    o.separador = decimalSeparatorOf(userLocale());
    painel_.escrever(decodificar(maximo_ ? st.gIndRxMx : st.gIndRxMn, agora, FatorEscala, o).escritas);
}

void TelaMaxMin::closeEvent(QCloseEvent* e)
{
    if (podeFechar_) {
        (maximo_ ? estado().gIndMxAt : estado().gIndMnAt) = 0;
        Screen::closeEvent(e);
        return;
    }
    // Closing waits for the next tick of the one-second timer.
    e->ignore();
    // Further close requests during the wait are dropped without restarting the timer.
    if (descarregando_)
        return;
    descarregando_ = true;
    PedidoFechar = 1;
    TempoEsgotado = 0;
    tmrTimer2->stop();
    iniciarFechamento();
    tmrTimer1->start();
}
