/*
 * Turns a read file into a record ready to chart and writes it back out as CSV. montar takes the
 * header's scale through escala and its trigger text through textoGatilho, gives each row a time
 * from the sample period and trigger row, and scales every sample. janela cuts out the rows a
 * chart shows for a given length and position, thinning them with passo. csv lays the record out
 * in print zones with zona.
 */
#include "roq300/oscillography/registroosc.h"

#include "app/zonasimpressao.h"
#include "core/conv.h"
#include "link/tempoms1970.h"

#include <cmath>

namespace RegistroOsc {

namespace {
QString p(qint64 v, int n)
{
    // Left-pads with zeros to n digits: p(5, 2) is "05", and p(2005, 4) stays "2005".
    return QString::number(v).rightJustified(n, QLatin1Char('0'));
}

// Blanks up to the next print zone; none at a zone start.
void zona(QString& l)
{
    // Pads to the next multiple of the zone width: a text of length 3 gets kLarguraZona - 3
    // blanks.
    const int resto = int(l.size() % LinhaZonas::kLarguraZona);
    if (resto != 0)
        l += QString(LinhaZonas::kLarguraZona - resto, QLatin1Char(' '));
}
} // namespace

Escala escala(const std::array<std::uint32_t, OscillographyFile::kPalavras>& w, const Escala& anterior)
{
    Escala e = anterior;
    auto uma = [](double nominal, std::uint32_t expoente, double& fator, QString& unidade, const char* mili,
                  const char* base, const char* unidadeBase, const char* kilo) {
        // Example: word 6 = 1150 and word 7 = 1 give 115, so the factor is 115 / 9272 and a count
        // of 9272 reads 115. Word 3 = 5 and word 4 = 0 give 5, which is below 10, so the factor is
        // 5000 / 9272 and 9272 counts read 5000, in mA.
        const bool pequeno = nominal < 10;
        fator = pequeno ? nominal * 1000 / 9272 : nominal / 9272;
        // An exponent other than 0 or 3 leaves unidade as copied from anterior.
        if (expoente == 0)
            unidade = QString::fromLatin1(pequeno ? mili : unidadeBase);
        else if (expoente == 3)
            unidade = QString::fromLatin1(pequeno ? base : kilo);
    };
    uma(double(w[6]) / std::pow(10.0, double(w[7])), w[8], e.fatorTensao, e.unidadeTensao, " mV", "  V", " V", " kV");
    uma(double(w[3]) / std::pow(10.0, double(w[4])), w[5], e.fatorCorrente, e.unidadeCorrente, " mA", "  A", " A",
        " kA");
    return e;
}

QString textoGatilho(quint64 t)
{
    const auto d = TempoMs1970::decodificar(t);
    return QStringLiteral("_ ") + p(d.dia, 2) + QLatin1Char('/') + p(d.mes, 2) + QLatin1Char('/') + p(d.ano, 4)
           + QStringLiteral("    ") + p(d.hora, 2) + QLatin1Char(':') + p(d.minuto, 2) + QLatin1Char(':')
           + p(d.segundo, 2) + QLatin1Char(',') + p(d.ms, 3);
}

int passo(int L)
{
    if (L <= 3)
        return 1;
    if (L <= 7)
        return 2;
    if (L <= 16)
        return 4;
    if (L <= 25)
        return 8;
    return 16;
}

QString rotuloTempo(double t)
{
    return QLatin1Char(' ') + conv::str(std::floor(t));
}

std::optional<Registro> montar(const OscillographyFile::Lido& lido, const Escala& anterior)
{
    Registro r;
    r.cabecalho = lido.cabecalho;
    r.periodo = int(lido.cabecalho[OscillographyFile::kPeriodo]);
    r.linhaGatilho = int(lido.cabecalho[OscillographyFile::kGatilho]);
    if (r.periodo == 0)
        return std::nullopt;   // no time axis
    r.escala = escala(lido.cabecalho, anterior);
    const auto& c = lido.cabecalho;
    // Words 22..25, most significant first, form the 64-bit trigger time.
    const quint64 t = (quint64(c[22]) << 48) | (quint64(c[23]) << 32) | (quint64(c[24]) << 16) | quint64(c[25]);
    r.gatilho = textoGatilho(t);
    // The period is in ticks of 20 MHz, and 20000 ticks make 1 ms, so periodo 5000 gives 0.25 ms
    // per row.
    r.msPorAmostra = r.periodo / 20000.0;
    r.linhas.resize(OscillographyFile::kLinhas);
    for (int i = 0; i < OscillographyFile::kLinhas; ++i) {
        Linha& l = r.linhas[i];
        // Time 0 falls on the trigger row: with linhaGatilho 1000 and 0.25 ms per row, row 0 is at
        // -250 ms and row 1004 at 1 ms.
        l.t = (i - double(r.linhaGatilho)) * r.msPorAmostra;   // any word of a file
        l.rotulo = rotuloTempo(l.t);
        for (int k = 0; k < 6; ++k)
            l.v[std::size_t(k)] = lido.amostras[std::size_t(i)][std::size_t(k)]
                                  * (k < 3 ? r.escala.fatorTensao : r.escala.fatorCorrente);
    }
    return r;
}

std::optional<std::array<QList<QPointF>, 3>> janela(const Registro& r, int grandeza, int L, int P)
{
    const int st = passo(L);
    // Example: L 5 gives step 2, so n = 640 / 2 = 320, and rows 32P .. 32P + 640 yield 321 points.
    const int n = 128 * L / st;
    const int primeira = 32 * P;
    if (primeira + 128 * L > OscillographyFile::kLinhas)
        return std::nullopt;
    std::array<QList<QPointF>, 3> out;
    // i runs up to n inclusive, so the window's last row, 32P + 128L, is included when it exists.
    // With L 50 and P 0 that row is 6400, which stops the loop at 400 points.
    for (int i = 0; i <= n; ++i) {
        const int row = primeira + i * st;
        if (row >= r.linhas.size())
            break;   // the empty row 6400
        const Linha& l = r.linhas[row];
        for (int k = 0; k < 3; ++k)
            out[std::size_t(k)].append(QPointF(l.t, l.v[std::size_t(3 * grandeza + k)]));
    }
    return out;
}

QStringList csv(const Registro& r, QChar s, QChar d)
{
    QStringList out;
    // The first three lines hold the trigger text, the period and the trigger row, each padded to
    // a full zone.
    QString l = r.gatilho;
    zona(l);
    out.append(l);
    l = conv::str(r.periodo);
    zona(l);
    out.append(l);
    l = conv::str(r.linhaGatilho);
    zona(l);
    out.append(l);
    // The heads and values: zone blanks after U1, U2, I1 and I2 only.
    auto linha = [&](const QString& t, const std::array<QString, 6>& v) {
        QString x = t + s + v[0] + s;
        zona(x);
        x += v[1] + s;
        zona(x);
        x += v[2] + s + v[3] + s;
        zona(x);
        x += v[4] + s;
        zona(x);
        x += v[5] + s;
        return x;
    };
    out.append(linha(QStringLiteral("ms"), {QStringLiteral(" U1"), QStringLiteral(" U2"), QStringLiteral(" U3"),
                                            QStringLiteral(" I1"), QStringLiteral(" I2"), QStringLiteral(" I3")}));
    // One line per row: the time with two decimals and the values with three, all using d as the
    // decimal separator.
    for (const Linha& x : r.linhas) {
        std::array<QString, 6> v;
        for (int k = 0; k < 6; ++k)
            v[std::size_t(k)] = conv::format(x.v[std::size_t(k)], QStringLiteral("0.000"), d);
        out.append(linha(conv::format(x.t, QStringLiteral("#.00"), d), v));
    }
    return out;
}

} // namespace RegistroOsc
