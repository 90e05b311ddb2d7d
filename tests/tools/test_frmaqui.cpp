// The data acquisition tool: its decoder, the CRC verdict and its senders.
#include "ferramentasteste.h"

#include "link/frame.h"
#include "tools/aquisicao.h"
#include "tools/frmaqui.h"

using ferramentasteste::bytes;
using ferramentasteste::hex;

TEST(AquisicaoValor, HexadecimalTextAndSignedReading)
{
    struct Caso {
        QByteArray b;
        const char* dec;
        const char* hex;
    };
    // valor gives decimal text with a leading space or a minus sign, and hexadecimal text as a 0
    // followed by two uppercase digits per byte. Two bytes read as a signed 16-bit word, so 255,
    // 255 is -1, and one byte stays unsigned. Four bytes read signed, as a 16-bit word when the
    // value is at most 65535. Nine bytes fall back to the hexadecimal text in both forms.
    const Caso casos[] = {
        {bytes({0, 100}), " 100", "00064"},
        {bytes({255, 255}), "-1", "0FFFF"},
        {bytes({128, 0}), "-32768", "08000"},
        {bytes({255}), " 255", "0FF"},
        {bytes({1, 0, 0}), " 65536", "0010000"},
        {bytes({255, 255, 255, 255}), "-1", "0FFFFFFFF"},
        {bytes({0, 0, 255, 255}), "-1", "00000FFFF"},   // up to 65535: a 16-bit word
        {bytes({255, 255, 255, 255, 255, 255, 255, 254}), "-2", "0FFFFFFFFFFFFFFFE"},
        {bytes({1, 0, 0, 0, 0}), " 4294967296", "00100000000"},
        {bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), "0010203040506070809", "0010203040506070809"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(aquisicao::valor(c.b, false), c.dec) << hex(c.b);
        EXPECT_EQ(aquisicao::valor(c.b, true), c.hex) << hex(c.b);
    }
}

TEST(AquisicaoDecodificar, Tables)
{
    // The bytes are 1, 3 and byte count 10, then registers 1, 2, 0xFFFF, 0x8000 and 5, then the
    // CRC: 15 bytes in all.
    const QByteArray cinco = withCrc(bytes({1, 3, 10, 0, 1, 0, 2, 255, 255, 128, 0, 0, 5}));
    struct Caso {
        const char* nome;
        QByteArray r;
        aquisicao::Ajustes a;
        std::optional<QString> tabela;
    };
    aquisicao::Ajustes padrao;
    // As the cases use them, the Ajustes fields are the header bytes skipped, the bytes per value,
    // hexadecimal, and the values per row. The default gives the same table as {3, 2, false, 1}.
    aquisicao::Ajustes umByte{3, 1, false, 1};
    // With two values a row, the fifth value ends an unfinished row, and that row gets no CRLF.
    aquisicao::Ajustes duas{3, 2, false, 2};
    aquisicao::Ajustes hexa{3, 2, true, 1};
    // A header of 0 decodes like a header of 1: one byte is skipped, so 0, 100 and 0, 7 give 100
    // and 7.
    aquisicao::Ajustes cab0{0, 2, false, 1};
    aquisicao::Ajustes cab1{1, 2, false, 1};
    // Four bytes a value: the ten data bytes hold two whole values, 0, 1, 0, 2 = 65538 and 255,
    // 255, 128, 0 = -32768. The last two data bytes are left out, and so is the CRC.
    aquisicao::Ajustes quatro{3, 4, false, 1};
    aquisicao::Ajustes cab11{13, 2, false, 1};
    const Caso casos[] = {
        {"design", cinco, padrao,
         QString(" 1\t 1\t\r\n 2\t 2\t\r\n 3\t-1\t\r\n 4\t-32768\t\r\n 5\t 5\t\r\n")},
        {"one byte a value", cinco, umByte,
         QString(" 1\t 0\t\r\n 2\t 1\t\r\n 3\t 0\t\r\n 4\t 2\t\r\n 5\t 255\t\r\n 6\t 255\t\r\n 7\t 128\t\r\n"
                 " 8\t 0\t\r\n 9\t 0\t\r\n 10\t 5\t\r\n")},
        {"two columns", cinco, duas, QString(" 1\t 1\t 2\t\r\n 2\t-1\t-32768\t\r\n 3\t 5\t")},
        {"hexadecimal", cinco, hexa, QString(" 1\t00001\t\r\n 2\t00002\t\r\n 3\t0FFFF\t\r\n 4\t08000\t\r\n 5\t00005\t\r\n")},
        {"header 0 as 1", withCrc(bytes({1, 0, 100, 0, 7})), cab0, QString(" 1\t 100\t\r\n 2\t 7\t\r\n")},
        {"header 1", withCrc(bytes({1, 0, 100, 0, 7})), cab1, QString(" 1\t 100\t\r\n 2\t 7\t\r\n")},
        {"whole values only", cinco, quatro, QString(" 1\t 65538\t\r\n 2\t-32768\t\r\n")},
        {"header too long", cinco, cab11, std::nullopt},
        {"exception reply", withCrc(bytes({1, 0x83, 2})), padrao, std::nullopt},
        {"no reply", QByteArray(), cab0, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(aquisicao::Decodificar(c.r, c.a), c.tabela) << c.nome;
}

// verificar takes the received CRC from the last two bytes, low byte first, so 120 + 256 * 71 =
// 0x4778, and sets it beside the computed one. certo() holds when the two match; a two-byte input
// gives no result.
TEST(AquisicaoCrc, ReceivedAndComputed)
{
    const QByteArray r = withCrc(bytes({1, 3, 2, 0, 5}));
    const auto c = aquisicao::verificar(r);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->certo());
    EXPECT_EQ(c->recebido, 0x4778);
    EXPECT_FALSE(aquisicao::verificar(bytes({1, 3})));
}

using AqUITeste = FerramentasTeste;

// Registers 100 to 104 are preset, so the design read in row one gets a 15-byte reply. Command2,
// "Ler com", judges that reply and decodes it into the design table.
TEST_F(AqUITeste, RowOneThenLerComIsRightAndDecoded)
{
    inst().setRegs(100, {1, 2, 0xFFFF, 0x8000, 5});
    auto* w = abrir<frmAqUI>();
    w->enviarLinha(0);
    vc.clock.advance(100);
    w->Command2_Click();
    EXPECT_EQ(w->Label7->text(), "Certo");
    const QByteArray r = w->ultimaResposta();
    ASSERT_EQ(r.size(), 15);
    // Label3 shows the received CRC as the low byte plus 256 times the high byte, and Label5 must
    // show the same number.
    EXPECT_EQ(w->Label3->text(), QString::number(std::uint8_t(r[13]) + 256 * std::uint8_t(r[14])));
    EXPECT_EQ(w->Label5->text(), w->Label3->text());
    EXPECT_EQ(w->Text1->toPlainText(), " 1\t 1\t\n 2\t 2\t\n 3\t-1\t\n 4\t-32768\t\n 5\t 5\t\n");

    // An empty buffer: the box, and "Decodificar" then asks for the header.
    w->Command2_Click();
    // A second read finds the buffer empty. The message gives the count, and the verdict label
    // keeps its last text.
    EXPECT_EQ(dlg->lastMsg().text, "Buffer RX está vazio InBufferCount  0");
    // With no reply taken, Decodificar asks for the header value.
    w->Decodificar();
    EXPECT_EQ(dlg->lastMsg().text, "Verificar Valor do Cabeçario");
    EXPECT_EQ(w->Label7->text(), "Certo");
}

// A send leaves unread bytes in the buffer, so the two 15-byte replies are taken together.
// Together they fail the CRC check and are not decoded automatically.
TEST_F(AqUITeste, SendsDoNotEmptyTheBufferSoTwoRepliesAreWrong)
{
    auto* w = abrir<frmAqUI>();
    w->enviarLinha(0);
    vc.clock.advance(100);
    w->enviarLinha(2);
    vc.clock.advance(100);
    w->Command2_Click();
    EXPECT_EQ(w->ultimaResposta().size(), 30);
    EXPECT_EQ(w->Label7->text(), "Errado");
    EXPECT_EQ(w->Text1->toPlainText(), "");
    // "Decodificar" still decodes what was taken.
    w->Decodificar();
    EXPECT_TRUE(w->Text1->toPlainText().startsWith(" 1\t")) << w->Text1->toPlainText().toStdString();
}

TEST_F(AqUITeste, FewerThanThreeBytesAreWrongAndAnExceptionIsRightThenTheHeaderBox)
{
    auto* w = abrir<frmAqUI>();
    porta()->inject(bytes({1, 3}));
    w->Command2_Click();
    EXPECT_EQ(w->Label7->text(), "Errado");
    // Starting at 255, 255 reads past the registers. The 5-byte exception reply has a right CRC,
    // but it yields no table, so the header message follows.
    w->Text4->setText("1,3,255,255,0,2");   // past the end of the registers
    w->enviarLinha(0);
    vc.clock.advance(100);
    w->Command2_Click();
    EXPECT_EQ(w->ultimaResposta().size(), 5);
    EXPECT_EQ(w->Label7->text(), "Certo");
    EXPECT_EQ(dlg->lastMsg().text, "Verificar Valor do Cabeçario");
}

TEST_F(AqUITeste, RowsTwoToFourSendAtMostThirtyFields)
{
    auto* w = abrir<frmAqUI>();
    QStringList campos;
    QByteArray trinta;
    for (int i = 1; i <= 31; ++i) {
        campos << QString::number(i);
        if (i <= 30)
            trinta.append(char(i));
    }
    const QString texto = campos.join(',');
    // Rows two to four send at most thirty fields with a CRC, while row one sends all 31. A bad
    // 32nd field is ignored by rows two to four but stops row one with a message naming field 32.
    for (int linha : {1, 2, 3}) {
        w->linhas()[linha]->setText(texto);
        w->enviarLinha(linha);
        EXPECT_EQ(hex(escritos().last()), hex(withCrc(trinta))) << linha;
    }
    w->Text4->setText(texto);
    w->enviarLinha(0);
    EXPECT_EQ(hex(escritos().last()), hex(withCrc(trinta + char(31))));
    // A bad field after the 30th is not looked at in rows 2 to 4.
    w->Text5->setText(texto + ",999");
    w->enviarLinha(1);
    EXPECT_EQ(hex(escritos().last()), hex(withCrc(trinta)));
    w->Text4->setText(texto + ",999");
    const int antes = int(escritos().size());
    w->enviarLinha(0);
    EXPECT_EQ(escritos().size(), antes);
    EXPECT_TRUE(dlg->lastMsg().text.contains("campo 32"));
}

TEST_F(AqUITeste, OnRs232TheAddressReplyIsTheFirstReply)
{
    st.gTpCmn = 232;
    auto* w = abrir<frmAqUI>();
    // On RS232 the window sends the address query at load and keeps its 5-byte reply as the last
    // reply. With a header of 1, the reply's bytes 65 and 1 read as 65 * 256 + 1 = 16641.
    EXPECT_EQ(hex(escritos().first()), "00 41 c1 80");
    ASSERT_EQ(w->ultimaResposta().size(), 5);
    w->Text2->setText("1");
    w->Decodificar();
    EXPECT_EQ(w->Text1->toPlainText(), " 1\t 16641\t\n");   // bytes 65 and 1
}
