/*
 * Builds the text requests and decodes the replies for calibrating an instrument: the header and
 * serial number, the guided steps, the phase-angle corrections, and the gains and offsets of the
 * analog inputs. Replies are read as big-endian words after their first three bytes. Values to
 * write go through decHex, and a value it refuses makes the request none. CorrecaoLinha counts
 * readings and failures for the line correction, and EntradasAnalogicas runs the 1 mA / 20 mA
 * sampling of the analog inputs step by step.
 */
#include "common/calibracao.h"

#include "common/mapaee1k.h"
#include "core/conv.h"

#include <cmath>

namespace Calibracao {

namespace {
int byteEm(const QByteArray& r, int i)
{
    // An index outside the reply reads as 0, so a short reply gives zero words instead of failing.
    return i >= 0 && i < r.size() ? int(std::uint8_t(r[i])) : 0;
}

QString end(int endereco)
{
    return conv::str(endereco);
}

// ",hi,lo" of a value already checked.
QString bytesTexto(int hi, int lo)
{
    return QStringLiteral(",%1,%2").arg(hi).arg(lo);
}
} // namespace

int lerUnsInt(const QByteArray& r, int k)
{
    // Word k is made of bytes 3 + 2k (high) and 4 + 2k (low).
    return 256 * byteEm(r, 3 + 2 * k) + byteEm(r, 4 + 2 * k);
}

int lerWord(const QByteArray& r, int k)
{
    const int v = lerUnsInt(r, k);
    // Two's complement: 65535 reads as -1.
    return v > 32767 ? v - 65536 : v;
}

std::optional<std::pair<int, int>> decHex(double v, double lo, double hi)
{
    if (!std::isfinite(v) || v < lo || v > hi || v < -32768 || v > 65535)
        return std::nullopt;
    // Takes the whole part first, then wraps negatives. For example, -1 becomes 65535, sent as
    // 255, 255, and 300 gives 1, 44.
    double w = std::floor(v);
    if (w < 0)
        w += 65536;
    const int alto = int(w / 256);
    const int baixo = int(w - 256.0 * alto);
    return std::make_pair(alto, baixo);
}

// ---------------------------------------------------------------- header

int revisao(const QByteArray& r)
{
    return byteEm(r, 4);
}

QString pedidoRevisao(int endereco)
{
    return end(endereco) + QStringLiteral(",03,00,01,00,05");
}

int inicioCabecalho(int rev)
{
    // pedidoCabecalho's request starts at the same address, written as 44 or 48 in decimal.
    return rev >= 10 ? 0x02C : 0x030;
}

QString pedidoCabecalho(int endereco, int rev)
{
    return end(endereco) + (rev >= 10 ? QStringLiteral(",67,00,44,00,26") : QStringLiteral(",67,00,48,00,26"));
}

Cabecalho cabecalho(const QByteArray& r, int rev)
{
    // Word k of the data is memory address start + 2k.
    const int inicio = inicioCabecalho(rev);
    // For revision 10 or later, address 0x030 is word (0x030 - 0x02C) / 2 = 2.
    auto palavra = [&](int endereco) { return lerUnsInt(r, (endereco - inicio) / 2); };
    Cabecalho c;
    if (rev >= 10) {
        c.tensao = palavra(0x02C) / 100.0;
        c.corrente = palavra(0x030) / 1000.0;
        c.serie = palavra(0x034);
        c.mes = palavra(0x036);
        c.ano = palavra(0x038);
        c.produto = palavra(0x03A);
    } else {
        c.serie = palavra(0x030);
        c.mes = palavra(0x032);
        c.ano = palavra(0x034);
        c.produto = palavra(0x036);
        c.tensao = palavra(0x038) / 10.0;
        c.corrente = palavra(0x03A) / 10.0;
    }
    return c;
}

QString nrSerie(const Cabecalho& c)
{
    // The product keeps only its last two digits, and serial 7 is written 007.
    return conv::format(c.ano, QStringLiteral("0000")) + conv::format(c.mes, QStringLiteral("00"))
           + conv::format(c.produto % 100, QStringLiteral("00")) + conv::format(c.serie, QStringLiteral("000"));
}

std::optional<double> uClb(double u)
{
    // Values between the bands, such as 81..119, have no calibration voltage.
    if (u >= 60 && u <= 80)
        return 80;
    if (u >= 120 && u <= 180)
        return 150;
    if (u >= 210 && u <= 310)
        return 300;
    return std::nullopt;
}

std::optional<double> iClb(double i)
{
    if (i == 1)
        return 1;
    if (i == 5)
        return 5;
    return std::nullopt;
}

QString textoTensao(std::optional<double> u)
{
    return conv::format(u.value_or(0), QStringLiteral("#.0"));
}

QString textoCorrente(std::optional<double> i)
{
    return conv::format(i.value_or(0), QStringLiteral("#.000"));
}

// ---------------------------------------------------------------- wizard

std::optional<PassoAssistente> passoAssistente(int etapa)
{
    // Only steps 1 to 3 exist; any other step gives none.
    switch (etapa) {
    case 1:
        return PassoAssistente{QStringLiteral("Ajustar Calibrador"), 0, QString(), 0, 0, QString(), false};
    case 2:
        return PassoAssistente{QStringLiteral("Estabilizando Sinais"), 5, QStringLiteral("Ajuste offset A/D"), 2, 5,
                               QStringLiteral("Ajustar Calibrador "), true};
    case 3:
        return PassoAssistente{QStringLiteral("Estabilizando Sinais"), 10, QStringLiteral("Ganho AC "), 1, 5, QString(),
                               false};
    default:
        return std::nullopt;
    }
}

QString pedidoPasso(int endereco, int sub)
{
    // Two digits with a leading zero: 5 gives 05.
    return end(endereco) + QStringLiteral(",65,30,%1").arg(sub, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- angles

QString pedidoAngulos(int endereco)
{
    return end(endereco) + QStringLiteral(",03,00,139,00,04");
}

QString pedidoAngulosTensao(int endereco)
{
    return end(endereco) + QStringLiteral(",03,00,149,00,04");
}

double graus(int palavra)
{
    // 16384 counts make a full turn, so 4096 gives 90 degrees.
    return palavra * 360.0 / 16384.0;
}

QString pedidoAjusteAngulo(int endereco, int fase, int valor)
{
    return end(endereco) + QStringLiteral(",65,30,04,") + conv::str(fase) + QLatin1Char(',') + conv::str(valor);
}

QString pedidoSalvarAngulos(int endereco, int t1, int t2, int t3, int funcao)
{
    return end(endereco) + QStringLiteral(",%1,00,128,00,06,00,").arg(funcao) + conv::str(t1) + QStringLiteral(",00,")
           + conv::str(t2) + QStringLiteral(",00,") + conv::str(t3);
}

std::optional<std::pair<int, int>> AjusteAngulo::tirar()
{
    if (!pendente)
        return std::nullopt;
    // A pending adjustment is handed out once. The next call gives none until it is set again.
    pendente = false;
    return std::make_pair(canal, valor);
}

Correcoes cmpUL(double angU2, double angU3)
{
    // With U2 at -120 and U3 at 120 degrees, all three differences are 0.
    const double d12 = -angU2 - 120;
    const double d23 = angU2 + 240 - angU3;
    const double d31 = angU3 - 120;
    auto c = [](double d) {
        // Clamped to ±1e9 before the conversion to int. For example, d = 0.1 gives floor(-50.5) =
        // -51.
        const double v = std::floor(-505 * d);
        return v < -1e9 ? -1000000000 : v > 1e9 ? 1000000000 : int(v);
    };
    return {c(d12), c(d23), c(d31)};
}

std::optional<QString> pedidoCorrecoes(int endereco, const Correcoes& c)
{
    const auto b = escritaCorrecoes(endereco, 0x110, MapaEe1K::kEscrita69, c);
    if (!b)
        return std::nullopt;
    QString t = end(endereco) + QStringLiteral(",69,01,16,00,06");
    // Leaves out the first six bytes of the built write and appends its data as hi,lo pairs.
    for (int i = 6; i + 1 < b->size(); i += 2)
        t += bytesTexto(std::uint8_t((*b)[i]), std::uint8_t((*b)[i + 1]));
    return t;
}

std::optional<QByteArray> escritaCorrecoes(int endereco, int inicio, int funcao, const Correcoes& c)
{
    QByteArray d;
    for (int v : {c.ul12, c.ul23, c.ul31}) {
        // Each correction must fit a signed 16-bit word, or no write is built.
        const auto b = decHex(v, -32768, 32767);
        if (!b)
            return std::nullopt;
        d.append(char(std::uint8_t(b->first)));
        d.append(char(std::uint8_t(b->second)));
    }
    return MapaEe1K::escrita(endereco, inicio, d, 0, funcao);
}

QString pedidoAplicar(int endereco)
{
    return end(endereco) + QStringLiteral(",72,00,");
}

void CorrecaoLinha::iniciar(int falhasMax)
{
    ams_ = {};
    n_ = 0;
    falhas_ = 0;
    falhasMax_ = falhasMax;
}

CorrecaoLinha::Acao CorrecaoLinha::acao() const
{
    // Failures are checked first, so a run that has reached its limit stops even when all readings
    // are in.
    if (falhas_ >= falhasMax_)
        return Acao::Parar;
    return n_ < kLeituras ? Acao::Ler : Acao::Calcular;
}

void CorrecaoLinha::leitura(const std::array<double, 3>& a)
{
    if (n_ < kLeituras)
        ams_[std::size_t(n_++)] = a;
    // A good reading clears the failure count, so only failures in a row reach the limit.
    falhas_ = 0;
}

bool CorrecaoLinha::falha()
{
    return ++falhas_ >= falhasMax_;
}

std::array<double, 3> CorrecaoLinha::medias() const
{
    std::array<double, 3> m{};
    for (const auto& a : ams_)
        for (std::size_t k = 0; k < 3; ++k)
            m[k] += a[k];
    for (double& v : m)
        v /= kLeituras;
    return m;
}

// ---------------------------------------------------------------- analog inputs

QString pedidoEntradas(int endereco)
{
    return end(endereco) + QStringLiteral(",03,00,177,00,04");
}

double percentual(int palavra)
{
    return palavra / 16384.0 * 100.0;
}

int enderecoOffset(int e)
{
    // Input 1 is at 0x08C and each next input two bytes lower, down to 0x086 for input 4. These
    // are the four words that pedidoOffsetsPadrao sends from 134.
    return 0x08C - 2 * (e - 1);
}

int enderecoGanho(int e)
{
    return 0x094 - 2 * (e - 1);
}

std::optional<Ajuste> ajusteEntrada(double r1, double r20)
{
    const double d = r20 - r1;
    // Also refuses a span that is no number.
    if (!(d > 0))
        return std::nullopt;
    const double g = 4000.0 * 95.0 / d;
    // The span d covers 19 mA, so 5d / 95 is the reading per mA, and o is the reading extrapolated
    // to 0 mA in 16384-count units. For example, r1 = 5 and r20 = 100 give g = 4000 and o = 0.
    const double o = 16384.0 * (r1 - 5.0 * d / 95.0) / 100.0;
    if (!decHex(g, 0, 65535) || !decHex(o, -32768, 32767))
        return std::nullopt;
    return Ajuste{int(std::floor(o)), int(std::floor(g))};
}

QString pedidoPalavra(int endereco, int mem, int valor, bool zeroFinal)
{
    const auto b = decHex(valor);
    // A value that decHex refuses is sent as 0, 0.
    const auto [hi, lo] = b.value_or(std::make_pair(0, 0));
    return end(endereco) + QStringLiteral(",69,00,%1,00,02").arg(mem) + bytesTexto(hi, lo)
           + (zeroFinal ? QStringLiteral(",") : QString());
}

QString pedidoOffsetsPadrao(int endereco)
{
    return end(endereco) + QStringLiteral(",69,00,134,00,08,00,00,00,00,00,00,00,00");
}

QString pedidoGanhosPadrao(int endereco)
{
    return end(endereco) + QStringLiteral(",69,00,142,00,08,15,160,15,160,15,160,15,160");
}

void EntradasAnalogicas::selecionar(int e)
{
    // Ignored while sampling or outside 1..5; 5 stands for inputs 1 to 4 together.
    if (!amostrando_ && e >= 1 && e <= 5)
        sel_ = e;
}

std::optional<EntradasAnalogicas::Texto> EntradasAnalogicas::avancar()
{
    if (amostrando_)
        return std::nullopt;
    ++etapa_;
    switch (etapa_) {
    case 1:
        soma1_ = {};
        soma20_ = {};
        return Texto{QStringLiteral("Ajustar 1 mA"), Cor::Amarelo};
    case 2:
    case 4:
        // The 20 mA run uses the input chosen for the 1 mA run, so both sums cover the same
        // inputs.
        if (etapa_ == 2)
            selRun_ = sel_;
        else
            sel_ = selRun_;
        cnt_ = 0;
        amostrando_ = true;
        return Texto{textoAmostrando(), Cor::Branco};
    case 3:
        return Texto{QStringLiteral("Ajustar 20 mA"), Cor::Amarelo};
    default:
        // Further calls stay at the end step.
        etapa_ = 5;
        return Texto{QStringLiteral("Fim de calibração"), Cor::Mantem};
    }
}

bool EntradasAnalogicas::amostra(const std::array<double, 4>& p)
{
    if (!amostrando_)
        return false;
    // Step 2 fills the 1 mA sums, and step 4 fills the 20 mA sums.
    auto& soma = etapa_ == 2 ? soma1_ : soma20_;
    for (std::size_t k = 0; k < 4; ++k)
        soma[k] += p[k];
    if (++cnt_ < kAmostras)
        return false;
    for (double& v : soma)
        v /= cnt_;
    amostrando_ = false;
    return true;
}

EntradasAnalogicas::Resultado EntradasAnalogicas::resultado() const
{
    Resultado r;
    const int primeira = selRun_ == 5 ? 1 : selRun_;
    const int ultima = selRun_ == 5 ? 4 : selRun_;
    for (int e = primeira; e <= ultima; ++e) {
        const auto a = ajusteEntrada(soma1_[std::size_t(e - 1)], soma20_[std::size_t(e - 1)]);
        // One refused input discards every adjustment, so the result then holds only the refused
        // input.
        if (!a) {
            r.entradaRecusada = e;
            r.ajustes.clear();
            return r;
        }
        r.ajustes.emplace_back(e, *a);
    }
    return r;
}

} // namespace Calibracao
