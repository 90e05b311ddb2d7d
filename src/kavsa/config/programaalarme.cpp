/*
 * Reads and builds the alarm steps held in the alarm screen's image, lists the selectable variable
 * codes, and turns the scale registers and typed texts into the factors, ranges and 16-bit counts
 * that the screen shows and writes. etapa decodes the 14 bytes at posEtapa(n), and bytesEtapa
 * builds the same layout back for a write. escala assigns a code to its group, taking factors,
 * decimals and units from the ScaleSet and ranges from the Nominais that nominais derives from a
 * scale read. faixa and formatar render those ranges and values. tempo and contagem convert the
 * typed boxes into the stored words.
 */
#include "kavsa/config/programaalarme.h"

#include "app/leituradecimal.h"
#include "core/conv.h"

#include <cmath>
#include <limits>

namespace ProgramaAlarme {

namespace {
// An index outside the array reads as 0, so a short or empty image decodes as zeros instead of
// reading past its end.
int byteEm(const QByteArray& b, int i)
{
    return i >= 0 && i < b.size() ? std::uint8_t(b[i]) : 0;
}
// High byte first: bytes 0x01 and 0x2C give 300.
int palavra(const QByteArray& b, int i)
{
    return byteEm(b, i) * 256 + byteEm(b, i + 1);
}
// Appends the low 16 bits high byte first; 300 gives 0x01 then 0x2C.
void par(QByteArray& b, int v)
{
    b.append(char(std::uint8_t((v >> 8) & 0xFF)));
    b.append(char(std::uint8_t(v & 0xFF)));
}
// Number patterns indexed by a count of decimals, 0 to 4.
const char* const kPadroes[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
} // namespace

Etapa etapa(const QByteArray& img, int n)
{
    // Offset of the step's code byte: 5 for step 1, 103 for step 8.
    const int p = posEtapa(n);
    Etapa e;
    e.codigo = byteEm(img, p);
    // One byte carries three fields; 0x29 gives function 1, phase 8 and output 32.
    const int f = byteEm(img, p + 1);
    e.funcao = f & 7;
    e.fase = f & 8;
    e.saida = f & 240;
    // T3 sits at p + 6 and is not read.
    e.t1 = palavra(img, p + 2);
    e.t2 = palavra(img, p + 4);
    e.s = palavra(img, p + 8);
    // Two's complement: 65535 becomes -1 and 32768 becomes -32768; H and R are not converted.
    if (e.s > 32767)
        e.s -= 65536;
    e.h = palavra(img, p + 10);
    e.r = palavra(img, p + 12);
    return e;
}

QByteArray bytesEtapa(int codigo, int byteFuncao, int t1, int t2, int s, int h, int r)
{
    QByteArray b;
    b.append(char(std::uint8_t(codigo)));
    b.append(char(std::uint8_t(byteFuncao)));
    // Two header bytes plus six words give the 14 bytes, with T3 always written as 0.
    for (int v : {t1, t2, 0, s, h, r})
        par(b, v);
    return b;
}

const std::vector<Variavel>& listaMonofasica()
{
    // Built once on first call; entries with no key show only the suffix text. Codes 127 to 138
    // and 149 to 158 are absent.
    static const std::vector<Variavel> l = {
        {"Msg034", " I1", 106},  {"Msg034", " I2", 107},  {"Msg034", " I3", 108},  {"Msg034", " IN", 109},
        {"Msg035", " UN1", 100}, {"Msg035", " UN2", 101}, {"Msg035", " UN3", 102}, {"Msg036", " U12", 103},
        {"Msg036", " U23", 104}, {"Msg036", " U31", 105}, {nullptr, "Cos Phi 1", 122}, {nullptr, "Cos Phi 2", 123},
        {nullptr, "Cos Phi 3", 124}, {nullptr, "Cos Phi T", 125}, {"Msg031", " P1", 110}, {"Msg031", " P2", 111},
        {"Msg031", " P3", 112},  {"Msg031", " PT", 113},  {"Msg032", " Q1", 114},  {"Msg032", " Q2", 115},
        {"Msg032", " Q3", 116},  {"Msg032", " QT", 117},  {"Msg033", " S1", 118},  {"Msg033", " S2", 119},
        {"Msg033", " S3", 120},  {"Msg033", " ST", 121},  {"Msg037", "", 126},     {"Msg144", " I1", 143},
        {"Msg144", " I2", 144},  {"Msg144", " I3", 145},  {"Msg145", " PT", 146},  {"Msg145", " QT", 147},
        {"Msg145", " ST", 148},  {"Msg050", " Phi1", 139}, {"Msg050", " Phi2", 140}, {"Msg050", " Phi3", 141},
        {"Msg050", " PhiT", 142}, {nullptr, "THD U1", 159}, {nullptr, "THD U2", 160}, {nullptr, "THD U3", 161},
        {nullptr, "THD I1", 162}, {nullptr, "THD I2", 163}, {nullptr, "THD I3", 164},
    };
    return l;
}

const std::vector<Variavel>& listaTrifasica()
{
    // One entry per group, each carrying the first code of its group.
    static const std::vector<Variavel> l = {
        {"Msg034", " I", 106},  {"Msg035", " UN", 100}, {"Msg036", " U", 103},
        {nullptr, "Cos Phi ", 122}, {"Msg031", " P", 110}, {"Msg032", " Q", 114},
        {"Msg033", " S", 118},  {"Msg144", " I", 143},  {"Msg050", " Phi", 139},
    };
    return l;
}

Nominais nominais(const RegistrosEscala& r)
{
    Nominais n;
    // A register divided by 10 to its decimals: nomI 500 with decI 1 gives 50.0.
    n.corrente = r.nomI / std::pow(10.0, r.decI);
    n.tensao = r.nomU / std::pow(10.0, r.decU);
    // The line value is the phase voltage times 1.414213, so 220 gives about 311.1.
    n.linha = 1.414213 * n.tensao;
    n.potencia = r.nomP / std::pow(10.0, r.decP);
    return n;
}

std::optional<Escala> escala(int c, const ScaleSet& s, const Valor& gDecI, const Valor& gDecU,
                             const std::optional<Nominais>& n)
{
    auto texto = [](const Valor& v) { return v.isUnset() ? QString() : v.toText(); };
    // An unset factor gives none; k is 3 for the totals, which cover three phases.
    auto fator = [](const Valor& v, double k) -> std::optional<double> {
        if (v.isUnset())
            return std::nullopt;
        return k * v.toNumber();
    };
    // A count of decimals beyond an int (from a configuration file) is held
    // at the int's end, outside what a box shows, as any other such count.
    auto dec = [](const Valor& v) {
        // A decimal count is rounded half to even and clamped to the int range; unset counts as 0.
        return v.isUnset() ? 0
                           : int(conv::inteiroLimitado(v.toNumber(), std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max(), conv::Arredonda::MeioPar));
    };
    // With no scale read yet, every nominal-based range collapses to 0 to 0.
    const double nI = n ? n->corrente : 0, nU = n ? n->tensao : 0, nUL = n ? n->linha : 0, nP = n ? n->potencia : 0;
    Escala e;
    // The ranges are disjoint, so only one branch applies; 113, 117 and 121 are totals and take
    // three times the phase factor and range.
    if (c >= 100 && c <= 102)
        e = {fator(s.gFtU, 1), dec(gDecU), texto(s.gUnU), nU, 0};
    else if (c >= 103 && c <= 105)
        e = {fator(s.gFtUL, 1), dec(gDecU), texto(s.gUnU), nUL, 0};
    else if ((c >= 106 && c <= 109) || (c >= 143 && c <= 145))
        e = {fator(s.gFtI, 1), dec(gDecI), texto(s.gUnI), nI, 0};
    else if (c >= 110 && c <= 112)
        e = {fator(s.gFtP, 1), dec(s.gDecP), texto(s.gUnP), nP, -nP};
    else if (c >= 114 && c <= 116)
        e = {fator(s.gFtP, 1), dec(s.gDecP), texto(s.gUnQ), nP, -nP};
    else if (c >= 118 && c <= 120)
        e = {fator(s.gFtP, 1), dec(s.gDecP), texto(s.gUnS), nP, 0};
    else if (c == 113 || c == 146)
        e = {fator(s.gFtP, 3), dec(s.gDecP), texto(s.gUnP), 3 * nP, -3 * nP};
    else if (c == 117 || c == 147)
        e = {fator(s.gFtP, 3), dec(s.gDecP), texto(s.gUnQ), 3 * nP, -3 * nP};
    else if (c == 121 || c == 148)
        e = {fator(s.gFtP, 3), dec(s.gDecP), texto(s.gUnS), 3 * nP, 0};
    else if (c >= 122 && c <= 125)
        e = {1.0 / 16384, 3, QStringLiteral(" "), 1, -1};
    else if (c == 126)
        e = {100.0 / 16384, 2, QStringLiteral("Hz "), 100, 0};
    else if (c >= 139 && c <= 142)
        e = {360.0 / 16384, 2, QStringLiteral("Deg "), 180, -180};
    else if (c >= 159 && c <= 164)
        e = {100.0 / 16384, 1, QStringLiteral("%"), 100, 0};
    else
        return std::nullopt;
    return e;
}

QString faixa(const Escala& e)
{
    const QString fim = QStringLiteral("  ") + e.unidade;
    // Only 0 to 4 decimals have a pattern in kPadroes; any other count gives the unit part alone.
    if (e.decimais < 0 || e.decimais > 4)
        return fim;
    const QString p = QString::fromLatin1(kPadroes[e.decimais]);
    // The minimum is written first: a power group with nP 1000 and 0 decimals gives "-1000  . . .
    // 1000" and then the unit.
    return conv::format(e.minimo, p) + QStringLiteral("  . . .  ") + conv::format(e.maximo, p) + fim;
}

QString formatar(double v, int decimais)
{
    // Only 0 to 3 decimals are accepted here, although kPadroes also holds a 4-decimal pattern.
    if (decimais < 0 || decimais > 3)
        return QString();
    return conv::format(v, QString::fromLatin1(kPadroes[decimais]));
}

double valorDigitado(const QString& texto)
{
    return lerDecimal(texto).valor();
}

std::optional<int> tempo(const QString& texto)
{
    // "12.7" gives 12; "-1" and "65535.5" give none.
    const double v = valorDigitado(texto);
    if (v < 0 || v > 65535)
        return std::nullopt;
    return int(std::trunc(v));
}

std::optional<int> contagem(double valor, double fator)
{
    // The negated test also rejects a NaN factor; an infinite quotient is rejected as well.
    if (!(fator != 0) || !std::isfinite(valor / fator))
        return std::nullopt;
    // The 1e-9 makes a quotient that lands a hair below a whole number floor to that number: 0.3 /
    // 0.1 gives 3, not 2.
    const double c = std::floor(valor / fator + 1e-9);
    if (c > 65535 || c < -65536)
        return std::nullopt;
    const int n = int(c);
    // Negative counts are stored as 16-bit two's complement: -1 becomes 65535.
    return n < 0 ? n + 65536 : n;
}

} // namespace ProgramaAlarme
