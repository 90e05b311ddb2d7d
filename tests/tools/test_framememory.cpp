// The frame memory files: all or nothing at load, written whole at close, the
// DNP3 file shared by both DNP3 windows.
#include "ferramentasteste.h"

#include "app/framememoryfile.h"
#include "mainwindow/frmsch2.h"
#include "tools/frmaqui.h"
#include "tools/frmfrgn01.h"
#include "tools/frmfrgn02.h"
#include "tools/frmrsptmr.h"

#include <QFileInfo>
#include <QTest>

// FrameMemoryFile::ler(path, n) returns the first n items or nothing. Items may be quoted or bare,
// may run over several lines and may have blanks around them. Extra items are dropped, and fewer
// than n items, an empty file or a missing file all give nullopt.
TEST(FrameMemoryFileFormat, ReadsAllOrNothing)
{
    QTemporaryDir d;
    const QString p = d.filePath("f.dat");
    // QFile opened WriteOnly truncates, so each case reads only its own content.
    auto gravar = [&](const QByteArray& b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        std::optional<QStringList> lido;
    };
    const Caso casos[] = {
        {"three items", "\"1,2\",\"\",\"x\"\r\n", QStringList{"1,2", "", "x"}},
        {"more than three", "\"a\",\"b\",\"c\",\"d\"\r\n", QStringList{"a", "b", "c"}},
        {"two of three", "\"a\",\"b\"\r\n", std::nullopt},
        {"empty file", "", std::nullopt},
        {"bare items and blanks", " \"a\",15,  \"c\"\r\n", QStringList{"a", "15", "c"}},
        {"items over lines", "\"a\"\r\n\"b\",\"c\"\r\n", QStringList{"a", "b", "c"}},
    };
    for (const Caso& c : casos) {
        gravar(c.conteudo);
        EXPECT_EQ(FrameMemoryFile::ler(p, 3), c.lido) << c.nome;
    }
    EXPECT_FALSE(FrameMemoryFile::ler(d.filePath("none.dat"), 3));

    // gravar quotes every item, writing an empty one as "". It separates the items with commas and
    // ends the single line with CRLF.
    ASSERT_TRUE(FrameMemoryFile::gravar(p, {"01,03", "", "x"}));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"01,03\",\"\",\"x\"\r\n");
}

using FrameMemoryTeste = FerramentasTeste;

// With no file the boxes show their design texts. Closing writes all eight boxes on one line, with
// the emptied Text8 as the last, empty item, and reopening reads that empty text back.
TEST_F(FrameMemoryTeste, FirstRunShowsTheDesignTextsAndClosingWritesOneLine)
{
    auto* w = abrir<frmFrGn01>();
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
    EXPECT_EQ(w->Text5->text(), "01,69,00,22,00,06,00,00,00,00,00,00");
    w->Text8->setText("");
    fechar(w);
    EXPECT_EQ(ler("FramesTx02.dat"),
              "\"01,03,00,100,00,05\",\"01,69,00,22,00,06,00,00,00,00,00,00\",\"01,03,00,100,00,05\","
              "\"01,03,00,100,00,05\",\"01,03,00,100,00,05\",\"01,03,00,100,00,05\",\"01,03,00,100,00,05\",\"\"\r\n");
    w = abrir<frmFrGn01>();
    EXPECT_EQ(w->Text8->text(), "");
    EXPECT_EQ(w->Text3->text(), "01,03,00,100,00,05");
}

TEST_F(FrameMemoryTeste, SevenOfEightItemsChangeNoBoxAndAnEmptiedFileGivesTheDesignTexts)
{
    // Seven items where eight are needed fail the all-or-nothing read, so no box takes any of
    // them.
    gravar("FramesTx02.dat", "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"\r\n");
    auto* w = abrir<frmFrGn01>();
    for (QLineEdit* c : w->linhas())
        EXPECT_NE(c->text(), "1");
    fechar(w);
    // An empty file fails the same way, and the design texts come back.
    gravar("FramesTx02.dat", "");   // as the instrument search leaves it
    w = abrir<frmFrGn01>();
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
}

// frmAqUI reads FramesTx.dat and takes its fourth item into txtFrTxD; frmRspTmr reads
// FramesRspTmr.dat. After both close, only the file whose box was edited has different content.
TEST_F(FrameMemoryTeste, EachToolKeepsItsOwnFile)
{
    gravar("FramesTx.dat", "\"a1\",\"a2\",\"a3\",\"a4\"\r\n");
    gravar("FramesRspTmr.dat", "\"1,3,0,0,0,1\",\"7\"\r\n");
    auto* a = abrir<frmAqUI>();
    EXPECT_EQ(a->txtFrTxD->text(), "a4");
    auto* r = abrir<frmRspTmr>();
    EXPECT_EQ(r->Text4->text(), "1,3,0,0,0,1");
    EXPECT_EQ(r->Text2->text(), "7");
    r->Text2->setText("9");
    fechar(r);
    fechar(a);
    EXPECT_EQ(ler("FramesRspTmr.dat"), "\"1,3,0,0,0,1\",\"9\"\r\n");
    EXPECT_EQ(ler("FramesTx.dat"), "\"a1\",\"a2\",\"a3\",\"a4\"\r\n");
}

// frmFrGn02 and frmFrGn03 read and write the same four-item FramesDNP3.dat. Text9 is not among
// those items, so frmFrGn03 shows its design text there.
TEST_F(FrameMemoryTeste, TheTwoDnp3WindowsShareTheirFile)
{
    auto* t = abrir<frmFrGn02>();
    t->Text4->setText("05,00,");
    t->Text9->setText("30,2,1,");   // not kept
    fechar(t);
    EXPECT_EQ(ler("FramesDNP3.dat"), "\"05,00,\",\"10,00,\",\"01,00,\",\"01,00\"\r\n");
    auto* u = abrir<frmFrGn03>();
    EXPECT_EQ(u->Text4->text(), "05,00,");
    EXPECT_EQ(u->Text9->text(), "30,1,1,");
    u->Text7->setText("02,00");
    fechar(u);
    t = abrir<frmFrGn02>();
    EXPECT_EQ(t->Text7->text(), "02,00");
}

TEST_F(FrameMemoryTeste, AFailedWriteKeepsTheOldFileAndSaysSoOnce)
{
    // A folder where the file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("FramesTx02.dat"));
    // The read fails, so the design texts show. At close the folder cannot be replaced, and this
    // is reported in exactly one message.
    auto* w = abrir<frmFrGn01>();
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
    fechar(w);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("Não foi possível gravar FramesTx02.dat"));
    EXPECT_TRUE(QFileInfo(arquivo("FramesTx02.dat")).isDir());
}

// A double quote typed into a box is dropped, so no box text can hold the character that delimits
// items in the file.
TEST_F(FrameMemoryTeste, BoxesRefuseTheDoubleQuote)
{
    auto* w = abrir<frmFrGn01>();
    w->Text4->clear();
    QTest::keyClicks(w->Text4, "1,\"3");
    EXPECT_EQ(w->Text4->text(), "1,3");
}

// Closing FrmSch_2 leaves FramesTx02.dat in place but empty. The next load treats it as a failed
// read and shows the design texts.
TEST_F(FrameMemoryTeste, ClosingTheInstrumentSearchEmptiesTheSendersFile)
{
    auto* w = abrir<frmFrGn01>();
    w->Text4->setText("7,3,0,0,0,1");
    fechar(w);
    ASSERT_TRUE(ler("FramesTx02.dat").startsWith("\"7,3,0,0,0,1\""));
    auto* busca = abrir<FrmSch_2>();
    fechar(busca);
    EXPECT_TRUE(QFileInfo::exists(arquivo("FramesTx02.dat")));
    EXPECT_EQ(ler("FramesTx02.dat"), "");
    w = abrir<frmFrGn01>();
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
}
