/*
 * Decodes the classic register map of a reply into formatted screen texts and logged values.
 * LerWord and LerReg pull words from the reply, and LerEscala or daIndScale supply the scale
 * words. FatorEscala::de turns those into per-quantity factors. decodificar walks one of three
 * fixed orders of the value table, scaling each register by its rule, writing its label text and
 * mark, and recording its value with a log format. unidades separately gives the unit labels from
 * the exponent selectors.
 */
#include "common/decodclassico.h"

#include "app/scaleset.h"
#include "core/conv.h"
#include "link/encodings.h"

#include <cmath>
#include <initializer_list>

namespace decodclassico {

std::optional<int> LerWord(const QByteArray& resposta, int k, bool comp2)
{
    // Word k occupies bytes 2k + 3 and 2k + 4, since the data start at byte 3. k = 0 needs a reply
    // of at least 5 bytes; a shorter reply or a negative k gives nullopt.
    const int i = 2 * k + 3;
    if (k < 0 || i + 1 >= resposta.size())
        return std::nullopt;
    const auto hi = std::uint8_t(resposta[i]);
    const auto lo = std::uint8_t(resposta[i + 1]);
    return comp2 ? WordComp2(hi, lo) : WordSinalModulo(hi, lo);
}

std::optional<int> LerReg(const QByteArray& resposta, int r, bool comp2)
{
    // The reply starts at register 80: register 100 is word 20, in bytes 43 and 44. Registers
    // below 80 give nullopt.
    return LerWord(resposta, r - 80, comp2);
}

Escala LerEscala(const QByteArray& resposta)
{
    // A register missing from the reply reads 0 instead of failing.
    auto reg = [&](int r) { return LerReg(resposta, r).value_or(0); };
    Escala e;
    e.gIndExpI = reg(82);
    e.gIndExpU = reg(85);
    e.gIndExpP = reg(88);
    e.gIndDecI = reg(81);
    e.gIndDecU = reg(84);
    e.gIndDecP = reg(87);
    e.gIndNomI = reg(80);
    e.gIndNomU = reg(83);
    e.gIndNomP = reg(86);
    e.gIndMltD = reg(89);
    e.gIndCpEng = reg(97);
    // gFmtSnl is always 1 here, whatever the reply holds.
    e.gFmtSnl = 1;
    return e;
}

Escala daIndScale(const IndScale& s)
{
    // The shared block holds the words as doubles; they are whole numbers.
    auto w = [](double d) { return std::isfinite(d) ? int(d) : 0; };
    Escala e;
    // Non-finite words become 0, and any fraction is cut toward zero.
    e.gIndNomI = w(s.gIndNomI);
    e.gIndDecI = w(s.gIndDecI);
    e.gIndExpI = w(s.gIndExpI);
    e.gIndNomU = w(s.gIndNomU);
    e.gIndDecU = w(s.gIndDecU);
    e.gIndExpU = w(s.gIndExpU);
    e.gIndNomP = w(s.gIndNomP);
    e.gIndDecP = w(s.gIndDecP);
    e.gIndExpP = w(s.gIndExpP);
    e.gIndMltD = w(s.gIndMltD);
    e.gIndCpEng = w(s.gIndCpEng);
    e.gFmtSnl = 1;
    return e;
}

void paraIndScale(const Escala& e, IndScale& s)
{
    // gFmtSnl is not copied back.
    s.gIndNomI = e.gIndNomI;
    s.gIndDecI = e.gIndDecI;
    s.gIndExpI = e.gIndExpI;
    s.gIndNomU = e.gIndNomU;
    s.gIndDecU = e.gIndDecU;
    s.gIndExpU = e.gIndExpU;
    s.gIndNomP = e.gIndNomP;
    s.gIndDecP = e.gIndDecP;
    s.gIndExpP = e.gIndExpP;
    s.gIndMltD = e.gIndMltD;
    s.gIndCpEng = e.gIndCpEng;
}

FatorEscala FatorEscala::de(const Escala& e)
{
    FatorEscala f;
    f.corrente = EscalaNominal(e.gIndNomI, e.gIndDecI);
    f.fase = EscalaNominal(e.gIndNomU, e.gIndDecU);
    // Line voltages use the phase nominal times kFatorLinha, because they share the voltage scale
    // words.
    f.linha = kFatorLinha * EscalaNominal(e.gIndNomU, e.gIndDecU);
    f.potencia = EscalaNominal(e.gIndNomP, e.gIndDecP);
    return f;
}

double FatorPotencia(int raw)
{
    // 16384 counts are a power factor of 1: 8192 reads 0.5 and -16384 reads -1.
    return raw / 16384.0;
}

double Frequencia(int raw)
{
    return indmdm::frequencia(raw);
}

double AnguloFase(int raw)
{
    return indmdm::angulo(raw);
}

double EnergiaTresRegs(int w1, int w2, int w3)
{
    return indmdm::energia(w1, w2, w3);
}

namespace {
// A selector that is not a whole number in range selects nothing.
std::optional<int> inteiro(double v)
{
    // A selector must be a finite whole number within ±1e9, so the int conversion stays in range;
    // 2.5 or NaN selects nothing.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return int(v);
}
} // namespace

std::optional<QString> FormatoDecimais(double decimais)
{
    const auto d = inteiro(decimais);
    return d ? indmdm::formatoDecimais(*d) : std::nullopt;
}

std::optional<QString> FormatoEnergia(double codigo)
{
    const auto c = inteiro(codigo);
    if (!c)
        return std::nullopt;
    const auto f = indmdm::formatoEnergia(*c);
    // Only the format string of the energy code is used here; the unit texts come through
    // UnidadeEscala.
    return f ? std::optional<QString>(f->formato) : std::nullopt;
}

std::optional<QString> CapInd(double graus)
{
    return indmdm::marcaAngulo(graus);
}

std::optional<QString> CapIndZeroIndutivo(double a)
{
    // Here 0 itself counts as inductive. The bands leave gaps, so 0.005, 90.005 and anything
    // beyond ±180 give no mark, while -90 falls in the capacitive band that is checked first.
    if (a >= 0.01 && a <= 90)
        return QStringLiteral("Cap");
    if (a >= 90.01 && a <= 180)
        return QStringLiteral("Ind");
    if (a >= -180 && a <= -90)
        return QStringLiteral("Cap");
    if (a >= -90.01 && a <= 0)
        return QStringLiteral("Ind");
    return std::nullopt;
}

std::optional<QString> UnidadeEscala(Grupo g, double seletor)
{
    const auto s = inteiro(seletor);
    if (!s)
        return std::nullopt;
    switch (g) {
    case Grupo::Corrente: return ExpUnidade::corrente(*s);
    case Grupo::Tensao: return ExpUnidade::tensao(*s);
    case Grupo::Ativa: return ExpUnidade::potenciaAtiva(*s);
    case Grupo::Reativa: return ExpUnidade::potenciaReativa(*s);
    case Grupo::Aparente: return ExpUnidade::potenciaAparente(*s);
    case Grupo::EnergiaAtiva:
    // The two energy groups share one code table: the code picks a row, and its active or reactive
    // unit is returned.
    case Grupo::EnergiaReativa: {
        const auto f = indmdm::formatoEnergia(*s);
        if (!f)
            return std::nullopt;
        return g == Grupo::EnergiaAtiva ? f->ativa : f->reativa;
    }
    }
    return std::nullopt;
}

const QStringList& rotulosUnidade(Grupo g)
{
    static const QStringList corrente{"lblGri1", "lblGri2", "lblGri3", "lblGrDI1", "lblGrDI2", "lblGrDI3"};
    static const QStringList tensao{"lblGru1", "lblGru2", "lblGru3", "lblGru4", "lblGru5", "lblGru6"};
    static const QStringList ativa{"lblGrp1", "lblGrp2", "lblGrp3", "lblGrpt", "lblGrDPt"};
    static const QStringList reativa{"lblGrq1", "lblGrq2", "lblGrq3", "lblGrqt", "lblGrDQt"};
    static const QStringList aparente{"lblGrs1", "lblGrs2", "lblGrs3", "lblGrst", "lblGrDSt"};
    static const QStringList energiaAtiva{"lblGrEPC", "lblGrEPF"};
    static const QStringList energiaReativa{"lblGrEQC", "lblGrEQF"};
    switch (g) {
    case Grupo::Corrente: return corrente;
    case Grupo::Tensao: return tensao;
    case Grupo::Ativa: return ativa;
    case Grupo::Reativa: return reativa;
    case Grupo::Aparente: return aparente;
    case Grupo::EnergiaAtiva: return energiaAtiva;
    case Grupo::EnergiaReativa: return energiaReativa;
    }
    // This is reached only for a value outside the enumerators; it keeps the function returning a
    // reference.
    return corrente;
}

std::vector<Escrita> unidades(const Escala& e, bool energias)
{
    std::vector<Escrita> out;
    // A group whose selector gives no unit adds no writes; otherwise every label of the group gets
    // the same unit text.
    auto grupo = [&](Grupo g, double seletor) {
        if (const auto u = UnidadeEscala(g, seletor))
            for (const QString& r : rotulosUnidade(g))
                out.push_back({r, *u});
    };
    grupo(Grupo::Corrente, e.gIndExpI);
    grupo(Grupo::Tensao, e.gIndExpU);
    // Active, reactive and apparent power all take the power exponent.
    grupo(Grupo::Ativa, e.gIndExpP);
    grupo(Grupo::Reativa, e.gIndExpP);
    grupo(Grupo::Aparente, e.gIndExpP);
    // Energy labels follow the energy code rather than an exponent, and are written only when the
    // caller asks for them.
    if (energias) {
        grupo(Grupo::EnergiaAtiva, e.gIndCpEng);
        grupo(Grupo::EnergiaReativa, e.gIndCpEng);
    }
    return out;
}

namespace {

enum class Regra { Escalado, Total, FatorPot, Freq, Angulo, Energia };
enum class Sel { I, U, UL, P, Nenhum };

// One measured value of the register map.
struct Def {
    // The label that receives the formatted text.
    const char* rotulo;
    int reg;             // its register (the first of an energy's three)
    Regra regra;
    Sel sel;             // the decimals and factor of a scaled value
    // The column the value is logged under, which also picks its log pattern.
    GrupoHst grupo;
    const char* marca;   // the mark label of an angle
};

using G = GrupoHst;
using R = Regra;

// ESC is a scaled per-phase value; TOT is a total, which decodificar further multiplies by
// gIndMltD.
#define ESC(n, r, s, g) Def{n, r, R::Escalado, Sel::s, G::g, nullptr}
#define TOT(n, r, g) Def{n, r, R::Total, Sel::P, G::g, nullptr}

const Def kI[] = {ESC("lblI1", 106, I, I), ESC("lblI2", 107, I, I), ESC("lblI3", 108, I, I)};
const Def kDI[] = {ESC("lblDI1", 143, I, DI), ESC("lblDI2", 144, I, DI), ESC("lblDI3", 145, I, DI)};
const Def kU[] = {ESC("lblU1", 100, U, U), ESC("lblU2", 101, U, U), ESC("lblU3", 102, U, U)};
// Line voltages use Sel::UL: the line factor with the phase-voltage decimals.
const Def kUL[] = {ESC("lblU12", 103, UL, UL), ESC("lblU23", 104, UL, UL), ESC("lblU31", 105, UL, UL)};
const Def kP[] = {ESC("lblP1", 110, P, P), ESC("lblP2", 111, P, P), ESC("lblP3", 112, P, P), TOT("lblPT", 113, P)};
const Def kQ[] = {ESC("lblQ1", 114, P, Q), ESC("lblQ2", 115, P, Q), ESC("lblQ3", 116, P, Q), TOT("lblQT", 117, Q)};
const Def kS[] = {ESC("lblS1", 118, P, S), ESC("lblS2", 119, P, S), ESC("lblS3", 120, P, S), TOT("lblST", 121, S)};
const Def kDPt[] = {TOT("lblDPt", 146, DP)};
const Def kDQt[] = {TOT("lblDQt", 147, DP)};
const Def kDSt[] = {TOT("lblDSt", 148, DP)};
const Def kFP[] = {{"lblC1", 122, R::FatorPot, Sel::Nenhum, G::FP, nullptr},
                   {"lblC2", 123, R::FatorPot, Sel::Nenhum, G::FP, nullptr},
                   {"lblC3", 124, R::FatorPot, Sel::Nenhum, G::FP, nullptr},
                   {"lblCT", 125, R::FatorPot, Sel::Nenhum, G::FP, nullptr}};
const Def kFrq[] = {{"lblFrq", 126, R::Freq, Sel::Nenhum, G::Frq, nullptr}};
const Def kAng[] = {{"lblPhi1", 139, R::Angulo, Sel::Nenhum, G::Ang, "lblGrPhi1"},
                    {"lblPhi2", 140, R::Angulo, Sel::Nenhum, G::Ang, "lblGrPhi2"},
                    {"lblPhi3", 141, R::Angulo, Sel::Nenhum, G::Ang, "lblGrPhi3"},
                    {"lblPhit", 142, R::Angulo, Sel::Nenhum, G::Ang, "lblGrPhit"}};
// Energies as the indication shows them: active consumed, reactive consumed,
// active supplied, reactive supplied.
const Def kEnergiaInd[] = {{"lblEpk", 127, R::Energia, Sel::Nenhum, G::E, nullptr},
                           {"lblEqk", 130, R::Energia, Sel::Nenhum, G::E, nullptr},
                           {"lblEpkF", 133, R::Energia, Sel::Nenhum, G::E, nullptr},
                           {"lblEqkF", 136, R::Energia, Sel::Nenhum, G::E, nullptr}};
// The history columns: active consumed, active supplied, reactive consumed, reactive supplied.
const Def kEnergiaHst[] = {{"lblEpk", 127, R::Energia, Sel::Nenhum, G::E, nullptr},
                           {"lblEpkF", 133, R::Energia, Sel::Nenhum, G::E, nullptr},
                           {"lblEqk", 130, R::Energia, Sel::Nenhum, G::E, nullptr},
                           {"lblEqkF", 136, R::Energia, Sel::Nenhum, G::E, nullptr}};
#undef ESC
#undef TOT

template <std::size_t N>
void juntar(std::vector<Def>& v, const Def (&a)[N])
{
    v.insert(v.end(), a, a + N);
}

const std::vector<Def>& ordem(Opcoes::Ordem o)
{
    // Each order is built once on first use and shared by every later call.
    static const std::vector<Def> indicacao = [] {
        std::vector<Def> v;
        juntar(v, kI), juntar(v, kDI), juntar(v, kU), juntar(v, kUL), juntar(v, kP), juntar(v, kDPt);
        juntar(v, kFP), juntar(v, kQ), juntar(v, kDQt), juntar(v, kS), juntar(v, kDSt);
        juntar(v, kEnergiaInd), juntar(v, kFrq), juntar(v, kAng);
        return v;
    }();
    // The max/min order has no energies, so it never asks for registers 127 to 138.
    static const std::vector<Def> maxMin = [] {
        std::vector<Def> v;
        juntar(v, kI), juntar(v, kDI), juntar(v, kU), juntar(v, kUL), juntar(v, kP), juntar(v, kDPt);
        juntar(v, kFP), juntar(v, kQ), juntar(v, kDQt), juntar(v, kS), juntar(v, kDSt);
        juntar(v, kFrq), juntar(v, kAng);
        return v;
    }();
    // The history order differs: DI comes after frequency, the demand totals follow, and energies
    // come last in the column order of kEnergiaHst.
    static const std::vector<Def> historico = [] {
        std::vector<Def> v;
        juntar(v, kI), juntar(v, kU), juntar(v, kUL), juntar(v, kP), juntar(v, kQ), juntar(v, kS);
        juntar(v, kFP), juntar(v, kAng), juntar(v, kFrq), juntar(v, kDI);
        juntar(v, kDPt), juntar(v, kDQt), juntar(v, kDSt);
        juntar(v, kEnergiaHst);
        return v;
    }();
    switch (o) {
    case Opcoes::Ordem::Indicacao: return indicacao;
    case Opcoes::Ordem::MaxMin: return maxMin;
    case Opcoes::Ordem::Historico: return historico;
    }
    return indicacao;
}

QString padraoLog(GrupoHst g)
{
    // Angles log with one decimal, frequency with two, and everything else with three.
    if (g == GrupoHst::Ang)
        return QStringLiteral("###0.0");
    if (g == GrupoHst::Frq)
        return QStringLiteral("###0.00");
    return QStringLiteral("###0.000");
}

} // namespace

Decodificacao decodificar(const QByteArray& resposta, const Escala& e, const FatorEscala& f, const Opcoes& o)
{
    Decodificacao out;
    const bool blocoMaxMin = o.ordem == Opcoes::Ordem::MaxMin;
    // The word that holds register r: in the block replies the quantities of
    // registers 100..126 and 139..148 follow each other from word 0.
    auto palavra = [&](int r) -> std::optional<int> {
        if (!blocoMaxMin)
            return LerReg(resposta, r, o.comp2);
        // Example: register 126 is word 26 and register 139 is word 27, which closes the gap left
        // by registers 127 to 138.
        return LerWord(resposta, r <= 126 ? r - 100 : r - 112, o.comp2);
    };

    for (const Def& d : ordem(o.ordem)) {
        double v = 0;
        std::optional<QString> padrao;
        const auto w = palavra(d.reg);
        // A word past the end of the reply stops the walk. Values already decoded stay in out, and
        // out is marked incomplete.
        if (!w) {
            out.completa = false;
            return out;
        }
        switch (d.regra) {
        case Regra::Escalado:
        case Regra::Total: {
            // Every ESC and TOT entry carries I, U, UL or P; P covers active, reactive and
            // apparent power.
            const double fator = d.sel == Sel::I ? f.corrente
                                 : d.sel == Sel::U ? f.fase
                                 : d.sel == Sel::UL ? f.linha
                                                    : f.potencia;
            const int dec = d.sel == Sel::I ? e.gIndDecI : d.sel == Sel::P ? e.gIndDecP : e.gIndDecU;
            v = *w * fator;
            if (d.regra == Regra::Total)
                v *= e.gIndMltD;
            padrao = FormatoDecimais(dec);
            break;
        }
        case Regra::FatorPot:
            v = FatorPotencia(*w);
            padrao = QStringLiteral("#0.000");
            break;
        case Regra::Freq:
            v = Frequencia(*w);
            padrao = QStringLiteral("#0.00");
            break;
        case Regra::Angulo:
            v = AnguloFase(*w);
            padrao = QStringLiteral("#0.0");
            break;
        case Regra::Energia: {
            // An energy spans three consecutive registers. If either of the last two is missing,
            // the walk stops just as for a missing first word.
            const auto w2 = palavra(d.reg + 1);
            const auto w3 = palavra(d.reg + 2);
            if (!w2 || !w3) {
                out.completa = false;
                return out;
            }
            v = EnergiaTresRegs(*w, *w2, *w3);
            padrao = FormatoEnergia(e.gIndCpEng);
            break;
        }
        }
        // Rounding through float reproduces single-precision values before the finiteness check,
        // the formatting and the log.
        if (o.precisaoSimples)
            v = double(float(v));
        // A non-finite result, such as a float overflow, ends the decode as incomplete.
        if (!std::isfinite(v)) {
            out.completa = false;
            return out;
        }
        // A value without a pattern writes no label text but is still recorded below.
        if (padrao)
            out.escritas.push_back({QString::fromLatin1(d.rotulo), conv::format(v, *padrao, o.separador)});
        // Only angle entries carry a mark label; when CapInd gives no mark, none is written.
        if (d.marca)
            if (const auto m = CapInd(v))
                out.escritas.push_back({QString::fromLatin1(d.marca), *m});
        // Every decoded value is recorded, even when no label text was written for it.
        out.valores.push_back({d.grupo, v, padraoLog(d.grupo)});
    }
    return out;
}

QString textoLog(const Medida& v, QChar separador)
{
    // The log text uses the group's fixed pattern, independent of the screen decimals.
    return conv::format(v.valor, v.padraoLog, separador);
}

} // namespace decodclassico
