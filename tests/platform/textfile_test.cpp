/*
 * Tests the text file helpers. splitLines is checked on each kind of line end. readTextFile and
 * readFileBytes are checked for code-page decoding, optional UTF-8 with its mark, the reason for
 * each failure, and size limits, which are reported through a scripted dialog service. TextWriter
 * is checked for code-page bytes with CRLF, writeFileAtomic for replacing a file while keeping
 * failures harmless, and AppendLog for lines that reach the disk at once. Each fixture test works
 * in its own QTemporaryDir, which is removed when the test ends.
 */
#include "platform/textfile.h"

#include "platform/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns a marker that no expected content uses, so an unreadable file fails the comparison
// visibly instead of matching empty bytes.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

void putFile(const QString& path, const QByteArray& data)
{
    // WriteOnly truncates an existing file, so the file ends up holding exactly data.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class TextFile : public ::testing::Test {
protected:
    // Joins the name under the temporary folder; nothing needs to exist there.
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const
    {
        // Lists hidden entries too, so a leftover temporary file would show up in the comparisons.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST(SplitLines, AcceptsEachLineEnd)
{
    struct Case { const char* text; QStringList lines; };
    // Empty text gives no lines, and a final line end adds no empty line. "\r\n" alone gives one
    // empty line, and CR LF counts as a single line end.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},      // LF then CR are two line ends
        {"\r\n", {""}},
        {"x,1\r\ny,2\nz,3\r", {"x,1", "y,2", "z,3"}},
    };
    for (const Case& c : cases) {
        // Percent-encoded so that CR and LF are readable in the trace.
        SCOPED_TRACE(QByteArray(c.text).toPercentEncoding().toStdString());
        EXPECT_EQ(splitLines(QString::fromLatin1(c.text)), c.lines);
    }
}

TEST_F(TextFile, ReadsDecodedFromTheCodePage)
{
    // Line ends stay in the decoded text; readTextFile does not split it.
    putFile(path("t.txt"), "Pre\xE7o \x80 9\r\nS\xE3o Paulo\r\n");
    // Preset to Other so the test sees the call overwrite it with None.
    FileError err = FileError::Other;
    const auto text = readTextFile(path("t.txt"), &err);
    ASSERT_TRUE(text);
    EXPECT_EQ(err, FileError::None);
    EXPECT_EQ(*text, QString::fromUtf8("Preço € 9\r\nSão Paulo\r\n"));
}

TEST_F(TextFile, ReadReportsWhyItFailed)
{
    FileError err = FileError::None;
    EXPECT_FALSE(readTextFile(path("missing.txt"), &err));
    EXPECT_EQ(err, FileError::NotFound);
    // A missing folder is reported as NotFound too, not as Access.
    EXPECT_FALSE(readTextFile(path("nofolder/x.txt"), &err));
    EXPECT_EQ(err, FileError::NotFound);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A folder given as the file is reported as Access.
    EXPECT_FALSE(readTextFile(path("sub"), &err));
    EXPECT_EQ(err, FileError::Access);
}

TEST_F(TextFile, AFileLargerThanItsLimitIsRefusedUnreadWithABoxNamingIt)
{
    // Message boxes are recorded by dlg instead of shown; the service is uninstalled at the end.
    ScriptedDialogService dlg;
    DialogService::install(&dlg);
    putFile(path("limite.txt"), QByteArray(100, 'a'));
    putFile(path("grande.txt"), QByteArray(101, 'a'));
    FileError err = FileError::Other;
    // A file of exactly 100 bytes against a limit of 100 is read; 101 bytes are refused.
    ASSERT_TRUE(readFileBytes(path("limite.txt"), &err, 100));
    EXPECT_EQ(err, FileError::None);
    EXPECT_EQ(dlg.count(DialogCall::Kind::Msg), 0);

    EXPECT_FALSE(readFileBytes(path("grande.txt"), &err, 100));
    EXPECT_EQ(err, FileError::TooLarge);
    EXPECT_FALSE(readTextFile(path("grande.txt"), &err, 100));
    EXPECT_EQ(err, FileError::TooLarge);
    // Each of the two refusals showed one box.
    ASSERT_EQ(dlg.count(DialogCall::Kind::Msg), 2);
    // The message names the limit and the file's path in native separators.
    EXPECT_EQ(dlg.lastMsg().text, QStringLiteral("O arquivo não foi lido: um arquivo deste tipo tem no máximo 100 bytes.\n")
                                      + QDir::toNativeSeparators(path("grande.txt")));
    EXPECT_EQ(dlg.lastMsg().title, QStringLiteral("Erro"));
    // The caller that reports it itself is told, and nothing is shown.
    EXPECT_FALSE(readFileBytesUpTo(path("grande.txt"), 100, &err));
    // readFileBytesUpTo reports TooLarge without a box, so the count stays at 2.
    EXPECT_EQ(err, FileError::TooLarge);
    EXPECT_EQ(dlg.count(DialogCall::Kind::Msg), 2);
    // A device that never ends is read no further than the limit.
    if (QFile::exists(QStringLiteral("/dev/zero"))) {
        // With a limit of 1000, the endless device ends in TooLarge instead of a read that never
        // stops.
        EXPECT_FALSE(readFileBytes(QStringLiteral("/dev/zero"), &err, 1000));
        EXPECT_EQ(err, FileError::TooLarge);
    }
    // Without a limit, the whole file.
    EXPECT_EQ(readFileBytes(path("grande.txt"))->size(), 101);
    // Uninstalled because dlg is destroyed when the test ends.
    DialogService::install(nullptr);
}

TEST_F(TextFile, UTF8WithItsMarkIsReadAsUTF8WhereTheReaderAllowsIt)
{
    putFile(path("bom.txt"), "\xEF\xBB\xBF" "Pre\xC3\xA7o \xE2\x82\xAC\r\n");
    // The last argument allows UTF-8; with the three-byte mark present, the mark is dropped and
    // the rest decoded as UTF-8.
    EXPECT_EQ(*readTextFile(path("bom.txt"), nullptr, kAnySize, true), QString::fromUtf8("Preço €\r\n"));
    // Elsewhere the code page holds: the same bytes read as Windows-1252.
    EXPECT_EQ(*readTextFile(path("bom.txt")), QString::fromUtf8("ï»¿PreÃ§o â‚¬\r\n"));
    // Without the mark a file is Windows-1252 even where UTF-8 is allowed.
    putFile(path("cp.txt"), "Pre\xE7o \x80\r\n");
    // Without the mark, the code page is used even though UTF-8 is allowed.
    EXPECT_EQ(*readTextFile(path("cp.txt"), nullptr, kAnySize, true), QString::fromUtf8("Preço €\r\n"));
}

TEST_F(TextFile, TextWriterWritesCodePageWithCrLf)
{
    TextWriter w;
    // line ends with CRLF and write does not; line() with no text adds a bare CRLF, and the last
    // write is left without a line end. This gives the four pieces of the expected bytes.
    w.line(QString::fromUtf8("Ação")).write("1").write(";").line("2").line().write(QString::fromUtf8("€"));
    const QByteArray expected("A\xE7\xE3o\r\n1;2\r\n\r\n\x80");
    EXPECT_EQ(w.bytes(), expected);
    QString err;
    // save writes the same bytes that bytes returns.
    ASSERT_TRUE(w.save(path("out.txt"), &err)) << err.toStdString();
    EXPECT_EQ(fileBytes(path("out.txt")), expected);
}

TEST_F(TextFile, AtomicWriteReplacesTheFileAndLeavesNoTemporary)
{
    // The old content is longer than the new, so an overwrite that did not truncate would leave a
    // tail behind.
    putFile(path("cfg.dat"), "old contents that are longer than the new ones\r\n");
    QString err;
    ASSERT_TRUE(writeFileAtomic(path("cfg.dat"), "new\r\n", &err)) << err.toStdString();
    EXPECT_EQ(fileBytes(path("cfg.dat")), QByteArray("new\r\n"));
    // Only the target remains, so no temporary file was left.
    EXPECT_EQ(entries(), QStringList{"cfg.dat"});
}

TEST_F(TextFile, AtomicWriteOntoAFolderFailsAndLeavesItAsItWas)
{
    // A folder stands where the file should be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("cfg.dat"));
    putFile(path("cfg.dat/inner.txt"), "keep");
    QString err;
    EXPECT_FALSE(writeFileAtomic(path("cfg.dat"), "new", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(QFileInfo(path("cfg.dat")).isDir());
    EXPECT_EQ(fileBytes(path("cfg.dat/inner.txt")), QByteArray("keep"));
    // Nothing was left beside the folder either.
    EXPECT_EQ(entries(), QStringList{"cfg.dat"});
}

TEST_F(TextFile, AtomicWriteIntoAMissingFolderFails)
{
    QString err;
    EXPECT_FALSE(writeFileAtomic(path("nofolder/cfg.dat"), "new", &err));
    EXPECT_FALSE(err.isEmpty());
    // The missing folder is not created on the way.
    EXPECT_FALSE(QFileInfo::exists(path("nofolder")));
}

TEST_F(TextFile, AtomicWriteIntoAReadOnlyFolderKeepsTheOldFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
    const QString target = path("ro/cfg.dat");
    putFile(target, "old\r\n");
    // Owner can only read and list the folder, so no new file can be created in it.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner);
    // Gives the write permission back on scope exit, including a skip, so the temporary folder can
    // be removed.
    struct Restore {
        QString p;
        ~Restore() { QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    } restore{path("ro")};

    // Some users (root) may write into any folder; the test needs one that refuses.
    {
        QFile probe(path("ro/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            GTEST_SKIP() << "this user may write into read-only folders";
        }
    }

    QString err;
    EXPECT_FALSE(writeFileAtomic(target, "new\r\n", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(fileBytes(target), QByteArray("old\r\n"));
    // Hidden files are listed too, so a leftover temporary would show here.
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files | QDir::Hidden), QStringList{"cfg.dat"});
}

TEST_F(TextFile, AppendLogFlushesEachLineAndAppendsToWhatIsThere)
{
    // The earlier content must survive; the log appends after it.
    putFile(path("hist.csv"), "earlier\r\n");
    AppendLog log;
    FileError err = FileError::Other;
    ASSERT_TRUE(log.open(path("hist.csv"), &err));
    EXPECT_EQ(err, FileError::None);
    // writeLine adds CRLF and encodes the code page; its content matches the bytes checked next.
    ASSERT_TRUE(log.writeLine(QString::fromUtf8("1,5;€;")));
    // On disk at once, while the log is still open.
    EXPECT_EQ(fileBytes(path("hist.csv")), QByteArray("earlier\r\n1,5;\x80;\r\n"));
    ASSERT_TRUE(log.writeLine("2"));
    EXPECT_EQ(fileBytes(path("hist.csv")), QByteArray("earlier\r\n1,5;\x80;\r\n2\r\n"));
    log.close();
    // After close, writeLine fails and the file stays as it was.
    EXPECT_FALSE(log.writeLine("after close"));
    EXPECT_EQ(fileBytes(path("hist.csv")), QByteArray("earlier\r\n1,5;\x80;\r\n2\r\n"));
}

TEST_F(TextFile, AppendLogCreatesTheFileAndReportsFailures)
{
    AppendLog log;
    // A missing file is created; the error pointer may be left out.
    ASSERT_TRUE(log.open(path("new.csv")));
    ASSERT_TRUE(log.writeLine("a"));
    EXPECT_EQ(fileBytes(path("new.csv")), QByteArray("a\r\n"));

    FileError err = FileError::None;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A folder cannot be opened as the log (Access), and the log stays closed.
    EXPECT_FALSE(log.open(path("sub"), &err));
    EXPECT_EQ(err, FileError::Access);
    EXPECT_FALSE(log.isOpen());
    // A path whose folder is missing gives NotFound.
    EXPECT_FALSE(log.open(path("nofolder/x.csv"), &err));
    EXPECT_EQ(err, FileError::NotFound);
}
