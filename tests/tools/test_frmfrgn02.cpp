// The DNP3 tools and test windows against the simulated outstation.
#include "ferramentasteste.h"

#include "tools/dnp3.h"
#include "tools/frmfrgn02.h"

using ferramentasteste::bytes;
using ferramentasteste::hex;

namespace {
// The read request composed from the design boxes, as text and as the bytes that go on the line.
const char* kLeitura = " 5, 100, 15, 196, 1, 0, 10, 0, 147, 188, 192, 199, 1, 30, 1, 1, 1, 0, 1, 0, 15, 189,";
const QByteArray kLeituraBytes = bytes({5, 100, 15, 196, 1, 0, 10, 0, 147, 188, 192, 199, 1, 30, 1, 1, 1, 0, 1, 0, 15, 189});
} // namespace

class FrGn02Teste : public FerramentasTeste {
public:
    // Gives the label's window background colour in #rrggbb form, so the verdict's white or red
    // can be checked.
    QString cor(QLabel* l) { return l->palette().color(QPalette::Window).name(); }
};

TEST_F(FrGn02Teste, ComposeSendReadAndTheValueLine)
{
    auto* w = abrir<frmFrGn02>();
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_FALSE(w->Check1->isChecked());
    // Command1 composes into Text3 without sending and Command3 sends. Command2 then reads the
    // 31-byte reply and shows bytes 24 and 23 as the value line.
    w->Command1_Click();
    EXPECT_EQ(w->Text3->text(), kLeitura);
    EXPECT_TRUE(escritos().isEmpty());
    w->Command3_Click();
    ASSERT_EQ(escritos().size(), 1);
    EXPECT_EQ(hex(escritos()[0]), hex(kLeituraBytes));
    vc.clock.advance(200);
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "31");
    EXPECT_EQ(w->Label7->text(), "18, 52 -  4660");
    EXPECT_TRUE(w->Text1->toPlainText().startsWith(" 5,  100,  22,  68,  10,  0,  1,  0, "));
    EXPECT_EQ(w->Text8->text(), "");   // a send by hand is not counted

    // Hexadecimal, and "Apagar automático" off keeps every reply.
    w->Option1[1]->setChecked(true);
    w->Check2->setChecked(false);
    w->Command3_Click();
    vc.clock.advance(200);
    w->Command2_Click();
    // With automatic erase off, the earlier reply stays, so there are two lines. The new line is
    // hexadecimal, with 100 as 064 and 10 as 0A, and has one separator for each of its 31 bytes.
    const QStringList linhas = w->Text1->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[1].startsWith("05, 064, 016, 044, 0A, 00, 01, 00, ")) << linhas[1].toStdString();
    EXPECT_EQ(linhas[1].count(", "), 31);

    // "Reset Link" gets the 10-byte link status; the value line stays.
    w->Command5_Click();
    EXPECT_EQ(w->Text3->text(), " 5, 100, 5, 201, 1, 0, 10, 0, 175, 250,");
    w->Command3_Click();
    vc.clock.advance(200);
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "10");
    // A 10-byte reply has no bytes 23 and 24, so the value line keeps its earlier text.
    EXPECT_EQ(w->Label7->text(), "18, 52 -  4660");
    // Nothing to read.
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "0");
    EXPECT_EQ(w->Label7->text(), "Falha de comunicação");
}

TEST_F(FrGn02Teste, TypedFramesAndFieldsThatAreNoByte)
{
    auto* w = abrir<frmFrGn02>();
    // Only comma-terminated fields go out, so the trailing 250 is left off, and text with no comma
    // sends nothing.
    w->Text3->setText("5,100,5,201,1,0,10,0,175,250");
    w->Command3_Click();
    EXPECT_EQ(hex(escritos().last()), "05 64 05 c9 01 00 0a 00 af");
    w->Text3->setText("12345");   // no comma: nothing is sent
    w->Command3_Click();
    EXPECT_EQ(escritos().size(), 1);
    // 2.5 is not a whole byte, so the send is refused and the message names field 3.
    w->Text3->setText("5,100,2.5,");
    w->Command3_Click();
    EXPECT_EQ(escritos().size(), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains("campo 3")) << dlg->lastMsg().text.toStdString();
    w->Text6->setText("01,300,");
    // A bad box value stops composition: the message names the field's place in the composed text,
    // and Text3 keeps what was typed.
    w->Command1_Click();
    EXPECT_TRUE(dlg->lastMsg().text.contains("campo 16")) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(w->Text3->text(), "5,100,2.5,");
}

TEST_F(FrGn02Teste, AutomaticModeWithoutAnInstrument)
{
    bus->setOutroProtocolo({});
    auto* w = abrir<frmFrGn02>();
    w->Command1_Click();
    w->Check1->setChecked(true);
    vc.clock.advance(500);   // tick: send
    // Text8 counts automatic sends, and each 500 ms tick alternates between sending and reading.
    EXPECT_EQ(w->Text8->text(), "1");
    EXPECT_EQ(escritos().size(), 1);
    vc.clock.advance(500);   // tick: read
    EXPECT_EQ(w->Label7->text(), "Falha de comunicação");
    vc.clock.advance(1000);
    EXPECT_EQ(w->Text8->text(), "2");
    EXPECT_EQ(escritos().size(), 2);
}

TEST_F(FrGn02Teste, PollingTime)
{
    auto* w = abrir<frmFrGn02>();
    struct Caso {
        const char* texto;
        int intervalo;
    };
    // Each advance lets the timer tick once and take the new text. 10 gives 500, 11 is kept, and
    // text with no number leaves the interval as it was. 250 is kept and 100000 is capped at
    // 65535.
    const Caso casos[] = {{"10", 500}, {"11", 11}, {"x", 11}, {"250", 250}, {"100000", 65535}};
    for (const Caso& c : casos) {
        w->Text5->setText(c.texto);
        vc.clock.advance(w->tmrTimer3->interval());
        EXPECT_EQ(w->tmrTimer3->interval(), c.intervalo) << c.texto;
    }
    // At 250 ms a frame goes out every 500 ms.
    w->Text5->setText("250");
    // The timer stands at 65535, so a full interval passes before 250 is taken.
    vc.clock.advance(65535);
    w->Command1_Click();
    w->Check1->setChecked(true);
    const qint64 t0 = vc.clock.nowMs();
    vc.clock.advance(2000);
    // Ticks alternate send and read, so 2000 ms at 250 ms per tick is eight ticks and four
    // requests.
    ASSERT_EQ(outstation.pedidos().size(), 4u);
    Q_UNUSED(t0);
}

TEST_F(FrGn02Teste, Rs232AddressQueryAtLoad)
{
    st.gTpCmn = 232;
    st.gEndereco = 9;
    bus->remove(1);
    // With no instrument, the RS232 query at load gets nothing back. It warns with a count of 0
    // and leaves the shared address at 9.
    abrir<frmFrGn02>();
    ASSERT_EQ(escritos().size(), 1);
    EXPECT_EQ(hex(escritos()[0]), "00 41 c1 80");
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    EXPECT_EQ(st.gEndereco, Valor(9));
}

TEST_F(FrGn02Teste, TestWindowJudgesTheOutstation)
{
    st.gTpCmn = 232;
    st.gEndereco = 9;
    // The test window opens in automatic mode with the composed request and sends no address
    // query. Its first tick comes at 750 ms and later ticks every 500 ms.
    auto* w = abrir<frmFrGn03>();
    EXPECT_EQ(w->Label10->text(), "Serial 2 endereço 1 ");
    EXPECT_EQ(w->Text3->text(), kLeitura);
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(escritos().isEmpty());   // no address query
    EXPECT_EQ(st.gEndereco, Valor(9));
    EXPECT_EQ(w->tmrTimer3->interval(), 750);

    vc.clock.advance(750);   // first tick: 500 ms from here on, and a send
    EXPECT_EQ(w->Text8->text(), "1");
    EXPECT_EQ(hex(escritos().last()), hex(kLeituraBytes));
    vc.clock.advance(500);   // read
    EXPECT_EQ(w->Label7->text(), "Comunicação DNP3 OK  1");
    // The good verdict counts consecutive good reads on a white background, and the next tick
    // blanks it.
    EXPECT_EQ(cor(w->Label7), "#ffffff");
    vc.clock.advance(500);   // the next tick empties the line
    EXPECT_EQ(w->Label7->text(), "");
    vc.clock.advance(1500);   // read, send, read
    EXPECT_EQ(w->Label7->text(), "Comunicação DNP3 OK  3");

    // Silenced: a failure on red, and the count starts again.
    outstation.setMudo([] { return true; });
    // A silent outstation gives the failure on red. After recovery, both the good-read count and
    // the send counter Text8 start again from 1.
    vc.clock.advance(1000);
    EXPECT_EQ(w->Label7->text(), "Falha de comunicação");
    EXPECT_EQ(cor(w->Label7), "#ff0000");
    EXPECT_EQ(w->Text8->text(), "4");
    outstation.setMudo({});
    vc.clock.advance(1000);
    EXPECT_EQ(w->Label7->text(), "Comunicação DNP3 OK  1");
    EXPECT_EQ(w->Text8->text(), "1");
}

TEST_F(FrGn02Teste, TheVerdictCountsBytesOnly)
{
    auto* w = abrir<frmFrGn03>();
    w->Check1->setChecked(false);
    vc.clock.advance(750);
    // Twenty-three bytes give no verdict, and twenty-four give OK with a count of 0 whatever the
    // bytes hold.
    porta()->inject(QByteArray(23, '\x01'));
    w->Command2_Click();
    EXPECT_EQ(w->Label7->text(), "");
    porta()->inject(QByteArray(24, '\x01'));
    w->Command2_Click();
    EXPECT_EQ(w->Label7->text(), "Comunicação DNP3 OK  0");
    vc.clock.advance(750);   // the tick empties it, automatic or not
    EXPECT_EQ(w->Label7->text(), "");
}
