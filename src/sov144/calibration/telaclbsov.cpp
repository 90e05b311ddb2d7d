/*
 * The base of both SOV144 calibration screens: it sets the 1 KB options with the screen's timeout
 * and creates the Pt100 label and button. passoPt100 turns each Pt100::avancar step into label
 * text and color, button state, a timer start, or the write at 252. tickPt100 makes one reading
 * per tick and feeds it to leitura or falha. The timer is passed in, because the older screen uses
 * tmrTimer7 and the newer one tmrTimer5.
 */
#include "sov144/calibration/telaclbsov.h"

#include "core/conv.h"

using namespace Calibracao;
using namespace CalibracaoSov;

namespace {
TelaCalibracao1k::Opcoes opcoesSov(int timeoutMs)
{
    TelaCalibracao1k::Opcoes o;
    o.timeoutMs = timeoutMs;
    o.pontoDesconhecido = true;
    return o;
}
} // namespace

TelaClbSov::TelaClbSov(ProgramState& st, const QString& nome, int timeoutMs)
    : TelaCalibracao1k(st, nome, opcoesSov(timeoutMs))
{
    setWindowTitle(QStringLiteral("Calibração SOV144"));

    criarMolduras();

    lblPt100 = caixa(QStringLiteral("lblPt100"), QString(), this);
    lblPt100->setMinimumWidth(260);
    Command7 = botao(QStringLiteral("Command7"), QStringLiteral("Calibrar"), this);
}

// ------------------------------------------------------------------ Pt100

void TelaClbSov::passoPt100(ClockTimer* timer, bool aplica)
{
    // Step 5 writes: it waits for the line like any write.
    if (pt100_.etapa() == 4 && adiar([this, timer, aplica] { passoPt100(timer, aplica); }))
        return;
    const auto p = pt100_.avancar();
    // The measurement did not finish, and avancar has already reset the procedure to step 0.
    if (p.recusado) {
        Command7->setEnabled(true);
        timer->stop();
        aviso(QStringLiteral("Pt100: a medição não terminou; nada foi gravado. Recomece a calibração."));
        return;
    }
    // Empty text is an ignored click: measuring, or done in once-per-opening mode.
    if (p.texto.isEmpty())
        return;
    Command7->setText(QStringLiteral("Proxima"));
    lblPt100->setText(p.texto);
    if (p.cor != Pt100::Cor::Mantem)
        fundo(lblPt100, p.cor == Pt100::Cor::Amarelo ? kAmarelo : kBranco);
    // The button stays disabled until tickPt100 re-enables it after the fifth reading or the third
    // miss.
    if (p.mede) {
        Command7->setEnabled(false);
        timer->start();
        return;
    }
    if (!p.grava)
        return;
    Ocupa o(*this);
    const auto texto = pedidoGravarPt100(estado().endereco(), pt100_.palavra100(), pt100_.palavra175());
    // Words that do not fit 16 bits, or a failed write, end here before any apply.
    if (!texto || !escrever(*texto, 252, QStringLiteral("Pt100")))
        return;
    // The older screen stops after the store and leaves "Salvando valores" shown.
    if (!aplica)
        return;
    lblPt100->setText(QStringLiteral("Fim da Calibração"));
    fundo(lblPt100, kBranco);
    aplicar();
}

void TelaClbSov::tickPt100(ClockTimer* timer)
{
    // A tick after an interruption or a finished measurement only stops the timer.
    if (!pt100_.medindo()) {
        timer->stop();
        return;
    }
    bool ok = false;
    {
        Ocupa o(*this);
        ok = troca(pedidoPt100(estado().endereco()), kRespostaPt100);
    }
    // The screen may have closed, or the procedure been taken over, during the exchange; the
    // result is then dropped.
    if (fechando() || !pt100_.medindo())
        return;
    if (!ok) {
        // Only the third miss in a row stops the procedure; earlier misses are read again on the
        // next tick.
        if (pt100_.falha()) {
            timer->stop();
            Command7->setEnabled(true);
            lblPt100->setText(QString());
            aviso(QStringLiteral("Pt100: ") + causaDaFalha(QStringLiteral("o instrumento não responde"))
                  + QStringLiteral("; a calibração foi interrompida e nada foi gravado."));
        }
        return;
    }
    // Word 1 of the reply to the read of 168..169 is register 169.
    const int leitura = lerWord(link()->resposta(), 1);
    lblPt100->setText(conv::format(leitura, QStringLiteral("00")));
    // The fifth reading ends the measurement; the next click takes its average.
    if (pt100_.leitura(leitura)) {
        timer->stop();
        Command7->setEnabled(true);
        lblPt100->setText(Pt100::textoProxima());
        fundo(lblPt100, kAmarelo);
    }
}

void TelaClbSov::interromperPt100()
{
    // A procedure waiting between steps, not measuring, is left at its step.
    if (!pt100_.medindo())
        return;
    pt100_.interromper();
    Command7->setEnabled(true);
    lblPt100->setText(QString());
}
