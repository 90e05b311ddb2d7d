#pragma once
// Reading and writing the program's text files.
//
// Text files are Windows-1252 with CR LF line ends. A file written whole goes
// to a temporary file in the same folder and is renamed into place, so a
// failure never leaves a half-written file where a good one was. Logs that
// grow are appended to and flushed line by line.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

// Why a file could not be read or written.
enum class FileError {
    None,
    NotFound,   // the file or its folder does not exist
    Access,     // the file exists but may not be opened (rights, a folder, locked)
    Other,      // anything else (a read or write that failed part-way)
    TooLarge    // larger than its kind of file can be; the user has been told
};

// No size limit: for files the program itself writes and reads back.
inline constexpr qint64 kAnySize = -1;

// The whole file as bytes; nullopt on failure, with the reason in *err.
// A reader of a file that the user or another program may hand it gives the
// largest size its format allows as maxBytes: a larger file is not read (at
// most maxBytes + 1 bytes are), the user is told in a box that names the
// file, and *err is TooLarge.
std::optional<QByteArray> readFileBytes(const QString& path, FileError* err = nullptr, qint64 maxBytes = kAnySize);

// The whole file decoded from Windows-1252; nullopt on failure, with the
// reason in *err. A file that starts with the UTF-8 byte-order mark is
// decoded as UTF-8 (without the mark) when utf8WithMark is set.
std::optional<QString> readTextFile(const QString& path, FileError* err = nullptr, qint64 maxBytes = kAnySize,
                                    bool utf8WithMark = false);

// As readFileBytes, but a file larger than maxBytes is left to the caller to
// report (*err TooLarge, nothing said).
std::optional<QByteArray> readFileBytesUpTo(const QString& path, qint64 maxBytes, FileError* err = nullptr);

// The rest of an open file, from its position; none when it holds more than
// maxBytes (the size on the disk refuses a large file unread; a device or a
// file still growing is read no further than one byte past the limit).
std::optional<QByteArray> readOpenFileUpTo(QFile& file, qint64 maxBytes);

// Why a file larger than maxBytes was not read.
QString fileTooLargeText(qint64 maxBytes);
// Tells the user so in a box that names the file.
void reportFileTooLarge(const QString& path, qint64 maxBytes);

// A message about a file with the file's full name on a line of its own.
QString messageNamingFile(const QString& message, const QString& path);

// The lines of a text. CR LF, LF and CR each end a line; an end at the very
// end of the text starts no further line, so "a\r\nb\r\n" is {"a", "b"} and
// "" is {}.
QStringList splitLines(const QString& text);

// Writes data to path through a temporary file in the same folder that is
// renamed into place. On failure the previous file (if any) is untouched,
// false is returned and *err holds the reason as text.
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* err = nullptr);

// Gathers the lines of a file written whole, then writes them in
// Windows-1252 with CR LF after each line.
class TextWriter {
public:
    // Adds text to the line being built, without ending it.
    TextWriter& write(const QString& text);
    // Adds text to the line being built and ends the line.
    TextWriter& line(const QString& text = QString());

    // The file as it will be written. Text after the last line end is
    // written as it is, without a line end.
    QByteArray bytes() const;

    // Writes the file through writeFileAtomic.
    bool save(const QString& path, QString* err = nullptr) const;

private:
    QString text_;
};

// A log that grows: each line is appended in Windows-1252 with CR LF and
// flushed at once, so what was written survives a crash of the program.
class AppendLog {
public:
    AppendLog() = default;
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;
    ~AppendLog() { close(); }

    // Opens (creating if needed) path for appending; any log open before is
    // closed first. With truncate an existing file is emptied first. False on
    // failure, with the reason in *err.
    bool open(const QString& path, FileError* err = nullptr, bool truncate = false);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }

    // Appends text and CR LF in one write; false when the log is not open or
    // the write failed, and then nothing of the line stays in the file.
    bool writeLine(const QString& text);
    // Appends text as it is (no line end), in one write, the same way.
    bool write(const QString& text);

    void close();

private:
    QFile file_;
};
