/*
 * Turns a ROQ300 reply holding registers from 100 on into the 46 scaled quantities shown by
 * frmIndC15, each with display text, optional log text, history group and value, and builds the
 * history file's header and rows from the same table. decodificar keeps the order of kLinhas,
 * which mostrar relies on for the angle marks and campos for column order; titulos must list its
 * columns in that same group order and with the same count per group. A group is logged only when
 * its flag in LogVarFlags is exactly 1.
 */
#include "roq300/indication/tabelavariaveis.h"

#include "core/conv.h"
#include "common/indication/maparegmedicao.h"

namespace TabelaVariaveis {

namespace {

// How a raw register is turned into a value in decodificar.
enum class Arit { I, U, UL, P, P3, PF, Ang, Frq, Energia, Thd };

// One quantity: register number, arithmetic, target label, display format, history group and log
// format, null for quantities never logged.
struct Linha {
    int reg;
    Arit arit;
    const char* rotulo;
    const char* exibe;
    Grupo grupo;
    const char* log;
};

// Order matters: angles must stay in Phi1, Phi2, Phi3, Phit order to match the marks, and the
// groups must follow the column order of titulos.
const Linha kLinhas[] = {
    {106, Arit::I, "lblI1", "###0", Grupo::I, "###0.000"},
    {107, Arit::I, "lblI2", "###0", Grupo::I, "###0.000"},
    {108, Arit::I, "lblI3", "###0", Grupo::I, "###0.000"},
    {100, Arit::U, "lblU1", "###0", Grupo::U, "###0.000"},
    {101, Arit::U, "lblU2", "###0", Grupo::U, "###0.000"},
    {102, Arit::U, "lblU3", "###0", Grupo::U, "###0.000"},
    {103, Arit::UL, "lblU12", "###0", Grupo::UL, "###0.000"},
    {104, Arit::UL, "lblU23", "###0", Grupo::UL, "###0.000"},
    {105, Arit::UL, "lblU31", "###0", Grupo::UL, "###0.000"},
    {110, Arit::P, "lblP1", "###0", Grupo::P, "###0.000"},
    {111, Arit::P, "lblP2", "###0", Grupo::P, "###0.000"},
    {112, Arit::P, "lblP3", "###0", Grupo::P, "###0.000"},
    {113, Arit::P3, "lblPT", "###0", Grupo::P, "###0.000"},
    {114, Arit::P, "lblQ1", "###0", Grupo::Q, "###0.000"},
    {115, Arit::P, "lblQ2", "###0", Grupo::Q, "###0.000"},
    {116, Arit::P, "lblQ3", "###0", Grupo::Q, "###0.000"},
    {117, Arit::P3, "lblQT", "###0", Grupo::Q, "###0.000"},
    {118, Arit::P, "lblS1", "###0", Grupo::S, "###0.000"},
    {119, Arit::P, "lblS2", "###0", Grupo::S, "###0.000"},
    {120, Arit::P, "lblS3", "###0", Grupo::S, "###0.000"},
    {121, Arit::P3, "lblST", "###0", Grupo::S, "###0.000"},
    {122, Arit::PF, "lblC1", "#0.000", Grupo::FP, "###0.000"},
    {123, Arit::PF, "lblC2", "#0.000", Grupo::FP, "###0.000"},
    {124, Arit::PF, "lblC3", "#0.000", Grupo::FP, "###0.000"},
    {125, Arit::PF, "lblCT", "#0.000", Grupo::FP, "###0.000"},
    {139, Arit::Ang, "lblPhi1", "#0.0", Grupo::Ang, "###0.0"},
    {140, Arit::Ang, "lblPhi2", "#0.0", Grupo::Ang, "###0.0"},
    {141, Arit::Ang, "lblPhi3", "#0.0", Grupo::Ang, "###0.0"},
    {142, Arit::Ang, "lblPhit", "#0.0", Grupo::Ang, "###0.0"},
    {126, Arit::Frq, "lblFrq", "#0.00", Grupo::Frq, "###0.00"},
    {143, Arit::I, "lblDI1", "###0", Grupo::DI, "###0.000"},
    {144, Arit::I, "lblDI2", "###0", Grupo::DI, "###0.000"},
    {145, Arit::I, "lblDI3", "###0", Grupo::DI, "###0.000"},
    {146, Arit::P3, "lblDPt", "###0", Grupo::DP, "###0.000"},
    {147, Arit::P3, "lblDQt", "###0", Grupo::DP, "###0.000"},
    {148, Arit::P3, "lblDSt", "###0", Grupo::DP, "###0.000"},
    // Energies: active consumed, active supplied, reactive consumed, reactive supplied.
    {127, Arit::Energia, "lblEpk", "#####0.000", Grupo::E, "###0.000"},
    {130, Arit::Energia, "lblEpkF", "#####0.000", Grupo::E, "###0.000"},
    {133, Arit::Energia, "lblEqk", "#####0.000", Grupo::E, "###0.000"},
    {136, Arit::Energia, "lblEqkF", "#####0.000", Grupo::E, "###0.000"},
    // Distortion: U from 159..161, I from 162..164.
    {162, Arit::Thd, "lblTHDI1", "#0.0", Grupo::Nenhum, nullptr},
    {163, Arit::Thd, "lblTHDI2", "#0.0", Grupo::Nenhum, nullptr},
    {164, Arit::Thd, "lblTHDI3", "#0.0", Grupo::Nenhum, nullptr},
    {159, Arit::Thd, "lblTHDU1", "#0.0", Grupo::Nenhum, nullptr},
    {160, Arit::Thd, "lblTHDU2", "#0.0", Grupo::Nenhum, nullptr},
    {161, Arit::Thd, "lblTHDU3", "#0.0", Grupo::Nenhum, nullptr},
};

bool um(const Valor& v)
{
    // An unset flag, or any value other than 1, counts as off.
    return !v.isUnset() && v.toNumber() == 1;
}

} // namespace

std::vector<Quantidade> decodificar(const QByteArray& r, const Escalas& e, QChar decimal)
{
    // A scale of 16384 gives a factor of 1; an Esc_I of 32768 doubles every current, raw 1000
    // becoming 2000.
    const double ftrI = e.escI / 16384;
    const double ftrU = e.escU / 16384;
    // Line voltages add a factor of 1.73205: raw 1000 with scale 16384 becomes 1732.05.
    const double ftrUL = 1.73205 * e.escU / 16384;
    const double ftrP = e.escP / 16384;
    // Registers are addressed by number relative to the reply's base of 100.
    auto w = [&r](int reg) { return MapaRegMedicao::registro(r, 100, reg); };
    std::vector<Quantidade> out;
    out.reserve(std::size(kLinhas));
    for (const Linha& l : kLinhas) {
        const double x = w(l.reg);
        float v = 0;
        switch (l.arit) {
        case Arit::I: v = float(x * ftrI); break;
        case Arit::U: v = float(x * ftrU); break;
        case Arit::UL: v = float(x * ftrUL); break;
        case Arit::P: v = float(x * ftrP); break;
        // Power totals and demands use three times the per-phase factor: raw 1000 at scale 16384
        // gives 3000.
        case Arit::P3: v = float(x * ftrP * 3); break;
        // Power factor, angle and frequency ignore the scales: raw 8192 gives 0.5, raw 4096 gives
        // an angle of 90, and raw 8192 gives a frequency of 50.
        case Arit::PF: v = float(x / 16384); break;
        case Arit::Ang: v = float(x * 360 / 16384); break;
        case Arit::Frq: v = float(x * 50 / 8192); break;
        // An energy spans three registers read as thousands, units and thousandths: 3, 250 and 500
        // give 3250.5.
        case Arit::Energia: v = float(w(l.reg) * 1000.0f + float(w(l.reg + 1)) + float(w(l.reg + 2)) / 1000.0f); break;
        // THD is a percentage: raw 1638 gives about 10.0.
        case Arit::Thd: v = float(x / 16384 * 100); break;
        }
        // The log text is empty for quantities with no log format; campos never writes those, as
        // their group is Nenhum.
        Quantidade q{l.rotulo, conv::format(v, QString::fromLatin1(l.exibe), decimal),
                     l.log ? conv::format(v, QString::fromLatin1(l.log), decimal) : QString(), l.grupo, v};
        out.push_back(q);
    }
    return out;
}

QString marca(float phi)
{
    // 0..90 and -180..-90 give Cap, 90.01..180 and the open range between -90 and 0 give Ind; any
    // other value returns an empty string, which mostrar treats as no mark.
    if (phi >= 0.0f && phi <= 90.0f)
        return QStringLiteral("Cap");
    if (phi >= 90.01f && phi <= 180.0f)
        return QStringLiteral("Ind");
    if (phi >= -180.0f && phi <= -90.0f)
        return QStringLiteral("Cap");
    if (phi > -90.0f && phi < 0.0f)
        return QStringLiteral("Ind");
    return QString();
}

bool grupoAtivo(Grupo g, const LogVarFlags& f)
{
    // Nenhum, the THD group, is never logged.
    switch (g) {
    case Grupo::I: return um(f.gHstI);
    case Grupo::U: return um(f.gHstU);
    case Grupo::UL: return um(f.gHstUL);
    case Grupo::P: return um(f.gHstP);
    case Grupo::Q: return um(f.gHstQ);
    case Grupo::S: return um(f.gHstS);
    case Grupo::FP: return um(f.gHstFP);
    case Grupo::Ang: return um(f.gHstAng);
    case Grupo::Frq: return um(f.gHstFrq);
    case Grupo::DI: return um(f.gHstDI);
    case Grupo::DP: return um(f.gHstDP);
    case Grupo::E: return um(f.gHstE);
    case Grupo::Nenhum: return false;
    }
    return false;
}

QStringList titulos(const LogVarFlags& f, bool u)
{
    // Units are appended only once a reply has been decoded; before that the header carries bare
    // names.
    auto un = [u](const char* t) { return u ? QString::fromLatin1(t) : QString(); };
    const QString A = un("A"), V = un("V"), W = un("W"), Q = un("var"), S = un("VA"), EP = un("kWh"),
                  EQ = un("kvarh");
    QStringList t;
    if (um(f.gHstI))
        t << QStringLiteral(" I1 ") + A << QStringLiteral(" I2 ") + A << QStringLiteral(" I3 ") + A;
    if (um(f.gHstU))
        t << QStringLiteral(" U1N ") + V << QStringLiteral(" U2N ") + V << QStringLiteral(" U3N ") + V;
    if (um(f.gHstUL))
        t << QStringLiteral(" U12 ") + V << QStringLiteral(" U23 ") + V << QStringLiteral(" U31 ") + V;
    if (um(f.gHstP))
        t << QStringLiteral(" P1 ") + W << QStringLiteral(" P2 ") + W << QStringLiteral(" P3 ") + W
          << QStringLiteral(" Pt ") + W;
    if (um(f.gHstQ))
        t << QStringLiteral(" Q1 ") + Q << QStringLiteral(" Q2 ") + Q << QStringLiteral(" Q3 ") + Q
          << QStringLiteral(" Qt ") + Q;
    if (um(f.gHstS))
        t << QStringLiteral(" S1 ") + S << QStringLiteral(" S2 ") + S << QStringLiteral(" S3 ") + S
          << QStringLiteral(" St ") + S;
    // Cos phi, angle and frequency columns never carry a unit.
    if (um(f.gHstFP))
        t << QStringLiteral(" Cos Phi1 ") << QStringLiteral(" Cos Phi2 ") << QStringLiteral(" Cos Phi3 ")
          << QStringLiteral(" Cos Phit ");
    if (um(f.gHstAng))
        t << QStringLiteral(" Phi1 ") << QStringLiteral(" Phi2  ") << QStringLiteral(" Phi3  ")
          << QStringLiteral(" Phit  ");
    if (um(f.gHstFrq))
        t << QStringLiteral(" f [Hz] ");
    if (um(f.gHstDI))
        t << QStringLiteral(" DI1 ") + A << QStringLiteral(" DI2 ") + A << QStringLiteral(" DI3 ") + A;
    if (um(f.gHstDP))
        t << QStringLiteral(" DPt ") + W << QStringLiteral(" DQt ") + Q << QStringLiteral(" DSt ") + S;
    if (um(f.gHstE))
        t << QStringLiteral(" EPc ") + EP << QStringLiteral(" EPf ") + EP << QStringLiteral(" EQc ") + EQ
          << QStringLiteral(" EQf ") + EQ;
    return t;
}

QStringList campos(const std::vector<Quantidade>& q, const LogVarFlags& f)
{
    QStringList c;
    // Each field is the textoLog of a quantity whose group is active, in table order, so the
    // columns line up with titulos under the same flags.
    for (const Quantidade& x : q)
        if (grupoAtivo(x.grupo, f))
            c << x.textoLog;
    return c;
}

// Lines written once at the top of a new history file, before the column header; the third is the
// decimal text of 4110001.
QStringList identificacao()
{
    // The model word, the serial label, the identification number of a
    // 2004-11 unit with serial 1, and an empty line.
    return {QStringLiteral("ROQ30 "), QStringLiteral("NrSr"), conv::str(4 * 1000000 + 11 * 10000 + 1), QString()};
}

} // namespace TabelaVariaveis
