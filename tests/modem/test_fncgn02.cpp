// The remote generic frame tool: its listings, its frame file in the start
// directory, and sending and reading over the main window's link.
#include "enderecoinvalido.h"
#include "modemfixture.h"

#include "modem/frmfncgn02.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(FncGn02Listing, DecimalAndHexadecimalBytes)
{
    struct Row {
        int b;
        const char* dec;
        const char* hex;
    };
    // Decimal text is the value after one space; hexadecimal text is two digits below 100 and
    // three from 100 up, so 10 gives "0A" but 100 gives "064" and 255 gives "0FF".
    const Row rows[] = {{0, " 0", "00"}, {1, " 1", "01"}, {10, " 10", "0A"}, {100, " 100", "064"}, {255, " 255", "0FF"}};
    for (const Row& r : rows) {
        EXPECT_EQ(frmFncGn02::textoByte(std::uint8_t(r.b), false), r.dec) << r.b;
        EXPECT_EQ(frmFncGn02::textoByte(std::uint8_t(r.b), true), r.hex) << r.b;
    }
    const QByteArray reply("\x01\x03\x0A\x00\x64", 5);
    // listagem puts ", " after every byte, the last one too, and a decimal byte's own leading
    // space follows it, so 3 shows as ",  3".
    EXPECT_EQ(frmFncGn02::listagem(reply, true), "01, 03, 0A, 00, 064, ");
    EXPECT_EQ(frmFncGn02::listagem(reply, false), " 1,  3,  10,  0,  100, ");
}

// The start directory and the current directory are two different temporary folders, so each test
// can tell which one the tool's frame file lands in.
class FncGn02Test : public ModemFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        st.gDirInicial = dir.path();
        // Kept so TearDown can restore it; otherwise later tests would run inside a folder removed
        // with work.
        other = QDir::currentPath();
        ASSERT_TRUE(work.isValid());
        QDir::setCurrent(work.path());   // the current folder is somewhere else
    }
    void TearDown() override { QDir::setCurrent(other); }
    // A closed screen is deleted later; flushing runs that deletion now, so whatever the screen
    // does on its way out is done before the test looks at the file.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString file() const { return dir.filePath(frmFncGn02::kArquivo); }
    void write(const QByteArray& bytes)
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    frmFncGn02* abrir() { return Screen::mostrar<frmFncGn02>(st); }
    void fechar(frmFncGn02* w)
    {
        w->close();
        flushDeletes();
    }

    QTemporaryDir dir;
    QTemporaryDir work;
    QString other;
};

TEST_F(FncGn02Test, FirstUseShowsTheDesignTextsAndClosingWritesThemInFileOrder)
{
    auto* w = abrir();
    EXPECT_EQ(w->txtFrTxD->text(), "01,03,00,100,00,05");
    EXPECT_EQ(w->Text5->text(), "01,69,00,22,00,06,00,00,00,00,00,00");
    w->txtFrTxD->setText("1,3,0,0,0,1");
    w->Text8->setText("");
    fechar(w);
    const auto bytes = readFileBytes(file());
    ASSERT_TRUE(bytes);
    // Eight quoted texts on one line ending CR LF, in the box order Text4, Text5, Text6, txtFrTxD,
    // Text7, Text2, Text3, Text8; the edited fourth and the emptied eighth show where each box
    // goes.
    EXPECT_EQ(*bytes, QByteArray("\"01,03,00,100,00,05\",\"01,69,00,22,00,06,00,00,00,00,00,00\","
                                 "\"01,03,00,100,00,05\",\"1,3,0,0,0,1\",\"01,03,00,100,00,05\","
                                 "\"01,03,00,100,00,05\",\"01,03,00,100,00,05\",\"\"\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(work.path()).filePath(frmFncGn02::kArquivo)));

    // The next showing reads them back into their boxes.
    w = abrir();
    EXPECT_EQ(w->txtFrTxD->text(), "1,3,0,0,0,1");
    EXPECT_EQ(w->Text8->text(), "");
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
    fechar(w);
}

TEST_F(FncGn02Test, AFileBrokenAcrossLinesIsReadAndAShortOneIgnored)
{
    // Three lines hold nine values: the first eight fill the boxes across the line breaks, the
    // unquoted 7 comes back as the text "7", and the ninth is not used.
    write("\"a\",\"b\"\r\n\"c\",\"d\",\"e\"\r\n\"f\",7,\"h\",\"ignored\"\r\n");
    auto* w = abrir();
    EXPECT_EQ(w->Text4->text(), "a");
    EXPECT_EQ(w->Text5->text(), "b");
    EXPECT_EQ(w->Text6->text(), "c");
    EXPECT_EQ(w->txtFrTxD->text(), "d");
    EXPECT_EQ(w->Text7->text(), "e");
    EXPECT_EQ(w->Text2->text(), "f");
    EXPECT_EQ(w->Text3->text(), "7");
    EXPECT_EQ(w->Text8->text(), "h");
    fechar(w);

    // With only seven values nothing from the file is taken, and the boxes keep their design
    // texts, as the first two show.
    write("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    w = abrir();
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
    EXPECT_EQ(w->Text5->text(), "01,69,00,22,00,06,00,00,00,00,00,00");
    fechar(w);
}

TEST_F(FncGn02Test, ARequestTextHoldingAQuoteIsKeptAndReadBack)
{
    auto* w = abrir();
    w->Text4->setText("say \"hi\"");
    fechar(w);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // An embedded quote is written doubled inside its quoted field, without any message, and reads
    // back as one quote.
    EXPECT_TRUE(readFileBytes(file())->startsWith("\"say \"\"hi\"\"\","));
    w = abrir();
    EXPECT_EQ(w->Text4->text(), "say \"hi\"");
    EXPECT_EQ(w->Text5->text(), "01,69,00,22,00,06,00,00,00,00,00,00");
    fechar(w);
}

TEST_F(FncGn02Test, AFileThatCannotBeWrittenIsReported)
{
    auto* w = abrir();
    // Moved to a folder that does not exist after the screen opened, so only the write at closing
    // fails, with one message naming kArquivo.
    st.gDirInicial = dir.filePath("gone");
    fechar(w);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains(frmFncGn02::kArquivo));
}

TEST_F(FncGn02Test, SendAndReadOverTheConnectedLink)
{
    ASSERT_TRUE(conectar());
    // Set so the reply can be traced: 0x0102 and 0x0304 come back as the bytes 1, 2, 3, 4 after
    // the bytes 1, 3 and the count 10.
    inst.setRegs(100, {0x0102, 0x0304, 5, 6, 7});
    auto* w = abrir();
    w->Command1->click();
    // The design frame is recorded in gFrTx; its six fields plus two added bytes make the 8 on the
    // main panel.
    EXPECT_EQ(st.gFrTx, "01,03,00,100,00,05");
    EXPECT_EQ(host.panel, " TX -  8 Bytes");

    // Read before the reply came: nothing, then the reply.
    w->Command2->click();
    // Label4 holds the count read; with no reply yet it is 0, the list stays empty and the panel
    // shows Msg044's text.
    EXPECT_EQ(w->Label4->text(), "0");
    EXPECT_EQ(w->Text1->toPlainText(), "");
    EXPECT_EQ(host.panel, "NO ANSWER");
    vc.clock.advance(1000);
    w->Command2->click();
    // Fifteen bytes: 1, 3, 10, the ten register bytes and two more.
    EXPECT_EQ(w->Label4->text(), "15");
    EXPECT_TRUE(w->Text1->toPlainText().startsWith(" 1,  3,  10,  1,  2,  3,  4,  0,  5, "));
    EXPECT_EQ(host.panel, " RX -  15 Bytes");

    // The base counts at the next reading only.
    w->Option1[1]->setChecked(true);
    EXPECT_TRUE(w->Text1->toPlainText().startsWith(" 1,  3,"));
    w->Command4->click();   // a write of 6 bytes to the configuration memory
    vc.clock.advance(1000);
    w->Command2->click();
    EXPECT_TRUE(w->Text1->toPlainText().startsWith("01, 045, "));   // 0x45 = 69
    fechar(w);
}

// The frame typed goes out as typed, to the broadcast address too, whatever
// the shared address is.
TEST_F(FncGn02Test, ATypedBroadcastGoesOutAsTyped)
{
    ASSERT_TRUE(conectar());
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        auto* w = abrir();
        w->txtFrTxD->setText("0,65");
        w->Command1->click();
        ASSERT_EQ(bus->exchanges().size(), 1u);
        // The typed 0 and 65 go out as 00 and 41 with two bytes added, the same for every value of
        // gEndereco.
        EXPECT_EQ(bus->exchanges()[0].request.toHex(' '), QByteArray("00 41 c1 80"));
        EXPECT_EQ(host.panel, " TX -  4 Bytes");
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        fechar(w);
    }
}

// A field outside 0..255 sends nothing, and the tool says which field.
TEST_F(FncGn02Test, ARequestWithAFieldThatIsNoByteIsRefusedAloud)
{
    // gMdmCnx is 1 before mnuCnt_Click; the cases then read what Command5 wrote on the main link's
    // port through porta().
    st.gMdmCnx = 1;
    link->mnuCnt_Click();
    auto* w = abrir();
    // Each case names the first field outside 0..255 by its place counted from 1 and its text
    // trimmed: " 999 " is reported as "999".
    const std::pair<const char*, const char*> casos[] = {
        {"01,03,00,256,00,05", "o campo 4 (\"256\")"},
        {"-1,03", "o campo 1 (\"-1\")"},
        {"01,03,00,100,00, 999 ", "o campo 6 (\"999\")"},
    };
    for (const auto& [texto, campo] : casos) {
        dlg->clear();
        w->Text6->setText(texto);
        w->Command5->click();
        EXPECT_TRUE(porta()->written().isEmpty()) << texto;
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << texto;
        EXPECT_TRUE(dlg->lastMsg().text.contains(campo)) << dlg->lastMsg().text.toStdString();
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Exclamation);
    }
    dlg->clear();
    // 255 is the top of the range, so this frame goes out with no message.
    w->Text6->setText("01,03,00,255,00,05");
    w->Command5->click();
    EXPECT_EQ(porta()->written().size(), 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    fechar(w);
}

TEST_F(FncGn02Test, ATrailingCommaSendsOneMoreZeroByte)
{
    st.gMdmCnx = 1;
    link->mnuCnt_Click();
    auto* w = abrir();
    // The empty field after the last comma counts as 0: seven bytes, nine with the two added.
    w->Text6->setText("01,03,00,100,00,05,");
    w->Command5->click();
    ASSERT_EQ(porta()->written().size(), 1);
    EXPECT_EQ(porta()->written()[0].left(7), QByteArray("\x01\x03\x00\x64\x00\x05\x00", 7));
    EXPECT_EQ(porta()->written()[0].size(), 9);
    fechar(w);
}

TEST_F(FncGn02Test, OnAClosedLinkNothingIsSentAndReadingFindsNothing)
{
    // The link was never connected, so Command1 sends nothing and Command2 reads 0 bytes, sets
    // gErrRx to 1 and puts Msg044's text on the panel.
    auto* w = abrir();
    w->Command1->click();
    EXPECT_TRUE(bus->exchanges().empty());
    w->Command2->click();
    EXPECT_EQ(w->Label4->text(), "0");
    EXPECT_EQ(st.gErrRx, 1);
    EXPECT_EQ(host.panel, "NO ANSWER");
    fechar(w);
}
