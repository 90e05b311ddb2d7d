/*
 * Maps KAV quantity names to registers and to scaled, formatted values through one constant table.
 * Each row gives a register offset per phase or a fixed register, a scale kind and a decimals
 * kind. registro turns a name and phase into a register number, and Ler_Variavel takes the scale
 * from Escalas, triples it for totals, reads that register's signed word from the reply and
 * formats the result.
 */
#include "classic/service/grandezaskav.h"

#include "core/conv.h"
#include "link/encodings.h"

namespace GrandezasKav {
namespace {
enum class Fator { U, Ul, I, P, FP, Graus, THD };
enum class Dec { U, I, P, Tres, Um };

struct Linha {
    const char* nome;
    int offset;        // register = 99 + offset + phase; -1: the fixed register
    int fixo;          // the register of a fixed row
    int fases;         // 3 or 4 (4 = total); fixed rows take any phase
    Fator fator;
    bool totalTriplo;  // phase 4 (and the fixed rows) count three times
    Dec dec;
};

// Worked rows: IModulo phase 2 is register 99 + 6 + 2 = 107; PModulo phase 4, the total, is 99 +
// 10 + 4 = 113.
constexpr Linha kTabela[] = {
    {"UModulo", 0, 0, 3, Fator::U, false, Dec::U},
    {"UlModulo", 3, 0, 3, Fator::Ul, false, Dec::U},
    {"IModulo", 6, 0, 3, Fator::I, false, Dec::I},
    {"PModulo", 10, 0, 4, Fator::P, true, Dec::P},
    {"QModulo", 14, 0, 4, Fator::P, true, Dec::P},
    {"SModulo", 18, 0, 4, Fator::P, true, Dec::P},
    {"FPModulo", 22, 0, 4, Fator::FP, false, Dec::Tres},
    {"Angulo", 39, 0, 4, Fator::Graus, false, Dec::Um},
    {"UTHD", 50, 0, 3, Fator::THD, false, Dec::Um},
    {"ITHD", 53, 0, 3, Fator::THD, false, Dec::Um},
    {"Angulo_U", 56, 0, 3, Fator::Graus, false, Dec::Um},
    {"Angulo_I", 59, 0, 3, Fator::Graus, false, Dec::Um},
    {"QFHModulo", 62, 0, 4, Fator::P, true, Dec::P},
    {"QFdModulo", 66, 0, 4, Fator::P, true, Dec::P},
    {"DPModulo", -1, 146, 0, Fator::P, true, Dec::P},
    {"DQModulo", -1, 147, 0, Fator::P, true, Dec::P},
    {"DSModulo", -1, 148, 0, Fator::P, true, Dec::P},
};

const Linha* linha(const QString& nome)
{
    // A linear search by exact name; the first matching row wins, and an unknown name gives null.
    for (const Linha& l : kTabela)
        if (nome == QLatin1String(l.nome))
            return &l;
    return nullptr;
}
} // namespace

std::optional<int> registro(const QString& nome, int fase)
{
    const Linha* l = linha(nome);
    if (!l)
        return std::nullopt;
    // Fixed rows return their register before the phase check, so they accept any phase, even 0.
    if (l->offset < 0)
        return l->fixo;
    if (fase < 1 || fase > l->fases)
        return std::nullopt;
    // For example, UTHD phase 3 gives 99 + 50 + 3 = 152.
    return 99 + l->offset + fase;
}

QString formatar(double v, int decimais)
{
    switch (decimais) {
    case 0: return conv::format(v, QStringLiteral("0"));
    case 1: return conv::format(v, QStringLiteral("0.0"));
    case 2: return conv::format(v, QStringLiteral("0.00"));
    case 3: return conv::format(v, QStringLiteral("0.000"));
    default: return QString();
    }
}

std::optional<Valor> Ler_Variavel(const QString& nome, int fase, const Escalas& e, const QByteArray& resposta)
{
    const Linha* l = linha(nome);
    const auto reg = registro(nome, fase);
    if (!l || !reg)
        return std::nullopt;
    double fator = 1;
    switch (l->fator) {
    case Fator::U: fator = e.kU; break;
    // Line voltage is the phase voltage scale times the square root of 3.
    case Fator::Ul: fator = e.kU * 1.73205; break;
    case Fator::I: fator = e.kI; break;
    case Fator::P: fator = e.kP; break;
    // Power factor and angles are fractions of 16384: a word of 8192 gives a power factor of 0.5
    // or an angle of 180 degrees.
    case Fator::FP: fator = 1.0 / 16384; break;
    case Fator::Graus: fator = 360.0 / 16384; break;
    case Fator::THD: fator = 0.006103515; break;
    }
    // Only the rows marked totalTriplo are tripled, and only for their phase 4 or their fixed
    // register.
    if (l->totalTriplo && (l->offset < 0 || fase == 4))
        fator *= 3;
    int dec = 0;
    switch (l->dec) {
    case Dec::U: dec = e.decU; break;
    case Dec::I: dec = e.decI; break;
    case Dec::P: dec = e.decP; break;
    case Dec::Tres: dec = 3; break;
    case Dec::Um: dec = 1; break;
    }
    // The data words begin after three leading bytes, two bytes per register from 100: register
    // 107 starts at byte 3 + 14 = 17.
    const int pos = 3 + 2 * (*reg - 100);
    const int word = ReplyReader(resposta).wordAt(pos, Codificacao::Comp2);
    Valor v;
    v.valor = fator * word;
    // Decimals outside 0 to 3 from the scale registers leave the text empty, but valor is still
    // set.
    v.texto = formatar(v.valor, dec);
    return v;
}

} // namespace GrandezasKav
