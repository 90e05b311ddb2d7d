/*
 * Decodes the sag/swell memory's header and its 12-byte event records, and turns a list of events
 * into the text listing. Header fields are read by byte offset through byteCab, which yields 0
 * outside the buffer, so short replies or files decode to zeros instead of reading past the end.
 * evento converts one record using a factor from fatorNominal or fatorFundoEscala. listagem then
 * walks the events in file order, pairs each start with a later end per phase or input through a
 * small table of slots, and formats each pair with textoInicio.
 */
#include "roq300/memory/sagswell.h"

#include "core/conv.h"
#include "link/tempoms1970.h"

#include <cmath>

namespace SagSwell {

namespace {
// Reduces the four time words to one millisecond count through TempoMs1970, so two instants can be
// subtracted to get a duration.
quint64 contagem(const std::array<quint16, 4>& t)
{
    return TempoMs1970::contagem(TempoMs1970::Palavras(t));
}

// Pairing slot of one phase or input: indices 1 to 3 serve the phases and 1 to 4 the inputs, so
// index 0 is never used.
struct Vaga {
    int estado = 0;   // 0 never pairs, 1 waits for a start, 2 holds one
    std::array<quint16, 4> tInicio{};
    double vInicio = 0;
    std::array<quint16, 4> tFim{};
    double vFim = 0;
};
} // namespace

QByteArray cabecalho(const QByteArray& respostaEscala, int palavras, bool marcador)
{
    // Bytes 46 to 49 and 52 to 119 stay zero; a scale reply shorter than 44 bytes also leaves the
    // rest of bytes 0 to 43 at zero.
    QByteArray c(kBytesCabecalho, '\0');
    for (int i = 0; i < 44 && i < respostaEscala.size(); ++i)
        c[i] = respostaEscala[i];
    // Only the low 16 bits of the word count are kept, high byte first: 60 words give bytes 0 and
    // 60, and 65532 words give 255 and 252.
    c[44] = char((palavras >> 8) & 0xFF);
    c[45] = char(palavras & 0xFF);
    if (marcador) {
        c[50] = char(kMarcador1);
        c[51] = char(kMarcador2);
    }
    return c;
}

int byteCab(const QByteArray& cab, int i)
{
    return i >= 0 && i < cab.size() ? std::uint8_t(cab[i]) : 0;
}

int registro(const QByteArray& cab, int r)
{
    // Register 77 sits at bytes 3 and 4, 79 at 7 and 8, and 83 at 15 and 16. So byte 6 used below
    // is the low byte of register 78, byte 18 that of register 84, and byte 20 that of register
    // 85.
    const int i = 3 + 2 * (r - 77);
    return 256 * byteCab(cab, i) + byteCab(cab, i + 1);
}

Evento evento(const QByteArray& b, double fator)
{
    // Word 4 is not read as a word: its two bytes are the kind and the phase.
    const auto w = [&](int i) { return quint16(256 * byteCab(b, 2 * i) + byteCab(b, 2 * i + 1)); };
    Evento e;
    e.tempo = {w(0), w(1), w(2), w(3)};
    e.tipo = byteCab(b, 8);
    e.fase = byteCab(b, 9);
    // Example: with a factor of 127/18543, a count of 9272 gives 63.503..., stored as 63.5.
    e.valor = std::round(w(5) * fator * 100.0) / 100.0;
    return e;
}

std::optional<double> fatorNominal(const QByteArray& cab)
{
    const int u = registro(cab, 83);
    if (u >= 32768)
        return std::nullopt;
    // Example: register 83 = 1270 and byte 18 = 1 make the nominal 127.0, spread over 18543
    // counts.
    return u / std::pow(10.0, byteCab(cab, 18)) / kContagensFundoEscala;
}

std::optional<double> fatorFundoEscala(const QByteArray& cab)
{
    const int r77 = registro(cab, 77);
    const int r79 = registro(cab, 79);
    const int r83 = registro(cab, 83);
    // A zero r77 is refused because it becomes the divisor a below.
    if (r77 >= 32768 || r79 >= 32768 || r83 >= 32768 || r77 == 0)
        return std::nullopt;
    const double a = r77 / std::pow(10.0, byteCab(cab, 6));
    const double u = r83 / std::pow(10.0, byteCab(cab, 18));
    // Example: r77 = 50 with byte 6 = 1 (a = 5.0), r79 = 100 and a nominal of 127.0 make 18543
    // counts equal 2540.
    return r79 / a * u / kContagensFundoEscala;
}

std::optional<QString> prefixoUnidade(const QByteArray& cab, int sublinhado)
{
    const int b = byteCab(cab, 20);
    if (b == sublinhado)
        return QStringLiteral(" _");
    if (b == 3)
        return QStringLiteral(" k");
    return std::nullopt;
}

QString linhaBruta(int endereco, const QByteArray& r, bool quintaComSinal)
{
    // Non-negative numbers get a leading blank so they line up with negative ones, which carry a
    // minus sign in that place.
    const auto num = [](qint64 v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); };
    const auto w = [&](int i) { return 256 * byteCab(r, 2 * i) + byteCab(r, 2 * i + 1); };
    const QChar T(QLatin1Char('\t'));
    QString l = num(endereco) + T;
    for (int i = 0; i < 4; ++i)
        l += num(w(i)) + T;
    l += QStringLiteral(" - ") + num(byteCab(r, 8)) + T + num(byteCab(r, 9)) + T;
    const int w5 = w(5);
    // With a signed fifth word, 65535 prints as -1 and 32768 as -32768.
    l += num(quintaComSinal && w5 >= 32768 ? w5 - 65536 : w5) + T + QStringLiteral("\r\n");
    return l;
}

QString textoInicio(const std::array<quint16, 4>& tempo)
{
    const TempoMs1970::DataHora d = TempoMs1970::decodificar(TempoMs1970::Palavras(tempo));
    // Each field is zero-padded to the given width: day 3 becomes "03", and 7 milliseconds become
    // "007".
    const auto n = [](qint64 v, int w) { return QStringLiteral("%1").arg(v, w, 10, QLatin1Char('0')); };
    return n(d.dia, 2) + QLatin1Char('/') + n(d.mes, 2) + QLatin1Char('/') + n(d.ano, 4) + QLatin1Char('\t') + n(d.hora, 2)
           + QLatin1Char(':') + n(d.minuto, 2) + QLatin1Char(':') + n(d.segundo, 2) + QLatin1Char('\t') + n(d.ms, 3);
}

QString listagem(const std::vector<Evento>& eventos, int indice, const QString& prefixo, QChar sep)
{
    // An index outside 0 to 5 lists nothing.
    if (indice < 0 || indice > 5)
        return QString();
    std::array<Vaga, 5> vagas{};
    for (int s = 1; s <= 3; ++s)
        vagas[std::size_t(s)].estado = 1;
    const bool sagSwell = indice <= 1;
    // Kinds per index: 0 takes 1 and 2, 1 takes 3 and 4, and every input index takes 5 and 6, told
    // apart by the input number in the phase byte.
    const int tInicio = sagSwell ? (indice == 0 ? 1 : 3) : 5;
    const int tFim = tInicio + 1;
    const QString tab(QLatin1Char('\t'));
    const QString volt = indice == 1 ? QStringLiteral(" V") : QStringLiteral("V");
    QString texto;
    const auto linha = [&](int s) {
        const Vaga& v = vagas[std::size_t(s)];
        // The difference is taken unsigned and then cast to signed, so an end earlier than its
        // start gives a negative duration. For example, 1500 ms becomes 1.5 and prints with three
        // decimals.
        const double dur = double(qint64(contagem(v.tFim) - contagem(v.tInicio))) / 1000.0;
        QString l = textoInicio(v.tInicio) + tab;
        l += sagSwell ? (indice == 0 ? QStringLiteral(" Sag") : QStringLiteral(" Swell")) : QStringLiteral(" DI ");
        l += tab + QLatin1Char(' ') + QString::number(s) + tab;
        if (sagSwell) {
            l += conv::format(v.vInicio, QStringLiteral("###0.0"), sep) + prefixo + volt + tab + tab;
            l += conv::format(v.vFim, QStringLiteral("###0.0"), sep) + prefixo + volt + tab + tab;
        }
        l += conv::format(dur, QStringLiteral("##0.000"), sep) + QStringLiteral(" s\r\n");
        texto += l;
    };
    for (const Evento& e : eventos) {
        if (e.tipo != tInicio && e.tipo != tFim)
            continue;
        if (sagSwell) {
            if (e.fase < 1 || e.fase > 3)
                continue;
            Vaga& v = vagas[std::size_t(e.fase)];
            // A second start while one is held is ignored, so the first is kept; an end with no
            // held start is ignored too.
            if (e.tipo == tInicio && v.estado == 1) {
                v.estado = 2;
                v.tInicio = e.tempo;
                v.vInicio = e.valor;
            } else if (e.tipo == tFim && v.estado == 2) {
                v.estado = 1;
                v.tFim = e.tempo;
                v.vFim = e.valor;
                linha(e.fase);
            }
        } else {
            // Indices 2 to 5 select inputs 1 to 4.
            const int d = indice - 1;
            if (e.fase != d)
                continue;
            Vaga& v = vagas[std::size_t(d)];
            // Inputs do not check the slot state: a later start overwrites the held one, and each
            // end prints a line against the last start stored for that input, or zeros if none
            // came.
            if (e.tipo == tInicio) {
                v.tInicio = e.tempo;
                v.vInicio = e.valor;
            } else {
                v.tFim = e.tempo;
                v.vFim = e.valor;
                linha(d);
            }
        }
    }
    return texto;
}

} // namespace SagSwell
