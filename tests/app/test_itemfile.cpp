#include "app/itemfile.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <gtest/gtest.h>

namespace {

QString show(const Valor& v)
{
    if (v.isUnset())
        return QStringLiteral("<unset>");
    if (v.isNumber())
        return QStringLiteral("#") + v.toText();
    return QStringLiteral("'") + v.toText() + QStringLiteral("'");
}

QString showAll(const QList<Valor>& items)
{
    QStringList s;
    for (const Valor& v : items)
        s << show(v);
    return s.join(u' ');
}

} // namespace

TEST(ItemFileRead, ItemsBySeparatorsQuotesAndKinds)
{
    struct Case {
        const char* text;
        const char* items;
    } cases[] = {
        {"", ""},
        {"\r\n", "<unset>"},
        {"3,2,0", "#3 #2 #0"},
        {"3,2,0\r\n", "#3 #2 #0"},
        // line ends of every kind separate items; CR LF is one separator
        {"1\r\n2\n3\r4", "#1 #2 #3 #4"},
        {"1\n\r2", "#1 <unset> #2"},
        // empty items: between commas, before a line end, after a last comma
        {"1,,3", "#1 <unset> #3"},
        {",", "<unset> <unset>"},
        {"1,\r\n2", "#1 <unset> #2"},
        {"1,2,", "#1 #2 <unset>"},
        {"a\r\n\r\nb\r\n", "'a' <unset> 'b'"},
        // a quoted item keeps commas and line ends; "" is the empty text, not unset
        {"\"n,8,2\",485", "'n,8,2' #485"},
        {"\"a\r\nb\"", "'a\r\nb'"},
        {"\"\",x", "'' 'x'"},
        {"  \"q\"  ,1", "'q' #1"},
        {"\"q\"junk,1", "'q' #1"},
        {"\"open", "'open'"},
        // two quotes in a row inside quotes are one quote of the text
        {"\"a\"\"b\",\"\"\"\"", "'a\"b' '\"'"},
        {"\"a\"\"", "'a\"'"},
        // bare items: blanks around them dropped, numbers by their whole text
        {"  12  ,\t-3.5\t", "#12 #-3.5"},
        {"JEB,12abc, 1 2 ,&H10", "'JEB' '12abc' '1 2' '&H10'"},
        {".5,-.25,+7,1.,1E-05,2.5e3,1D2", "#0.5 #-0.25 #7 #1 #1E-05 #2500 #100"},
        {"1e,e5,.,-", "'1e' 'e5' '.' '-'"},
        // a number too large for a double reads as the largest one of its sign
        {"1e999,-1e999,1e-999", "#1.79769313486232E+308 #-1.79769313486232E+308 #0"},
        {"   ,x", "<unset> 'x'"},
        {"C:\\Quep Dados", "'C:\\Quep Dados'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showAll(itemfile::readAll(QString::fromUtf8(c.text))), QString::fromUtf8(c.items))
            << "text: " << c.text;
    }
}

TEST(ItemFileRead, StreamingReaderTellsTheEnd)
{
    ItemReader r(QStringLiteral("1,\"x\"\r\n,\r\n"));
    ASSERT_FALSE(r.atEnd());
    EXPECT_EQ(r.next(), std::optional<Valor>(Valor(1)));
    EXPECT_EQ(r.next(), std::optional<Valor>(Valor("x")));
    ASSERT_FALSE(r.atEnd());
    EXPECT_EQ(r.next(), std::optional<Valor>(Valor()));
    ASSERT_FALSE(r.atEnd());   // the comma promises one more item
    EXPECT_EQ(r.next(), std::optional<Valor>(Valor()));
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.next(), std::nullopt);
    EXPECT_EQ(r.next(), std::nullopt);
}

TEST(ItemFileWrite, ItemsAndLines)
{
    EXPECT_EQ(itemfile::item(Valor()), QString());
    EXPECT_FALSE(itemfile::item(Valor()).isNull());
    EXPECT_EQ(itemfile::item(Valor(9600)), "9600");
    EXPECT_EQ(itemfile::item(Valor(-0.5)), "-0.5");
    EXPECT_EQ(itemfile::item(Valor(0.00001)), "1E-05");
    EXPECT_EQ(itemfile::item(Valor("n,8,2")), "\"n,8,2\"");
    EXPECT_EQ(itemfile::item(Valor("")), "\"\"");
    EXPECT_EQ(itemfile::line({3, 1, 1, 9600, "n,8,2", 485, "C:\\q", 388, {}, {}, {}, {}, {}, {}}),
              "3,1,1,9600,\"n,8,2\",485,\"C:\\q\",388,,,,,,");
    EXPECT_EQ(itemfile::line({}), "");
    EXPECT_EQ(itemfile::line({Valor()}), "");
}

TEST(ItemFileWrite, QuotesAreDoubledAndNumbersReadBackExactly)
{
    EXPECT_TRUE(itemfile::writable(Valor("say \"hi\"")));
    EXPECT_EQ(itemfile::item(Valor("say \"hi\"")), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(itemfile::item(Valor("\"")), "\"\"\"\"");
    EXPECT_EQ(itemfile::line({1, "a\"b", 2}), "1,\"a\"\"b\",2");
    // 15 digits where they read back exactly, else the shortest exact text
    EXPECT_EQ(itemfile::item(Valor(0.1)), "0.1");
    EXPECT_EQ(itemfile::item(Valor(1000.0 / 120)), "8.333333333333334");
    EXPECT_EQ(itemfile::item(Valor(0.1 + 0.2)), "0.30000000000000004");
    EXPECT_EQ(itemfile::item(Valor(std::numeric_limits<double>::max())), "1.7976931348623157E+308");
}

TEST(ItemFileWrite, RefusesANumberThatIsNotFinite)
{
    EXPECT_FALSE(itemfile::writable(Valor(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(itemfile::item(Valor(std::numeric_limits<double>::quiet_NaN())).isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath("f.dat");
    ItemWriter good;
    good.line({1});
    ASSERT_TRUE(good.save(path));

    ItemWriter w;
    w.line({1, 2}).line({"ok", -std::numeric_limits<double>::infinity(), 3});
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.error().contains("line 2, item 2")) << w.error().toStdString();
    QString err;
    EXPECT_FALSE(w.save(path, &err));
    EXPECT_FALSE(err.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1\r\n"));   // the old file is untouched
}

// What the reader accepts, the writer writes back: every text is read, its
// items written as one line and read again, and the items come back the same.
TEST(ItemFileRoundTrip, EveryAcceptedLineIsWrittenAndReadBackToTheSameItems)
{
    const char* const textos[] = {
        "3,1,1,9600,\"n,8,2\",485,\"C:\\q\",388,,,,,,",
        "\"/home/ana/obra \"\"norte\"\"\",1",      // a folder name holding quotes
        "\"\"\"\",\"\"\"a\",\"a\"\"\",\"\"",    // a lone quote, quotes at either end, empty
        "\"open", "\"q\"junk,1", "  \"q\"  ,x",
        "\"a\r\nb\",\"c,d\"",
        "1e999,-1e999,1e-999,1D308,-0",                 // too large, too small
        "0.30000000000000004,8.333333333333334,8.33333333333333,1.7976931348623157E+308",
        "12345678901234567890,0.1,.5,-.25,+7,1.,1E-05,2.5e3",
        "JEB,12abc, 1 2 ,&H10,1e,e5,.,-,NaN,Inf",
        "ab\"c,x\"",                                   // a bare item holding a quote
        ",,\r\n\r\n,",
        "S\xE3o Paulo, 5\xBA",
    };
    for (const char* t : textos) {
        const QString texto = cp1252::decode(QByteArray(t));
        const QList<Valor> lidos = itemfile::readAll(texto);
        ItemWriter w;
        w.line(lidos);
        ASSERT_TRUE(w.ok()) << t << ": " << w.error().toStdString();
        EXPECT_EQ(showAll(itemfile::readAll(cp1252::decode(w.bytes()))), showAll(lidos)) << t;
        EXPECT_EQ(itemfile::readAll(cp1252::decode(w.bytes())), lidos) << t;
    }
}

TEST(ItemFileWrite, FileIsWindows1252WithCrLfAndReadsBack)
{
    const QList<Valor> line1{3, "São Paulo, 5º", Valor(), 12.25, "", "JEB"};
    const QList<Valor> line2{Valor()};
    const QList<Valor> line3{-7, "x"};
    ItemWriter w;
    w.line(line1).line(line2).line(line3);
    ASSERT_TRUE(w.ok());
    const QByteArray bytes = w.bytes();
    EXPECT_EQ(bytes, QByteArray("3,\"S\xE3o Paulo, 5\xBA\",,12.25,\"\",\"JEB\"\r\n\r\n-7,\"x\"\r\n"));
    EXPECT_EQ(itemfile::readAll(cp1252::decode(bytes)), line1 + line2 + line3);
}
