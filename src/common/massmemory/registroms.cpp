/*
 * Decodes the ROQ300's mass-memory replies into the columns of an export. The status, scale and
 * list requests are built as texts. Escala::aplicar turns the scale reply into factors, decimal
 * counts and unit texts, colunas turns the list reply into columns, and linha turns one record
 * reply into its date, time and one formatted value per column. Both the scale and the columns
 * must be in hand before a header line or a record line can be made. Nothing here keeps state
 * between calls.
 */
#include "common/massmemory/registroms.h"

#include "core/conv.h"
#include "link/tempoms1970.h"

#include <cmath>

namespace RegistroMS {

namespace {

// Bytes past either end read as 0, so a short reply gives zero words instead of reading outside
// the array.
int byteEm(const QByteArray& r, int i)
{
    return i >= 0 && i < r.size() ? std::uint8_t(r[i]) : 0;
}
// A word, high byte first: bytes 0x12 and 0x34 give 4660.
int semSinal(const QByteArray& r, int i)
{
    return 256 * byteEm(r, i) + byteEm(r, i + 1);
}
// Two's complement: 0xFFFE (65534) gives -2.
int comp2(const QByteArray& r, int i)
{
    const int w = semSinal(r, i);
    return w >= 32768 ? w - 65536 : w;
}
// Sign and magnitude: the top bit is the sign, so 0x8002 gives -2 and 0x0002 gives 2.
int sinalModulo(const QByteArray& r, int i)
{
    const int w = semSinal(r, i);
    return (w & 0x8000) ? -(w & 0x7FFF) : w;
}

// These codes take three words each; colunas requires each one to be followed by the next two
// codes.
bool ehEnergia(int c)
{
    return c == 127 || c == 130 || c == 133 || c == 136;
}

struct Nome {
    int codigo;
    const char* nome;
};
// Maps a code to its short name; a code absent here is named by nome() as "C" and the code.
const Nome kNomes[] = {
    {100, "U1N"},    {101, "U2N"},    {102, "U3N"},    {103, "U12"},    {104, "U23"},    {105, "U31"},
    {106, "I1"},     {107, "I2"},     {108, "I3"},     {110, "P1"},     {111, "P2"},     {112, "P3"},
    {113, "PT"},     {114, "Q1"},     {115, "Q2"},     {116, "Q3"},     {117, "QT"},     {118, "S1"},
    {119, "S2"},     {120, "S3"},     {121, "ST"},     {122, "FP1"},    {123, "FP2"},    {124, "FP3"},
    {125, "FPT"},    {126, "f"},      {127, "EPC"},    {130, "EPF"},    {133, "EQC"},    {136, "EQF"},
    {139, "Phi1"},   {140, "Phi2"},   {141, "Phi3"},   {142, "PhiT"},   {143, "DI1"},    {144, "DI2"},
    {145, "DI3"},    {146, "DPT"},    {147, "DQT"},    {148, "DST"},    {159, "THD U1"}, {160, "THD U2"},
    {161, "THD U3"}, {162, "THD I1"}, {163, "THD I2"}, {164, "THD I3"},
};

} // namespace

QString pedidoEscala(int endereco)
{
    return conv::str(endereco) + QStringLiteral(",03,00,80,00,69");
}
QString pedidoLista(int endereco)
{
    return conv::str(endereco) + QStringLiteral(",67,03,175,00,32");
}

// Bytes 4 to 11 hold the four time words, so the value words start at byte 12.
std::array<quint16, 4> palavrasTempo(const QByteArray& resposta)
{
    std::array<quint16, 4> p{};
    for (int i = 0; i < 4; ++i)
        p[std::size_t(i)] = quint16(semSinal(resposta, 4 + 2 * i));
    return p;
}

Carimbo carimbo(const std::array<quint16, 4>& palavras)
{
    const TempoMs1970::DataHora d = TempoMs1970::decodificar(TempoMs1970::Palavras(palavras));
    const auto dois = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    Carimbo c;
    c.data = dois(d.dia) + QLatin1Char('/') + dois(d.mes) + QLatin1Char('/')
             + QStringLiteral("%1").arg(d.ano, 4, 10, QLatin1Char('0'));
    c.hora = dois(d.hora) + QLatin1Char(':') + dois(d.minuto) + QLatin1Char(':') + dois(d.segundo);
    return c;
}

void Escala::aplicar(const QByteArray& r)
{
    // pos maps a register number to a reply byte: register 80 sits at byte 3, register 94 at byte
    // 31 and register 97 at byte 37.
    const auto pos = [](int reg) { return 3 + 2 * (reg - 80); };
    // Register 94 chooses how every other register is read; register 94 itself is always read as
    // sign and magnitude.
    const bool c2 = sinalModulo(r, pos(94)) == 1;
    const auto reg = [&](int n) { return c2 ? comp2(r, pos(n)) : sinalModulo(r, pos(n)); };
    const int r82 = reg(82), r85 = reg(85), r88 = reg(88);
    decCorrente = reg(81);
    decTensao = reg(84);
    decPotencia = reg(87);
    // Each factor is register / 10^decimals / 16384: register 80 = 16384 with 1 decimal gives 0.1
    // per count.
    corrente = reg(80) / std::pow(10.0, decCorrente) / 16384.0;
    tensao = reg(83) / std::pow(10.0, decTensao) / 16384.0;
    // The line-voltage factor is the phase factor times 1.73205 (about √3).
    tensaoLinha = tensao * 1.73205;
    potencia = reg(86) / std::pow(10.0, decPotencia) / 16384.0;
    // The total-power factor is the phase-power factor multiplied by register 89.
    potenciaTotal = reg(89) * potencia;
    cpEng = reg(97);
    // Only the listed register values set a unit; any other value keeps whatever text this Escala
    // already held.
    if (r82 == 0)
        uCorrente = QStringLiteral("A");
    else if (r82 == 3)
        uCorrente = QStringLiteral("kA");
    if (r85 == 0)
        uTensao = QStringLiteral("V");
    else if (r85 == 3)
        uTensao = QStringLiteral("kV");
    if (r88 == 0 || r88 == 3 || r88 == 6) {
        const QString p = r88 == 0 ? QString() : r88 == 3 ? QStringLiteral("k") : QStringLiteral("M");
        uAtiva = p + QStringLiteral("W");
        uReativa = p + QStringLiteral("var");
        uAparente = p + QStringLiteral("VA");
    }
    // Energy prefix: register 97 of 1 to 4 gives k, 5 to 7 gives M and 8 gives G; outside 1..8 the
    // energy units are left unchanged.
    if (cpEng >= 1 && cpEng <= 8) {
        const QString p = cpEng <= 4 ? QStringLiteral("k") : cpEng <= 7 ? QStringLiteral("M") : QStringLiteral("G");
        uEnergiaAtiva = p + QStringLiteral("Wh");
        uEnergiaReativa = p + QStringLiteral("varh");
    }
}

std::optional<std::vector<Coluna>> colunas(const QByteArray& r, QString* erro)
{
    const auto falha = [&](const QString& t) -> std::optional<std::vector<Coluna>> {
        if (erro)
            *erro = t;
        return std::nullopt;
    };
    // Byte 4 is the entry count and the codes start at byte 5; a reply shorter than kBytesLista is
    // refused before any code is read.
    const int n = byteEm(r, 4);
    if (r.size() < kBytesLista || n < 1 || n > kMaxEntradas)
        return falha(QStringLiteral("A lista de variáveis do instrumento tem %1 entradas (1 a %2).").arg(n).arg(kMaxEntradas));
    std::vector<Coluna> cols;
    // i counts list entries, not columns, because an energy consumes three entries and gives one
    // column. For example, codes 110, 127, 128, 129, 106 give column 110 at word 4, energy 127 at
    // word 5 and column 106 at word 8.
    for (int i = 0; i < n;) {
        const int c = byteEm(r, 5 + i);
        Coluna col{c, 4 + i, ehEnergia(c)};
        if (col.energia) {
            // The energy at entry i needs entries i+1 and i+2 within the count, and they must hold
            // code+1 and code+2.
            if (i + 2 >= n || byteEm(r, 5 + i + 1) != c + 1 || byteEm(r, 5 + i + 2) != c + 2)
                return falha(QStringLiteral("A energia %1 da lista de variáveis não tem as duas entradas seguintes.").arg(c));
            i += 3;
        } else {
            ++i;
        }
        cols.push_back(col);
    }
    return cols;
}

// Counts record words, three per energy; the list 110, 127, 128, 129, 106 gives 5.
int palavrasColunas(const std::vector<Coluna>& cols)
{
    int n = 0;
    for (const Coluna& c : cols)
        n += c.energia ? 3 : 1;
    return n;
}

std::optional<QString> nomeConhecido(int codigo)
{
    for (const Nome& n : kNomes)
        if (n.codigo == codigo)
            return QString::fromLatin1(n.nome);
    return std::nullopt;
}

QString nome(int codigo)
{
    return nomeConhecido(codigo).value_or(QStringLiteral("C%1").arg(codigo));
}

QString unidade(int c, const Escala& e)
{
    if (c >= 100 && c <= 102) return e.uTensao;
    if (c >= 103 && c <= 105) return e.uTensao;
    if ((c >= 106 && c <= 108) || (c >= 143 && c <= 145)) return e.uCorrente;
    if ((c >= 110 && c <= 113) || c == 146) return e.uAtiva;
    if ((c >= 114 && c <= 117) || c == 147) return e.uReativa;
    if ((c >= 118 && c <= 121) || c == 148) return e.uAparente;
    if (c >= 122 && c <= 125) return QStringLiteral(" _ ");
    if (c == 126) return QStringLiteral("Hz");
    if (c == 127 || c == 130) return e.uEnergiaAtiva;
    if (c == 133 || c == 136) return e.uEnergiaReativa;
    if (c >= 159 && c <= 164) return QStringLiteral(" % ");
    return QString();
}

// palavra(k) reads word k counted from byte 4, so the time words are 0 to 3 and the first column
// starts at word 4.
Valor valor(const Coluna& col, const QByteArray& r, const Escala& e)
{
    const auto palavra = [&](int k) { return comp2(r, 4 + 2 * k); };
    const int c = col.codigo;
    const double raw = palavra(col.palavra);
    // An energy joins its three words as thousands, units and thousandths: 12, 345 and 678 give
    // 12345.678 with 3 decimals.
    if (col.energia) {
        const qint64 w1 = palavra(col.palavra), w2 = palavra(col.palavra + 1), w3 = palavra(col.palavra + 2);
        return {double((w1 * 1000 + w2) * 1000 + w3) / 1000.0, 3};
    }
    // The factor and decimal count follow the same code ranges as unidade(); a code in no range is
    // returned raw with 0 decimals.
    if (c >= 100 && c <= 102) return {raw * e.tensao, e.decTensao};
    if (c >= 103 && c <= 105) return {raw * e.tensaoLinha, e.decTensao};
    if ((c >= 106 && c <= 108) || (c >= 143 && c <= 145)) return {raw * e.corrente, e.decCorrente};
    if (c == 110 || c == 111 || c == 112 || c == 114 || c == 115 || c == 116 || c == 118 || c == 119 || c == 120)
        return {raw * e.potencia, e.decPotencia};
    if (c == 113 || c == 117 || c == 121 || (c >= 146 && c <= 148)) return {raw * e.potenciaTotal, e.decPotencia};
    // Ratios, frequency, angles and THD are scaled against 16384: 8192 gives a ratio of 0.5, or a
    // frequency of 50.00.
    if (c >= 122 && c <= 125) return {raw / 16384.0, 3};
    if (c == 126) return {raw * 100.0 / 16384.0, 2};
    if (c >= 139 && c <= 142) return {raw * 360.0 / 16384.0, 1};
    if (c >= 159 && c <= 164) return {raw * 100.0 / 16384.0, 1};
    return {raw, 0};
}

QString texto(const Valor& v, QChar separadorDecimal)
{
    // Decimal counts come from scale registers and can fall outside 0..3, so they are checked
    // before indexing the formats.
    static const char* const kFormatos[] = {"0", "0.0", "0.00", "0.000"};
    if (v.decimais < 0 || v.decimais > 3)
        return QString();
    return conv::format(v.valor, QString::fromLatin1(kFormatos[v.decimais]), separadorDecimal);
}

QStringList nomes(const std::vector<Coluna>& cols)
{
    QStringList l;
    for (const Coluna& c : cols)
        l << nome(c.codigo);
    return l;
}

QStringList unidades(const std::vector<Coluna>& cols, const Escala& e)
{
    QStringList l;
    for (const Coluna& c : cols)
        l << unidade(c.codigo, e);
    return l;
}

// The line order matches nomes and unidades: date, time, then the columns in list order.
QStringList linha(const std::vector<Coluna>& cols, const QByteArray& resposta, const Escala& e, QChar separadorDecimal)
{
    const Carimbo k = carimbo(palavrasTempo(resposta));
    QStringList l{k.data, k.hora};
    for (const Coluna& c : cols)
        l << texto(valor(c, resposta, e), separadorDecimal);
    return l;
}

} // namespace RegistroMS
