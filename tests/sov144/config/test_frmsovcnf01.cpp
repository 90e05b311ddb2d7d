// The SOV144 thermal image screen against the simulated SOV144.
#include "../sovteste.h"

#include "sov144/config/frmsovcnf01.h"
#include "sov144/config/imagemtermica.h"

using namespace roq300teste;
using Fim = frmSOVCnf_01::Fim;

namespace {
// QLineEdit::setText does not emit textEdited, so the helper emits it by hand to reach the
// screen's handlers the way a user's typing would.
void digitar(QLineEdit* c, const QString& t)
{
    c->setText(t);
    emit c->textEdited(c->text());
}
// QComboBox::setCurrentIndex does not emit activated, which Qt only sends on user interaction, so
// the helper emits it to drive the screen's selection handlers.
void escolher(QComboBox* c, int i)
{
    c->setCurrentIndex(i);
    emit c->activated(i);
}
} // namespace

TEST(ImagemTermica, EntriesAndScaling)
{
    using namespace ImagemTermica;
    struct Caso {
        const char* texto;
        int casas;
        long long valor;
    };
    const Caso casos[] = {
        {"30", 1, 300},   {"30.0", 1, 300},  {"30,00", 1, 300}, {"30.05", 1, 300}, {"30,15", 1, 302},
        {"30.15", 1, 302}, {"1.234", 1, 12}, {"-5", 1, -50},    {"5", 3, 5000},    {"5.0", 3, 5000},
        {"0.0005", 3, 0},  {"0.0015", 3, 2},
    };
    // Rounding sends ties to the even neighbour: "30.05" at one decimal is 300.5, giving 300, and
    // "30.15" is 301.5, giving 302. The same holds at three decimals, where "0.0005" gives 0 and
    // "0.0015" gives 2. Comma and point both work as the separator.
    for (const Caso& c : casos) {
        const auto e = lerEntrada(QString::fromLatin1(c.texto));
        ASSERT_TRUE(e) << c.texto;
        EXPECT_EQ(escalar(*e, c.casas), c.valor) << c.texto;
    }
    // Empty text and text with no digits give no entry at all, not a zero.
    EXPECT_FALSE(lerEntrada(QString()));
    EXPECT_FALSE(lerEntrada(QStringLiteral("abc")));
    // The mantissa keeps every typed digit, and decimais counts the digits after the separator, so
    // "12,50" gives 1250 with 2 decimals rather than 125 with 1.
    const auto e = lerEntrada(QStringLiteral("12,50"));
    EXPECT_EQ(e->mantissa, 1250);
    EXPECT_EQ(e->decimais, 2);
    // inteiro truncates rather than rounds ("12,9" gives 12) and yields 0 when nothing can be
    // read.
    EXPECT_EQ(inteiro(QStringLiteral("100.0")), 100);
    EXPECT_EQ(inteiro(QStringLiteral("12,9")), 12);
    EXPECT_EQ(inteiro(QStringLiteral("abc")), 0);
    EXPECT_EQ(indice(1, 13), 62);   // winding 1's alarm at 562
}

class TermicaTeste : public SovTeste {
protected:
    frmSOVCnf_01* abrirTela()
    {
        tela = abrir<frmSOVCnf_01>();
        return tela;
    }
    // Reads a big-endian 16-bit word from the working block, whose byte 0 is address 500, and
    // makes it signed. For example, bytes 255,251 give 65531, which becomes -5.
    int palavraEm(int endereco) const
    {
        const QByteArray& b = tela->BlocoTrab();
        const int i = endereco - 500;
        const int w = (std::uint8_t(b[i]) << 8) | std::uint8_t(b[i + 1]);
        return w > 32767 ? w - 65536 : w;
    }
    // QPointer becomes null once the screen is deleted, which lets the configure test check that
    // the window really closed.
    QPointer<frmSOVCnf_01> tela;
};

TEST_F(TermicaTeste, LoadingShowsTheTransformerTheFirstWindingAndTheOil)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar  SOV144"));
    // The first request on opening is the function-67 read of 144 bytes from 1,244, which as a
    // big-endian word is 500, the same base palavraEm subtracts.
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 67, 1, 244, 0, 144}))));
    EXPECT_EQ(tela->TabStrip1->tabText(2), QStringLiteral("Saída Digital"));
    EXPECT_EQ(tela->Combo1->currentText(), QStringLiteral(" ABNT"));
    EXPECT_EQ(tela->Combo2->currentText(), QStringLiteral(" 2"));
    EXPECT_EQ(tela->Combo3->currentText(), QStringLiteral(" 65"));
    EXPECT_EQ(tela->Combo4->currentText(), QStringLiteral(" ONAF <=133%"));
    EXPECT_EQ(tela->Combo10->currentText(), QStringLiteral(" 2"));
    EXPECT_EQ(tela->Text1->text(), dec("25.0"));
    EXPECT_EQ(tela->Text2->text(), dec("1.3"));
    EXPECT_EQ(tela->Text3->text(), QStringLiteral("420"));
    EXPECT_EQ(tela->Text4->text(), dec("300.0"));
    EXPECT_EQ(tela->Label20->text(), QStringLiteral(" [ A]"));
    EXPECT_EQ(tela->Text5->text(), dec("250.0"));
    EXPECT_EQ(tela->Text6->text(), dec("5.000"));
    EXPECT_EQ(tela->Text7->text(), QStringLiteral("90"));
    EXPECT_EQ(tela->Text10->text(), QStringLiteral("100"));
    EXPECT_EQ(tela->Text12->text(), dec("5.0"));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(TermicaTeste, WindingsAndOutputSourcesChooseTheSection)
{
    abrirTela();
    // Selecting the second winding reloads the fields from that winding's section, here with a
    // gradient of 26.0.
    escolher(tela->Combo5, 1);
    EXPECT_EQ(tela->Text1->text(), dec("26.0"));
    const struct {
        const char* texto;
        int palavra;
        const char* fica;
    } decimos[] = {{"30", 300, "30"},      {"30,0", 300, "30,0"},  {"30.00", 300, "30.00"}, {"30.05", 300, "30.05"},
                   {"30.15", 302, "30.15"}, {"30,15", 302, "30,15"}, {"60.0", 600, "60.0"},   {"60.1", 0, "0"}};
    // The box keeps the text as typed while the word gets the rounded tenths. Past 600 tenths, the
    // word and the box both fall to 0. Winding 1's gradient sits at 536, so winding 2's at 572 is
    // 36 further on.
    for (const auto& c : decimos) {
        digitar(tela->Text1, QString::fromLatin1(c.texto));
        EXPECT_EQ(palavraEm(572), c.palavra) << c.texto;
        EXPECT_EQ(tela->Text1->text(), QString::fromLatin1(c.fica)) << c.texto;
    }
    // The hot-spot limit lies between 2.0 and 2.1. Anything above it is stored as 0, and the box
    // is reset to "0".
    digitar(tela->Text2, QStringLiteral("2.0"));
    EXPECT_EQ(palavraEm(574), 20);
    digitar(tela->Text2, QStringLiteral("2.1"));
    EXPECT_EQ(palavraEm(574), 0);
    EXPECT_EQ(tela->Text2->text(), QStringLiteral("0"));
    // IEC/ANSI: the next entry goes to the other hot-spot field.
    escolher(tela->Combo1, 1);
    digitar(tela->Text2, QStringLiteral("1.5"));
    EXPECT_EQ(palavraEm(576), 15);
    EXPECT_EQ(palavraEm(574), 0);

    // Changing the output source reloads Text7 from the chosen source's data.
    escolher(tela->Combo7, 3);
    EXPECT_EQ(tela->Text7->text(), QStringLiteral("103"));
    digitar(tela->Text10, QStringLiteral("115"));
    EXPECT_EQ(palavraEm(634), 115);
    // 30.1 is beyond Text12's range, so both the word and the box fall to 0.
    digitar(tela->Text12, QStringLiteral("30.1"));
    EXPECT_EQ(palavraEm(638), 0);
    EXPECT_EQ(tela->Text12->text(), QStringLiteral("0"));
}

// Any typed text gives the field a value or the refusal: digits beyond the
// twelfth, however many decimals follow, are dropped without moving the
// point, and a field never takes a value outside its range.
TEST_F(TermicaTeste, LongAndHostileEntriesInTheScaledFields)
{
    abrirTela();
    const QString zeros300 = QStringLiteral("0.") + QString(300, QLatin1Char('0')) + QLatin1Char('1');
    const struct {
        QString texto;
        int decimos;    // GradTemp (tenths, 0..600) at 536
        int milesimos;  // ISec (thousandths, 0..20000) at 554
    } casos[] = {
        {QStringLiteral("30.150000000000000"), 302, 0},
        {QStringLiteral("1.0000000000000000000000001"), 10, 1000},
        {QStringLiteral("1.00000000000000000000000000000000000009"), 10, 1000},
        {zeros300, 0, 0},
        {QStringLiteral("9999999999999999999"), 0, 0},
        {QStringLiteral("9999999999999999999999999"), 0, 0},
        {QStringLiteral("1e308"), 0, 0},   // "e" is skipped: 1308, beyond both
        {QStringLiteral("-1e308"), 0, 0},
        {QStringLiteral("2147483648"), 0, 0},
        {QStringLiteral("4294967296"), 0, 0},
        {QStringLiteral("9223372036854775808"), 0, 0},
        {QStringLiteral("18446744073709551616"), 0, 0},
        {QStringLiteral("65536"), 0, 0},
        {QStringLiteral("-0"), 0, 0},
        {QStringLiteral("1e"), 10, 1000},
        {QStringLiteral("."), 0, 0},
        {QString(300, QLatin1Char('9')), 0, 0},
        {QStringLiteral("abc"), 0, 0},
        {QString(), 0, 0},
        {QStringLiteral("20"), 200, 20000},
    };
    // Each text goes into a tenths field and a thousandths field. "20" fits both (200 and 20000),
    // while large numbers overflow one or both and give 0.
    for (const auto& c : casos) {
        digitar(tela->Text1, c.texto);
        EXPECT_EQ(palavraEm(536), c.decimos) << c.texto.left(40).toStdString();
        digitar(tela->Text6, c.texto);
        EXPECT_EQ(palavraEm(554), c.milesimos) << c.texto.left(40).toStdString();
    }
}

TEST_F(TermicaTeste, CurrentsAndStoredValuesOutsideTheRanges)
{
    // Byte 507 is block index 7. The screen shows no cooling selection, but the stored 9 is kept,
    // as checked at the end of this test.
    inst().eeprom()[507] = char(9);   // cooling 9: no such list position
    abrirTela();
    EXPECT_EQ(tela->Combo4->currentIndex(), -1);
    // The current is stored as mantissa and decimal count: 1250 at bytes 44–45 and 2 at byte 47.
    // "-5" becomes 255,251 in two's complement, with 0 decimals.
    digitar(tela->Text4, QStringLiteral("12,50"));
    EXPECT_EQ(palavraEm(544), 1250);
    EXPECT_EQ(std::uint8_t(tela->BlocoTrab()[47]), 2);
    digitar(tela->Text4, QStringLiteral("-5"));
    EXPECT_EQ(std::uint8_t(tela->BlocoTrab()[44]), 255);
    EXPECT_EQ(std::uint8_t(tela->BlocoTrab()[45]), 251);
    EXPECT_EQ(std::uint8_t(tela->BlocoTrab()[47]), 0);
    digitar(tela->Text4, QString());   // an emptied box leaves the field
    EXPECT_EQ(palavraEm(544), -5);
    // 40000 is outside Text5's range, so it gives 0 in both the field and the box.
    digitar(tela->Text5, QStringLiteral("40000"));
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("0"));
    EXPECT_EQ(palavraEm(550), 0);
    digitar(tela->Text6, QStringLiteral("5"));
    EXPECT_EQ(palavraEm(554), 5000);
    // The unit choice is stored at 548 and changes the label from A to kA.
    escolher(tela->Combo6, 1);
    EXPECT_EQ(palavraEm(548), 1);
    EXPECT_EQ(tela->Label20->text(), QStringLiteral(" [kA]"));

    escolher(tela->Combo5, 2);   // winding 3's gradient 70.0 is shown and kept
    EXPECT_EQ(tela->Text1->text(), dec("70.0"));
    // Winding 3's section is another 36 bytes on, at 608.
    EXPECT_EQ(palavraEm(608), 700);
    EXPECT_EQ(std::uint8_t(tela->BlocoTrab()[7]), 9);
}

TEST_F(TermicaTeste, ConfigureWritesTheBlockAppliesWaitsAndCloses)
{
    const QByteArray antes = inst().eeprom();
    abrirTela();
    escolher(tela->Combo7, 1);
    digitar(tela->Text10, QStringLiteral("115"));
    escolher(tela->Combo3, 0);
    inst().clearRecords();
    // The click must wait at least 3000 ms by Clock after the apply command before it returns
    // Feito.
    const qint64 t0 = Clock::instance().nowMs();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    EXPECT_GE(Clock::instance().nowMs() - t0, 3000);
    const auto o = ouvidos();
    // The write is 152 bytes: a 6-byte function-69 header at address 500, the 144-byte block, and
    // 2 CRC bytes. It is followed by the function-72 apply.
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].size(), 152);
    EXPECT_EQ(hex(o[0].left(6)), hex(bytes({1, 69, 1, 244, 0, 144})));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // After applying, the only EEPROM changes are the typed 115 at 563 and the Combo3 choice 0 at
    // 505.
    EXPECT_EQ(diferencas(roq->aplicada, com(antes, {{563, 115}, {505, 0}})).toStdString(), std::string());
    // flush runs the deferred deletion, after which the pointer is null.
    flush();
    EXPECT_TRUE(tela.isNull());
}

TEST_F(TermicaTeste, FailedReadBlocksAndAnUnacknowledgedWriteStaysOpen)
{
    // With the read unanswered, the screen shows Msg044 and defaults, disables configuring, and
    // still tracks winding and source choices. A click is then refused.
    falhar(67, 500, mudo());
    abrirTela();
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(tela->Text1->text(), QStringLiteral("30.0"));
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    escolher(tela->Combo5, 1);
    EXPECT_EQ(tela->EnrSel(), 2);
    escolher(tela->Combo7, 2);
    EXPECT_EQ(tela->FonteSaida(), 0);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    tela->close();
    flush();

    // Clearing the hook lets the next open read normally. Only the write is then left unanswered,
    // so no apply is sent, the screen stays open, and a single message is shown.
    inst().setFaultHook({});
    abrirTela();
    falhar(69, 500, mudo());
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_FALSE(tela->fechando());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}
