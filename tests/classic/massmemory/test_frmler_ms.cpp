// The mass-memory test reader against simulated memories of the four models,
// in virtual time.
#include "massatela.h"

#include "classic/massmemory/frmler_ms.h"

using namespace massatela;

class LerMs : public MassaTela {
protected:
    frmLer_MS* abrir()
    {
        tela = Screen::mostrar<frmLer_MS>(st);
        return tela;
    }
    // The text box shows the read-out's CR LF line ends as line breaks.
    QString texto() { return tela->Text1->toPlainText().replace("\n", "\r\n"); }
    QPointer<frmLer_MS> tela;
};

TEST_F(LerMs, OpensOnTheRoq300ModelWithRecordControlsDisabled)
{
    kavG3();
    abrir();
    EXPECT_EQ(tela->windowTitle(), "Ler Memoria de Massa KAV144");
    // The third model button is checked at open, and modelo reads ROQ300 before any exchange.
    EXPECT_TRUE(tela->Option2[2]->isChecked());
    EXPECT_EQ(tela->modelo, "ROQ300");
    // Every control that reads or steps through records stays off until Ler Info has set the
    // geometry, while reset (Command7) and the list (Command5) are usable at once.
    for (QWidget* w : std::initializer_list<QWidget*>{tela->HScroll1, tela->HScroll2, tela->Command6, tela->Command1,
                                                      tela->Command3, tela->Command4})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(tela->Command7->isEnabled());
    EXPECT_TRUE(tela->Command5->isEnabled());
    for (QRadioButton* o : tela->Option1)
        EXPECT_FALSE(o->isChecked());
    EXPECT_TRUE(inst().requests().empty());
}

TEST_F(LerMs, LerInfoShowsTheGeometryInDecimalAndHex)
{
    // N = 4 and pointer P = 1000. Labels 1 and 2 show them in decimal, labels 3 and 4 show the
    // high and low bytes of 1000 (3 and 232), label 5 shows the word in hex (3E8), and labels 6
    // and 7 show its bytes in hex.
    kavG3({4, 1000, {100, 106}});
    abrir();
    tela->Option2[1]->setChecked(true);
    tela->Command2_Click();
    for (auto [k, t] : std::initializer_list<std::pair<int, const char*>>{
             {1, "4"}, {2, "1000"}, {3, "3"}, {4, "232"}, {5, "3E8"}, {6, "3"}, {7, "E8"}})
        EXPECT_EQ(tela->Label[std::size_t(k)]->text(), t) << k;
    // With this model S = N + 2 = 6 words per record.
    EXPECT_EQ(tela->S, 6);
    EXPECT_EQ(tela->HScroll1->maximum(), 10239);
    EXPECT_TRUE(tela->Command6->isEnabled());
    // Scales, the list in RAM, the information.
    const auto& req = inst().requests();
    // Exactly three requests are expected; any extra exchange would shift the index checks below.
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0].frame, withCrc(hex("01 03 00 50 00 45")));
    EXPECT_EQ(req[1].frame, withCrc(hex("01 42 42 6F 00 20")));
    EXPECT_EQ(req[2].frame, withCrc(hex("01 03 00 B6 00 05")));
    // "Ler MmMS" right after reads R = 0, the slot at P itself; "<<" three
    // times reads P - 3 S.
    tela->Option1[1]->setChecked(true);
    tela->Command1_Click();
    EXPECT_EQ(enderecoPedido(inst().requests().back().frame), 1000);
    tela->Command3_Click();
    tela->Command3_Click();
    tela->Command3_Click();
    tela->Command1_Click();
    // Three presses of Command3 raise R to 3, so the address is 1000 - 3 x 6 = 982, which is shown
    // as 3D6.
    EXPECT_EQ(enderecoPedido(inst().requests().back().frame), 1000 - 18);
    // Record 3: date word 0x0300, time word 0x0303.
    EXPECT_TRUE(texto().endsWith("3D6 - \t03, \t00, \t03, \t03, \t00, \tCB, \t01, \t2F, \t01, \t93, \t01, \tF7, \t\r\n"))
        << texto().toStdString();
    // Command4 lowers R to 2 (address 1000 - 12 = 988 = 0x3DC), and Option1[0] switches the byte
    // columns from hex to three-digit decimal.
    tela->Command4_Click();
    tela->Option1[0]->setChecked(true);
    tela->Command1_Click();
    EXPECT_TRUE(texto().endsWith("3DC - \t002, \t000, \t002, \t002, \t000, \t202, \t001, \t046, \t001, \t146, \t001, \t246, \t\r\n"));
}

TEST_F(LerMs, ModelChoosesListRequestLayoutAndSize)
{
    // With an EEPROM list and four-word layout, the list request becomes function 0x43 at 0x03AF,
    // and S = N + 4 = 6 instead of N + 2.
    SimMassa::Memoria m{2, 1000, {100, 106}};
    m.lista = SimMassa::Lista::Eeprom;
    m.quatroPalavras = true;
    kavG3(m);
    abrir();
    tela->Command2_Click();
    EXPECT_EQ(inst().requests()[1].frame, withCrc(hex("01 43 03 AF 00 20")));
    EXPECT_EQ(tela->S, 6);
    EXPECT_EQ(tela->HScroll1->maximum(), 10239);
    EXPECT_TRUE(texto().isEmpty());
    // Start bar 3, end bar 1: moving the bar reads record 3, then Command6 reads records 2 and 1
    // at 1000 - 12 = 0x3DC and 1000 - 6 = 0x3E2, with record 1 printed last.
    tela->HScroll1->setValue(3);
    tela->HScroll2->setValue(1);
    tela->Command6_Click();
    const auto regs = pedidos(inst(), 65, 3);
    ASSERT_EQ(regs.size(), 3u);   // the bar moved, then records 2 and 1
    EXPECT_EQ(regs.back(), withCrc(hex("01 41 03 03 E2 00 06")));
    EXPECT_EQ(texto(), QStringLiteral("End\t HH \t HL \t LH \t LL \tU1N\tI1\t\r\n"
                                      "__\t__\t__\t__\t__\tV\tA\t\r\n"
                                      "3DC - \t00008  \t00009  \t00010  \t00011  \t2.9;  \t0.153;  \t\r\n"
                                      "3E2 - \t00004  \t00005  \t00006  \t00007  \t2.9;  \t0.153;  \t\r\n"));
    // R ends on the last record read, and the hidden progress bar's maximum keeps the number of
    // records in the run.
    EXPECT_EQ(tela->R, 1);
    EXPECT_FALSE(tela->ProgressBar1->isVisible());
    EXPECT_EQ(tela->ProgressBar1->maximum(), 2);
    // A model change takes effect at the next "Ler Info".
    tela->Option2[3]->setChecked(true);
    EXPECT_EQ(tela->S, 6);
    tela->Command2_Click();
    EXPECT_EQ(tela->S, 4);
}

TEST_F(LerMs, EvenNumberingOfTheKav144)
{
    // With the first model, the start bar is set to 1 before Ler Info and to 2 after it, and
    // Command6 then reads only record 1, at 1000 - 6 = 0x3E2.
    kavG3({4, 1000, {154, 155, 156, 130}});
    abrir();
    tela->Option2[0]->setChecked(true);
    tela->HScroll1->setValue(1);
    tela->Command2_Click();
    tela->HScroll1->setValue(2);
    tela->Command6_Click();
    // Record 1: energy words 201, 301, 401 and Q2 (130) = 501 x 600/16384.
    EXPECT_EQ(texto(), QStringLiteral("End\tData\tHora\tEPC\tQ2\t\r\n__\t__\t__\tkWh\tvar\t\r\n"
                                      "3E2 - \t01 / 00  \t01 : 01  \t201301.401;  \t18.3;  \t\r\n"));
    tela->Option1[2]->setChecked(true);
    tela->Command1_Click();
    // Option1[2] prints the three energy words run together, without the points.
    EXPECT_TRUE(texto().endsWith("3E2 - \t01 / 00  \t01 : 01  \t201301401;  \t18.3;  \t\r\n"));
    tela->Command5_Click();
    EXPECT_EQ(inst().requests().back().frame, withCrc(hex("01 42 42 6F 00 20")));
    // Command5 re-reads the list with function 0x42 and replaces the text with a header alone, in
    // which EPC appears three times.
    EXPECT_EQ(texto(), "End\tData\tHora\tEPC\tEPC\tEPC\tQ2\t");
}

TEST_F(LerMs, StartNotAboveEndShowsTheErrorBox)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    tela->Text1->setPlainText("antes");
    // Record requests are counted before the click to show that the error path sends none.
    const std::size_t antes = pedidos(inst(), 65, 3).size();
    tela->Command6_Click();
    EXPECT_EQ(dlg->lastMsg().text, "Inicio <= Final\rAjustrar o Scroll Bar de Inicio e de Final");
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(texto(), "antes");
    EXPECT_EQ(pedidos(inst(), 65, 3).size(), antes);
}

TEST_F(LerMs, RangeReadStopsAtARecordThatFailsTwice)
{
    // N = 2 gives S = 4. The hook fails every request for record 2 at 1000 - 8, so its second try
    // fails too, and the run stops after records 4 and 3.
    kavG3({2, 1000, {100, 106}});
    abrir();
    tela->Option2[1]->setChecked(true);
    tela->Command2_Click();
    tela->HScroll1->setValue(5);
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        if (funcao(fr, 65, 3) && enderecoPedido(fr) == 1000 - 2 * 4)
            return semResposta();
        return std::nullopt;
    });
    tela->Command6_Click();
    // The message names the failing record and how many records were read before it.
    EXPECT_EQ(dlg->lastMsg().text, "NO ANSWER\nRegistro 2\nRegistros lidos: 2");
    const QStringList linhas = texto().split("\r\n");
    ASSERT_EQ(linhas.size(), 5);   // two header lines, records 4 and 3, and the end
    EXPECT_TRUE(linhas[2].startsWith("3D8 - \t04 / 00"));
    EXPECT_TRUE(linhas[3].startsWith("3DC - \t03 / 00"));
    EXPECT_TRUE(tela->Command6->isEnabled());
}

TEST_F(LerMs, FailedHeaderReadsLeaveTheTextAndReadNoRecord)
{
    kavG3();
    abrir();
    tela->Option2[1]->setChecked(true);
    tela->Command2_Click();
    tela->HScroll1->setValue(4);
    tela->Text1->setPlainText("antes");
    // Every function 66 request, the list read, goes unanswered.
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        if (funcao(fr, 66))
            return semResposta();
        return std::nullopt;
    });
    const std::size_t antes = pedidos(inst(), 65, 3).size();
    tela->Command6_Click();
    EXPECT_EQ(pedidos(inst(), 65, 3).size(), antes);
    EXPECT_EQ(texto(), "antes");
    // Command5 also depends on the list read and leaves the text alone.
    tela->Command5_Click();
    EXPECT_EQ(texto(), "antes");
    // "Ler MmMS" without a reply appends nothing.
    inst().setFaults(semResposta());
    tela->Option1[0]->setChecked(true);
    tela->Command1_Click();
    EXPECT_EQ(texto(), "antes");
}

TEST_F(LerMs, RecordsAFrameCannotCarryKeepTheRecordControlsOff)
{
    // N = 254 needs 256 words per record, so Ler Info shows the numbers but enables no record
    // control and reads no record.
    kavG3({254, 1000, {100}});
    abrir();
    tela->Option2[1]->setChecked(true);
    tela->Command2_Click();
    EXPECT_EQ(tela->Label[1]->text(), "254");
    EXPECT_EQ(tela->Label[2]->text(), "1000");
    EXPECT_EQ(tela->S, 256);
    EXPECT_FALSE(tela->Command6->isEnabled());
    EXPECT_FALSE(tela->Command1->isEnabled());
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_TRUE(pedidos(inst(), 65, 3).empty());
    // N = 120 is uncapped here: 122 words a record.
    kavG3({120, 1000, {100}});
    tela->Command2_Click();
    EXPECT_EQ(tela->S, 122);
    EXPECT_EQ(tela->HScroll1->maximum(), 503);
    tela->Option1[0]->setChecked(true);
    tela->Command1_Click();
    // Byte 6 of the record request is its word count.
    EXPECT_EQ(std::uint8_t(pedidos(inst(), 65, 3).back()[6]), 122);
}

TEST_F(LerMs, RecordIndexStaysInTheRing)
{
    kavG3({4, 1000, {100}});
    abrir();
    tela->Option2[1]->setChecked(true);
    tela->Command2_Click();
    // Command4 at R = 0 and Command3 at the bar's maximum both leave R where it is.
    tela->Command4_Click();
    EXPECT_EQ(tela->R, 0);
    tela->HScroll1->setValue(10239);
    tela->Command3_Click();
    EXPECT_EQ(tela->R, 10239);
}

TEST_F(LerMs, ResetClearsTheMemoryWithoutAsking)
{
    kavG3({4, 1000, {100}});
    // The memory moves to address 5, so the reset frame must take its address from gEndereco.
    st.gEndereco = 5;
    bus->remove(1);
    SimInstrument& i = bus->add(5);
    SimMassa::memoria(i, {4, 1000, {100}});
    abrir();
    tela->Command7_Click();
    // The reset frame is compared with no CRC appended.
    EXPECT_EQ(i.requests().back().frame, hex("05 41 04 50 52"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // Register 183 and mass word 990 both read zero afterwards, and no confirmation box was shown.
    EXPECT_EQ(i.reg(183), 0);
    EXPECT_EQ(i.massa()[990], 0);
    EXPECT_EQ(tela->statusPanel(1), "");
}
