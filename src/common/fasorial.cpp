/*
 * Turns a raw reply of the register read into scale factors, label texts and raw counts, and then
 * into the diagram's line tips and label corners. lerEscala runs on a first reply and stores the
 * shared sign-format flag that registro and decodificar then decode with. decodificar runs on each
 * reply, and the counts and angles it returns feed geometria, which places every phasor through
 * pontas.
 */
#include "common/fasorial.h"

#include "app/scaleset.h"
#include "common/decodclassico.h"
#include "core/conv.h"

#include <cmath>

namespace fasorial {

namespace {
// Only the flag value 1 selects two's complement; every other value, zero included, is read as
// sign and magnitude.
bool comp2(const Valor& gFmtSnl)
{
    return gFmtSnl == 1;
}

// The tip of each line for the counts given (Algorithm of the diagram).
std::array<Ponto, 6> pontas(const std::array<double, 3>& u, const std::array<double, 3>& i,
                            const std::array<double, 3>& p)
{
    // Each tip is the centre plus count times kK along the phasor's direction: voltage directions
    // are fixed, and each current's direction takes its phase angle in radians. Example: u[0] =
    // 16384 puts U1's tip 1474.56 twips above the centre, because y grows downwards.
    const double k = kK;
    const double a30 = 3.1416 / 180 * 30;
    const double a60 = 3.1416 / 180 * 60;
    return {{
        {kXc, kYc - k * u[0]},
        {kXc - k * u[1] * std::cos(a30), kYc + k * u[1] * std::cos(a60)},
        {kXc + k * u[2] * std::cos(a30), kYc + k * u[2] * std::cos(a60)},
        {kXc - k * i[0] * std::sin(p[0]), kYc - k * i[0] * std::cos(p[0])},
        {kXc - k * i[1] * std::cos(p[1] + 0.5236), kYc + k * i[1] * std::sin(p[1] + 0.5236)},
        {kXc + k * i[2] * std::cos(0.5236 - p[2]), kYc + k * i[2] * std::sin(0.5236 - p[2])},
    }};
}
} // namespace

// Whenever LerReg yields no value, the register reads as 0, so that phasor is drawn with zero
// length.
int registro(const QByteArray& resposta, int r, const Valor& gFmtSnl)
{
    return decodclassico::LerReg(resposta, r, comp2(gFmtSnl)).value_or(0);
}

Escala lerEscala(const QByteArray& resposta, Valor& gFmtSnl, bool sempreComp2)
{
    const Valor comp2(1);
    // Register 94 must come first because it sets the flag the other registers are decoded with.
    // With sempreComp2 it is itself read as two's complement; otherwise it is read with the flag
    // left by any earlier reply.
    gFmtSnl = registro(resposta, 94, sempreComp2 ? comp2 : gFmtSnl);
    // This is a reference, so the reads below see the flag just stored, not the value it had on
    // entry.
    const Valor& formato = sempreComp2 ? comp2 : gFmtSnl;
    const int expI = registro(resposta, 82, formato);
    const int expU = registro(resposta, 85, formato);
    Escala e;
    e.decI = registro(resposta, 81, formato);
    e.decU = registro(resposta, 84, formato);
    const int nomI = registro(resposta, 80, formato);
    const int nomU = registro(resposta, 83, formato);
    e.unI = ExpUnidade::corrente(expI);
    e.unU = ExpUnidade::tensao(expU);
    // Each nominal register is paired with its decimals register: 80 with 81 for current, 83 with
    // 84 for voltage.
    e.fI = EscalaNominal(nomI, e.decI);
    e.fU = EscalaNominal(nomU, e.decU);
    return e;
}

Leitura decodificar(const QByteArray& resposta, const Escala& e, const Valor& gFmtSnl, Marca regra)
{
    Leitura l;
    auto reg = [&](int r) { return registro(resposta, r, gFmtSnl); };
    auto escrever = [&](const QString& nome, const QString& texto) { l.textos.emplace_back(nome, texto); };
    const auto padraoI = decodclassico::FormatoDecimais(e.decI);
    const auto padraoU = decodclassico::FormatoDecimais(e.decU);
    // Currents are at registers 106..108 and voltages at 100..102. The raw counts are always kept
    // for the diagram, but a label is written only when the decimals give a format.
    for (int f = 0; f < 3; ++f) {
        l.i[std::size_t(f)] = reg(106 + f);
        if (padraoI)
            escrever(QStringLiteral("lblI%1").arg(f + 1), conv::format(l.i[std::size_t(f)] * e.fI, *padraoI));
    }
    for (int f = 0; f < 3; ++f) {
        l.u[std::size_t(f)] = reg(100 + f);
        if (padraoU)
            escrever(QStringLiteral("lblU%1").arg(f + 1), conv::format(l.u[std::size_t(f)] * e.fU, *padraoU));
    }
    const char* const fp[4] = {"lblC1", "lblC2", "lblC3", "lblCT"};
    // Power factors of phases 1..3 and the total are at registers 122..125; the frequency is at
    // 126.
    for (int f = 0; f < 4; ++f)
        escrever(QLatin1String(fp[f]), conv::format(decodclassico::FatorPotencia(reg(122 + f)), QStringLiteral("#0.000")));
    escrever(QStringLiteral("lblFrq"), conv::format(decodclassico::Frequencia(reg(126)), QStringLiteral("#0.00")));
    const char* const ang[4] = {"lblPhi1", "lblPhi2", "lblPhi3", "lblPhit"};
    const char* const marca[4] = {"lblGrPhi1", "lblGrPhi2", "lblGrPhi3", "lblGrPhit"};
    // Angles come from registers 139..142. Only the three phase angles are kept for the diagram;
    // the total's angle appears as text only. A mark label is written only when the chosen rule
    // yields a mark.
    for (int f = 0; f < 4; ++f) {
        const double graus = decodclassico::AnguloFase(reg(139 + f));
        if (f < 3)
            l.phi[std::size_t(f)] = graus;
        escrever(QLatin1String(ang[f]), conv::format(graus, QStringLiteral("#0.0")));
        if (const auto m = regra == Marca::ZeroIndutivo ? decodclassico::CapIndZeroIndutivo(graus)
                                                        : decodclassico::CapInd(graus))
            escrever(QLatin1String(marca[f]), *m);
    }
    return l;
}

double radianos(double graus)
{
    return graus * 3.1415 / 180;
}

Diagrama geometria(const std::array<int, 3>& u, const std::array<int, 3>& i, const std::array<double, 3>& p)
{
    Diagrama d;
    const std::array<double, 3> du{double(u[0]), double(u[1]), double(u[2])};
    const std::array<double, 3> di{double(i[0]), double(i[1]), double(i[2])};
    // The integer counts become doubles so that pontas can also take the lengthened copies below.
    d.ponta = pontas(du, di, p);
    // The names 180 twips beyond each tip (the count plus 2000); U1's just above its tip.
    const std::array<Ponto, 6> alem = pontas({du[0] + 2000, du[1] + 2000, du[2] + 2000},
                                             {di[0] + 2000, di[1] + 2000, di[2] + 2000}, p);
    // Each label's top-left corner is offset 100 twips left of its anchor point; U1's is also 200
    // twips up, while the others are 100 up.
    d.rotulo[0] = {d.ponta[0].x - 100, d.ponta[0].y - 200};
    for (std::size_t n = 1; n < 6; ++n)
        d.rotulo[n] = {alem[n].x - 100, alem[n].y - 100};
    return d;
}

} // namespace fasorial
