/*
 * Writes and reads the text form of a record. texto renders the 60 header words as ten lines of
 * six, then 6400 sample rows, with each value passed through valor and each line built by
 * LinhaZonas::linha; gravar saves that text. ler loads a file under a size cap, and lerTexto walks
 * its values in order into a Lido, making the header words unsigned.
 */
#include "roq300/oscillography/oscillographyfile.h"

#include "app/zonasimpressao.h"
#include "core/conv.h"
#include "platform/textfile.h"

#include <limits>

namespace OscillographyFile {

QString valor(int v)
{
    return conv::format(double(v), QStringLiteral("00"));
}

namespace {
template <class Seq>
QString linha(const Seq& vs)
{
    QStringList campos;
    for (auto v : vs)
        campos.append(valor(int(v)));
    return LinhaZonas::linha(campos);
}
} // namespace

QString texto(const Registro& r)
{
    QString out;
    out.reserve((kLinhas + 10) * 80);
    // kPalavras / kCanais gives 10 lines; line l holds words 6l..6l+5.
    for (int l = 0; l < kPalavras / kCanais; ++l) {
        std::array<std::int16_t, kCanais> w{};
        for (int k = 0; k < kCanais; ++k)
            w[std::size_t(k)] = r.cabecalho[std::size_t(kCanais * l + k)];
        out += linha(w) + QStringLiteral("\r\n");
    }
    // Rows past the end of r.amostras are written as six zeros, so the file always has 6400 sample
    // rows.
    for (int i = 0; i < kLinhas; ++i)
        out += linha(i < int(r.amostras.size()) ? r.amostras[std::size_t(i)] : Linha{}) + QStringLiteral("\r\n");
    return out;
}

bool gravar(const QString& caminho, const Registro& r, QString* erro)
{
    TextWriter w;
    w.write(texto(r));
    return w.save(caminho, erro);
}

std::optional<Lido> lerTexto(const QString& t)
{
    Lido l;
    l.amostras.resize(kLinhas);
    int n = 0;
    // 60 header words plus 6400 × 6 samples: 38460 values to read.
    const int total = kPalavras + kLinhas * kCanais;
    qsizetype i = 0;
    const qsizetype fim = t.size();
    auto separador = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('\t')
                                          || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (n < total) {
        while (i < fim && separador(t[i]))
            ++i;
        if (i >= fim)
            return std::nullopt;   // input past the end of the file
        const qsizetype ini = i;
        while (i < fim && !separador(t[i]))
            ++i;
        const double v = conv::val(t.mid(ini, i - ini));
        if (n < kPalavras) {
            // A header word is 16 bits; a value beyond them is held at the
            // nearest one.
            const long long x = conv::inteiroLimitado(v, -65536, 65535, conv::Arredonda::MeioPar);
            // Example: -5 is stored as 65531, and a text of -70000 is held at -65536 and stored as
            // 0.
            l.cabecalho[std::size_t(n)] = std::uint32_t(x < 0 ? x + 65536 : x);
        } else {
            // k / kCanais is the row and k % kCanais the channel, so sample value 7 goes to row 1,
            // channel 1; each value is rounded half to even and held within the int range.
            const int k = n - kPalavras;
            l.amostras[std::size_t(k / kCanais)][std::size_t(k % kCanais)] = int(conv::inteiroLimitado(
                v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), conv::Arredonda::MeioPar));
        }
        ++n;
    }
    return l;
}

std::optional<Lido> ler(const QString& caminho, ErroLeitura* erro)
{
    FileError fe = FileError::None;
    // readTextFile refuses a file larger than kMaxBytes; that refusal becomes GrandeDemais, and
    // any other read failure becomes Abrir.
    const auto t = readTextFile(caminho, &fe, kMaxBytes);
    if (!t) {
        if (erro)
            *erro = fe == FileError::TooLarge ? ErroLeitura::GrandeDemais : ErroLeitura::Abrir;
        return std::nullopt;
    }
    auto l = lerTexto(*t);
    // A text that runs out of values before all 38460 are read gives FimDoArquivo.
    if (erro)
        *erro = l ? ErroLeitura::Nenhum : ErroLeitura::FimDoArquivo;
    return l;
}

} // namespace OscillographyFile
