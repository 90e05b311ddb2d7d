#include "modem/modemlink.h"

#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/serialport.h"

#include <QLabel>
#include <QPointer>

namespace {
// The main window's first status panel as the link's host.
class PainelHost : public LinkHost {
public:
    PainelHost(ProgramState& st, QLabel* painel, QWidget* janela) : st_(st), painel_(painel), janela_(janela) {}
    void setStatusPanel(int panel, const QString& text) override
    {
        if (panel == 1 && painel_)
            painel_->setText(text);
    }
    QString statusPanel(int panel) const override
    {
        return panel == 1 && painel_ ? painel_->text() : QString();
    }
    QString text(const QString& key) const override { return st_.texto(key); }
    QWidget* dialogParent() override { return janela_; }

private:
    ProgramState& st_;
    QPointer<QLabel> painel_;
    QPointer<QWidget> janela_;
};

const QString kSemPortadora = QStringLiteral("NO CARRIER");
} // namespace

ModemLink::ModemLink(ProgramState& st, LinkHost* host, QObject* parent)
    : QObject(parent), st_(st), host_(host)
{
    iniciar();
}

ModemLink::ModemLink(ProgramState& st, QLabel* painel1, QWidget* parent)
    : QObject(parent), st_(st), hostProprio_(std::make_unique<PainelHost>(st, painel1, parent))
{
    host_ = hostProprio_.get();
    iniciar();
}

void ModemLink::iniciar()
{
    setObjectName(QStringLiteral("ModemLink"));
    LinkOptions o;
    o.variantePrincipal = true;
    link_ = new LinkSerial(o, host_, st_, this);
    link_->setObjectName(QStringLiteral("MSComm1"));
    recepcao_ = new RecepcaoModem(st_, [this](const QString& t) { painel(t); }, this);
    recepcao_->setForaDaEspera([this] { verificarPortadora(); });
    // Bytes kept for RxDd belong to the request before; a new one drops them.
    connect(link_, &LinkSerial::enviado, this, [this] { retidos_.clear(); });
    // What a failed wait left behind is looked at once the exchange is over
    // (the receiver takes its reply only after its wait has ended).
    connect(link_, &LinkSerial::waitsEnded, this, [this] {
        Clock::instance().schedule(0, this, [this] { verificarPortadora(); });
    });
}

ModemLink::~ModemLink()
{
    fechar();
}

const QStringList& ModemLink::itensLigacao()
{
    static const QStringList itens = {
        QStringLiteral("mnuDesc"),   QStringLiteral("mnuIndMdm"), QStringLiteral("mnuMdRgEv"),
        QStringLiteral("mnuLerMmss"), QStringLiteral("mnuRTC_01"), QStringLiteral("mnuFuncGnc"),
    };
    return itens;
}

bool ModemLink::portaAberta() const
{
    return link_ && link_->portaAberta();
}

void ModemLink::painel(const QString& texto)
{
    if (host_)
        host_->setStatusPanel(1, texto);
}

void ModemLink::fechar()
{
    if (recepcao_) {
        recepcao_->ligar(nullptr);
        recepcao_->timer()->stop();
    }
    if (link_)
        link_->fecharPorta();
    if (st_.mainLink == link_)
        st_.mainLink = nullptr;
    retidos_.clear();
    porta_ = 0;
    parCom_.clear();
}

void ModemLink::mnuCnt_Click()
{
    const int porta = st_.porta();
    const QString parCom = st_.gParCom.toText();
    // An open port is kept when it already is the one chosen (a call in
    // progress stays up); otherwise it is opened anew with the settings now.
    if (!portaAberta() || porta != porta_ || parCom != parCom_) {
        fechar();
        if (link_->abrirPorta(porta, st_.gParCom) != PortError::None || !link_->portaAberta())
            return;   // reported once by the link; nothing is enabled or dialled
        porta_ = porta;
        parCom_ = parCom;
        recepcao_->ligar(link_->porta());
        st_.mainLink = link_;
    }
    emit itensLigacaoHabilitados(true);

    if (st_.gMdmCnx == 1)
        return;   // direct line: nothing to dial
    retidos_.clear();
    link_->porta()->write(linhaModem(st_.gMdmCmd.toText() + st_.gMdmFone.toText()));
    st_.gMdmEst = 1;
    painel(QString());
}

void ModemLink::mnuDesc_Click()
{
    fechar();
    painel(QStringLiteral(" Disconnected"));
    st_.gMdmEst = 0;
    emit itensLigacaoHabilitados(false);
}

LinkSerial::TxResult ModemLink::TxFr()
{
    retidos_.clear();
    return link_->TxFr(st_.gFrTx);
}

bool ModemLink::RxFr(int n)
{
    return link_->RxFr(n);
}

bool ModemLink::portadoraPerdida(const QByteArray& bytes)
{
    const QString texto = cp1252::decode(bytes);
    const qsizetype i = texto.indexOf(kSemPortadora);
    if (i < 0)
        return false;
    const ResultadoModem r = LerModemTexto(texto.mid(i));
    painel(r.linha);
    st_.gMdmEst = 0;
    return true;
}

void ModemLink::verificarPortadora()
{
    if (!(st_.gMdmEst == 2) || !portaAberta() || link_->emEspera())
        return;
    SerialPort* p = link_->porta();
    if (p->bytesAvailable() == 0)
        return;
    retidos_ += p->readAll();
    if (portadoraPerdida(retidos_))
        retidos_.clear();
}

void ModemLink::RxDd()
{
    SerialPort* p = portaAberta() ? link_->porta() : nullptr;
    st_.gNrRx = int(retidos_.size()) + (p ? p->bytesAvailable() : 0);
    if (st_.gNrRx == 0) {
        // Nothing came: from the instrument, or from a port that is refused or gone.
        painel(link_ ? link_->textoFalha() : st_.texto(QStringLiteral("Msg044")));
        st_.gErrRx = 1;
        return;
    }
    if (st_.gTmrOut.isUnset() || st_.gTmrOut.toNumber() < kTmrOutMinMs)
        st_.gTmrOut = kTmrOutMinMs;
    st_.gErrRx = 0;
    QByteArray bytes = retidos_;
    retidos_.clear();
    if (p)
        bytes += p->readAll();
    st_.gNrRx = int(bytes.size());
    st_.gBufRx = bytes;
    if (st_.gMdmEst == 2 && cp1252::decode(bytes).contains(kSemPortadora))
        st_.gMdmEst = 0;
    painel(QStringLiteral(" RX - ") + conv::str(st_.gNrRx) + QStringLiteral(" Bytes"));
    // Fewer than three bytes cannot hold a CRC: a damaged reply.
    if (bytes.size() < 3 || !crcMatches(bytes)) {
        st_.gErrRx = 1;
        painel(QStringLiteral(" Erro de CRC "));
    }
}

ModemLink* modemLinkDe(const ProgramState& st)
{
    if (st.janelaPrincipal)
        if (auto* m = st.janelaPrincipal->findChild<ModemLink*>())
            return m;
    if (st.mainLink)
        return qobject_cast<ModemLink*>(st.mainLink->parent());
    return nullptr;
}

Valor limitarTmrOut(const Valor& tmrOut)
{
    if (tmrOut.isUnset())
        return tmrOut;
    const double ms = tmrOut.toNumber();
    if (!(ms <= kTmrOutMaxMs))
        return Valor(kTmrOutMaxMs);
    return tmrOut;
}
