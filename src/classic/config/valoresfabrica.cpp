/*
 * Builds the function-69 frames of the factory-values screen's two writes after checking the
 * values they carry, and decodes an angle adjustment from its three bytes. Both passos functions
 * clear the list first and return at the first refusal, so after any refusal the list is empty and
 * textoRecusa gives the message. Steps are appended in the order they are to be sent.
 */
#include "classic/config/valoresfabrica.h"

#include "core/conv.h"
#include "link/encodings.h"

#include <cmath>

namespace ValoresFabrica {

namespace {
bool palavra(double v)
{
    // The value must be a whole number from 0 to 65535, so 12.5 and 70000 are refused. NaN fails
    // every comparison and is refused too.
    return v >= 0 && v <= 65535 && v == std::floor(v);
}

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray out;
    for (int x : v)
        out.append(char(std::uint8_t(x)));
    return out;
}

QByteArray word(int v)
{
    // High byte first; for example, 1234 gives 0x04, 0xD2.
    return bytes({v >> 8, v & 0xFF});
}

bool entre(const Valor& v, int lo, int hi)
{
    if (!v.isNumber())
        return false;
    const double x = v.toNumber();
    return x >= lo && x <= hi && x == std::floor(x);
}
} // namespace

QByteArray Passo::quadro() const
{
    // The address high byte and the count high byte are fixed at 0, so only addresses and lengths
    // below 256 fit. For example, the serial step gives 69, 0, 84, 0, 2, followed by the word.
    return bytes({69, 0, endereco, 0, int(dados.size())}) + dados;
}

QString textoRecusa(Recusa r)
{
    switch (r) {
    case Recusa::Nenhuma: return {};
    case Recusa::Serie: return QStringLiteral("Número de série inválido ! ( 0 à 65535)");
    case Recusa::Produto: return QStringLiteral("Número do Produto inválido ! ( 0 à 65535)");
    case Recusa::Corrente: return QStringLiteral("Selecione a corrente secundária");
    case Recusa::Tensao: return QStringLiteral("Selecione a tensão de calibração");
    case Recusa::Rede: return QStringLiteral("Selecione o tipo de rede");
    case Recusa::Filtro: return QStringLiteral("Valor invalido ! ( 1 à 250)");
    case Recusa::Saida: return QStringLiteral("Selecione a saída analógica");
    }
    return {};
}

Recusa passosIdentificacao(const QString& serie, const QString& produto, const QDate& hoje,
                           std::vector<Passo>& passos)
{
    passos.clear();
    // The serial number is checked before the product number, so a bad serial is reported even
    // when the product number is also bad.
    const double s = numeroInicial(serie);
    if (!palavra(s))
        return Recusa::Serie;
    const double p = numeroInicial(produto);
    if (!palavra(p))
        return Recusa::Produto;
    passos.push_back({QStringLiteral("Número de série"), 84, word(int(s))});
    passos.push_back({QStringLiteral("Número do Produto"), 77, word(int(p))});
    // The date is three bytes at 86..88: the year as a high-first word, then the month byte.
    passos.push_back({QStringLiteral("Data de fabricação"), 86, word(hoje.year()) + bytes({hoje.month()})});
    return Recusa::Nenhuma;
}

Recusa passosCaracteristicas(std::optional<int> corrente, const Valor& gTRhd, std::optional<double> filtro,
                             std::optional<int> tensao, const Valor& gSdA, std::vector<Passo>& passos)
{
    passos.clear();
    // The checks run in the order current, network, filter, voltage, output, and only the first
    // failure is reported.
    if (!corrente)
        return Recusa::Corrente;
    if (!entre(gTRhd, 1, 4))
        return Recusa::Rede;
    // Wrapping the filter in a Valor reuses entre's whole-number check, so 12.5 is refused.
    if (!filtro || !entre(Valor(*filtro), 1, 250))
        return Recusa::Filtro;
    if (!tensao)
        return Recusa::Tensao;
    if (!entre(gSdA, 1, 3))
        return Recusa::Saida;
    // Current and voltage are written as three bytes [0, value, 0].
    passos.push_back({QStringLiteral("Corrente secundária"), 69, bytes({0, *corrente, 0})});
    passos.push_back({QStringLiteral("Tipo de Rede"), 109, bytes({int(gTRhd.toNumber())})});
    passos.push_back({QStringLiteral("Filtro"), 136, bytes({int(*filtro)})});
    passos.push_back({QStringLiteral("Tensão de calibração"), 79, bytes({0, *tensao, 0})});
    passos.push_back({QStringLiteral("Saídas analógicas"), 239, bytes({int(gSdA.toNumber())})});
    return Recusa::Nenhuma;
}

double numeroInicial(const QString& texto)
{
    return conv::val(texto);
}

double angulo(std::uint8_t hi, std::uint8_t lo, std::uint8_t e)
{
    const double m = WordSinalModulo(hi, lo);
    // For example, e = 130 divides the mantissa by 4, and e = 3 multiplies it by 8.
    return e >= 128 ? m / std::ldexp(1.0, e - 128) : m * std::ldexp(1.0, e);
}

} // namespace ValoresFabrica
