// The history indication screen: the history menus, the logging interval,
// the identification read, the header and the rows of the history log.
#include "indtest.h"

#include "app/frmdvr.h"
#include "common/frmindc9.h"
#include "platform/locale.h"
#include "platform/textfile.h"

#include <QDate>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using ClassicIndication::leitura;

namespace {
// A reply to the read of 50 configuration bytes from 69, with the model at 77
// and 78 and the five serial bytes at 84 to 88.
QByteArray identificacao(int modelo, std::array<int, 5> serie)
{
    // Byte n of the configuration sits at index n - 66, so the first one read, 69, lands at index
    // 3, and 50 of them end at index 52; indexes 53 and 54 stay zero.
    QByteArray r(55, '\0');
    r[0] = 1;
    // 67 matches the second byte, 0x43, of the identification request checked in
    // LogsAHistoryFromStartToEnd.
    r[1] = 67;
    // The model goes in two bytes, high byte first.
    r[77 - 66] = char(modelo >> 8);
    r[78 - 66] = char(modelo & 0xFF);
    for (int k = 0; k < 5; ++k)
        r[84 - 66 + k] = char(serie[std::size_t(k)]);
    return r;
}
} // namespace

class IndC9Test : public IndTest {
protected:
    void SetUp() override
    {
        IndTest::SetUp();
        // The history file lives in a temporary folder that is removed together with the fixture.
        caminho = pasta.filePath(QStringLiteral("hist.csv"));
    }
    frmIndC9* abrir()
    {
        tela = Screen::mostrar<frmIndC9>(st);
        return tela;
    }
    QStringList linhas() const
    {
        // A missing file becomes a marker line, so any comparison of lines fails visibly instead
        // of matching an empty list.
        const auto b = readFileBytes(caminho);
        if (!b)
            return {QStringLiteral("<no file>")};
        // Every line written to the history, the last one included, ends with CRLF.
        EXPECT_TRUE(b->isEmpty() || b->endsWith("\r\n"));
        return splitLines(QString::fromLatin1(*b));
    }
    // "Definir", then the chooser's groups and interval, then "Iniciar" with this file.
    void iniciar(std::initializer_list<Valor LogVarFlags::*> grupos, double minutos)
    {
        // One 600 ms tick lets "Definir" show the chooser and enable "Iniciar".
        tela->mnuCnfa->trigger();
        vc.clock.advance(600);
        // The groups are pointers to members of the LogVarFlags part of the program state; each
        // chosen one is set to 1.
        for (Valor LogVarFlags::*g : grupos)
            static_cast<LogVarFlags&>(st).*g = 1;
        st.gHstTmp = minutos;
        // The next Save dialog answers with this path and filter index 2, the csv filter.
        dlg->answerFile(caminho, 2);
        tela->mnuInc->trigger();
    }

    // A German locale gives a comma as decimal symbol and the dd.MM.yyyy date, so the rows can be
    // checked for the user's formats.
    UserLocaleScope de{QLocale(QLocale::German, QLocale::Germany)};
    QTemporaryDir pasta;
    QString caminho;
    QPointer<frmIndC9> tela;
};

TEST_F(IndC9Test, LogsAHistoryFromStartToEnd)
{
    instrumento();
    abrir();
    EXPECT_EQ(st.gHstTmp, 1);
    EXPECT_FALSE(tela->mnuInc->isEnabled());
    EXPECT_FALSE(tela->mnuFnl->isEnabled());
    EXPECT_EQ(tela->mnuArq->title(), "T140");
    EXPECT_EQ(tela->quadro("Frame2")->title(), "Ângulo [Graus]");
    // This screen's first poll falls within 700 ms of loading.
    vc.clock.advance(700);
    ASSERT_EQ(pedidos(), QStringList{kPrincipal});
    EXPECT_EQ(texto(tela, "lblI1"), "5,000");

    tela->mnuCnfa->trigger();
    vc.clock.advance(700);
    EXPECT_NE(st.telas.value("frmDvr"), nullptr);
    EXPECT_TRUE(tela->mnuInc->isEnabled());
    EXPECT_TRUE(tela->mnuFnl->isEnabled());
    st.gHstI = 1;
    st.gHstFrq = 1;
    st.gHstE = 1;
    // Half a minute is 50 ticks of 600 ms.
    st.gHstTmp = 0.5;
    dlg->answerFile(caminho, 2);
    tela->mnuInc->trigger();
    const QDate hoje = QDate::currentDate();
    vc.clock.advance(700);

    const DialogCall salvar = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(salvar.filter, "todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    EXPECT_EQ(salvar.filterIndex, 2);
    EXPECT_EQ(dlg->lastMsg().text, caminho);
    EXPECT_EQ(dlg->lastMsg().title, "");
    EXPECT_FALSE(tela->mnuInc->isEnabled());
    EXPECT_TRUE(tela->mnuFnl->isEnabled());
    // Starting the log reads the identification exactly once.
    EXPECT_EQ(contar("01 43 00 45 00 32 d4 05"), 1);
    QStringList l = linhas();
    // Six lines: four of identification, the column titles and the first row.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.mid(0, 5), (QStringList{"KAV144 ", "NrSr", " 30005", "",
                                        "Data;Hora; I1 A; I2 A; I3 A; f [Hz] ; EPc kWh; EPf kWh; EQc kvarh; EQf kvarh;"}));
    // The first row at once, with the user's date, decimal symbol and separator.
    const QStringList campos = l[5].split(QLatin1Char(';'));
    // Eleven fields: date, time, three currents, frequency, four energies and the empty field
    // after the final ';'.
    ASSERT_EQ(campos.size(), 11);
    EXPECT_EQ(campos[0], hoje.toString("dd.MM.yyyy"));
    EXPECT_TRUE(QTime::fromString(campos[1], "HH:mm:ss").isValid()) << campos[1].toStdString();
    EXPECT_EQ(campos.mid(2), (QStringList{"5,000", "2,500", "1,250", "50,00", "12345,678", "1002,500", "0,000",
                                          "0,000", ""}));
    // EstadoLinha is 2 once a row has been written; it is 1 while a due row could not be written,
    // and 0 with no log.
    EXPECT_EQ(tela->EstadoLinha, 2);

    // The next row after the interval (50 ticks of 600 ms since loading).
    vc.clock.advance(25000);
    // Counted from loading, 50 ticks end at 30000 ms: 700 + 700 + 700 + 25000 = 27100 ms is still
    // short, and 7000 ms more passes it.
    EXPECT_EQ(linhas().size(), 6);
    vc.clock.advance(7000);
    EXPECT_EQ(linhas().size(), 7);

    // Ending the log closes the file and disables both menus until "Definir" is used again.
    tela->mnuFnl->trigger();
    vc.clock.advance(600);
    EXPECT_FALSE(tela->arquivo().isOpen());
    EXPECT_EQ(tela->EstadoLinha, 0);
    EXPECT_FALSE(tela->mnuInc->isEnabled());
    EXPECT_FALSE(tela->mnuFnl->isEnabled());
    // A whole minute later, no row has been added to the ended log.
    vc.clock.advance(60000);
    EXPECT_EQ(linhas().size(), 7);
}

TEST_F(IndC9Test, IntervalTicksSinceLoading)
{
    instrumento();
    // One minute is 100 ticks of 600 ms and half a minute is 50, both counted from loading.
    const std::pair<double, int> casos[] = {{1, 100}, {0.5, 50}};
    for (const auto& [minutos, ticks] : casos) {
        SCOPED_TRACE(minutos);
        st.gHstTmp = minutos;
        abrir();
        int antes = -1, depois = -1;
        // The flag is sampled 1 ms either side of the tick that ends the interval.
        em(ticks * 600 - 1, [&] { antes = tela->IntervaloVencido; });
        em(ticks * 600 + 1, [&] { depois = tela->IntervaloVencido; });
        vc.clock.advance(ticks * 600 + 100);
        EXPECT_EQ(antes, 0);
        EXPECT_EQ(depois, 1);
        tela->close();
        vc.clock.advance(1100);
        apagarFechadas();
    }
}

TEST_F(IndC9Test, StartAndEndInOneTickLeaveIdentificationAndHeader)
{
    instrumento();
    abrir();
    vc.clock.advance(700);
    // With no group chosen, the title line holds only the date and time columns.
    iniciar({}, 1);
    // Ending in the same tick as the start still leaves the identification and the title line, but
    // no row.
    tela->mnuFnl->trigger();
    vc.clock.advance(600);
    EXPECT_EQ(linhas(), (QStringList{"KAV144 ", "NrSr", " 30005", "", "Data;Hora;"}));
    EXPECT_FALSE(tela->arquivo().isOpen());
}

TEST_F(IndC9Test, IdentificationLines)
{
    struct Caso {
        int modelo;
        std::array<int, 5> serie;
        QStringList linhas;
    };
    // A model outside the two known ones gives no model line, only the serial lines.
    const Caso casos[] = {
        {390, {0, 5, 0, 100, 3}, {"KAV144 ", "NrSr", " 30005", ""}},
        {380, {1, 2, 0, 8, 12}, {"ROQ30 ", "NrSr", " 8120258", ""}},
        {7, {0, 0, 0, 0, 0}, {"NrSr", " 0", ""}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(frmIndC9::identificacao(identificacao(c.modelo, c.serie)), c.linhas) << c.modelo;
}

TEST_F(IndC9Test, HeaderColumns)
{
    // cabecalho takes one flag per history group and seven unit texts.
    std::array<bool, decodclassico::kGruposHst> nenhum{};
    const std::array<QString, 7> un{"kA", "kV", "MW", "Mvar", "MVA", "MWh", "Mvarh"};
    EXPECT_EQ(frmIndC9::cabecalho(nenhum, un), (QStringList{"Data", "Hora"}));
    auto so = [&](decodclassico::GrupoHst g) {
        auto a = nenhum;
        a[std::size_t(g)] = true;
        return frmIndC9::cabecalho(a, un).mid(2);
    };
    using G = decodclassico::GrupoHst;
    EXPECT_EQ(so(G::Frq), QStringList{" f [Hz] "});
    EXPECT_EQ(so(G::U), (QStringList{" U1N kV", " U2N kV", " U3N kV"}));
    EXPECT_EQ(so(G::Ang), (QStringList{" Phi1 ", " Phi2  ", " Phi3  ", " Phit  "}));
    EXPECT_EQ(so(G::FP), (QStringList{" Cos Phi1 ", " Cos Phi2 ", " Cos Phi3 ", " Cos Phit "}));
    EXPECT_EQ(so(G::DP), (QStringList{" DPt MW", " DQt Mvar", " DSt MVA"}));
    EXPECT_EQ(so(G::E), (QStringList{" EPc MWh", " EPf MWh", " EQc Mvarh", " EQf Mvarh"}));
    EXPECT_EQ(so(G::S).last(), " St MVA");
    auto todos = nenhum;
    todos.fill(true);
    // All groups give 42 titles, date and time included; with no unit texts the titles carry no
    // unit, as " I1 " shows.
    EXPECT_EQ(frmIndC9::cabecalho(todos, {}).size(), 42);
    EXPECT_EQ(frmIndC9::cabecalho(todos, {})[2], " I1 ");
}

TEST_F(IndC9Test, AMissedIdentificationDoesNotSilenceTheLog)
{
    SimInstrument& i = instrumento();
    i.setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        // Only requests that leitura matches with 67 and 69, the identification read, go
        // unanswered.
        if (leitura(f, 67, 69))
            return SimFaults{.noReply = true};
        return std::nullopt;
    });
    abrir();
    vc.clock.advance(700);
    iniciar({&LogVarFlags::gHstI}, 1);
    // One tick, the 1000 ms time-out, and 200 ms of margin.
    vc.clock.advance(600 + 1000 + 200);
    EXPECT_EQ(dlg->lastMsg().text, "T044");
    EXPECT_EQ(dlg->lastMsg().title, "T043");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    QStringList l = linhas();
    // A missed identification leaves out its four lines, but the title line and the first row are
    // still written.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], "Data;Hora; I1 A; I2 A; I3 A;");
    EXPECT_TRUE(l[1].endsWith(";5,000;2,500;1,250;"));
    const int antes = contar(kPrincipal);
    vc.clock.advance(5000);
    // At one poll per 600 ms, 5000 ms bring more than five polls.
    EXPECT_GT(contar(kPrincipal), antes + 5);   // polling goes on
}

TEST_F(IndC9Test, RowsKeepTheColumnsOfTheHeader)
{
    instrumento();
    abrir();
    vc.clock.advance(700);
    iniciar({&LogVarFlags::gHstI}, 0.5);
    vc.clock.advance(700);
    // "Definir" during the log: the columns change from the next log on.
    tela->mnuCnfa->trigger();
    st.gHstI = 0;
    st.gHstFrq = 1;
    vc.clock.advance(31000);
    QStringList l = linhas();
    // Four identification lines, the title line and two rows.
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[4], "Data;Hora; I1 A; I2 A; I3 A;");
    for (int k = 5; k < 7; ++k)
        EXPECT_EQ(l[k].split(QLatin1Char(';')).size(), 6) << l[k].toStdString();
}

TEST_F(IndC9Test, ARowIsWrittenWholeOrNotAtAll)
{
    instrumento();
    abrir();
    vc.clock.advance(700);
    iniciar({&LogVarFlags::gHstI, &LogVarFlags::gHstU}, 0.5);
    vc.clock.advance(700);
    ASSERT_EQ(linhas().size(), 6);
    const qint64 tamanho = QFileInfo(caminho).size();

    // The file may grow by 10 bytes only: the next row cannot be written.
    const auto antigo = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    const rlimit original = lim;
    // Only the soft limit is lowered, and 10 bytes are fewer than one row of currents and
    // voltages.
    lim.rlim_cur = rlim_t(tamanho + 10);
    setrlimit(RLIMIT_FSIZE, &lim);
    vc.clock.advance(31000);
    // The limit and the signal are restored before the checks, so later writes succeed again.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, antigo);

    // The size is unchanged, so no part of the row reached the file.
    EXPECT_EQ(QFileInfo(caminho).size(), tamanho);
    // A state of 1 means the row is still due, so the next poll writes it.
    EXPECT_EQ(tela->EstadoLinha, 1);
    EXPECT_EQ(tela->statusPanel(1), "Erro ao gravar o histórico");
    // The next poll writes the due row.
    vc.clock.advance(700);
    QStringList l = linhas();
    ASSERT_EQ(l.size(), 7);
    // Date, time, three currents, three voltages and the empty final field give nine fields.
    EXPECT_EQ(l[6].split(QLatin1Char(';')).size(), 9);
    EXPECT_EQ(tela->EstadoLinha, 2);
}

TEST_F(IndC9Test, StartsThatFailSaySo)
{
    instrumento();
    abrir();
    vc.clock.advance(700);

    // Cancelled: no name box, no file.
    tela->mnuCnfa->trigger();
    vc.clock.advance(600);
    dlg->clear();
    // No answer means the Save dialog is cancelled.
    dlg->answerFile(std::nullopt);
    tela->mnuInc->trigger();
    vc.clock.advance(600);
    // A cancelled dialog shows no message and leaves "Iniciar" enabled.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(tela->mnuInc->isEnabled());
    EXPECT_FALSE(tela->arquivo().isOpen());

    // A folder that does not exist.
    dlg->clear();
    const QString perdido = pasta.filePath("nao/existe.csv");
    dlg->answerFile(perdido, 2);
    tela->mnuInc->trigger();
    vc.clock.advance(600);
    // The chosen path is shown first, as on a good start, and then the error.
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_EQ(dlg->msgTexts()[0], perdido);
    EXPECT_TRUE(dlg->msgTexts()[1].startsWith("Não foi possível criar o arquivo " + perdido));
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_TRUE(tela->mnuInc->isEnabled());
    EXPECT_EQ(tela->EstadoLinha, 0);
    // The dialog proposes the name chosen last.
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).defaultText, QString());

    // A good start, then another start while the log is open: refused before any dialog.
    dlg->clear();
    dlg->answerFile(caminho, 2);
    tela->mnuInc->trigger();
    vc.clock.advance(600);
    ASSERT_TRUE(tela->arquivo().isOpen());
    // The failed name is remembered and proposed by the next dialog.
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).defaultText, perdido);
    const QStringList antes = linhas();
    tela->mnuCnfa->trigger();
    vc.clock.advance(600);
    dlg->clear();
    // With a log open, a second start shows one message naming the open file and leaves that file
    // as it was.
    tela->mnuInc->trigger();
    vc.clock.advance(600);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains(caminho));
    EXPECT_TRUE(tela->arquivo().isOpen());
    EXPECT_EQ(linhas().mid(0, antes.size()), antes);
}

TEST_F(IndC9Test, ClosingEndsTheLogAtOnce)
{
    instrumento();
    abrir();
    vc.clock.advance(700);
    iniciar({&LogVarFlags::gHstI}, 1);
    vc.clock.advance(700);
    ASSERT_TRUE(tela->arquivo().isOpen());
    tela->cmdFch->click();
    // "Fechar" closes the log file at once, before the screen's unload wait.
    EXPECT_FALSE(tela->arquivo().isOpen());
    EXPECT_EQ(tela->EstadoLinha, 0);
    // One tick plus the 1000 ms unload wait.
    vc.clock.advance(600 + 1000);
    apagarFechadas();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(principal.isEnabled());
}

TEST_F(IndC9Test, AStartInTheSilentStateResumesPollingWhenTheInstrumentAnswers)
{
    st.gTpCmn = 232;
    SimInstrument& i = instrumento();
    i.setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        // In RS-232 mode the 4-byte frames are the address queries.
        if (f.size() == 4)
            return SimFaults{.noReply = true};   // the address query is never answered
        return std::nullopt;
    });
    abrir();
    // The failed discovery leaves the screen in the silent state.
    EXPECT_EQ(tela->TempoEsgotado, 1);
    vc.clock.advance(3000);
    // No poll is sent while the screen is silent.
    EXPECT_EQ(contar(kPrincipal), 0);
    // Started before any decoded poll: the titles have no units.
    iniciar({&LogVarFlags::gHstI}, 1);
    vc.clock.advance(1200);
    EXPECT_EQ(tela->TempoEsgotado, 0);
    QStringList l = linhas();
    ASSERT_GE(l.size(), 6);
    // No poll has been decoded yet, so the column titles carry no units.
    EXPECT_EQ(l[4], "Data;Hora; I1 ; I2 ; I3 ;");
    EXPECT_TRUE(l[5].endsWith(";5,000;2,500;1,250;"));
    EXPECT_GE(contar(kPrincipal), 1);
}
