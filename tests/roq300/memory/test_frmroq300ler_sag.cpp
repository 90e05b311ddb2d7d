// "Ler Sag Swell 2", the older sag/swell reader, against the simulated ROQ300:
// function 65 sub-codes 11 and 12, the ".osc" file and "Decodificar".
#include "sagswellteste.h"

#include "roq300/memory/frmroq300ler_sag.h"

using namespace roq300teste;
using Fim = SagSwellTela::Fim;

class LerSagTeste : public SagSwellTeste<frmROQ300Ler_Sag> {
protected:
    // Puts the count in Text6, answers the save dialog with the file and filter index 2, then runs
    // the read.
    Fim lerRecentes(int n, const char* nome = "sag.osc")
    {
        tela->Text6->setText(QString::number(n));
        dlg->answerFile(caminho(nome), 2);
        return tela->Command3_Click();
    }
};

TEST_F(LerSagTeste, LoadingAndTheButtonThatDoesNothing)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ler Sag Swell  ROQ300"));
    EXPECT_EQ(tela->Command1->text(), QStringLiteral("Ler Memoria"));
    EXPECT_EQ(tela->Command6->text(), QStringLiteral("Apagar Sag"));
    EXPECT_EQ(tela->Label5->text(), QStringLiteral("Oscilografia"));
    EXPECT_EQ(tela->Text3->text(), QStringLiteral("0"));
    tela->Command1->click();
    // The button sends nothing, lists nothing and shows no message.
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(LerSagTeste, TheRawBlock)
{
    registros(60);
    // Record k, word j holds 16k + j, so 60 records make 360 words; word 5 of record 0 is set to
    // 65535.
    inst().sagSwell()[5] = 65535;   // word 6 of a record reads unsigned here
    abrirTela();
    ASSERT_EQ(tela->Command2_Click(), Fim::Feito);
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("360"));
    // The default block is address 0 with 120 words, listed as 20 lines of 6 words.
    EXPECT_EQ(hex(ouvidosFn(65).back().left(7)), hex(bytes({1, 65, 11, 0, 0, 0, 120})));
    QStringList l = tela->Text1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 20);
    // Each line shows the address, words 0 to 3, word 4 split into its high byte after " - " and
    // its low byte, then word 5 unsigned.
    EXPECT_EQ(l[0], " 0" + T + " 0" + T + " 1" + T + " 2" + T + " 3" + T + " -  0" + T + " 4" + T + " 65535" + T);
    EXPECT_EQ(l[19].left(5), " 114" + T);
    // 252 words at 300: one request, 42 lines.
    tela->Text2->setText(QStringLiteral("300"));
    tela->Text4->setText(QStringLiteral("252"));
    ASSERT_EQ(tela->Command2_Click(), Fim::Feito);
    // 300 is 0x012C, so the address bytes are 1 and 44.
    EXPECT_EQ(hex(ouvidosFn(65).back().left(7)), hex(bytes({1, 65, 11, 1, 44, 0, 252})));
    l = tela->Text1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 42);
    // Word 300 is record 50, so the words are 800 to 805, and 804 = 3 x 256 + 36 is shown as " -
    // 3" and 36.
    EXPECT_EQ(l[0], " 300" + T + " 800" + T + " 801" + T + " 802" + T + " 803" + T + " -  3" + T + " 36" + T + " 805" + T);
    // Out of range: refused with the range, nothing sent.
    inst().clearRecords();
    tela->Text4->setText(QStringLiteral("258"));
    EXPECT_EQ(tela->Command2_Click(), Fim::Recusado);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("múltiplo de 6 de 6 a 252")));
    EXPECT_TRUE(ouvidos().empty());
    // A block without a reply lists nothing new.
    tela->Text4->setText(QStringLiteral("120"));
    falhar(65, -1, mudo());
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    // The listing keeps the 42 lines of the earlier block.
    EXPECT_EQ(tela->Text1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 42);
}

TEST_F(LerSagTeste, TheNewestRecordsAndTheRing)
{
    struct Caso {
        int ponteiro, n;
        std::vector<std::pair<int, int>> pedidos;
        bool aviso;
    } casos[] = {
        {100, 10, {{40, 60}}, false},
        {300, 45, {{30, 120}, {150, 120}, {270, 30}}, false},
        {300, 40, {{60, 120}, {180, 120}}, false},
        {30, 10, {{65502, 60}}, true},
        {6, 21, {{65412, 120}, {65532, 6}}, true},   // 65532 is not past 65532
        {12, 21, {{65418, 120}, {2, 6}}, true},      // past it: back by 65536
        {40000, 10, {{39940, 60}}, false},           // the pointer is unsigned
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponteiro);
        registros(60);
        sag->ponteiro = c.ponteiro;
        abrirTela();
        inst().clearRecords();
        const int msgs = dlg->count(DialogCall::Kind::Msg);
        ASSERT_EQ(lerRecentes(c.n), Fim::Feito);
        EXPECT_EQ(leituras(), c.pedidos);
        // One message ends every read, and the warning comes first when the start was negative.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg) - msgs, c.aviso ? 2 : 1);
        if (c.aviso)
            EXPECT_EQ(dlg->callsOf(DialogCall::Kind::Msg).at(std::size_t(msgs)).text,
                      QStringLiteral("Endereço < 00 tratar informação "));
        EXPECT_EQ(tela->Text1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), c.n);
        EXPECT_EQ(tela->Label3->text(), QStringLiteral(" Fim"));
        // The file has 10 header lines and then one line per record.
        EXPECT_EQ(linhas(caminho("sag.osc")).size(), 10 + c.n);
        tela->close();
        flush();
    }
}

TEST_F(LerSagTeste, TheFileOfTenRecords)
{
    registros(60);
    sag->ponteiro = 100;
    abrirTela();
    ASSERT_EQ(lerRecentes(10), Fim::Feito);
    const QStringList l = linhas(caminho("sag.osc"));
    // 10 header lines and then the 10 records.
    ASSERT_EQ(l.size(), 20);
    EXPECT_EQ(l[0], QStringLiteral("01            03            40            03            232           00"
                                   "            03            00            01            19            136"
                                   "           00"));
    // 60 words, no marker.
    EXPECT_EQ(l[3].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(8, 2), (QStringList{"00", "60"}));
    EXPECT_EQ(l[4].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2, 2), (QStringList{"00", "00"}));
    // The record at word 40: words 100 .. 105 (record 6, from its word 4) ...
    EXPECT_EQ(l[10], QStringLiteral("00            100           00            101           00            112"
                                    "           00            113           00            114           00"
                                    "            115"));
    // ... and the line of the raw listing for it.
    EXPECT_EQ(tela->Text1->toPlainText().split(QLatin1Char('\n')).first(),
              " 40" + T + " 100" + T + " 101" + T + " 112" + T + " 113" + T + " -  0" + T + " 114" + T + " 115" + T);
}

TEST_F(LerSagTeste, AChunkWithoutReplyWritesNoFile)
{
    registros(60);
    sag->ponteiro = 300;
    abrirTela();
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        // With the pointer at 300 and 45 records, the chunks start at 30, 150 and 270; only the
        // one at 150 is muted.
        if (f.size() == 9 && f[1] == 65 && f[2] == 11 && std::uint8_t(f[4]) == 150)
            return mudo();
        return std::nullopt;
    });
    EXPECT_EQ(lerRecentes(45), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Sem resposta à leitura da memória. Nenhum arquivo foi gravado."));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_FALSE(QFile::exists(caminho("sag.osc")));
    EXPECT_TRUE(tela->Label3->text().isEmpty());
    // A failed read leaves Label3 empty and the button enabled again.
    EXPECT_TRUE(tela->Command3->isEnabled());
    // No write pointer: nothing read.
    dlg->clear();
    inst().clearRecords();
    // Register 269 is the write-pointer read, so with no reply there no sub-code 11 request is
    // sent.
    falhar(3, 269, mudo());
    EXPECT_EQ(lerRecentes(10), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg044"));
    EXPECT_TRUE(leituras().empty());
}

// The port goes away during a chunk: the port's box when it went, and the end
// of the read-out names the port, not the instrument.
TEST_F(LerSagTeste, AChunkOnAPortThatWentAwayNamesThePort)
{
    registros(60);
    sag->ponteiro = 300;
    abrirTela();
    SimPort* porta = ports.last();
    inst().setFaultHook([porta](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() == 9 && f[1] == 65 && f[2] == 11 && std::uint8_t(f[4]) == 150)
            Clock::instance().schedule(10, nullptr, [porta] { porta->lose(); });
        return std::nullopt;
    });
    EXPECT_EQ(lerRecentes(45), Fim::Falhou);
    // Settling runs the scheduled loss so that both message boxes have been shown.
    vc.clock.settle();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_TRUE(dlg->msgTexts().contains(QStringLiteral("Msg122\nCOM1: simulated device gone")));
    EXPECT_TRUE(dlg->msgTexts().contains(
        QStringLiteral("Leitura da memória interrompida: Msg122. Nenhum arquivo foi gravado.")));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_FALSE(QFile::exists(caminho("sag.osc")));
}

TEST_F(LerSagTeste, DecodingInfoAndErase)
{
    // 48 words are exactly the 8 records read below, so the read starts at address 0.
    sag->ponteiro = 48;
    inst().setRegs(77, {4400, 3, 2});   // 2 x 220 / 4.4: 100 V full scale
    abrirTela();
    ASSERT_EQ(lerRecentes(8), Fim::Feito);
    dlg->answerFile(caminho("sag.osc"), 2);
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    EXPECT_EQ(tela->NrEventosSag(), 8);
    // 9000 of 18543 counts for 100 V: 48.54; no prefix (unit byte 0).
    EXPECT_DOUBLE_EQ(tela->TabelaEventosSag()[0].valor, 48.54);
    EXPECT_TRUE(tela->Text1->toPlainText().startsWith("29/02/2000" + T + "10:00:00" + T + "000" + T + " Sag" + T + " 1"
                                                      + T + "48,5V"));

    ASSERT_EQ(tela->Command5_Click(), Fim::Feito);
    EXPECT_EQ(tela->Text7->text(), QStringLiteral("48"));
    const int mensagens = dlg->count(DialogCall::Kind::Msg);
    ASSERT_EQ(tela->Command6_Click(), Fim::Feito);
    // The erase shows no message, sends sub-code 12 with a zero address, and empties the
    // simulator's memory.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens);
    EXPECT_EQ(hex(ouvidosFn(65).back().left(5)), hex(bytes({1, 65, 12, 0, 0})));
    EXPECT_TRUE(inst().sagSwell().empty());
    // The table stays after the erase.
    tela->Combo1->setCurrentIndex(1);
    // Switching the combo to index 1 lists swells from the table that was decoded before the
    // erase.
    EXPECT_TRUE(tela->Text1->toPlainText().contains(QStringLiteral(" Swell")));
}
