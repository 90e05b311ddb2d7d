/*
 * Builds the SOV144 analog-output profile and the conversions it points to. It decodes the block's
 * 24 words into six groups of four signed values and encodes them back as 48 bytes, high byte
 * first. It reads the three winding scales from the scale registers, picks each variable's unit,
 * range text and counts per unit, and turns typed text into counts. The profile's function
 * pointers tie these together: codigo and posicao map list positions to codes 230..242, escala
 * passes the read scale words through escalas into escalaVariavel, and contasGrandeza calls contas
 * without using the start/end flag.
 */
#include "common/saidaanalogica.h"

#include "core/conv.h"

#include <cmath>

namespace SaidaAnalogica {

const Perfil& Perfil::sov144()
{
    // Built once on first call. Scale registers start at 221 and ten are read, the block is read
    // by function 67 and written by 69 at address 400, and an RS232 link sets the shared address.
    static const Perfil p{"frmSOVCnfSda", "Configurar Saída Analógica SOV144", 221, 10, 67, 69, 400, true,
                          &textosVariaveis,
                          [](int posicao) { return kCodigoBase + posicao; },
                          [](int codigo) {
                              // A code outside 230..242 falls back to position 0: code 235 gives
                              // 5, code 250 gives 0.
                              const int p = codigo - kCodigoBase;
                              return p >= 0 && p < kVariaveis ? p : 0;
                          },
                          [](int posicao, const std::vector<int>& w) { return escalaVariavel(posicao, escalas(w)); },
                          [](const QString& texto, double fator, bool) { return contas(texto, fator); }};
    return p;
}

namespace {
// Indexed by the decimal count 0..4; mostrar checks the range before indexing.
const char* const kPadroes[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
int comp2(int w)
{
    // Keeps the low 16 bits and reads 32768..65535 as negative: 65535 gives -1, 40000 gives
    // -25536.
    w &= 0xFFFF;
    return w > 32767 ? w - 65536 : w;
}
} // namespace

QString EscEnr::unidade() const
{
    // Any nonzero kilo flag means kiloamperes.
    return kilo == 0 ? QStringLiteral("_A") : QStringLiteral("kA");
}

QString EscEnr::faixa() const
{
    QString t = QStringLiteral("0 . . . ");
    // Nominal 1234 with 2 decimals shows "0 . . . 12.34" followed by the unit; decimals outside
    // 0..4 leave only the unit after the dots.
    if (decimais >= 0 && decimais <= 4)
        t += mostrar(nominal / std::pow(10.0, decimais), decimais);
    return t + unidade();
}

std::optional<double> EscEnr::contasPorUnidade() const
{
    if (nominal <= 0)
        return std::nullopt;
    // 16384 counts stand for the nominal current: nominal 500 with 1 decimal is 50.0 units, giving
    // 327.68 counts per unit.
    return 16384.0 / (nominal / std::pow(10.0, decimais));
}

std::array<EscEnr, 3> escalas(const std::vector<int>& w)
{
    std::array<EscEnr, 3> e{};
    // Each winding takes three consecutive words: nominal, decimals, kilo. A winding without a
    // full triple keeps its zero defaults, so its nominal of 0 gives no counts per unit. Seven
    // words fill two windings.
    for (int k = 0; k < 3 && 3 * k + 2 < int(w.size()); ++k)
        e[std::size_t(k)] = {comp2(w[std::size_t(3 * k)]), comp2(w[std::size_t(3 * k + 1)]),
                             comp2(w[std::size_t(3 * k + 2)])};
    return e;
}

Bloco Bloco::dePalavras(const std::vector<int>& w)
{
    Bloco b;
    // Word i goes to group i / 4 and output i % 4, so word 9 lands in IVl[1]; words past the end
    // of a short vector leave zeros.
    std::array<std::array<int, kSaidas>*, 6> g = {&b.IGr, &b.FGr, &b.IVl, &b.FVl, &b.VrVinc, &b.TpSnl};
    for (int i = 0; i < kPalavras && i < int(w.size()); ++i)
        (*g[std::size_t(i / kSaidas)])[std::size_t(i % kSaidas)] = comp2(w[std::size_t(i)]);
    return b;
}

QByteArray Bloco::bytes() const
{
    QByteArray out;
    // The same group order as dePalavras. The 16-bit mask turns negatives into two's complement,
    // so -1 becomes FF FF.
    for (const auto* g : {&IGr, &FGr, &IVl, &FVl, &VrVinc, &TpSnl})
        for (int v : *g) {
            const int w = v & 0xFFFF;
            out.append(char(std::uint8_t(w >> 8)));
            out.append(char(std::uint8_t(w & 0xFF)));
        }
    return out;
}

const std::vector<QString>& textosVariaveis()
{
    // The order is the position order, so the index is code - 230.
    static const std::vector<QString> t = {
        QStringLiteral("Temperatura Pt100"), QStringLiteral("Temperatura Enr 1"), QStringLiteral("Temperatura Enr 2"),
        QStringLiteral("Temperatura Enr 3"), QStringLiteral("Temp Final Enr 1 "), QStringLiteral("Temp Final Enr 2 "),
        QStringLiteral("Temp Final Enr 3 "), QStringLiteral("Corrente Enr 1"),    QStringLiteral("Corrente Enr 2"),
        QStringLiteral("Corrente Enr 3"),    QStringLiteral("Carga Enr 1"),       QStringLiteral("Carga Enr 2"),
        QStringLiteral("Carga Enr 3")};
    return t;
}

Escala escalaVariavel(int i, const std::array<EscEnr, 3>& enr)
{
    // Positions 7..9 are the winding currents and use winding i - 7's scale. Position 10 and up
    // are loads in percent. The rest are temperatures in C. Both loads and temperatures use 10
    // counts per unit and 1 decimal.
    if (i >= 7 && i <= 9) {
        const EscEnr& e = enr[std::size_t(i - 7)];
        return {e.unidade(), e.faixa(), e.contasPorUnidade(), e.decimais};
    }
    if (i >= 10)
        return {QStringLiteral("%"), QStringLiteral(" 0 . . . 200,0 % "), 10.0, 1};
    return {QStringLiteral("C"), QStringLiteral(" 0 . . . 200,0 C "), 10.0, 1};
}

bool emVolts(int tipoSaida1)
{
    // Only type 1 is volts; any other value counts as milliamperes.
    return tipoSaida1 == 1;
}

double fatorSinal(bool volts)
{
    // 16384 counts at 10 V gives 1638.4 per volt; 16384 at 20 mA gives 819.2 per mA.
    return volts ? 16384.0 / 10.0 : 16384.0 / 20.0;
}

QString mostrar(double v, int decimais)
{
    if (decimais < 0 || decimais > 4)
        return QString();
    return conv::format(v, QString::fromLatin1(kPadroes[decimais]), QLatin1Char('.'));
}

std::optional<int> contas(const QString& texto, double fator)
{
    QString t = texto;
    // A comma ends the number, so "12,5" reads as 12.
    const int virgula = int(t.indexOf(QLatin1Char(',')));
    if (virgula >= 0)
        t.truncate(virgula);
    // A hair of tolerance keeps 1.5 x (16384 / 1.5) at 16384. A scale whose
    // decimals make the counts per unit infinite gives no number for 0:
    // no counts either.
    const auto c = conv::inteiro(conv::val(t) * fator + 1e-7, 0, 32767, conv::Arredonda::Piso);
    if (!c)
        return std::nullopt;
    return int(*c);
}

} // namespace SaidaAnalogica
