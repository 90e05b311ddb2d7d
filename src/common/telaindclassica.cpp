/*
 * Shared base of the classic polling indication screens. It builds the readings panel, the Parar
 * and Fechar buttons and two single-shot timers, queries the instrument's address at load, and
 * then polls by restarting the poll timer after each tick, which subclasses supply through tick
 * and the other hooks. Closing takes two steps: closeEvent ignores the first close and starts
 * tmrTimer1 for one reply time-out, and its timeout sets podeFechar_ and closes again, which
 * Screen then accepts. After each blocking exchange a QPointer is checked, so no member is touched
 * if the screen was deleted during the wait.
 */
#include "common/telaindclassica.h"

#include "app/indicationhistoryfile.h"
#include "core/conv.h"
#include "platform/clock.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// Plain equality on the rate, so 9600, 19200 or an unexpected value all give 1000 ms.
int TelaIndClassica::tempoPorBaud(const Valor& gBdRt)
{
    if (gBdRt == 600)
        return 4000;
    if (gBdRt == 1200)
        return 3000;
    if (gBdRt == 2400)
        return 2000;
    return 1000;
}

TelaIndClassica::TelaIndClassica(ProgramState& st, const QString& nome, int pollMs, int registros,
                                 const PainelLeituras::Opcoes& painel)
    : Screen(st, nome), registros_(registros)
{
    setWindowTitle(QStringLiteral("Indicação de Variaveis"));
    setDesabilitaPrincipal(true);
    setPanelCount(4);
    LinkOptions o;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);

    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);
    grade_ = painel_.montar(central, painel);
    raiz->addLayout(grade_);
    auto* botoes = new QHBoxLayout;
    cmdParar = new QPushButton(QStringLiteral("&Parar"), central);
    cmdParar->setObjectName(QStringLiteral("cmdParar"));
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    botoes->addStretch(1);
    botoes->addWidget(cmdParar);
    botoes->addWidget(cmdFch);
    raiz->addLayout(botoes);
    setCentralWidget(central);
    lblHor = painel_.rotulo(QStringLiteral("lblHor"));

    // Both timers are single-shot: the poll is re-armed by hand after each tick, so a tick never
    // starts while the previous one's exchanges are still running.
    tmrTimer1 = new ClockTimer(this);
    tmrTimer1->setObjectName(QStringLiteral("tmrTimer1"));
    tmrTimer1->setInterval(1000);
    tmrTimer1->setSingleShot(true);
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(pollMs);
    tmrTimer2->setSingleShot(true);

    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    // Setting podeFechar_ first lets this second close pass straight through closeEvent to Screen.
    connect(tmrTimer1, &ClockTimer::timeout, this, [this] {
        podeFechar_ = true;
        close();
    });
    connect(cmdParar, &QPushButton::clicked, this, [this] { cmdParar_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });
}

QString TelaIndClassica::legendaParar(bool pausado) const
{
    return text(pausado ? QStringLiteral("Msg047") : QStringLiteral("Msg046"));
}

void TelaIndClassica::carregar()
{
    ProgramState& st = estado();
    Pausa = 0;
    prefixo_ = st.texto(QStringLiteral("Msg030"));
    // carregarTela runs before the port is opened, so its resets and captions are in place even
    // when the port fails.
    carregarTela();
    SemResposta = 0;
    // The reply time-out is set on the link and on the unload timer before any exchange, so both
    // use the baud rate of this load.
    tempo_ = tempoPorBaud(st.gBdRt);
    link()->options().timeoutMs = tempo_;
    tmrTimer1->setInterval(tempo_);
    TempoEsgotado = 0;
    EscalaLida = 0;
    PedidoFechar = 0;

    if (!abrirPorta()) {
        // Offline: the port's message has been shown; nothing is ever sent.
        TempoEsgotado = 1;
        tmrTimer2->start();
        return;
    }
    ConsultaResultado r;
    // Four tries, and a damaged reply also counts as a try to repeat rather than an answer.
    if (consulta_) {
        ConsultaOpcoes op = ConsultaOpcoes::quatroTentativas(tmrTimer2);
        op.crcRuimTentaDeNovo = true;
        const QPointer<TelaIndClassica> viva(this);
        r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, op);
        if (!viva)
            return;
    } else {
        // Without a query, an RS232 link (gTpCmn 232) places the instrument at address 1.
        if (st.gTpCmn == 232)
            st.gEndereco = 1;
        r.endereco = st.endereco();
    }
    if (r.estado == ConsultaResultado::Estado::Closed) {
        // "Fechar" during the query: the next tick unloads the screen.
        if (!descarregando_)
            tmrTimer2->start();
        return;
    }
    if (r.estado == ConsultaResultado::Estado::Found || r.estado == ConsultaResultado::Estado::NotAsked)
        setWindowTitle(prefixo_ + conv::str(double(st.gEndereco.toInt())));
    else
        TempoEsgotado = 1;   // silent: the poll ticks only serve pause and close
    // Only NotAsked starts polling here; in every other case the result goes to consultaFeita with
    // the timer still stopped.
    if (r.estado == ConsultaResultado::Estado::NotAsked)
        tmrTimer2->start();
    consultaFeita(r);
}

void TelaIndClassica::tmrTimer2_Timer()
{
    // The close request is checked before tick, so a screen asked to close unloads without
    // starting another exchange.
    if (PedidoFechar == 1) {
        close();
        return;
    }
    const QPointer<TelaIndClassica> viva(this);
    tick();
    // The next tick one interval after this one's exchanges.
    if (viva && !descarregando_ && !fechando())
        tmrTimer2->start();
}

bool TelaIndClassica::lerBlocoPrincipal()
{
    // Set before the read and cleared only on success, so it stays 1 whenever the read returns
    // without a reply.
    SemResposta = 1;
    marcarHora();
    const QPointer<TelaIndClassica> viva(this);
    const bool ok = link()->LeituraFixa(estado().endereco(), 80, registros_, nullptr,
                                        [this](bool crc) { falhaBloco(crc); });
    if (!viva)
        return false;
    if (ok) {
        resposta_ = link()->resposta();
        SemResposta = 0;
    }
    return ok;
}

void TelaIndClassica::marcarHora()
{
    const QDateTime agora = QDateTime::currentDateTime();
    setStatusPanel(3, IndicationHistoryFile::textoHora(agora.time()));
    setStatusPanel(4, IndicationHistoryFile::textoData(agora.date()));
}

QString TelaIndClassica::horaAgora()
{
    return IndicationHistoryFile::textoHora(QTime::currentTime());
}

void TelaIndClassica::cmdParar_Click()
{
    // Toggles between 0 and 1; the caption comes from legendaParar (Msg047 while paused, Msg046
    // otherwise).
    Pausa = Pausa == 0 ? 1 : 0;
    cmdParar->setText(legendaParar(Pausa == 1));
}

void TelaIndClassica::cmdFch_Click()
{
    // Closing is not started here: the tick sees PedidoFechar and calls close(), which goes
    // through closeEvent.
    PedidoFechar = 1;
    // A waiting exchange ends at once; the next tick unloads the screen.
    link()->setFechando();
    aoFechar();
}

void TelaIndClassica::closeEvent(QCloseEvent* e)
{
    if (podeFechar_) {
        Screen::closeEvent(e);
        return;
    }
    // Unloading: every wait ends, then one reply time-out passes before the
    // port is closed. The screen goes out of sight and gives the main window
    // back at once: the user may go on meanwhile, and choose it again.
    e->ignore();
    // Further closes during the unload wait are ignored, so the wait and aoFechar run only once.
    if (descarregando_)
        return;
    descarregando_ = true;
    PedidoFechar = 1;
    TempoEsgotado = 0;
    link()->setFechando();
    aoFechar();
    // Stopping the poll timer here means no tick can start an exchange while the port is being
    // released.
    tmrTimer2->stop();
    iniciarFechamento();
    tmrTimer1->start(tempo_);
}
