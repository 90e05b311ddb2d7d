// The oscillography reader of the record commands (function 65) against the
// simulated ROQ300.
#include "roq300/roq300teste.h"
#include "roq300/oscillography/frmler_osc_01.h"
#include "roq300/oscillography/oscillographyfile.h"
#include "sim/roq300oscilografia.h"

using testbytes::bytes;

class LerOsc01Teste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        osc = Roq300Sim::oscilografia(inst());
    }
    // The sample requests heard (function 65, sub-code 8).
    std::vector<QByteArray> amostras()
    {
        std::vector<QByteArray> out;
        // Byte 2 is the sub-code, so function-65 frames of any other kind, such as header
        // requests, are dropped.
        for (const QByteArray& f : ouvidosFn(65))
            if (std::uint8_t(f[2]) == 8)
                out.push_back(f);
        return out;
    }
    // Sub-code 9 of these slots gets no reply.
    void cabecalhoMudo(std::vector<int> numeros)
    {
        // Each call replaces the single fault hook. The list is captured by value and matched
        // against byte 3, the slot, so only sub-code 9 requests for the listed slots go silent.
        inst().setFaultHook([=](const QByteArray& f) -> std::optional<SimFaults> {
            if (std::uint8_t(f[1]) == 65 && std::uint8_t(f[2]) == 9
                && std::find(numeros.begin(), numeros.end(), std::uint8_t(f[3])) != numeros.end())
                return mudo();
            // nullopt lets every other frame through to its normal reply.
            return std::nullopt;
        });
    }
    QString arquivo() { return dir.filePath(QStringLiteral("osc1.adc")); }
    std::shared_ptr<Roq300Sim::Oscilografia> osc;
};

TEST_F(LerOsc01Teste, ListaOsLugares)
{
    auto* t = abrir<frmLer_Osc_01>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Ler Oscilografia  ROQ300"));
    // There is one entry per slot 0..5. Slot 0 holds no record, and Text3 ends on the last slot
    // listed.
    ASSERT_EQ(t->Combo1->count(), 6);
    EXPECT_EQ(t->Combo1->itemText(0), QStringLiteral(" 0 -  Não possui oscilografia "));
    EXPECT_EQ(t->Combo1->itemText(1), QStringLiteral(" 1 -  04 / 07 / 2005   --   21 : 36 : 40,500"));
    EXPECT_EQ(t->Combo1->itemText(5), QStringLiteral(" 5 -  31 / 12 / 2024   --   08 : 00 : 00,250"));
    EXPECT_EQ(t->Text3->text(), QStringLiteral("5"));
    const auto f = ouvidos();
    // There is one header request per slot. The third one asks for slot 2 with sub-code 9.
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(testbytes::hex(f[2]), testbytes::hex(withCrc(bytes({1, 65, 9, 2}))));
    EXPECT_FALSE(t->Command5->isVisible());
}

TEST_F(LerOsc01Teste, ListagemQueParaNoLugar3)
{
    // A silent slot 3 stops the listing there: only slots 0..2 are listed, Text3 shows the last
    // one listed, and the status panel reports Msg044.
    cabecalhoMudo({3});
    auto* t = abrir<frmLer_Osc_01>();
    EXPECT_EQ(t->Combo1->count(), 3);
    EXPECT_EQ(t->Text3->text(), QStringLiteral("2"));
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    // Refreshing with slot 0 silent lists nothing, and Text3 keeps the slot typed by hand.
    cabecalhoMudo({0});
    t->Text3->setText(QStringLiteral("4"));
    t->Command4->click();
    EXPECT_EQ(t->Combo1->count(), 0);
    EXPECT_EQ(t->Text3->text(), QStringLiteral("4"));
    EXPECT_EQ(t->Label3->text(), QStringLiteral(" Lendo cabeçario"));
}

TEST_F(LerOsc01Teste, LeOLugar1EmPedacos)
{
    auto* t = abrir<frmLer_Osc_01>();
    t->Text3->setText(QStringLiteral("1"));
    // Clears the records so that the frames checked below are only those of the read-out.
    inst().clearRecords();
    dlg->answerFile(arquivo(), 2);
    // The read-out starts with a function-3 scale read, then asks for the slot-1 header, then
    // sends the sample requests.
    ASSERT_TRUE(t->Command1_Click());
    EXPECT_EQ(t->Label3->text(), QStringLiteral(" Fim"));
    EXPECT_EQ(testbytes::hex(ouvidos()[0]), testbytes::hex(withCrc(bytes({1, 3, 0, 77, 0, 20, 0}))));
    EXPECT_EQ(testbytes::hex(ouvidos()[1]), testbytes::hex(withCrc(bytes({1, 65, 9, 1}))));
    const auto a = amostras();
    // The 324 requests are 6 channels of 54 chunks each. The 53 full chunks of 120 cover 6360
    // samples and the last chunk carries 40, so 6400 in all.
    ASSERT_EQ(a.size(), 324u);
    EXPECT_EQ(testbytes::hex(a[0]), testbytes::hex(withCrc(bytes({1, 65, 8, 0, 0, 1, 0, 0, 120, 0}))));
    // the last chunk of a channel: 40 samples at 53 x 120
    EXPECT_EQ(testbytes::hex(a[53]), testbytes::hex(withCrc(bytes({1, 65, 8, 0, 0, 1, 24, 216, 40, 0}))));
    // The last request of all again starts at offset 6360 for 40 samples. Only bytes 3 and 4
    // differ from request 53.
    EXPECT_EQ(testbytes::hex(a[323]), testbytes::hex(withCrc(bytes({1, 65, 8, 1, 2, 1, 24, 216, 40, 0}))));
    const auto f = OscillographyFile::ler(arquivo());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cabecalho[20], 0u);
    EXPECT_EQ(f->cabecalho[26], 6510u);
    EXPECT_EQ(f->cabecalho[27], 3200u);
    EXPECT_EQ(f->cabecalho[36], 0u);
    EXPECT_TRUE(f->marcaValida());
    // Rows 119/120 straddle the first chunk boundary. Row 6359 ends the last full chunk and 6399
    // ends the record. All six channels are checked against the simulator's sample formula for
    // record 1.
    for (int c = 0; c < 6; ++c)
        for (int i : {0, 1, 119, 120, 6359, 6399})
            EXPECT_EQ(f->amostras[std::size_t(i)][std::size_t(c)],
                      std::int16_t(Roq300Sim::Oscilografia::amostra(1, c, i))) << c << " " << i;
}

TEST_F(LerOsc01Teste, LugarVazioEQuartoEnvioNaoGravam)
{
    auto* t = abrir<frmLer_Osc_01>();
    // Slot 0 is empty, so the read-out stops before any save dialog.
    t->Text3->setText(QStringLiteral("0"));
    EXPECT_FALSE(t->Command1_Click());
    EXPECT_EQ(t->Label3->text(), QStringLiteral("Não possui oscilografia "));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    // three silences on one chunk, then a reply: the read-out still ends
    t->Text3->setText(QStringLiteral("1"));
    int vistas = 0;
    // Matches sample requests whose byte 7, the low byte of the offset, is 240; this first happens
    // on the third chunk, at offset 240. vistas counts every match, muted or not.
    inst().setFaultHook([&](const QByteArray& f) -> std::optional<SimFaults> {
        if (std::uint8_t(f[1]) == 65 && std::uint8_t(f[2]) == 8 && std::uint8_t(f[7]) == 240 && ++vistas <= 3)
            return mudo();
        return std::nullopt;
    });
    EXPECT_FALSE(t->Command1_Click());
    // Four matches mean that chunk was sent four times and no later request with that low byte
    // followed. The read-out stopped without a file and hid its progress bar.
    EXPECT_EQ(vistas, 4);
    EXPECT_FALSE(t->ProgressBar1->isVisible());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    // a slot outside 0..5 sends nothing
    t->Text3->setText(QStringLiteral("6"));
    inst().clearRecords();
    EXPECT_FALSE(t->Command1_Click());
    // For slot 6 nothing reaches the simulator; only the message is shown.
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Escolha uma oscilografia de 0 a 5"));
}

TEST_F(LerOsc01Teste, ApagarEDisparar)
{
    auto* t = abrir<frmLer_Osc_01>();
    t->Text3->setText(QStringLiteral("2"));
    inst().clearRecords();
    // Cancelling the erase prompt sends nothing.
    dlg->answerMsg(MsgResult::Cancel);
    t->Command2->click();
    EXPECT_TRUE(ouvidos().empty());
    dlg->answerMsg(MsgResult::Ok);
    t->Command2->click();
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Deseja apagar oscilografia 2"));
    // Sub-code 10 carries the slot number, and only slot 2 becomes free in the simulator.
    EXPECT_EQ(testbytes::hex(ouvidos().back()), testbytes::hex(withCrc(bytes({1, 65, 10, 2}))));
    EXPECT_FALSE(osc->lugares[2].ocupado);
    EXPECT_TRUE(osc->lugares[1].ocupado);
    dlg->answerMsg(MsgResult::Ok);
    t->Command3->click();
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Deseja disparar uma oscilografia "));
    // Triggering sends sub-code 30 with 5, and the simulator fills slot 0, which was the empty
    // one.
    EXPECT_EQ(testbytes::hex(ouvidos().back()), testbytes::hex(withCrc(bytes({1, 65, 30, 5}))));
    EXPECT_TRUE(osc->lugares[0].ocupado);
    EXPECT_EQ(t->Combo1->itemText(0), QStringLiteral(" 0 -  Não possui oscilografia "));   // not listed again
}
