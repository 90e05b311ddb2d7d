/*
 * Reads and writes the binary event file, the text dump of header and records, and the instrument
 * list. Every writer builds the whole content in memory and hands it to gravarBytes. Every reader
 * goes through lerBytes with a size cap, then checks size, marker and the announced word count
 * before copying out whole 12-byte records. On failure a reader returns nothing and, when an error
 * string is passed, gives the reason through falha; an empty reason marks a file that could not be
 * opened.
 */
#include "roq300/memory/sagswellfiles.h"

#include "app/itemfile.h"
#include "app/zonasimpressao.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "roq300/memory/sagswell.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <limits>

using namespace SagSwell;

namespace {

bool gravarBytes(const QString& caminho, const QByteArray& b, QString* erro)
{
    // QSaveFile writes to a temporary file and renames it on commit. With the direct-write
    // fallback off, a folder where no temporary file can be made fails the write instead of
    // overwriting the target in place.
    QSaveFile f(caminho);
    f.setDirectWriteFallback(false);
    // An empty path is refused here, and a short write or a failed commit leaves the existing file
    // as it was.
    if (caminho.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

// The largest files: the text file of a full memory (10922 records) is about
// 1.9 MB, its binary file 131 KB; a list holds a line per instrument.
constexpr qint64 kMaxTexto = 8 << 20;
// 1 << 20 is 1 MiB and 8 << 20 is 8 MiB.
constexpr qint64 kMaxBinario = 1 << 20;
constexpr qint64 kMaxLista = 1 << 20;

// The file's bytes; none with an empty *erro when it cannot be opened, or
// with the reason when it is too large.
std::optional<QByteArray> lerBytes(const QString& caminho, qint64 maxBytes, QString* erro)
{
    FileError fe = FileError::None;
    // An empty path is treated like a file that does not open: fe stays None and *erro is left
    // empty.
    auto b = caminho.isEmpty() ? std::nullopt : readFileBytesUpTo(caminho, maxBytes, &fe);
    if (!b && erro)
        *erro = fe == FileError::TooLarge ? fileTooLargeText(maxBytes) : QString();
    return b;
}

std::optional<Conteudo> falha(QString* erro, const QString& motivo)
{
    if (erro)
        *erro = motivo;
    return std::nullopt;
}

} // namespace

namespace SagSwellBinaryFile {

bool gravar(const QString& caminho, const QByteArray& cabecalho, const std::vector<QByteArray>& registros, QString* erro)
{
    // Only 119 header bytes are stored; byte 119 is dropped, and the reader restores it as 0.
    QByteArray b = cabecalho.left(119);
    b.append(QByteArray(119 - b.size(), '\0'));
    for (const QByteArray& r : registros)
        b += r.left(kBytesRegistro) + QByteArray(kBytesRegistro - qMin(kBytesRegistro, int(r.size())), '\0');
    b.append('\0');
    // The second 0 byte brings a file with no records to 121 bytes, the reader's minimum, so the
    // reader refuses it as having no events rather than as invalid. Example: ten records make 119
    // + 120 + 1 = 240 bytes.
    if (registros.empty())
        b.append('\0');
    return gravarBytes(caminho, b, erro);
}

std::optional<Conteudo> ler(const QString& caminho, QString* erro)
{
    const auto b = lerBytes(caminho, kMaxBinario, erro);
    if (!b)
        return std::nullopt;
    if (b->size() < 121)
        return falha(erro, QStringLiteral("Arquivo invalido"));
    Conteudo c;
    // The header is rebuilt to 120 bytes with byte 119 set to zero, the size the decoders expect.
    c.cabecalho = b->left(119) + QByteArray(1, '\0');
    if (!temMarcador(c.cabecalho))
        return falha(erro, QStringLiteral("Arquivo invalido"));
    const int n = registrosDePalavras(palavrasEventos(c.cabecalho));
    if (n == 0)
        return falha(erro, QStringLiteral("O arquivo não tem eventos."));
    // The trailing 0 byte is not required: 10 announced records need 119 + 120 = 239 bytes, and
    // extra bytes are ignored.
    if (b->size() < 119 + qint64(n) * kBytesRegistro)
        return falha(erro, QStringLiteral("O arquivo tem menos eventos que os %1 anunciados.").arg(n));
    for (int i = 0; i < n; ++i)
        c.registros.push_back(b->mid(119 + i * kBytesRegistro, kBytesRegistro));
    return c;
}

} // namespace SagSwellBinaryFile

namespace SagSwellFile {

QByteArray texto(const QByteArray& cabecalho, const std::vector<QByteArray>& registros)
{
    QString t;
    const auto linha = [&](const QByteArray& b, int inicio) {
        QStringList campos;
        for (int i = 0; i < 12; ++i)
            campos << QStringLiteral("%1").arg(byteCab(b, inicio + i), 2, 10, QLatin1Char('0'));
        t += LinhaZonas::linha(campos) + QStringLiteral("\r\n");
    };
    // The 120 header bytes in steps of 12 make ten lines; byteCab fills zeros where the header is
    // shorter.
    for (int i = 0; i < kBytesCabecalho; i += 12)
        linha(cabecalho, i);
    for (const QByteArray& r : registros)
        linha(r, 0);
    return t.toLatin1();
}

bool gravar(const QString& caminho, const QByteArray& cabecalho, const std::vector<QByteArray>& registros, QString* erro)
{
    return gravarBytes(caminho, texto(cabecalho, registros), erro);
}

std::optional<Conteudo> lerTexto(const QByteArray& texto, bool exigirMarcador, QString* erro)
{
    // Numbers separated by blanks, commas or line ends.
    const QList<QByteArray> partes = QByteArray(texto).replace(',', ' ').simplified().split(' ');
    std::vector<int> v;
    // simplified() has collapsed blanks, tabs and CR LF into single blanks, so line structure does
    // not matter; an empty text splits into one empty part, which is skipped.
    for (const QByteArray& p : partes) {
        if (p.isEmpty())
            continue;
        bool ok = false;
        const int n = p.toInt(&ok);
        // Anything but a whole number from 0 to 255 refuses the file and names the value: "256",
        // "-1" and "7.5" all fail.
        if (!ok || n < 0 || n > 255)
            return falha(erro, QStringLiteral("O arquivo tem um valor que não é um byte: \"%1\".").arg(QString::fromLatin1(p)));
        v.push_back(n);
    }
    // The header alone needs 120 values.
    if (int(v.size()) < kBytesCabecalho)
        return falha(erro, QStringLiteral("Arquivo invalido"));
    Conteudo c;
    c.cabecalho.resize(kBytesCabecalho);
    for (int i = 0; i < kBytesCabecalho; ++i)
        c.cabecalho[i] = char(v[std::size_t(i)]);
    if (exigirMarcador && !temMarcador(c.cabecalho))
        return falha(erro, QStringLiteral("Arquivo invalido"));
    const int n = registrosDePalavras(palavrasEventos(c.cabecalho));
    if (n == 0)
        return falha(erro, QStringLiteral("O arquivo não tem eventos."));
    // Example: 60 announced words are 10 records and need 120 + 120 = 240 values; values past the
    // last record are ignored.
    if (int(v.size()) < kBytesCabecalho + n * kBytesRegistro)
        return falha(erro, QStringLiteral("O arquivo tem menos eventos que os %1 anunciados.").arg(n));
    for (int i = 0; i < n; ++i) {
        QByteArray r(kBytesRegistro, '\0');
        for (int j = 0; j < kBytesRegistro; ++j)
            r[j] = char(v[std::size_t(kBytesCabecalho + i * kBytesRegistro + j)]);
        c.registros.push_back(r);
    }
    return c;
}

std::optional<Conteudo> ler(const QString& caminho, bool exigirMarcador, QString* erro)
{
    const auto b = lerBytes(caminho, kMaxTexto, erro);
    if (!b)
        return std::nullopt;
    return lerTexto(*b, exigirMarcador, erro);
}

} // namespace SagSwellFile

namespace SagSwellListFile {

namespace {
ItemWriter escritor(const Lista& l)
{
    ItemWriter w;
    // The first line holds the instrument count, the title and the revision; one line per
    // instrument follows.
    w.line({Valor(int(l.itens.size())), Valor(l.titulo), Valor(l.revisao)});
    for (const Instrumento& i : l.itens)
        w.line({Valor(i.endereco), Valor(i.arquivo), Valor(i.tag)});
    return w;
}
} // namespace

QByteArray texto(const Lista& l)
{
    return escritor(l).bytes();
}

bool gravar(const QString& caminho, const Lista& l, QString* erro)
{
    // An address that is not a finite number refuses the whole file rather
    // than writing one that reads back differently.
    const ItemWriter w = escritor(l);
    if (!w.ok()) {
        if (erro)
            *erro = w.error();
        return false;
    }
    return gravarBytes(caminho, w.bytes(), erro);
}

std::optional<Lista> ler(const QString& caminho, QString* erro)
{
    // A missing list is created on disk as an empty one and returned; if it cannot be written,
    // nothing is returned.
    if (!QFile::exists(caminho)) {
        Lista nova;
        if (!gravar(caminho, nova, erro))
            return std::nullopt;
        return nova;
    }
    const auto b = lerBytes(caminho, kMaxLista, erro);
    if (!b) {
        // Only a file that is too large carries a reason here, and the file's name is added to it;
        // a file that does not open keeps an empty error.
        if (erro && !erro->isEmpty())
            *erro = messageNamingFile(*erro, caminho);
        return std::nullopt;
    }
    const QList<Valor> v = itemfile::readAll(cp1252::decode(*b));
    Lista l;
    // The first value must be a number not below zero; a NaN fails too, since every comparison
    // with it is false.
    if (v.size() < 3 || !v[0].isNumber() || !(v[0].toNumber() >= 0)) {
        if (erro)
            *erro = QStringLiteral("O arquivo %1 não é uma lista de instrumentos.").arg(caminho);
        return std::nullopt;
    }
    l.titulo = v[1].toText();
    l.revisao = v[2].toText();
    // The count bounds the entries read, and the entries present bound it.
    const qsizetype presentes = (v.size() - 3) / 3;
    const double contagem = v[0].toNumber();
    // Example: a count of 5 with seven values after the header has two whole triples, so two
    // entries are read; a count of 1.7 reads one.
    const qsizetype n = contagem < double(presentes) ? qsizetype(contagem) : presentes;
    for (qsizetype i = 0; i < n; ++i) {
        Instrumento it;
        // An address given as a text reads leniently; one too large for a
        // double reads as the largest double of its sign, as a bare number does.
        it.endereco = v[3 + 3 * i].toNumber();
        // A NaN is not finite either, so it also becomes the largest double, with the sign of its
        // sign bit.
        if (!std::isfinite(it.endereco))
            it.endereco = std::copysign(std::numeric_limits<double>::max(), it.endereco);
        it.arquivo = v[3 + 3 * i + 1].toText();
        it.tag = v[3 + 3 * i + 2].toText();
        l.itens.push_back(it);
    }
    return l;
}

} // namespace SagSwellListFile
