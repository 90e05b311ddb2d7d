/*
 * Reads and writes the frame tools' memory files through the item-file reader and writer. Reading
 * stops as soon as n items are in hand. Writing puts all the texts on one line that ends in CR LF.
 */
#include "app/framememoryfile.h"

#include "app/itemfile.h"
#include "platform/textfile.h"

namespace FrameMemoryFile {

std::optional<QStringList> ler(const QString& caminho, int n)
{
    // A few frames' texts: far below this.
    constexpr qint64 kMaxBytes = 256 * 1024;
    const std::optional<QString> texto = readTextFile(caminho, nullptr, kMaxBytes);
    if (!texto)
        return std::nullopt;
    ItemReader r(*texto);
    QStringList out;
    while (out.size() < n) {
        const std::optional<Valor> v = r.next();
        // If the file holds fewer than n items, next() runs out and the whole read fails, so no
        // box is changed.
        if (!v)
            return std::nullopt;
        // An item with nothing between its commas reads back unset and gives an empty text.
        out << (v->isUnset() ? QString() : v->toText());
    }
    return out;
}

bool gravar(const QString& caminho, const QStringList& textos, QString* erro)
{
    ItemWriter w;
    for (const QString& t : textos)
        w.add(Valor(t));
    w.endLine();
    return w.save(caminho, erro);
}

} // namespace FrameMemoryFile
