/*
 * Implements size-limited reading that sorts failures into FileError, Windows-1252 decoding with
 * an optional UTF-8 mark, line splitting, atomic whole-file writes through QSaveFile, and an
 * unbuffered append log that takes back a failed write. readTextFile calls readFileBytes.
 * readFileBytes adds the user's box for TooLarge on top of readFileBytesUpTo, which uses
 * readOpenFileUpTo only when a limit is given. TextWriter builds the whole text in memory and
 * hands the encoded bytes to writeFileAtomic.
 */
#include "platform/textfile.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The reason a file could not be opened, from what is on the disk.
FileError classifyOpenFailure(const QString& path, QFileDevice::FileError qtError, bool forWrite)
{
    const QFileInfo fi(path);
    // A path that names a folder is Access, for reading and for writing alike.
    if (fi.isDir())
        return FileError::Access;
    if (!fi.exists()) {
        // A missing file is NotFound when reading. When writing it is NotFound only if its folder
        // is missing too.
        if (!forWrite || !fi.absoluteDir().exists())
            return FileError::NotFound;
        return FileError::Access;   // the folder is there but the file cannot be made
    }
    // The file exists, so only an open or rights error counts as Access. Any other Qt error is
    // Other.
    if (qtError == QFileDevice::OpenError || qtError == QFileDevice::PermissionsError)
        return FileError::Access;
    return FileError::Other;
}

void setErr(FileError* err, FileError e)
{
    if (err)
        *err = e;
}

}  // namespace

std::optional<QByteArray> readFileBytes(const QString& path, FileError* err, qint64 maxBytes)
{
    FileError e = FileError::None;
    auto data = readFileBytesUpTo(path, maxBytes, &e);
    if (e == FileError::TooLarge)
        reportFileTooLarge(path, maxBytes);
    setErr(err, e);
    return data;
}

std::optional<QByteArray> readFileBytesUpTo(const QString& path, qint64 maxBytes, FileError* err)
{
    QFile f(path);
    // A folder is refused before opening and classified through classifyOpenFailure like any other
    // open failure.
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        setErr(err, classifyOpenFailure(path, f.error(), false));
        return std::nullopt;
    }
    const std::optional<QByteArray> data =
        maxBytes >= 0 ? readOpenFileUpTo(f, maxBytes) : std::optional<QByteArray>(f.readAll());
    // A read error is Other even when some bytes came back, and those bytes are dropped.
    if (f.error() != QFileDevice::NoError) {
        setErr(err, FileError::Other);
        return std::nullopt;
    }
    // With no read error, a nullopt result can only mean the file was over the limit.
    setErr(err, data ? FileError::None : FileError::TooLarge);
    return data;
}

std::optional<QByteArray> readOpenFileUpTo(QFile& file, qint64 maxBytes)
{
    // For a regular file the size on disk refuses a large file unread. With a limit of 100 and 150
    // bytes left after the position, it returns nullopt at once.
    if (!file.isSequential() && file.size() - file.pos() > maxBytes)
        return std::nullopt;
    // A sequential device, or a file reporting size 0 that may still hold data, is read up to
    // maxBytes + 1 bytes. Getting 101 bytes with a limit of 100 proves the file is too large.
    QByteArray data = file.isSequential() || file.size() == 0 ? file.read(maxBytes + 1) : file.readAll();
    if (data.size() > maxBytes)
        return std::nullopt;
    return data;
}

std::optional<QString> readTextFile(const QString& path, FileError* err, qint64 maxBytes, bool utf8WithMark)
{
    auto bytes = readFileBytes(path, err, maxBytes);
    if (!bytes)
        return std::nullopt;
    // The three mark bytes are skipped, and the mark is honoured only when the caller asks for it.
    if (utf8WithMark && bytes->startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes->constData() + 3, bytes->size() - 3);
    return cp1252::decode(*bytes);
}

QString fileTooLargeText(qint64 maxBytes)
{
    return QStringLiteral("O arquivo não foi lido: um arquivo deste tipo tem no máximo %1 bytes.").arg(maxBytes);
}

void reportFileTooLarge(const QString& path, qint64 maxBytes)
{
    DialogService::instance().msgBox(messageNamingFile(fileTooLargeText(maxBytes), path), MsgButtons::OK, MsgIcon::Critical,
                                     QStringLiteral("Erro"));
}

QString messageNamingFile(const QString& message, const QString& path)
{
    return message + QLatin1Char('\n') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Trace of "a\r\nb": at i = 1 the CR ends "a", the LF is skipped, start becomes 3, and the
    // tail "b" is added after the loop. "a\n\nb" gives {"a", "", "b"}.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line with no line end is kept. A text ending in a line end adds nothing more.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* err)
{
    auto fail = [&](const QString& why) {
        if (err)
            *err = why;
        return false;
    };
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(path)));

    QSaveFile f(path);
    // Never fall back to writing the target in place.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    if (f.write(data) != data.size()) {
        return fail(f.errorString());   // the temporary file is discarded
    }
    // commit renames the temporary file over the target. Until then the old file stays as it was.
    if (!f.commit())
        return fail(f.errorString());
    // On success *err is emptied, so a caller can reuse the same string across calls.
    if (err)
        err->clear();
    return true;
}

TextWriter& TextWriter::write(const QString& text)
{
    text_ += text;
    return *this;
}

TextWriter& TextWriter::line(const QString& text)
{
    text_ += text;
    text_ += QLatin1String("\r\n");
    return *this;
}

QByteArray TextWriter::bytes() const
{
    return cp1252::encode(text_);
}

bool TextWriter::save(const QString& path, QString* err) const
{
    return writeFileAtomic(path, bytes(), err);
}

bool AppendLog::open(const QString& path, FileError* err, bool truncate)
{
    // Reopening closes any previous log first, so one object never holds two files.
    close();
    file_.setFileName(path);
    // Unbuffered: each line reaches the file in its own write, and a failed
    // write leaves nothing behind to be written later.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
                                     | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (QFileInfo(path).isDir() || !file_.open(mode)) {
        setErr(err, classifyOpenFailure(path, file_.error(), true));
        return false;
    }
    setErr(err, FileError::None);
    return true;
}

bool AppendLog::writeLine(const QString& text)
{
    // The text and its CR LF go out in one write, so a rollback removes the whole line.
    return write(text + QStringLiteral("\r\n"));
}

bool AppendLog::write(const QString& text)
{
    if (!file_.isOpen())
        return false;
    const QByteArray bytes = cp1252::encode(text);
    // The size before the write is where a failed write is cut back to.
    const qint64 before = file_.size();
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        // A line cut short is taken back whole.
        if (file_.size() > before)
            file_.resize(before);
        return false;
    }
    return true;
}

void AppendLog::close()
{
    if (file_.isOpen())
        file_.close();
}
