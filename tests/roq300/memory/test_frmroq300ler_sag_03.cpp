// "Ler Sag Swell" against the simulated ROQ300 with its sag/swell memory
// (sim/roq300memoria.h): the ".adc" text file, its reader and the listing.
#include "sagswellteste.h"

#include "roq300/memory/frmroq300ler_sag_03.h"

using namespace roq300teste;
using Fim = SagSwellTela::Fim;

// Tests the ".adc" variant of the screen: reading the whole sag/swell memory into a text file of
// byte fields, the reader that opens that file, and the event listing with its Combo1 filter.
// Reading (Command3) and opening (Command4) each ask for a file, so each click has its answer
// queued before it. The refusal tests check the message, its title and that the earlier listing
// and event count survive. Broken files are copies of a good one with one field replaced, made by
// trocar.
class Sag03Teste : public SagSwellTeste<frmROQ300Ler_Sag_03> {
protected:
    // Reads the memory into `nome` and opens it again.
    void lerEAbrir(const char* nome)
    {
        const QString p = caminho(nome);
        dlg->answerFile(p, 2);
        // An ASSERT in a void helper ends only the helper; the calling test goes on after a failed
        // read.
        ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    }
};

TEST_F(Sag03Teste, LoadingFillsTheFilterAndSendsNothing)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ler Sag Swell  ROQ300"));
    QStringList itens;
    for (int i = 0; i < tela->Combo1->count(); ++i)
        itens << tela->Combo1->itemText(i);
    EXPECT_EQ(itens, (QStringList{"Sag", "Swell", "    ", "    ", "DI 3", "DI 4"}));
    EXPECT_EQ(tela->Combo1->currentIndex(), 0);
    EXPECT_EQ(tela->Command4->text(), QStringLiteral("Abrir Arquivo"));
    EXPECT_FALSE(tela->ProgressBar1->isVisible());
    // Changing the filter before any file is opened lists nothing and sends nothing.
    tela->Combo1->setCurrentIndex(1);
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(Sag03Teste, TheTextFile)
{
    const QString p = lerFlash(270, "leitura.adc");
    // Reading saves the file but lists nothing until it is opened.
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    EXPECT_EQ(dlg->lastMsg().text, p);
    const QStringList l = linhas(p);
    // 270 words are 45 records of 6 words, one data line each, after the ten header lines.
    ASSERT_EQ(l.size(), 10 + 45);
    // Address 1, function 3, 40 bytes, registers 77 = 1000, 78 = 3, 79 = 1,
    // 80 = 5000, the high byte of 81.
    EXPECT_EQ(l[0], QStringLiteral("01            03            40            03            232           00"
                                   "            03            00            01            19            136"
                                   "           00"));
    // Bytes 44 and 45: 270 words, high byte first; the marker 20, 31 at 50, 51.
    EXPECT_EQ(l[3].mid(14 * 8), QStringLiteral("01            14            00            00"));
    EXPECT_EQ(l[4].left(56), QStringLiteral("00            00            20            31            "));
    // Record 0's six words, two bytes each, high byte first.
    EXPECT_EQ(l[10], QStringLiteral("00            00            00            01            00            02"
                                    "            00            03            00            04            00"
                                    "            05"));
}

TEST_F(Sag03Teste, ACancelledSaveWritesNothing)
{
    abrirTela();
    const QString p = caminho("antigo.adc");
    escrever(p, "antigo");
    dlg->answerFile(std::nullopt);
    // Cancelling the dialog ends with Cancelado before anything is written, so the old file keeps
    // its bytes and the button is enabled again.
    EXPECT_EQ(tela->Command3_Click(), Fim::Cancelado);
    EXPECT_EQ(conteudo(p), QByteArray("antigo"));
    EXPECT_TRUE(tela->Command3->isEnabled());
}

TEST_F(Sag03Teste, ReadThenOpenListsTheEvents)
{
    abrirTela();
    lerEAbrir("sag.adc");
    EXPECT_EQ(tela->statusPanel(1), caminho("sag.adc"));
    EXPECT_EQ(tela->NrEventosSag(), 8);
    // The unit byte of the simulated ROQ300 is 0: no prefix on this reader.
    EXPECT_EQ(tela->PrefixoTensao(), QString());
    EXPECT_EQ(tela->Text1->toPlainText(), sagsDoSimulador(QStringLiteral("V")));
    tela->Combo1->setCurrentIndex(1);
    // The Swell filter shows the one swell event.
    EXPECT_EQ(tela->Text1->toPlainText(), "01/03/2100" + T + "08:00:00" + T + "500" + T + " Swell" + T + " 2" + T
                                              + "249,2 V" + T + T + "220,0 V" + T + T + "1,500 s\n");
    tela->Combo1->setCurrentIndex(4);
    EXPECT_EQ(tela->Text1->toPlainText(), entrada3DoSimulador());
}

TEST_F(Sag03Teste, TheUnitByteOneNamesTheUnderscoreAndAnotherKeepsIt)
{
    inst().setReg(85, 1);
    abrirTela();
    lerEAbrir("um.adc");
    EXPECT_EQ(tela->PrefixoTensao(), QStringLiteral(" _"));
    EXPECT_TRUE(tela->Text1->toPlainText().contains(QStringLiteral("106,8 _V")));
    // Unit register 85 picks the prefix: 1 gives " _" and 3 gives " k", while 0 leaves the
    // previous " k" in place.
    inst().setReg(85, 3);
    lerEAbrir("tres.adc");
    EXPECT_EQ(tela->PrefixoTensao(), QStringLiteral(" k"));
    inst().setReg(85, 0);
    lerEAbrir("zero.adc");
    EXPECT_EQ(tela->PrefixoTensao(), QStringLiteral(" k"));
}

TEST_F(Sag03Teste, FilesTheReaderRefusesLeaveTheListing)
{
    abrirTela();
    lerEAbrir("sag.adc");
    const QString antes = tela->Text1->toPlainText();
    const QString bom = caminho("sag.adc");
    // The file keeps the ten header lines and only five record lines, fewer than the 8 events
    // announced.
    escrever(caminho("curto.adc"), linhas(bom).mid(0, 15).join(QStringLiteral("\r\n")).toLatin1());

    // Each a file the ".adc" reader does not take, and the message that
    // refuses it, followed by the file's name.
    struct Caso {
        QString arquivo;
        QString mensagem;
    } casos[] = {
        {trocar(bom, "osc.osc", 4, 2, QStringLiteral("00")), QStringLiteral("Arquivo invalido")},
        {trocar(bom, "osc2.osc", 4, 3, QStringLiteral("00")), QStringLiteral("Arquivo invalido")},
        // An oscillography file: 20, 32.
        {trocar(bom, "oscilografia.adc", 4, 3, QStringLiteral("32")), QStringLiteral("Arquivo invalido")},
        // Register 83 = 40000 (156, 64).
        {trocar(bom, "r83.adc", 1, 3, QStringLiteral("156")),
         QStringLiteral("Arquivo invalido: a escala de tensão do arquivo não é válida.")},
        // Fewer records than announced.
        {caminho("curto.adc"), QStringLiteral("O arquivo tem menos eventos que os 8 anunciados.")},
        {trocar(bom, "texto.adc", 10, 0, QStringLiteral("x")),
         QStringLiteral("O arquivo tem um valor que não é um byte: \"x\".")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        const int mensagens = dlg->count(DialogCall::Kind::Msg);
        dlg->answerFile(c.arquivo, 2);
        EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens + 1);
        // Each refusal of a reader rule is one "Erro" box: the reason, a newline and the native
        // path.
        EXPECT_EQ(dlg->lastMsg().text, c.mensagem + QLatin1Char('\n') + QDir::toNativeSeparators(c.arquivo));
        EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
        EXPECT_EQ(tela->Text1->toPlainText(), antes);
        EXPECT_EQ(tela->NrEventosSag(), 8);
    }
    // A missing file gets "Path/File acess error" with a "Warning" title instead.
    dlg->answerFile(caminho("nao-existe.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("Path/File acess error\n") + QDir::toNativeSeparators(caminho("nao-existe.adc")));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Warning"));
    EXPECT_EQ(tela->Text1->toPlainText(), antes);

    // A good file opens after them; the filter lists it again.
    dlg->answerFile(caminho("sag.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Feito);
    EXPECT_EQ(tela->Text1->toPlainText(), antes);
}

TEST_F(Sag03Teste, TheWholeMemoryReadsBack)
{
    // 10922 records, 65532 words: above the signed count of a header.
    registros(10922);
    abrirTela();
    lerEAbrir("cheia.adc");
    // 65532 words at 120 per read make 546 full reads and one of 12 from 65520.
    EXPECT_EQ(leituras().size(), 547u);
    EXPECT_EQ(leituras().back(), (std::pair<int, int>{65520, 12}));
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("65532"));
    EXPECT_EQ(tela->NrEventosSag(), 10922);
    const auto& ultimo = tela->TabelaEventosSag().back();
    // Word 0 of record k is 16k kept to 16 bits: for record 10921 that is 174736 mod 65536 =
    // 43664.
    EXPECT_EQ(ultimo.tempo[0], 10921 * 16 % 65536);
}
