/*
 * Names the six channels, reads unsigned words out of a function-3 reply, turns them into
 * percentages of the fundamental, and runs one analysis: the register window command, then the
 * read of one channel's block. The channel callback is asked twice, once before the command and
 * once before the read. The second answer picks the block, and the Resultado is built from that
 * read alone.
 */
#include "harmonics/analiseharmonica.h"

#include "core/conv.h"
#include "link/frame.h"
#include "link/janelaregistros.h"
#include "link/linkserial.h"

namespace harmonicos {

QString legendaCanal(int canal)
{
    // Index 0..5 follows the channel order U1, U2, U3, I1, I2, I3; any other index gives the empty
    // text.
    static const char* const kLegendas[kCanais] = {"Tensão fase 1", "Tensão fase 2", "Tensão fase 3",
                                                   "Corrente fase 1", "Corrente fase 2", "Corrente fase 3"};
    return canal >= 0 && canal < kCanais ? QString::fromUtf8(kLegendas[canal]) : QString();
}

QString nomeCanal(int canal)
{
    static const char* const kNomes[kCanais] = {"U1", "U2", "U3", "I1", "I2", "I3"};
    return canal >= 0 && canal < kCanais ? QString::fromLatin1(kNomes[canal]) : QString();
}

std::uint16_t palavra(const QByteArray& resposta, int k)
{
    // The words start after three leading bytes (address, function, byte count). Word k starts at
    // byte 3 + 2(k − 1), high byte first, so k = 2 reads bytes 5 and 6.
    const int at = 3 + 2 * (k - 1);
    if (k < 1 || at + 1 >= resposta.size())
        return 0;
    return std::uint16_t((std::uint8_t(resposta[at]) << 8) | std::uint8_t(resposta[at + 1]));
}

double valorPercentual(std::uint16_t palavra, std::uint16_t fundamental)
{
    // A zero fundamental divides by 1, so the result is 100 × word; with word 50 and fundamental
    // 1000 it is 5.0.
    const double f = fundamental == 0 ? 1.0 : double(fundamental);
    return 100.0 * double(palavra) / f;
}

QString percentual(std::uint16_t palavra, std::uint16_t fundamental, QChar separador)
{
    return conv::format(valorPercentual(palavra, fundamental), QStringLiteral("0.0"), separador);
}

QString percentual(std::uint16_t palavra, std::uint16_t fundamental)
{
    return conv::format(valorPercentual(palavra, fundamental), QStringLiteral("0.0"));
}

} // namespace harmonicos

harmonicos::Resultado AnaliseHarmonica(LinkSerial& link, int endereco, int passo,
                                       const std::function<int()>& canal, int registros)
{
    harmonicos::Resultado r;
    r.canal = canal();
    const ResultadoJanela cmd = JanelaRegistros(link, endereco, PedidoJanela::harmonicos({}));
    // Only a closed or unsent command, or a closing link, stops here; any other end of the command
    // goes on to the read.
    if (cmd.fim == ResultadoJanela::Fim::Closed || cmd.fim == ResultadoJanela::Fim::NotSent || link.fechando())
        return r;
    // Asked again so that a channel picked while the command waited is the one read.
    r.canal = canal();
    const int primeiro = harmonicos::primeiroRegistro(passo, r.canal);
    // The first register is split into high and low bytes: stride 128, channel 3 gives 884, so 3
    // and 116.
    const QString pedido = conv::str(endereco) + QStringLiteral(",03,") + conv::str(primeiro / 256) + QLatin1Char(',')
                           + conv::str(primeiro % 256) + QStringLiteral(",00,") + QString::number(registros);
    const int n = replyLenRegisters(registros);
    if (link.TxRx(pedido, n) && !link.fechando()) {
        r.ok = true;
        // Only the expected length is kept, so palavra() never reads bytes past it.
        r.resposta = link.resposta().left(n);
    }
    return r;
}
