// The ROQ300 indication screens 1 and 2 against the simulated ROQ300 in
// virtual time.
#include "platform/graficolinhas.h"
#include "platform/locale.h"
#include "roq300/indication/frmroq300ind4.h"
#include "roq300/roq300teste.h"
#include "sim/roq300medicoes.h"

#include <QFile>
#include <QtCharts/QLineSeries>

using namespace roq300teste;

namespace {

QString lerArquivo(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

// Turns on all twelve history groups.
void todosGrupos(ProgramState& st)
{
    for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstP, &st.gHstQ, &st.gHstS, &st.gHstFP, &st.gHstAng,
                     &st.gHstFrq, &st.gHstDI, &st.gHstDP, &st.gHstE})
        *v = 1;
}

} // namespace

class Roq300Indicacao : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        // Loads the simulated measurements into the unit before every test.
        Roq300Sim::medicoes(inst());
    }
    // Runs one poll of the screen (its next timer tick).
    void tick(int ms) { vc.clock.advance(ms); }
};

TEST_F(Roq300Indicacao, UmTickDaTela1QuadroAQuadro)
{
    auto* t = abrir<frmROQ300Ind4>();
    EXPECT_FALSE(main.isEnabled());
    // The phasor diagram is visible from load, before any poll.
    EXPECT_TRUE(t->Picture6->isVisible());   // phasors and an empty chart from load
    inst().clearRecords();
    tick(1000);
    const auto f = ouvidos();
    // One tick of screen 1 sends 17 frames: three reads, one function 16 write, twelve waveform
    // reads and one input read.
    ASSERT_EQ(f.size(), 3u + 1u + 12u + 1u);
    // The three reads are 13 registers from 77, 100 from 100 and 20 from 156.
    EXPECT_EQ(hex(f[0]), hex(withCrc(bytes({1, 3, 0, 77, 0, 13}))));
    EXPECT_EQ(hex(f[1]), hex(withCrc(bytes({1, 3, 0, 100, 0, 100}))));
    EXPECT_EQ(hex(f[2]), hex(withCrc(bytes({1, 3, 0, 156, 0, 20}))));
    // Function 16 writes 5 registers from 0x01EF = 495 with 10 bytes of data: the words 10, 4, 3,
    // 2 and 1.
    EXPECT_EQ(hex(f[3]), hex(withCrc(bytes({1, 16, 1, 239, 0, 5, 10, 0, 10, 0, 4, 0, 3, 0, 2, 0, 1}))));
    // Each of the six channels is read in two parts, from 500 + 256c and from 625 + 256c, 125
    // registers apart; the chart then holds 250 samples per series.
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(inicio(f[std::size_t(4 + 2 * c)]), 500 + 256 * c);
        EXPECT_EQ(inicio(f[std::size_t(5 + 2 * c)]), 625 + 256 * c);
    }
    // Function 2 reads four inputs from 100.
    EXPECT_EQ(hex(f[16]), hex(withCrc(bytes({1, 2, 0, 100, 0, 4}))));
    // 50 ms guard before each of the 17 frames
    for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_GE(inst().requests()[i].atMs - inst().requests()[i - 1].atMs, 50);

    EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(1)"))->text(), dec("220.0"));
    // Index 0 of each label array holds the unit text, such as " _V", " kW" or " kVar".
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(0)"))->text(), QStringLiteral(" _V"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblIl(1)"))->text(), dec("2.500"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblP(0)"))->text(), QStringLiteral(" kW"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblQt(9)"))->text(), QStringLiteral(" kVar"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblCL4(4)"))->text(), QStringLiteral("Dem ST"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblCL4(14)"))->text(), QStringLiteral("Dem QT"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblFP(1)"))->text(), dec("-0.500"));
    EXPECT_EQ(t->rotulo(QStringLiteral("Label2"))->text(), dec("60.00"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUfThd(1)"))->text(), dec("6.1"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblQfd(1)"))->text(), dec("50.0"));
    EXPECT_FALSE(t->amarelo());
    // inputs: off in the simulated unit
    for (QCheckBox* c : t->entradas)
        EXPECT_FALSE(c->isChecked());
    // Turning on inputs 100 and 102 checks the first and third boxes.
    inst().setDiscreteInput(100, true);
    inst().setDiscreteInput(102, true);
    tick(1000);
    EXPECT_TRUE(t->entradas[0]->isChecked());
    EXPECT_FALSE(t->entradas[1]->isChecked());
    EXPECT_TRUE(t->entradas[2]->isChecked());
    EXPECT_FALSE(t->entradas[3]->isChecked());
    // a failed input read keeps the boxes
    falhar(2, -1, mudo());
    tick(1000 + 1500);
    EXPECT_TRUE(t->entradas[0]->isChecked());
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    inst().setFaultHook({});
    // chart: six series of 250 raw samples, 65535 drawn as -1
    ASSERT_EQ(t->MSChart1->numeroSeries(), 6);
    EXPECT_EQ(t->MSChart1->serie(0)->name(), QStringLiteral("U1"));
    EXPECT_EQ(t->MSChart1->serie(5)->name(), QStringLiteral("I3"));
    for (int s = 0; s < 6; ++s) {
        const auto p = t->MSChart1->pontos(s);
        ASSERT_EQ(p.size(), 250);
        // Each point is the raw sample read as a signed 16-bit value.
        EXPECT_EQ(p[130].y(), std::int16_t(Roq300Sim::amostraOnda(s, 130)));
    }
    EXPECT_EQ(t->MSChart1->pontos(5)[0].y(), -1);
    // 0x8000 read as a signed word is -32768.
    EXPECT_EQ(t->MSChart1->pontos(5)[1].y(), -32768);
    // drawn offscreen, the chart shows the six series' colours
    const QImage img = t->MSChart1->renderizar(QSize(700, 320));
    for (int s = 0; s < 6; ++s) {
        bool achou = false;
        const QColor c = t->MSChart1->cor(s);
        for (int y = 0; y < img.height() && !achou; ++y)
            for (int x = 0; x < img.width() && !achou; ++x) {
                const QColor p = img.pixelColor(x, y);
                // A tolerance of 24 per colour channel lets smoothed line edges still match.
                achou = std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24
                        && std::abs(p.blue() - c.blue()) < 24;
            }
        EXPECT_TRUE(achou) << s;
    }
    // phasors: U1 at 0 degrees points right
    const auto g = t->Picture6->geometria();
    // The tip lies to the right of the centre by more than 90% of the radius.
    EXPECT_GT(g.linhas[0].p2().x(), g.linhas[0].p1().x() + g.raio * 0.9);
}

TEST_F(Roq300Indicacao, ODiagramaFasorialFicaQuadradoEmQualquerTamanho)
{
    auto* t = abrir<frmROQ300Ind4>();
    for (const QSize tamanho : {QSize(1000, 700), QSize(700, 1000), QSize(1400, 600), t->size()}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
        t->resize(tamanho);
        // processEvents lets the layout apply the new size before anything is measured.
        QCoreApplication::processEvents();
        QWidget* d = t->Picture6;
        EXPECT_EQ(d->width(), d->height());
        EXPECT_GE(d->width(), d->minimumWidth());
        // The largest square of its place in the row, centred there: the
        // axes run from edge to edge of the white area.
        const QWidget* area = d->parentWidget();
        EXPECT_EQ(d->width(), qMin(area->width(), area->height()));
        EXPECT_LE(std::abs(d->geometry().center().x() - area->rect().center().x()), 1);
        EXPECT_LE(std::abs(d->geometry().center().y() - area->rect().center().y()), 1);
        const auto g = t->Picture6->geometria();
        EXPECT_EQ(g.eixoH.length(), d->width());
        EXPECT_EQ(g.eixoV.length(), d->height());
    }
}

TEST_F(Roq300Indicacao, LeituraFalhaNaoMostraZeros)
{
    auto* t = abrir<frmROQ300Ind4>();
    tick(1000);
    ASSERT_EQ(t->rotulo(QStringLiteral("lblUf(1)"))->text(), dec("220.0"));
    const auto antes = t->MSChart1->pontos(0);
    const auto geo = t->Picture6->geometria();
    const int capturas = t->capturas();
    // the main read, then the second half of channel 2, fail
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        // The main read starts at 100, and 881 = 625 + 256 starts the second part of the second
        // channel.
        if (std::uint8_t(fr[1]) == 3 && (inicio(fr) == 100 || inicio(fr) == 881)) {
            SimFaults f;
            f.noReply = true;
            return f;
        }
        return std::nullopt;
    });
    // Register 100 is changed, so any new value or zero shown would mean a failed read got
    // through.
    inst().setReg(100, 8192);
    tick(1000 + 1500 * 2);
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(1)"))->text(), dec("220.0"));   // kept, not 0.0
    EXPECT_EQ(t->capturas(), capturas);                                        // capture dropped
    EXPECT_EQ(t->MSChart1->pontos(0), antes);
    // U1's phasor stays where the last good poll put it.
    EXPECT_EQ(t->Picture6->geometria().linhas[0], geo.linhas[0]);
}

TEST_F(Roq300Indicacao, SegundoBlocoRespostaErradaPorTamanho)
{
    auto* t = abrir<frmROQ300Ind4>();
    // 204- and 206-byte replies to the main read never end the wait
    for (bool curto : {true, false}) {
        inst().setFaultHook([curto](const QByteArray& fr) -> std::optional<SimFaults> {
            if (std::uint8_t(fr[1]) == 3 && inicio(fr) == 100) {
                SimFaults f;
                (curto ? f.shortByOne : f.longByOne) = true;
                return f;
            }
            return std::nullopt;
        });
        tick(1000 + 1500);
        // With no good main read since opening, the voltage label stays empty.
        EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(1)"))->text(), QString());
    }
}

TEST_F(Roq300Indicacao, SaidasDigitaisSoAQueMudou)
{
    auto* t = abrir<frmROQ300Ind4>();
    inst().setCoil(200, true);   // an output someone else switched on
    tick(1000);
    EXPECT_TRUE(ouvidosFn(5).empty());   // nothing before a click
    const QByteArray antes = inst().eeprom();
    // Box 1 stands for coil 201.
    t->saidas[1]->click();
    inst().clearRecords();
    tick(1000);
    auto w = ouvidosFn(5);
    ASSERT_EQ(w.size(), 1u);
    // Function 5 on coil 201 with 0xFF00, the Modbus value for on.
    EXPECT_EQ(hex(w[0]), hex(withCrc(bytes({1, 5, 0, 201, 255, 0, 0}))));
    // only the coil clicked changed
    EXPECT_TRUE(inst().coil(200));
    EXPECT_TRUE(inst().coil(201));
    EXPECT_FALSE(inst().coil(202));
    EXPECT_FALSE(inst().coil(203));
    // Writing a coil changes nothing in the EEPROM.
    EXPECT_EQ(diferencas(inst().eeprom(), antes), QString());
    // two clicks on one box between ticks: back to what the coil holds, nothing sent
    t->saidas[1]->click();
    t->saidas[1]->click();
    inst().clearRecords();
    tick(1000);
    EXPECT_TRUE(ouvidosFn(5).empty());
    // an unanswered write stays due
    t->saidas[3]->click();
    // Writes to coils now go unanswered.
    falhar(5, -1, mudo());
    inst().clearRecords();
    tick(1000 + 1500);
    ASSERT_GE(ouvidosFn(5).size(), 1u);
    for (const QByteArray& f : ouvidosFn(5))   // tried again at every tick
        EXPECT_EQ(hex(f), hex(withCrc(bytes({1, 5, 0, 203, 255, 0, 0}))));
    inst().setFaultHook({});
    inst().clearRecords();
    tick(1000);
    w = ouvidosFn(5);
    // Once the fault is cleared, the pending write goes out once and the coil turns on.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(hex(w[0]), hex(withCrc(bytes({1, 5, 0, 203, 255, 0, 0}))));
    EXPECT_TRUE(inst().coil(203));
}

TEST_F(Roq300Indicacao, Text1Intervalo)
{
    auto* t = abrir<frmROQ300Ind4>();
    struct Caso {
        const char* texto;
        int intervalo;
    };
    // Texts below 6 or not numeric give 6, fractions are cut, 20000 is held to 10000, and 0 gives
    // 10000.
    const Caso casos[] = {{"6", 6}, {"5", 6}, {"abc", 6}, {"250.5", 250}, {"20000", 10000}, {"0", 10000}};
    for (const Caso& c : casos) {
        t->Text1->setText(QString::fromLatin1(c.texto));
        EXPECT_EQ(t->intervalo(), c.intervalo) << c.texto;
    }
}

TEST_F(Roq300Indicacao, Tela2EnderecoPausaEEntradas)
{
    auto* t = abrir<frmROQ300Ind6>();
    // The text shows 1000 while the poll interval is 500 ms.
    EXPECT_EQ(t->Text1->text(), QStringLiteral("1000"));
    EXPECT_EQ(t->intervalo(), 500);
    inst().clearRecords();
    tick(500);
    // Screen 2 sends three frames per poll.
    EXPECT_EQ(ouvidos().size(), 3u);
    EXPECT_EQ(t->Label8->text(), QStringLiteral(" 1 - 0 - 1 - 0"));
    EXPECT_EQ(t->Label5->text(), QStringLiteral("1"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblQfd(4)"))->text(), dec("50.0"));
    // Register 181 at 0xFFFF turns all four input marks to 1.
    inst().setReg(181, 0xFFFF);
    tick(500);
    EXPECT_EQ(t->Label8->text(), QStringLiteral(" 1 - 1 - 1 - 1"));

    // address texts: only 1..255 is taken, halves to even
    struct Caso {
        const char* texto;
        int endereco;   // 0: refused, polling stays paused
    };
    // 12.5 rounds to 12 and 13.5 to 14; 0, text and 256 are refused.
    const Caso casos[] = {{"2", 2}, {"12.5", 12}, {"13.5", 14}, {"0", 0}, {"abc", 0}, {"256", 0}};
    for (const Caso& c : casos) {
        st.gEndereco = 1;
        // Clicking the address field pauses polling and relabels Command1.
        t->Text2_Click();
        EXPECT_TRUE(t->pausado());
        EXPECT_EQ(t->Command1->text(), QStringLiteral("Continuar"));
        t->Text2->setText(QString::fromLatin1(c.texto));
        // Command1_Click resumes polling; the address is checked on the next tick.
        t->Command1_Click();
        EXPECT_FALSE(t->pausado());
        inst().clearRecords();
        tick(500 + 3 * 500);
        // A refused address pauses polling again, keeps address 1 and sends nothing.
        if (c.endereco == 0) {
            EXPECT_TRUE(t->pausado()) << c.texto;
            EXPECT_EQ(st.endereco(), 1) << c.texto;
            EXPECT_TRUE(ouvidos().empty()) << c.texto;
        } else {
            EXPECT_EQ(st.endereco(), c.endereco) << c.texto;
        }
    }
}

TEST_F(Roq300Indicacao, Tela2SemInstrumentoMostraCerquilhas)
{
    auto* t = abrir<frmROQ300Ind6>();
    tick(500);
    inst().setFaults([] {
        SimFaults f;
        f.silent = true;
        return f;
    }());
    // One poll plus three 500 ms waits for the silent unit.
    tick(500 + 3 * 500);
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(1)"))->text(), QStringLiteral("####"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUfThd(1)"))->text(), QStringLiteral("####"));
    // The unit labels keep their text while the values show "####".
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(0)"))->text(), QStringLiteral(" _V"));
    EXPECT_EQ(t->Label8->text(), QStringLiteral(" # - # - # - #"));
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
}

TEST_F(Roq300Indicacao, HistoricoTodosOsGruposESeparadorDuplo)
{
    todosGrupos(st);
    auto* t = abrir<frmROQ300Ind6>();
    tick(500);
    const QString p = dir.filePath(QStringLiteral("h.csv"));
    dlg->answerFile(p, 2);
    // A two-character separator checks that rows are split on the whole text.
    t->historico().arquivo().setTextoSeparador(QStringLiteral(";;"));
    t->Command3_Click();
    EXPECT_FALSE(t->Command3->isEnabled());
    tick(500);
    // From the next poll on, the read from 156 fails.
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        if (std::uint8_t(fr[1]) == 3 && inicio(fr) == 156) {
            SimFaults f;
            f.noReply = true;
            return f;
        }
        return std::nullopt;
    });
    tick(500);
    // Stops the log, leaving a first line, an empty line and two rows.
    t->Command5_Click();
    const QStringList linhas = lerArquivo(p).split(QStringLiteral("\r\n"));
    // There is no line break after the last row, so the split gives exactly four parts.
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[1].isEmpty());
    EXPECT_FALSE(lerArquivo(p).endsWith(QStringLiteral("\r\n")));
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(linhas[i].endsWith(QStringLiteral(";;")));
        // 54 parts: 53 columns and the empty text after the final separator.
        EXPECT_EQ(linhas[i].split(QStringLiteral(";;")).size(), 54) << i;
    }
    const QStringList r2 = linhas[3].split(QStringLiteral(";;"));
    // Column 2 still holds 2.500 in the row whose read failed.
    EXPECT_EQ(r2[2], dec("2.500"));
    EXPECT_EQ(r2[9], QStringLiteral("####"));   // THD of a failed read
}
