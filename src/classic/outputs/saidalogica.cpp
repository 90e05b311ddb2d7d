/*
 * Holds the fixed data and the pure calculations behind the digital-output screens, with no
 * widgets: the per-output parameters, the single- and three-phase variable tables, nominal values
 * derived from a configuration image, and the 16-byte block with its frames. A screen picks a
 * table with listaDe and linhas and finds a row with linhaDoCodigo. It turns the image into
 * Nominais with nominais, then gets each row's 100 % value, counts per unit and unit text from
 * nominalDe, escalaDe and unidadeDe. To write, bloco checks every field before it packs anything,
 * and quadroBloco or quadroPulso wrap the bytes in an addressed frame that ends in a CRC.
 */
#include "classic/outputs/saidalogica.h"

#include "classic/config/camposlogica.h"
#include "classic/config/mapaeelegado.h"
#include "link/encodings.h"
#include "link/frame.h"

#include <cmath>

namespace SaidaDigital {

namespace {

// Indexed by output number minus one through parametrosSaida, so the rows must stay in output
// order 1 to 4.
constexpr ParametrosSaida kSaidas[4] = {
    {1, "frmSdOc1", "Msg158", MapaEeLegado::kSaidaDigital[0], 0x0410, true, true, false},
    {2, "frmSdOc2", "Msg159", MapaEeLegado::kSaidaDigital[1], 0x0420, true, false, false},
    {3, "frmSdOc3", "Msg158", MapaEeLegado::kSaidaDigital[2], 0x0430, false, true, false},
    {4, "frmSdOc4", "Msg158", MapaEeLegado::kSaidaDigital[3], 0x0440, false, true, true},
};

// The line-voltage nominal is this factor times the phase-voltage nominal, in the same unit: a
// phase nominal of 230 V gives 398.36 V.
constexpr double kFatorLinha = 1.732;

using N = Nominal;
using P = Prefixo;
// Turns a register number into a block code: reg(100) is code 100 and reg(106) is code 112.
constexpr OffsetVariavel reg(int r) { return OffsetVariavel::deRegistro(r); }

// Row positions are the list indices the screen shows and stores, so reordering rows changes which
// quantity an index means. "Desativada" stays last, at 36, and carries the disabled code 98 rather
// than a register.
const LinhaVariavel kMonofasica[kLinhasMonofasica] = {
    {"Msg034", " I1", reg(106), N::Corrente, P::Corrente, "A"},
    {"Msg034", " I2", reg(107), N::Corrente, P::Corrente, "A"},
    {"Msg034", " I3", reg(108), N::Corrente, P::Corrente, "A"},
    {"Msg035", " UN1", reg(100), N::Tensao, P::Tensao, "V"},
    {"Msg035", " UN2", reg(101), N::Tensao, P::Tensao, "V"},
    {"Msg035", " UN3", reg(102), N::Tensao, P::Tensao, "V"},
    {"Msg036", " U12", reg(103), N::TensaoLinha, P::Tensao, "V"},
    {"Msg036", " U23", reg(104), N::TensaoLinha, P::Tensao, "V"},
    {"Msg036", " U31", reg(105), N::TensaoLinha, P::Tensao, "V"},
    {nullptr, "Cos Phi 1", reg(122), N::Um, P::Nenhum, "[ ]"},
    {nullptr, "Cos Phi 2", reg(123), N::Um, P::Nenhum, "[ ]"},
    {nullptr, "Cos Phi 3", reg(124), N::Um, P::Nenhum, "[ ]"},
    {nullptr, "Cos Phi T", reg(125), N::Um, P::Nenhum, "[ ]"},
    {"Msg031", " P1", reg(110), N::Potencia, P::Potencia, "W"},
    {"Msg031", " P2", reg(111), N::Potencia, P::Potencia, "W"},
    {"Msg031", " P3", reg(112), N::Potencia, P::Potencia, "W"},
    {"Msg031", " PT", reg(113), N::PotenciaTotal, P::Potencia, "W"},
    {"Msg032", " Q1", reg(114), N::Potencia, P::Potencia, "var"},
    {"Msg032", " Q2", reg(115), N::Potencia, P::Potencia, "var"},
    {"Msg032", " Q3", reg(116), N::Potencia, P::Potencia, "var"},
    {"Msg032", " QT", reg(117), N::PotenciaTotal, P::Potencia, "var"},
    {"Msg033", " S1", reg(118), N::Potencia, P::Potencia, "VA"},
    {"Msg033", " S2", reg(119), N::Potencia, P::Potencia, "VA"},
    {"Msg033", " S3", reg(120), N::Potencia, P::Potencia, "VA"},
    {"Msg033", " ST", reg(121), N::PotenciaTotal, P::Potencia, "VA"},
    {"Msg037", "", reg(126), N::Cem, P::Nenhum, "Hz"},
    {"Msg144", " I1", reg(143), N::Corrente, P::Corrente, "A"},
    {"Msg144", " I2", reg(144), N::Corrente, P::Corrente, "A"},
    {"Msg144", " I3", reg(145), N::Corrente, P::Corrente, "A"},
    {"Msg145", " PT", reg(146), N::PotenciaTotal, P::Potencia, "W"},
    {"Msg145", " QT", reg(147), N::PotenciaTotal, P::Potencia, "var"},
    {"Msg145", " ST", reg(148), N::PotenciaTotal, P::Potencia, "VA"},
    {"Msg050", " Phi1", reg(139), N::Graus, P::Nenhum, "Graus"},
    {"Msg050", " Phi2", reg(140), N::Graus, P::Nenhum, "Graus"},
    {"Msg050", " Phi3", reg(141), N::Graus, P::Nenhum, "Graus"},
    {"Msg050", " PhiT", reg(142), N::Graus, P::Nenhum, "Graus"},
    {nullptr, "Desativada", OffsetVariavel::desativada(), N::Cem, P::Nenhum, ""},
};

// Phase 1 of each quantity; the power rows on the per-phase nominal.
const LinhaVariavel kTrifasica[kLinhasTrifasica] = {
    {"Msg034", " ", reg(106), N::Corrente, P::Corrente, "A"},
    {"Msg035", " ", reg(100), N::Tensao, P::Tensao, "V"},
    {"Msg036", " ", reg(103), N::TensaoLinha, P::Tensao, "V"},
    {nullptr, "Cos Phi", reg(122), N::Um, P::Nenhum, "[ ]"},
    {"Msg031", " ", reg(110), N::Potencia, P::Potencia, "W"},
    {"Msg032", " ", reg(114), N::Potencia, P::Potencia, "var"},
    {"Msg033", " ", reg(118), N::Potencia, P::Potencia, "VA"},
    {"Msg144", " ", reg(143), N::Corrente, P::Corrente, "A"},
    {"Msg050", " ", reg(139), N::Graus, P::Nenhum, "Graus"},
    {nullptr, "Desativada", OffsetVariavel::desativada(), N::Cem, P::Nenhum, "%"},
};

// Only these two unit codes give a known multiplier, 1 or 1000, for the primary values used below.
bool ehUnidade(const Valor& codigo)
{
    return codigo == CodUnidade::Base || codigo == CodUnidade::Kilo;
}

// Accepts only finite whole numbers from 0 to 255, so 3.5, -1, 256 and NaN all fail before a byte
// cast could wrap them.
bool ehByte(double v)
{
    return std::isfinite(v) && v >= 0 && v <= 255 && v == std::trunc(v);
}

} // namespace

const ParametrosSaida& parametrosSaida(int saida)
{
    // Out-of-range output numbers are clamped instead of rejected: 0 yields output 1's record and
    // 7 yields output 4's.
    return kSaidas[qBound(1, saida, 4) - 1];
}

// Inverse of deRegistro: code 112 gives (112 + 100) / 2 = 106. The disabled check comes first
// because 98 is even and would otherwise map to register 99. Odd codes such as 97 cannot come from
// any register and give none.
std::optional<int> OffsetVariavel::registro() const
{
    if (ehDesativada() || codigo_ % 2 != 0)
        return std::nullopt;
    return (codigo_ + 100) / 2;
}

// ------------------------------------------------------------------ lists

const LinhaVariavel* linhas(Lista l)
{
    return l == Lista::Monofasica ? kMonofasica : kTrifasica;
}

int numeroLinhas(Lista l)
{
    return l == Lista::Monofasica ? kLinhasMonofasica : kLinhasTrifasica;
}

std::optional<Lista> listaDe(int flag)
{
    if (flag == 0)
        return Lista::Monofasica;
    if (flag == 1)
        return Lista::Trifasica;
    return std::nullopt;
}

// Linear scan that returns the first row with an equal code. The disabled code 98 finds the last
// row of either list. A phase-2 or phase-3 code such as reg(107) is found in the single-phase list
// but not in the three-phase one.
std::optional<int> linhaDoCodigo(Lista l, OffsetVariavel codigo)
{
    for (int i = 0; i < numeroLinhas(l); ++i)
        if (linhas(l)[i].codigo == codigo)
            return i;
    return std::nullopt;
}

// ---------------------------------------------------------- nominal values

void prefixoPotencia(double watts, QString& prefixo, double& valor)
{
    // Thresholds apply to the value in plain W: 2499 W stays "" and 2499, 2500 W becomes "k" and
    // 2.5, and 2500000 W becomes "M" and 2.5. Negative input takes this first branch unchanged.
    if (watts < 2500) {
        prefixo.clear();
        valor = watts;
    } else if (watts < 2500000) {
        prefixo = QStringLiteral("k");
        valor = watts / 1000;
    } else {
        prefixo = QStringLiteral("M");
        valor = watts / 1000000;
    }
}

Nominais nominais(const ConfigImage& img)
{
    Nominais n;
    // Configuration type 4 counts as single-phase; any other value counts as three phases.
    n.mNrFases = img.gTRcnf == 4 ? 1 : 3;
    if (!ehUnidade(img.gUnIpm) || !ehUnidade(img.gUnUpm))
        return n;
    const bool kA = img.gUnIpm == CodUnidade::Kilo;
    const bool kV = img.gUnUpm == CodUnidade::Kilo;
    n.mPfxI = kA ? QStringLiteral("k") : QString();
    n.mPfxU = kV ? QStringLiteral("k") : QString();
    n.mIpm = Campos::numeroDe(img.gIpm);
    n.mUpm = Campos::numeroDe(img.gUpm);
    // mUpmFF keeps mUpm's prefix, so a kV phase nominal gives a kV line nominal.
    if (n.mUpm)
        n.mUpmFF = kFatorLinha * *n.mUpm;
    if (n.mIpm && n.mUpm) {
        // Power is worked out in plain W from the unprefixed voltage and current and then
        // re-prefixed: 13.8 kV × 600 A gives 8280000 W, stored as 8.28 with "M". It is a per-phase
        // value, since mUpm is the phase voltage.
        const double watts = (kV ? 1000.0 : 1.0) * *n.mUpm * (kA ? 1000.0 : 1.0) * *n.mIpm;
        double valor = 0;
        prefixoPotencia(watts, n.mPfxP, valor);
        n.mPpm = valor;
    }
    return n;
}

std::optional<double> nominalDe(const LinhaVariavel& l, const Nominais& n)
{
    switch (l.nominal) {
    case Nominal::Corrente: return n.mIpm;
    case Nominal::Tensao: return n.mUpm;
    case Nominal::TensaoLinha: return n.mUpmFF;
    case Nominal::Potencia: return n.mPpm;
    // Total rows scale the per-phase power by the phase count: 3 × 8.28 gives 24.84 on a
    // three-phase network, and single-phase keeps 8.28.
    case Nominal::PotenciaTotal:
        if (n.mPpm)
            return n.mNrFases * *n.mPpm;
        return std::nullopt;
    case Nominal::Um: return 1.0;
    case Nominal::Cem: return 100.0;
    case Nominal::Graus: return 360.0;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

std::optional<double> escalaDe(const LinhaVariavel& l, const Nominais& n)
{
    const auto nominal = nominalDe(l, n);
    // An unset, zero or non-finite nominal gives no scale rather than a division by zero.
    if (!nominal || *nominal == 0 || !std::isfinite(*nominal))
        return std::nullopt;
    // A row counts 16384 at its nominal: 5 A gives 3276.8 counts per A, and 360 degrees gives
    // about 45.51 counts per degree. The check after it catches a result that overflows to
    // infinity or underflows to zero.
    const double escala = 16384 / *nominal;
    if (!std::isfinite(escala) || escala == 0)
        return std::nullopt;
    return escala;
}

QString unidadeDe(const LinhaVariavel& l, const Nominais& n)
{
    QString prefixo;
    switch (l.prefixo) {
    case Prefixo::Nenhum: break;
    case Prefixo::Corrente: prefixo = n.mPfxI; break;
    case Prefixo::Tensao: prefixo = n.mPfxU; break;
    case Prefixo::Potencia: prefixo = n.mPfxP; break;
    }
    // The prefix comes from the Nominais, not the row. A power row with unit "var" reads "kvar"
    // when mPfxP is "k", and plain "var" when nominais returned early.
    return prefixo + QString::fromUtf8(l.unidade);
}

// ------------------------------------------------------------------ the block

double contagem(double porCento)
{
    // Flooring goes toward minus infinity, not toward zero: 12.5 % gives 2048, and -0.1 % gives
    // floor(-16.384) = -17.
    return std::floor(porCento * kContagemPorCento);
}

bool porCentoCabe(double porCento)
{
    // The bound is on the magnitude, so only counts -32767 to 32767 pass: 199.99 % (32766) fits,
    // while 200 % and -200 % (±32768) do not.
    return std::isfinite(porCento) && std::fabs(contagem(porCento)) < 32768;
}

bool tempoCabe(double segundos)
{
    return std::isfinite(segundos) && std::fabs(segundos) < kTempoMaximo;
}

std::optional<QByteArray> bloco(const ValoresSaida& v)
{
    // Byte fields are checked against 0..255, percents through their counts, and times as raw
    // seconds.
    for (double b : {v.vr, v.md, v.prSnl, v.vrVc})
        if (!ehByte(b))
            return std::nullopt;
    for (double p : {v.spMx, v.spMn, v.hst, v.lmIf})
        if (!porCentoCabe(p))
            return std::nullopt;
    for (double t : {v.tpPrt, v.tpAts})
        if (!tempoCabe(t))
            return std::nullopt;

    // Block positions that no field writes stay zero.
    QByteArray b(kBytesBloco, '\0');
    auto palavra = [&b](int offset, double valor) {
        // Each word is stored high byte first, at its offset and the byte after it.
        const BytesWord w = CalDH(valor);
        b[offset] = char(w.hi);
        b[offset + 1] = char(w.lo);
    };
    b[MapaEeLegado::Saida::Vr] = char(int(v.vr));
    b[MapaEeLegado::Saida::Md] = char(int(v.md));
    b[MapaEeLegado::Saida::PrSnl] = char(int(v.prSnl));
    palavra(MapaEeLegado::Saida::SpMx, contagem(v.spMx));
    palavra(MapaEeLegado::Saida::SpMn, contagem(v.spMn));
    // Times go to CalDH as seconds, without the percent-to-count conversion the other words get.
    palavra(MapaEeLegado::Saida::TpPrt, v.tpPrt);
    palavra(MapaEeLegado::Saida::TpAts, v.tpAts);
    palavra(MapaEeLegado::Saida::Hst, contagem(v.hst));
    b[MapaEeLegado::Saida::VrVc] = char(int(v.vrVc));
    palavra(MapaEeLegado::Saida::LmIf, contagem(v.lmIf));
    return b;
}

std::optional<QByteArray> bytesPulso(double whPorPulso)
{
    // Infinity and NaN are refused before conversion; a value that bytesFloat3 cannot represent
    // also gives none.
    if (!std::isfinite(whPorPulso))
        return std::nullopt;
    const auto b = Campos::bytesFloat3(whPorPulso);
    if (!b)
        return std::nullopt;
    // 128 halvings or more would set the bit that marks doublings.
    if (std::fabs(whPorPulso) >= 32768 && std::uint8_t(b->at(2)) >= 128)
        return std::nullopt;
    return b;
}

QByteArray quadroBloco(std::uint8_t endereco, std::uint8_t funcao, int inicio, const QByteArray& bloco)
{
    // Frame layout: address, function, start address high byte then low byte, a zero byte, the
    // data byte count, the data, and then the CRC added by withCrc. The count is one byte, so the
    // data must stay under 256 bytes; the 16-byte block and the 3 pulse bytes do.
    QByteArray q;
    q.append(char(endereco));
    q.append(char(funcao));
    q.append(char((inicio >> 8) & 0xFF));
    q.append(char(inicio & 0xFF));
    q.append(char(0));
    q.append(char(bloco.size()));
    q.append(bloco);
    return withCrc(q);
}

QByteArray quadroPulso(std::uint8_t endereco, const QByteArray& bytes3)
{
    // The pulse value always goes to configuration memory at address 103, through the EEPROM-write
    // function.
    return quadroBloco(endereco, CodFuncao::EscreverEeprom, kEnderecoPulso, bytes3);
}

// ------------------------------------------------- stored values shown rounded

void ValorMostrado::mostrar(std::optional<double> valor, const QString& texto)
{
    // A new read clears the edited flag, so the box stands for the stored value again until editar
    // is called or its text changes.
    valor_ = valor;
    texto_ = texto;
    editado_ = false;
}

} // namespace SaidaDigital
