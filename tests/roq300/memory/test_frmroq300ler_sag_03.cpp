// "Ler Sag Swell" against the simulated ROQ300 with its sag/swell memory
// (sim/roq300memoria.h): the ".adc" text file, its reader and the listing.
#include "../roq300teste.h"

#include "platform/locale.h"
#include "roq300/memory/frmroq300ler_sag_03.h"
#include "sim/roq300memoria.h"

#include <QFile>

using namespace roq300teste;
using Fim = SagSwellTela::Fim;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

class Sag03Teste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        sag = Roq300Sim::memoriaSagSwell(inst());
    }
    frmROQ300Ler_Sag_03* abrirTela()
    {
        tela = abrir<frmROQ300Ler_Sag_03>();
        return tela;
    }
    QString caminho(const char* nome) const { return dir.filePath(QString::fromLatin1(nome)); }
    QByteArray conteudo(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList linhas(const QString& p) const
    {
        QStringList l = QString::fromLatin1(conteudo(p)).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    void escrever(const QString& p, const QByteArray& b)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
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
    // n records; word j of record k is 16 k + j.
    void registros(int n)
    {
        inst().sagSwell().clear();
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < 6; ++j)
                inst().sagSwell().push_back(std::uint16_t(k * 16 + j));
    }
    // Reads the memory into `nome` and opens it again.
    void lerEAbrir(const char* nome)
    {
        const QString p = caminho(nome);
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    }

    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    std::shared_ptr<Roq300Sim::SagSwellSim> sag;
    QPointer<frmROQ300Ler_Sag_03> tela;
    const QString T{QLatin1Char('\t')};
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
    tela->Combo1->setCurrentIndex(1);
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(Sag03Teste, ReadOutChunksAndTheFile)
{
    struct Caso {
        int ponteiro;
        std::vector<std::pair<int, int>> pedidos;
        int registros;
    } casos[] = {
        {6, {{0, 6}}, 1},
        {120, {{0, 120}}, 20},
        {126, {{0, 120}, {120, 6}}, 21},
        {258, {{0, 120}, {120, 120}, {240, 18}}, 43},
        {270, {{0, 120}, {120, 120}, {240, 30}}, 45},
        {20, {{0, 18}}, 3},   // between records: the whole ones below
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
        EXPECT_EQ(tela->Text5->text(), QString::number(c.ponteiro));
        EXPECT_EQ(tela->Text6->text(), QString::number(c.registros));
        EXPECT_EQ(tela->ProgressBar1->maximum(), c.pedidos.back().second / 6);
        EXPECT_FALSE(tela->ProgressBar1->isVisible());
        EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
        EXPECT_EQ(dlg->lastMsg().text, p);
        const QStringList l = linhas(p);
        ASSERT_EQ(l.size(), 10 + c.registros);
        // Address 1, function 3, 40 bytes, registers 77 = 1000, 78 = 3, 79 = 1,
        // 80 = 5000, the high byte of 81.
        EXPECT_EQ(l[0], QStringLiteral("01            03            40            03            232           00"
                                       "            03            00            01            19            136"
                                       "           00"));
        // Bytes 44 and 45: 6 x records, high byte first; the marker 20, 31 at 50, 51.
        const int w = 6 * c.registros;
        EXPECT_EQ(l[3].mid(14 * 8, 28).split(QLatin1Char(' '), Qt::SkipEmptyParts),
                  (QStringList{QStringLiteral("%1").arg(w >> 8, 2, 10, QLatin1Char('0')),
                               QStringLiteral("%1").arg(w & 0xFF, 2, 10, QLatin1Char('0'))}));
        EXPECT_EQ(l[4].left(56), QStringLiteral("00            00            20            31            "));
        EXPECT_EQ(l[10], QStringLiteral("00            00            00            01            00            02"
                                        "            00            03            00            04            00"
                                        "            05"));
        tela->close();
        flush();
        QFile::remove(p);
    }
}

TEST_F(Sag03Teste, AnEmptyMemoryGivesNoDialog)
{
    abrirTela();
    EXPECT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_EQ(hex(ouvidosFn(65).back().left(5)), hex(bytes({1, 65, 12, 0, 0})));
    EXPECT_EQ(ouvidosFn(65).back().size(), 7);
    EXPECT_TRUE(inst().sagSwell().empty());
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("0"));
    EXPECT_EQ(tela->Text6->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Não possui dados na memoria"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
}

TEST_F(Sag03Teste, NoReadOutStoresMissingRecords)
{
    registros(45);
    abrirTela();
    // A chunk without a reply.
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() == 9 && f[1] == 65 && f[2] == 11 && f[4] == char(120))
            return mudo();
        return std::nullopt;
    });
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 120")));
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_TRUE(tela->Command3->isEnabled());
    EXPECT_FALSE(tela->ProgressBar1->isVisible());
    // No instrument: no pointer, no read-out.
    inst().clearRecords();
    falhar(3, -1, mudo());
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg044"));
    EXPECT_TRUE(ouvidosFn(65).empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
}

TEST_F(Sag03Teste, ACancelledSaveWritesNothing)
{
    abrirTela();
    const QString p = caminho("antigo.adc");
    escrever(p, "antigo");
    dlg->answerFile(std::nullopt);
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
    // 220 V over 18543 counts: 9000 is 106.78, 15000 is 177.96; 5000 is 59.32, 16000 is 189.83.
    EXPECT_EQ(tela->Text1->toPlainText(),
              "29/02/2000" + T + "10:00:00" + T + "000" + T + " Sag" + T + " 1" + T + "106,8V" + T + T + "178,0V" + T + T
                  + "0,250 s\n" + "29/02/2000" + T + "12:00:00" + T + "000" + T + " Sag" + T + " 3" + T + "59,3V" + T
                  + T + "189,8V" + T + T + "0,100 s\n");
    tela->Combo1->setCurrentIndex(1);
    EXPECT_EQ(tela->Text1->toPlainText(), "01/03/2100" + T + "08:00:00" + T + "500" + T + " Swell" + T + " 2" + T
                                              + "249,2 V" + T + T + "220,0 V" + T + T + "1,500 s\n");
    tela->Combo1->setCurrentIndex(4);
    EXPECT_EQ(tela->Text1->toPlainText(),
              "29/02/2000" + T + "11:00:00" + T + "000" + T + " DI " + T + " 3" + T + "2,000 s\n");
}

TEST_F(Sag03Teste, TheUnitByteOneNamesTheUnderscoreAndAnotherKeepsIt)
{
    inst().setReg(85, 1);
    abrirTela();
    lerEAbrir("um.adc");
    EXPECT_EQ(tela->PrefixoTensao(), QStringLiteral(" _"));
    EXPECT_TRUE(tela->Text1->toPlainText().contains(QStringLiteral("106,8 _V")));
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
    const QStringList bom = linhas(caminho("sag.adc"));

    // Each a file the ".adc" reader does not take; `mensagem` the message it
    // gets (empty: none).
    const auto trocar = [&](int linha, int valor, const QString& texto) {
        QStringList l = bom;
        QStringList v = l[linha].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        v[valor] = texto;
        l[linha] = v.join(QLatin1Char(' '));
        return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    };
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        QString mensagem;
    } casos[] = {
        {"osc.osc", trocar(4, 2, QStringLiteral("00")), QStringLiteral("Arquivo invalido")},
        {"osc2.osc", trocar(4, 3, QStringLiteral("00")), QStringLiteral("Arquivo invalido")},
        // An oscillography file: 20, 32.
        {"oscilografia.adc", trocar(4, 3, QStringLiteral("32")), QStringLiteral("Arquivo invalido")},
        // Register 83 = 40000 (156, 64).
        {"r83.adc", trocar(1, 3, QStringLiteral("156")), QString()},
        // Fewer records than announced.
        {"curto.adc", bom.mid(0, 15).join(QStringLiteral("\r\n")).toLatin1(), QString()},
        {"texto.adc", trocar(10, 0, QStringLiteral("x")), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escrever(caminho(c.nome), c.conteudo);
        const int mensagens = dlg->count(DialogCall::Kind::Msg);
        dlg->answerFile(caminho(c.nome), 2);
        EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens);
        } else {
            EXPECT_EQ(dlg->lastMsg().text, c.mensagem);
            EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
        }
        EXPECT_EQ(tela->Text1->toPlainText(), antes);
        EXPECT_EQ(tela->NrEventosSag(), 8);
    }
    dlg->answerFile(caminho("nao-existe.adc"), 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Path/File acess error"));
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
    EXPECT_EQ(leituras().size(), 547u);
    EXPECT_EQ(leituras().back(), (std::pair<int, int>{65520, 12}));
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("65532"));
    EXPECT_EQ(tela->NrEventosSag(), 10922);
    const auto& ultimo = tela->TabelaEventosSag().back();
    EXPECT_EQ(ultimo.tempo[0], 10921 * 16 % 65536);
}
