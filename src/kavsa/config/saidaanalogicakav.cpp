/*
 * Gives the shared analog output screen the KAV SA's profile: the variable captions, the mapping
 * between list positions and codes, and for each position its unit, range caption, counts per unit
 * and decimals. All of these are derived from the words of registers 77 onward. escala reads three
 * nominal groups: current at 80 to 82, voltage at 83 to 85 and power at 86 to 88. contasGrandeza
 * turns a typed start or end value into the count that is stored.
 */
#include "kavsa/config/saidaanalogicakav.h"

#include "app/leituradecimal.h"
#include "core/conv.h"

#include <cmath>

using SaidaAnalogica::Escala;

namespace SaidaAnalogicaKav {

namespace {
// The square root of 3, used for the line-voltage range and factor.
constexpr double kRaiz3 = 1.73205;

// Registers 80..88 as the captions and factors need them.
struct Nominal {
    double valor = 0;   // register / 10^decimals
    int decimais = 0;
    // 16384 counts stand for the nominal value, so 500 A gives 32.768 counts per A. A zero or
    // non-finite nominal value gives none.
    std::optional<double> contasPorUnidade() const
    {
        if (valor == 0 || !std::isfinite(valor))
            return std::nullopt;
        return 16384.0 / valor;
    }
};

Nominal nominal(const std::vector<int>& r, int registro)
{
    // Register numbers index the vector from 77; a register past its end reads as 0.
    auto w = [&r](int reg) { return reg - 77 < int(r.size()) ? r[std::size_t(reg - 77)] : 0; };
    Nominal n;
    // The decimals sit in the register after the value: 2300 with 1 decimal gives 230.0.
    n.decimais = w(registro + 1);
    n.valor = w(registro) / std::pow(10.0, n.decimais);
    return n;
}

// A missing factor stays missing instead of being divided.
std::optional<double> dividir(std::optional<double> f, double d)
{
    if (!f)
        return std::nullopt;
    return *f / d;
}

QString numero(double v, int decimais)
{
    return SaidaAnalogica::mostrar(v, decimais);   // empty outside 0..4 decimals
}

QString unipolar(double v, int decimais, const QString& unidade)
{
    return QStringLiteral("0 . . . ") + numero(v, decimais) + unidade;
}

// The negative limit comes first; when the positive limit cannot be shown, both limits are left
// out, leaving only ". ." and the unit.
QString simetrica(double v, int decimais, const QString& unidade)
{
    const QString n = numero(v, decimais);
    return (n.isEmpty() ? QString() : numero(-v, decimais)) + QStringLiteral(". .") + n + unidade;
}
} // namespace

const SaidaAnalogica::Perfil& perfil()
{
    // Built once; the screen reaches this file's functions through the pointers passed here.
    static const SaidaAnalogica::Perfil p{"frmKAVCnfSda", "Configurar Saída Analógica KAV144", 77, 15, 67, 70, 400,
                                          true, &textos, &codigo, &posicao, &escala, &contasGrandeza};
    return p;
}

const std::vector<QString>& textos()
{
    // Built once from UTF-8 literals, one caption per position 0 to 52.
    static const std::vector<QString> t = [] {
        const char* const l[kVariaveis] = {
            "Tensão U1N", "Tensão U2N", "Tensão U3N", "Tensão U12", "Tensão U23", "Tensão U32", "Corrente 1",
            "Corrente 2", "Corrente 3", "Corrente Neutro", "P1", "P2", "P3", "Pot. Ativa Total", "Q1", "Q2", "Q3",
            "Pot. Reativa Total", "S1", "S2", "S3", "Pot. Apar. Total", "FP1", "FP2", "FP3", "FPT", "Freq.",
            "Angulo Phi 1", "Angulo Phi 2", "Angulo Phi 3", "Angulo Phi T", "Demanda Corr. 1", "Demanda Corr. 2",
            "Demanda Corr. 3", "Demanda Pot. Ativa", "Demanda Pot. Reativa", "Demanda Pot. Aparente",
            "Angulo Tensão Fase 1", "Angulo Tensão Fase 2", "Angulo Tensão Fase 3", "Angulo Corr. Fase 1",
            "Angulo Corr. Fase 2", "Angulo Corr. Fase 3", "Cos. Phi 1", "Cos. Phi 2", "Cos. Phi 3", "Cos. Phi 3",
            "THD IEEE U1", "THD IEEE U2", "THD IEEE U3", "THD IEEE I1", "THD IEEE I2", "THD IEEE I3"};
        std::vector<QString> v;
        for (const char* s : l)
            v.push_back(QString::fromUtf8(s));
        return v;
    }();
    return t;
}

int codigo(int p)
{
    // Positions 0 to 26 become codes 100 to 126, and positions 27 to 52 become codes 139 to 164.
    return p <= 26 ? p + 100 : p + 112;
}

int posicao(int c)
{
    // Position 27 comes back from code 139; any result outside 0 to 52 falls back to 0.
    const int p = c > 126 ? c - 112 : c - 100;
    return p < 0 || p >= kVariaveis ? 0 : p;
}

Escala escala(int p, const std::vector<int>& r)
{
    auto w = [&r](int reg) { return reg - 77 < int(r.size()) ? r[std::size_t(reg - 77)] : 0; };
    const Nominal i = nominal(r, 80), u = nominal(r, 83), pot = nominal(r, 86);
    // A zero unit word means units of one, and any other value means thousands.
    const QString unI = w(82) == 0 ? QStringLiteral("_A") : QStringLiteral("kA");
    const QString unU = w(85) == 0 ? QStringLiteral("_V") : QStringLiteral("kV");
    QString unP, unQ, unS;
    // The power word is read as an exponent of 0, 3 or 6; any other value leaves the three power
    // units empty.
    switch (w(88)) {
    case 0: unP = QStringLiteral("_W"); unQ = QStringLiteral("_Var"); unS = QStringLiteral("_Va"); break;
    case 3: unP = QStringLiteral("kW"); unQ = QStringLiteral("KVar"); unS = QStringLiteral("KVa"); break;
    case 6: unP = QStringLiteral("MW"); unQ = QStringLiteral("MVar"); unS = QStringLiteral("MVa"); break;
    default: break;
    }
    const QString faixaI = unipolar(i.valor, i.decimais, unI);
    const QString faixaU = unipolar(u.valor, u.decimais, unU);
    // The line voltage range is the phase nominal times root 3, and its factor is divided by root
    // 3.
    const QString faixaUL = unipolar(u.valor * kRaiz3, u.decimais, unU);
    const std::optional<double> fI = i.contasPorUnidade(), fU = u.contasPorUnidade(), fP = pot.contasPorUnidade();
    const double pn = pot.valor;
    const int pd = pot.decimais;
    const QString angulo = QStringLiteral("-180.....180");
    // Each test covers the positions above the previous bound, so the order must stay as it is;
    // demand positions 31 to 36 join their current or power branches.
    if (p <= 2)
        return {QStringLiteral("V"), faixaU, fU, 1};
    if (p <= 5)
        return {QStringLiteral("V"), faixaUL, dividir(fU, kRaiz3), 1};
    if (p <= 9 || (p >= 31 && p <= 33))
        return {unI, faixaI, fI, i.decimais};
    if (p <= 12 || p == 34)
        return {unP, simetrica(pn, pd, unP), fP, pd};
    // The totals triple the range and divide the counts per unit by 3, so 16384 counts stand for
    // three times the nominal.
    if (p == 13)
        return {unP, simetrica(3 * pn, pd, unP), dividir(fP, 3), pd};
    if (p <= 16 || p == 35)
        return {unQ, simetrica(pn, pd, unQ), fP, pd};
    if (p == 17)
        return {unQ, simetrica(3 * pn, pd, unQ), dividir(fP, 3), pd};
    if (p <= 20 || p == 36)
        return {unS, unipolar(pn, pd, unS), fP, pd};
    if (p == 21)
        return {unS, unipolar(3 * pn, pd, unS), dividir(fP, 3), pd};
    // Positions 22 to 25 are the power factors, with 16384 counts equal to 1.
    if (p <= 25)
        return {QString(), QStringLiteral("0.....1"), 16384.0, 3};
    // 163.84 counts per Hz make 16384 counts equal to 100 Hz.
    if (p == 26)
        return {QStringLiteral("Hz"), QStringLiteral("0.....100"), 163.84, 2};
    // Angle positions 27 to 30 and 37 to 42 use 16384 counts for 360 degrees.
    if (p <= 30 || (p >= 37 && p <= 42))
        return {QStringLiteral("º"), angulo, 16384.0 / 360.0, 1};
    if (p <= 46)
        return {QString(), QStringLiteral("-1.....1"), 16384.0, 1};
    // Only THD positions 47 to 52 reach this return.
    return {QStringLiteral("%"), QStringLiteral("0....100"), 163.84, 1};
}

std::optional<int> contasGrandeza(const QString& texto, double fator, bool inicio)
{
    // A hair of tolerance keeps a value shown from a whole count at that count.
    // A product that is no number (0 times a factor read as infinite) has no
    // count, as one beyond the word has none.
    const auto c = conv::inteiro(lerDecimal(texto).valor() * fator + 1e-7, inicio ? -32768 : 0, 32767,
                                 conv::Arredonda::Piso);
    // A value outside the allowed range gives no count; for example, a start value of -0.5 with
    // factor 100000 has no count.
    if (!c)
        return std::nullopt;
    return int(*c);
}

} // namespace SaidaAnalogicaKav
