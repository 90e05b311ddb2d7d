// "Ler Sag Swell 4" against the simulated ROQ300 with its sag/swell memory
// (sim/roq300memoria.h).
#include "sagswellteste.h"

#include "roq300/memory/frmroq300ler_sag_04.h"

using namespace roq300teste;
using Fim = frmROQ300Ler_Sag_04::Fim;

// Tests the binary ".adc" variant of the screen, which also keeps a list file of instruments
// (YQCntArqSag.txt) with a count line and one address/file/name entry per line. Opening the screen
// writes that list file. Command3 and cmdAbArq read into a file, Command2 reads and adds an entry,
// Command8 adds one without traffic, and Command1 removes the selected one. Command4 opens a file
// and lists its events through the Combo1 filter, and a refused file leaves the earlier listing
// and event count as they were. The typed address must be a whole number from 1 to 255.
class Sag04Teste : public SagSwellTeste<frmROQ300Ler_Sag_04> {};

TEST_F(Sag04Teste, LoadingCreatesTheListFile)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ler Sag Swell  ROQ300"));
    EXPECT_EQ(conteudo(caminho("YQCntArqSag.txt")),
              QByteArray("0,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n"));
    EXPECT_EQ(tela->Combo2->count(), 0);
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("1"));
    EXPECT_EQ(tela->Combo1->count(), 6);
    EXPECT_EQ(tela->Combo1->itemText(2), QStringLiteral("    "));
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(Sag04Teste, TheBinaryFile)
{
    const QString p = lerFlash(12, "leitura.adc");
    // Header bytes 0 to 118, two records, one 0 byte.
    const QByteArray b = conteudo(p);
    // 12 words are two records of 12 bytes after the 119-byte header, and one 0 byte ends the
    // file.
    ASSERT_EQ(b.size(), 119 + 24 + 1);
    EXPECT_EQ(hex(b.left(9)), hex(bytes({1, 3, 40, 3, 232, 0, 3, 0, 1})));
    // Bytes 44 and 45 hold the word count 12; bytes 50 and 51 hold the marker 20, 31.
    EXPECT_EQ(hex(b.mid(44, 8)), hex(bytes({0, 12, 0, 0, 0, 0, 20, 31})));
    // Word j of record k is 16k + j, high byte first.
    EXPECT_EQ(hex(b.mid(119)), hex(bytes({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 16, 0, 17, 0, 18, 0, 19, 0, 20, 0, 21, 0})));
}

TEST_F(Sag04Teste, ReadThenOpenListsTheEvents)
{
    abrirTela();
    const QString p = caminho("sag.adc");
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    EXPECT_EQ(tela->statusPanel(1), p);
    EXPECT_EQ(tela->NrEventosSag(), 8);
    EXPECT_EQ(tela->PrefixoTensao(), QStringLiteral(" _"));
    EXPECT_EQ(tela->Text1->toPlainText(), sagsDoSimulador(QStringLiteral(" _V")));
    tela->Combo1->setCurrentIndex(1);
    EXPECT_EQ(tela->Text1->toPlainText(),
              "01/03/2100" + T + "08:00:00" + T + "500" + T + " Swell" + T + " 2" + T + "249,2 _ V" + T + T
                  + "220,0 _ V" + T + T + "1,500 s\n")
        << tela->Text1->toPlainText().toStdString();
    tela->Combo1->setCurrentIndex(4);
    EXPECT_EQ(tela->Text1->toPlainText(), entrada3DoSimulador());
    // Index 2 is a blank entry and lists nothing.
    tela->Combo1->setCurrentIndex(2);
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
}

TEST_F(Sag04Teste, AFileThatDoesNotOpenKeepsTheListing)
{
    abrirTela();
    const QString p = caminho("sag.adc");
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    const QString antes = tela->Text1->toPlainText();

    QByteArray b = conteudo(p);
    // Byte 51 is the marker's second byte; 30 in place of 31 makes the reader refuse the file.
    b[51] = char(30);
    const QString ruim = caminho("ruim.adc");
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    f.close();
    dlg->answerFile(ruim, 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Arquivo invalido\n") + QDir::toNativeSeparators(ruim));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(tela->Text1->toPlainText(), antes);
    EXPECT_EQ(tela->NrEventosSag(), 8);

    dlg->answerFile(caminho("nao-existe.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("Path/File acess error\n") + QDir::toNativeSeparators(caminho("nao-existe.adc")));
    EXPECT_EQ(tela->Text1->toPlainText(), antes);

    // A new instrument's file: nothing to list, and the user is told so.
    tela->txtEndInst->setText(QStringLiteral("1"));
    dlg->answerFile(caminho("novo.adc"), 2);
    ASSERT_EQ(tela->cmdAbArq_Click(), Fim::Feito);
    // A file for a new instrument holds 121 bytes and no records.
    EXPECT_EQ(conteudo(caminho("novo.adc")).size(), 121);
    const int mensagens = dlg->count(DialogCall::Kind::Msg);
    dlg->answerFile(caminho("novo.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens + 1);
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("O arquivo não tem eventos.\n") + QDir::toNativeSeparators(caminho("novo.adc")));
    EXPECT_EQ(tela->Text1->toPlainText(), antes);
}

TEST_F(Sag04Teste, TypedAddressesAreOneTo255)
{
    abrirTela();
    // Each text is outside 1 to 255, not a whole number, or beyond a 64-bit integer. Both buttons
    // refuse it before any frame is sent, and gEndereco stays at 1.
    for (const char* t : {"0", "256", "", "abc", "255.5", "1e308", "-1e308", "9223372036854775808",
                          "9999999999999999999999999"}) {
        tela->txtEndInst->setText(QString::fromLatin1(t));
        EXPECT_EQ(tela->cmdAbArq_Click(), Fim::Recusado) << t;
        EXPECT_EQ(tela->Command2_Click(), Fim::Recusado) << t;
    }
    EXPECT_EQ(st.gEndereco.toInt(), 1);
    EXPECT_TRUE(ouvidos().empty());
    // A second simulated instrument at address 7 answers the read, and the file's first byte is
    // that address.
    bus->add(7);
    Roq300Sim::persona(inst(7));
    tela->txtEndInst->setText(QStringLiteral("7"));
    dlg->answerFile(caminho("sete.adc"), 2);
    EXPECT_EQ(tela->cmdAbArq_Click(), Fim::Feito);
    EXPECT_EQ(st.gEndereco.toInt(), 7);
    EXPECT_EQ(std::uint8_t(conteudo(caminho("sete.adc"))[0]), 7);
}

TEST_F(Sag04Teste, InsertRetriesTheScaleFourTimes)
{
    abrirTela();
    auto conta = std::make_shared<int>(0);
    // Resets the counter and silences, the first n times, function-3 requests whose byte 3 (the
    // low byte of the first register) is 77.
    const auto mudoAte = [&](int n) {
        *conta = 0;
        inst().setFaultHook([=](const QByteArray& f) -> std::optional<SimFaults> {
            if (f[1] == 3 && f[3] == 77 && ++*conta <= n)
                return mudo();
            return std::nullopt;
        });
    };
    mudoAte(4);
    tela->Text2->setText(QStringLiteral("Sub 1"));
    // Four silent reads fail with a Msg044 box titled Msg082, before any save dialog and without
    // adding to the list.
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_EQ(*conta, 4);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg044"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_EQ(tela->ListaInstSag().itens.size(), 0u);

    mudoAte(3);
    dlg->answerFile(caminho("sub1.adc"), 2);
    // Three silences and an answered fourth: the read goes on, the file is written and the list
    // gets its entry.
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    EXPECT_EQ(*conta, 4);
    EXPECT_EQ(conteudo(caminho("sub1.adc")).size(), 121);
    EXPECT_EQ(tela->Combo2->count(), 1);
}

TEST_F(Sag04Teste, TheInstrumentList)
{
    abrirTela();
    tela->txtEndInst->setText(QStringLiteral("5"));
    tela->Text2->setText(QStringLiteral("Sub \"A\""));
    // The list file writes each name between quotes, and a name holding quotes is refused.
    EXPECT_EQ(tela->Command8_Click(), Fim::Recusado);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("aspas")));
    // With the list empty, removing is refused.
    EXPECT_EQ(tela->Command1_Click(), Fim::Recusado);

    tela->Text2->setText(QStringLiteral("Sub A"));
    // Adding through Command8 sends nothing.
    ASSERT_EQ(tela->Command8_Click(), Fim::Feito);
    EXPECT_TRUE(ouvidos().empty());
    tela->txtEndInst->setText(QStringLiteral("1"));
    tela->Text2->setText(QStringLiteral("Sub B"));
    dlg->answerFile(caminho("b.adc"), 2);
    ASSERT_EQ(tela->Command2_Click(), Fim::Feito);
    EXPECT_EQ(tela->Combo2->count(), 2);
    // The new entry is labelled " 2" and becomes the selected one.
    EXPECT_EQ(tela->Combo2->itemText(1), QStringLiteral(" 2"));
    EXPECT_EQ(tela->Combo2->currentIndex(), 1);
    tela->Combo2->setCurrentIndex(0);
    // Selecting an entry puts its address and name back in the fields.
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("5"));
    EXPECT_EQ(tela->Text2->text(), QStringLiteral("Sub A"));
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    // Removing entry 0 rewrites the list file with count 1 and the remaining entry, whose name
    // then fills Text2.
    EXPECT_EQ(conteudo(caminho("YQCntArqSag.txt")),
              "1,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n1,\"" + caminho("b.adc").toUtf8() + "\",\"Sub B\"\r\n");
    EXPECT_EQ(tela->Combo2->count(), 1);
    EXPECT_EQ(tela->Text2->text(), QStringLiteral("Sub B"));
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    // Removing the last entry leaves the count line alone in the file.
    EXPECT_EQ(tela->Combo2->count(), 0);
    EXPECT_EQ(conteudo(caminho("YQCntArqSag.txt")),
              QByteArray("0,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n"));
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
}
