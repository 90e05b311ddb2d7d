#include "link/linkserial.h"

#include "core/conv.h"
#include "link/frame.h"
#include "link/resposta.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QProgressBar>
#include <QThread>
#include <QVarLengthArray>
#include <cstring>

namespace {
// Counts a wait on the link's stack for as long as it runs.
struct WaitScope {
    explicit WaitScope(int& depth, LinkSerial* link, std::function<void()> ended)
        : depth_(depth), ended_(std::move(ended)) { ++depth_; Q_UNUSED(link); }
    ~WaitScope() { if (--depth_ == 0) ended_(); }
    int& depth_;
    std::function<void()> ended_;
};

// n + 1 zero bytes, reusing the buffer's memory where it can.
void zeros(QByteArray& b, int n)
{
    b.fill('\0', n + 1);
}
} // namespace

LinkSerial::LinkSerial(const LinkOptions& options, LinkHost* host, LinkShared& shared, QObject* parent)
    : QObject(parent), opt_(options), host_(host), shared_(shared)
{
    if (opt_.variantePrincipal) {
        opt_.bufferGlobal = LinkOptions::Global::On;
        opt_.modoEnvio = LinkOptions::Envio::Bytes;
        opt_.modoEspera = LinkOptions::Espera::Timer;
    }
}

LinkSerial::~LinkSerial()
{
    if (shared_.mainLink == this)
        shared_.mainLink = nullptr;
    fecharPorta();
}

QString LinkSerial::t(const char* key) const
{
    return host_ ? host_->text(QString::fromLatin1(key)) : QString();
}

PortError LinkSerial::abrirPorta(int porta, const Valor& parCom, bool avisar)
{
    fecharPorta();
    recusada_ = false;
    if (opt_.modoOffline && shared_.gPrtCnf != 1)
        return PortError::None;
    port_ = PortFactory::make();
    const PortError err = port_->open(porta, parCom.isText() ? parCom.toText() : QString());
    if (err != PortError::None) {
        const QString detail = port_->errorText();
        port_.reset();
        recusada_ = true;
        textoPorta_ = err == PortError::AlreadyOpen ? t("Msg123") : t("Msg122");
        avisoPorta_ = detail.isEmpty() ? textoPorta_ : textoPorta_ + QLatin1Char('\n') + detail;
        if (avisar)
            avisarPortaRecusada();
        return err;
    }
    porta_ = porta;
    connect(port_.get(), &SerialPort::lost, this, &LinkSerial::portaPerdida);
    return PortError::None;
}

void LinkSerial::avisoPorta(PortError err, const QString& detail)
{
    const QString msg = err == PortError::AlreadyOpen ? t("Msg123") : t("Msg122");
    DialogService::instance().msgBox(detail.isEmpty() ? msg : msg + QLatin1Char('\n') + detail,
                                     MsgButtons::OK, MsgIcon::Exclamation, t("Msg082"),
                                     host_ ? host_->dialogParent() : nullptr);
}

QString LinkSerial::textoEnderecoInvalido(const QString& endereco)
{
    return QStringLiteral("Endereço do instrumento inválido: ") + endereco;
}

bool LinkSerial::enderecoPermitido(const QByteArray& frame, const QString& nome)
{
    const bool ok = !frame.isEmpty() && (frame[0] != 0 || difusao_ || opt_.quadroDigitado);
    enderecoRecusado_ = !ok;
    if (!ok) {
        if (!nome.isEmpty())
            enderecoNome_ = nome;
        else if (!frame.isEmpty())
            enderecoNome_ = QStringLiteral("0");
        else
            enderecoNome_ = host_ ? host_->enderecoCompartilhado() : QString();   // no byte held it
    }
    return ok;
}

bool LinkSerial::avisarPortaRecusada()
{
    if (enderecoRecusado_) {
        DialogService::instance().msgBox(textoEnderecoInvalido(enderecoNome_), MsgButtons::OK, MsgIcon::Exclamation,
                                         t("Msg082"), host_ ? host_->dialogParent() : nullptr);
        return true;
    }
    if (perdida_)
        return true;   // its box was shown when it went
    if (!portaRecusada())
        return false;
    DialogService::instance().msgBox(avisoPorta_, MsgButtons::OK, MsgIcon::Exclamation, t("Msg082"),
                                     host_ ? host_->dialogParent() : nullptr);
    return true;
}

bool LinkSerial::naoEscrito(TxResult r)
{
    if (r == TxResult::Sent || r == TxResult::Closing)
        return false;
    avisarPortaRecusada();
    return true;
}

QString LinkSerial::textoFalha() const
{
    if (enderecoRecusado_)
        return textoEnderecoInvalido(enderecoNome_);
    return semPorta() ? textoPorta_ : t("Msg044");
}

void LinkSerial::fecharPorta()
{
    perdida_ = false;
    if (port_) {
        port_->close();
        port_.reset();
    }
}

// The port went away while open: it is closed already, and a wait on it has
// ended. The screen says so once, from the event loop rather than from
// within the port's notice, and stays offline: nothing opens the port again
// behind the user's back, since the name it had may by now stand for another
// device. A screen opened afterwards, or the port chosen again, opens it anew.
void LinkSerial::portaPerdida()
{
    if (perdida_)
        return;
    perdida_ = true;
    textoPorta_ = t("Msg122");
    const QString detail = port_ ? port_->errorText() : QString();
    QMetaObject::invokeMethod(this, [this, detail] {
        if (!closing())
            avisoPorta(PortError::NoSuchPort, detail);
    }, Qt::QueuedConnection);
}

int LinkSerial::tempoMinimoMs(int requestBytes, int replyBytes) const
{
    const LineSettings ls = port_ ? port_->lineSettings() : LineSettings{};
    return int(ls.msFor(requestBytes + replyBytes) + 0.999) + 100;
}

const QByteArray& LinkSerial::resposta() const
{
    if (opt_.viaPrincipal || opt_.bufferGlobal == LinkOptions::Global::On)
        return shared_.gBufRx;
    return reply_;
}

int LinkSerial::erro() const
{
    if (opt_.viaPrincipal || opt_.bufferGlobal != LinkOptions::Global::Off)
        return shared_.gErrRx;
    return errorFlag_;
}

void LinkSerial::setFechando()
{
    closing_ = true;
    Clock::instance().poke();
}

bool LinkSerial::fechando() const
{
    return closing();
}

bool LinkSerial::closing() const
{
    return closing_ || Clock::programEnding();
}

bool LinkSerial::waitClosing() const
{
    return closing() || (waitFor_ && waitFor_->closing());
}

void LinkSerial::finishWait()
{
    emit waitsEnded();
}

// ------------------------------------------------------------------ sending

bool LinkSerial::silencioAposQuadro()
{
    if (!semEspera_ || !port_)
        return !closing();
    semEspera_ = false;
    Clock& clock = Clock::instance();
    const int gap = std::max(2, int(std::ceil(port_->lineSettings().msFor(4))));
    const qint64 resto = txEndMs_ + gap - clock.nowMs();
    if (resto > 0 && !closing()) {
        WaitScope scope(waitDepth_, this, [this] { finishWait(); });
        clock.yieldWait(int(resto), [this] { return closing(); });
    }
    return !closing();
}

bool LinkSerial::guard()
{
    switch (opt_.guardaEnvio) {
    case LinkOptions::Guarda::Nenhuma:
        return true;
    case LinkOptions::Guarda::Yield:
        QCoreApplication::processEvents();
        return true;
    case LinkOptions::Guarda::Relogio:
        // A pause before every request, during which nothing else runs.
        Clock::instance().blockingWait(opt_.guardaRelogioMs + 1, [] { return false; },
                                       [](int ms) { QThread::msleep(quint64(ms)); return false; });
        return true;
    case LinkOptions::Guarda::Timer: {
        WaitScope scope(waitDepth_, this, [this] { finishWait(); });
        ++exchangeDepth_;
        if (host_)
            host_->setGuardActive(true);
        const int ms = qMax(50, host_ ? host_->guardDelayMs() : 50);
        Clock::instance().yieldWait(ms, [this] { return closing(); });
        if (host_)
            host_->setGuardActive(false);
        --exchangeDepth_;
        return !closing();
    }
    }
    return true;
}

LinkSerial::TxResult LinkSerial::TxFr(const QString& textoQuadro)
{
    // A screen sends the same few texts over and over: each is parsed once.
    if (lastFrame_.isEmpty() || textoQuadro != lastText_) {
        int campo = -1;
        const auto bytes = TextoQuadro::parse(textoQuadro, &campo);
        if (!bytes) {
            if (campo != 0 || opt_.quadroDigitado)
                return TxResult::BadFrame;
            // The address field is no byte: no instrument has that address.
            enderecoPermitido({}, textoQuadro.section(QLatin1Char(','), 0, 0).trimmed());
            return TxResult::EnderecoInvalido;
        }
        lastText_ = textoQuadro;
        lastFrame_ = withCrc(*bytes);
    }
    return send(lastFrame_, textoQuadro);
}

LinkSerial::TxResult LinkSerial::TxBytes(const QByteArray& semCrc)
{
    return send(withCrc(semCrc), TextoQuadro::fromBytes(semCrc));
}

LinkSerial::TxResult LinkSerial::TxFrsCRC(const QByteArray& bytes)
{
    return send(bytes, TextoQuadro::fromBytes(bytes));
}

LinkSerial::TxResult LinkSerial::send(const QByteArray& frame, const QString& texto, bool enderecoVisto)
{
    if (exchangeDepth_ > 0)
        return TxResult::Busy;   // one exchange at a time on a screen
    if (closing())
        return TxResult::Closing;
    // Off line, with the port not configured, the frame is only recorded:
    // its address is not used (the replay puts the address in front).
    const bool paraLinha = !opt_.modoOffline || shared_.gPrtCnf == 1;
    if (!enderecoVisto && (paraLinha || frame.isEmpty()) && !enderecoPermitido(frame))
        return TxResult::EnderecoInvalido;   // nothing is written, nothing recorded
    enderecoRecusado_ = false;
    if (!guard())
        return TxResult::Closing;
    if (closing())
        return TxResult::Closing;

    request_ = frame;
    if (opt_.viaPrincipal) {
        shared_.gFrTx = texto;
        LinkSerial* main = shared_.mainLink;
        if (!main || main == this || !main->portaAberta())
            return TxResult::NotSent;
        return main->send(frame, texto, true);
    }
    if (opt_.variantePrincipal)
        shared_.gFrTx = texto;

    TxResult result = TxResult::NotSent;
    if (paraLinha && portaAberta()) {
        if (!silencioAposQuadro())
            return TxResult::Closing;
        if (opt_.esvaziaAoEnviar)
            port_->clearInput();
        port_->write(frame);
        txEndMs_ = Clock::instance().nowMs() + qint64(port_->lineSettings().msFor(frame.size()) + 0.999);
        semEspera_ = true;
        result = TxResult::Sent;
        if (opt_.variantePrincipal && host_)
            host_->setStatusPanel(1, QStringLiteral(" TX - ") + conv::str(frame.size()) + QStringLiteral(" Bytes"));
        emit enviado();
    }
    if (opt_.modoOffline) {
        shared_.gBufFr = frame;
        shared_.gNrBufFr = int(frame.size()) - 1;
        if (shared_.recorder)
            shared_.recorder->Slv_Dd(frame);
        if (result != TxResult::Sent)
            result = TxResult::Recorded;
    }
    return result;
}

// ---------------------------------------------------------------- receiving

bool LinkSerial::TxRx(const QString& textoQuadro, int n)
{
    const TxResult r = TxFr(textoQuadro);
    // A frame refused for its address goes on to RxFr, which fails at once
    // and says why.
    if (r == TxResult::BadFrame || r == TxResult::Busy || r == TxResult::Closing) {
        if (r == TxResult::BadFrame)
            errorFlag_ = 1;
        return false;
    }
    return RxFr(n);
}

bool LinkSerial::RxFr(int n)
{
    if (exchangeDepth_ > 0)
        return false;   // refused: another exchange of this screen is waiting
    if (closing()) {
        if (opt_.saiAoFechar != LinkOptions::Fechar::AntesDoEnvio)
            errorFlag_ = 1;
        return false;
    }
    if (opt_.modoOffline && shared_.gPrtCnf == 0)
        return erro() == 0;

    if (opt_.viaPrincipal) {
        LinkSerial* main = shared_.mainLink;
        if (main && main != this && main->portaAberta() && !enderecoRecusado_) {
            // The wait is this screen's too: the screen is not taken away
            // before it returns.
            WaitScope scope(waitDepth_, this, [this] { finishWait(); });
            // Closing this screen ends the wait as it ends a wait of its own.
            main->waitFor_ = this;
            const bool ok = main->RxFr(n);
            main->waitFor_ = nullptr;
            if (!ok && closing())
                shared_.gErrRx = 1;   // the wait ended unanswered, not with a reply
            recvCount_ = shared_.gNrRx;
            return ok;
        }
        // No line to the instrument, or no frame sent: a failure, reported
        // with its cause.
        zeros(shared_.gBufRx, n);
        shared_.gErrRx = 1;
        recvCount_ = 0;
        avisoTimeout(0);
        return false;
    }

    int timeout = opt_.timeoutMs;
    if (opt_.variantePrincipal) {
        if (shared_.gTmrOut.toNumber() < 500)
            shared_.gTmrOut = 500;
        timeout = int(shared_.gTmrOut.toNumber());
    } else if (opt_.modoEspera == LinkOptions::Espera::Relogio) {
        timeout = opt_.esperaRelogioMs;
    }
    return receive(n, qMax(timeout, tempoMinimoMs(int(request_.size()), n)));
}

bool LinkSerial::receive(int n, int timeoutMs)
{
    if (opt_.modoEnvio == LinkOptions::Envio::Bytes)
        zeros(reply_, n);
    if (opt_.variantePrincipal)
        zeros(shared_.gBufRx, n);
    errorFlag_ = 0;
    if (opt_.bufferGlobal != LinkOptions::Global::Off)
        shared_.gErrRx = 0;
    if (opt_.contaTimeout && host_)
        host_->showTimeoutCounter(timeoutCount_);

    if (!portaAberta() || enderecoRecusado_) {
        failTimeout(0);   // nothing went out, so nothing can come back
        return false;
    }

    const bool blocking = opt_.modoEspera == LinkOptions::Espera::Relogio && !opt_.variantePrincipal;
    switch (awaitReply(n, timeoutMs, blocking)) {
    case FimEspera::Fechando:
        // The screen or the program is going away: end without any report.
        if (opt_.saiAoFechar != LinkOptions::Fechar::AntesDoEnvio)
            errorFlag_ = 1;
        return false;
    case FimEspera::Tempo:
        failTimeout(seen_);
        return false;
    case FimEspera::SemPorta:
        // The port went away meanwhile: as an exchange without a port.
        failTimeout(0);
        return false;
    case FimEspera::Resposta:
        break;
    }
    return checkReply(n);
}

// The reply bytes buffered so far. An adapter that echoes what it sends puts
// the request in front of the reply: once the bytes begin with a whole copy
// of the request, the copy is dropped. While they are still a copy of the
// request's first bytes an echo may be on its way, and the count is -1.
int LinkSerial::bufferedReply()
{
    const int count = port_ ? port_->bytesAvailable() : 0;
    if (!echoCheck_ || count == 0)
        return count;
    const int len = int(request_.size());
    const int k = qMin(count, len);
    QVarLengthArray<char, 32> head(k);
    const int got = port_->peek(head.data(), k);
    if (got < k || std::memcmp(head.constData(), request_.constData(), size_t(k)) != 0) {
        echoCheck_ = false;   // not an echo (or the port cannot tell)
        return count;
    }
    if (k < len)
        return -1;
    port_->skip(len);
    echoCheck_ = false;
    shared_.portasComEco.insert(porta_);   // this line echoes
    return count - len;
}

// Whether a copy of the request at the head of what comes is an adapter's
// echo rather than the reply. A reply of another length cannot be such a copy.
// One of the request's length repeats the request where the instrument
// confirms an order (writing a coil or a register, a command of function 65):
// there the copy is the reply, unless the line is known to echo, where the
// first copy is the echo and the reply comes behind it. Only a read answers
// with other bytes.
bool LinkSerial::mayBeEcho(const QByteArray& request, int n, bool lineEchoes)
{
    if (request.size() < 2)
        return false;
    if (n != request.size() || lineEchoes)
        return true;
    switch (std::uint8_t(request[1])) {
    case CodFuncao::LerEntradas:
    case CodFuncao::LerHolding:
    case CodFuncao::LerInput:
    case CodFuncao::LerRam:
    case CodFuncao::LerEeprom:
        return true;
    default:
        return false;
    }
}

// Waits for exactly n reply bytes after a request went out. The reply is
// complete only when the count is n when seen; with `blocking` no window
// event is handled meanwhile. A port that goes away ends the wait at once.
LinkSerial::FimEspera LinkSerial::awaitReply(int n, int timeoutMs, bool blocking)
{
    semEspera_ = false;   // a reply, or a whole time-out, follows this frame
    echoCheck_ = opt_.validaResposta && mayBeEcho(request_, n, shared_.portasComEco.contains(porta_));
    auto complete = [this, n] { return waitClosing() || !portaAberta() || bufferedReply() == n; };
    Clock::WaitEnd end;
    {
        WaitScope scope(waitDepth_, this, [this] { finishWait(); });
        ++exchangeDepth_;
        Clock& clock = Clock::instance();
        if (blocking)
            end = clock.blockingWait(timeoutMs, complete, [this](int ms) { return port_ && port_->waitForReadyRead(ms); });
        else
            end = clock.portWait(timeoutMs, complete);
        --exchangeDepth_;
    }
    if (waitClosing())
        return FimEspera::Fechando;
    if (!portaAberta())
        return FimEspera::SemPorta;
    const int count = bufferedReply();
    seen_ = count < 0 ? port_->bytesAvailable() : count;
    if (count == n && end == Clock::WaitEnd::Done)
        return FimEspera::Resposta;
    // Bytes that only began like the request and never grew into an echo:
    // exactly n of them are the reply.
    if (count < 0 && seen_ == n) {
        echoCheck_ = false;
        return FimEspera::Resposta;
    }
    return FimEspera::Tempo;
}

void LinkSerial::failTimeout(int count)
{
    recvCount_ = count;
    if (opt_.variantePrincipal) {
        shared_.gNrRx = count;
        shared_.gErrRx = 1;
        if (host_)
            host_->setStatusPanel(1, textoFalha());
    } else {
        avisoTimeout(count);
    }
    errorFlag_ = 1;
    if (opt_.bufferGlobal != LinkOptions::Global::Off)
        shared_.gErrRx = 1;
    if (opt_.contaTimeout)
        ++timeoutCount_;
}

void LinkSerial::avisoTimeout(int count)
{
    if (!host_)
        return;
    const bool caixa = opt_.avisoTimeout == LinkOptions::Aviso::Caixa
        || opt_.avisoTimeout == LinkOptions::Aviso::CaixaTraduzida;
    if (caixa && avisarPortaRecusada())
        return;   // the port, not the instrument
    switch (opt_.avisoTimeout) {
    case LinkOptions::Aviso::Status:
    case LinkOptions::Aviso::StatusFixo:
        host_->setStatusPanel(1, textoFalha());
        break;
    case LinkOptions::Aviso::Caixa:
        DialogService::instance().msgBox(QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ")
                                             + conv::str(count),
                                         MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"),
                                         host_->dialogParent());
        break;
    case LinkOptions::Aviso::CaixaTraduzida:
        DialogService::instance().msgBox(t("Msg083"), MsgButtons::OK, MsgIcon::Information, t("Msg082"),
                                         host_->dialogParent());
        break;
    case LinkOptions::Aviso::Contagem:
        host_->showReceivedCount(count);
        break;
    case LinkOptions::Aviso::Nenhum:
        break;
    }
}

// A reply counts only when it comes from the instrument asked and answers the
// function asked.
bool LinkSerial::fromAskedInstrument(const QByteArray& frame) const
{
    return respondePedido(request_, frame);
}

bool LinkSerial::checkReply(int n)
{
    const QByteArray got = port_->readAll();   // everything buffered, even a late byte
    recvCount_ = n;
    const QByteArray& frame = got;   // its first n bytes are the frame
    const bool crcOk = crcMatches(got, n);
    const bool asked = fromAskedInstrument(frame);

    if (opt_.variantePrincipal) {
        shared_.gNrRx = n;
        if (host_)
            host_->setStatusPanel(1, QString());
        const bool ok = crcOk && (!opt_.validaResposta || asked);
        if (!ok) {
            shared_.gErrRx = 1;
            errorFlag_ = 1;
            if (host_)
                host_->setStatusPanel(1, crcOk ? t("Msg044") : QStringLiteral(" Erro de CRC "));
            return false;
        }
        shared_.gBufRx = got;
        reply_ = got;
        if (host_)
            host_->setStatusPanel(1, QStringLiteral(" RX - ") + conv::str(n) + QStringLiteral(" Bytes"));
        return true;
    }

    if (opt_.avisoTimeout == LinkOptions::Aviso::Status && host_)
        host_->setStatusPanel(1, QString());
    if (opt_.avisoTimeout == LinkOptions::Aviso::Contagem && host_)
        host_->showReceivedCount(n);

    const bool checksCrc = opt_.verificaCRC != LinkOptions::Crc::Nao;
    if (checksCrc) {
        crcFlag_ = crcOk ? 0 : 1;
        if (!crcOk && opt_.verificaCRC == LinkOptions::Crc::Aviso && host_)
            host_->setStatusPanel(1, QStringLiteral("Erro CRC"));
    }
    if (opt_.validaResposta && !(crcOk && asked)) {
        // A damaged reply, or one from another instrument or for another
        // function, is never handed over as data.
        if (checksCrc && !crcOk) {
            errorFlag_ = 1;
            if (opt_.bufferGlobal != LinkOptions::Global::Off)
                shared_.gErrRx = 1;
        } else {
            failTimeout(n);
        }
        recvCount_ = n;
        return false;
    }
    reply_ = got;
    if (opt_.bufferGlobal == LinkOptions::Global::On)
        shared_.gBufRx = got;
    if (opt_.bufferGlobal != LinkOptions::Global::Off)
        shared_.gErrRx = 0;
    return !checksCrc || crcOk;
}

// ------------------------------------------------------- frames built in place

LinkSerial::Direto LinkSerial::TxRxDireto(const QByteArray& quadro, int n, bool aposEnvio)
{
    if (exchangeDepth_ > 0)
        return Direto::Ocupado;   // one exchange at a time on a screen
    if (closing())
        return Direto::Fechando;
    if (opt_.modoEnvio == LinkOptions::Envio::Bytes)
        zeros(reply_, n);
    request_ = quadro;
    auto done = [this](int flag, int count, Direto r) {
        errorFlag_ = flag;
        recvCount_ = count;
        if (opt_.bufferGlobal != LinkOptions::Global::Off)
            shared_.gErrRx = flag;
        return r;
    };
    if (!enderecoPermitido(quadro))
        return done(1, 0, Direto::EnderecoInvalido);   // nothing goes out
    if (!portaAberta())
        return done(1, 0, Direto::SemPorta);

    Clock& clock = Clock::instance();
    if (!silencioAposQuadro())
        return done(1, 0, Direto::Fechando);
    port_->clearInput();
    port_->write(quadro);
    txEndMs_ = clock.nowMs() + qint64(port_->lineSettings().msFor(int(quadro.size())) + 0.999);
    semEspera_ = true;
    errorFlag_ = 0;
    if (aposEnvio) {
        WaitScope scope(waitDepth_, this, [this] { finishWait(); });
        ++exchangeDepth_;
        const qint64 pending = txEndMs_ - clock.nowMs();
        if (pending > 0)
            clock.yieldWait(int(pending), [this] { return closing(); });
        --exchangeDepth_;
    }
    if (closing())
        return done(1, 0, Direto::Fechando);
    const int timeout = qMax(opt_.timeoutMs, tempoMinimoMs(int(quadro.size()), n));
    const FimEspera fim = awaitReply(n, timeout, false);
    if (fim == FimEspera::Fechando)
        return done(1, 0, Direto::Fechando);
    if (fim == FimEspera::SemPorta)
        return done(1, 0, Direto::SemPorta);
    if (fim == FimEspera::Tempo)
        return done(1, seen_, Direto::SemResposta);

    const QByteArray got = port_->readAll();   // everything buffered, even a late byte
    const QByteArray& frame = got;   // its first n bytes are the frame
    const bool crcOk = crcMatches(got, n);
    crcFlag_ = crcOk ? 0 : 1;
    if (!crcOk)
        return done(1, n, Direto::ErroCRC);
    if (opt_.validaResposta && !fromAskedInstrument(frame))
        return done(1, n, Direto::SemResposta);
    reply_ = got;
    if (opt_.bufferGlobal == LinkOptions::Global::On)
        shared_.gBufRx = got;
    return done(0, n, Direto::Resposta);
}

// ------------------------------------------------------------ fixed reading

bool LinkSerial::LeituraFixa(int endereco, int first, int count, ClockTimer* polling,
                             const std::function<void(bool erroCRC)>& aoFalhar)
{
    busy_ = true;
    if (polling)
        polling->stop();
    const int n = replyLenRegisters(count);
    // Where the address is not an instrument's nothing is ever sent, and
    // each round fails as without a port, naming the address.
    const QByteArray req = QuadroModbus::pedidoLeitura(endereco, CodFuncao::LerHolding, first, count);
    const bool enderecoOk = enderecoPermitido(req, QString::number(endereco));
    bool ok = false;
    // Sent again after every failure, until a reply comes or the screen (or
    // the program) closes.
    while (!closing()) {
        if (exchangeDepth_ > 0)
            break;
        request_ = req;
        const int timeout = qMax(opt_.timeoutMs, tempoMinimoMs(int(req.size()), n));
        zeros(reply_, n);
        errorFlag_ = 0;
        if (!enderecoOk || !portaAberta()) {
            // Without a port (or an address) no reply can ever come: wait out one time-out per
            // round so that the screen stays usable.
            WaitScope scope(waitDepth_, this, [this] { finishWait(); });
            Clock::instance().yieldWait(timeout, [this] { return closing(); });
            if (closing())
                break;
            if (aoFalhar)
                aoFalhar(false);
            failTimeout(0);
            continue;
        }
        if (!silencioAposQuadro())
            break;
        port_->clearInput();
        port_->write(req);
        txEndMs_ = Clock::instance().nowMs() + qint64(port_->lineSettings().msFor(int(req.size())) + 0.999);
        semEspera_ = true;
        const FimEspera fim = awaitReply(n, timeout, false);
        if (fim == FimEspera::Fechando)
            break;
        if (fim == FimEspera::SemPorta)
            continue;   // the port went away: as without one
        if (fim == FimEspera::Tempo) {
            errorFlag_ = 1;
            recvCount_ = seen_;
            if (aoFalhar)
                aoFalhar(false);
            if (host_)
                host_->setStatusPanel(1, t("Msg044"));
            continue;
        }
        const QByteArray got = port_->readAll();
        recvCount_ = n;
        const QByteArray& frame = got;   // its first n bytes are the frame
        const bool crcOk = crcMatches(got, n);
        crcFlag_ = crcOk ? 0 : 1;
        if (!crcOk || frame[0] != req[0] || frame[1] != req[1]) {
            // A damaged reply, or one from another instrument, is no reply:
            // the same request goes out again.
            errorFlag_ = 1;
            if (aoFalhar)
                aoFalhar(!crcOk);
            if (host_)
                host_->setStatusPanel(1, t("Msg044"));
            continue;
        }
        reply_ = got;
        if (host_)
            host_->setStatusPanel(1, QString());
        ok = true;
        break;
    }
    busy_ = false;
    if (polling && !closing())
        polling->start();
    return ok;
}

// ------------------------------------------------------------------- delays

bool LinkSerial::DelT(int ms, int n)
{
    return DelT4(ms, n, nullptr);
}

bool LinkSerial::DelT4(int ms, int n, QProgressBar* barra)
{
    WaitScope scope(waitDepth_, this, [this] { finishWait(); });
    Clock& clock = Clock::instance();
    // A pause after a frame that gets no reply starts when the frame has left.
    const qint64 pending = txEndMs_ - clock.nowMs();
    if (pending > 0)
        clock.yieldWait(int(pending), [this] { return closing(); });
    if (barra)
        barra->setValue(0);
    int k = 0;
    do {
        ++k;
        if (barra)
            barra->setValue(n > 0 ? qMin(100, 100 * k / n) : 100);
        clock.yieldWait(ms, [this] { return closing(); });
    } while (k < n && !closing());
    if (barra && !closing())
        barra->setValue(0);
    return !closing();
}

bool LinkSerial::pausaDesdeEnvio(int ms)
{
    WaitScope scope(waitDepth_, this, [this] { finishWait(); });
    Clock& clock = Clock::instance();
    const qint64 resto = txEndMs_ + ms - clock.nowMs();
    if (resto > 0 && !closing())
        clock.yieldWait(int(resto), [this] { return closing(); });
    return !closing();
}
