/*
 * Checks, converts and shows the typed configuration fields of a classic meter, and builds the
 * frames that write them. Typed text goes through lerNumero (built on VncdV) into the checar
 * functions, which return a Checagem holding the value to keep and any refusals. CPot derives the
 * pulse-value range from the primary values in the image. For the write, validar runs dadosBloco
 * for each step, quadroEscrita frames a step's bytes at the address from enderecoBloco, and
 * quadroAplicar builds the closing frame. decodificarCampos fills the image back from the read of
 * the first read block, keeping unit factors across calls.
 */
#include "classic/config/camposlogica.h"

#include "classic/config/mapaeelegado.h"
#include "core/conv.h"
#include "link/encodings.h"
#include "link/frame.h"

#include <cmath>

// Every picture is five characters wide; more than three decimals give none, which textoPrimario
// passes on.
std::optional<QString> padraoDecimais(int decimais)
{
    switch (decimais) {
    case 0: return QStringLiteral("####0");
    case 1: return QStringLiteral("###0.0");
    case 2: return QStringLiteral("##0.00");
    case 3: return QStringLiteral("#0.000");
    default: return std::nullopt;
    }
}

// Digits build the number; a comma or period starts the fractional part, and any other character,
// a sign included, is skipped, so "1a2" reads 12. For example, "12,34" gives 12.34 with the
// divisor at 1000, so decimais is 2. Empty text leaves both outputs untouched.
void VncdV(const QString& texto, double& valor, int& decimais)
{
    if (texto.isEmpty())
        return;
    double v = 0;
    double divisor = 0;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') {
            if (u == u',' || u == u'.')
                divisor = 10;
            continue;
        }
        const int digito = u - u'0';
        if (divisor == 0) {
            v = v * 10 + digito;
        } else {
            v += digito / divisor;
            divisor *= 10;
        }
    }
    valor = v;
    if (divisor == 0 || divisor == 10)
        decimais = 0;
    else if (divisor == 100)
        decimais = 1;
    else if (divisor == 1000)
        decimais = 2;
    else if (divisor == 10000)
        decimais = 3;
}

namespace Campos {

namespace {

// Limits of the checks: the primary value must lie in (0, 9999], the secondary voltage must be at
// least 0.1, the integration time is counted in half-minutes up to 30, and a three-phase power
// above 7.5e9 sets the range's warning. The last constant converts minutes to half-seconds for the
// write.
constexpr double kMaxPrimario = 9999;
constexpr double kMinSecundaria = 0.1;
constexpr double kMaxMeiosMinutos = 30;
constexpr double kPotenciaAviso = 7500000000.0;
constexpr double kMeiosSegundosPorMinuto = 120;

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool ehSeparador(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); }

// Whether a frame can carry the value as Float3Bytes.
bool cabe(double v) { return bytesFloat3(v).has_value(); }

// A check holding only this refusal and no value.
Checagem recusada(Recusa r)
{
    Checagem c;
    c.recusas.push_back(r);
    return c;
}

} // namespace

QString chave(Recusa r)
{
    switch (r) {
    case Recusa::Msg083: return QStringLiteral("Msg083");
    case Recusa::Msg084: return QStringLiteral("Msg084");
    case Recusa::Msg085: return QStringLiteral("Msg085");
    case Recusa::Msg086: return QStringLiteral("Msg086");
    case Recusa::Msg087: return QStringLiteral("Msg087");
    }
    // Reached only for a value outside the enumerators; gives an empty key.
    return QString();
}

// ------------------------------------------------------------ reading numbers

std::optional<NumeroDigitado> lerNumero(const QString& texto)
{
    // Any non-empty text gives a number, even one without digits, which reads 0. The decimals stay
    // at NumeroDigitado's default when VncdV leaves them unset.
    if (texto.isEmpty())
        return std::nullopt;
    NumeroDigitado n;
    int decimais = -1;   // VncdV leaves it as it was for four or more places
    VncdV(texto, n.valor, decimais);
    if (decimais >= 0)
        n.decimais = decimais;
    return n;
}

std::optional<double> numeroDe(const Valor& v)
{
    if (v.isNumber())
        return v.toNumber();
    if (v.isText()) {
        if (const auto n = lerNumero(v.toText()))
            return n->valor;
    }
    return std::nullopt;
}

std::optional<int> codigoDe(const Valor& v, int lo, int hi)
{
    if (v.isEmpty())
        return std::nullopt;
    // Text goes through conv::val. A fractional value such as 2.5, or one outside lo..hi, gives
    // none.
    const double x = v.isNumber() ? v.toNumber() : conv::val(v.toText());
    if (x != std::trunc(x) || x < lo || x > hi)
        return std::nullopt;
    return int(x);
}

// --------------------------------------------------------------- entry checks

Checagem checarPrimaria(Primaria tipo, const QString& texto, int& tamMax)
{
    // Empty text gives an empty check and leaves tamMax as it was.
    if (texto.isEmpty())
        return {};
    // Four characters are allowed, or five with one separator; a second separator is refused with
    // Msg084. A CR in a current entry is accepted but still counts toward the length.
    tamMax = 4;
    for (const QChar c : texto) {
        if (ehDigito(c))
            continue;
        if (ehSeparador(c)) {
            if (tamMax == 4)
                tamMax = 5;
            else
                return recusada(Recusa::Msg084);
            continue;
        }
        if (tipo == Primaria::Corrente && c == QChar(13))
            continue;
        return recusada(tipo == Primaria::Corrente ? Recusa::Msg085 : Recusa::Msg086);
    }

    // The text is not empty here, so lerNumero returns a number.
    const NumeroDigitado n = *lerNumero(texto);
    // A number too long for a double is refused and not kept: the image keeps
    // only what its files can hold.
    if (!std::isfinite(n.valor))
        return recusada(Recusa::Msg087);
    // What a refusal leaves in the image: the primary current as typed, the
    // voltage as its number.
    const Valor recusado = tipo == Primaria::Corrente ? Valor(texto) : Valor(n.valor);

    // A lone 0 is where typing a small value starts.
    const bool zero = tipo == Primaria::Corrente ? texto == QLatin1String("0") : n.valor == 0;
    if (zero) {
        Checagem c;
        c.valor = recusado;
        return c;
    }
    if (!(n.valor > 0 && n.valor <= kMaxPrimario)) {
        Checagem c = recusada(Recusa::Msg087);
        c.valor = recusado;
        return c;
    }
    Checagem c;
    // The range is recalculated for any value in range, even when the text is then refused as too
    // long: "1.2345" is 6 characters against 5 and gets Msg087.
    c.calcularFaixa = true;
    if (texto.size() > tamMax) {
        c.valor = recusado;
        c.recusas.push_back(Recusa::Msg087);
        return c;
    }
    c.valor = n.valor;
    c.decimais = n.decimais;
    return c;
}

Checagem checarSecundaria(const QString& texto)
{
    const auto n = lerNumero(texto);
    if (!n)
        return {};
    // A value below 0.1, such as "0.05", is refused but still kept in the check.
    if (n->valor < kMinSecundaria) {
        Checagem c = recusada(Recusa::Msg086);
        c.valor = n->valor;
        return c;
    }
    if (!cabe(n->valor))
        return recusada(Recusa::Msg087);
    Checagem c;
    c.valor = n->valor;
    return c;
}

Checagem checarPulso(const QString& texto, std::optional<double> fator)
{
    const auto n = lerNumero(texto);
    if (!n || !fator)
        return {};
    // The typed value times the unit factor gives Wh, e.g. 1.5 with 1000 gives 1500. With no
    // factor the check is empty.
    const double wh = n->valor * *fator;
    if (!cabe(wh))
        return recusada(Recusa::Msg087);
    Checagem c;
    c.valor = wh;
    return c;
}

Checagem checarTempo(const QString& texto)
{
    const auto n = lerNumero(texto);
    if (!n)
        return {};
    Checagem c;
    if (std::isfinite(n->valor))   // a number too long for a double is not kept
        c.valor = n->valor;
    // The time must be a whole number of half-minutes from 1 to 30. For example, 7.5 gives 15 and
    // passes, 7.25 gives 14.5 and is refused, and 60.5 collects two Msg086 refusals.
    const double meios = 2 * n->valor;
    if (meios == 0)
        c.recusas.push_back(Recusa::Msg086);
    if (meios > kMaxMeiosMinutos)
        c.recusas.push_back(Recusa::Msg086);
    if (meios != std::trunc(meios))
        c.recusas.push_back(Recusa::Msg086);
    return c;
}

// ------------------------------------------------------------ pulse-value range

ResultadoFaixa CPot(const ConfigImage& img, const QString& msg071)
{
    ResultadoFaixa r;
    const auto ipm = numeroDe(img.gIpm);
    const auto upm = numeroDe(img.gUpm);
    // A missing or zero primary value returns the result as constructed, with no range.
    if (!ipm || !upm || *ipm == 0 || *upm == 0)
        return r;
    // Each kilo unit multiplies by 1000, so kA with kV gives 10^6.
    double k = 1;
    if (img.gUnIpm == CodUnidade::Kilo)
        k *= 1000;
    if (img.gUnUpm == CodUnidade::Kilo)
        k *= 1000;
    FaixaPulso& f = r.faixa;
    // For example, 100 V and 5 A with no kilo units give 1500. splMin is floor(1500 / 5000) = 0,
    // raised to 1. splMax 1500 selects kW/h, so the caption shows 0.001 and 1.5.
    f.potTot = 3 * *upm * *ipm * k;
    if (!std::isfinite(f.potTot)) {
        r.estado = ResultadoFaixa::Estado::Falha;
        return r;
    }
    f.aviso = f.potTot > kPotenciaAviso;
    f.splMin = std::floor(f.potTot / 5000);
    if (f.splMin == 0)
        f.splMin = 1;
    f.splMax = std::floor(f.potTot);

    double div = 1;
    QString unidade;
    // The unit chosen by splMax also divides splMin.
    if (f.splMax <= 999) {
        f.unidade = 0;
        unidade = QStringLiteral("W/h");
    } else if (f.splMax <= 999999) {
        f.unidade = 1;
        div = 1000;
        unidade = QStringLiteral("kW/h");
    } else {
        f.unidade = 2;
        div = 1000000;
        unidade = QStringLiteral("MW/h");
    }
    f.legenda = msg071 + QChar(13) + conv::str(f.splMin / div) + QLatin1Char(' ') + unidade
                + QStringLiteral(" . . . ") + conv::str(f.splMax / div) + QLatin1Char(' ') + unidade
                + QLatin1Char(' ');
    r.estado = ResultadoFaixa::Estado::Faixa;
    return r;
}

// ------------------------------------------------------------- showing values

std::optional<QString> textoPrimario(double valor, int decimais)
{
    const auto padrao = padraoDecimais(decimais);
    if (!padrao)
        return std::nullopt;
    return conv::format(valor, *padrao);
}

std::optional<LinhaPulso> linhaPulso(double wh)
{
    // A negative value or NaN gives none. 1500 Wh gives unit 1, factor 1000 and "1.500".
    if (!(wh >= 0))
        return std::nullopt;
    LinhaPulso l;
    if (wh <= 999) {
        l.unidade = 0;
        l.fator = 1;
    } else if (wh <= 999999) {
        l.unidade = 1;
        l.fator = 1000;
    } else {
        l.unidade = 2;
        l.fator = 1000000;
    }
    l.texto = conv::format(wh / l.fator, QStringLiteral("#0.000"));
    return l;
}

double fatorUnidade(int opcao)
{
    return opcao == 1 ? 1000 : 1;
}

double fatorPulso(int opcao)
{
    return opcao == 2 ? 1000000 : opcao == 1 ? 1000 : 1;
}

// ------------------------------------------------------------------ the write

EnderecoBloco enderecoBloco(int passo)
{
    // Steps 1 to 9 in write order, each with its EEPROM address and byte count.
    static constexpr EnderecoBloco blocos[kPassosEscrita] = {
        {MapaEeLegado::Ipm.endereco, 3},      // 1 primary current
        {MapaEeLegado::UnIpm.endereco, 2},    // 2 unit codes of current and voltage
        {MapaEeLegado::Upm.endereco, 3},      // 3 primary voltage
        {MapaEeLegado::Usc.endereco, 3},      // 4 secondary voltage
        {MapaEeLegado::DecI.endereco, 2},     // 5 decimals of current and voltage
        {MapaEeLegado::CpEng.endereco, 1},    // 6 energy field
        {MapaEeLegado::TRcnf.endereco, 1},    // 7 configured network type
        {MapaEeLegado::Spl.endereco, 3},      // 8 pulse value
        {MapaEeLegado::TmpInt.endereco, 3},   // 9 integration time
    };
    // Out-of-range steps are clamped, so 0 writes step 1 and a step past the end writes the last
    // one.
    return blocos[qBound(1, passo, kPassosEscrita) - 1];
}

std::optional<QByteArray> bytesFloat3(double v)
{
    const double inteiro = std::round(v);
    // A value within a relative 1e-9 of a non-zero integer is snapped to it, so 1499.9999999999998
    // from scaling encodes as 1500. Zero is never snapped to.
    if (std::isfinite(v) && inteiro != 0 && inteiro != v && std::fabs(v - inteiro) <= 1e-9 * std::fabs(v))
        v = inteiro;
    const BytesFloat3 b = DecDH(v);
    if (!b.fits())
        return std::nullopt;
    QByteArray out;
    // Bytes go out as hi, lo, then exponent.
    out.append(char(b.hi));
    out.append(char(b.lo));
    out.append(char(b.e));
    return out;
}

std::optional<QByteArray> dadosBloco(int passo, const ValoresCampo& v)
{
    auto bytes = [](std::initializer_list<int> valores) -> std::optional<QByteArray> {
        QByteArray out;
        for (int x : valores) {
            // Each byte value must lie in 0 to 255, so a unit code of -1 fails the whole block.
            if (x < 0 || x > 255)
                return std::nullopt;
            out.append(char(x));
        }
        return out;
    };
    switch (passo) {
    // Primary current and voltage are written only once their decimals are known; step 5 needs
    // both.
    case 1: return v.decI ? bytesFloat3(v.ipm) : std::nullopt;
    case 2: return bytes({v.unI, v.unU});
    case 3: return v.decU ? bytesFloat3(v.upm) : std::nullopt;
    case 4: return bytesFloat3(v.usc);
    case 5:
        if (!v.decI || !v.decU)
            return std::nullopt;
        return bytes({*v.decI, *v.decU});
    case 6: return bytes({v.cpEng});
    case 7: return bytes({v.trCnf});
    case 8: return v.spl ? bytesFloat3(*v.spl) : std::nullopt;
    // Minutes times 120 gives half-seconds, e.g. 15 minutes gives 1800.
    case 9: return bytesFloat3(v.tmpInt * kMeiosSegundosPorMinuto);
    default: return std::nullopt;
    }
}

bool temBloco(int passo, const ValoresCampo& v)
{
    // Only step 8 is optional: with no pulse value it is skipped, not failed.
    return passo != 8 || v.spl.has_value();
}

std::optional<Recusa> validar(const ValoresCampo& v)
{
    // The first step whose data cannot be built makes the whole write Msg087.
    for (int passo = 1; passo <= kPassosEscrita; ++passo)
        if (temBloco(passo, v) && !dadosBloco(passo, v))
            return Recusa::Msg087;
    return std::nullopt;
}

QByteArray quadroEscrita(std::uint8_t endereco, int passo, const QByteArray& dados)
{
    const EnderecoBloco b = enderecoBloco(passo);
    QByteArray q;
    q.append(char(endereco));
    q.append(char(CodFuncao::EscreverEeprom));
    // The EEPROM address and then the data length each go high byte first, and the CRC is appended
    // last.
    q.append(char(b.endereco >> 8));
    q.append(char(b.endereco & 0xFF));
    q.append(char(dados.size() >> 8));
    q.append(char(dados.size() & 0xFF));
    q.append(dados);
    return withCrc(q);
}

QByteArray quadroAplicar(std::uint8_t endereco)
{
    QByteArray q;
    q.append(char(endereco));
    q.append(char(CodFuncao::Aplicar));
    // The apply frame carries a single zero byte after the function code.
    q.append(char(0));
    return withCrc(q);
}

QByteArray quadroLeituraCampos(std::uint8_t endereco)
{
    return withCrc(MapaEeLegado::kBlocosLeitura[0].pedido(endereco));
}

Hardware decodificarHardware(const QByteArray& resposta)
{
    using namespace MapaEeLegado;
    const Bloco& b = kBlocosLeitura[0];
    Hardware h;
    h.isc = valorEm(resposta, b, Isc);
    h.ucl = valorEm(resposta, b, Ucl);
    h.trhd = int(valorEm(resposta, b, TRhd));
    return h;
}

void decodificarCampos(const QByteArray& resposta, ConfigImage& img, FatoresCampos& fatores)
{
    using namespace MapaEeLegado;
    const Bloco& b = kBlocosLeitura[0];
    auto byte = [&](const Campo& c) { return int(valorEm(resposta, b, c)); };
    // A known unit code replaces the stored factor. An unknown code keeps the factor from earlier
    // calls, or 1 when there is none yet.
    auto fator = [](int codigo, std::optional<double>& f) {
        if (const auto novo = CodUnidade::fator(codigo))
            f = novo;
        return f.value_or(1.0);
    };
    img.gDecI = byte(DecI);
    img.gUnIpm = byte(UnIpm);
    // The read primary value is divided by the factor of its own unit code, read from the same
    // reply.
    img.gIpm = valorEm(resposta, b, Ipm) / fator(byte(UnIpm), fatores.corrente);
    img.gIsc = valorEm(resposta, b, Isc);
    img.gUcl = valorEm(resposta, b, Ucl);
    img.gUnUpm = byte(UnUpm);
    img.gUpm = valorEm(resposta, b, Upm) / fator(byte(UnUpm), fatores.tensao);
    img.gDecU = byte(DecU);
    img.gUsc = valorEm(resposta, b, Usc);
    img.gTRhd = byte(TRhd);
    img.gTRcnf = byte(TRcnf);
    img.gCpEng = byte(CpEng);
    img.gSpl = valorEm(resposta, b, Spl);
}

} // namespace Campos
