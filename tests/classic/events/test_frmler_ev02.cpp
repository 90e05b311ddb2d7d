// The user's event memory reader against a simulated meter, in virtual time
// (and one wait on the real clock).
#include "eventostest.h"

#include "classic/events/frmler_ev02.h"
#include "platform/locale.h"
#include "relogioreal.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

using namespace eventostest;
using namespace Eventos;

namespace {
// These decode a record's time code the way the screen does, so expectations follow the simulated
// ring rather than fixed text.
QString dataDe(const RegistroEvento& r) { return CodTempoEvento::decodificar(r.tempo).data(); }
QString horaDe(const RegistroEvento& r) { return CodTempoEvento::decodificar(r.tempo).hora(); }

QJsonArray lerCsv(const QString& caminho, QChar sep)
{
    // Runs the shared CSV reader with the given separator and returns one JSON array of fields per
    // line.
    const QString out = python(QString::fromLatin1(kLeitorCsv), {caminho, QString(sep)});
    return QJsonDocument::fromJson(out.toUtf8()).array();
}
} // namespace

class Ev02Test : public EventosTest {
protected:
    frmLer_Ev02* iniciado()
    {
        auto* t = abrir<frmLer_Ev02>();
        EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
        bus->clearExchanges();
        dlg->calls.clear();
        return t;
    }
    // Chooses the range by moving the bars.
    void faixa(frmLer_Ev02* t, int inicio, int fim)
    {
        // Each bar move reads one record, so the exchanges are cleared after moving. That way only
        // the requests of the action under test are counted.
        TelaEventos::moverPara(t->HScroll1, inicio);
        TelaEventos::moverPara(t->HScroll2, fim);
        bus->clearExchanges();
    }
};

TEST_F(Ev02Test, OpensWithoutAsking)
{
    auto* t = abrir<frmLer_Ev02>();
    EXPECT_EQ(t->windowTitle(), "Ler Memoria de Eventos");
    EXPECT_EQ(quantos(), 0);
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_FALSE(t->HScroll1->isEnabled());
    EXPECT_FALSE(t->HScroll2->isEnabled());
    EXPECT_FALSE(t->Frame4->isVisibleTo(t));
    EXPECT_EQ(t->Frame2->title(), "Inicio");
    EXPECT_EQ(t->Frame3->title(), "Final");
    EXPECT_EQ(t->Command2->text(), "Iniciar");
    // Opening the screen leaves the working directory at the test's folder, and a second show
    // returns the same instance.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(Screen::mostrar<frmLer_Ev02>(st), t);   // one copy
}

TEST_F(Ev02Test, StartSendsFiveRequestsAndShowsBothRecords)
{
    auto* t = abrir<frmLer_Ev02>();
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
    // The start sends the three information reads, then one record read per bar. Both bars begin
    // at position 1, so both read 100 - 4 = 96.
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 3, 1, 39, 0, 21}), bytes({1, 3, 0, 80, 0, 69}),
                                                  bytes({1, 67, 3, 0, 0, 122}), bytes({1, 65, 6, 0, 96, 0, 4}),
                                                  bytes({1, 65, 6, 0, 96, 0, 4})}));
    std::vector<int> tamanhos;
    for (const auto& e : bus->exchanges())
        tamanhos.push_back(int(e.reply.size()));
    EXPECT_EQ(tamanhos, (std::vector<int>{47, 143, 127, 14, 14}));
    EXPECT_EQ(t->PonteiroEventos, 100);
    EXPECT_EQ(t->ListaVarEvento[0], 106);
    EXPECT_EQ(t->ListaVarEvento[2], 108);
    EXPECT_EQ(t->ListaVarEvento[3], 0);
    EXPECT_EQ(t->Label12->text(), dataDe(noAnel(96)));
    EXPECT_EQ(t->Label13->text(), horaDe(noAnel(96)));
    EXPECT_EQ(t->Label15->text(), t->Label12->text());
    EXPECT_EQ(t->Label14->text(), t->Label13->text());
    EXPECT_TRUE(t->HScroll1->isEnabled());
    EXPECT_TRUE(t->HScroll2->isEnabled());
    EXPECT_EQ(TelaEventos::posicao(t->HScroll1), 1);
    EXPECT_EQ(t->HScroll1->minimum(), -8192);
    // gCpEng takes the value read from register 97 when it is between 1 and 8.
    EXPECT_EQ(st.gCpEng, 6);
    EXPECT_TRUE(t->statusPanel(1).isEmpty());
    // The newest record: 10 minutes after the one before it.
    EXPECT_EQ(t->Label12->text(), "26/04/24");

    // A second start keeps the positions and reads both records again.
    TelaEventos::moverPara(t->HScroll1, 3);
    bus->clearExchanges();
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(quantos(), 5);
    EXPECT_EQ(pedidos()[3], bytes({1, 65, 6, 0, 88, 0, 4}));
    EXPECT_EQ(TelaEventos::posicao(t->HScroll1), 3);
}

TEST_F(Ev02Test, OneReadPerClickNoneWhileDragging)
{
    auto* t = iniciado();
    const QString finalAntes = t->Label15->text();
    // The left arrow: one record further back.
    t->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One arrow step moves to position 2, address 92. Only the start frame changes.
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, 0, 92, 0, 4})});
    EXPECT_EQ(TelaEventos::posicao(t->HScroll1), 2);
    EXPECT_EQ(t->PosInicio, 2);
    EXPECT_EQ(t->Label12->text() + " " + t->Label13->text(), dataDe(noAnel(92)) + " " + horaDe(noAnel(92)));
    EXPECT_EQ(t->Label15->text(), finalAntes);
    // A click in the trough left of the thumb.
    bus->clearExchanges();
    // A trough click also moves one position, from 2 to 3, which is address 88.
    t->HScroll1->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, 0, 88, 0, 4})});
    // Dragging reads nothing; the release reads once.
    bus->clearExchanges();
    // While the thumb is held, moves send nothing. Releasing it reads once, at the final position
    // of 40.
    t->HScroll2->setSliderDown(true);
    for (int p = 2; p <= 40; ++p)
        t->HScroll2->setSliderPosition(-p);
    EXPECT_EQ(quantos(), 0);
    t->HScroll2->setSliderDown(false);
    EXPECT_EQ(quantos(), 1);
    EXPECT_EQ(t->PosFinal, 40);
    // The ends: 8192 at the left, 1 at the right.
    bus->clearExchanges();
    // The left end is position 8192: 100 - 32768 wraps by 32768 back to address 100.
    t->HScroll1->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(TelaEventos::posicao(t->HScroll1), 8192);
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, 0, 100, 0, 4})});
}

TEST_F(Ev02Test, StartStopsAtTheFirstFailure)
{
    struct Caso { int funcao; int pedidos; };
    for (const Caso c : {Caso{3, 1}, Caso{67, 3}, Caso{65, 4}}) {
        auto* t = abrir<frmLer_Ev02>();
        inst().setFaultHook([c](const QByteArray& f) -> std::optional<SimFaults> {
            // Each case silences one function code, except the read at address 80, which is always
            // answered. A failing first read stops after 1 request, a failing 67 after 3, and a
            // failing first record read after 4, so the second record is never asked for.
            if (std::uint8_t(f[1]) == c.funcao && !(c.funcao == 3 && std::uint8_t(f[3]) == 80)) {
                SimFaults x;
                x.noReply = true;
                return x;
            }
            return std::nullopt;
        });
        EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Falhou) << c.funcao;
        EXPECT_EQ(quantos(), c.pedidos) << c.funcao;
        EXPECT_FALSE(t->HScroll1->isEnabled()) << c.funcao;
        EXPECT_FALSE(t->HScroll2->isEnabled()) << c.funcao;
        EXPECT_EQ(t->statusPanel(1), "Sem resposta") << c.funcao;
        EXPECT_TRUE(t->Label12->text().isEmpty()) << c.funcao;
        EXPECT_TRUE(t->Command2->isEnabled());
        // The hook is removed and the screen closed and deleted, so the next case opens a fresh
        // instance.
        inst().setFaultHook({});
        t->close();
        apagarFechadas();
    }
}

TEST_F(Ev02Test, FailedRecordReadEmptiesItsFrameOnly)
{
    auto* t = iniciado();
    const QString data = t->Label15->text();
    SimEventos::falharLeituras(inst(), 1, 1);
    t->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_TRUE(t->Label12->text().isEmpty());
    EXPECT_TRUE(t->Label13->text().isEmpty());
    EXPECT_EQ(t->Label15->text(), data);
    EXPECT_EQ(t->statusPanel(1), "Sem resposta");
    // A good reply clears the panel.
    t->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_TRUE(t->statusPanel(1).isEmpty());
    EXPECT_EQ(t->Label12->text(), dataDe(noAnel(88)));
}

TEST_F(Ev02Test, EnergyFieldCodeOnlyWhenValid)
{
    // Values 0 and 9 lie outside 1..8 and leave the preset 3 in place. Values 6, 1 and 8 are
    // taken.
    for (int r97 : {0, 9, 6, 1, 8}) {
        st.gCpEng = 3;
        inst().setReg(97, std::uint16_t(r97));
        auto* t = abrir<frmLer_Ev02>();
        t->Command2_Click();
        EXPECT_EQ(st.gCpEng, (r97 >= 1 && r97 <= 8) ? r97 : 3) << r97;
        t->close();
        apagarFechadas();
    }
}

TEST_F(Ev02Test, RangeRefusedBeforeAStartAndWhenNotOrdered)
{
    auto* t = abrir<frmLer_Ev02>();
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Recusado);
    ASSERT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(dlg->lastMsg().text, "Inicio <= Final\rAjustrar o Scroll Bar de Inicio e de Final");
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(quantos(), 0);
    t->Command2_Click();
    dlg->calls.clear();
    // Both thumbs at position 1 after the first start.
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Recusado);
    // A start bar of 5 and an end bar of 9 are out of order, so the range is refused.
    faixa(t, 5, 9);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Recusado);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_EQ(quantos(), 0);
}

TEST_F(Ev02Test, SavesTheRangeAsCsv)
{
    for (const QLocale& loc : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        UserLocaleScope ls(loc);
        auto* t = iniciado();
        const QChar sep = t->SepLista;
        // The list separator is a semicolon when the locale's decimal point is a comma, and a
        // comma otherwise.
        EXPECT_EQ(sep, loc.decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(','));
        // Bars 30 and 3 read positions 29 down to 3, which is 27 records. In this screen addresses
        // wrap at 32768.
        faixa(t, 30, 3);
        const QString arq = caminho(QStringLiteral("eventos.csv"));
        dlg->answerFile(arq, 2);
        EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
        const auto save = dlg->last(DialogCall::Kind::Save);
        EXPECT_EQ(save.filter, "todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
        EXPECT_EQ(save.filterIndex, 2);
        EXPECT_EQ(dlg->lastMsg().text, arq);
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::None);
        EXPECT_EQ(quantos(), 27);
        EXPECT_EQ(pedidos().front(), bytes({1, 65, 6, 0x7F, 0xF0, 0, 4}));   // 100 - 29 x 4 + 32768
        EXPECT_EQ(pedidos().back(), bytes({1, 65, 6, 0, 100 - 3 * 4, 0, 4}));
        EXPECT_FALSE(t->Frame4->isVisibleTo(t));
        EXPECT_EQ(t->PosLeitura, 3);
        EXPECT_EQ(t->Label16->text(), dataDe(noAnel(88)));
        EXPECT_EQ(t->Label17->text(), horaDe(noAnel(88)));

        const QByteArray raw = *readFileBytes(arq);
        EXPECT_TRUE(raw.startsWith(cp1252::encode(QString("Endereço%1Data%1Hora%1Evento%1Variável%1Valor%1Descrição%1Saída Digital%1\r\n").arg(sep))));
        // Every line ends with a separator before CR LF, and the file ends with an extra empty
        // line.
        EXPECT_TRUE(raw.endsWith(QByteArray(";\r\n\r\n").replace(';', char(sep.unicode()))));
        const QJsonArray rows = lerCsv(arq, sep);
        ASSERT_EQ(rows.size(), 1 + 27 + 1);   // header, rows, the empty last line
        EXPECT_TRUE(rows.last().toArray().isEmpty());
        EXPECT_EQ(rows[0].toArray().last().toString(), "");   // the separator after the last field
        for (int k = 1; k <= 27; ++k) {
            const QJsonArray row = rows[k].toArray();
            // Row k holds position 30 - k. An empty record has no date fields; it carries the
            // no-event text in column 6 instead.
            const int palavra = enderecoRegistro(100, 30 - k);
            const RegistroEvento r = noAnel(palavra);
            EXPECT_EQ(row[0].toString(), hex(palavra) + " - ") << k;
            if (!r.vazio()) {
                EXPECT_EQ(row[1].toString(), dataDe(r)) << k;
                EXPECT_EQ(row[2].toString(), horaDe(r)) << k;
                EXPECT_EQ(row[3].toString().toInt(), r.evento) << k;
            } else {
                EXPECT_EQ(row[6].toString(), "Não Possui Evento") << k;
            }
            EXPECT_EQ(row.last().toString(), "") << k;
        }
        t->close();
        apagarFechadas();
    }
}

TEST_F(Ev02Test, WholeRingAndSingleRowFiles)
{
    auto* t = iniciado();
    // The positions are set directly to the bars' ends. This reads positions 8191 down to 1, and
    // the first address is 100 - 32764 + 32768 = 104.
    t->PosInicio = 8192;   // as the bars' ends give them
    t->PosFinal = 1;
    const QString arq = caminho(QStringLiteral("tudo.csv"));
    dlg->answerFile(arq, 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(quantos(), 8191);
    QJsonArray rows = lerCsv(arq, t->SepLista);
    ASSERT_EQ(rows.size(), 1 + 8191 + 1);
    EXPECT_EQ(rows[1].toArray()[0].toString(), hex(100 - 8191 * 4 + 32768) + " - ");
    EXPECT_EQ(rows[8191].toArray()[0].toString(), "60 - ");

    bus->clearExchanges();
    // Bars 8 and 7 give a single record at position 7, address 100 - 28 = 72 = 0x48.
    faixa(t, 8, 7);
    const QString um = caminho(QStringLiteral("um.csv"));
    dlg->answerFile(um, 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, 0, 72, 0, 4})});
    rows = lerCsv(um, t->SepLista);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toArray()[0].toString(), "48 - ");
    EXPECT_TRUE(readFileBytes(um)->endsWith("\r\n\r\n"));
}

TEST_F(Ev02Test, RecordFailingOnceIsAskedAgain)
{
    auto* t = iniciado();
    faixa(t, 11, 1);
    // The fourth record read fails once and is sent again. Ten records therefore take eleven
    // requests, and the two matching requests sit side by side.
    SimEventos::falharLeituras(inst(), 4, 1);
    const QString arq = caminho(QStringLiteral("a.csv"));
    dlg->answerFile(arq, 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    EXPECT_EQ(quantos(), 11);
    EXPECT_EQ(pedidos()[3], pedidos()[4]);
    const QJsonArray rows = lerCsv(arq, t->SepLista);
    ASSERT_EQ(rows.size(), 12);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(rows[k].toArray()[0].toString(), hex(100 - (11 - k) * 4) + " - ") << k;
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the file name only
}

TEST_F(Ev02Test, RecordFailingTwiceStopsTheSave)
{
    auto* t = iniciado();
    faixa(t, 11, 1);
    // A second failure of the fourth read stops the save. Positions 10, 9 and 8 were written, and
    // position 7 failed.
    SimEventos::falharLeituras(inst(), 4, 2);
    const QString arq = caminho(QStringLiteral("a.csv"));
    dlg->answerFile(arq, 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Falhou);
    EXPECT_EQ(quantos(), 5);
    EXPECT_EQ(dlg->lastMsg().text, "Sem resposta\r\nA gravação parou na posição 7\r\nRegistros lidos: 3");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_FALSE(t->Frame4->isVisibleTo(t));
    const QJsonArray rows = lerCsv(arq, t->SepLista);
    // The file keeps its header and the three rows written before the stop.
    ASSERT_EQ(rows.size(), 4);   // the header and the three rows before
    EXPECT_EQ(rows[3].toArray()[0].toString(), hex(100 - 8 * 4) + " - ");
    EXPECT_TRUE(t->Command5->isEnabled());
    EXPECT_TRUE(t->HScroll1->isEnabled());
}

TEST_F(Ev02Test, UnwritableFileAndCancelledDialog)
{
    auto* t = iniciado();
    faixa(t, 5, 1);
    dlg->answerFile(std::nullopt);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Cancelado);
    EXPECT_EQ(quantos(), 0);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_FALSE(t->Frame4->isVisibleTo(t));

    // A path in folders that do not exist cannot be created. The save fails before any request is
    // sent and unlocks the screen.
    const QString arq = caminho(QStringLiteral("nao/existe/a.csv"));
    dlg->answerFile(arq, 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Falhou);
    EXPECT_EQ(quantos(), 0);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("Não foi possível criar o arquivo " + arq)) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
    EXPECT_FALSE(t->Frame4->isVisibleTo(t));
    EXPECT_TRUE(t->Command2->isEnabled());
}

TEST_F(Ev02Test, ControlsLockedWhileSavingAndClosingEndsIt)
{
    auto* t = iniciado();
    faixa(t, 40, 1);
    const QString arq = caminho(QStringLiteral("a.csv"));
    dlg->answerFile(arq, 2);
    bool verificado = false;
    QPointer<frmLer_Ev02> viva(t);
    // On the fifth record read: check the screen and close it.
    inst().setFaultHook([&](const QByteArray& f) -> std::optional<SimFaults> {
        // The hook runs when the fifth record read goes out. It checks that the controls are
        // locked and that a second save is refused as busy. It then queues a close, which ends the
        // save with Fechada.
        if (std::uint8_t(f[1]) == 65 && quantos() == 4 && !verificado) {
            verificado = true;
            EXPECT_TRUE(t->Frame4->isVisibleTo(t));
            EXPECT_FALSE(t->Command2->isEnabled());
            EXPECT_FALSE(t->Command5->isEnabled());
            EXPECT_FALSE(t->HScroll1->isEnabled());
            EXPECT_TRUE(t->cmdFch->isEnabled());
            EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Ocupado);
            QTimer::singleShot(0, t, [t] { t->close(); });
        }
        return std::nullopt;
    });
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Fechada);
    EXPECT_TRUE(verificado);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the file name only
    // The file is read with the system separator. The close lands while the fifth record is
    // pending, so the file may hold four or five rows.
    const QJsonArray rows = lerCsv(arq, listSeparator());
    EXPECT_GE(rows.size(), 5);
    EXPECT_LE(rows.size(), 6);
}

TEST_F(Ev02Test, ReopenedScreenStartsAfresh)
{
    auto* t = iniciado();
    faixa(t, 9, 2);
    t->close();
    apagarFechadas();
    auto* n = abrir<frmLer_Ev02>();
    EXPECT_NE(n, nullptr);
    EXPECT_EQ(n->PosInicio, 0);
    EXPECT_EQ(n->PosFinal, 0);
    EXPECT_FALSE(n->TamRegistro.has_value());
    EXPECT_FALSE(n->HScroll1->isEnabled());
    EXPECT_EQ(TelaEventos::posicao(n->HScroll1), 1);
    EXPECT_EQ(n->Command5_Click(), TelaEventos::Fim::Recusado);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 0);
}

TEST_F(Ev02Test, NoInstrumentTimesOutOnTheRealClock)
{
    // A null clock switches to real time. The timeout then takes between 1.5 and 4 s of wall time.
    Clock::install(nullptr);
    SimFaults f;
    f.noReply = true;
    inst().setFaults(f);
    auto* t = abrir<frmLer_Ev02>();
    QElapsedTimer el;
    el.start();
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Falhou);
    EXPECT_GE(el.elapsed(), 1500);
    EXPECT_LT(el.elapsed(), 4000);
    EXPECT_EQ(t->statusPanel(1), "Sem resposta");
    // Closing during a wait ends it at once: a wait made long (30 s), closed
    // once its request is out.
    t->link()->options().timeoutMs = 30000;
    Fecho fecho;
    // The screen is closed once the instrument hears the first request. The 30 s wait must then
    // end within 2.5 s of the close.
    aoOuvir(inst(), 1, [&fecho, t] { fecho.fechar(t); });
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2500);
    // The virtual clock is put back for the fixture's other tests.
    Clock::install(&vc.clock);
}

TEST_F(Ev02Test, ProgressFollowsAtAPaceAndEndsOnTheLastRecord)
{
    auto* t = iniciado();
    // Bars 201 and 1 read 200 records. The bar must finish at 200, on the last record at address
    // 96.
    faixa(t, 201, 1);
    int mudancas = 0;
    QObject::connect(t->ProgressBar1, &QProgressBar::valueChanged, t, [&] { ++mudancas; });
    const qint64 inicio = vc.clock.nowMs();
    dlg->answerFile(caminho(QStringLiteral("p.csv")), 2);
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    const qint64 ms = vc.clock.nowMs() - inicio;
    EXPECT_EQ(t->ProgressBar1->value(), 200);
    // Updates are limited to about one per 200 ms of virtual time, plus the first and last.
    EXPECT_LE(mudancas, 2 + ms / 200);
    EXPECT_GE(mudancas, 2);
    EXPECT_EQ(t->Label16->text(), dataDe(noAnel(96)));
    EXPECT_EQ(t->Label17->text(), horaDe(noAnel(96)));
}
