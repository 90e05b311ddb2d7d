/*
 * Tests reading and writing the settings file in gDirInicial. lerQuepZQ parses 14 comma-separated
 * items, quoted or bare and split over any line breaks, into ProgramState fields. gravarQuepZQ
 * writes them back as one CRLF-ended line. A read that fails, stops early or finds no file sets
 * the language to 3, the port to 2 and the folder to the start folder, and keeps the other items
 * read before the end. Each test gets a fresh temporary folder as gDirInicial and compares whole
 * item lists after writing and reading again.
 */
#include "mainwindow/settingsfile.h"

#include "app/programstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test depends on the temporary folder existing.
        ASSERT_TRUE(dir.isValid());
        st.gDirInicial = dir.path();
    }
    void writeFile(const QByteArray& bytes)
    {
        QFile f(dir.filePath("QuepZQ.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes()
    {
        QFile f(dir.filePath("QuepZQ.cnf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The 14 items in file order.
    static QList<Valor> items(const ProgramState& s)
    {
        return {s.gIdioma, s.gPorta, s.gEndereco, s.gBdRt, s.gFmtByt, s.gTpCmn, s.mDirArqCnf,
                s.gTipoInstr, s.gMdmInStr, s.gMdmFone, s.gMdmCmd, s.gMdmStrIni, s.gTmrOut, s.gMdmCnx};
    }
    QByteArray startDirItem() const { return "\"" + dir.path().toUtf8() + "\""; }

    QTemporaryDir dir;
    ProgramState st;
};

} // namespace

TEST_F(SettingsFileTest, NoFileStartsInEnglishOnCom2AndExitWritesTheDefaults)
{
    // Three bytes here show that even with no file the read resets gPrgSnz to 128 zero bytes.
    st.gPrgSnz = QByteArray(3, 'x');
    lerQuepZQ(st);
    EXPECT_EQ(st.gPrgSnz, QByteArray(128, '\0'));
    EXPECT_EQ(st.gIdioma, 3);
    EXPECT_EQ(st.gPorta, 2);
    EXPECT_EQ(st.gEndereco, 0);
    EXPECT_EQ(st.mDirArqCnf, dir.path());
    EXPECT_TRUE(st.gBdRt.isUnset());
    EXPECT_TRUE(st.gTipoInstr.isUnset());
    EXPECT_TRUE(st.gTmrOut.isUnset());
    EXPECT_TRUE(st.gMdmCnx.isUnset());

    QString err;
    ASSERT_TRUE(gravarQuepZQ(st, &err)) << err.toStdString();
    // Unset items are written empty and the folder quoted, giving 13 commas between the 14 items.
    EXPECT_EQ(fileBytes(), "3,2,0,,,," + startDirItem() + ",,,,,,,\r\n");
}

TEST_F(SettingsFileTest, ReadsTheFourteenItemsWhereverTheLinesBreak)
{
    struct Case {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"one line", "1,4,17,19200,\"e,8,1\",485,\"/d/cnf\",\"JEB\",1,\"555 0100\",\"ATDT\",\"ATZ\",750,1\r\n"},
        {"split", "1,4\r\n17,19200,\"e,8,1\"\n485,\"/d/cnf\"\r\"JEB\",1,\"555 0100\"\r\n\"ATDT\",\"ATZ\",750,1"},
        {"more than 14", "1,4,17,19200,\"e,8,1\",485,\"/d/cnf\",\"JEB\",1,\"555 0100\",\"ATDT\",\"ATZ\",750,1,99,\"x\"\r\n7\r\n"},
    };
    // Only the first 14 items count, and a CRLF, LF or lone CR between items acts like a comma.
    const QList<Valor> expected{1, 4, 17, 19200, "e,8,1", 485, "/d/cnf", "JEB", 1, "555 0100", "ATDT", "ATZ", 750, 1};
    for (const Case& c : cases) {
        ProgramState s;
        s.gDirInicial = dir.path();
        writeFile(c.file);
        lerQuepZQ(s);
        EXPECT_EQ(items(s), expected) << c.name;
        EXPECT_TRUE(s.gTipoInstr.isText()) << c.name;   // "JEB" stays a text
    }
}

TEST_F(SettingsFileTest, FiveItemsKeepWhatWasReadButTakeEnglishCom2AndTheStartFolder)
{
    writeFile("1,1,5,9600,\"n,8,2\"\r\n");
    lerQuepZQ(st);
    // {} is an unset Valor: items absent from the file stay unset, while items 1 and 2 take the
    // fallbacks.
    EXPECT_EQ(items(st), (QList<Valor>{3, 2, 5, 9600, "n,8,2", {}, dir.path(), {}, {}, {}, {}, {}, {}, {}}));
}

TEST_F(SettingsFileTest, CutOffAfterTheFolderStillTakesTheStartFolder)
{
    // With 13 items the read ends early: item 13 is kept, while language, port and folder take
    // their fallbacks.
    writeFile("1,1,5,9600,\"n,8,2\",232,\"/elsewhere\",400,0,\"1\",\"ATDT\",\"ATZ\",500\r\n");   // 13 items
    lerQuepZQ(st);
    EXPECT_EQ(st.mDirArqCnf, dir.path());
    EXPECT_EQ(st.gTmrOut, 500);
    EXPECT_EQ(st.gIdioma, 3);
    EXPECT_EQ(st.gPorta, 2);
    EXPECT_TRUE(st.gMdmCnx.isUnset());
}

TEST_F(SettingsFileTest, EmptyOrUnsetFolderBecomesTheStartDirectory)
{
    // A quoted empty text and an empty item both give the start folder without taking the failure
    // path.
    for (const QByteArray& folder : {QByteArray("\"\""), QByteArray("")}) {
        ProgramState s;
        s.gDirInicial = dir.path();
        writeFile("4,3,2,,,," + folder + ",,,,,,,\r\n");
        lerQuepZQ(s);
        EXPECT_EQ(s.mDirArqCnf, dir.path()) << folder.constData();
        EXPECT_EQ(s.gIdioma, 4);   // no failure
        EXPECT_EQ(s.gPorta, 3);
    }
}

TEST_F(SettingsFileTest, PortAndAddressMustBeSixteenBitNumbers)
{
    // Port and address must be bare numbers from -32768 to 32767, with fractions rounded half to
    // even. A quoted number, a word or an out-of-range value sends the read to the failure path,
    // so the port falls back to 2 and the address stays 0.
    struct Case {
        const char* name;
        QByteArray file;
        bool ok;
        Valor porta, endereco;
    } cases[] = {
        {"empty port and address", "1,,,9600,,,,,,,,,,\r\n", true, 0, 0},
        {"limits", "1,-32768,32767,9600,,,,,,,,,,\r\n", true, -32768, 32767},
        {"fraction rounds half to even", "1,2.5,3.5,9600,,,,,,,,,,\r\n", true, 2, 4},
        {"port is a word", "1,COM1,5,9600,,,,,,,,,,\r\n", false, 2, 0},
        {"port is a quoted number", "1,\"5\",5,9600,,,,,,,,,,\r\n", false, 2, 0},
        {"port too big", "1,32768,5,9600,,,,,,,,,,\r\n", false, 2, 0},
        {"address too big", "1,5,40000,9600,,,,,,,,,,\r\n", false, 2, 0},
        {"address below range", "1,5,-32769,9600,,,,,,,,,,\r\n", false, 2, 0},
    };
    for (const Case& c : cases) {
        ProgramState s;
        s.gDirInicial = dir.path();
        writeFile(c.file);
        lerQuepZQ(s);
        EXPECT_EQ(s.gIdioma, c.ok ? 1 : 3) << c.name;
        EXPECT_EQ(s.gPorta, c.porta) << c.name;
        EXPECT_EQ(s.gEndereco, c.endereco) << c.name;
        EXPECT_EQ(s.gBdRt.isUnset(), !c.ok) << c.name;   // items after the failing one stay unset
        EXPECT_EQ(s.mDirArqCnf, dir.path()) << c.name;   // the folder falls back on every path
    }
}

TEST_F(SettingsFileTest, UnreadableFileIsAFailureToo)
{
    // A directory under the file's name makes the open fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("QuepZQ.cnf"));
    lerQuepZQ(st);
    EXPECT_EQ(st.gIdioma, 3);
    EXPECT_EQ(st.gPorta, 2);
    EXPECT_EQ(st.gEndereco, 0);
    EXPECT_EQ(st.mDirArqCnf, dir.path());
}

TEST_F(SettingsFileTest, ReadsFromTheStartDirectoryNotTheCurrentOne)
{
    QTemporaryDir other;
    const QString before = QDir::currentPath();
    // A decoy file in the current directory must be neither read nor overwritten.
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    {
        QFile f(other.filePath("QuepZQ.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("5,5,5,,,,,,,,,,,\r\n");
    }
    writeFile("4,1,1,,,,,,,,,,,\r\n");
    lerQuepZQ(st);
    st.gIdioma = 2;
    const bool saved = gravarQuepZQ(st);
    QDir::setCurrent(before);
    EXPECT_EQ(st.gPorta, 1);
    ASSERT_TRUE(saved);
    // The write also goes to gDirInicial, not the current directory.
    EXPECT_TRUE(fileBytes().startsWith("2,1,1,"));
    QFile f(other.filePath("QuepZQ.cnf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("5,5,5,,,,,,,,,,,\r\n"));
}

TEST_F(SettingsFileTest, WritesTheLineAsTheFormatSaysAndReadsItBack)
{
    st.gIdioma = 3;
    st.gPorta = 1;
    st.gEndereco = 1;
    st.gBdRt = 9600;
    st.gFmtByt = "n,8,2";
    st.gTpCmn = 485;
    // A backslash and a space inside the folder are written unchanged inside quotes.
    st.mDirArqCnf = "C:\\Dados KAV";
    st.gTipoInstr = 388;
    QString err;
    ASSERT_TRUE(gravarQuepZQ(st, &err)) << err.toStdString();
    EXPECT_EQ(fileBytes(), "3,1,1,9600,\"n,8,2\",485,\"C:\\Dados KAV\",388,,,,,,\r\n");

    // Texts, numbers and an empty text must all be written and read back equal.
    st.gTipoInstr = "JEB";
    st.gMdmInStr = 0;
    st.gMdmFone = "";
    st.gMdmCmd = "ATDT";
    st.gMdmStrIni = "AT&F E0";
    st.gTmrOut = 1500;
    st.gMdmCnx = 1;
    st.gFmtByt = "e,8,1";
    ASSERT_TRUE(gravarQuepZQ(st, &err)) << err.toStdString();
    ProgramState back;
    back.gDirInicial = dir.path();
    lerQuepZQ(back);
    EXPECT_EQ(items(back), items(st));
    EXPECT_TRUE(back.gMdmFone.isText());   // "" stays the empty text, not unset
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFile)
{
    writeFile("3,1,1,9600,\"n,8,2\",485,\"/x\",388,,,,,,\r\n");
    st.gIdioma = 3;
    // A folder that does not exist makes the write fail with an error text.
    st.gDirInicial = dir.filePath("gone");
    QString err;
    EXPECT_FALSE(gravarQuepZQ(st, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(fileBytes(), "3,1,1,9600,\"n,8,2\",485,\"/x\",388,,,,,,\r\n");
}

// A folder or a modem text holding a quote, a number too large: the file is
// written, and reads back to the same items.
TEST_F(SettingsFileTest, ItemsHoldingQuotesOrHugeNumbersAreKept)
{
    // Quotes inside a quoted item are doubled, and 1e999 overflows and is read as the largest
    // double.
    writeFile("3,1,1,1e999,\"n,8,2\",485,\"/home/ana/obra \"\"norte\"\"\",388,1,\"9\"\"\",\"ATDT\",\"AT\",1500,0\r\n");
    lerQuepZQ(st);
    EXPECT_EQ(st.gIdioma, 3);
    EXPECT_EQ(st.gPorta, 1);   // no failure path
    EXPECT_EQ(st.mDirArqCnf, "/home/ana/obra \"norte\"");
    EXPECT_EQ(st.gMdmFone, "9\"");
    EXPECT_EQ(st.gBdRt, std::numeric_limits<double>::max());
    QString err;
    ASSERT_TRUE(gravarQuepZQ(st, &err)) << err.toStdString();
    EXPECT_TRUE(fileBytes().contains(",\"/home/ana/obra \"\"norte\"\"\",388,1,\"9\"\"\","));
    ProgramState back;
    back.gDirInicial = dir.path();
    lerQuepZQ(back);
    EXPECT_EQ(items(back), items(st));
}

// One item that cannot be written (a number that is not finite) is written
// empty; the others are kept.
TEST_F(SettingsFileTest, OneItemThatCannotBeWrittenNeverCostsTheOthers)
{
    st.gIdioma = 1;
    st.gPorta = 4;
    st.gEndereco = 7;
    // Infinity cannot be written, so item 4 is left empty and every other item is kept.
    st.gBdRt = std::numeric_limits<double>::infinity();
    st.gFmtByt = "n,8,2";
    st.gTpCmn = 485;
    st.mDirArqCnf = "/d";
    QString err;
    ASSERT_TRUE(gravarQuepZQ(st, &err)) << err.toStdString();
    EXPECT_EQ(fileBytes(), "1,4,7,,\"n,8,2\",485,\"/d\",,,,,,,\r\n");
}

// The reply time-out stays within what the main link can wait.
TEST_F(SettingsFileTest, AReplyTimeOutAboveTheMostIsReadAsTheMost)
{
    // Values above 60000, overflow included, become 60000, a quoted number is read as a number
    // here too, and an empty item stays unset.
    const std::pair<const char*, Valor> casos[] = {
        {"2147483648", 60000}, {"1e999", 60000}, {"60000", 60000}, {"60001", 60000},
        {"1500", 1500}, {"100", 100}, {"", Valor()}, {"\"1e999\"", 60000},
    };
    for (const auto& [item, esperado] : casos) {
        // Only item 13 varies; item 14 stays 0.
        writeFile(QByteArray("3,1,1,9600,\"n,8,2\",485,\"/x\",388,,,,,") + item + ",0\r\n");
        ProgramState s;
        s.gDirInicial = dir.path();
        lerQuepZQ(s);
        EXPECT_EQ(s.gTmrOut, esperado) << item;
    }
}

// Every line the reader accepts is written and read back to the same items.
TEST_F(SettingsFileTest, EveryAcceptedLineIsWrittenAndReadBackToTheSameItems)
{
    // These lines mix overflow, stray quotes, embedded breaks, extra items, an early end and a
    // non-numeric port. Whatever the reader makes of each, writing and reading again must give the
    // same items.
    const char* const linhas[] = {
        "3,1,1,9600,\"n,8,2\",485,\"/x\",388,,,,,,\r\n",
        "1,2.5,-3,38400,\"e,8,1\",232,\"C:\\Dados\",\"JEB\",1,\"0800 \"\"x\"\"\",ATDT,\"AT&F\",0.30000000000000004,1",
        "2,1,1,1e999,abc,\"\",\"\"\"\",12abc,-1e999,\"a\r\nb\",,,1e999,\"open",
        "5,,,\r\n,,\r\n,,,,,,,,,,extra,items",
        "1,3,4,\"q\"junk,\"s\xE3o\",5",   // ends early: the failure path
        "1,x,4,5,6,7,8,9,10,11,12,13,14,15",   // item 2 not a number
    };
    for (const char* l : linhas) {
        writeFile(QByteArray(l));
        ProgramState lido;
        lido.gDirInicial = dir.path();
        lerQuepZQ(lido);
        QString err;
        // The write must succeed even for a state left by the failure path.
        ASSERT_TRUE(gravarQuepZQ(lido, &err)) << l << ": " << err.toStdString();
        ProgramState back;
        back.gDirInicial = dir.path();
        lerQuepZQ(back);
        EXPECT_EQ(items(back), items(lido)) << l;
    }
}
