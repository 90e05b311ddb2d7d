/*
 * Builds the text of the response-time meter's table: each line holds the time since the start, up
 * to three reply words scaled by one factor, and the response time. Each field is padded with
 * zeros or grouped by thousands by the helpers below.
 */
#include "tools/tempos.h"

#include "core/conv.h"

#include <cmath>

namespace tempos {

QString cabecalho()
{
    return QStringLiteral(" Tempo\t Vr_1 \t Vr_2 \t Vr_3 \tT R \r\n")
           + QStringLiteral(" ms\t Bits \t Bits \t Bits \tms \r\n");
}

QString zeros(double v, int digitos)
{
    return conv::format(v, QString(digitos, QLatin1Char('0')), QLatin1Char('.'));
}

QString milhares(double ms, QChar separador)
{
    const long long v = std::llround(ms);
    QString digitos = QString::number(std::llabs(v));
    // Separators go in from the right, every three digits. For example, "1234567" takes one at
    // position 4 and then one at position 1, giving "1.234.567".
    for (int i = int(digitos.size()) - 3; i > 0; i -= 3)
        digitos.insert(i, separador);
    return (v < 0 ? QStringLiteral("-") : QString()) + digitos;
}

int Ler_Int(const QByteArray& r, int k)
{
    // Word k starts after three leading bytes, so k = 1 reads bytes 3 and 4. A reply too short to
    // hold the word reads as 0.
    const int i = 3 + 2 * (k - 1);
    if (i + 1 >= r.size())
        return 0;
    return qint16(quint16((std::uint8_t(r[i]) << 8) | std::uint8_t(r[i + 1])));
}

QString linha(double desdeInicioMs, const std::optional<QByteArray>& resposta, double ftInd, double respostaMs,
              QChar separador)
{
    QString out = zeros(desdeInicioMs, 6) + QLatin1Char('\t');
    if (resposta) {
        for (int k = 1; k <= 3; ++k)
            out += zeros(Ler_Int(*resposta, k) * ftInd, 5) + QLatin1Char('\t');
    }
    out += milhares(respostaMs, separador) + QLatin1Char('\t') + QStringLiteral("\r\n");
    return out;
}

} // namespace tempos
