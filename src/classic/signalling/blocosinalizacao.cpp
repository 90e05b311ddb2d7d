/*
 * Take a signalling image apart and build it back, and convert between typed text and stored
 * words. Each step occupies a fixed slot, located by indiceEtapa: a variable byte, a packed
 * function byte, then six big-endian 16-bit words (three times, then S, H and R). montarEtapa
 * turns the typed fields of a step into such a step, or names the first field that does not fit,
 * and linhaEtapa renders a stored step as one listing line.
 */
#include "classic/signalling/blocosinalizacao.h"

#include "classic/signalling/valordigitado.h"
#include "core/conv.h"

#include <algorithm>
#include <cmath>

namespace BlocoSinalizacao {

int contagem(const QByteArray& imagem)
{
    // An image too short to hold the count byte reads as 0 steps.
    return imagem.size() > kIndiceContagem ? std::uint8_t(imagem[kIndiceContagem]) : 0;
}

QByteArray dados(const QByteArray& imagem)
{
    // The data block always comes back kBytes long, with zeros padding a short image.
    QByteArray d = imagem.mid(kIndiceReservado, kBytes);
    if (d.size() < kBytes)
        d.append(QByteArray(kBytes - d.size(), '\0'));
    return d;
}

} // namespace BlocoSinalizacao

namespace LarguraPulso {

double deMilissegundos(const QString& texto)
{
    const double ms = conv::val(texto);
    // Typed milliseconds are stored in units of 2 ms: "100" gives 50, then the result is clamped
    // to the range kMinimo to kMaximo.
    return std::clamp(ms / 2, kMinimo, kMaximo);
}

std::uint8_t byte(double largura)
{
    // Values are clamped to 0–255 and rounded half to even, so 2.5 gives 2, 3.5 gives 4, and 300
    // gives 255.
    return std::uint8_t(conv::roundHalfEven(std::clamp(largura, 0.0, 255.0)));
}

} // namespace LarguraPulso

using namespace BlocoSinalizacao;

std::optional<EtapaSinalizacao> EtapaSinalizacao::daImagem(const QByteArray& imagem, int k)
{
    if (k < 1 || k > kEtapas)
        return std::nullopt;
    const int i = indiceEtapa(k);
    // A step whose slot runs past the end of the image is reported as absent, not read partly.
    if (i + kBytesEtapa > imagem.size())
        return std::nullopt;
    auto b = [&](int o) { return int(std::uint8_t(imagem[i + o])); };
    // Example: the bytes 0x01 0x2C give 300.
    auto w = [&](int o) { return 256 * b(o) + b(o + 1); };
    EtapaSinalizacao e;
    e.variavel = std::uint8_t(b(0));
    e.funcao = std::uint8_t(b(1));
    e.t1 = w(2);
    e.t2 = w(4);
    e.t3 = w(6);
    e.s = w(8);
    e.h = w(10);
    e.r = w(12);
    return e;
}

void EtapaSinalizacao::paraImagem(QByteArray& imagem, int k) const
{
    const int i = indiceEtapa(k);
    // The image is first grown with zeros, so the step can be written beyond its current end.
    if (imagem.size() < i + kBytesEtapa)
        imagem.append(QByteArray(i + kBytesEtapa - imagem.size(), '\0'));
    const int palavras[6] = {t1, t2, t3, s, h, r};
    imagem[i] = char(variavel);
    imagem[i + 1] = char(funcao);
    for (int p = 0; p < 6; ++p) {
        // The high byte comes first, as daImagem reads it back.
        imagem[i + 2 + 2 * p] = char((palavras[p] >> 8) & 0xFF);
        imagem[i + 3 + 2 * p] = char(palavras[p] & 0xFF);
    }
}

std::optional<BytesContagem> Cnv_DecHex(double valor, double fator, bool comSinal)
{
    // A zero, infinite or NaN factor, or a non-finite value, gives no counts.
    if (!(fator != 0) || !std::isfinite(fator) || !std::isfinite(valor))
        return std::nullopt;
    // Rounded down; the small margin keeps a value that is a whole number of
    // counts from losing one to the binary rounding of the division.
    const double q = valor / fator;
    // Example: 0.3 / 0.1 is 2.9999999999999996; without the margin floor gives 2, and with 3e-9
    // added it gives 3.
    const double c = std::floor(q + 1e-9 * std::max(1.0, std::fabs(q)));
    const double minimo = comSinal ? -32768 : 0;
    const double maximo = comSinal ? 32767 : 65535;
    if (c < minimo || c > maximo)
        return std::nullopt;
    // A negative count is stored as two's complement: −1 becomes 65535, which gives bytes 255 and
    // 255.
    const int palavra = int(c < 0 ? c + 65536 : c);
    return BytesContagem{palavra >> 8, palavra & 0xFF};
}

QString Frmt_Val(double valor, int decimais)
{
    const int d = std::clamp(decimais, 0, kMaxDecimaisValor);
    QString padrao = QStringLiteral("0");
    if (d > 0)
        padrao += QLatin1Char('.') + QString(d, QLatin1Char('0'));
    return conv::format(valor, padrao);
}

QString textoFaixa(const PropriedadesVariavel& p)
{
    return Frmt_Val(p.minimo, p.decimais) + QStringLiteral("  . . .  ") + Frmt_Val(p.maximo, p.decimais)
           + QStringLiteral("  ") + p.unidade;
}

std::optional<int> tempoSegundos(double vlDig)
{
    if (vlDig < 0 || vlDig > 65535)
        return std::nullopt;
    // Rounding is half to even, so 65535.5 becomes 65536 and is caught by the next check.
    const long long t = conv::roundHalfEven(vlDig);
    if (t > 65535)
        return std::nullopt;
    return int(t);
}

std::variant<EtapaSinalizacao, CampoEtapa> montarEtapa(const EntradaEtapa& e)
{
    EtapaSinalizacao etapa;
    etapa.variavel = e.variavel.valor();
    // Bits 0–2 hold the function code, bit 3 the phase and bits 4–7 the output: function 2, phase
    // 8 and output 32 give 42.
    etapa.funcao = std::uint8_t((e.funcao & 7) | (e.fase & 8) | (e.saida & 240));
    const std::pair<const QString*, CampoEtapa> tempos[3] = {
        {&e.t1, CampoEtapa::T1}, {&e.t2, CampoEtapa::T2}, {&e.t3, CampoEtapa::T3}};
    int* destinoTempo[3] = {&etapa.t1, &etapa.t2, &etapa.t3};
    for (int i = 0; i < 3; ++i) {
        const auto t = tempoSegundos(Dec_Tx_Vl(*tempos[i].first).VlDig);
        if (!t)
            return tempos[i].second;
        *destinoTempo[i] = *t;
    }
    const std::pair<const QString*, CampoEtapa> valores[3] = {
        {&e.s, CampoEtapa::S}, {&e.h, CampoEtapa::H}, {&e.r, CampoEtapa::R}};
    int* destinoValor[3] = {&etapa.s, &etapa.h, &etapa.r};
    for (int i = 0; i < 3; ++i) {
        // Only S may be negative; H and R are unsigned counts.
        const bool comSinal = valores[i].second == CampoEtapa::S;
        const auto c = Cnv_DecHex(Dec_Tx_Vl(*valores[i].first).VlDig, e.fator, comSinal);
        if (!c)
            return valores[i].second;
        *destinoValor[i] = 256 * c->hi + c->lo;
    }
    return etapa;
}

QString linhaEtapa(int k, const EtapaSinalizacao& etapa, const PropriedadesVariavel& p)
{
    static const char* const funcoes[5] = {";  Máximo ", ";  Minimo ", ";  Max+Prt", ";  Desbal.", ";  Impluso"};
    QString partes = etapa.fase() == 8 ? QStringLiteral(";  3 f") : QStringLiteral(";  1 f");
    // Function codes 5–7 add no name to the line.
    if (etapa.codigoFuncao() <= 4)
        partes += QString::fromUtf8(funcoes[etapa.codigoFuncao()]);
    // Output values other than 16, 32, 48 and 64 add no output label.
    switch (etapa.saida()) {
    case 16: partes += QStringLiteral(";  SD1 "); break;
    case 32: partes += QStringLiteral(";  SD2 "); break;
    case 48: partes += QStringLiteral(";  SD3 "); break;
    case 64: partes += QStringLiteral(";  SD4 "); break;
    default: break;
    }
    QString linha = QStringLiteral(" E") + conv::str(k) + QStringLiteral("; ") + p.nome + partes;
    const std::pair<const char*, int> tempos[3] = {{";  T1=", etapa.t1}, {";  T2=", etapa.t2}, {";  T3=", etapa.t3}};
    for (const auto& [rotulo, t] : tempos)
        linha += QString::fromLatin1(rotulo) + conv::str(t) + QStringLiteral(" s ");
    const std::pair<const char*, double> valores[3] = {
        {";  S=", etapa.sComSinal()}, {";  H=", etapa.h}, {";  R=", etapa.r}};
    for (const auto& [rotulo, v] : valores)
        linha += QString::fromLatin1(rotulo) + Frmt_Val(v * p.fator, p.decimais) + QLatin1Char(' ') + p.unidade;
    // Each step line ends with a blank line.
    return linha + QStringLiteral("\r\n\r\n");
}
