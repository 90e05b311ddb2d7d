// The user's mass-memory reader against a simulated instrument, in virtual time.
#include "massatela.h"

#include "classic/massmemory/frmler_faw.h"
#include "classic/massmemory/frmler_ms.h"
#include "classic/massmemory/frmler_ms02.h"
#include "mainwindow/telasmenu.h"
#include "relogioreal.h"

using namespace massatela;

namespace {
// The line of record R of the KAV G3 memory (U1N, I1, EPC, f, Phi1; words
// 100 j + R), written out.
QStringList linhaKavG3(int R)
{
    struct L {
        int R;
        QStringList campos;
    };
    // These are the expected CSV fields for each record R of the default KAV G3 memory; every row
    // ends with an empty field, and an R not listed here yields an empty list.
    static const L linhas[] = {
        {1, {"01 / 00", "01 : 01", "1.5", "0.092", "401501.601", "4.28", "17.60", ""}},
        {3, {"03 / 00", "03 : 03", "1.5", "0.092", "403503.603", "4.29", "17.64", ""}},
        {4, {"04 / 00", "04 : 04", "1.5", "0.093", "404504.604", "4.30", "17.67", ""}},
        {5, {"05 / 00", "05 : 05", "1.5", "0.093", "405505.605", "4.30", "17.69", ""}},
        {6, {"06 / 00", "06 : 06", "1.5", "0.093", "406506.606", "4.31", "17.71", ""}},
        {7, {"07 / 00", "07 : 07", "1.5", "0.094", "407507.607", "4.32", "17.73", ""}},
        {8, {"08 / 00", "08 : 08", "1.5", "0.094", "408508.608", "4.32", "17.75", ""}},
        {9, {"09 / 00", "09 : 09", "1.5", "0.094", "409509.609", "4.33", "17.78", ""}},
    };
    for (const L& l : linhas)
        if (l.R == R)
            return l.campos;
    return {};
}
} // namespace

class LerMs02 : public MassaTela {
protected:
    frmLer_MS_02* abrir()
    {
        tela = Screen::mostrar<frmLer_MS_02>(st);
        return tela;
    }
    // Sets a bar as the user would.
    void barra(QScrollBar* sb, int v) { sb->setValue(v); }
    QString salvarEm(const char* nome)
    {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        // This answers the next save dialog with this path and filter 2, the CSV entry.
        dlg->answerFile(caminho, 2);
        tela->Command5_Click();
        return caminho;
    }
    QPointer<frmLer_MS_02> tela;
};

TEST_F(LerMs02, IniciarReadsTheGeometryAndTheNewestRecordTwice)
{
    kavG3();
    abrir();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(inst().requests().empty());   // no address query, even on RS232
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_FALSE(tela->Command5->isEnabled());
    tela->Command2_Click();
    const auto& req = inst().requests();
    ASSERT_EQ(req.size(), 3u);
    // Iniciar reads the five information words at 0xB6, then record R = 1 once for each label
    // pair, which is why the same frame appears twice.
    EXPECT_EQ(req[0].frame, withCrc(hex("01 03 00 B6 00 05")));
    // R = 1: 6000 - 9 = 5991 = 0x1767.
    EXPECT_EQ(req[1].frame, withCrc(hex("01 41 03 17 67 00 09")));
    EXPECT_EQ(req[2].frame, req[1].frame);
    // S = N + 2 = 9 for N = 7.
    EXPECT_EQ(tela->S, 9);
    EXPECT_EQ(tela->HScroll1->maximum(), 6826);
    EXPECT_EQ(tela->HScroll2->minimum(), 1);
    EXPECT_EQ(tela->HScroll1->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(tela->HScroll1->isEnabled());
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_EQ(tela->Label12->text(), "01 / 00");
    EXPECT_EQ(tela->Label13->text(), "01 : 01");
    EXPECT_EQ(tela->Label15->text(), "01 / 00");
    EXPECT_EQ(tela->Label14->text(), "01 : 01");
}

TEST_F(LerMs02, GeometryLimits)
{
    struct Caso {
        int N, S, maximo;
    };
    // N = 4 gives S = N + 2 = 6; N = 98, 120 and 254 are all capped at S = 100, with a bar maximum
    // of 614.
    const Caso casos[] = {{4, 6, 10239}, {120, 100, 614}, {98, 100, 614}, {254, 100, 614}};
    for (const Caso& c : casos) {
        kavG3({c.N, 10, {100}});
        abrir();
        tela->Command2_Click();
        EXPECT_EQ(tela->S, c.S) << c.N;
        EXPECT_EQ(tela->HScroll1->maximum(), c.maximo) << c.N;
        const auto regs = pedidos(inst(), 65, 3);
        ASSERT_FALSE(regs.empty());
        // Byte 6 of the record request carries S.
        EXPECT_EQ(std::uint8_t(regs.back()[6]), c.S);
        // P = 10: R = 1 of 100 words wraps below the ring's start.
        EXPECT_EQ(enderecoPedido(regs.back()), (65536 + 10 - c.S) % 65536);
        tela->close();
        flush();
    }
}

TEST_F(LerMs02, AFailedFirstIniciarChangesNothing)
{
    kavG3();
    abrir();
    tela->Label12->setText("x");
    // Only the information read fails, so everything keeps its opening state: N stays zero, the
    // bar maximum stays 100, and no record is requested.
    inst().setNextFaults(semResposta());
    tela->Command2_Click();
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
    EXPECT_FALSE(tela->N);
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_FALSE(tela->Command5->isEnabled());
    EXPECT_EQ(tela->Label12->text(), "x");
    EXPECT_EQ(pedidos(inst(), 65).size(), 0u);
    EXPECT_EQ(tela->HScroll1->maximum(), 100);
    // The retry succeeds and clears the no-answer status.
    tela->Command2_Click();
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_EQ(tela->statusPanel(1), "");
}

TEST_F(LerMs02, BarsShowTheirRecordAndAFailedReadEmptiesTheLabels)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // Start bar 10 reads record 10 at 6000 - 10 x 9 = 5910 and fills the start labels.
    barra(tela->HScroll1, 10);
    EXPECT_EQ(tela->Inicio, 10);
    EXPECT_EQ(enderecoPedido(pedidos(inst(), 65, 3).back()), 6000 - 90);
    EXPECT_EQ(tela->Label12->text(), "10 / 00");
    EXPECT_EQ(tela->Label13->text(), "10 : 10");
    // setFaults makes every later request fail. The end bar still sets Final = 3 but empties its
    // labels, while the start labels keep record 10.
    inst().setFaults(semResposta());
    barra(tela->HScroll2, 3);
    EXPECT_EQ(tela->Final, 3);
    EXPECT_EQ(tela->Label15->text(), "");
    EXPECT_EQ(tela->Label14->text(), "");
    EXPECT_EQ(tela->Label12->text(), "10 / 00");
}

TEST_F(LerMs02, ABarMovedDuringAReadIsReadAtItsLastPosition)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    int vistos = 0;
    // During the first record request the end bar moves twice; once that read finishes, only the
    // last position, 6, is read, at 6000 - 54.
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        if (funcao(fr, 65, 3) && ++vistos == 1) {
            tela->HScroll2->setValue(4);
            tela->HScroll2->setValue(6);
        }
        return std::nullopt;
    });
    barra(tela->HScroll2, 2);
    const auto regs = pedidos(inst(), 65, 3);
    EXPECT_EQ(enderecoPedido(regs.back()), 6000 - 6 * 9);
    EXPECT_EQ(tela->Label15->text(), "06 / 00");
    EXPECT_EQ(tela->Final, 6);
}

TEST_F(LerMs02, AFreshScreenSavesTheNewestRecordOnly)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // With both bars untouched, the save writes only record 1.
    const QString caminho = salvarEm("novo");
    const DialogCall save = dlg->last(DialogCall::Kind::Save);
    // The filter keeps its pipe-separated pairs; index 2 selects the CSV pair.
    EXPECT_EQ(save.filter, "todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    EXPECT_EQ(save.filterIndex, 2);
    // Success is reported by a message whose text is the file path and whose title is empty.
    EXPECT_EQ(dlg->lastMsg().text, caminho);
    EXPECT_EQ(dlg->lastMsg().title, "");
    // No extension is added.
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    ASSERT_EQ(csv.linhas.size(), 3u);
    EXPECT_EQ(csv.linhas[0], (QStringList{"Data", "Hora", "U1N", "I1", "EPC", "f", "Phi1", ""}));
    EXPECT_EQ(csv.linhas[1], (QStringList{"_", "            _", "V", "A", "kWh", "Hz", "Deg", ""}));
    EXPECT_EQ(csv.linhas[2], linhaKavG3(1));
    EXPECT_EQ(tela->ProgressBar1->maximum(), 1);
    EXPECT_EQ(tela->ProgressBar1->value(), 1);
    EXPECT_FALSE(tela->Frame1->isVisible());
    EXPECT_EQ(st.gCpEng, 1);
    // The scale read and the list read came before the record.
    const auto& req = inst().requests();
    EXPECT_EQ(req[req.size() - 3].frame, withCrc(hex("01 03 00 50 00 45")));
    EXPECT_EQ(req[req.size() - 2].frame, withCrc(hex("01 42 42 6F 00 20")));
}

TEST_F(LerMs02, SavesInicioMinusOneDownToFinalOldestFirst)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // Start 10 and end 3 write records 9 down to 3, seven rows after the two header rows, and the
    // progress bar's maximum is that count.
    barra(tela->HScroll1, 10);
    barra(tela->HScroll2, 3);
    const QString caminho = salvarEm("faixa.csv");
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    ASSERT_EQ(csv.linhas.size(), 9u);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(csv.linhas[std::size_t(2 + k)], linhaKavG3(9 - k)) << k;
    EXPECT_EQ(tela->ProgressBar1->maximum(), 7);
    // Label1 and Label2 show the last record saved, record 3.
    EXPECT_EQ(tela->Label1->text(), "03 / 00");
    EXPECT_EQ(tela->Label2->text(), "03 : 03");
    EXPECT_TRUE(tela->Command2->isEnabled());
    EXPECT_TRUE(tela->HScroll1->isEnabled());
}

TEST_F(LerMs02, ARangeWithoutRecordsWritesTheHeaderOnly)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // Start equal to end, and later start below end, both give an empty range: the file gets only
    // its two header rows and no record is requested.
    barra(tela->HScroll1, 3);
    barra(tela->HScroll2, 3);
    const std::size_t antes = pedidos(inst(), 65, 3).size();
    const QString caminho = salvarEm("vazio.csv");
    EXPECT_EQ(pedidos(inst(), 65, 3).size(), antes);
    EXPECT_EQ(massatest::lerCsv(caminho, ',').linhas.size(), 2u);
    barra(tela->HScroll1, 2);
    salvarEm("vazio.csv");
    EXPECT_EQ(massatest::lerCsv(caminho, ',').linhas.size(), 2u);
}

TEST_F(LerMs02, ACancelledDialogWritesNothing)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    const std::size_t antes = inst().requests().size();
    // A cancelled dialog sends nothing further and shows no message.
    dlg->answerFile(std::nullopt);
    tela->Command5_Click();
    EXPECT_EQ(inst().requests().size(), antes);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(LerMs02, NoFileWithoutGoodScalesAndList)
{
    for (int falha : {3, 66}) {
        kavG3();
        abrir();
        tela->Command2_Click();
        const QString caminho = dir.filePath("antigo.csv");
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
        f.close();
        // Case 3 fails only the scale read, the function 3 request at register 80, and case 66
        // fails the list read; either way no record is read and the old file keeps its content.
        inst().setFaultHook([falha](const QByteArray& fr) -> std::optional<SimFaults> {
            if (funcao(fr, falha) && (falha != 3 || std::uint8_t(fr[3]) == 80))
                return semResposta();
            return std::nullopt;
        });
        const std::size_t antes = pedidos(inst(), 65, 3).size();
        dlg->answerFile(caminho, 2);
        tela->Command5_Click();
        EXPECT_EQ(pedidos(inst(), 65, 3).size(), antes) << falha;
        EXPECT_EQ(arquivo(caminho), QByteArray("antigo")) << falha;
        EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
        EXPECT_TRUE(tela->Command5->isEnabled());
        // A failed scale read ends the save before the list is requested.
        EXPECT_EQ(pedidos(inst(), 66).size(), falha == 3 ? 0u : 1u);
        tela->close();
        flush();
    }
}

TEST_F(LerMs02, ARecordThatFailsOnceIsAskedAgain)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // Start 6 saves records 5 to 1. Record 4, at 6000 - 36, fails once, is requested a second time
    // and lands in its row.
    barra(tela->HScroll1, 6);
    int vistos = 0;
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        if (funcao(fr, 65, 3) && enderecoPedido(fr) == 6000 - 4 * 9 && ++vistos == 1)
            return semResposta();
        return std::nullopt;
    });
    const QString caminho = salvarEm("repete.csv");
    EXPECT_EQ(vistos, 2);
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    ASSERT_EQ(csv.linhas.size(), 7u);
    EXPECT_EQ(csv.linhas[3], linhaKavG3(4));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the file name only
}

TEST_F(LerMs02, ARecordThatFailsTwiceStopsTheRunKeepingTheLinesBefore)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // Start 8 saves records 7 and 6, then record 5 at 6000 - 45 fails on both tries; the run stops
    // with a warning and the rows already written stay.
    barra(tela->HScroll1, 8);
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        if (funcao(fr, 65, 3) && enderecoPedido(fr) == 6000 - 5 * 9)
            return semResposta();
        return std::nullopt;
    });
    const QString caminho = salvarEm("para.csv");
    EXPECT_EQ(dlg->lastMsg().text, "NO ANSWER\nRegistro 5\nRegistros salvos: 2");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Exclamation);
    // Records 4 .. 1 were not asked for.
    EXPECT_EQ(enderecoPedido(pedidos(inst(), 65, 3).back()), 6000 - 5 * 9);
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    ASSERT_EQ(csv.linhas.size(), 4u);
    EXPECT_EQ(csv.linhas[2], linhaKavG3(7));
    EXPECT_EQ(csv.linhas[3], linhaKavG3(6));
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_FALSE(tela->Frame1->isVisible());
}

TEST_F(LerMs02, AnUnwritableFileIsReportedByName)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    // The folder does not exist; the file is opened before any record is read, so the failure
    // sends no record request.
    const QString caminho = dir.filePath("nao/existe.csv");
    const std::size_t antes = pedidos(inst(), 65, 3).size();
    dlg->answerFile(caminho, 2);
    tela->Command5_Click();
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("Não foi possível gravar o arquivo " + caminho));
    // The title is the text the fixture sets under Msg082.
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_EQ(pedidos(inst(), 65, 3).size(), antes);
    EXPECT_TRUE(tela->Command5->isEnabled());
}

TEST_F(LerMs02, EverythingThatStartsAnExchangeIsDisabledDuringTheRun)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    barra(tela->HScroll1, 5);
    bool visto = false;
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        // This runs while the request for record 3 is awaited mid-run: only cmdFch stays enabled,
        // and Frame1 is shown.
        if (funcao(fr, 65, 3) && enderecoPedido(fr) == 6000 - 3 * 9) {
            visto = true;
            EXPECT_FALSE(tela->Command2->isEnabled());
            EXPECT_FALSE(tela->Command5->isEnabled());
            EXPECT_FALSE(tela->HScroll1->isEnabled());
            EXPECT_FALSE(tela->HScroll2->isEnabled());
            EXPECT_TRUE(tela->cmdFch->isEnabled());
            EXPECT_TRUE(tela->Frame1->isVisible());
            // A click meanwhile starts nothing.
            tela->Command2_Click();
        }
        return std::nullopt;
    });
    salvarEm("bloqueio.csv");
    EXPECT_TRUE(visto);
    // A Command2 click during the run would have added a function 3 information read, and the
    // count shows none was sent.
    EXPECT_EQ(pedidos(inst(), 3).size(), 2u);   // the first "Iniciar" and the scale read
}

TEST_F(LerMs02, ClosingMidRunStopsItAndKeepsTheWholeLines)
{
    kavG3();
    abrir();
    tela->Command2_Click();
    barra(tela->HScroll1, 9);
    // The close is scheduled one tick ahead with tela as context, so it runs inside the screen's
    // wait for record 5.
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        // Closed while the reply is awaited.
        if (funcao(fr, 65, 3) && enderecoPedido(fr) == 6000 - 5 * 9)
            Clock::instance().schedule(1, tela, [this] { tela->close(); });
        return std::nullopt;
    });
    const QString caminho = dir.filePath("fechado.csv");
    dlg->answerFile(caminho, 2);
    tela->Command5_Click();
    flush();
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(enderecoPedido(pedidos(inst(), 65, 3).back()), 6000 - 5 * 9);
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    // Start 9 yields records 8, 7 and 6 before record 5; those three complete rows stay, with CR
    // LF line ends.
    ASSERT_EQ(csv.linhas.size(), 5u);
    EXPECT_EQ(csv.linhas[4], linhaKavG3(6));
    EXPECT_TRUE(csv.crlf);
}

TEST_F(LerMs02, ClosingDuringARealWaitEndsIt)
{
    // The one wait of this screen on the real clock.
    Clock::install(nullptr);
    kavG3();
    inst().setFaults(semResposta());
    // On the slow line the information read's reply wait (8 request and 15
    // reply bytes) lasts 5 s, far beyond the screen's own 800 ms.
    st.gParCom = linhaLenta();
    abrir();
    Fecho fecho;
    aoOuvir(inst(), 1, [&] { fecho.fechar(tela); });
    tela->Command2_Click();
    ASSERT_TRUE(fecho.fechou());
    // Measured from the close, the wait must end well before the 5 s reply window would.
    EXPECT_LT(fecho.desdeOFecho(), 1500);   // the wait ended at the close
    // Only the information request went out; the record reads never started.
    EXPECT_EQ(inst().requests().size(), 1u);
    flush();
    EXPECT_TRUE(tela.isNull());
    // This restores the fixture's virtual clock for the teardown.
    Clock::install(&vc.clock);
}

TEST_F(LerMs02, MenuItemsOpenTheirScreens)
{
    kavG3();
    // Each pair holds a menu item name and the st.telas key of the screen that item must open.
    const std::pair<const char*, const char*> itens[] = {
        {"mnuLerMs", "frmLer_MS_02"}, {"mnuMS", "frmLer_MS"}, {"mnuFaw", "frmLer_FAW"}, {"mnuLerMmss", "frmLer_MS_03"}};
    for (auto [item, nome] : itens) {
        bool achou = false;
        for (const TelaMenu& t : telasMenu()) {
            if (QLatin1String(t.item) != QLatin1String(item))
                continue;
            achou = true;
            ASSERT_TRUE(t.abrir) << item;
            // Opening through the menu registers the screen in st.telas and leaves the main window
            // enabled.
            t.abrir(st);
            ASSERT_TRUE(st.telas.value(nome)) << item;
            EXPECT_TRUE(st.telas.value(nome)->isVisible());
            EXPECT_TRUE(main.isEnabled());
        }
        EXPECT_TRUE(achou) << item;
    }
}
