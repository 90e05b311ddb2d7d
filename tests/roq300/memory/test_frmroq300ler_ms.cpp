// The ROQ300 mass-memory reader against the simulated ROQ300 with a recorded
// load profile (sim/roq300memoria.h: N = 6, P = 10, records every 15 minutes
// back from 01/06/2025 12:00).
#include "../roq300teste.h"

#include "platform/locale.h"
#include "relogioreal.h"
#include "roq300/memory/frmroq300ler_ms.h"
#include "sim/roq300memoria.h"

#include <QFile>
#include <QTimer>

using namespace roq300teste;
using Fim = frmROQ300Ler_MS::Fim;

// The printer sits in Qt's namespace so that googletest finds it by argument-dependent lookup and
// shows QString values as text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {
// The two header lines that every export writes before its rows, kept exactly as written, spaces
// included.
const char* const kNomes = "Data;Hora;U1N;I1;EPC;THD U1;";
const char* const kUnidades = "_;            _;V;A;MWh; % ;";
} // namespace

class LerMSTeste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        Roq300Sim::memoriaMassa(inst(), QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    }
    frmROQ300Ler_MS* abrirTela()
    {
        // Held in a QPointer so that a test can see when the screen has been deleted after it was
        // closed.
        tela = abrir<frmROQ300Ler_MS>();
        return tela;
    }
    QString caminho(const char* nome = "perfil.csv") const { return dir.filePath(QString::fromLatin1(nome)); }
    // The lines of a file, without their CR LF.
    QStringList linhas(const QString& p) const
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        const QByteArray b = f.readAll();
        QStringList l = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
        // split always returns at least one element, and a final CR LF leaves an empty last one
        // that is dropped here.
        if (l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // The row of position k as the seeded memory holds it.
    static QString linhaPosicao(int k)
    {
        // Position 1 is the newest record at 12:00, and each step back is 900 s; for example k =
        // 10 gives 12:00 - 9 x 900 s = 09:45:00. QTime wraps at midnight while the date stays
        // fixed, so this matches only up to k = 49 (00:00:00).
        const QTime t = QTime(12, 0).addSecs(-(k - 1) * 900);
        // For k = 1 this is 8193 x 5 / 16384 = 2.5003, which is written as "2,500"; the energy
        // field for k = 1 ends in 679.
        const double i1 = (8192 + k) * 5.0 / 16384.0;
        return QStringLiteral("01/06/2025;%1;220;%2;12345,%3;10,0;")
            .arg(t.toString(QStringLiteral("HH:mm:ss")))
            .arg(QString::number(i1, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')))
            .arg(678 + k);
    }
    // The record requests heard: their word addresses.
    std::vector<int> enderecosLidos()
    {
        std::vector<int> out;
        for (const QByteArray& f : ouvidosFn(65))
            if (f.size() >= 7 && f[2] == 3)
                out.push_back((std::uint8_t(f[3]) << 8) | std::uint8_t(f[4]));
        return out;
    }
    // Record reads after the first `n` get no reply.
    void registrosMudosApos(int n)
    {
        // The counter lives in a shared_ptr because the hook lambda is copied by value, and every
        // copy must advance the same count.
        auto conta = std::make_shared<int>(0);
        inst().setFaultHook([=](const QByteArray& fr) -> std::optional<SimFaults> {
            // The count is only incremented for record reads because of the short-circuit, so
            // status and list requests never use up the first n answers.
            if (fr.size() >= 3 && std::uint8_t(fr[1]) == 65 && fr[2] == 3 && ++*conta > n)
                return mudo();
            return std::nullopt;
        });
    }

    // The Brazilian locale gives the comma decimals and the dd/MM/yyyy dates that the expected
    // rows use.
    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    QPointer<frmROQ300Ler_MS> tela;
};

TEST_F(LerMSTeste, OpeningState)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ler Memoria de Massa"));
    EXPECT_FALSE(tela->Command5->isEnabled());
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_FALSE(tela->HScroll2->isEnabled());
    EXPECT_TRUE(tela->Command2->isEnabled());
    EXPECT_FALSE(tela->Frame1->isVisible());
    // Before any status read the start position (2) is above the end position (1).
    EXPECT_EQ(tela->PosInicio(), 2);
    EXPECT_EQ(tela->PosFinal(), 1);
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(LerMSTeste, IniciarReadsTheStatusAndShowsTheNewestRecordUnderBothBars)
{
    abrirTela();
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    const auto fr = ouvidos();
    ASSERT_EQ(fr.size(), 3u);
    // The status read is function 3 at register 182 for 5 registers; the two record reads that
    // follow are one for each bar, both pointing at position 1.
    EXPECT_EQ(hex(fr[0].left(6)), hex(bytes({1, 3, 0, 182, 0, 5})));
    // Position 1 starts at P - L = 0.
    EXPECT_EQ(hex(fr[1].left(7)), hex(bytes({1, 65, 3, 0, 0, 0, 10})));
    EXPECT_EQ(hex(fr[2].left(7)), hex(bytes({1, 65, 3, 0, 0, 0, 10})));
    EXPECT_EQ(tela->TamRegMS(), 10);
    EXPECT_EQ(tela->HScroll1->minimum(), 1);
    // Positions run from 1 to 6143 of 10 words each, so the oldest one spans 61430 words.
    EXPECT_EQ(tela->HScroll1->maximum(), 6143);
    EXPECT_EQ(tela->HScroll1->value(), 1);
    EXPECT_TRUE(tela->HScroll1->invertedAppearance());
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("01/06/2025"));
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("12:00:00"));
    EXPECT_EQ(tela->Label15->text(), QStringLiteral("01/06/2025"));
    EXPECT_EQ(tela->Label14->text(), QStringLiteral("12:00:00"));
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_TRUE(tela->HScroll2->isEnabled());
}

TEST_F(LerMSTeste, EachBarReadsTheRecordItPointsAtAcrossTheWrap)
{
    abrirTela();
    tela->Command2_Click();
    tela->HScroll1->setValue(2);
    // Position k is read at 10 - 10k modulo 65536, so position 2 at -10 wraps to 65526.
    EXPECT_EQ(enderecosLidos().back(), 65526);
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("11:45:00"));
    tela->HScroll2->setValue(6143);
    // Position 6143 gives 10 - 61430 = -61420, which wraps to 4116.
    EXPECT_EQ(enderecosLidos().back(), 65536 - 61430 + 10);
    EXPECT_EQ(tela->PosFinal(), 6143);
    // 6142 steps of 15 minutes back from 01/06/2025 12:00 is 63 days 23 h 30 min, which lands on
    // 29/03/2025 at 12:30.
    EXPECT_EQ(tela->Label15->text(), QStringLiteral("29/03/2025"));
    // Moving the end bar leaves the start position unchanged.
    EXPECT_EQ(tela->PosInicio(), 2);
}

TEST_F(LerMSTeste, SaveWithoutMovingTheBarsWritesTheNewestRecord)
{
    abrirTela();
    tela->Command2_Click();
    dlg->answerFile(caminho(), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    const auto save = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(save.filter, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv"));
    EXPECT_EQ(save.filterIndex, 2);
    EXPECT_EQ(dlg->msgTexts().value(0), caminho());
    // With the start at 2 and the end at 1 the export writes just position 1; rows run from the
    // position below the start down to the end, oldest first.
    EXPECT_EQ(linhas(caminho()), (QStringList{kNomes, kUnidades, linhaPosicao(1)}));
    EXPECT_EQ(st.gCpEng.toInt(), 5);
    EXPECT_FALSE(tela->Exportando());
    EXPECT_FALSE(tela->Frame1->isVisible());
}

TEST_F(LerMSTeste, InicioAtTenWritesNineRowsOldestFirst)
{
    abrirTela();
    tela->Command2_Click();
    tela->HScroll1->setValue(10);
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("09:45:00"));
    inst().clearRecords();
    dlg->answerFile(caminho(), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    QStringList esperadas{kNomes, kUnidades};
    // Start 10 and end 1 give positions 9 down to 1 in the file, oldest first.
    for (int k = 9; k >= 1; --k)
        esperadas << linhaPosicao(k);
    EXPECT_EQ(linhas(caminho()), esperadas);
    EXPECT_EQ(tela->ProgressBar1->maximum(), 9);
    EXPECT_EQ(tela->ProgressBar1->value(), 9);
    EXPECT_EQ(tela->Label2->text(), QStringLiteral("12:00:00"));
    // Scale, list, then the records.
    const auto fr = ouvidos();
    ASSERT_EQ(fr.size(), 11u);
    // Function 3 at register 80 for 69 registers, then function 67 at 3 x 256 + 175 = 943 for 32
    // bytes, the same span that a later test copies out of the EEPROM.
    EXPECT_EQ(hex(fr[0].left(6)), hex(bytes({1, 3, 0, 80, 0, 69})));
    EXPECT_EQ(hex(fr[1].left(6)), hex(bytes({1, 67, 3, 175, 0, 32})));
    EXPECT_EQ(hex(fr[2].left(7)), hex(bytes({1, 65, 3, 0xFF, 0xB0, 0, 10})));   // position 9: 10 - 90
}

TEST_F(LerMSTeste, RangesThatGiveTheHeaderOnly)
{
    abrirTela();
    tela->Command2_Click();
    tela->HScroll1->setValue(5);
    tela->HScroll2->setValue(5);
    dlg->answerFile(caminho("igual.csv"), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    // Equal bars leave no position between them.
    EXPECT_EQ(linhas(caminho("igual.csv")), (QStringList{kNomes, kUnidades}));

    tela->HScroll2->setValue(1);
    tela->HScroll1->setValue(1);
    dlg->answerFile(caminho("volta.csv"), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    // Start 1 with end 1 also leaves nothing between them.
    EXPECT_EQ(linhas(caminho("volta.csv")), (QStringList{kNomes, kUnidades}));

    // A second save after a completed one makes its file anew; moving a bar
    // afterwards writes nothing.
    tela->HScroll1->setValue(3);
    dlg->answerFile(caminho("volta.csv"), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    // Start 3 gives positions 2 and 1, and the file is rewritten with four lines rather than
    // appended to the earlier one.
    EXPECT_EQ(linhas(caminho("volta.csv")).size(), 4);
    tela->HScroll1->setValue(7);
    // After the export has finished, moving a bar only reads its record and adds no rows.
    EXPECT_EQ(linhas(caminho("volta.csv")).size(), 4);
}

TEST_F(LerMSTeste, WithoutAStatusReplyIniciarEnablesNothing)
{
    abrirTela();
    inst().setFaultHook([](const QByteArray&) -> std::optional<SimFaults> { return mudo(); });
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(tela->Command5->isEnabled());
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    // Only the status request went out; with no geometry no record is read, and saving is refused
    // before any dialog opens.
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(tela->Command5_Click(), Fim::Recusado);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);

    // A later failed status keeps the geometry of the good one.
    inst().setFaultHook({});
    tela->Command2_Click();
    inst().setFaultHook([](const QByteArray&) -> std::optional<SimFaults> { return mudo(); });
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_TRUE(tela->Command5->isEnabled());
    EXPECT_EQ(tela->HScroll1->maximum(), 6143);
    // The labels of the first bar are cleared even though the bar range and the save button are
    // kept.
    EXPECT_TRUE(tela->Label12->text().isEmpty());
}

TEST_F(LerMSTeste, ARecordWithoutReplyEmptiesItsLabels)
{
    abrirTela();
    tela->Command2_Click();
    registrosMudosApos(0);
    tela->HScroll1->setValue(4);
    EXPECT_TRUE(tela->Label12->text().isEmpty());
    EXPECT_TRUE(tela->Label13->text().isEmpty());
    // The second bar's labels keep what they showed, because only the first bar's read went
    // unanswered.
    EXPECT_EQ(tela->Label15->text(), QStringLiteral("01/06/2025"));
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
}

TEST_F(LerMSTeste, AnExportStopsAtARecordThatWasNotRead)
{
    abrirTela();
    tela->Command2_Click();
    tela->HScroll1->setValue(6);
    registrosMudosApos(2);
    dlg->answerFile(caminho(), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Falhou);
    // Start 6 asks for positions 5, 4, 3; the two answered rows stay in the file, and the message
    // names position 3, the path and that the file is incomplete.
    EXPECT_EQ(linhas(caminho()), (QStringList{kNomes, kUnidades, linhaPosicao(5), linhaPosicao(4)}));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("posição 3")));
    EXPECT_TRUE(dlg->lastMsg().text.contains(caminho()));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("incompleto")));
    EXPECT_FALSE(tela->Exportando());
    EXPECT_FALSE(tela->Frame1->isVisible());
    EXPECT_TRUE(tela->Command5->isEnabled());
}

TEST_F(LerMSTeste, NoFileOnAScaleOrListThatCouldNotBeUsed)
{
    struct Caso {
        const char* nome;
        // A nonzero falhaFn mutes that function at that start address; otherwise one byte of the
        // variable list in the EEPROM is overwritten.
        int falhaFn, falhaInicio;   // a request that gets no reply
        int byte, valor;            // or a list byte changed
        const char* texto;
    } casos[] = {
        {"escala", 3, 80, 0, 0, "escala"},
        {"lista", 67, 943, 0, 0, "lista de variáveis"},
        {"contagem", 0, 0, 944, 29, "29 entradas"},
        {"energia", 0, 0, 948, 100, "energia 127"},
        {"palavras", 0, 0, 944, 5, "5 palavras"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abrirTela();
        tela->Command2_Click();
        // A copy of the list is taken so it can be restored at the end of each case.
        const QByteArray lista = inst().eeprom().mid(943, 32);
        if (c.falhaFn)
            falhar(c.falhaFn, c.falhaInicio, mudo());
        else
            inst().eeprom()[c.byte] = char(c.valor);
        const QString p = caminho(c.nome);
        dlg->answerFile(p, 2);
        EXPECT_EQ(tela->Command5_Click(), Fim::Recusado);
        EXPECT_TRUE(dlg->lastMsg().text.contains(QString::fromUtf8(c.texto))) << dlg->lastMsg().text.toStdString();
        // A refused scale or list never creates the file.
        EXPECT_FALSE(QFile::exists(p));
        EXPECT_TRUE(tela->Command5->isEnabled());
        inst().setFaultHook({});
        // Clearing the fault, putting the list back, closing and flushing makes each case start
        // from the same instrument and a new screen.
        inst().eeprom().replace(943, 32, lista);
        tela->close();
        flush();
    }
}

TEST_F(LerMSTeste, ACancelledSaveDialogWritesAndSendsNothing)
{
    abrirTela();
    tela->Command2_Click();
    // Records are cleared first so that the check below sees only what the cancelled save itself
    // sent.
    inst().clearRecords();
    dlg->answerFile(std::nullopt);
    EXPECT_EQ(tela->Command5_Click(), Fim::Cancelado);
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(LerMSTeste, AFileThatCannotBeCreatedIsReported)
{
    abrirTela();
    tela->Command2_Click();
    // The parent directory does not exist, so the file cannot be created.
    const QString p = dir.filePath(QStringLiteral("nao-existe/perfil.csv"));
    dlg->answerFile(p, 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Recusado);
    EXPECT_TRUE(dlg->lastMsg().text.contains(p));
    EXPECT_FALSE(tela->Exportando());
}

// The reply wait on the real clock, closed during an export.
TEST_F(LerMSTeste, ClosingDuringAnExportOnTheRealClock)
{
    abrirTela();
    tela->Command2_Click();
    tela->HScroll1->setValue(40);
    registrosMudosApos(0);
    // No test clock is installed, so each wait runs in real time.
    Clock::install(nullptr);
    tela->link()->options().timeoutMs = 30000;   // each unanswered record waits 30 s
    // Closed once the first record of the export has been asked for.
    const size_t antes = ouvidosFn(65).size();
    Fecho fecho;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, &main, [&] {
        // The timer polls every 20 ms and closes the screen as soon as the export's first record
        // request shows up; the null check covers a screen already gone.
        if (tela && ouvidosFn(65).size() > antes) {
            vigia.stop();
            fecho.fechar(tela);
        }
    });
    vigia.start();
    dlg->answerFile(caminho(), 2);
    EXPECT_EQ(tela->Command5_Click(), Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    // A close that ends the 30 s wait has to come back well within 2 s.
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the record's wait ended at the close
    const size_t n = ouvidos().size();
    flush();
    EXPECT_TRUE(tela.isNull());
    // Once the screen is deleted, no further request goes out.
    EXPECT_EQ(ouvidos().size(), n);
    // The file keeps only its two header lines, because no record was ever answered.
    EXPECT_EQ(linhas(caminho()), (QStringList{kNomes, kUnidades}));
}
