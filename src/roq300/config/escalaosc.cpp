#include "roq300/config/escalaosc.h"

#include "app/leituradecimal.h"
#include "core/conv.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace EscalaOsc {

EscalaTensao escalaTensao(int r83, int r84, int r85)
{
    EscalaTensao e;
    e.S = r83 / std::pow(10.0, r84);
    e.k = e.S / kContagens;
    e.prefixo = r85 == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    return e;
}

QString rotuloFaixa(const EscalaTensao& e)
{
    return QStringLiteral("0 . . . ") + conv::str(e.S) + QLatin1Char(' ') + e.prefixo + QLatin1Char('V');
}

QString mostrar(int contagem, double k)
{
    return conv::format(contagem * k, QStringLiteral("0.0"));
}

long long contagemCortada(double valor, double k)
{
    const double q = valor / k;
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.15g", q);
    return static_cast<long long>(std::floor(std::strtod(texto, nullptr)));
}

std::optional<int> contagem(const QString& texto, double k)
{
    bool digito = false;
    for (const QChar c : texto)
        digito = digito || c.isDigit();
    if (!digito || k == 0)
        return std::nullopt;
    const double valor = lerDecimal(texto).valor();
    // A scale that is no number, or a quotient far beyond the words (a scale
    // read as all but zero), has no count.
    if (!(std::fabs(valor / k) <= 65536))
        return std::nullopt;
    const long long n = contagemCortada(valor, k);
    if (n < -32768 || n > 32767)
        return std::nullopt;
    return int(n);
}

} // namespace EscalaOsc
