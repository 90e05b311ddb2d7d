/*
 * Spreads register numbers and reply values over kColunas columns of kPorColuna lines each, and
 * reads and writes the two-item settings file of the register monitor.
 */
#include "tools/monitor.h"

#include "app/framememoryfile.h"
#include "app/itemfile.h"
#include "core/conv.h"
#include "platform/textfile.h"

namespace monitor {

namespace {
QString doisDigitos(double v)
{
    return conv::format(v, QStringLiteral("00"), QLatin1Char('.'));
}
} // namespace

std::array<QStringList, kColunas> registros(int r, int n)
{
    std::array<QStringList, kColunas> out;
    // Registers past kColunas times kPorColuna are not shown; register i goes to column i /
    // kPorColuna.
    for (int i = 0; i < qMin(n, kColunas * kPorColuna); ++i)
        out[std::size_t(i / kPorColuna)] << doisDigitos(r + i);
    return out;
}

std::array<QStringList, kColunas> valores(const QByteArray& resposta, int n, bool comSinal)
{
    std::array<QStringList, kColunas> out;
    for (int k = 1; k <= qMin(n, kColunas * kPorColuna); ++k) {
        // Word k starts after the three header bytes, so word 1 takes bytes 3 and 4; a reply too
        // short for a word gives 0, which is how a failed wait shows zeros.
        const int i = 3 + 2 * (k - 1);
        const quint16 w = i + 1 < resposta.size()
                              ? quint16((std::uint8_t(resposta[i]) << 8) | std::uint8_t(resposta[i + 1]))
                              : 0;
        // Signed display reads the same 16 bits as two's complement, so 0xFFFF shows as -1 instead
        // of 65535.
        out[std::size_t((k - 1) / kPorColuna)] << doisDigitos(comSinal ? double(qint16(w)) : double(w));
    }
    return out;
}

std::optional<std::pair<QString, QString>> lerAjustes(const QString& caminho)
{
    // Reading stops at 64 KiB, far more than two items need.
    constexpr qint64 kMaxBytes = 64 * 1024;   // two items
    const std::optional<QString> texto = readTextFile(caminho, nullptr, kMaxBytes);
    if (!texto)
        return std::nullopt;
    ItemReader r(*texto);
    QString campos[2];
    for (QString& campo : campos) {
        const std::optional<Valor> v = r.next();
        // A missing, unset or non-numeric item makes the whole read fail, so the caller falls back
        // to both defaults.
        if (!v || v->isUnset())
            return std::nullopt;
        const std::optional<double> numero = v->isNumber() ? std::optional<double>(v->toNumber())
                                                           : itemfile::numberOf(v->toText());
        if (!numero)
            return std::nullopt;
        // A value of 0 or less is kept as "1"; any other is kept as its trimmed text, not as the
        // parsed number.
        campo = *numero <= 0 ? QStringLiteral("1") : v->toText().trimmed();
    }
    return std::make_pair(campos[0], campos[1]);
}

bool gravarAjustes(const QString& caminho, const QString& registro, const QString& quantidade, QString* erro)
{
    return FrameMemoryFile::gravar(caminho, {registro, quantidade}, erro);
}

} // namespace monitor
