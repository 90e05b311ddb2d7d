// The modem link test window: its own port, sending a frame and a text line,
// listing what arrived, and recognising a call that rings in.
#include "enderecoinvalido.h"
#include "modemfixture.h"

#include "modem/frmgrcmdm01.h"

// Moving gPorta to 2 gives the window its own port, port 2, apart from the main link's port 1;
// sua() returns it, or null while closed.
class GrcMdm01Test : public ModemFixture {
protected:
    void SetUp() override { st.gPorta = 2; }   // the main link is not involved
    frmGrcMdm01* abrir() { return Screen::mostrar<frmGrcMdm01>(st); }
    SimModemPort* sua() const { return ports.openPort(2); }
};

TEST_F(GrcMdm01Test, LoadOpensThePortAndEndsAnAwaitedResult)
{
    st.gMdmEst = 1;
    auto* w = abrir();
    // Loading clears a gMdmEst of 1 and opens port 2; Command3 closes it and Command1 opens it
    // again.
    EXPECT_EQ(st.gMdmEst, 0);
    ASSERT_TRUE(sua());
    w->Command3->click();
    EXPECT_EQ(sua(), nullptr);
    EXPECT_EQ(w->statusPanel(1), " Disconnected");
    w->Command1->click();
    EXPECT_TRUE(sua());
}

TEST_F(GrcMdm01Test, SendFrameShowsTheCountSent)
{
    auto* w = abrir();
    w->Text1->setText("01,03,00,100,00,10");
    w->Command4->click();
    ASSERT_EQ(sua()->written().size(), 1);
    // Six fields give 8 bytes written; the count goes to Label1 and to the window's own panel.
    EXPECT_EQ(sua()->written()[0].size(), 8);
    EXPECT_EQ(w->Label1->text(), " TX -  8 Bytes");
    EXPECT_EQ(w->statusPanel(1), " TX -  8 Bytes");
    EXPECT_EQ(st.gFrTx, "01,03,00,100,00,10");
}

TEST_F(GrcMdm01Test, ATypedBroadcastGoesOutAsTyped)
{
    auto* w = abrir();
    for (int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        w->Text1->setText("0,65");
        w->Command4->click();
        ASSERT_FALSE(sua()->written().isEmpty());
        EXPECT_EQ(sua()->written().last().toHex(' '), QByteArray("00 41 c1 80"));
        EXPECT_EQ(w->Label1->text(), " TX -  4 Bytes");
    }
    EXPECT_EQ(sua()->written().size(), 3);
}

TEST_F(GrcMdm01Test, ListingShowsWhatArrivedSinceTheLastOne)
{
    auto* w = abrir();
    sua()->inject(QByteArray("\x01\x03\x0A\x00\x64", 5));
    w->Command6->click();
    EXPECT_EQ(w->Label2->text(), " RX -  5 Bytes");
    EXPECT_EQ(w->Label3->text(), "InbufferCounter 5");
    EXPECT_EQ(w->Text2->toPlainText(), " 1,  3,  10,  0,  100, ");
    // Command6 lists what came in since the previous listing, and gBufRx keeps those bytes.
    EXPECT_EQ(st.gBufRx, QByteArray("\x01\x03\x0A\x00\x64", 5));

    sua()->inject(QByteArray("\x07", 1));
    w->Command6->click();
    EXPECT_EQ(w->Text2->toPlainText(), " 7, ");
    w->Command6->click();
    EXPECT_EQ(w->Label3->text(), "InbufferCounter 0");
    EXPECT_EQ(w->Text2->toPlainText(), "");
    // An empty listing leaves gBufRx as it was.
    EXPECT_EQ(st.gBufRx, QByteArray("\x07", 1));
}

TEST_F(GrcMdm01Test, ACallThatRingsInIsRecognisedAndTheProgramsStringSent)
{
    st.gMdmInStr = 1;
    st.gMdmStrIni = "$RS485";
    auto* w = abrir();
    w->Text3->setText("something else");
    modem->incomingCall();
    // The ring alone moves gMdmEst to 1; with the CONNECT line and 500 ms later it is 2, and the
    // panel shows that line without CR LF.
    EXPECT_EQ(st.gMdmEst, 1);
    sua()->inject("\r\nCONNECT 9600\r\n");
    vc.clock.advance(500);
    EXPECT_EQ(st.gMdmEst, 2);
    EXPECT_EQ(w->statusPanel(1), "CONNECT 9600");
    // What goes out is gMdmStrIni with a CR, not Text3's text.
    EXPECT_EQ(sua()->written().last(), QByteArray("$RS485\r"));
}

TEST_F(GrcMdm01Test, ADialSentAsTextIsNotRecognisedButListed)
{
    auto* w = abrir();
    w->Text3->setText("ATDT5551234");
    w->Command7->click();
    EXPECT_EQ(sua()->written().last(), QByteArray("ATDT5551234\r"));
    vc.clock.advance(2000);
    // The modem is online, yet a dial typed as text leaves gMdmEst at 0 and the CONNECT line
    // unread until Command6 lists it.
    EXPECT_EQ(st.gMdmEst, 0);
    EXPECT_TRUE(modem->online());
    w->Command6->click();
    EXPECT_EQ(w->Label2->text(), " RX -  16 Bytes");   // CR LF CONNECT 9600 CR LF
}
