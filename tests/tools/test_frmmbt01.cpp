// The holding-register monitor: its columns, its poll, the pause and its
// settings file.
#include "ferramentasteste.h"

#include "link/frame.h"
#include "tools/frmmbt01.h"
#include "tools/monitor.h"

#include <QTest>

using ferramentasteste::bytes;
using ferramentasteste::hex;

// Seventeen registers from 19 are 19 to 35, laid out ten to a column: 19 to 28 fill the first
// column, 29 to 35 the second, and the third and fourth stay empty.
TEST(MonitorColunas, RegisterNumbersAndValues)
{
    auto r = monitor::registros(19, 17);
    EXPECT_EQ(r[0], QStringList({"19", "20", "21", "22", "23", "24", "25", "26", "27", "28"}));
    EXPECT_EQ(r[1], QStringList({"29", "30", "31", "32", "33", "34", "35"}));
    EXPECT_TRUE(r[2].isEmpty());
    EXPECT_TRUE(r[3].isEmpty());
    r = monitor::registros(300, 1);
    EXPECT_EQ(r[0], QStringList({"300"}));
    // Numbers below ten come out with two digits: "00" here, and "07" and "-01" among the values
    // below.
    r = monitor::registros(0, 10);
    EXPECT_EQ(r[0].first(), "00");
    EXPECT_TRUE(r[1].isEmpty());
    // Forty-five registers from 1 run to 45, and the fourth column holds exactly 31 to 40.
    r = monitor::registros(1, 45);
    EXPECT_EQ(r[3].size(), 10);
    EXPECT_EQ(r[3].last(), "40");

    // A read reply from address 1, function 3, with 6 data bytes: 0xFFFF, 0x0007 and 0x8000,
    // followed by its CRC.
    const QByteArray resposta = withCrc(bytes({1, 3, 6, 0xFF, 0xFF, 0, 7, 0x80, 0}));
    // Signed, 0xFFFF reads as -1 and 0x8000 as -32768. Unsigned, the same words read as 65535 and
    // 32768.
    auto v = monitor::valores(resposta, 3, true);
    EXPECT_EQ(v[0], QStringList({"-01", "07", "-32768"}));
    v = monitor::valores(resposta, 3, false);
    EXPECT_EQ(v[0], QStringList({"65535", "07", "32768"}));
}

TEST(MonitorAjustes, FileCases)
{
    QTemporaryDir d;
    const QString p = d.filePath("CnfMbt_02.dat");
    auto gravar = [&](const QByteArray& b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    using Par = std::optional<std::pair<QString, QString>>;
    struct Caso {
        QByteArray conteudo;
        Par lido;
    };
    // A quoted pair is returned as it is, and a zero or negative number comes back as "1". An
    // unquoted field is still accepted. A non-numeric field, a missing field, an empty field or an
    // empty file all give no settings.
    const Caso casos[] = {
        {"\"19\",\"17\"\r\n", Par({"19", "17"})},
        {"\"0\",\"0\"\r\n", Par({"1", "1"})},
        {"\"-5\",20\r\n", Par({"1", "20"})},
        {"\"abc\",\"17\"\r\n", std::nullopt},
        {"\"19\"\r\n", std::nullopt},
        {"\"19\",\"\"\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso& c : casos) {
        gravar(c.conteudo);
        // The file's content is streamed into the message, so a failing case names its input.
        EXPECT_EQ(monitor::lerAjustes(p), c.lido) << c.conteudo.constData();
    }
    // Writing quotes both fields, separates them with a comma and ends the line with CRLF.
    ASSERT_TRUE(monitor::gravarAjustes(p, "19", "17"));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"19\",\"17\"\r\n");
}

class Mbt01Teste : public FerramentasTeste {
public:
    QString texto(QPlainTextEdit* c) { return c->toPlainText(); }
};

TEST_F(Mbt01Teste, PollsEvery750MsAndShowsTheBlock)
{
    gravar("CnfMbt_02.dat", "\"19\",\"17\"\r\n");
    // Registers 19 to 35 hold twice their number, except 20, which holds 0xFFFF. The first value
    // column should therefore begin 38, 65535, 42.
    for (int r = 19; r < 36; ++r)
        inst().setReg(r, std::uint16_t(r == 20 ? 0xFFFF : r * 2));
    st.gEndereco = 1;
    auto* w = abrir<frmMbt_01>();
    EXPECT_EQ(w->Text6->text(), "19");
    EXPECT_EQ(w->Text5->text(), "17");
    // Nothing is sent when the screen opens, and the first request waits for a full 750 ms tick.
    EXPECT_TRUE(escritos().isEmpty());
    vc.clock.advance(750);
    ASSERT_EQ(escritos().size(), 1);
    // The request carries address 1, function 3, start 0x0013 (19) and count 0x0011 (17).
    EXPECT_EQ(hex(escritos()[0]), hex(withCrc(bytes({1, 3, 0, 19, 0, 17}))));
    EXPECT_EQ(texto(w->Text1), "19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n");
    EXPECT_EQ(texto(w->Text2), "29\n30\n31\n32\n33\n34\n35\n");
    // Seventeen registers fill only two columns, so the third number column stays empty.
    EXPECT_EQ(texto(w->Text4), "");
    EXPECT_TRUE(texto(w->txtTtotal).startsWith("38\n65535\n42\n"));
    // Text3 holds the seven values of the second column, for registers 29 to 35.
    EXPECT_EQ(texto(w->Text3).split('\n', Qt::SkipEmptyParts).size(), 7);
    EXPECT_EQ(texto(w->Text7), "");
    // Check1 switches to signed values, so at the next poll 0xFFFF appears as -01.
    w->Check1->setChecked(true);
    vc.clock.advance(750);
    EXPECT_EQ(escritos().size(), 2);
    EXPECT_TRUE(texto(w->txtTtotal).startsWith("38\n-01\n42\n"));
    EXPECT_EQ(w->statusPanel(1), "");
}

TEST_F(Mbt01Teste, NoReplyShowsZerosAndTheNoAnswerText)
{
    auto* w = abrir<frmMbt_01>();
    vc.clock.advance(750);
    EXPECT_EQ(w->statusPanel(1), "");
    // With this fault set, the instrument stops answering. Within 3000 ms the panel reports it and
    // the values fall to 00.
    bus->instrument(1)->setFaults(SimFaults{true});
    vc.clock.advance(3000);
    EXPECT_EQ(w->statusPanel(1), "SEM RESPOSTA");
    EXPECT_TRUE(texto(w->txtTtotal).startsWith("00\n00\n"));
    // Once the fault is cleared, the next good reply empties the panel again.
    bus->instrument(1)->setFaults(SimFaults{});
    vc.clock.advance(3000);
    EXPECT_EQ(w->statusPanel(1), "");
}

TEST_F(Mbt01Teste, AClickInAColumnPausesAndContinuarResumes)
{
    auto* w = abrir<frmMbt_01>();
    vc.clock.advance(750);
    ASSERT_EQ(escritos().size(), 1);
    // A click in Text3, the second column's values, sets FlgPausa.
    QTest::mouseClick(w->Text3->viewport(), Qt::LeftButton);
    EXPECT_TRUE(w->FlgPausa);
    w->Text6->setText("300");
    // While paused, 1500 ms pass without a request, yet the number column already follows the new
    // start of 300.
    vc.clock.advance(1500);
    EXPECT_EQ(escritos().size(), 1);
    EXPECT_TRUE(texto(w->Text1).startsWith("300\n"));
    // Command1 resumes the poll. The next tick asks for start 300 (bytes 1, 44) with the count of
    // 20 that the screen had without a settings file.
    w->Command1->click();
    vc.clock.advance(750);
    EXPECT_EQ(escritos().size(), 2);
    EXPECT_EQ(hex(escritos().last()), hex(withCrc(bytes({1, 3, 1, 44, 0, 20}))));
    // A click in a value column of pairs 1, 4 does not pause.
    QTest::mouseClick(w->txtTtotal->viewport(), Qt::LeftButton);
    EXPECT_FALSE(w->FlgPausa);
}

TEST_F(Mbt01Teste, EntriesNoRequestCanCarryAreNotSent)
{
    auto* w = abrir<frmMbt_01>();
    struct Caso {
        const char* r;
        const char* n;
        const char* painel;
    };
    const Caso casos[] = {{"70000", "10", "Endereço do Registro"}, {"1.5", "10", "Endereço do Registro"},
                          {"19", "0", "Número de Registros"},      {"19", "126", "Número de Registros"}};
    for (const Caso& c : casos) {
        w->Text6->setText(c.r);
        w->Text5->setText(c.n);
        vc.clock.advance(750);
        EXPECT_TRUE(escritos().isEmpty()) << c.r << " " << c.n;
        // The panel names the field that was refused.
        EXPECT_TRUE(w->statusPanel(1).startsWith(c.painel)) << w->statusPanel(1).toStdString();
    }
    // Paused, a valid entry clears the panel without a request.
    w->FlgPausa = true;
    w->Text6->setText("0");
    w->Text5->setText("125");
    vc.clock.advance(750);
    EXPECT_EQ(w->statusPanel(1), "");
    EXPECT_TRUE(escritos().isEmpty());
    w->FlgPausa = false;
    // After unpausing, a request for start 0 and count 125 (0x7D) goes out within the next ticks.
    vc.clock.advance(3000);
    ASSERT_FALSE(escritos().isEmpty());
    EXPECT_EQ(hex(escritos().first()), hex(withCrc(bytes({1, 3, 0, 0, 0, 125}))));
}

TEST_F(Mbt01Teste, SettingsMissingGiveHundredAndTwentyAndClosingWritesThem)
{
    auto* w = abrir<frmMbt_01>();
    // With no settings file, the entries start at 100 and 20.
    EXPECT_EQ(w->Text6->text(), "100");
    EXPECT_EQ(w->Text5->text(), "20");
    w->Text6->setText("19");
    w->Text5->setText("17");
    // Closing writes the current entries back to the settings file.
    fechar(w);
    EXPECT_EQ(ler("CnfMbt_02.dat"), "\"19\",\"17\"\r\n");
}

TEST_F(Mbt01Teste, TheUsersSettingsStayWhenThePortFails)
{
    gravar("CnfMbt_02.dat", "\"19\",\"17\"\r\n");
    // The port fails to open. The message about it is the only dialog, and the settings are still
    // read and written.
    ports.setOpenError(PortError::NoSuchPort);
    auto* w = abrir<frmMbt_01>();
    EXPECT_EQ(w->Text6->text(), "19");
    EXPECT_EQ(w->Text5->text(), "17");
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the port's one message
    fechar(w);
    EXPECT_EQ(ler("CnfMbt_02.dat"), "\"19\",\"17\"\r\n");
}

TEST_F(Mbt01Teste, ASharedAddressNoInstrumentHasAsksNothing)
{
    gravar("CnfMbt_02.dat", "\"19\",\"17\"\r\n");
    auto* w = abrir<frmMbt_01>();
    // Addresses 256, 257, 0, -1 and 32767 each send nothing and leave the instrument's eeprom as
    // it was. The panel names the refused address.
    for (int a : {256, 257, 0, -1, 32767}) {
        st.gEndereco = a;
        const QByteArray antes = inst(1).eeprom();
        vc.clock.advance(1500);
        EXPECT_TRUE(escritos().isEmpty()) << a;
        EXPECT_EQ(inst(1).eeprom(), antes) << a;
        EXPECT_EQ(w->statusPanel(1), "Endereço do instrumento inválido: " + QString::number(a)) << a;
    }
    // The poll goes on: a good address is asked at the next tick, and the
    // panel is cleared.
    st.gEndereco = 255;
    vc.clock.advance(750);
    ASSERT_EQ(escritos().size(), 1);
    // The CRC bytes are written out literally rather than computed with withCrc, so the frame's
    // checksum is checked independently.
    EXPECT_EQ(hex(escritos()[0]), hex(bytes({255, 3, 0, 19, 0, 17, 0x61, 0xDD})));
    EXPECT_EQ(w->statusPanel(1), "SEM RESPOSTA");   // nothing at 255 here
    st.gEndereco = 1;
    vc.clock.advance(3000);
    EXPECT_EQ(hex(escritos().last()), hex(bytes({1, 3, 0, 19, 0, 17, 0x74, 0x03})));
    EXPECT_EQ(w->statusPanel(1), "");
}
