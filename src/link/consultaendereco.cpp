/*
 * Asks the one instrument of an RS232 link for its address and stores it in the shared gEndereco.
 * ConsultaEndereco answers NotAsked for any other link type. Otherwise it holds broadcast
 * permission for the whole call and sends the query one of two ways: through the screen's TxFr and
 * RxFr, or as a prebuilt frame retried up to tentativas times. Only the prebuilt path pauses and
 * restarts the polling timer and shows the no-answer box. Every path reports the shared address as
 * it stands afterwards, whether found or kept.
 */
#include "link/consultaendereco.h"

#include "core/conv.h"
#include "link/frame.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace {
constexpr int kReplyLen = 5;

bool isRs232(const Valor& gTpCmn)
{
    // An unset link type counts as not RS232, so nothing is sent.
    return !gTpCmn.isUnset() && gTpCmn.toNumber() == 232;
}

// The address named in a full reply; 0 names no instrument.
int addressIn(const QByteArray& reply)
{
    // A reply of two bytes or fewer reads 0, the same as a failed query.
    return reply.size() > 2 ? std::uint8_t(reply[2]) : 0;
}

void showNoAnswer(LinkSerial& link, ConsultaOpcoes::Aviso aviso, int count)
{
    LinkHost* host = link.host();
    // Without a host, the message keys resolve to empty texts and the box has no parent.
    auto t = [host](const char* key) { return host ? host->text(QString::fromLatin1(key)) : QString(); };
    QString text;
    QString title;
    switch (aviso) {
    case ConsultaOpcoes::Aviso::Instrumento:
        text = QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(count);
        title = QStringLiteral("Aviso");
        break;
    case ConsultaOpcoes::Aviso::Indicacao:
        text = t("Msg044");
        title = t("Msg043");
        break;
    case ConsultaOpcoes::Aviso::Configuracao:
        text = t("Msg044");
        title = t("Msg081");
        break;
    }
    DialogService::instance().msgBox(text, MsgButtons::OK, MsgIcon::Information, title,
                                     host ? host->dialogParent() : nullptr);
}

ConsultaResultado throughLink(LinkSerial& link, Valor& gEndereco)
{
    ConsultaResultado r;
    // This path sends at most once, so envios is 1 even when the write did not go out.
    r.envios = 1;
    // A request that did not go out (an offline screen only records it) gets
    // no reply, whatever the receiver says about its old buffer.
    const bool sent = link.TxFr(QStringLiteral("00,65")) == LinkSerial::TxResult::Sent;
    const bool ok = link.RxFr(kReplyLen) && sent;
    // A closing screen takes precedence over any reply that was received.
    if (link.fechando()) {
        r.estado = ConsultaResultado::Estado::Closed;
    } else if (ok && addressIn(link.resposta()) != 0) {
        gEndereco = addressIn(link.resposta());
        r.estado = ConsultaResultado::Estado::Found;
    } else {
        r.estado = ConsultaResultado::Estado::NoAnswer;
    }
    r.endereco = int(gEndereco.toInt());
    return r;
}

ConsultaResultado builtInPlace(LinkSerial& link, Valor& gEndereco, const ConsultaOpcoes& op)
{
    using Estado = ConsultaResultado::Estado;
    ConsultaResultado r;
    const QByteArray query = withCrc(QByteArray("\x00\x41", 2));   // 00 41 C1 80
    // A tentativas of 0 or less still gives one try.
    const int tries = qMax(1, op.tentativas);
    bool nothingSent = false;
    r.estado = Estado::NoAnswer;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        const LinkSerial::Direto d = link.TxRxDireto(query, kReplyLen, op.aposEnvio);
        if (d == LinkSerial::Direto::Ocupado) {
            nothingSent = true;   // another exchange of the screen is under way
            break;
        }
        // A busy link is not counted in envios; every other outcome is, SemPorta included.
        ++r.envios;
        if (d == LinkSerial::Direto::Fechando) {
            r.estado = Estado::Closed;
            break;
        }
        if (d == LinkSerial::Direto::SemPorta) {
            nothingSent = true;   // no line at all: further tries cannot fare better
            break;
        }
        if (d == LinkSerial::Direto::ErroCRC) {
            ++r.errosCRC;
            // With retries on bad CRC, four damaged replies in four tries end as NoAnswer with
            // errosCRC 4, and the box is shown.
            if (op.crcRuimTentaDeNovo)
                continue;
            r.estado = Estado::BadCrc;
            break;
        }
        if (d == LinkSerial::Direto::Resposta && addressIn(link.resposta()) != 0) {
            gEndereco = addressIn(link.resposta());
            r.estado = Estado::Found;
            break;
        }
        // No reply, or one naming no instrument: try again while tries are left.
    }
    // The box appears once, after the last try. It is not shown when nothing could be sent, or
    // when the query ended Found, BadCrc or Closed.
    if (r.estado == Estado::NoAnswer && !nothingSent)
        showNoAnswer(link, op.aviso, link.recebidos());
    r.endereco = int(gEndereco.toInt());
    return r;
}
} // namespace

ConsultaOpcoes ConsultaOpcoes::umaTentativa(Aviso aviso)
{
    ConsultaOpcoes o;
    o.aviso = aviso;
    return o;
}

ConsultaOpcoes ConsultaOpcoes::leituraConfiguracao()
{
    ConsultaOpcoes o;
    o.aviso = Aviso::Configuracao;
    o.aposEnvio = true;
    return o;
}

ConsultaOpcoes ConsultaOpcoes::quatroTentativas(ClockTimer* polling)
{
    ConsultaOpcoes o;
    o.aviso = Aviso::Indicacao;
    o.tentativas = 4;
    o.polling = polling;
    return o;
}

ConsultaOpcoes ConsultaOpcoes::peloLink()
{
    ConsultaOpcoes o;
    o.forma = Forma::PeloLink;
    return o;
}

ConsultaResultado ConsultaEndereco(LinkSerial& link, Valor& gEndereco, const Valor& gTpCmn,
                                   const ConsultaOpcoes& opcoes)
{
    if (!isRs232(gTpCmn)) {
        ConsultaResultado r;
        r.estado = ConsultaResultado::Estado::NotAsked;
        r.endereco = int(gEndereco.toInt());
        return r;
    }
    // The query goes to the broadcast address, which the one instrument of an
    // RS232 link answers.
    const LinkSerial::Difusao permitida(link);
    if (opcoes.forma == ConsultaOpcoes::Forma::PeloLink)
        return throughLink(link, gEndereco);

    if (opcoes.polling)
        opcoes.polling->stop();
    const ConsultaResultado r = builtInPlace(link, gEndereco, opcoes);
    // BadCrc and Closed leave the timer stopped; NotAsked returned earlier without touching it.
    const bool restart = r.estado == ConsultaResultado::Estado::Found
                         || r.estado == ConsultaResultado::Estado::NoAnswer;
    if (opcoes.polling && restart && !link.fechando())
        opcoes.polling->start();
    return r;
}
