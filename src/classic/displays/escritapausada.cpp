/*
 * Sends a prepared list of display-write frames over the serial link one at a time, honouring each
 * frame's pause. escrever raises the link's reply timer for the whole run through a scoped guard,
 * then passes each frame to enviar. enviar sends RAM frames without waiting for a reply and
 * confirmed frames with an 8-byte answer, and reports through `fechada` whether the screen closed.
 * The first frame that fails ends the run.
 */
#include "classic/displays/escritapausada.h"

#include "core/conv.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <cmath>

namespace EscritaPausada {

namespace {

using DisplayFixo::Quadro;

// The reply timer of the link, set for the write and put back after.
struct TempoResposta {
    // The constructor saves the old timeout before replacing it. The destructor restores it on
    // every return path of escrever.
    TempoResposta(LinkSerial& l, int ms) : link(l), antes(l.options().timeoutMs) { l.options().timeoutMs = ms; }
    ~TempoResposta() { link.options().timeoutMs = antes; }
    LinkSerial& link;
    int antes;
};

// One frame and its pause; false when the write ends here.
bool enviar(LinkSerial& link, const Quadro& q, QWidget* pai, bool& fechada)
{
    Clock& relogio = Clock::instance();
    if (!q.confirmado) {
        const LinkSerial::TxResult r = link.TxFrsCRC(q.bytes);
        // A link that is closing ends the write as Fechada rather than Parou, so the caller does
        // not touch the screen.
        if (r == LinkSerial::TxResult::Closing || link.fechando()) {
            fechada = true;
            return false;
        }
        if (link.naoEscrito(r))
            return false;
        // DelT returning false means the wait was cut short by closing.
        fechada = !link.DelT(DisplayFixo::kMsTick, q.ticks);
        return !fechada;
    }
    // Timing starts before the frame goes out, so the pause covers transmission, the answer and
    // the ticks together.
    const qint64 inicio = relogio.nowMs();
    const LinkSerial::Direto d = link.TxRxDireto(q.bytes, DisplayFixo::kBytesConfirmacao);
    if (d == LinkSerial::Direto::Fechando || link.fechando()) {
        fechada = true;
        return false;
    }
    if (d != LinkSerial::Direto::Resposta) {
        // When the link has already reported a refused port, no second message is shown.
        if (link.avisarPortaRecusada())
            return false;
        DialogService::instance().msgBox(QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ")
                                             + conv::str(link.recebidos()) + QLatin1Char('\n')
                                             + QStringLiteral("Memória de configuração ") + QString::number(q.inicio),
                                         MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), pai);
        return false;
    }
    // The ticks count from the end of the frame; the answer came within them.
    const double linhaMs = link.portaAberta() ? link.porta()->lineSettings().msFor(int(q.bytes.size())) : 0;
    // Example: a frame taking 9.4 ms on the line with 1 tick gives end = start + 10 + 100 ms. If
    // the answer arrived at 60 ms, the wait below is 50 ms.
    const qint64 fim = inicio + qint64(std::ceil(linhaMs)) + qint64(q.ticks) * DisplayFixo::kMsTick;
    const qint64 resta = fim - relogio.nowMs();
    if (resta > 0)
        fechada = !link.DelT(int(resta), 1);
    else
        fechada = link.fechando();
    return !fechada;
}

} // namespace

Fim escrever(LinkSerial& link, const std::vector<Quadro>& quadros, QWidget* pai)
{
    // The guard lives until escrever returns, so every frame uses the 1000 ms timer.
    TempoResposta tempo(link, kTimeoutConfirmacaoMs);
    for (const Quadro& q : quadros) {
        bool fechada = false;
        if (!enviar(link, q, pai, fechada))
            return fechada ? Fim::Fechada : Fim::Parou;
    }
    return Fim::Completa;
}

} // namespace EscritaPausada
