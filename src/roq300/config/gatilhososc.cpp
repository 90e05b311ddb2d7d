/*
 * Turns the ROQ300 scale registers into per-count factors, decimals and unit texts, picks the
 * scale and range of a quantity code, and converts between typed values and the counts of the
 * trigger block. LerVar fills Escalas once. Var_Vnc, faixa, Frmt_Val and Cnv_DecHex then work only
 * on that result and keep no state of their own.
 */
#include "roq300/config/gatilhososc.h"

#include "core/conv.h"
#include "common/mapaee1k.h"

#include <algorithm>
#include <cmath>

namespace GatilhosOsc {

int fatorPontos(int codigo)
{
    switch (codigo) {
    case 2:
        return 288;
    case 3:
        return 144;
    // Code 1 and any unknown code use the 128-point factor.
    default:
        return 576;
    }
}

void LerVar(const QByteArray& r, Escalas& e)
{
    auto bruto = [&r](int n) { return MapaEe1K::palavra(r, 3 + 2 * (n - 80)); };
    auto sinalModulo = [](int w) { return w >= 32768 ? -(w - 32768) : w; };
    // If register 94 reads 1, every register is read as two's complement. Otherwise bit 15 is a
    // sign over the other bits; for example, 0x8003 is -3.
    const bool comp2 = sinalModulo(bruto(94)) == 1;
    auto reg = [&](int n) {
        const int w = bruto(n);
        return comp2 ? (w >= 32768 ? w - 65536 : w) : sinalModulo(w);
    };
    const int r82 = reg(82), r85 = reg(85), r88 = reg(88);
    e.r81 = reg(81);
    const int r84 = reg(84), r87 = reg(87), r80 = reg(80), r83 = reg(83), r86 = reg(86);
    // An exponent other than 0 or 3 (0, 3 or 6 for power) leaves the unit text already in e.
    if (r82 == 0)
        e.unI = QStringLiteral("A");
    else if (r82 == 3)
        e.unI = QStringLiteral("kA");
    if (r85 == 0)
        e.unU = QStringLiteral("V");
    else if (r85 == 3)
        e.unU = QStringLiteral("kV");
    if (r88 == 0) {
        e.unP = QStringLiteral("W");
        e.unQ = QStringLiteral("var");
        e.unS = QStringLiteral("VA");
    } else if (r88 == 3) {
        e.unP = QStringLiteral("kW");
        e.unQ = QStringLiteral("kvar");
        e.unS = QStringLiteral("kVA");
    } else if (r88 == 6) {
        e.unP = QStringLiteral("MW");
        e.unQ = QStringLiteral("Mvar");
        e.unS = QStringLiteral("MVA");
    }
    constexpr double n = 18543;
    // Full scale is the mantissa over 10 to the power of the decimals. For example, register 83 =
    // 2200 with register 84 = 1 gives 220.0 for the voltage.
    e.iFS = r80 / std::pow(10.0, e.r81);
    e.uFS = r83 / std::pow(10.0, r84);
    e.pFS = r86 / std::pow(10.0, r87);
    // Each full scale spans 18543 counts, so 220.0 gives about 0.011864 per count.
    e.iPorContagem = e.iFS / n;
    e.uPorContagem = e.uFS / n;
    e.ulPorContagem = 1.73205 * e.uPorContagem;
    e.pPorContagem = e.pFS / n;
    e.ulMax = 1.414213 * e.uFS;
    e.decI = e.r81;
    e.decU = r84;
    e.decP = r87;
    e.r97 = reg(97);
}

std::optional<Selecao> Var_Vnc(int c, const Escalas& e)
{
    auto em = [c](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), c) != l.end(); };
    if (em({100, 101, 102}))
        return Selecao{e.uPorContagem, e.decU, e.unU, e.uFS, 0};
    if (em({103, 104, 105}))
        return Selecao{e.ulPorContagem, e.decU, e.unU, e.ulMax, 0};
    if (em({106, 107, 108, 143, 144, 145}))
        return Selecao{e.iPorContagem, e.decI, e.unI, e.iFS, 0};
    if (em({110, 111, 112}))
        return Selecao{e.pPorContagem, e.decP, e.unP, e.pFS, -e.pFS};
    if (em({114, 115, 116}))
        return Selecao{e.pPorContagem, e.decP, e.unQ, e.pFS, -e.pFS};
    if (em({118, 119, 120}))
        return Selecao{e.pPorContagem, e.decP, e.unS, e.pFS, 0};
    // These codes take three times the power scale and range.
    if (em({113, 146}))
        return Selecao{3 * e.pPorContagem, e.decP, e.unP, 3 * e.pFS, -3 * e.pFS};
    if (em({117, 147}))
        return Selecao{3 * e.pPorContagem, e.decP, e.unQ, 3 * e.pFS, -3 * e.pFS};
    if (em({121, 148}))
        return Selecao{3 * e.pPorContagem, e.decP, e.unS, 3 * e.pFS, 0};
    // The remaining groups have fixed scales, in 16384ths of 1, 100 or 360, and are not read from
    // the instrument.
    if (em({122, 123, 124, 125}))
        return Selecao{1.0 / 16384, 3, QStringLiteral(" "), 1, -1};
    if (c == 126)
        return Selecao{100.0 / 16384, 2, QStringLiteral("Hz "), 100, 0};
    if (em({139, 140, 141, 142}))
        return Selecao{360.0 / 16384, 2, QStringLiteral("Deg "), 180, -180};
    return std::nullopt;
}

QString faixa(const Selecao& s)
{
    static const char* const padroes[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
    if (s.decimais < 0 || s.decimais > 4)
        return QStringLiteral("  ") + s.unidade;
    const QString p = QString::fromLatin1(padroes[s.decimais]);
    return conv::format(s.minimo, p) + QStringLiteral("  . . .  ") + conv::format(s.maximo, p) + QStringLiteral("  ")
           + s.unidade;
}

QString Frmt_Val(double valor, int decimais)
{
    static const char* const padroes[] = {"0", "0.0", "0.00", "0.000"};
    if (decimais < 0 || decimais > 3)
        return QString();
    return conv::format(valor, QString::fromLatin1(padroes[decimais]));
}

std::optional<int> Cnv_DecHex(double valor, double fator)
{
    if (fator == 0 || !std::isfinite(valor / fator))
        return std::nullopt;
    // The floor is taken first, then the magnitude. With factor 1, 7.9 gives 7, and -1.5 floors to
    // -2, which is stored as 2.
    const double n = std::fabs(std::floor(valor / fator));
    if (n > 65535)
        return std::nullopt;
    return int(n);
}

} // namespace GatilhosOsc
