// The raw A/D screen against a simulated instrument, in virtual time.
#include "servicotest.h"

#include "classic/service/frmrdad.h"

using namespace servicotest;

TEST(RdAD, WordsAreSignAndMagnitude)
{
    struct Caso {
        int hi, lo;
        const char* texto;
    };
    // Each case gives the high and low byte of one word and the text expected for it. The top bit
    // of the high byte is the sign and the other 15 bits are the magnitude. For example, 255,255
    // has the sign set and magnitude 0x7FFF, so it shows "-32767". The pair 128,0 is a negative
    // zero and shows as plain "0".
    const Caso casos[] = {{255, 255, "-32767"}, {127, 255, "32767"}, {128, 1, "-1"}, {128, 0, "0"}, {0, 100, "100"}};
    for (const Caso& c : casos)
        EXPECT_EQ(frmRdAD::textoWord(std::uint8_t(c.hi), std::uint8_t(c.lo)), c.texto);
}

class RdADTela : public ServicoTest {
protected:
    // Puts the simulated A/D converter at address 1. The RS232 test moves it to address 9.
    RdADTela() { SimServico::conversorAD(bus->add(1)); }
    frmRdAD* abrir()
    {
        // Kept in a QPointer so later checks can tell whether the screen has been deleted.
        tela = Screen::mostrar<frmRdAD>(st);
        return tela;
    }
    // Reads the text of a value label by its name. The expected values below come from the
    // simulated converter's nine words.
    QString v(const char* nome) { return tela->valor(QString::fromLatin1(nome))->text(); }
    QPointer<frmRdAD> tela;
};

TEST_F(RdADTela, ShowsTheNineWordsOnceASecond)
{
    abrir();
    // The main window stays enabled while this screen is open.
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(inst().requests().empty());   // RS485: no address query
    // One second of virtual time is one tick. It must send exactly one request.
    vc.clock.advance(1000);
    ASSERT_EQ(inst().requests().size(), 1u);
    EXPECT_EQ(inst().requests()[0].frame, withCrc(bytes({1, 66, 82, 0, 0, 20})));
    EXPECT_EQ(v("Label16"), "100");
    EXPECT_EQ(v("Label17"), "-100");
    EXPECT_EQ(v("Label18"), "0");
    EXPECT_EQ(v("Label2"), "16384");
    EXPECT_EQ(v("Label5"), "-16384");
    EXPECT_EQ(v("Label6"), "1");
    EXPECT_EQ(v("Label10"), "32767");
    EXPECT_EQ(v("Label11"), "-32767");
    EXPECT_EQ(v("Label12"), "-1");
    // Label20 counts good readings. After one tick it shows 1.
    EXPECT_EQ(tela->Label20->text(), "1");
}

TEST_F(RdADTela, CountsOnlyGoodReadingsAndSkipsTicksWhileTheBoxIsOpen)
{
    abrir();
    vc.clock.advance(3000);
    EXPECT_EQ(tela->Label20->text(), "3");
    // Writes 0xFF 0xFF into the word that Label2 shows. Once a tick reads it, Label2 changes from
    // 16384 to -32767 by the sign-and-magnitude rule.
    inst().setRam(82 * 256 + 6, bytes({0xFF, 0xFF}));
    inst().setNextFaults(semResposta());
    // While the no-answer box is open the ticks go by without a reading.
    int vistos = 0;
    // The answer is queued before the no-answer box opens, so the box closes as soon as it is
    // shown.
    dlg->answerMsg(MsgResult::Ok);
    const std::size_t antes = inst().requests().size();
    vc.clock.advance(1000);
    vistos = dlg->count(DialogCall::Kind::Msg);
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    // The failed tick still sent its one request, so exactly one more request is on the bus.
    EXPECT_EQ(inst().requests().size(), antes + 1);
    // A failed reading neither counts nor changes the labels. The counter stays at 3 and Label2
    // keeps its old value.
    EXPECT_EQ(tela->Label20->text(), "3");
    EXPECT_EQ(v("Label2"), "16384");
    vc.clock.advance(1000);
    // The next tick reads well again, so the counter moves to 4 and the new word appears.
    EXPECT_EQ(tela->Label20->text(), "4");
    EXPECT_EQ(v("Label2"), "-32767");
}

TEST_F(RdADTela, Rs232AsksForTheAddressFirst)
{
    // Moves the instrument to address 9. A reading then works only if the screen learns the
    // address from the instrument.
    bus->remove(1);
    SimServico::conversorAD(bus->add(9));
    st.gTpCmn = 232;
    abrir();
    // On RS232 the screen asks for the address first and stores it in st.gEndereco before polling.
    EXPECT_EQ(st.gEndereco, 9);
    vc.clock.advance(1000);
    EXPECT_EQ(v("Label2"), "16384");
}

// A port that cannot be opened gives its one box when the screen opens, not
// one more at every tick; the panel names the port.
TEST_F(RdADTela, APortThatCannotBeOpenedHasOneBox)
{
    ports.setOpenError(PortError::NoSuchPort);
    abrir();
    vc.clock.advance(5000);
    // Five seconds of ticks still leave only the single box from opening.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("INVALID PORT")) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(tela->statusPanel(1), "INVALID PORT");
    // With no port open, no request reaches the instrument and no reading is counted, so the
    // counter label stays empty.
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_EQ(tela->Label20->text(), "");
}
