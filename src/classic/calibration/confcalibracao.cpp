/*
 * Builds the read request for the calibration configuration bytes, decodes the reply into nominal
 * values and serial-number parts, and maps the nominal values to calibrator test values.
 */
#include "classic/calibration/confcalibracao.h"

#include "classic/calibration/acessochip.h"
#include "core/conv.h"
#include "link/encodings.h"

namespace ConfCalibracao {

namespace {
std::uint8_t dado(const QByteArray& r, int endereco)
{
    // Memory address a is data byte a - 68, which is reply byte a - 65; address 69 is reply byte
    // 4.
    return std::uint8_t(AcessoChip::LerByte(r, endereco - 68));
}

int palavra(const QByteArray& r, int endereco)
{
    // The high byte comes first, so address 84 holds the high byte of serie.
    return 256 * dado(r, endereco) + dado(r, endereco + 1);
}
} // namespace

QString textoLeitura(int addr)
{
    return conv::str(addr) + QStringLiteral(",67,00,69,00,22");
}

QString Dados::nrSerie() const
{
    return conv::format(produto, QStringLiteral("000")) + conv::format(ano, QStringLiteral("00"))
           + conv::format(mes, QStringLiteral("00")) + conv::format(serie, QStringLiteral("0000"));
}

Dados decodificar(const QByteArray& r)
{
    Dados d;
    d.In = Float3Bytes(dado(r, 69), dado(r, 70), dado(r, 71));
    d.Un = Float3Bytes(dado(r, 72), dado(r, 73), dado(r, 74));
    d.produto = palavra(r, 77);
    // Only the last two digits are kept: a word of 123 gives 23.
    d.ano = palavra(r, 86) % 100;
    d.mes = dado(r, 88);
    d.serie = palavra(r, 84);
    return d;
}

Valor correnteTeste(double In)
{
    // The comparison is exact, so only a decoded In of exactly 1 or 5 gives a value.
    if (In == 1)
        return 1.2;
    if (In == 5)
        return 6.0;
    return Valor();
}

Valor tensaoTeste(double Un)
{
    struct Faixa { double de, ate, teste; };
    // The bounds are inclusive: Un 127 lies in 120..130 and gives 152.4, while Un 100 lies in no
    // band and gives unset.
    static const Faixa faixas[] = {{60, 65, 75.6}, {120, 130, 152.4}, {210, 230, 264}, {250, 260, 304.8}};
    for (const Faixa& f : faixas)
        if (Un >= f.de && Un <= f.ate)
            return f.teste;
    return Valor();
}

} // namespace ConfCalibracao
