/*
 * Converts the energy pulse settings of a KAV SA between the screen and the 6-byte memory block.
 * Width options map to their stored codes, decodificar reads a function-67 reply whose data starts
 * at byte 3, and bytes builds the block to write through DecDH. faixa derives the allowed pulse
 * values and their caption from the power scale, and lerValor reads the value box.
 */
#include "kavsa/config/pulsokavsa.h"

#include "app/leituradecimal.h"
#include "core/conv.h"
#include "link/encodings.h"

#include <cmath>

namespace PulsoKavSa {

int codigoLargura(int opcao)
{
    // Option 5 is stored as code 10; the other options are stored as their index plus 1.
    return opcao == 5 ? 10 : opcao + 1;
}

std::optional<int> opcaoLargura(int codigo)
{
    if (codigo == 10)
        return 5;
    if (codigo >= 1 && codigo <= 6)
        return codigo - 1;
    return std::nullopt;
}

Bloco decodificar(const QByteArray& r)
{
    // The reply's data starts at index 3, so memory 514 is index 3 and 516, 517 and 519 are
    // indices 5, 6 and 8. Missing bytes read as 0.
    auto b = [&r](int i) { return i < r.size() ? std::uint8_t(r[i]) : std::uint8_t(0); };
    Bloco k;
    k.largura = b(3) * 256 + b(4);
    k.valor = Float3Bytes(b(5), b(6), b(8));
    return k;
}

std::optional<QByteArray> bytes(int largura, double valor)
{
    const BytesFloat3 f = DecDH(valor);
    if (!f.fits())
        return std::nullopt;
    QByteArray out;
    for (int v : {0, largura, f.hi, f.lo, 0, f.e})
        out.append(char(std::uint8_t(v)));
    return out;
}

std::optional<Faixa> faixa(int n, int d, int x)
{
    Faixa f;
    // n 100, d 0 and x 3 give 300000 W.
    f.potMax = 3.0 * n * std::pow(10.0, x) / std::pow(10.0, d);
    // A maximum no whole count of Wh holds (a scale of 10^19 and more).
    if (!(std::fabs(f.potMax) < 9.2e18))
        return std::nullopt;
    // The minimum is one 5000th of the maximum and never less than 1: for 300000 it is 60.
    f.minimo = (long long)std::floor(f.potMax / 5000);
    if (f.minimo == 0)
        f.minimo = 1;
    f.maximo = (long long)std::floor(f.potMax);
    if (f.maximo < 0)
        return std::nullopt;
    const char* primeiro = " W/h . . . ";
    const char* segundo = " W/h ";
    // For 300000, the kWh branch applies and both limits are divided by 1000, giving 0.06 and 300.
    if (f.maximo > 999999) {
        f.divisor = 1000000;
        f.unidade = 2;
        primeiro = " MW/h . . . ";
        segundo = " MW/h ";
    } else if (f.maximo >= 1000) {
        f.divisor = 1000;
        f.unidade = 1;
        primeiro = " kW/h . . . ";
        segundo = " kW/h ";
    }
    f.rotulo = conv::str(f.minimo / f.divisor) + QLatin1String(primeiro) + conv::str(f.maximo / f.divisor)
               + QLatin1String(segundo);
    return f;
}

std::optional<double> lerValor(const QString& texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    return lerDecimal(texto).magnitude;   // a minus sign is skipped
}

} // namespace PulsoKavSa
