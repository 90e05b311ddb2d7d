#include "classic/service/frmrtc01.h"

#include "platform/clock.h"

#include <QDir>

frmRTC_01::frmRTC_01(ProgramState& st) : TelaRelogio(st, QStringLiteral("frmRTC_01"))
{
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    LinkOptions o;
    o.viaPrincipal = true;
    // The main link reports on the main window; this screen's own panel
    // speaks only when there is no main link to ask.
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

void frmRTC_01::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    mParar = 0;
    tmrTimer2->start();
}

void frmRTC_01::tmrTimer2_Timer()
{
    if (ocupado_ || fechando())
        return;
    if (pendente_) {
        executarSet();
        return;
    }
    if (mParar != 0)
        return;
    ocupado_ = true;
    const LinkSerial::TxResult r = link()->TxFr(Relogio::pedidoLeitura(estado().endereco()));
    bool ok = false;
    if (r == LinkSerial::TxResult::Sent || r == LinkSerial::TxResult::NotSent)
        ok = link()->RxFr(Relogio::kRespostaLeitura);
    ocupado_ = false;
    if (fechando())
        return;
    // A frame refused for its address never reaches the main link, whose
    // panel would report: this screen's panel names the address until a
    // reading comes.
    if (r == LinkSerial::TxResult::EnderecoInvalido)
        setStatusPanel(1, link()->textoFalha());
    else if (ok && !statusPanel(1).isEmpty())
        setStatusPanel(1, QString());
    if (ok && estado().gErrRx == 0)
        mostrar(Relogio::decodificar(estado().gBufRx));
    if (pendente_)
        executarSet();
}

void frmRTC_01::Command2_Click()
{
    const auto ano = anoParaSet();
    if (!ano)
        return;
    pendente_ = Set{quadroDigitado(enderecoSet(), *ano - 2000), Check1->isChecked()};
    if (!ocupado_)
        executarSet();
}

void frmRTC_01::executarSet()
{
    if (fechando() || !pendente_)
        return;
    const Set s = *pendente_;
    ocupado_ = true;
    // Only the box sets every clock of the network.
    const LinkSerial::Difusao permitida(*link(), s.broadcast);
    const LinkSerial::TxResult r = link()->TxFr(s.quadro);
    if (r == LinkSerial::TxResult::Busy) {
        // Another screen is using the main link: try again at the next tick.
        ocupado_ = false;
        return;
    }
    pendente_.reset();
    bool ok = false;
    if (r == LinkSerial::TxResult::Sent || r == LinkSerial::TxResult::NotSent)
        ok = link()->RxFr(Relogio::kRespostaEscrita) && estado().gErrRx == 0;
    ocupado_ = false;
    if (fechando())
        return;
    if (ok || (s.broadcast && r == LinkSerial::TxResult::Sent))
        close();
    else if (r == LinkSerial::TxResult::EnderecoInvalido)
        setStatusPanel(1, link()->textoFalha());   // nothing was sent: the address is no instrument's
}
