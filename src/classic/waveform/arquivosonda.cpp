/*
 * Reads and writes the waveform work files as text: samples one integer a line, the 65 complex
 * records of a resampled period, the second column of the spectrum, and the twiddle table parsed
 * by fft64. Every reader passes a 1 MiB limit to readTextFile and returns none when it yields no
 * text. The two line readers stop at the first line that does not parse, keeping what came before.
 */
#include "classic/waveform/arquivosonda.h"

#include "platform/textfile.h"

#include <QDir>
#include <QRegularExpression>

namespace {
// Every work file holds a block of samples or a table: a few thousand lines
// at most.
constexpr qint64 kMaxBytes = 1 << 20;
} // namespace

namespace arquivosonda {

QString caminho(const QString& dirInicial, const char* nome)
{
    return QDir(dirInicial).filePath(QString::fromLatin1(nome));
}

bool gravarLinhas(const QString& path, const QStringList& linhas)
{
    TextWriter w;
    for (const QString& l : linhas)
        w.line(l);
    // Lines are gathered first and saved in one call, whose result is the return value.
    return w.save(path);
}

bool gravarDadosY(const QString& path, const std::vector<int>& amostras)
{
    QStringList linhas;
    for (int a : amostras)
        linhas << QString::number(a);
    return gravarLinhas(path, linhas);
}

std::optional<std::vector<int>> lerDadosY(const QString& path)
{
    const auto texto = readTextFile(path, nullptr, kMaxBytes);
    if (!texto)
        return std::nullopt;
    std::vector<int> v;
    for (const QString& linha : splitLines(*texto)) {
        bool ok = false;
        // Surrounding spaces are ignored; a blank line or a text such as "12 kV" ends the list,
        // and everything after it is dropped.
        const int x = linha.trimmed().toInt(&ok);
        if (!ok)
            break;
        v.push_back(x);
    }
    return v;
}

std::optional<std::vector<fft64::Complexo>> lerVlrY(const QString& path)
{
    const auto texto = readTextFile(path, nullptr, kMaxBytes);
    if (!texto)
        return std::nullopt;
    const std::vector<double> n = fft64::numeros(*texto);
    // The numbers are paired from the whole text, whatever its line breaks: 130 are needed for 65
    // records, and any extra ones are ignored.
    if (n.size() < 2 * 65)
        return std::nullopt;
    std::vector<fft64::Complexo> r;
    for (int i = 0; i < 65; ++i)
        r.emplace_back(n[std::size_t(2 * i)], n[std::size_t(2 * i + 1)]);
    return r;
}

std::optional<std::vector<double>> lerFFT(const QString& path)
{
    const auto texto = readTextFile(path, nullptr, kMaxBytes);
    if (!texto)
        return std::nullopt;
    static const QRegularExpression sep(QStringLiteral("[\\t, ]+"));
    std::vector<double> v;
    for (const QString& linha : splitLines(*texto)) {
        const QStringList campos = linha.split(sep, Qt::SkipEmptyParts);
        bool ok = false;
        // The value is the second field after splitting on tabs, commas and spaces, so "3\t0.25"
        // gives 0.25; a line with fewer than two fields ends the list.
        const double x = campos.size() >= 2 ? campos[1].toDouble(&ok) : 0;
        if (!ok)
            break;
        v.push_back(x);
    }
    return v;
}

std::optional<fft64::TabelaTwiddle> lerWP01(const QString& path)
{
    const auto texto = readTextFile(path, nullptr, kMaxBytes);
    if (!texto)
        return std::nullopt;
    return fft64::lerTabela(*texto);
}

} // namespace arquivosonda
