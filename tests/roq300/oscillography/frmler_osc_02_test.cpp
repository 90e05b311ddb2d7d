// The oscillography reader of the register window against the simulated ROQ300.
#include "roq300/roq300teste.h"
#include "roq300/oscillography/frmler_osc_02.h"
#include "roq300/oscillography/oscillographyfile.h"
#include "sim/roq300oscilografia.h"

using testbytes::bytes;

// The reader writes commands with function 16 and gets answers through function-3 polls and block
// reads, so the helpers below pick those frames apart.
class LerOsc02Teste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        osc = Roq300Sim::oscilografia(inst());
    }
    // The window commands the simulator decoded, in the order received. The tests compare cmd and
    // its first four params.
    std::vector<SimInstrument::WindowCommand> comandos() { return inst().windowCommands(); }
    // The first registers of the function-3 reads heard, from `de` on.
    std::vector<int> leituras(int tamanho)
    {
        std::vector<int> out;
        // Only 8-byte frames count, which is a plain read request. Byte 5 is the low byte of the
        // register count and bytes 2..3 give the start register; for example, 1 and 243 give 499.
        for (const QByteArray& f : ouvidosFn(3))
            if (f.size() == 8 && std::uint8_t(f[5]) == tamanho)
                out.push_back((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3]));
        return out;
    }
    QString arquivo() { return dir.filePath(QStringLiteral("osc.adc")); }
    std::shared_ptr<Roq300Sim::Oscilografia> osc;
};

TEST_F(LerOsc02Teste, ListaOsSeisRegistros)
{
    auto* t = abrir<frmLer_Osc_02>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Ler Oscilografia  ROQ300"));
    // The main window stays enabled while this reader is open, unlike with the viewer.
    EXPECT_TRUE(main.isEnabled());
    ASSERT_EQ(t->Combo1->count(), 6);
    EXPECT_EQ(t->Combo1->itemText(0), QStringLiteral(" 1 -  Não possui oscilografia "));
    EXPECT_EQ(t->Combo1->itemText(1), QStringLiteral(" 2 -  04 / 07 / 2005   --   21 : 36 : 40,500"));
    EXPECT_EQ(t->Combo1->itemText(2), QStringLiteral(" 3 -  29 / 02 / 1972   --   00 : 00 : 00,000"));
    EXPECT_EQ(t->Combo1->itemText(4), QStringLiteral(" 5 -  29 / 02 / 2100   --   23 : 59 : 59,999"));
    // The last of six records is selected. Text3 shows the 1-based record number, so index 0 reads
    // 1.
    EXPECT_EQ(t->Combo1->currentIndex(), 5);
    EXPECT_EQ(t->Text3->text(), QStringLiteral("6"));
    t->Combo1->setCurrentIndex(0);
    EXPECT_EQ(t->Text3->text(), QStringLiteral("1"));
    // the command 31 with 4, 3, 2, 1 and the poll of 80 registers from 499
    const auto f = ouvidos();
    ASSERT_GE(f.size(), 2u);
    // A function-16 write to register 495 (1 × 256 + 239) of 5 registers, 10 bytes, whose first
    // register is the command 31.
    EXPECT_EQ(testbytes::hex(f[0]), testbytes::hex(withCrc(bytes({1, 16, 1, 239, 0, 5, 10, 0, 31, 0, 4, 0, 3, 0, 2, 0, 1}))));
    EXPECT_EQ(testbytes::hex(f[1]), testbytes::hex(withCrc(bytes({1, 3, 1, 243, 0, 80}))));
}

TEST_F(LerOsc02Teste, ListaOcupadaAteOQuintoPoll)
{
    struct Caso {
        int ocupado;
        int entradas;
    } casos[] = {{3, 6}, {4, 0}};
    for (const Caso& c : casos) {
        // The simulator answers that many polls as busy. Each case opens a fresh window on cleared
        // records.
        inst().setWindowBusyPolls(c.ocupado);
        inst().clearRecords();
        auto* t = abrir<frmLer_Osc_02>();
        EXPECT_EQ(t->Combo1->count(), c.entradas) << c.ocupado;
        // With three busy polls, the fourth poll answers and fills the list. With four, the reader
        // stops after five polls with an empty list, and Text3 shows 0.
        EXPECT_EQ(leituras(80).size(), std::size_t(std::min(c.ocupado + 1, 5)));
        EXPECT_EQ(t->Text3->text(), c.entradas ? QStringLiteral("6") : QStringLiteral("0"));
        // Closing and flushing lets the next case open a new window.
        t->close();
        flush();
    }
}

TEST_F(LerOsc02Teste, LeOsRegistro2EGravaOArquivo)
{
    auto* t = abrir<frmLer_Osc_02>();
    t->Combo1->setCurrentIndex(1);
    inst().clearRecords();
    dlg->answerFile(arquivo(), 2);
    // LerMemoria takes the number of samples to read; 6400 is a whole record.
    ASSERT_TRUE(t->LerMemoria(6400));
    // the scale read is nine bytes, its seventh 0
    EXPECT_EQ(testbytes::hex(ouvidos()[0]), testbytes::hex(withCrc(bytes({1, 3, 0, 77, 0, 20, 0}))));
    // block commands: record 2, phases 1..3, offsets 0, 1600, 3200, 4800;
    // 32 for the voltages, then 33 for the currents
    std::vector<std::array<int, 5>> esperados;
    for (int q = 0; q < 2; ++q)
        for (int p = 1; p <= 3; ++p)
            for (int o : {0, 1600, 3200, 4800})
                esperados.push_back({32 + q, 2, p, o, 1});
    std::vector<std::array<int, 5>> vistos;
    // Only commands 32 and up are block commands, so the command 31 sent at opening is left out.
    for (const auto& c : comandos())
        if (c.cmd >= 32)
            vistos.push_back({c.cmd, c.params[0], c.params[1], c.params[2], c.params[3]});
    // There are 24 block commands: 2 kinds × 3 phases × 4 offsets, each covering 1600 samples, in
    // that order.
    EXPECT_EQ(vistos, esperados);
    const std::vector<int> l = leituras(100);
    // Each block is read as 16 reads of 100 registers from 500. So 24 × 16 = 384 reads cover 24 ×
    // 1600 samples, which is 6400 per channel.
    ASSERT_EQ(l.size(), 384u);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(l[std::size_t(k)], 500 + 100 * k);
    EXPECT_EQ(t->Label3->text(), QStringLiteral(" Fim"));
    EXPECT_FALSE(t->ProgressBar1->isVisible());
    // the save dialog and the name shown
    const DialogCall s = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(s.filter, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc"));
    EXPECT_EQ(s.filterIndex, 2);
    EXPECT_EQ(dlg->lastMsg().text, arquivo());

    const auto f = OscillographyFile::ler(arquivo());
    ASSERT_TRUE(f);
    // Header words 22..27 are record 2's descriptor words 0..5 (index 1). So the period 6510 and
    // the trigger row 3200 are its last two words.
    for (int w = 0; w < 6; ++w)
        EXPECT_EQ(f->cabecalho[std::size_t(22 + w)], osc->descritor(1, w)) << w;
    EXPECT_EQ(f->cabecalho[26], 6510u);
    EXPECT_EQ(f->cabecalho[27], 3200u);
    EXPECT_TRUE(f->marcaValida());
    EXPECT_EQ(f->cabecalho[3], 5000u);   // register 80
    // Rows 1599 and 1600 straddle the first block boundary.
    for (int c = 0; c < 6; ++c)
        for (int i : {0, 1, 1599, 1600, 6399})
            EXPECT_EQ(f->amostras[std::size_t(i)][std::size_t(c)],
                      std::int16_t(Roq300Sim::Oscilografia::amostra(1, c, i))) << c << " " << i;
}

TEST_F(LerOsc02Teste, LeituraCurtaLevaOProprioDescritorEZeraORestante)
{
    auto* t = abrir<frmLer_Osc_02>();
    t->Combo1->setCurrentIndex(1);
    dlg->answerFile(arquivo(), 2);
    // Record 2 is read in full first, so the short read of record 3 must not leave any of it
    // behind.
    ASSERT_TRUE(t->LerMemoria(6400));
    t->Combo1->setCurrentIndex(2);   // record 3
    inst().clearRecords();
    dlg->answerFile(arquivo(), 2);
    // 4608 samples are read as 288 reads of 96 registers: 27648 = 4608 × 6 registers.
    ASSERT_TRUE(t->LerMemoria(4608));
    const std::vector<int> l = leituras(96);
    ASSERT_EQ(l.size(), 288u);
    // Read 15 starts at 500 + 15 × 96 = 1940, so the first 16 reads step by 96 without a gap.
    EXPECT_EQ(l[15], 1940);
    const auto f = OscillographyFile::ler(arquivo());
    ASSERT_TRUE(f);
    // The header is record 3's own descriptor, not the one read before it.
    for (int w = 0; w < 6; ++w)
        EXPECT_EQ(f->cabecalho[std::size_t(22 + w)], osc->descritor(2, w)) << w;
    EXPECT_EQ(f->amostras[4607][1], std::int16_t(Roq300Sim::Oscilografia::amostra(2, 1, 4607)));
    // Every channel is zero from row 4608 on.
    EXPECT_EQ(f->amostras[4608][1], 0);
    EXPECT_EQ(f->amostras[6399][5], 0);
}

TEST_F(LerOsc02Teste, FalhasTerminamALeituraSemArquivo)
{
    auto* t = abrir<frmLer_Osc_02>();
    // an empty slot: no save dialog
    t->Combo1->setCurrentIndex(0);
    // Record 1 is empty: the read stops before any dialog and leaves Label3 blank.
    EXPECT_FALSE(t->LerMemoria(6400));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_EQ(t->Label3->text(), QString());
    // a record number outside 1..6 sends nothing and says why
    t->Text3->setText(QStringLiteral("7"));
    inst().clearRecords();
    EXPECT_FALSE(t->LerMemoria(6400));
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Escolha uma oscilografia de 1 a 6"));
    // a block read silent three times and answered the fourth time still ends
    t->Text3->setText(QStringLiteral("2"));
    int vistas = 0;
    // Matches reads starting at register 600, the second 100-register read of the first block.
    // vistas counts every match.
    inst().setFaultHook([&](const QByteArray& f) -> std::optional<SimFaults> {
        if (std::uint8_t(f[1]) == 3 && ((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3])) == 600 && ++vistas <= 3)
            return mudo();
        return std::nullopt;
    });
    EXPECT_FALSE(t->LerMemoria(6400));
    // That read is sent four times, then the read-out stops: the status panel is empty, the
    // progress bar is hidden and no file is saved.
    EXPECT_EQ(vistas, 4);
    EXPECT_EQ(t->statusPanel(1), QString());
    EXPECT_FALSE(t->ProgressBar1->isVisible());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    // a scale read without a reply ends it at once
    inst().setFaultHook({});
    falhar(3, 77, mudo());
    EXPECT_FALSE(t->LerMemoria(6400));
    // Without the scale reply the read ends at once, with Msg044, and the label stays on its first
    // step.
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->Label3->text(), QStringLiteral(" Lendo configuração"));
}

TEST_F(LerOsc02Teste, SalvarCanceladoNaoGrava)
{
    auto* t = abrir<frmLer_Osc_02>();
    t->Text3->setText(QStringLiteral("2"));
    // A nullopt answer cancels the save dialog: nothing is written and no message names a file.
    dlg->answerFile(std::nullopt);
    EXPECT_FALSE(t->LerMemoria(6400));
    EXPECT_FALSE(QFile::exists(arquivo()));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(LerOsc02Teste, DispararSoMudaOPrimeiroLugarLivre)
{
    auto* t = abrir<frmLer_Osc_02>();
    // A copy of the slots before the trigger, so that each slot can be compared afterwards.
    const auto antes = osc->lugares;
    dlg->answerMsg(MsgResult::Cancel);
    t->Command3->click();
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Deseja disparar uma oscilografia "));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(dlg->lastMsg().buttons, MsgButtons::OKCancel);
    // Cancel leaves the simulator without any trigger.
    EXPECT_EQ(osc->disparos, 0);
    inst().clearRecords();
    dlg->answerMsg(MsgResult::Ok);
    t->Command3->click();
    ASSERT_EQ(ouvidos().size(), 1u);
    // Only one frame is sent: a function-16 write with command 30, and no poll follows it.
    EXPECT_EQ(testbytes::hex(ouvidos()[0]), testbytes::hex(withCrc(bytes({1, 16, 1, 239, 0, 5, 10, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1}))));
    // the record memory: only the first free slot changed
    for (std::size_t s = 1; s < 6; ++s) {
        EXPECT_EQ(osc->lugares[s].ocupado, antes[s].ocupado) << s;
        EXPECT_EQ(osc->lugares[s].tempo, antes[s].tempo) << s;
    }
    EXPECT_TRUE(osc->lugares[0].ocupado);
    // The freed slot gets the simulator's trigger time, with period 6510 and trigger row 3200.
    EXPECT_EQ(osc->lugares[0].tempo, Roq300Sim::tempoDisparo());
    EXPECT_EQ(osc->lugares[0].periodo, 6510);
    EXPECT_EQ(osc->lugares[0].gatilho, 3200);
    // the list is read again only by "Refresh"
    EXPECT_EQ(t->Combo1->itemText(0), QStringLiteral(" 1 -  Não possui oscilografia "));
    t->Command4->click();
    EXPECT_EQ(t->Combo1->itemText(0), QStringLiteral(" 1 -  01 / 01 / 2026   --   12 : 00 : 00,000"));
}

TEST_F(LerOsc02Teste, ApagarEnviaONumeroDoRegistro)
{
    auto* t = abrir<frmLer_Osc_02>();
    // Both buttons are hidden, so the click handler is called directly.
    EXPECT_FALSE(t->Command2->isVisible());
    EXPECT_FALSE(t->Command1->isVisible());
    t->Text3->setText(QStringLiteral("3"));
    inst().clearRecords();
    dlg->answerMsg(MsgResult::Ok);
    t->Command2_Click();
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Deseja apagar oscilografia 3"));
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(testbytes::hex(ouvidos()[0]), testbytes::hex(withCrc(bytes({1, 65, 10, 3}))));
    // The simulator logs each erased record number, and only 3 is logged.
    EXPECT_EQ(osc->apagados, std::vector<int>{3});
}
