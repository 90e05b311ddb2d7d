/*
 * Decodes measured values. lerCnf turns the scale reply into decimals, value-per-count factors and
 * unit prefixes. ler finds a quantity in kTabela, picks its word from the phase, takes its
 * decimals and factor from the scale or the row, and formats the result. Until a scale read runs,
 * the scale factors are 1, so scaled quantities read as raw counts.
 */
#include "common/indication/tabelagrandezas.h"

#include "core/conv.h"
#include "common/indication/maparegmedicao.h"

#include <cmath>

void EscalaTela::lerCnf(const QByteArray& r)
{
    auto w = [&r](int reg) { return MapaRegMedicao::registro(r, 77, reg); };
    mDecI = w(81);
    // Register 80 of 5000 and register 81 of 1 give 1 decimal and 500 / 16384 per count, so 16384
    // counts read 500.0.
    mFtI = w(80) / std::pow(10.0, w(81)) / 16384.0;
    // Any nonzero unit register gives " k".
    mUnI = w(82) == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    mDecU = w(84);
    mFtU = w(83) / std::pow(10.0, w(84)) / 16384.0;
    mUnU = w(85) == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    mDecP = w(87);
    mFtP = w(86) / std::pow(10.0, w(87)) / 16384.0;
    mUnP = prefixoPotencia(w(88));
}

QString EscalaTela::prefixoPotencia(int e)
{
    switch (e) {
    case 0: return QStringLiteral(" _");
    case 3: return QStringLiteral(" k");
    case 6: return QStringLiteral(" M");
    default: return QString();
    }
}

namespace TabelaGrandezas {

namespace {

// Where a quantity's decimals come from: the current, voltage or power scale, or the row's
// decFixo.
enum class Dec { I, U, P, Fixo };
// Where its factor comes from: UL is the voltage factor times 1.73205, P3T triples only phase 4,
// P3 always triples, and Fixo uses the row's ftFixo.
enum class Ft { I, U, UL, P, P3T, P3, Fixo };

struct Linha {
    const char* nome;
    int base;       // word (counted from 1) = base + phase, or base when the phase is ignored
    bool porFase;
    Dec dec;
    int decFixo;
    Ft ft;
    double ftFixo;
};

// Rows are searched in order, and the first row whose name matches is used.
const Linha kTabela[] = {
    {"UModulo", 0, true, Dec::U, 0, Ft::U, 0},
    {"UlModulo", 3, true, Dec::U, 0, Ft::UL, 0},
    {"IModulo", 6, true, Dec::I, 0, Ft::I, 0},
    {"PModulo", 10, true, Dec::P, 0, Ft::P3T, 0},
    {"QModulo", 14, true, Dec::P, 0, Ft::P3T, 0},
    {"SModulo", 18, true, Dec::P, 0, Ft::P3T, 0},
    {"FPModulo", 22, true, Dec::Fixo, 3, Ft::Fixo, 1.0 / 16384},
    {"Frequencia", 27, false, Dec::Fixo, 2, Ft::Fixo, 100.0 / 16384},
    {"Angulo", 39, true, Dec::Fixo, 1, Ft::Fixo, 360.0 / 16384},
    {"DPModulo", 47, false, Dec::P, 0, Ft::P3, 0},
    {"DQModulo", 48, false, Dec::P, 0, Ft::P3, 0},
    {"DSModulo", 49, false, Dec::P, 0, Ft::P3, 0},
    {"Angulo_U", 49, true, Dec::Fixo, 1, Ft::Fixo, 360.0 / 16384},
    {"Angulo_I", 52, true, Dec::Fixo, 1, Ft::Fixo, 360.0 / 16384},
    {"CosPhi", 55, true, Dec::Fixo, 3, Ft::Fixo, 1.0 / 16384},
    {"AD", 77, true, Dec::Fixo, 1, Ft::Fixo, 100.0 / 16384},
    {"ABS", 81, true, Dec::Fixo, 0, Ft::Fixo, 1},
    {"UTHD", 3, true, Dec::Fixo, 1, Ft::Fixo, kFatorThd},
    {"ITHD", 6, true, Dec::Fixo, 1, Ft::Fixo, kFatorThd},
};

} // namespace

QString texto(double valor, int decimais, QChar separador)
{
    static const QString padroes[] = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                      QStringLiteral("0.000")};
    // Decimals above 3 (a scale with 4 or more) or below 0 give empty text.
    if (decimais < 0 || decimais > 3)
        return QString();
    return conv::format(valor, padroes[decimais], separador);
}

Leitura ler(QAnyStringView nome, int fase, const QByteArray& resposta, const EscalaTela& e, QChar separador,
            EntradasFasor* fasor)
{
    Leitura l;
    const Linha* linha = nullptr;
    for (const Linha& x : kTabela)
        if (nome == QLatin1String(x.nome)) {
            linha = &x;
            break;
        }
    if (!linha)
        return l;
    l.achou = true;
    // IModulo phase 2 gives word 8. It is read below as palavra index 7, which is register 107 of
    // the 100..199 block.
    const int word = linha->porFase ? linha->base + fase : linha->base;
    switch (linha->dec) {
    case Dec::I: l.decimais = e.mDecI; break;
    case Dec::U: l.decimais = e.mDecU; break;
    case Dec::P: l.decimais = e.mDecP; break;
    case Dec::Fixo: l.decimais = linha->decFixo; break;
    }
    double ft = linha->ftFixo;
    switch (linha->ft) {
    case Ft::I: ft = e.mFtI; break;
    case Ft::U: ft = e.mFtU; break;
    case Ft::UL: ft = e.mFtU * 1.73205; break;
    // PModulo phase 4 reads word 14 at three times the power factor. Phases 1..3 use the factor
    // itself.
    case Ft::P3T: ft = fase == 4 ? 3 * e.mFtP : e.mFtP; break;
    case Ft::P3: ft = 3 * e.mFtP; break;
    case Ft::P: ft = e.mFtP; break;
    case Ft::Fixo: break;
    }
    // A word past the end of the reply reads 0, so a short reply gives a value of 0, not an error.
    l.bruto = MapaRegMedicao::palavra(resposta, word - 1);
    l.valor = l.bruto * ft;
    l.texto = texto(l.valor, l.decimais, separador);
    // Magnitudes are kept as raw counts, the unit the diagram scales by; angles are kept in
    // degrees. Other names, and phases outside 1..3, leave the phasor inputs unchanged.
    if (fasor && fase >= 1 && fase <= 3) {
        const auto p = std::size_t(fase);
        if (nome == QLatin1String("UModulo"))
            fasor->mModU[p] = l.bruto;
        else if (nome == QLatin1String("IModulo"))
            fasor->mModI[p] = l.bruto;
        else if (nome == QLatin1String("Angulo_U"))
            fasor->mAngU[p] = l.valor;
        else if (nome == QLatin1String("Angulo_I"))
            fasor->mAngI[p] = l.valor;
    }
    return l;
}

} // namespace TabelaGrandezas
