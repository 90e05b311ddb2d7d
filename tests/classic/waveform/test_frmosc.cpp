// The waveform screen against a simulated instrument, in virtual time.
#include "ondatest.h"

#include "classic/waveform/arquivosonda.h"
#include "classic/waveform/frmosc.h"
#include "platform/telatwips.h"
#include "platform/textfile.h"
#include "relogioreal.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ondatest;

namespace {
// The samples of channel c as the instrument holds them (121 used).
std::vector<int> amostrasCanal(int c)
{
    // Channel c's samples 1 to 121 as the fixture generates them, in the order they reach
    // DadosY.dat and the trace.
    std::vector<int> v;
    for (int k = 1; k <= 121; ++k)
        v.push_back(ClassicFixtures::amostraOnda(c, k));
    return v;
}
} // namespace

// Fixture for the waveform screen: abrir shows a frmOsc through Screen::mostrar with the shared
// state st, and the helpers compare the drawn trace with what osc::yPonto gives for the expected
// samples.
class OscTest : public OndaTest {
protected:
    frmOsc* abrir()
    {
        tela = Screen::mostrar<frmOsc>(st);
        return tela;
    }
    // Label3 carries the value of one vertical division, such as " 50 V".
    QString label3() const { return tela->Label3->text(); }
    // The y of each point of the trace as drawn (121 points).
    std::vector<int> pontos() const
    {
        // The trace is 120 segments; their starting y values plus the end y of the last segment
        // give the 121 points.
        std::vector<int> y;
        for (int k = 0; k < 120; ++k)
            y.push_back(tela->traco().Line[std::size_t(k)].y1);
        y.push_back(tela->traco().Line[119].y2);
        return y;
    }
    std::vector<int> esperado(const std::vector<int>& amostras) const
    {
        // Maps each sample with the screen's current geometry and gain, so the expectation follows
        // resizes and scale buttons.
        std::vector<int> y;
        for (int a : amostras)
            y.push_back(osc::yPonto(tela->geometria(), a, tela->escala().ganho));
        return y;
    }
    bool tracoVisivel() const
    {
        // The trace counts as shown when the twips line "Line60" exists and is visible.
        const TelaTwips::Linha* l = tela->tela->linha(QStringLiteral("Line60"));
        return l && l->visivel;
    }
    QPointer<frmOsc> tela;
};

TEST_F(OscTest, LoadReadsTheScaleAndEachPollDrawsTheBlockThroughTheWorkFile)
{
    abrir();
    // The scale read only, then the division label of U1: F = 115 x 2.000033 V.
    ASSERT_EQ(pedidos(), QStringList{leitura(77, 12)});
    EXPECT_EQ(label3(), " 50 V");
    EXPECT_EQ(tela->windowTitle(), "Form1");
    EXPECT_EQ(tela->escala().codigo, 500);
    EXPECT_FALSE(tracoVisivel());
    EXPECT_FALSE(QFile::exists(dir.filePath("DadosY.dat")));

    // The first poll, after one second, asks for the block: 122 registers from 400.
    avancar(1000);
    ASSERT_EQ(pedidos().size(), 2);
    EXPECT_EQ(pedidos()[1], leitura(400, 122));
    // The request text holds the start 400 as 0190 and the count 122 as 007a in hexadecimal after
    // its first two bytes.
    EXPECT_TRUE(pedidos()[1].startsWith("01030190007a"));
    EXPECT_EQ(tela->lampada(), QColor(0, 255, 0));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // "DadosY.dat" in the start directory: 121 samples, register 122 unused.
    const auto linhas = splitLines(*readTextFile(dir.filePath("DadosY.dat")));
    ASSERT_EQ(linhas.size(), 121);
    // Sample k of the channel is line k of the file, so the first and last lines are samples 1 and
    // 121.
    EXPECT_EQ(linhas[0], QString::number(ClassicFixtures::amostraOnda(1, 1)));
    EXPECT_EQ(linhas[120], QString::number(ClassicFixtures::amostraOnda(1, 121)));
    EXPECT_EQ(pontos(), esperado(amostrasCanal(1)));
    EXPECT_TRUE(tracoVisivel());
    // The trace starts at x = 120 twips.
    EXPECT_EQ(tela->traco().Line[0].x1, 120);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    avancar(1000);
    // Later polls add one request each, with no new scale read.
    EXPECT_EQ(pedidos().size(), 3);
}

TEST_F(OscTest, AChannelIsReadFromTheNextPollOn)
{
    abrir();
    avancar(1000);
    const std::vector<int> antes = pontos();
    const int n = int(pedidos().size());
    // Index 3 is channel 4.
    tela->mnuVrCanal[3]->trigger();   // "Corrente I1"
    // At once: the scale and label of I1 (In = 5.00: F = 10.00016), no request, no redraw.
    EXPECT_EQ(label3(), " 2 A");
    EXPECT_EQ(int(pedidos().size()), n);
    EXPECT_EQ(pontos(), antes);
    EXPECT_TRUE(tela->mnuVrCanal[3]->isChecked());
    EXPECT_FALSE(tela->mnuVrCanal[0]->isChecked());
    // The next poll reads channel 4's block at 790, that is 400 + 130 × 3, and the trace follows
    // its samples.
    avancar(1000);
    ASSERT_EQ(int(pedidos().size()), n + 1);
    EXPECT_EQ(pedidos().last(), leitura(790, 122));
    EXPECT_EQ(pontos(), esperado(amostrasCanal(4)));
}

TEST_F(OscTest, ScaleButtonsRedrawTheBlockHeldWithoutAsking)
{
    abrir();
    avancar(1000);
    const int n = int(pedidos().size());
    const double ganho = tela->escala().ganho;
    // cmdUp doubles the volts per division and halves the gain, cmdDw steps back; from 50 V one
    // more down reaches 20 V. Each step redraws the held block with the new gain without a
    // request.
    QTest::mouseClick(tela->cmdUp, Qt::LeftButton);
    EXPECT_EQ(label3(), " 100 V");
    EXPECT_DOUBLE_EQ(tela->escala().ganho, ganho / 2);
    EXPECT_EQ(pontos(), esperado(amostrasCanal(1)));
    QTest::mouseClick(tela->cmdDw, Qt::LeftButton);
    EXPECT_EQ(label3(), " 50 V");
    EXPECT_DOUBLE_EQ(tela->escala().ganho, ganho);
    QTest::mouseClick(tela->cmdDw, Qt::LeftButton);
    EXPECT_EQ(label3(), " 20 V");
    EXPECT_EQ(pontos(), esperado(amostrasCanal(1)));
    EXPECT_EQ(int(pedidos().size()), n);
}

TEST_F(OscTest, AtFortyEightHundredBaudTheBlockStillArrives)
{
    // 4800 baud, no parity, eight data bits, two stop bits: the slow line must still deliver the
    // 122-register block within the poll.
    st.gParCom = QStringLiteral("4800,n,8,2");
    abrir();
    avancar(1000);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(pontos(), esperado(amostrasCanal(1)));
}

TEST_F(OscTest, ATimeOutShowsOneBoxAndRedrawsTheBlockHeld)
{
    abrir();
    avancar(1000);
    const std::vector<int> antes = pontos();
    // From here the instrument answers nothing.
    inst->setFaults(semResposta());
    // The instrument's samples change, but no reply comes: the old block is drawn again.
    inst->setReg(400, 0);
    QTest::mouseClick(tela->cmdUp, Qt::LeftButton);
    QTest::mouseClick(tela->cmdDw, Qt::LeftButton);
    avancar(1000);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    // A lost reply keeps the old trace and leaves the lamp green.
    EXPECT_EQ(pontos(), antes);
    EXPECT_EQ(tela->lampada(), QColor(0, 255, 0));
}

TEST_F(OscTest, TicksWhileTheNoAnswerBoxIsOpenAreSkipped)
{
    // DialogoDemorado moves the virtual clock on by 5000 ms for each box it shows.
    DialogoDemorado lento;
    lento.relogio = &vc.clock;
    lento.ms = 5000;   // the user reads the box for five seconds
    DialogService::install(&lento);
    inst->setFaults(semResposta());
    abrir();
    // The load's scale read fails and its box uses five seconds of virtual time, yet only the
    // load's request went out.
    ASSERT_EQ(lento.count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(pedidos().size(), 1);   // no poll while the load's box was open
    avancar(1000);
    // Each poll asks for the scale again; its box holds the next ticks.
    EXPECT_EQ(lento.count(DialogCall::Kind::Msg), 2);
    // One request in the second that follows: the scale read again, since the load's failed, and
    // its box swallowed the ticks after it.
    EXPECT_EQ(pedidos().size(), 2);
    EXPECT_EQ(pedidos().last(), leitura(77, 12));
    // Puts back the fixture's dialog service, since lento goes out of scope when the test ends.
    DialogService::install(&dlg.service);
}

TEST_F(OscTest, AFailedScaleReadIsAskedAgainBeforeAnyBlock)
{
    // Only the next request, the load's scale read, gets no reply.
    inst->setNextFaults(semResposta());
    abrir();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(label3(), "");
    avancar(1000);
    // The first poll repeats the scale read instead of asking for a block; the block waits for the
    // poll after.
    ASSERT_EQ(pedidos(), (QStringList{leitura(77, 12), leitura(77, 12)}));
    EXPECT_EQ(label3(), " 50 V");
    EXPECT_FALSE(tracoVisivel());   // the scale reply is never drawn
    EXPECT_FALSE(QFile::exists(dir.filePath("DadosY.dat")));
    avancar(1000);
    EXPECT_EQ(pedidos().last(), leitura(400, 122));
    EXPECT_TRUE(tracoVisivel());
}

TEST_F(OscTest, OnlyABlockReplyIsDrawn)
{
    abrir();
    // Here the failing request is the first poll's block read, after a scale read that succeeded
    // at load.
    inst->setNextFaults(semResposta());
    avancar(1000);
    // After the scale reply no block came: nothing to draw.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_FALSE(tracoVisivel());
    EXPECT_FALSE(QFile::exists(dir.filePath("DadosY.dat")));
    // With no block held a scale click has nothing to redraw.
    QTest::mouseClick(tela->cmdDw, Qt::LeftButton);
    EXPECT_FALSE(tracoVisivel());
}

TEST_F(OscTest, UnusableVoltageScaleDrawsNothingAndLabelsNothing)
{
    // Two zero registers from 77 leave the voltage channels without a usable scale: no label, no
    // trace, and cmdUp changes nothing.
    inst->setRegs(77, {0, 0});   // R77 = 0
    abrir();
    EXPECT_EQ(label3(), "");
    avancar(1000);
    EXPECT_FALSE(tracoVisivel());
    QTest::mouseClick(tela->cmdUp, Qt::LeftButton);
    EXPECT_EQ(label3(), "");
    // The currents do not depend on R77.
    tela->mnuVrCanal[4]->trigger();
    EXPECT_EQ(label3(), " 2 A");
    avancar(1000);
    EXPECT_TRUE(tracoVisivel());
    // Index 1 depends on R77 again: the label clears and the trace hides at once, without waiting
    // for a poll.
    tela->mnuVrCanal[1]->trigger();
    EXPECT_EQ(label3(), "");
    EXPECT_FALSE(tracoVisivel());
}

TEST_F(OscTest, WorkFileInTheStartDirectoryWhileTheProcessRunsElsewhere)
{
    QTemporaryDir outro;
    const QString antes = QDir::currentPath();
    // The working directory moves elsewhere; DadosY.dat must still land in st's start directory.
    ASSERT_TRUE(QDir::setCurrent(outro.path()));
    abrir();
    avancar(1000);
    QDir::setCurrent(antes);
    EXPECT_TRUE(QFile::exists(dir.filePath("DadosY.dat")));
    EXPECT_FALSE(QFile::exists(QDir(outro.path()).filePath("DadosY.dat")));
}

TEST_F(OscTest, AWorkFileThatCannotBeWrittenLeavesTheTrace)
{
    abrir();
    avancar(1000);
    const std::vector<int> antes = pontos();
    // Every register of the block now reads 1000, so a redraw from it would show.
    inst->setRegs(400, std::vector<std::uint16_t>(122, 1000));
    // A folder where the work file should be: it cannot be written.
    ASSERT_TRUE(QFile::remove(dir.filePath("DadosY.dat")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("DadosY.dat"));
    avancar(1000);
    // The work file cannot be written, and the trace keeps the previous block.
    EXPECT_EQ(pontos(), antes);
}

TEST_F(OscTest, ResizeRuleKeepsTheMinimumSizeAndLaysOutTheGrid)
{
    abrir();
    // k is twips per pixel, converting the window's pixel size to twips.
    const double k = TelaTwips::twipsPorPixel(tela);
    tela->resize(10, 10);
    // A 10 × 10 request is held at the minimum of 5500 × 4000 twips, within one pixel of rounding.
    EXPECT_GE(tela->width() * k, 5500 - k);
    EXPECT_GE(tela->height() * k, 4000 - k);
    tela->resize(int(12000 / k), int(8000 / k));
    QCoreApplication::processEvents();
    // After a resize the geometry, the axis line and the trace's end all follow osc::regraTamanho
    // for the window's size in twips; the last segment ends 120 segment widths past x = 120.
    const osc::Geometria g = osc::regraTamanho(tela->tela->larguraTwips(), tela->tela->alturaTwips());
    EXPECT_EQ(tela->geometria().larguraPlot, g.larguraPlot);
    const TelaTwips::Linha* eixo = tela->tela->linha(QStringLiteral("LineEx"));
    ASSERT_TRUE(eixo);
    EXPECT_EQ(eixo->p1.y(), g.eixoY);
    EXPECT_EQ(tela->traco().Line[119].x2, 120 + 120 * g.larguraSegmento);
}

TEST_F(OscTest, ClosingDuringAWaitEndsItWithoutTouchingThePort)
{
    abrir();
    inst->setFaults(semResposta());
    // Close while the poll waits for its block.
    Clock::instance().schedule(1200, tela, [this] { tela->close(); });
    avancar(1000);
    // After the deferred deletion the screen is gone, and five more seconds bring no request and
    // no box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    const int n = int(pedidos().size());
    avancar(5000);
    EXPECT_EQ(int(pedidos().size()), n);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST(OscRelogioReal, ClosingDuringTheScaleWaitOnTheRealClock)
{
    // Built without the fixture, on the real clock: one simulated instrument at address 1 that
    // never replies, and a start directory in a temporary folder.
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    st.gPorta = 1;
    // On the slow line the scale's reply wait (8 request and 29 reply bytes)
    // lasts 8 s, far beyond the screen's own 500 ms.
    st.gParCom = linhaLenta();
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    SimFaults f;
    f.noReply = true;
    bus->add(1).setFaults(f);
    QPointer<frmOsc> tela;
    Fecho fecho;
    std::size_t ouvidos = 0;
    // Fires 100 ms in, while mostrar is still inside the load's scale wait; the screen is fetched
    // from st.telas since mostrar has not returned, and Fecho closes it and records the time.
    QTimer::singleShot(100, [&] {
        tela = qobject_cast<frmOsc*>(st.telas.value("frmOsc"));
        ouvidos = bus->instrument(1)->requests().size();
        fecho.fechar(tela);
    });
    Screen::mostrar<frmOsc>(st);
    ASSERT_TRUE(fecho.fechou());
    // Only the scale request was sent, and the wait ended well before its 8 s.
    EXPECT_EQ(ouvidos, 1u);   // closed inside the scale's wait
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(bus->instrument(1)->requests().size(), 1u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(OscTest, AMinimizedWindowKeepsItsLayout)
{
    abrir();
    const int largura = tela->geometria().larguraPlot;
    // While minimized, shrinking the twips area to 10 × 10 pixels leaves the plot width as it was;
    // once restored, a wider window widens the plot.
    tela->setWindowState(Qt::WindowMinimized);
    tela->tela->resize(10, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(tela->geometria().larguraPlot, largura);
    tela->setWindowState(Qt::WindowNoState);
    tela->resize(tela->width() + 150, tela->height());
    QCoreApplication::processEvents();
    EXPECT_GT(tela->geometria().larguraPlot, largura);
}
