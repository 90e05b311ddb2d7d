/*
 * Turns a reply to the poll of a Bloco into the texts the indication screens show, and holds the
 * helpers for the poll interval, the history header and the panel layout. decodificar reads each
 * register through palavra, which finds it by its distance from the block's first register, and
 * formats it through texto with the decimal separator it is given. None of these functions keeps
 * state between calls.
 */
#include "sov144/indicacao/indicacaosov.h"

#include "core/conv.h"

#include <cmath>
#include <optional>

namespace IndicacaoSOV {

namespace {
int palavra(const QByteArray& r, const Bloco& b, int registro)
{
    // Data start after the address, function and byte count. In a kComEntradas reply register 230
    // is at byte 3 + 2 × 53 = 109, high byte first. A register outside the reply, or any register
    // when there is no reply, reads 0.
    const int p = 3 + 2 * (registro - b.primeiro);
    if (p < 0 || p + 1 >= r.size())
        return 0;
    const int w = (std::uint8_t(r[p]) << 8) | std::uint8_t(r[p + 1]);
    // Two's complement: 0xFF 0xFE is 65534, read as -2.
    return w > 32767 ? w - 65536 : w;
}

QString texto(double v, int decimais, QChar decimal)
{
    static const char* const padroes[] = {"0", "0.0", "0.00", "0.000"};
    // Decimals outside 0..3, which a winding's decimals register can hold, give an empty text.
    if (decimais < 0 || decimais > 3)
        return QString();
    return conv::format(v, QString::fromLatin1(padroes[decimais]), decimal);
}

bool marcado(const Valor& v)
{
    // An unset flag counts as not chosen, and only the value 1 chooses a group.
    return !v.isUnset() && v.toNumber() == 1;
}
} // namespace

Leitura decodificar(const QByteArray* r, const Bloco& b, QChar decimal)
{
    Leitura l;
    const QString erro = QStringLiteral("####");
    const QByteArray vazio;
    // Without a reply the scale registers are still read, from an empty array, and give 0. So the
    // prefix becomes " _" while every value shows "####".
    const QByteArray& x = r ? *r : vazio;
    auto valor = [&](int registro, double escala, int decimais) {
        return r ? texto(palavra(x, b, registro) * escala, decimais, decimal) : erro;
    };
    for (int k = 1; k <= 3; ++k) {
        const int base = 6 * (k - 1);
        const int esc = 221 + 3 * (k - 1);
        // Row 0 of every winding shows the same oil-temperature register, 230.
        l.enrolamentos[std::size_t(base)] = valor(230, 0.1, 1);
        l.enrolamentos[std::size_t(base + 1)] = valor(230 + k, 0.1, 1);
        l.enrolamentos[std::size_t(base + 2)] = valor(233 + k, 0.1, 1);
        const int n = palavra(x, b, esc);
        const int d = palavra(x, b, esc + 1);
        const int p = palavra(x, b, esc + 2);
        // This is overwritten for each winding, so prefixo ends up with winding 3's code.
        l.prefixo = p == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
        // With N = 1000, d = 1 and a raw 16384, this gives 16384 × 1000 / 10 / 16384 = 100.0.
        l.enrolamentos[std::size_t(base + 3)] = valor(236 + k, n / std::pow(10.0, d) / 16384.0, d);
        l.unidadeIprim[std::size_t(k - 1)] = l.prefixo + QLatin1Char('A');
        // This uses the same register as the primary row; a raw 8192 shows 2.500.
        l.enrolamentos[std::size_t(base + 4)] = valor(236 + k, 5.0 / 16384.0, 3);
        l.enrolamentos[std::size_t(base + 5)] = valor(239 + k, 0.1, 1);
    }
    // Only a block that starts at or below 177 carries the inputs. A raw 8192 shows 50.0.
    if (b.primeiro <= 177)
        for (int i = 0; i < 4; ++i)
            l.entradas[std::size_t(i)] = valor(177 + i, 100.0 / 16384.0, 1);
    return l;
}

int intervalo(const QString& texto, int atual)
{
    const double v = conv::val(texto);
    // The test is negated so that a text read as NaN also keeps the current interval; exactly 5
    // keeps it as well.
    if (!(v > 5))
        return atual;
    if (v >= 65535)
        return 65535;
    // Rounding is half to even: 6.5 gives 6 and 7.5 gives 8.
    return int(conv::roundHalfEven(v));
}

QStringList cabecalho(const LogVarFlags& f, const QString& pfx)
{
    QStringList c = {QStringLiteral("Data"), QStringLiteral("Hora")};
    const QString a = pfx + QLatin1Char('A');
    // The groups always come in this fixed order, whichever of them were chosen.
    if (marcado(f.gHstI))
        c << QStringLiteral(" I1 ") + a << QStringLiteral(" I2 ") + a << QStringLiteral(" I3 ") + a
          << QStringLiteral(" IN ") + a << QStringLiteral(" I1 Deg") << QStringLiteral(" I2 Deg ")
          << QStringLiteral("  I3 Deg ") << QStringLiteral(" THDI1 %") << QStringLiteral(" THDI2 % ")
          << QStringLiteral("  THDI3 % ");
    if (marcado(f.gHstU))
        c << QStringLiteral(" U1N ") << QStringLiteral(" U2N ") << QStringLiteral(" U3N ") << QStringLiteral(" U1 Deg")
          << QStringLiteral(" U2 Deg ") << QStringLiteral("  U3 Deg ") << QStringLiteral(" THDU1 %")
          << QStringLiteral(" THDU2 % ") << QStringLiteral("  THDU3 % ");
    if (marcado(f.gHstUL))
        c << QStringLiteral(" U12 ") << QStringLiteral(" U23 ") << QStringLiteral(" U31 ");
    if (marcado(f.gHstS))
        c << QStringLiteral(" S1 ") << QStringLiteral(" S2 ") << QStringLiteral(" S3 ") << QStringLiteral(" St ");
    if (marcado(f.gHstP))
        c << QStringLiteral(" P1 ") << QStringLiteral(" P2 ") << QStringLiteral(" P3 ") << QStringLiteral(" Pt ");
    if (marcado(f.gHstQ))
        c << QStringLiteral(" Q1 ") << QStringLiteral(" Q2 ") << QStringLiteral(" Q3 ") << QStringLiteral(" Qt ")
          << QStringLiteral(" Qfd1 ") << QStringLiteral(" Qfd2 ") << QStringLiteral(" Qfd3 ") << QStringLiteral(" Qfdt ")
          << QStringLiteral(" H1 ") << QStringLiteral(" H2 ") << QStringLiteral(" H3 ") << QStringLiteral(" Ht ");
    if (marcado(f.gHstFP))
        c << QStringLiteral(" FP1 ") << QStringLiteral(" FP2 ") << QStringLiteral(" FP3 ") << QStringLiteral(" FPt ")
          << QStringLiteral(" Df1 ") << QStringLiteral(" Df2 ") << QStringLiteral(" Df3 ") << QStringLiteral(" Dft ");
    if (marcado(f.gHstFrq))
        c << QStringLiteral(" f [Hz] ");
    return c;
}

std::optional<Paineis> paineis(int larguraTwips, int divisor)
{
    if (larguraTwips < 1000)
        return std::nullopt;
    Paineis p{};
    // Integer division: 4000 twips and divisor 3 give (4000 - 340) / 3 = 1220, with the panels at
    // 130, 1360 and 2590.
    p.largura = (larguraTwips - 240 - 100) / divisor;
    p.esquerda[0] = 120 + 10;
    p.esquerda[1] = p.esquerda[0] + p.largura + 10;
    p.esquerda[2] = p.esquerda[1] + p.largura + 10;
    return p;
}

} // namespace IndicacaoSOV
