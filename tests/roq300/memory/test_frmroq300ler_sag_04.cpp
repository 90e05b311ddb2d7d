// "Ler Sag Swell 4" against the simulated ROQ300 with its sag/swell memory
// (sim/roq300memoria.h).
#include "../roq300teste.h"

#include "platform/locale.h"
#include "roq300/memory/frmroq300ler_sag_04.h"
#include "sim/roq300memoria.h"

#include <QFile>

using namespace roq300teste;
using Fim = frmROQ300Ler_Sag_04::Fim;

class Sag04Teste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        sag = Roq300Sim::memoriaSagSwell(inst());
    }
    frmROQ300Ler_Sag_04* abrirTela()
    {
        tela = abrir<frmROQ300Ler_Sag_04>();
        return tela;
    }
    QString caminho(const char* nome) const { return dir.filePath(QString::fromLatin1(nome)); }
    QByteArray conteudo(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Requests with sub-code 11: (word address, count).
    std::vector<std::pair<int, int>> leituras()
    {
        std::vector<std::pair<int, int>> out;
        for (const QByteArray& f : ouvidosFn(65))
            if (f.size() == 9 && f[2] == 11)
                out.push_back({(std::uint8_t(f[3]) << 8) | std::uint8_t(f[4]), std::uint8_t(f[6])});
        return out;
    }
    void registros(int n)
    {
        inst().sagSwell().clear();
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < 6; ++j)
                inst().sagSwell().push_back(std::uint16_t(k * 16 + j));
    }

    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    std::shared_ptr<Roq300Sim::SagSwellSim> sag;
    QPointer<frmROQ300Ler_Sag_04> tela;
};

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

TEST_F(Sag04Teste, ReadOutChunks)
{
    struct Caso {
        int ponteiro;
        std::vector<std::pair<int, int>> pedidos;
        int bytes;
    } casos[] = {
        {6, {{0, 6}}, 132},
        {120, {{0, 120}}, 12 * 20 + 120},
        {126, {{0, 120}, {120, 6}}, 12 * 21 + 120},
        {258, {{0, 120}, {120, 120}, {240, 18}}, 12 * 43 + 120},
        {20, {{0, 18}}, 12 * 3 + 120},   // between records: the whole ones below
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponteiro);
        registros(45);
        sag->ponteiro = c.ponteiro;
        abrirTela();
        inst().clearRecords();
        const QString p = caminho("leitura.adc");
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
        EXPECT_EQ(leituras(), c.pedidos);
        const QByteArray b = conteudo(p);
        ASSERT_EQ(b.size(), c.bytes);
        const int palavras = (c.bytes - 120) / 2;
        EXPECT_EQ(std::uint8_t(b[44]), palavras >> 8);
        EXPECT_EQ(std::uint8_t(b[45]), palavras & 0xFF);
        EXPECT_EQ(std::uint8_t(b[50]), 20);
        EXPECT_EQ(std::uint8_t(b[51]), 31);
        // Record 1, word 0 is 16: bytes 0, 16 at file position 132.
        if (c.bytes > 132)
            EXPECT_EQ(hex(b.mid(131, 2)), hex(bytes({0, 16})));
        EXPECT_EQ(tela->Text5->text(), QString::number(c.ponteiro));
        EXPECT_EQ(tela->Text6->text(), QString::number(c.ponteiro / 6));
        EXPECT_EQ(hex(b.mid(0, 3)), hex(bytes({1, 3, 40})));
        // Register 83 = 220 in the header.
        EXPECT_EQ(hex(b.mid(15, 2)), hex(bytes({0, 220})));
        tela->close();
        flush();
        QFile::remove(p);
    }
}

TEST_F(Sag04Teste, AnEmptyMemoryGivesNoDialog)
{
    abrirTela();
    EXPECT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_EQ(hex(ouvidosFn(65).back().left(5)), hex(bytes({1, 65, 12, 0, 0})));
    EXPECT_TRUE(inst().sagSwell().empty());
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Não possui dados na memoria"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
}

TEST_F(Sag04Teste, AChunkWithoutReplyStoresNothing)
{
    registros(45);
    abrirTela();
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() == 9 && f[1] == 65 && f[2] == 11 && f[4] == char(120))
            return mudo();
        return std::nullopt;
    });
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 120")));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_TRUE(tela->Command3->isEnabled());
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
    const QString T(QLatin1Char('\t'));
    // 220 V over 18543 counts: 9000 is 106.78, 15000 is 177.96; 5000 is 59.32, 16000 is 189.83.
    EXPECT_EQ(tela->Text1->toPlainText(),
              "29/02/2000" + T + "10:00:00" + T + "000" + T + " Sag" + T + " 1" + T + "106,8 _V" + T + T + "178,0 _V" + T
                  + T + "0,250 s\n" + "29/02/2000" + T + "12:00:00" + T + "000" + T + " Sag" + T + " 3" + T + "59,3 _V"
                  + T + T + "189,8 _V" + T + T + "0,100 s\n");
    tela->Combo1->setCurrentIndex(1);
    EXPECT_EQ(tela->Text1->toPlainText(),
              "01/03/2100" + T + "08:00:00" + T + "500" + T + " Swell" + T + " 2" + T + "249,2 _ V" + T + T
                  + "220,0 _ V" + T + T + "1,500 s\n")
        << tela->Text1->toPlainText().toStdString();
    tela->Combo1->setCurrentIndex(4);
    EXPECT_EQ(tela->Text1->toPlainText(),
              "29/02/2000" + T + "11:00:00" + T + "000" + T + " DI " + T + " 3" + T + "2,000 s\n");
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
    b[51] = char(30);
    const QString ruim = caminho("ruim.adc");
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    f.close();
    dlg->answerFile(ruim, 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Arquivo invalido"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(tela->Text1->toPlainText(), antes);
    EXPECT_EQ(tela->NrEventosSag(), 8);

    dlg->answerFile(caminho("nao-existe.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Path/File acess error"));
    EXPECT_EQ(tela->Text1->toPlainText(), antes);

    // A new instrument's file: nothing listed, no message.
    tela->txtEndInst->setText(QStringLiteral("1"));
    dlg->answerFile(caminho("novo.adc"), 2);
    ASSERT_EQ(tela->cmdAbArq_Click(), Fim::Feito);
    EXPECT_EQ(conteudo(caminho("novo.adc")).size(), 121);
    const int mensagens = dlg->count(DialogCall::Kind::Msg);
    dlg->answerFile(caminho("novo.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens);
    EXPECT_EQ(tela->Text1->toPlainText(), antes);
}

TEST_F(Sag04Teste, TypedAddressesAreOneTo255)
{
    abrirTela();
    for (const char* t : {"0", "256", "", "abc"}) {
        tela->txtEndInst->setText(QString::fromLatin1(t));
        EXPECT_EQ(tela->cmdAbArq_Click(), Fim::Recusado) << t;
        EXPECT_EQ(tela->Command2_Click(), Fim::Recusado) << t;
    }
    EXPECT_EQ(st.gEndereco.toInt(), 1);
    EXPECT_TRUE(ouvidos().empty());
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
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_EQ(*conta, 4);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg044"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_EQ(tela->ListaInstSag().itens.size(), 0u);

    mudoAte(3);
    dlg->answerFile(caminho("sub1.adc"), 2);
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
    EXPECT_EQ(tela->Command8_Click(), Fim::Recusado);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("aspas")));
    EXPECT_EQ(tela->Command1_Click(), Fim::Recusado);

    tela->Text2->setText(QStringLiteral("Sub A"));
    ASSERT_EQ(tela->Command8_Click(), Fim::Feito);
    EXPECT_TRUE(ouvidos().empty());
    tela->txtEndInst->setText(QStringLiteral("1"));
    tela->Text2->setText(QStringLiteral("Sub B"));
    dlg->answerFile(caminho("b.adc"), 2);
    ASSERT_EQ(tela->Command2_Click(), Fim::Feito);
    EXPECT_EQ(tela->Combo2->count(), 2);
    EXPECT_EQ(tela->Combo2->itemText(1), QStringLiteral(" 2"));
    EXPECT_EQ(tela->Combo2->currentIndex(), 1);
    tela->Combo2->setCurrentIndex(0);
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("5"));
    EXPECT_EQ(tela->Text2->text(), QStringLiteral("Sub A"));
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    EXPECT_EQ(conteudo(caminho("YQCntArqSag.txt")),
              "1,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n1,\"" + caminho("b.adc").toUtf8() + "\",\"Sub B\"\r\n");
    EXPECT_EQ(tela->Combo2->count(), 1);
    EXPECT_EQ(tela->Text2->text(), QStringLiteral("Sub B"));
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    EXPECT_EQ(tela->Combo2->count(), 0);
    EXPECT_EQ(conteudo(caminho("YQCntArqSag.txt")),
              QByteArray("0,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n"));
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
}
