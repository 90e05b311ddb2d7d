/*
 * Derives the sample layout, the scale factors and the window request of one waveform capture for
 * each model.
 */
#include "common/capturaonda.h"

#include "link/janelaregistros.h"

#include <cmath>

namespace CapturaOnda {

Formato formato(Modelo m)
{
    return m == Modelo::PUXG3 ? Formato{128, 128} : Formato{250, 256};
}

namespace {
double reg(const std::vector<std::uint16_t>& r77, int r)
{
    // Register r sits at index r - 77. A register past the end of the read gives 0, and each word
    // is taken as signed.
    const std::size_t i = std::size_t(r - 77);
    return i < r77.size() ? double(std::int16_t(r77[i])) : 0.0;
}
double nominal(const std::vector<std::uint16_t>& r77, int valor, int decimais)
{
    return reg(r77, valor) / std::pow(10.0, reg(r77, decimais));
}
QString prefixo(double expoente)
{
    return expoente == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
}
} // namespace

Escala escala(Modelo m, const std::vector<std::uint16_t>& r77)
{
    Escala e;
    if (m == Modelo::ROQ300) {
        e.fatorTensao = nominal(r77, 83, 84) / 9272.0;
        e.fatorCorrente = nominal(r77, 80, 81) / 9272.0;
    } else {
        const double nominalContagens = m == Modelo::KAVSA ? 9272.0 : 16384.0;
        const double r77n = nominal(r77, 77, 78);
        // A zero nominal in register 77 leaves the voltage factor unset rather than dividing by
        // it.
        if (r77n != 0)
            e.fatorTensao = reg(r77, 79) * nominal(r77, 83, 84) / (nominalContagens * r77n);
        e.fatorCorrente = nominal(r77, 80, 81) / nominalContagens;
    }
    e.prefixoTensao = prefixo(reg(r77, 85));
    e.prefixoCorrente = prefixo(reg(r77, 82));
    return e;
}

QString titulo(int grandeza, const Escala& e)
{
    if (grandeza == 0)
        return QStringLiteral("Tensão") + e.prefixoTensao + QStringLiteral(" V");
    return QStringLiteral("Corrente") + e.prefixoCorrente + QStringLiteral(" A");
}

PedidoJanela pedido(Modelo m, int grandeza, const bool fases[3])
{
    PedidoJanela p;
    p.comando = 10;
    p.parametros = {4, 3, 2, 1};
    // Blocks follow phase order 1 to 3, one per shown phase, each holding formato(m).amostras
    // samples from the channel's first register. With no shown phase, the request is command 10
    // with no blocks.
    for (int f = 1; f <= 3; ++f)
        if (fases[f - 1])
            p.blocos.push_back({primeiroRegistro(m, canal(grandeza, f)), formato(m).amostras});
    return p;
}

} // namespace CapturaOnda
