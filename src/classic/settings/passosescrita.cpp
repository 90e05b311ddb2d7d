/*
 * Implements the write steps: an acknowledged send, a blind send, the no-answer and refusal boxes,
 * and the instrument-address range test. Both senders report Fechada before Falhou when the link
 * is closing, and both end with the pause counted from the frame.
 */
#include "classic/settings/passosescrita.h"

#include "core/conv.h"
#include "link/linkserial.h"
#include "platform/dialogs.h"

namespace PassosEscrita {

Passo confirmado(LinkSerial& link, QWidget* pai, const QByteArray& quadro, int pausaMs, const QString& onde)
{
    // The acknowledgement gets its own wait, whatever the screen's reply
    // time-out for its reads is.
    const int antes = link.options().timeoutMs;
    link.options().timeoutMs = kEsperaConfirmacaoMs;
    const LinkSerial::Direto d = link.TxRxDireto(quadro, kBytesConfirmacao);
    // The old time-out is restored before any return, so a failed step leaves the screen's own
    // wait unchanged.
    link.options().timeoutMs = antes;
    // Closing is tested first, so a screen that closed during the wait gets no box.
    if (d == LinkSerial::Direto::Fechando || link.fechando())
        return Passo::Fechada;
    if (d != LinkSerial::Direto::Resposta) {
        // The no-answer box is shown only when avisarPortaRecusada returns false.
        if (!link.avisarPortaRecusada())
            avisoSemResposta(pai, link.recebidos(), onde);
        return Passo::Falhou;
    }
    // A false from pausaDesdeEnvio means the screen closed during the pause.
    return link.pausaDesdeEnvio(pausaMs) ? Passo::Feito : Passo::Fechada;
}

Passo semResposta(LinkSerial& link, const QByteArray& quadro, int pausaMs)
{
    const LinkSerial::TxResult r = link.TxFrsCRC(quadro);
    if (r == LinkSerial::TxResult::Closing || link.fechando())
        return Passo::Fechada;
    if (link.naoEscrito(r))
        return Passo::Falhou;
    return link.pausaDesdeEnvio(pausaMs) ? Passo::Feito : Passo::Fechada;
}

void avisoSemResposta(QWidget* pai, int recebidos, const QString& onde)
{
    QString texto = QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(recebidos);
    if (!onde.isEmpty())
        texto += QLatin1Char('\n') + onde;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), pai);
}

QString ondeMemoria(int endereco)
{
    return QStringLiteral("Escrita não confirmada: memória de configuração, endereço %1").arg(endereco);
}

QString ondeRegistros(int primeiro, int quantidade)
{
    // For example, primeiro 127 and quantidade 3 give "registros 127 a 129".
    return QStringLiteral("Escrita não confirmada: registros %1 a %2").arg(primeiro).arg(primeiro + quantidade - 1);
}

void recusarEndereco(QWidget* pai, const QString& msg083, const QString& msg082)
{
    DialogService::instance().msgBox(msg083, MsgButtons::OK, MsgIcon::Critical, msg082, pai);
}

bool enderecoDeInstrumento(long long endereco)
{
    return endereco >= 1 && endereco <= 255;
}

} // namespace PassosEscrita
