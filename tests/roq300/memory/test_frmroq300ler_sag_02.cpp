// "Ler Sag Swell 3" against the simulated ROQ300: the sag/swell memory read
// through the register window (command 40), the ".osc" file, "Decodificar",
// "Info" and the erase (command 41).
#include "sagswellteste.h"

#include "relogioreal.h"
#include "roq300/memory/frmroq300ler_sag_02.h"

#include <QTimer>

using namespace roq300teste;
using Fim = SagSwellTela::Fim;

namespace {
// Drives the sag/swell reading screen against the simulated ROQ300 and checks the Modbus frames it
// sends as well as what it shows or saves. Each test sets the simulator's records and ring
// pointer, opens the screen, clicks a button and compares the captured traffic, the window text
// and the ".osc" file. The fixture's helpers decode the captured frames: the command writes to
// register 495, the polls of register 499 and the window reads from register 500 up. Hooks
// installed with mudoAte or falhar silence chosen requests, and tests that need later reads to
// succeed clear them afterwards.
struct Comando {
    int cmd, p1, p2, p3, p4;
    bool operator==(const Comando&) const = default;
};
// Lets gtest print a mismatching Comando as cmd(p1,p2,p3,p4) instead of raw bytes.
inline void PrintTo(const Comando& c, std::ostream* os)
{
    *os << c.cmd << "(" << c.p1 << "," << c.p2 << "," << c.p3 << "," << c.p4 << ")";
}
} // namespace

class Sag02Teste : public SagSwellTeste<frmROQ300Ler_Sag_02> {
protected:
    std::vector<Comando> comandos()
    {
        // Turns the simulator's log of window commands into plain values, so a test compares a
        // whole sequence with one EXPECT_EQ; the default recent read logs {40, 540, 60, 0, 1}.
        std::vector<Comando> out;
        for (const auto& c : inst().windowCommands())
            out.push_back({c.cmd, c.params[0], c.params[1], c.params[2], c.params[3]});
        return out;
    }
    // The window reads: (first register, count).
    std::vector<std::pair<int, int>> leiturasJanela()
    {
        std::vector<std::pair<int, int>> out;
        for (const QByteArray& f : ouvidosFn(3)) {
            // Bytes 2 and 3 of a function-3 request hold the first register, high byte first, and
            // bytes 4 and 5 hold the count. Only reads from register 500 up belong to the window,
            // so the polls of 499 and the Info read of 269 are left out.
            const int r = (std::uint8_t(f[2]) << 8) | std::uint8_t(f[3]);
            if (r >= 500)
                out.push_back({r, (std::uint8_t(f[4]) << 8) | std::uint8_t(f[5])});
        }
        return out;
    }
    int polls()
    {
        int n = 0;
        for (const QByteArray& f : ouvidosFn(3))
            n += f[2] == 1 && std::uint8_t(f[3]) == 243;
        return n;
    }
    // Requests of function 3 from register `r` get no reply, the first `n` times.
    std::shared_ptr<int> mudoAte(int r, int n)
    {
        // The counter lives in a shared_ptr that the hook captures by value, so it stays alive and
        // the test can read it after the click. It counts every targeted frame, silenced or not:
        // with n = 3 the fourth send is answered and the count ends at 4.
        auto conta = std::make_shared<int>(0);
        inst().setFaultHook([=](const QByteArray& f) -> std::optional<SimFaults> {
            // Register 495 is written, not read, so for it every function-16 request is a target;
            // any other r targets the function-3 reads that start at r.
            const bool alvo = r == 495 ? std::uint8_t(f[1]) == 16
                                       : std::uint8_t(f[1]) == 3 && ((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3])) == r;
            if (alvo && ++*conta <= n)
                return mudo();
            return std::nullopt;
        });
        return conta;
    }
    Fim lerRecentes(const char* nome = "sag.osc")
    {
        // Both read paths ask for a save file first, so the answer is queued before the click.
        dlg->answerFile(caminho(nome), 2);
        return tela->Command3_Click();
    }
};

TEST_F(Sag02Teste, LoadingShowsTheDesignValues)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ler Sag Swell  ROQ300"));
    EXPECT_EQ(tela->Text2->text(), QStringLiteral("0"));
    EXPECT_EQ(tela->Text4->text(), QStringLiteral("120"));
    EXPECT_EQ(tela->Text6->text(), QStringLiteral("10"));
    EXPECT_EQ(tela->Combo1->itemText(2), QStringLiteral("DI 1"));
    EXPECT_EQ(tela->Command4->text(), QStringLiteral("Decodificar"));
    EXPECT_EQ(tela->Command1->text(), QStringLiteral("Apagar Dados"));
    EXPECT_EQ(tela->Frame1->title(), QStringLiteral("Andamento"));
    EXPECT_FALSE(tela->TabelaSagCarregada());
    // Opening sends nothing; every request waits for a button.
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(Sag02Teste, TheRawBlockWithTheDefaults)
{
    registros(30);
    inst().sagSwell()[5] = 65535;   // word 5 of record 0 reads signed
    abrirTela();
    ASSERT_EQ(tela->Command2_Click(), Fim::Feito);
    // Text5 shows the ring pointer; 30 records of 6 words leave it at 180.
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("180"));
    const QByteArray escrita = ouvidosFn(16).at(0);
    // The write to register 495 (1 × 256 + 239) carries five words: command 40, Text2's start 0,
    // Text4's count 120, 0 and 1. The two CRC bytes are cut off before comparing.
    EXPECT_EQ(hex(escrita.left(escrita.size() - 2)),
              hex(bytes({1, 16, 1, 239, 0, 5, 10, 0, 40, 0, 0, 0, 120, 0, 0, 0, 1})));
    // One poll follows, then a single read of 120 registers from 500, the window's first register.
    EXPECT_EQ(hex(ouvidosFn(3).back().left(6)), hex(bytes({1, 3, 1, 244, 0, 120})));
    EXPECT_EQ(polls(), 1);
    const QStringList l = tela->Text1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 120 words at six per row give 20 rows, and each row starts with the offset of its first word
    // (19 × 6 = 114 on the last).
    ASSERT_EQ(l.size(), 20);
    EXPECT_EQ(l[0], " 0" + T + " 0" + T + " 1" + T + " 2" + T + " 3" + T + " -  0" + T + " 4" + T + "-1" + T);
    EXPECT_EQ(l[19], " 114" + T + " 304" + T + " 305" + T + " 306" + T + " 307" + T + " -  1" + T + " 52" + T + " 309" + T);
    // The raw block is only listed, so no save dialog opens.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
}

TEST_F(Sag02Teste, TypedValuesOutOfRangeAreRefused)
{
    abrirTela();
    struct Caso {
        QLineEdit* caixa;
        const char* texto;
        const char* faixa;
    } casos[] = {
        {tela->Text2, "65536", "de 0 a 65535"}, {tela->Text2, "-1", "de 0 a 65535"},
        {tela->Text2, "1,5", "de 0 a 65535"},   {tela->Text2, "1.5", "de 0 a 65535"},
        {tela->Text4, "0", "múltiplo de 6 de 6 a 120"}, {tela->Text4, "7", "múltiplo de 6 de 6 a 120"},
        {tela->Text4, "126", "múltiplo de 6 de 6 a 120"}, {tela->Text4, "abc", "múltiplo de 6 de 6 a 120"},
        {tela->Text6, "0", "de 1 a 10922"},     {tela->Text6, "10923", "de 1 a 10922"},
        {tela->Text6, "", "de 1 a 10922"},
    };
    // Text6 is checked by the recent read (Command3), Text2 and Text4 by the raw block (Command2),
    // so each value goes through the click that checks it. The message must name the allowed
    // range, and the old text is put back so the next case starts from valid fields.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString antes = c.caixa->text();
        c.caixa->setText(QString::fromUtf8(c.texto));
        const Fim f = c.caixa == tela->Text6 ? tela->Command3_Click() : tela->Command2_Click();
        EXPECT_EQ(f, Fim::Recusado);
        EXPECT_TRUE(dlg->lastMsg().text.contains(QString::fromUtf8(c.faixa))) << dlg->lastMsg().text.toStdString();
        c.caixa->setText(antes);
    }
    // Every refusal comes before any frame is sent and leaves Command2 enabled.
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_TRUE(tela->Command2->isEnabled());
}

TEST_F(Sag02Teste, TheNewestRecordsWithTheDefaults)
{
    registros(100);
    sag->ponteiro = 600;
    abrirTela();
    ASSERT_EQ(lerRecentes(), Fim::Feito);
    // The default N = 10 records is 60 words; 600 − 60 = 540 is the first ring word asked for, and
    // the window then serves it from register 500.
    EXPECT_EQ(comandos(), (std::vector<Comando>{{40, 540, 60, 0, 1}}));
    EXPECT_EQ(leiturasJanela(), (std::vector<std::pair<int, int>>{{500, 60}}));
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("600"));
    EXPECT_EQ(tela->Label2->text(), QStringLiteral("10"));
    EXPECT_EQ(tela->Label3->text(), QStringLiteral(" Fim"));
    // Text1 echoes the block just read: its first ring word, the window register and the word
    // count.
    EXPECT_EQ(tela->Text1->toPlainText(), T + " 540" + T + " 500" + T + " 60\n");
    // After a successful read the message shows the saved path.
    EXPECT_EQ(dlg->lastMsg().text, caminho("sag.osc"));
    const QStringList l = linhas(caminho("sag.osc"));
    ASSERT_EQ(l.size(), 20);
    // No marker; 60 words; the first record is record 90 (word 540).
    EXPECT_EQ(l[3].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(8, 2), (QStringList{"00", "60"}));
    EXPECT_EQ(l[4].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2, 2), (QStringList{"00", "00"}));
    EXPECT_EQ(l[10], QStringLiteral("05            160           05            161           05            162"
                                    "           05            163           05            164           05"
                                    "            165"));
}

TEST_F(Sag02Teste, BlocksOfTheWindowAndTheRing)
{
    // Each case gives the pointer, N, the commands expected, how many window reads follow and
    // whether the "Endereço < 00" warning appears.
    struct Caso {
        int ponteiro, n;
        std::vector<Comando> comandos;
        int leituras;
        bool aviso;
    } casos[] = {
        {1800, 256, {{40, 264, 1536, 0, 1}}, 13, false},
        {1800, 257, {{40, 258, 1536, 0, 1}, {40, 1794, 6, 0, 1}}, 14, false},
        {30, 10, {{40, 65506, 60, 0, 1}}, 1, true},   // one block past the end of the ring
        {6, 257, {{40, 64000, 1536, 0, 1}, {40, 0, 6, 0, 1}}, 14, true},   // ends at word 65535
    };
    // A case reads N × 6 words that end at the pointer, and one command covers at most 1536 words.
    // With n = 257 (1542 words) the first command takes 258 to 1793 and a second takes the 6 words
    // left at 1794. A start below word 0 wraps to 65536 minus the shortfall: 30 − 60 gives 65506,
    // and 6 − 1542 gives 64000.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.n);
        registros(300);
        sag->ponteiro = c.ponteiro;
        tela = abrirTela();
        // Clears the opening's traffic so that only this read is compared.
        inst().clearRecords();
        const int avisos = dlg->count(DialogCall::Kind::Msg);
        tela->Text6->setText(QString::number(c.n));
        ASSERT_EQ(lerRecentes(), Fim::Feito);
        EXPECT_EQ(comandos(), c.comandos);
        EXPECT_EQ(int(leiturasJanela().size()), c.leituras);
        EXPECT_EQ(tela->Label2->text(), QString::number(c.n));
        // The file holds ten header lines plus one line per record.
        EXPECT_EQ(linhas(caminho("sag.osc")).size(), 10 + c.n);
        // A good read shows one message, the saved path; a wrapped start adds the warning before
        // it.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg) - avisos, c.aviso ? 2 : 1);
        if (c.aviso)
            EXPECT_EQ(dlg->callsOf(DialogCall::Kind::Msg).at(std::size_t(avisos)).text, QStringLiteral("Endereço < 00 tratar informação "));
        tela->close();
        flush();
    }
    // N = 256: twelve reads of 120 registers and one of 96, 500 to 2035.
    registros(300);
    sag->ponteiro = 1800;
    abrirTela();
    inst().clearRecords();
    tela->Text6->setText(QStringLiteral("256"));
    ASSERT_EQ(lerRecentes(), Fim::Feito);
    const auto l = leiturasJanela();
    EXPECT_EQ(l.front(), (std::pair<int, int>{500, 120}));
    EXPECT_EQ(l[11], (std::pair<int, int>{1820, 120}));
    EXPECT_EQ(l.back(), (std::pair<int, int>{1940, 96}));
}

TEST_F(Sag02Teste, ThePointerBelowTheRecordsReadsTheRingsEnd)
{
    registros(20);
    sag->ponteiro = 30;
    abrirTela();
    ASSERT_EQ(lerRecentes(), Fim::Feito);
    // Words 65506 .. 65535 are empty, then the records 0 to 4.
    const QStringList l = linhas(caminho("sag.osc"));
    // Sixty words make ten rows after the ten header lines: rows 10 to 14 are the 30 empty words
    // and rows 15 to 19 are records 0 to 4. Row 19 holds record 4, whose word 0 is 4 × 16 = 64.
    ASSERT_EQ(l.size(), 20);
    EXPECT_EQ(l[14].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2), (QStringList{"00", "00"}));
    EXPECT_EQ(l[15].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2), (QStringList{"00", "00"}));
    EXPECT_EQ(l[19].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2), (QStringList{"00", "64"}));
}

TEST_F(Sag02Teste, BusyPollLimits)
{
    registros(100);
    sag->ponteiro = 600;
    abrirTela();
    // Busy on the first four polls, ready on the fifth: the reading goes on.
    inst().setWindowBusyPolls(4);
    EXPECT_EQ(lerRecentes(), Fim::Feito);
    // Four busy answers and the ready fifth.
    EXPECT_EQ(polls(), 5);
    // Still busy on the fifth: it stops without a file, the bar stays.
    inst().clearRecords();
    inst().setWindowBusyPolls(5);
    EXPECT_EQ(lerRecentes("ocupado.osc"), Fim::Falhou);
    // A fifth busy answer is the limit: there is no sixth poll and no window read.
    EXPECT_EQ(polls(), 5);
    EXPECT_TRUE(leiturasJanela().empty());
    EXPECT_FALSE(QFile::exists(caminho("ocupado.osc")));
    EXPECT_FALSE(tela->ProgressBar1->isHidden());
    EXPECT_TRUE(tela->Command3->isEnabled());
}

TEST_F(Sag02Teste, ResendsUpToFourTimes)
{
    registros(100);
    sag->ponteiro = 600;
    struct Caso {
        int registro;   // 495 the command write, 499 the poll, 500 the window read
        bool escondeBarra;
    } casos[] = {{495, true}, {499, true}, {500, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.registro);
        tela = abrirTela();
        // Three time-outs and a good fourth reply: the reading goes on.
        auto conta = mudoAte(c.registro, 3);
        EXPECT_EQ(lerRecentes("tres.osc"), Fim::Feito);
        // Three silenced sends plus the answered fourth.
        EXPECT_EQ(*conta, 4);
        EXPECT_EQ(linhas(caminho("tres.osc")).size(), 20);
        // Four: it stops, writes nothing, and the bar is hidden when it
        // stopped at the command or at a poll.
        conta = mudoAte(c.registro, 4);
        EXPECT_EQ(lerRecentes("quatro.osc"), Fim::Falhou);
        // After four silent sends no fifth is made.
        EXPECT_EQ(*conta, 4);
        EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
        EXPECT_FALSE(QFile::exists(caminho("quatro.osc")));
        // A stop at the window read (500) leaves the bar shown.
        EXPECT_EQ(tela->ProgressBar1->isHidden(), c.escondeBarra);
        tela->close();
        flush();
        inst().setFaultHook(nullptr);
        dlg->clear();   // the save dialog's answer that was not asked for
    }
}

TEST_F(Sag02Teste, DecodingListsTheFileWithItsFullScale)
{
    sag->ponteiro = 48;
    inst().setRegs(77, {500, 3, 1});   // a reference of 0.5: 440 V full scale
    inst().setReg(85, 1);
    abrirTela();
    tela->Text6->setText(QStringLiteral("8"));
    ASSERT_EQ(lerRecentes(), Fim::Feito);
    // Reading only saves the file; the event table fills only when Command4 decodes it.
    EXPECT_FALSE(tela->TabelaSagCarregada());
    dlg->answerFile(caminho("sag.osc"), 2);
    // Decoding asks for the file again, so a second answer is queued.
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    EXPECT_EQ(tela->statusPanel(1), caminho("sag.osc"));
    EXPECT_TRUE(tela->TabelaSagCarregada());
    EXPECT_EQ(tela->NrEventosSag(), 8);
    EXPECT_EQ(tela->PrefixoTensao(), QStringLiteral(" _"));
    // 9000 of 18543 counts for 440 V is 213.56; 15000 is 355.93.
    EXPECT_DOUBLE_EQ(tela->TabelaEventosSag()[0].valor, 213.56);
    EXPECT_EQ(tela->Text1->toPlainText().split(QLatin1Char('\n')).first(),
              "29/02/2000" + T + "10:00:00" + T + "000" + T + " Sag" + T + " 1" + T + "213,6 _V" + T + T + "355,9 _V" + T
                  + T + "0,250 s");
    // A raw read replaces the listing but not the table.
    ASSERT_EQ(tela->Command2_Click(), Fim::Feito);
    // Filter index 4 relists from the table kept since the decode, not from the raw block now in
    // Text1.
    tela->Combo1->setCurrentIndex(4);
    EXPECT_EQ(tela->Text1->toPlainText(), entrada3DoSimulador());
}

TEST_F(Sag02Teste, AFileThatDoesNotDecodeKeepsTheTable)
{
    sag->ponteiro = 48;
    abrirTela();
    tela->Text6->setText(QStringLiteral("8"));
    ASSERT_EQ(lerRecentes(), Fim::Feito);
    // A first good decode fills the table and the listing that each refusal below must leave
    // untouched.
    dlg->answerFile(caminho("sag.osc"), 2);
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    const QString antes = tela->Text1->toPlainText();
    ASSERT_FALSE(antes.isEmpty());

    const QString bom = caminho("sag.osc");
    // Each case is the good file saved under a new name with one field of one line replaced, or a
    // path that does not exist.
    const QString casos[] = {
        // Register 77 = 0: both of its bytes (3, 232) cleared.
        trocar(trocar(bom, "r77zero.osc", 0, 3, QStringLiteral("00")), "r77zero.osc", 0, 4, QStringLiteral("00")),
        trocar(bom, "r79.osc", 0, 7, QStringLiteral("200")),   // register 79 = 51201
        trocar(bom, "vazio.osc", 3, 9, QStringLiteral("00")),  // no events
        trocar(bom, "curto.osc", 3, 9, QStringLiteral("66")),  // 11 announced, 8 held
        caminho("nao-existe.osc"),
    };
    for (const QString& c : casos) {
        SCOPED_TRACE(c.toStdString());
        const int mensagens = dlg->count(DialogCall::Kind::Msg);
        dlg->answerFile(c, 2);
        EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
        // Each refusal says so in one box that names the file.
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens + 1);
        EXPECT_TRUE(dlg->lastMsg().text.endsWith(QLatin1Char('\n') + QDir::toNativeSeparators(c)));
        EXPECT_EQ(tela->Text1->toPlainText(), antes);
        EXPECT_EQ(tela->NrEventosSag(), 8);
    }
    // The missing file gets its own text and a "Warning" title.
    EXPECT_EQ(dlg->lastMsg().text,
              QStringLiteral("Path/File acess error\n") + QDir::toNativeSeparators(caminho("nao-existe.osc")));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Warning"));
}

TEST_F(Sag02Teste, InfoAndErase)
{
    sag->ponteiro = 48;
    abrirTela();
    // Info reads the ring pointer into Text7.
    ASSERT_EQ(tela->Command5_Click(), Fim::Feito);
    EXPECT_EQ(tela->Text7->text(), QStringLiteral("48"));
    // Silencing the function-3 read of register 269 makes Info fail and leaves the last value in
    // Text7.
    falhar(3, 269, mudo());
    EXPECT_EQ(tela->Command5_Click(), Fim::Falhou);
    EXPECT_EQ(tela->Text7->text(), QStringLiteral("48"));
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    inst().setFaultHook(nullptr);

    // The erase empties the sag/swell memory and nothing else.
    const QByteArray eeprom = inst().eeprom();
    const std::vector<std::uint16_t> massa = inst().massa();
    const int mensagens = dlg->count(DialogCall::Kind::Msg);
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    EXPECT_EQ(inst().eeprom(), eeprom);
    EXPECT_TRUE(inst().massa() == massa);
    // The erase shows no message box.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), mensagens);
    // The erase is command 41 through the same five-word write to register 495, with 0, 0, 0 and 1
    // after it.
    const QByteArray escrita = ouvidosFn(16).back();
    EXPECT_EQ(hex(escrita.left(escrita.size() - 2)),
              hex(bytes({1, 16, 1, 239, 0, 5, 10, 0, 41, 0, 0, 0, 0, 0, 0, 0, 1})));
    EXPECT_TRUE(inst().sagSwell().empty());
    // The erase sends no poll of register 499.
    EXPECT_EQ(polls(), 0);
}

// The waits of a read-out on the real clock, closed during the resends of a poll.
TEST_F(Sag02Teste, ClosingDuringThePollsOnTheRealClock)
{
    sag->ponteiro = 48;
    abrirTela();
    // Every poll goes unanswered, up to 100 times, so the read sits in the poll waits.
    mudoAte(499, 100);
    Clock::install(nullptr);
    tela->link()->options().timeoutMs = 30000;   // each unanswered poll waits 30 s
    Fecho fecho;
    // The close comes 300 ms into the first 30-second wait.
    QTimer::singleShot(300, &main, [this, &fecho] { fecho.fechar(tela); });
    EXPECT_EQ(lerRecentes(), Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the poll's wait, and the polls, ended at the close
    const int pedidos = int(ouvidos().size());
    flush();
    // Once the event loop runs, the screen is deleted and no request follows the close.
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(int(ouvidos().size()), pedidos);
    // The read is closed before any data arrives, so no save dialog opens.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
}
