/*
 * Moves scales between the shared program state, the scale registers and an editor's own record,
 * and gives each variable code its factor, decimals, unit and range. calcularEscalaEditor derives
 * each per-count factor as nominal / 10^decimals / kContagemNominal. propriedadesVariavel then
 * picks from the record by the code's scale group. Only calcularEscalaEditor fills the nominal
 * values; doEstado and paraEstado carry just the subset kept in ProgramState.
 */
#include "classic/signalling/escalaeditor.h"

#include "app/programstate.h"
#include "core/conv.h"

#include <cmath>

namespace {
// An unset field reads 0, an unset text the empty text.
double numero(const Valor& v)
{
    return v.toNumber();
}

void atribuir(double& campo, double valor)
{
    // A non-finite result, such as NaN from a bad register, keeps the field's last good value.
    if (std::isfinite(valor))
        campo = valor;
}
} // namespace

EditorScaleSet EditorScaleSet::doEstado(const ProgramState& st)
{
    EditorScaleSet e;
    e.UnI = st.gUnI.toText();
    e.UnU = st.gUnU.toText();
    e.UnP = st.gUnP.toText();
    e.UnQ = st.gUnQ.toText();
    e.UnS = st.gUnS.toText();
    e.DecU = numero(st.gDecU);
    e.DecP = numero(st.gDecP);
    e.FtI = numero(st.gFtI);
    e.FtU = numero(st.gFtU);
    e.FtUL = numero(st.gFtUL);
    e.FtP = numero(st.gFtP);
    return e;
}

void EditorScaleSet::paraEstado(ProgramState& st) const
{
    st.gUnI = UnI;
    st.gUnU = UnU;
    st.gUnP = UnP;
    st.gUnQ = UnQ;
    st.gUnS = UnS;
    st.gDecU = DecU;
    st.gDecP = DecP;
    st.gFtI = FtI;
    st.gFtU = FtU;
    st.gFtUL = FtUL;
    st.gFtP = FtP;
}

void calcularEscalaEditor(const RegistrosEscala& r, EditorScaleSet& e)
{
    e.DecU = r.decU;
    e.DecP = r.decP;
    if (auto t = ExpUnidade::corrente(r.expI))
        e.UnI = *t;
    if (auto t = ExpUnidade::tensao(r.expU))
        e.UnU = *t;
    // UnQ and UnS change only when the active-power exponent is found, and they are looked up with
    // that same exponent.
    if (auto t = ExpUnidade::potenciaAtiva(r.expP)) {
        e.UnP = *t;
        e.UnQ = *ExpUnidade::potenciaReativa(r.expP);
        e.UnS = *ExpUnidade::potenciaAparente(r.expP);
    }
    // Example: nomU 22000 with decU 2 gives pU 100 and NomU 220; since 16384 counts are the
    // nominal value, FtU is 220 / 16384, about 0.0134 per count.
    const double pI = std::pow(10.0, r.decI);
    const double pU = std::pow(10.0, r.decU);
    const double pP = std::pow(10.0, r.decP);
    atribuir(e.FtI, r.nomI / pI / kContagemNominal);
    atribuir(e.FtU, r.nomU / pU / kContagemNominal);
    atribuir(e.FtUL, kFatorLinha * (r.nomU / pU / kContagemNominal));
    atribuir(e.FtP, r.nomP / pP / kContagemNominal);
    atribuir(e.NomI, r.nomI / pI);
    atribuir(e.NomU, r.nomU / pU);
    atribuir(e.NomP, r.nomP / pP);
    atribuir(e.NomUL, kFatorLinha * (r.nomU / pU));
}

QString nomeVariavel(CodVariavel c)
{
    if (auto n = nomeCurto(c))
        return *n;
    return QString::number(c.valor());
}

PropriedadesVariavel propriedadesVariavel(CodVariavel c, const EditorScaleSet& e, double decI)
{
    PropriedadesVariavel p;
    p.nome = nomeVariavel(c);
    auto grupo = [&](double fator, double decimais, const QString& unidade, double minimo, double maximo) {
        p.fator = fator;
        // The decimal count is clamped to 0..kMaxDecimaisValor, so a stray value in the state
        // cannot ask for more decimals than the value texts show.
        p.decimais = int(conv::inteiroLimitado(decimais, 0, kMaxDecimaisValor));
        p.unidade = unidade;
        p.minimo = minimo;
        p.maximo = maximo;
    };
    using G = GrupoEscala;
    switch (grupoEscala(c)) {
    case G::TensaoFase: grupo(e.FtU, e.DecU, e.UnU, 0, e.NomU); break;
    case G::TensaoLinha: grupo(e.FtUL, e.DecU, e.UnU, 0, e.NomUL); break;
    case G::Corrente: grupo(e.FtI, decI, e.UnI, 0, e.NomI); break;
    // Active and reactive phase powers may be negative, so their range is ±NomP; apparent power
    // runs from 0.
    case G::PotenciaAtivaFase: grupo(e.FtP, e.DecP, e.UnP, -e.NomP, e.NomP); break;
    case G::PotenciaReativaFase: grupo(e.FtP, e.DecP, e.UnQ, -e.NomP, e.NomP); break;
    case G::PotenciaAparenteFase: grupo(e.FtP, e.DecP, e.UnS, 0, e.NomP); break;
    // Totals cover three phases, so the factor and the range are tripled: NomP 1000 gives
    // -3000..3000.
    case G::PotenciaAtivaTotal: grupo(3 * e.FtP, e.DecP, e.UnP, -3 * e.NomP, 3 * e.NomP); break;
    case G::PotenciaReativaTotal: grupo(3 * e.FtP, e.DecP, e.UnQ, -3 * e.NomP, 3 * e.NomP); break;
    case G::PotenciaAparenteTotal: grupo(3 * e.FtP, e.DecP, e.UnS, 0, 3 * e.NomP); break;
    // These groups use fixed scales where 16384 counts are 1, 100 Hz or 360 degrees; 8192
    // frequency counts, for example, read 50 Hz.
    case G::FatorPotencia: grupo(1.0 / 16384, 3, QStringLiteral(" "), -1, 1); break;
    case G::Frequencia: grupo(100.0 / 16384, 2, QStringLiteral("Hz "), 0, 100); break;
    case G::Angulo: grupo(360.0 / 16384, 2, QStringLiteral("Deg "), -180, 180); break;
    case G::Nenhum: grupo(1, 0, QString(), -32768, 32767); break;
    }
    return p;
}
