/*
 * Drives the clock screen over its own serial link. The constructor adds the PC clock frame and
 * wires the buttons and the timer, carregar opens the port and starts the timer, and each tick
 * reads the instrument clock while mParar is zero and then refreshes the PC date and time. Both
 * set buttons build a write frame and pass it to enviar, which sends it, waits for the write reply
 * and closes the screen on an acknowledgement or a sent broadcast. Each step checks fechando()
 * after a blocking exchange, because the screen may be closing by the time the wait returns.
 */
#include "classic/service/frmrtc.h"

#include "app/controles.h"
#include "classic/config/valoresfabrica.h"
#include "core/conv.h"
#include "platform/clock.h"
#include "platform/locale.h"

#include <QDir>
#include <QGridLayout>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;

frmRTC::frmRTC(ProgramState& st) : TelaRelogio(st, QStringLiteral("frmRTC"))
{
    Frame1 = nomear(new QGroupBox(QStringLiteral("Relógio PC"), centralWidget()), QStringLiteral("Frame1"));
    Label4 = rotulo(QStringLiteral("Label4"), QString(), Frame1);
    Label3 = rotulo(QStringLiteral("Label3"), QString(), Frame1);
    Command1 = nomear(new QPushButton(QStringLiteral("Set  RTC"), Frame1), QStringLiteral("Command1"));
    auto* g = new QGridLayout(Frame1);
    g->addWidget(Label4, 0, 0);
    g->addWidget(Label3, 0, 1);
    g->addWidget(Command1, 0, 2);
    topo()->addWidget(Frame1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    // Requests as bytes, a reply awaited for 1.5 s, its absence shown in the
    // status bar: the link's defaults but for the wait.
    LinkOptions o;
    o.modoEspera = LinkOptions::Espera::Relogio;
    criarLink(o);
}

void frmRTC::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Clearing mParar lets each tick send a read request; a nonzero value skips the request but
    // still updates the PC date and time labels.
    mParar = 0;
    abrirPorta();
    tmrTimer2->start();
}

void frmRTC::tmrTimer2_Timer()
{
    if (fechando())
        return;
    if (mParar == 0) {
        link()->TxFr(Relogio::pedidoLeitura(estado().endereco()));
        // The reply is decoded only when it arrived and the screen did not start closing during
        // the wait, so a closing screen's labels are not written.
        if (link()->RxFr(Relogio::kRespostaLeitura) && !fechando())
            mostrar(Relogio::decodificar(link()->resposta()));
    }
    if (fechando())
        return;
    const QDateTime agora = ValoresFabrica::agoraPC();
    const QLocale loc = userLocale();
    Label4->setText(loc.toString(agora.date(), QLocale::ShortFormat));
    // The user's time format, without a zone name.
    QString f = loc.timeFormat(QLocale::LongFormat);
    // Removing every 't' drops the zone-name specifier, and trimmed() removes the space it leaves:
    // "HH:mm:ss t" becomes "HH:mm:ss".
    f.remove(QLatin1Char('t'));
    Label3->setText(loc.toString(agora.time(), f.trimmed()));
}

bool frmRTC::Command1_Click()
{
    const QDateTime agora = ValoresFabrica::agoraPC();
    const QDate d = agora.date();
    const QTime t = agora.time();
    // The frame takes the PC time split into fields, seconds first, addressed to whatever
    // enderecoSet() returns.
    const QString quadro = Relogio::quadroEscrita(enderecoSet(), t.second(), t.minute(), t.hour(), d.day(), d.month(),
                                                  d.year());
    return enviar(quadro, Check1->isChecked());
}

bool frmRTC::Command2_Click()
{
    // When anoParaSet yields no value, nothing is sent and the screen stays as it is.
    const auto ano = anoParaSet();
    if (!ano)
        return false;
    return enviar(quadroDigitado(enderecoSet(), *ano), Check1->isChecked());
}

bool frmRTC::enviar(const QString& quadro, bool broadcast)
{
    if (fechando())
        return false;
    // Only the box sets every clock of the network.
    const LinkSerial::Difusao permitida(*link(), broadcast);
    const LinkSerial::TxResult r = link()->TxFr(quadro);
    if (r == LinkSerial::TxResult::Closing)
        return false;
    bool ok = false;
    // Only a frame that was Sent or NotSent is waited on; any other result skips the wait and
    // counts as no answer.
    if (r == LinkSerial::TxResult::Sent || r == LinkSerial::TxResult::NotSent)
        ok = link()->RxFr(Relogio::kRespostaEscrita);
    if (fechando())
        return false;
    // A broadcast gets no answer: its wait is all there is to it.
    if (ok || (broadcast && r == LinkSerial::TxResult::Sent)) {
        close();
        return true;
    }
    // Any outcome other than closing or success leaves the screen open with the link's failure
    // text in panel 1.
    setStatusPanel(1, link()->textoFalha());
    return false;
}
