// The monthly calibration log: the file name, the line in print zones and
// the append that keeps every earlier line as it was.
#include "app/logcalibracao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LogCalibracao;

namespace {
QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Values follow 1000 (k + 1) + k so each print zone is easy to tell apart (item 3 reads 2001). A
// few are then overridden with negative, fractional and 24-bit values to exercise the sign and the
// conversion to thousandths: -0.5 gives -500, 2.8 gives 2800, and, as the expectations show,
// -0.0004 gives -1.
Entrada exemplo()
{
    Entrada e;
    e.serie = QStringLiteral("00211051234");   // leading zeros are part of the text
    for (int k = 0; k < 21; ++k)
        e.valores[std::size_t(k)] = 1000 * (k + 1) + k;
    e.valores[6] = milesimos(-0.5);
    e.valores[13] = milesimos(2.8);
    e.valores[20] = milesimos(-0.0004);
    e.valores[0] = 16777215;
    e.opcao = 2;
    return e;
}
} // namespace

TEST(LogCalibracao, FileNameOfTheMonth)
{
    EXPECT_EQ(nomeArquivo(kPux96, QDate(2024, 5, 14)), "PUX96Clb202405.txt");
    EXPECT_EQ(nomeArquivo(kPux144, QDate(2025, 12, 31)), "PUX144Clb202512.txt");
    EXPECT_EQ(nomeArquivo(kKavSa, QDate(2026, 1, 1)), "KAVSAClb202601.txt");
}

TEST(LogCalibracao, LineInPrintZones)
{
    const QString l = linha(exemplo());
    // The serial is item 1, valores[k] is item k + 2 and opcao is item 23. That is 22 zones of 14
    // columns plus 3 columns for item 23, so 22 × 14 + 3 = 311.
    ASSERT_EQ(l.size(), 311);
    // Item k starts at column 14 (k - 1) + 1.
    EXPECT_EQ(l.mid(0, 14), "00211051234   ");
    // A positive number leaves a blank where a minus sign would go, so " 16777215" lines up with
    // "-500".
    EXPECT_EQ(l.mid(14, 14), " 16777215     ");
    EXPECT_EQ(l.mid(98, 14), "-500          ");    // item 8: -0.50 degree
    EXPECT_EQ(l.mid(196, 14), " 2800         ");   // item 15: 2.8 degrees
    EXPECT_EQ(l.mid(294, 14), "-1            ");    // item 22: -0.0004 degree
    EXPECT_EQ(l.mid(308), " 2 ");                  // item 23, then the line end
    EXPECT_EQ(l.mid(28, 14), " 2001         ");
    // Splitting on blanks gives exactly kItens fields, so no zone runs into its neighbour even at
    // 24-bit width.
    const QStringList campos = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(campos.size(), kItens);
    EXPECT_EQ(campos[0], "00211051234");
}

// A default Entrada with no serial writes the number 0 in the first zone, with the same leading
// blank as any positive number.
TEST(LogCalibracao, NoSerialNumberIsTheNumberZero)
{
    Entrada e;
    e.opcao = 3;
    const QString l = linha(e);
    EXPECT_EQ(l.size(), 311);
    EXPECT_EQ(l.left(4), " 0  ");
    EXPECT_EQ(l.mid(308), " 3 ");
}

// Each append adds the line plus CR LF. The log is named by prefix and month, so another month or
// another prefix starts its own file.
TEST(LogCalibracao, FirstEntryCreatesTheMonthsLogAndLaterOnesAppend)
{
    QTemporaryDir dir;
    const QDate maio(2024, 5, 31);
    const QString a = linha(exemplo());
    Entrada e2 = exemplo();
    e2.serie = 0;
    const QString b = linha(e2);
    ASSERT_TRUE(acrescentar(dir.path(), kPux96, maio, a));
    const QString path = dir.filePath("PUX96Clb202405.txt");
    EXPECT_EQ(ler(path), a.toLatin1() + "\r\n");
    ASSERT_TRUE(acrescentar(dir.path(), kPux96, maio, b));
    EXPECT_EQ(ler(path), a.toLatin1() + "\r\n" + b.toLatin1() + "\r\n");
    // The next month has its own log; other prefixes their own.
    ASSERT_TRUE(acrescentar(dir.path(), kPux96, QDate(2024, 6, 1), b));
    ASSERT_TRUE(acrescentar(dir.path(), kPux144, maio, b));
    EXPECT_EQ(ler(dir.filePath("PUX96Clb202406.txt")), b.toLatin1() + "\r\n");
    EXPECT_EQ(ler(dir.filePath("PUX144Clb202405.txt")), b.toLatin1() + "\r\n");
    EXPECT_EQ(ler(path).count('\n'), 2);
    // Three files means the append leaves no temporary or work file beside the logs.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);   // no work file left
}

// Existing content is kept byte for byte, whatever its layout. A last line without a line end gets
// CR LF before the new line, so the new line starts on a line of its own.
TEST(LogCalibracao, EarlierLinesStayByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PUX96Clb202405.txt");
    // Lines in another layout, and a last line without its line end.
    const QByteArray antes = "0   1  2\t3\r\n  x y   z\r\nultima sem fim";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    const QString nova = linha(exemplo());
    ASSERT_TRUE(acrescentar(dir.path(), kPux96, QDate(2024, 5, 2), nova));
    EXPECT_EQ(ler(path), antes + "\r\n" + nova.toLatin1() + "\r\n");
}

// A folder with the log's name makes the append fail with "acesso negado". A start directory that
// does not exist gives "pasta não encontrada".
TEST(LogCalibracao, UnwritableLogSaysWhy)
{
    // A folder where the log should be (the tests may run with every right).
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("PUX96Clb202405.txt"));
    QString erro;
    EXPECT_FALSE(acrescentar(dir.path(), kPux96, QDate(2024, 5, 2), linha(exemplo()), &erro));
    EXPECT_EQ(erro, "acesso negado");
    EXPECT_FALSE(acrescentar(dir.filePath("nao-existe"), kPux96, QDate(2024, 5, 2), linha(exemplo()), &erro));
    EXPECT_EQ(erro, "pasta não encontrada");
}

// An independent reader: Python splits each line on blanks, and newline='' keeps the CR LF, which
// split() then drops. The printed fields are the count, item 1, item 8, item 15, item 22 and item
// 23. The second line shows the serial written as the number 0.
TEST(LogCalibracao, ReadBackByPythonSplitOnBlanks)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    ASSERT_TRUE(acrescentar(dir.path(), kPux96, QDate(2024, 5, 2), linha(exemplo())));
    Entrada e = exemplo();
    e.serie = 0;
    ASSERT_TRUE(acrescentar(dir.path(), kPux96, QDate(2024, 5, 2), linha(e)));
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys\n"
                                    "for l in open(sys.argv[1], newline=''):\n"
                                    "    f = l.split()\n"
                                    "    print(len(f), f[0], f[7], f[14], f[21], f[22])\n"),
                     dir.filePath("PUX96Clb202405.txt")});
    // The check is skipped when python3 is absent, so the test does not depend on it being
    // installed.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.readAllStandardOutput(), "23 00211051234 -500 2800 -1 2\n23 0 -500 2800 -1 2\n");
}
