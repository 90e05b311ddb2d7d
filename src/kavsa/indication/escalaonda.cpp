/*
 * Turns the reply to the scale-register read into per-count factors and unit prefixes, and builds
 * the chart titles.
 */
#include "kavsa/indication/escalaonda.h"

#include "roq300/indication/maparegmedicao.h"

#include <cmath>

namespace EscalaOnda {

std::optional<Escala> ler(const QByteArray& r)
{
    auto reg = [&r](int n) { return MapaRegMedicao::registro(r, 77, n); };
    // Exponents are checked before any factor is computed, so std::pow only ever gets -9..9.
    for (int e : {78, 81, 84})
        if (reg(e) < -9 || reg(e) > 9)
            return std::nullopt;
    auto valor = [&](int mantissa, int expoente) { return reg(mantissa) / std::pow(10.0, reg(expoente)); };
    Escala s;
    if (reg(77) != 0)
        s.ftU = reg(79) * valor(83, 84) / (kContagemNominal * valor(77, 78));
    // Example: R80 = 50 and R81 = 1 give 5 / 9272, about 0.00054 per count.
    s.ftI = valor(80, 81) / kContagemNominal;
    s.prfI = reg(82) == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    s.prfU = reg(85) == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    return s;
}

QString titulo(bool correntes, const QString& prefixo)
{
    return correntes ? QStringLiteral("Corrente") + prefixo + QStringLiteral(" A")
                     : QStringLiteral("Tensão") + prefixo + QStringLiteral(" V");
}

} // namespace EscalaOnda
