// The SOV144 mass-memory reader against the simulated SOV144, in virtual time.
#include "../sovteste.h"

#include "app/massmemory/massatest.h"
#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "sim/massa.h"
#include "sim/sov144massa.h"
#include "sov144/massa/frmler_ms04.h"

#include <QFile>
#include <QTest>

using namespace roq300teste;

namespace {
// A record read: function 65 with 3 in byte 2; the size test keeps those indexes inside short
// frames.
bool registroPedido(const QByteArray& fr)
{
    return fr.size() > 2 && std::uint8_t(fr[1]) == 65 && std::uint8_t(fr[2]) == 3;
}
int enderecoPedido(const QByteArray& fr)
{
    // The record's start word, high byte first: bytes 0 and 31 give 31.
    return (std::uint8_t(fr[3]) << 8) | std::uint8_t(fr[4]);
}
// The simulated SOV144's record at position R: its list is 230, 231, 237,
// 130, 131, 132, 243 and value word j is 100 j + R; winding 1 is 1000 with 1
// decimal in A, so 237's word 400 + R is (400 + R) / 163.84 A.
QStringList linha(int R, QChar d)
{
    // Fixed decimals, then '.' swapped for the decimal character d.
    auto dec = [d](double v, int casas) { return QString::number(v, 'f', casas).replace('.', d); };
    const auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Position 5 dates as 05 / 00 and position 2 times as 02 : 02; the columns follow the list,
    // 230 and 231 at a tenth, 237 scaled by winding 1, the four others raw, and a last empty field
    // from the trailing separator.
    return {dois(R % 100) + " / " + dois(R / 100 % 100),
            dois(R % 24) + " : " + dois(R % 60),
            dec((200 + R) / 10.0, 1),
            dec((300 + R) / 10.0, 1),
            dec((400 + R) * 1000 / 10.0 / 16384, 1),
            QString::number(500 + R),
            QString::number(600 + R),
            QString::number(700 + R),
            QString::number(800 + R),
            ""};
}
} // namespace

class LerMs04 : public SovTeste {
protected:
    // Kept in a QPointer, so it reads null once the screen is deleted.
    frmLer_MS_04* abrirTela()
    {
        tela = abrir<frmLer_MS_04>();
        return tela;
    }
    int registros() const
    {
        int n = 0;
        // Counts only the record reads sent to address 1.
        for (const auto& r : bus->instrument(1)->requests())
            n += registroPedido(r.frame);
        return n;
    }
    QByteArray ultimoRegistro()
    {
        QByteArray u;
        for (const auto& r : inst().requests())
            if (registroPedido(r.frame))
                u = r.frame;
        return u;
    }
    QString salvarEm(const char* nome)
    {
        // Answers the next save dialog with this path and filter index 2, then clicks Command5,
        // which asks for the file and writes it.
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        dlg->answerFile(caminho, 2);
        tela->Command5_Click();
        return caminho;
    }
    // US English unless a test overrides it: '.' for decimals and ',' between fields.
    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QPointer<frmLer_MS_04> tela;
};

TEST_F(LerMs04, IniciarReadsTheGeometryAndShowsPositionOneUnderBothBars)
{
    // RS232 at address 5, with the simulated instrument there too.
    st.gTpCmn = 232;
    st.gEndereco = 5;
    Sov144Sim::persona(bus->add(5));
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), "Ler Memoria de Massa SOV");
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(inst(5).requests().empty());
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_FALSE(tela->Command5->isEnabled());
    tela->Command2_Click();
    EXPECT_EQ(st.endereco(), 5);   // kept on RS232
    const auto& req = inst(5).requests();
    ASSERT_EQ(req.size(), 3u);
    // Iniciar reads five registers from 182, then position 1's record twice, and both bars show
    // it.
    EXPECT_EQ(hex(req[0].frame), hex(withCrc(bytes({5, 3, 0, 182, 0, 5}))));
    // N = 7, S = 9, P = 40: position 1 starts at word 31.
    EXPECT_EQ(hex(req[1].frame), hex(withCrc(bytes({5, 65, 3, 0, 31, 0, 9}))));
    EXPECT_EQ(req[2].frame, req[1].frame);
    // S = N + 2 words per record, date and time taking two.
    EXPECT_EQ(tela->S, 9);
    EXPECT_EQ(tela->HScroll1->minimum(), 1);
    // Each expected maximum here and below equals 61439 / S rounded down: 61439 / 9 gives 6826.
    EXPECT_EQ(tela->HScroll1->maximum(), 6826);
    EXPECT_EQ(tela->HScroll1->pageStep(), 100);
    for (QLabel* l : {tela->Label12, tela->Label15})
        EXPECT_EQ(l->text(), "01 / 00");
    for (QLabel* l : {tela->Label13, tela->Label14})
        EXPECT_EQ(l->text(), "01 : 01");
    // Inicio 2 and Final 1 make a save write position 1 alone.
    EXPECT_EQ(tela->Inicio, 2);
    EXPECT_EQ(tela->Final, 1);
    // Position 1 at the right end; the left arrow goes one record older.
    tela->show();
    QCoreApplication::processEvents();
    EXPECT_GT(tela->HScroll1->width(), 100);
    QTest::mouseClick(tela->HScroll1, Qt::LeftButton, {}, QPoint(3, tela->HScroll1->height() / 2));
    EXPECT_EQ(tela->HScroll1->value(), 2);
    EXPECT_EQ(tela->Label12->text(), "02 / 00");
    QTest::mouseClick(tela->HScroll1, Qt::LeftButton, {}, QPoint(tela->HScroll1->width() - 3, tela->HScroll1->height() / 2));
    EXPECT_EQ(tela->HScroll1->value(), 1);
}

TEST_F(LerMs04, RecordAddressesWrapAndTheLengthIsCut)
{
    struct Caso {
        // Per case: N values, pointer P, the position chosen, the expected S and maximum, and the
        // start word's high and low bytes, P - position * S modulo 65536.
        int N, P, posicao, S, maximo, alto, baixo;
    };
    const Caso casos[] = {
        {2, 10, 3, 4, 15359, 255, 254},    // 10 - 12 + 65536 = 65534
        {0, 10, 1, 2, 30719, 0, 8},        // date and time only
        {98, 1000, 1, 100, 614, 3, 132},   // 900
        {99, 1000, 2, 100, 614, 3, 32},    // cut to 100 words: 800
        {254, 0, 1, 100, 614, 255, 156},   // 65436
    };
    for (const Caso& c : casos) {
        SimMassa::registros(inst(), c.N, c.P);
        abrirTela();
        tela->Command2_Click();
        EXPECT_EQ(tela->S, c.S) << c.N;
        EXPECT_EQ(tela->HScroll1->maximum(), c.maximo) << c.N;
        // After a good Iniciar, moving the bar reads that position's record.
        tela->HScroll1->setValue(c.posicao);
        const QByteArray fr = ultimoRegistro();
        EXPECT_EQ(hex(fr), hex(withCrc(bytes({1, 65, 3, c.alto, c.baixo, 0, c.S})))) << c.N;
        // The simulated ring wraps too: the record read is the position's.
        if (c.S == c.N + 2)
            EXPECT_EQ(tela->Label12->text(), QStringLiteral("%1 / 00").arg(c.posicao, 2, 10, QLatin1Char('0'))) << c.N;
        // Closed and flushed so the deferred delete runs before the next case opens the screen
        // again.
        tela->close();
        flush();
    }
}

TEST_F(LerMs04, NothingIsDecodedBeforeAGoodIniciar)
{
    abrirTela();
    // Only the next exchange is silent, so the first Iniciar fails and the second succeeds.
    inst().setNextFaults(mudo());
    tela->Command2_Click();
    EXPECT_EQ(tela->statusPanel(1), "Msg044");
    EXPECT_FALSE(tela->N);
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_FALSE(tela->HScroll2->isEnabled());
    EXPECT_FALSE(tela->Command5->isEnabled());
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(tela->Label12->text(), "");
    tela->HScroll1->setValue(5);   // a bar moved by code sends nothing either
    EXPECT_EQ(registros(), 0);
    tela->Command2_Click();
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_EQ(tela->statusPanel(1), "");
}

TEST_F(LerMs04, SavesInicioMinusOneDownToFinalReadBackByPython)
{
    // Each locale has its field separator, ',' for US English and ';' for Brazilian Portuguese;
    // decimals in the file use the other character.
    for (const auto& [loc, sep] : {std::pair{QLocale(QLocale::English, QLocale::UnitedStates), QChar(',')},
                                   std::pair{QLocale(QLocale::Portuguese, QLocale::Brazil), QChar(';')}}) {
        UserLocaleScope l(loc);
        abrirTela();
        tela->Command2_Click();
        tela->HScroll1->setValue(5);
        // With the bars at 5 and 2 the save writes positions 4, 3 and 2, newest first.
        tela->HScroll2->setValue(2);
        EXPECT_EQ(tela->Label12->text(), "05 / 00");
        EXPECT_EQ(tela->Label15->text(), "02 / 00");
        const int antes = registros();
        const QString caminho = salvarEm("sov.csv");
        EXPECT_EQ(dlg->last(DialogCall::Kind::Save).filter, "todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
        EXPECT_EQ(dlg->last(DialogCall::Kind::Save).filterIndex, 2);
        EXPECT_EQ(dlg->lastMsg().text, caminho);
        // The scales, the list, then positions 4, 3 and 2.
        const auto& req = inst().requests();
        ASSERT_GE(req.size(), 5u);
        EXPECT_EQ(hex(req[req.size() - 5].frame), hex(withCrc(bytes({1, 3, 0, 221, 0, 49}))));
        EXPECT_EQ(hex(req[req.size() - 4].frame), hex(withCrc(bytes({1, 67, 3, 175, 0, 32}))));
        EXPECT_EQ(registros() - antes, 3);
        // The progress bar counts the three records and ends full.
        EXPECT_EQ(tela->ProgressBar1->maximum(), 3);
        EXPECT_EQ(tela->ProgressBar1->value(), 3);
        // Labels 1 and 2 show the last record saved, position 2.
        EXPECT_EQ(tela->Label1->text(), "02 / 00");
        EXPECT_EQ(tela->Label2->text(), "02 : 02");
        EXPECT_FALSE(tela->Frame1->isVisible());

        const massatest::CsvLido csv = massatest::lerCsv(caminho, sep);
        // Two header lines, names and units, then one line per record.
        ASSERT_EQ(csv.linhas.size(), 5u);
        EXPECT_TRUE(csv.crlf);
        EXPECT_EQ(csv.linhas[0], (QStringList{"Data", "Hora", "TO", "TE1", "I1", "130", "131", "132", "243", ""}));
        EXPECT_EQ(csv.linhas[1], (QStringList{"_", "            _", "ºC", "ºC", "A", "", "", "", "", ""}));
        const QChar d = sep == ',' ? QChar('.') : QChar(',');
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(csv.linhas[std::size_t(2 + k)], linha(4 - k, d)) << k;
        // "ºC" is the one byte 186 and C.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        EXPECT_TRUE(b.contains(QByteArray("\xBA" "C") + char(sep.unicode())));
        EXPECT_FALSE(b.contains("\xC2\xBA"));
        // A reader writes nothing into the instrument.
        EXPECT_TRUE(inst().writes().empty());
        tela->close();
        flush();
    }
}

TEST_F(LerMs04, RangesWithOneOrNoRecord)
{
    abrirTela();
    tela->Command2_Click();
    // Right after "Iniciar": Inicio 2, Final 1, position 1 only.
    int antes = registros();
    // Inicio 2 less one is 1, equal to Final 1: one record.
    QString caminho = salvarEm("um.csv");
    EXPECT_EQ(registros() - antes, 1);
    massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    ASSERT_EQ(csv.linhas.size(), 3u);
    EXPECT_EQ(csv.linhas[2], linha(1, '.'));
    // HScroll2 at 3 with HScroll1 at 3 or 2 leaves no position to write: only the two header
    // lines.
    for (int inicio : {3, 2}) {
        tela->HScroll2->setValue(3);
        tela->HScroll1->setValue(inicio);
        antes = registros();
        caminho = salvarEm("nenhum.csv");
        EXPECT_EQ(registros(), antes) << inicio;
        EXPECT_EQ(massatest::lerCsv(caminho, ',').linhas.size(), 2u) << inicio;
    }
}

TEST_F(LerMs04, NoFileWithoutGoodScalesAndList)
{
    struct Caso {
        int fn, inicio;
    };
    // First the scale read (function 3 from 221) is silent, then the list read (function 67 from
    // 943).
    for (const Caso& c : {Caso{3, 221}, Caso{67, 943}}) {
        abrirTela();
        tela->Command2_Click();
        const QString caminho = dir.filePath("antigo.csv");
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
        f.close();
        falhar(c.fn, c.inicio, mudo());
        const int antes = registros();
        salvarEm("antigo.csv");
        // The failing read stops the save before any record is read and leaves the old file
        // untouched.
        EXPECT_EQ(registros(), antes) << c.fn;
        QFile g(caminho);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.readAll(), QByteArray("antigo")) << c.fn;
        EXPECT_EQ(tela->statusPanel(1), "Msg044");
        EXPECT_TRUE(tela->Command5->isEnabled());
        // A failed scale read ends the save before the list is asked for; a failed list read is
        // heard once.
        EXPECT_EQ(ouvidosFn(67).size(), c.fn == 3 ? 0u : 1u);
        // Clears the fault hook so the next case starts with answers.
        inst().setFaultHook(nullptr);
        tela->close();
        flush();
    }
}

TEST_F(LerMs04, ASilentRecordIsAskedOnceMoreThenTheExportStopsNamingIt)
{
    abrirTela();
    tela->Command2_Click();
    // HScroll1 at 6 with HScroll2 still at 1: positions 5 down to 1.
    tela->HScroll1->setValue(6);
    // Position 4 is silent once: asked again, its line written.
    int vistos = 0;
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        // Position 4's start word is 40 - 4 * 9 = 4; only its first request goes unanswered.
        if (registroPedido(fr) && enderecoPedido(fr) == 40 - 4 * 9 && ++vistos == 1)
            return mudo();
        return std::nullopt;
    });
    QString caminho = salvarEm("repete.csv");
    EXPECT_EQ(vistos, 2);
    massatest::CsvLido csv = massatest::lerCsv(caminho, ',');
    // Two header lines and all five records, position 4's second.
    ASSERT_EQ(csv.linhas.size(), 7u);
    EXPECT_EQ(csv.linhas[3], linha(4, '.'));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the file name only

    // Position 3 silent twice: the export stops there, naming it.
    inst().setFaultHook([&](const QByteArray& fr) -> std::optional<SimFaults> {
        // Every request for position 3, start word 13, is silent, the retry too.
        if (registroPedido(fr) && enderecoPedido(fr) == 40 - 3 * 9)
            return mudo();
        return std::nullopt;
    });
    caminho = salvarEm("para.csv");
    // Positions 5 and 4 were saved before the stop.
    EXPECT_EQ(dlg->lastMsg().text, "Msg044\nRegistro 3\nRegistros salvos: 2");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Exclamation);
    // No record is asked for after position 3 fails.
    EXPECT_EQ(enderecoPedido(ultimoRegistro()), 40 - 3 * 9);
    csv = massatest::lerCsv(caminho, ',');
    ASSERT_EQ(csv.linhas.size(), 4u);
    EXPECT_EQ(csv.linhas[3], linha(4, '.'));
    // Save and the bar are enabled again after the stop.
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_TRUE(tela->HScroll1->isEnabled());
}

TEST_F(LerMs04, MenuItemOpensTheReader)
{
    for (const TelaMenu& t : telasMenu()) {
        // Looks for the entry whose item is mnuRdMM and opens it through its own callback.
        if (QLatin1String(t.item) != QLatin1String("mnuRdMM"))
            continue;
        ASSERT_TRUE(t.abrir);
        t.abrir(st);
        // The reader opens registered under its class name, visible, without disabling the main
        // window.
        ASSERT_TRUE(st.telas.value("frmLer_MS_04"));
        EXPECT_TRUE(st.telas.value("frmLer_MS_04")->isVisible());
        EXPECT_TRUE(main.isEnabled());
        return;
    }
    // Reached only when no menu entry has that item.
    FAIL() << "mnuRdMM";
}
