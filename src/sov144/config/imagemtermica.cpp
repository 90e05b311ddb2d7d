/*
 * Reads and writes the big-endian signed words of the thermal image block, and turns typed text
 * into the scaled integers those words hold. lerEntrada keeps a typed number exact as a mantissa
 * and a count of decimals, and escalar rounds it to the decimals a field stores. inteiro reads the
 * whole-number fields, and mostrar formats values for display.
 */
#include "sov144/config/imagemtermica.h"

#include "core/conv.h"

#include <cmath>

namespace ImagemTermica {

int palavra(const QByteArray& b, int s, int k)
{
    const int i = indice(s, k);
    // High byte first: bytes 0xFF 0xFE give 65534, which is returned as -2.
    const int w = (std::uint8_t(b[i]) << 8) | std::uint8_t(b[i + 1]);
    return w > 32767 ? w - 65536 : w;
}

void porPalavra(QByteArray& b, int s, int k, int v)
{
    const int i = indice(s, k);
    // Stored as 16-bit two's complement: -2 becomes 0xFF 0xFE, and bits above 16 are lost.
    const int w = v & 0xFFFF;
    b[i] = char(std::uint8_t(w >> 8));
    b[i + 1] = char(std::uint8_t(w & 0xFF));
}

void porByteBaixo(QByteArray& b, int s, int k, int v)
{
    // Only the second byte of the word, its low byte, is written.
    b[indice(s, k) + 1] = char(std::uint8_t(v & 0xFF));
}

std::optional<Entrada> lerEntrada(const QString& t)
{
    Entrada e;
    bool digito = false;
    bool fracao = false;
    bool menos = false;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            digito = true;
            // Digits beyond twelve are dropped; a dropped decimal is no
            // decimal place either.
            if (e.mantissa < 100000000000LL) {
                e.mantissa = e.mantissa * 10 + (c.unicode() - '0');
                if (fracao)
                    ++e.decimais;
            }
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            fracao = true;
        } else if (c == QLatin1Char('-')) {
            // A minus anywhere makes the whole number negative: "5-" reads as -5.
            menos = true;
        }
    }
    if (!digito)
        return std::nullopt;
    if (menos)
        e.mantissa = -e.mantissa;
    return e;
}

long long escalar(const Entrada& e, int casas)
{
    long long m = e.mantissa;
    int d = e.decimais;
    // Too few decimals are padded: 12 with 0 decimals becomes 120 in tenths.
    for (; d < casas; ++d)
        m *= 10;
    if (d == casas)
        return m;
    // |m| is below 10^12: dropping more than 18 places leaves less than a
    // half, which rounds to 0.
    if (d - casas > 18)
        return 0;
    long long div = 1;
    for (; d > casas; --d)
        div *= 10;
    // C++ division truncates toward zero, so for a negative m, q moves down one and r up by div,
    // which keeps r in 0..div-1.
    long long q = m / div;
    long long r = m % div;
    if (r < 0) {
        r += div;
        --q;
    }
    // Half to even: 3015 in tenths gives q 301 and r 5, and q is odd, so the result is 302; 3025
    // stays 302.
    if (2 * r > div || (2 * r == div && (q % 2 != 0)))
        ++q;
    return q;
}

long long inteiro(const QString& texto)
{
    QString t = texto;
    // Text from a comma on is dropped: "12,7" reads as 12.
    const int virgula = int(t.indexOf(QLatin1Char(',')));
    if (virgula >= 0)
        t.truncate(virgula);
    const double v = conv::val(t);
    // NaN and huge positive values give 2^40, and huge negative ones give -1.
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        return v < 0 ? -1 : 1LL << 40;
    return conv::roundHalfEven(v);
}

QString mostrar(double v, int d)
{
    static const char* const p[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
    if (d < 0 || d > 4)
        return QString();
    return conv::format(v, QString::fromLatin1(p[d]));
}

} // namespace ImagemTermica
