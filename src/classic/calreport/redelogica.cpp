/*
 * Implements the widget-free parts of the network calibration check: the tables of models, classes
 * and limits, the scan interval, the scaling bases and readings, the test points with their panel
 * labels, and the deviation verdict. Bases come from the reply that starts at register 77, and
 * their factors then turn each reply from register 100 into the 19 quantities in leituras.
 * pontoTeste sets a Calibrador whose referencia gives per-quantity references, and fundoEscala
 * gives full scales, both indexed 0 to 18 like desvio's R and B. grupo maps a point to one of four
 * groups, and the status text, limit check and report items all key on that group.
 */
#include "classic/calreport/redelogica.h"

#include "app/scaleset.h"
#include "common/decodclassico.h"
#include "core/conv.h"

#include <cmath>
#include <vector>

namespace redecalib {

const std::array<Modelo, 11> kModelos = {{
    {"mnu407", "PUX96 - K47127", "K47127", " PUX96", "Relatorio em Rede para PUX96 - K47127  ", 407, 1},
    {"mnu403", "KAV144 - K47123", "K47123", " KAV144", "Relatorio em Rede para KAV144 - K47123  ", 403, 1},
    {"mnu390", "KAV144 - K47110", "K47110", " KAV144", "Relatorio em Rede para KAV144 - K47110  ", 390, 1},
    {"mnu400", "KAV144 - K47120", "K47120", " KAV144", "Relatorio em Rede para KAV144 - K47120  ", 400, 1},
    {"mnu401", "KAV144 - K47121", "K47121", " KAV144", "Relatorio em Rede para KAV144 - K47121  ", 401, 1},
    {"mnu391", "PUX144 - K47111", "K47111", " PUX144", "Relatorio em Rede para PUX144 - K47111  ", 391, 1},
    {"mnu392", "PUX96   - K47112", "K47112", " PUX96", "Relatorio em Rede para PUX96  - K47112  ", 392, 1},
    {"mnu388", "ROQ300 - K47108", "K47108", " ROQ300", "Relatorio em Rede para ROQ300 - K47108  ", 388, 2},
    {"mnu387", "ROQ60  -  K47107", "K47107", " ROQ60", "Relatorio em Rede para ROQ60 - K47107  ", 387, 1},
    {"mnu385", "ROQ30  -  K47105", "K47105", " ROQ30", "Relatorio em Rede para ROQ30 - K47105  ", 385, 1},
    {"mnu386", "ROQ50  -  K47106", "K47106", " ROQ50", "Relatorio em Rede para ROQ50 - K47106  ", 386, 1},
}};

// The order is fixed because Modelo::classe indexes it: 0 is 0.50, 1 is 0.25 and 2 is 0.20.
const std::array<Classe, 3> kClasses = {{
    {"mnuCls50", "Classe 0.50", "0,50"},
    {"mnuCls25", "Classe 0.25", "0,25"},
    {"mnuCls20", "Classe 0.20", "0,20"},
}};

const std::array<const char*, 4> kLegendasLimite = {"0.15", "0.20", "0.25", "0.30"};
// Each limit sits just under its caption, and acimaDoLimite uses a strict greater-than: with
// "0.15" the limit is 0.147, so a deviation of 0.148 already fails.
const std::array<double, 4> kLimites = {0.15 * 0.98, 0.20 * 0.999, 0.25 * 0.98, 0.30 * 0.98};

// Entry q is the register of quantity q, and leituras reads word kRegistro[q] - 100. For example,
// quantity 3 (I1) is register 106, word 6. Registers 103 to 105, 109 and 118 to 121 are not read.
const std::array<int, kGrandezas> kRegistro = {100, 101, 102, 106, 107, 108, 110, 111, 112, 113,
                                                114, 115, 116, 117, 122, 123, 124, 125, 126};

const Modelo* modeloDoCodigo(const QString& codigo)
{
    // Linear search; the first item whose code matches wins.
    for (const Modelo& m : kModelos)
        if (codigo == QLatin1String(m.codigo))
            return &m;
    return nullptr;
}

bool tipoClassico(std::optional<int> tipo)
{
    if (!tipo)
        return false;
    switch (*tipo) {
    // Types 388, 403 and 407 in kModelos are not listed, so they use address 58.
    case 385: case 386: case 387: case 390: case 391: case 392: case 400: case 401:
        return true;
    default:
        return false;
    }
}

int intervaloScan(int avaliados)
{
    // Zero or negative counts return 950 instead of dividing by zero. Integer division truncates:
    // 3 slots give 850 / 3 = 283, and from 20 slots up the result is zero or negative.
    if (avaliados <= 0)
        return 950;
    return (1000 - 50 * avaliados) / avaliados;
}

std::optional<int> enderecoDigitado(const QString& texto)
{
    bool ok = false;
    // Surrounding blanks are dropped before the base-10 parse; anything unparsable, or outside 1
    // to 255, gives none.
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 255)
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- scaling

Bases Bases::deRegistros(int r79, int r80, int r81)
{
    Bases b;
    b.UNominal = r79;
    // 127 becomes 5 × (25 + 1) = 130, while 125 stays 125.
    b.UTeste = r79 % 5 == 0 ? r79 : 5 * (std::floor(r79 / 5.0) + 1);
    // The exponent register scales the current, e.g. r80 = 50 and r81 = 1 give 5.0.
    b.ITeste = r80 / std::pow(10.0, r81);
    b.INominal = b.ITeste;
    b.FtU = EscalaNominal(b.UNominal, 0);
    // Current and power factors make kContagemNominal counts read as the test current or the
    // per-phase power, and FtPT triples that for the totals. FtU comes from EscalaNominal instead.
    b.FtI = b.ITeste / kContagemNominal;
    b.FtP = b.ITeste * b.UNominal / kContagemNominal;
    b.FtPT = 3 * b.FtP;
    return b;
}

std::optional<Bases> Bases::daResposta(const QByteArray& resposta)
{
    // Registers 79, 80 and 81 are words 2, 3 and 4 of the read from 77.
    const auto u = decodclassico::LerWord(resposta, 2);
    const auto i = decodclassico::LerWord(resposta, 3);
    const auto e = decodclassico::LerWord(resposta, 4);
    // Any one missing word makes the whole set of bases none.
    if (!u || !i || !e)
        return std::nullopt;
    return deRegistros(*u, *i, *e);
}

Linha19 Bases::fundoEscala() const
{
    Linha19 f{};
    const double p = UNominal * ITeste;
    for (int q = 0; q < kGrandezas; ++q) {
        // The branch order matters: 9 and 13 must be tested before the q <= 12 branch so the
        // totals get three times the per-phase power. Power factors 14 to 17 scale to 1 and
        // frequency to 100.
        if (q <= 2)
            f[q] = UNominal;
        else if (q <= 5)
            f[q] = ITeste;
        else if (q == 9 || q == 13)
            f[q] = 3 * p;
        else if (q <= 12)
            f[q] = p;
        else if (q <= 17)
            f[q] = 1;
        else
            f[q] = 100;
    }
    return f;
}

std::optional<Linha19> leituras(const QByteArray& resposta, const Bases& b)
{
    Linha19 v{};
    for (int q = 0; q < kGrandezas; ++q) {
        // The first quantity whose word is missing fails the whole reply; frequency, for example,
        // needs word 26.
        const auto raw = decodclassico::LerWord(resposta, kRegistro[q] - 100);
        if (!raw)
            return std::nullopt;
        // Power factors 14 to 17 fall through every branch and keep FtFP.
        double ft = b.FtFP;
        if (q <= 2)
            ft = b.FtU;
        else if (q <= 5)
            ft = b.FtI;
        else if (q == 9 || q == 13)
            ft = b.FtPT;
        else if (q <= 12)
            ft = b.FtP;
        else if (q == 18)
            ft = b.FtF;
        v[q] = *raw * ft;
    }
    return v;
}

QString numeroSerie(int ano, int mes, int nr)
{
    // Each part is formatted to its picture and concatenated, e.g. 7, 9 and 12 give "07090012".
    return conv::format(ano, QStringLiteral("00")) + conv::format(mes, QStringLiteral("00"))
           + conv::format(nr, QStringLiteral("0000"));
}

// ------------------------------------------------------------ test points

void Calibrador::recalcular()
{
    const double teta = Ang * 3.1415926 / 180;
    P = U * I * std::cos(teta);
    // The sign is flipped, so a negative (lagging) angle gives a positive Q: at -90 degrees sin is
    // -1 and Q = U × I.
    Q = -(U * I * std::sin(teta));
    FP = std::cos(teta);
}

Linha19 Calibrador::referencia() const
{
    Linha19 r{};
    for (int q = 0; q < kGrandezas; ++q) {
        // Same grouping as fundoEscala: the totals 9 and 13 are three times the per-phase P and Q.
        if (q <= 2)
            r[q] = U;
        else if (q <= 5)
            r[q] = I;
        else if (q <= 8)
            r[q] = P;
        else if (q == 9)
            r[q] = 3 * P;
        else if (q <= 12)
            r[q] = Q;
        else if (q == 13)
            r[q] = 3 * Q;
        else if (q <= 17)
            r[q] = FP;
        else
            r[q] = F;
    }
    return r;
}

void pontoTeste(int n, double Ut, double It, Calibrador& c)
{
    // Angles for points 11 to 15, whose cosines are 0.2, 0.4, 0.6, 0.8 and 1, so FP steps by 0.2.
    static const double kAngulos[] = {-78.463, -66.422, -53.13, -36.87, 0};
    if (n >= 1 && n <= 5) {
        c.U = Ut;
        // Points 1 to 5 step the current by fifths, e.g. point 3 sets 0.6 It.
        c.I = n * It / 5;
        c.Ang = 0;
        c.F = 60;
    } else if (n == 6) {
        c.U = Ut / 5;
        c.I = It;
        c.Ang = -90;
        c.F = 60;
    } else if (n >= 7 && n <= 10) {
        // Only U changes here, to (n - 5) fifths of Ut (point 7 gives 0.4 Ut). I, Ang and F keep
        // whatever point 6 or the previous point left, so these points depend on the points before
        // them.
        c.U = (n - 5) * Ut / 5;
    } else if (n >= 11 && n <= 15) {
        c.U = Ut;
        c.I = It;
        c.Ang = kAngulos[n - 11];
        c.F = 60;
    } else if (n >= 16 && n <= 20) {
        c.U = Ut;
        c.I = It;
        c.Ang = 0;
        // Points 16 to 20 give 45, 50, 55, 60 and 65 Hz.
        c.F = 45 + 5 * (n - 16);
    }
    // An n outside 1 to 20 leaves the set points as they were but still recomputes P, Q and FP.
    c.recalcular();
}

Painel painelDoPonto(int n)
{
    // Bit mask of RotuloPainel labels. The first point of each group touches all five labels (plus
    // FP at point 1), and the later points touch only the label that changes; n below 1 falls into
    // the points 3 to 5 case and n above 20 into the last one.
    const int cinco = Info | U | I | Ang | F;
    if (n == 1)
        return {cinco | FP, cinco | FP, cinco | FP};
    if (n == 2)
        return {cinco, I, I};
    if (n <= 5)
        return {Info | I, I, I};
    if (n == 6)
        return {cinco, Info | U | Ang, cinco};
    if (n <= 10)
        return {Info | U, Info | U, Info | U};
    if (n == 11)
        return {cinco, Info | Ang, cinco};
    if (n <= 15)
        return {Info | Ang, Info | Ang, Info | Ang};
    if (n == 16)
        return {cinco, Info | F, cinco};
    return {Info | F, Info | F, Info | F};
}

QString textoAngulo(int n, const Calibrador& c)
{
    // Frequency uses one decimal place and the angle two.
    return n <= 2 ? QStringLiteral("0.00") : conv::format(c.Ang, QStringLiteral("0.00"));
}

QString textoFrequencia(int n, const Calibrador& c)
{
    return n <= 2 ? QStringLiteral("60.00") : conv::format(c.F, QStringLiteral("0.0"));
}

// -------------------------------------------------------------- deviation

double desvio(const std::array<double, kAmostras>& x, double R, double B)
{
    const double n = kAmostras;
    double soma = 0;
    for (double v : x)
        soma += v;
    const double m = soma / n;
    double q = 0;
    for (double v : x)
        q += (v - m) * (v - m);
    // Sample standard deviation with n - 1 = 4, expanded by the factor 2.571 and combined with the
    // bias. For example, five samples of 10 with R = 9.9 give s = 0, d = 0.1 and, with B = 100, a
    // deviation of 0.1.
    const double s = std::sqrt(q / (n - 1));
    const double u = 2.571 * s / std::sqrt(n);
    const double d = std::sqrt(u * u + (m - R) * (m - R));
    if (B == 0)
        return 0;   // no full scale: the check never starts without one
    return 100 * d / B;
}

int grupo(int ponto)
{
    // Out-of-range points are clamped first: point 7 gives 6 / 5 = 1, point 0 gives group 0 and
    // point 25 gives group 3.
    return (qBound(1, ponto, kPontos) - 1) / 5;
}

namespace {
// A caption prefix and the quantity index whose deviation follows it.
struct Mostrado {
    const char* rotulo;
    int grandeza;
};
// The deviations shown and judged at each group, in caption order.
const std::array<std::vector<Mostrado>, 4>& mostrados()
{
    // Built once on first use. Group 0 shows currents then active power, and group 1 voltages then
    // reactive power, each closing with its total.
    static const std::array<std::vector<Mostrado>, 4> m = {{
        {{" I1= ", 3}, {", I2= ", 4}, {", I3= ", 5}, {"     P1= ", 6}, {", P2= ", 7}, {", P3= ", 8}, {", PT= ", 9}},
        {{" U1= ", 0}, {", U2= ", 1}, {", U3= ", 2}, {"     Q1= ", 10}, {", Q2= ", 11}, {", Q3= ", 12}, {", QT= ", 13}},
        {{" FP1= ", 14}, {", FP2= ", 15}, {", FP3= ", 16}, {", FPT= ", 17}},
        {{" F= ", 18}},
    }};
    return m;
}
} // namespace

QString textoStatus(int ponto, const Linha19& erro)
{
    QString t;
    for (const Mostrado& m : mostrados()[std::size_t(grupo(ponto))])
        t += QLatin1String(m.rotulo) + conv::format(erro[m.grandeza], QStringLiteral("0.00"));
    return t;
}

bool acimaDoLimite(int ponto, const Linha19& erro, double limite)
{
    for (const Mostrado& m : mostrados()[std::size_t(grupo(ponto))])
        if (erro[m.grandeza] > limite)
            return true;
    return false;
}

std::array<Valor, 10> itensRelatorio(int ponto, const Linha19& erro, const Linha19& ref)
{
    // Group 0 or 1: item 0 is the first-phase reference, 1 to 3 the phase deviations, 4 the
    // phase-1 power reference, 5 to 7 its deviations, and 8 and 9 the total's reference and
    // deviation. Group 2 fills items 0 to 4 and group 3 fills items 0 and 1, leaving the rest
    // unset.
    std::array<Valor, 10> it;
    switch (grupo(ponto)) {
    case 0:
    case 1: {
        // Current and active power, or voltage and reactive power.
        const bool i = grupo(ponto) == 0;
        const int x = i ? 3 : 0;          // first of the three phases
        const int p = i ? 6 : 10;         // power per phase
        const int t = i ? 9 : 13;         // total power
        it[0] = ref[x];
        for (int k = 0; k < 3; ++k)
            it[1 + k] = erro[x + k];
        it[4] = ref[p];
        for (int k = 0; k < 3; ++k)
            it[5 + k] = erro[p + k];
        it[8] = ref[t];
        it[9] = erro[t];
        break;
    }
    case 2:
        it[0] = ref[14];
        for (int k = 0; k < 4; ++k)
            it[1 + k] = erro[14 + k];
        break;
    default:
        it[0] = ref[18];
        it[1] = erro[18];
        break;
    }
    return it;
}

QString textoPergunta(double limite)
{
    // The limit is followed by a percent sign, then a CR LF before the question.
    return QStringLiteral("Desvio acima do limite de ") + conv::str(limite) + QStringLiteral("%") + QStringLiteral("\r\n")
           + QStringLiteral(" Refazer etapa ?");
}

} // namespace redecalib
