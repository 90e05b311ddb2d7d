// The generic frame sender: the frame-text rule, the address query at load,
// the rows, "Ler com" and its frame memory file.
#include "ferramentasteste.h"

#include "link/frame.h"
#include "tools/frmfrgn01.h"

using ferramentasteste::bytes;
using ferramentasteste::hex;

class FrGn01Teste : public FerramentasTeste {
protected:
    // Sends `texto` from row `linha` and returns what went out (nothing: empty).
    QByteArray enviar(frmFrGn01* w, int linha, const QString& texto)
    {
        w->linhas()[linha]->setText(texto);
        const int antes = int(escritos().size());
        w->enviarLinha(linha);
        // A refused send writes nothing, so comparing the counts returns an empty array and not an
        // older frame.
        return escritos().size() > antes ? escritos().last() : QByteArray();
    }
};

TEST_F(FrGn01Teste, FrameTextRule)
{
    auto* w = abrir<frmFrGn01>();
    struct Caso {
        const char* texto;
        QByteArray comCrc;
    };
    // Row one reads fields loosely and appends a CRC. A trailing comma or an empty field gives 0,
    // and blanks, tabs and line ends vanish. &H and &O mark hexadecimal and octal, text after a
    // number's digits is ignored, and a field with no digits is 0. 1.5 and 2.5 both give 2, 25E1
    // gives 250, and "1;3" sends only 1.
    const Caso casos[] = {
        {"01,03,00,100,00,05", bytes({1, 3, 0, 100, 0, 5, 0xC4, 0x16})},
        {"1,3,", bytes({1, 3, 0, 0x20, 0xF0})},
        {"", bytes({0, 0xBF, 0x40})},
        {" 1 , &H03", withCrc(bytes({1, 3}))},
        {"1 00,&H64,\t100\n", withCrc(bytes({100, 100, 100}))},
        {"12x,x", withCrc(bytes({12, 0}))},
        {"1.5,2.5,&O17", withCrc(bytes({2, 2, 15}))},
        {"1;3", withCrc(bytes({1}))},
        {"1,,3", withCrc(bytes({1, 0, 3}))},
        {"25E1", withCrc(bytes({250}))},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(hex(enviar(w, 0, c.texto)), hex(c.comCrc)) << c.texto;
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    // Row 8 sends the bytes as typed.
    EXPECT_EQ(hex(enviar(w, 7, "")), "00");
    // Row eight sends without a CRC; empty text still sends one 0 byte.
    EXPECT_EQ(hex(enviar(w, 7, "01,03,00,100,00,05")), "01 03 00 64 00 05");
    EXPECT_EQ(hex(enviar(w, 7, "1,3,0,100,0,5,196,22")), "01 03 00 64 00 05 c4 16");
}

TEST_F(FrGn01Teste, AFieldThatIsNoByteSendsNothingAndTheBoxNamesIt)
{
    auto* w = abrir<frmFrGn01>();
    const char* ruins[] = {"1,256", "1,-1", "1,3,300,4"};
    // Each bad text is sent from row one and from row eight. Neither row writes anything, each
    // shows one "Aviso", and the message names the field by its 1-based number and its text.
    const char* campos[] = {"campo 2 (\"256\")", "campo 2 (\"-1\")", "campo 3 (\"300\")"};
    for (int i = 0; i < 3; ++i) {
        dlg->clear();
        EXPECT_TRUE(enviar(w, 0, ruins[i]).isEmpty()) << ruins[i];
        EXPECT_TRUE(enviar(w, 7, ruins[i]).isEmpty()) << ruins[i];
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
        EXPECT_TRUE(dlg->lastMsg().text.contains(campos[i])) << dlg->lastMsg().text.toStdString();
        EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    }
}

TEST_F(FrGn01Teste, RowOneThenLerComListsTheFifteenBytesAndASecondReadFindsNone)
{
    auto* w = abrir<frmFrGn01>();
    EXPECT_TRUE(escritos().isEmpty());   // RS485: nothing asked at load
    w->enviarLinha(0);
    vc.clock.advance(100);
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "15");
    // The expected list is built from the simulated instrument's own reply to the same frame, with
    // each byte written as " n, ".
    QByteArray r = inst().handle(withCrc(bytes({1, 3, 0, 100, 0, 5}))).value();
    QString esperado;
    for (char c : r)
        esperado += QStringLiteral(" %1, ").arg(std::uint8_t(c));
    EXPECT_EQ(w->Text1->toPlainText(), esperado);

    // The first read took everything, so a second read finds 0 bytes, warns, and leaves the list
    // as it was.
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "0");
    EXPECT_EQ(dlg->lastMsg().text, "Buffer RX está vazio InBufferCount  0");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_EQ(w->Text1->toPlainText(), esperado);

    // Hexadecimal applies to the next read.
    w->Option1[1]->setChecked(true);
    EXPECT_EQ(w->Text1->toPlainText(), esperado);
    inst().setReg(100, 0x0078);
    w->enviarLinha(0);
    vc.clock.advance(100);
    w->Command2_Click();
    // Hexadecimal writes a 0 before the unpadded uppercase digits: 10 is 0A and the register value
    // 0x78 is 078.
    EXPECT_TRUE(w->Text1->toPlainText().startsWith("01, 03, 0A, 00, 078, ")) << w->Text1->toPlainText().toStdString();
}

TEST_F(FrGn01Teste, ASendDiscardsAReplyNotRead)
{
    auto* w = abrir<frmFrGn01>();
    w->enviarLinha(0);
    vc.clock.advance(100);
    porta()->inject(bytes({9, 9}));   // late bytes
    // Sending first throws away what is waiting, so the earlier reply and the injected bytes are
    // gone before the read.
    w->enviarLinha(7);                // no reply to a frame without CRC
    vc.clock.advance(100);
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "0");
}

TEST_F(FrGn01Teste, AFrameForAddressZeroGoesOutAndTheSharedAddressStays)
{
    st.gEndereco = 7;
    auto* w = abrir<frmFrGn01>();
    // The frame for address 0 gets its CRC and draws a 5-byte answer, yet the shared address is
    // not set from that answer.
    EXPECT_EQ(hex(enviar(w, 0, "0,65")), "00 41 c1 80");
    vc.clock.advance(100);
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "5");
    EXPECT_EQ(st.gEndereco, Valor(7));
}

TEST_F(FrGn01Teste, TheDesignWriteRowChangesMemoryTwentyTwoToTwentySevenOnly)
{
    inst().setEeprom(20, bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}));
    const QByteArray antes = inst().eeprom();
    auto* w = abrir<frmFrGn01>();
    // The design write row carries address 22, a count of 6 and six zero bytes; only EEPROM bytes
    // 22 to 27 may change.
    EXPECT_EQ(hex(enviar(w, 1, w->Text5->text())), "01 45 00 16 00 06 00 00 00 00 00 00 5d ac");
    vc.clock.advance(200);
    QByteArray esperada = antes;
    for (int i = 22; i <= 27; ++i)
        esperada[i] = 0;
    EXPECT_EQ(inst().eeprom(), esperada);
}

TEST_F(FrGn01Teste, AddressQueryAtLoadOnRs232)
{
    st.gTpCmn = 232;
    bus->remove(1);
    // With the instrument at 17, the address query at load sets the shared address to 17 and shows
    // no message.
    bus->add(17);
    auto* w = abrir<frmFrGn01>();
    ASSERT_FALSE(escritos().isEmpty());
    EXPECT_EQ(hex(escritos().first()), "00 41 c1 80");
    EXPECT_EQ(st.gEndereco, Valor(17));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // The rows keep their own address.
    EXPECT_EQ(w->Text4->text(), "01,03,00,100,00,05");
}

TEST_F(FrGn01Teste, AddressQueryCases)
{
    struct Caso {
        const char* nome;
        std::function<void(FrGn01Teste&)> preparar;
        int tipo;
        int enderecoDepois;
        int envios;
        const char* aviso;   // nullptr: none
    };
    // With no answer, the shared address stays 7 and the message gives the number of bytes
    // received. A six-byte answer is refused with its count, and a bad CRC is refused silently.
    // For instrument type 402 nothing is sent and the address becomes 1.
    const Caso casos[] = {
        {"no instrument", [](FrGn01Teste& t) { t.bus->remove(1); }, 391, 7, 1,
         "Instrumento não responde InBufferCount  0"},
        {"six bytes", [](FrGn01Teste& t) { SimFaults f; f.longByOne = true; t.inst().setFaults(f); }, 391, 7, 1,
         "Instrumento não responde InBufferCount  6"},
        {"bad crc", [](FrGn01Teste& t) { SimFaults f; f.badCrc = true; t.inst().setFaults(f); }, 391, 7, 1, nullptr},
        {"SOV144", [](FrGn01Teste&) {}, 402, 1, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        dlg->clear();
        bus->remove(1);
        bus->add(1);
        st.gTpCmn = 232;
        st.gEndereco = 7;
        st.gTipoInstr = c.tipo;
        c.preparar(*this);
        auto* w = abrir<frmFrGn01>();
        EXPECT_EQ(st.gEndereco, Valor(c.enderecoDepois));
        EXPECT_EQ(escritos().size(), c.envios);
        if (c.aviso) {
            EXPECT_EQ(dlg->lastMsg().text, c.aviso);
            EXPECT_EQ(dlg->lastMsg().title, "Aviso");
        } else {
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        }
        // The screen stays usable.
        w->enviarLinha(0);
        // Whatever the query did, row one must still send, one write more than the query made.
        EXPECT_EQ(escritos().size(), c.envios + 1);
        fechar(w);
    }
}
