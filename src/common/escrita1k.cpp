/*
 * Builds the frame exchanges of the configuration screens on the screen's LinkSerial. ler sends a
 * request with its CRC and waits for a fixed reply length; escrever, through confirmar, adds the
 * box for an unacknowledged write; semResposta sends a frame blind and waits for it to leave;
 * gravar chains these under the busy flag. After the link returns, ler, semResposta and falha
 * check tela.fechando(), so a closing screen gives Passo::Fechada and its panel is not touched.
 */
#include "common/escrita1k.h"

#include "app/screen.h"
#include "link/frame.h"
#include "platform/dialogs.h"

namespace Escrita1K {

namespace {
Passo falha(Screen& tela, bool erroCRC = false)
{
    // A failed exchange on a closing screen is reported as Fechada, not Falhou, so panel 1 of a
    // screen being closed is never written.
    if (tela.fechando())
        return Passo::Fechada;
    tela.setStatusPanel(1, erroCRC ? QStringLiteral("Erro CRC") : tela.link()->textoFalha());
    return Passo::Falhou;
}

// An answered write: without its answer of n bytes the box says so, or, on a
// port that could not be opened, the port's box.
Passo confirmar(Screen& tela, const QByteArray& semCrc, int n, const QString& onde, bool limpaPainel)
{
    const Passo p = ler(tela, semCrc, n, limpaPainel);
    // The write's own box appears only when avisarPortaRecusada returns false.
    if (p == Passo::Falhou && !tela.link()->avisarPortaRecusada())
        avisarEscrita(tela, onde);
    return p;
}
} // namespace

LinkOptions opcoes(int timeoutMs, LinkOptions::Crc crc)
{
    LinkOptions o;
    o.verificaCRC = crc;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = timeoutMs;
    return o;
}

Passo ler(Screen& tela, const QByteArray& semCrc, int n, bool limpaPainel)
{
    LinkSerial& link = *tela.link();
    const LinkSerial::Direto d = link.TxRxDireto(withCrc(semCrc), n);
    // Both the link's result and the screen are checked, because the screen may start closing
    // while the link waits even when a reply came.
    if (d == LinkSerial::Direto::Fechando || tela.fechando())
        return Passo::Fechada;
    // Any result other than Resposta fails; only ErroCRC selects the "Erro CRC" text, and every
    // other result the link's failure text.
    if (d != LinkSerial::Direto::Resposta)
        return falha(tela, d == LinkSerial::Direto::ErroCRC);
    if (limpaPainel)
        tela.setStatusPanel(1, QString());
    return Passo::Feito;
}

Passo escrever(Screen& tela, const QByteArray& semCrc, const QString& onde, bool limpaPainel)
{
    // The acknowledgement of a write is taken as exactly 8 bytes.
    return confirmar(tela, semCrc, 8, onde, limpaPainel);
}

Passo semResposta(Screen& tela, const QByteArray& semCrc)
{
    LinkSerial& link = *tela.link();
    const LinkSerial::TxResult r = link.TxFrsCRC(withCrc(semCrc));
    if (r == LinkSerial::TxResult::Closing || tela.fechando())
        return Passo::Fechada;
    if (link.naoEscrito(r))
        return falha(tela);
    // A false return from the zero-length pause is taken as the screen closing.
    return link.pausaDesdeEnvio(0) ? Passo::Feito : Passo::Fechada;
}

bool ocupada(Screen& tela, const Ocupacao& o, const std::function<void()>& passos)
{
    // The flag is set and applied before passos runs, so the buttons are off for every frame it
    // sends; on close the flag is left set and nothing is applied.
    o.ocupado = true;
    o.atualizar();
    passos();
    if (tela.fechando())
        return false;
    o.ocupado = false;
    o.atualizar();
    return true;
}

Passo gravar(Screen& tela, const Ocupacao& o, const std::vector<Escrita>& escritas, const QByteArray& aplicar,
             int pausaMs)
{
    o.ocupado = true;
    o.atualizar();
    // Starting at Feito lets an empty list of writes go straight to the apply frame.
    Passo p = Passo::Feito;
    for (const Escrita& e : escritas) {
        p = confirmar(tela, e.semCrc, e.resposta, e.onde, true);
        if (p != Passo::Feito)
            break;
    }
    // The apply frame is sent only when every answered frame was Feito.
    if (p == Passo::Feito)
        p = semResposta(tela, aplicar);
    if (p == Passo::Feito && pausaMs > 0 && !tela.link()->pausaDesdeEnvio(pausaMs))
        p = Passo::Fechada;
    // On close, returns without touching the busy state or calling close.
    if (p == Passo::Fechada)
        return p;
    o.ocupado = false;
    o.atualizar();
    // Only a full success closes the screen; on Falhou the busy flag is cleared and the screen
    // stays open.
    if (p == Passo::Feito)
        tela.close();
    return p;
}

void avisarEscrita(Screen& tela, const QString& onde)
{
    DialogService::instance().msgBox(tela.text(QStringLiteral("Msg044")) + QLatin1Char('\n') + onde, MsgButtons::OK,
                                     MsgIcon::Exclamation, QStringLiteral("Aviso"), &tela);
}

QString ondeMemoria(int endereco, int quantidade)
{
    // The address appears in decimal and as at least three upper-case hex digits: 128 gives "128
    // (0x080)".
    return QStringLiteral("Escrita não confirmada: memória de configuração, %1 bytes no endereço %2 (0x%3).")
        .arg(quantidade)
        .arg(endereco)
        .arg(QStringLiteral("%1").arg(endereco, 3, 16, QLatin1Char('0')).toUpper());
}

QString ondeRegistros(int primeiro, int quantidade)
{
    // The range is inclusive: primeiro 80 and quantidade 10 give "registros 80 a 89".
    return QStringLiteral("Escrita não confirmada: registros %1 a %2.").arg(primeiro).arg(primeiro + quantidade - 1);
}

} // namespace Escrita1K
