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

std::optional<int> contagemCortada(double valor, double k)
{
    const double q = valor / k;
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.15g", q);
    const auto n = conv::inteiro(std::strtod(texto, nullptr), -32768, 32767, conv::Arredonda::Piso);
    if (!n)
        return std::nullopt;
    return int(*n);
}

std::optional<int> contagem(const QString& texto, double k)
{
    bool digito = false;
    for (const QChar c : texto)
        digito = digito || c.isDigit();
    if (!digito || k == 0)
        return std::nullopt;
    // A scale that is no number, or a quotient far beyond the words (a scale
    // read as all but zero), has no count either.
    return contagemCortada(lerDecimal(texto).valor(), k);
}

} // namespace EscalaOsc
