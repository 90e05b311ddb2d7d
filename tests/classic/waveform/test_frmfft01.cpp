// The spectrum screen against a simulated instrument, in virtual time.
#include "ondatest.h"

#include "classic/waveform/arquivosonda.h"
#include "classic/waveform/frmfft01.h"
#include "platform/telatwips.h"
#include "platform/textfile.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <cmath>

using namespace ondatest;

// Fixture for the spectrum screen: abrir shows a frmFFT01 through Screen::mostrar with the shared
// state st and keeps it in a QPointer, so the helpers read its labels and a deleted screen reads
// as null.
class FftTest : public OndaTest {
protected:
    frmFFT01* abrir()
    {
        tela = Screen::mostrar<frmFFT01>(st);
        return tela;
    }
    // Text of the RMS label for harmonic h; rap reads the matching percentage label.
    QString ra(int h) const { return tela->LblRa[std::size_t(h)]->text(); }
    QString rap(int h) const { return tela->LblRaP[std::size_t(h)]->text(); }
    // Turns a percentage label into a number whatever the user's decimal separator: "10,0 %" loses
    // its last two characters to "10,0", becomes "10.0" and reads as 10.0.
    double percentual(int h) const
    {
        QString t = rap(h);
        t.chop(2);
        t.replace(conv::decimalSeparator(), QLatin1Char('.'));
        return t.toDouble();
    }
    QByteArray arquivo(const char* nome) const { return readFileBytes(dir.filePath(nome)).value_or("<none>"); }
    QPointer<frmFFT01> tela;
};

TEST_F(FftTest, AnalysesOnePeriodOfU1WithItsThirdHarmonic)
{
    // Before the first poll the fundamental's percentage shows "0" and the distortion label is
    // empty; one second of virtual time brings the first poll of U1, 122 registers from 400.
    abrir();
    EXPECT_EQ(tela->windowTitle(), "Form1");
    EXPECT_EQ(rap(1), "0");
    EXPECT_EQ(tela->lblThd->text(), "");
    avancar(1000);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(pedidos().last(), leitura(400, 122));
    EXPECT_EQ(rap(1), dec("100.0 %"));
    // Third harmonic near ten percent and second near zero, each within 0.3 points of the
    // resampled period's result.
    EXPECT_NEAR(percentual(3), 10.0, 0.3);
    EXPECT_NEAR(percentual(2), 0.0, 0.3);
    // RMS of the fundamental: 20000 counts of F = 230.0038 V (prefix " ").
    const double F = 115 * 1.2 * 1.4142 / 0.848506;
    // The label ends with the pattern's space, the prefix " " and the unit, so three characters
    // are stripped before the number is read.
    EXPECT_TRUE(ra(1).endsWith("  V")) << ra(1).toStdString();
    QString v = ra(1).left(ra(1).size() - 3);
    v.replace(conv::decimalSeparator(), QLatin1Char('.'));
    // Expected RMS: 20000 / 32767 of full scale, divided by the square root of two, times F:
    // 0.61037 / 1.41421 × 230.0038 ≈ 99.27 V, checked to half a volt.
    EXPECT_NEAR(v.toDouble(), 20000.0 / 32767 / std::sqrt(2) * F, 0.5);
    // The work files, all in the start directory.
    const QStringList vlry = splitLines(QString::fromLatin1(arquivo("VlrY.dat")));
    // VlrY.dat holds a "0,0" record and the 64 points of the resampled period; FFT.dat one
    // "k<TAB>value" line for each harmonic 0 to 32, the fundamental scaled to 32767; DadosY.dat
    // the 121 raw samples.
    ASSERT_EQ(vlry.size(), 65);
    EXPECT_EQ(vlry[0], "0,0");
    const QStringList fft = splitLines(QString::fromLatin1(arquivo("FFT.dat")));
    ASSERT_EQ(fft.size(), 33);
    EXPECT_EQ(fft[1], "1\t32767");
    EXPECT_EQ(splitLines(QString::fromLatin1(arquivo("DadosY.dat"))).size(), 121);
    // The fundamental's bar reaches the 100 % line.
    const fftgr::Layout& l = tela->layoutChart();
    // Bars stand on the baseline yB, so a bar of height H100 has its top at yB - H100; the twips
    // form "Ra1" drawn on the screen must agree with the bar data.
    EXPECT_EQ(tela->barras()[1].height, l.H100);
    EXPECT_EQ(tela->barras()[1].top, l.yB - l.H100);
    const TelaTwips::Forma* ra1 = tela->tela->forma(QStringLiteral("Ra1"));
    ASSERT_TRUE(ra1);
    EXPECT_EQ(ra1->r.height(), l.H100);
    // A good poll leaves the lamp green.
    EXPECT_EQ(tela->lampada(), QColor(0, 255, 0));
}

TEST_F(FftTest, ACrossingOnAnExactZeroIsCountedOnce)
{
    abrir();
    // Menu items are indexed from zero, so index 2 is channel 3; its block starts at 660, 260
    // registers past U1's 400.
    tela->mnuVrCanal[2]->trigger();   // U3: every crossing falls on a sample of 0
    avancar(1000);
    EXPECT_EQ(pedidos().last(), leitura(660, 122));
    EXPECT_EQ(rap(1), dec("100.0 %"));
    // With every crossing on a zero sample, second and third harmonics still come out near zero.
    EXPECT_NEAR(percentual(2), 0.0, 0.3);
    EXPECT_NEAR(percentual(3), 0.0, 0.3);
}

TEST_F(FftTest, FlatAndTwoCrossingChannelsKeepTheLastResults)
{
    abrir();
    avancar(1000);
    const QString p3 = rap(3);
    const QByteArray vlry = arquivo("VlrY.dat");
    const auto barras = tela->barras();
    // Channels 5 and 6 give a flat or a two-crossing block; neither yields a period, so the third
    // harmonic's label, VlrY.dat and bar 3 must still hold U1's results, with no box. Their blocks
    // start at 400 + 130 × (channel - 1), that is 920 and 1050.
    for (int canal : {5, 6}) {
        tela->mnuVrCanal[std::size_t(canal - 1)]->trigger();
        avancar(1000);
        EXPECT_EQ(pedidos().last(), leitura(400 + 130 * (canal - 1), 122));
        EXPECT_EQ(rap(3), p3) << canal;
        EXPECT_EQ(arquivo("VlrY.dat"), vlry) << canal;
        EXPECT_EQ(tela->barras()[3].height, barras[3].height) << canal;
        EXPECT_EQ(tela->lampada(), QColor(0, 255, 0));
    }
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(FftTest, ChannelItemSetsCaptionAndTitlesAtOnce)
{
    abrir();
    avancar(1000);
    const int n = int(pedidos().size());
    // Index 4 is channel 5; its caption, both titles and the unit change at once, before any poll,
    // and no request is sent; the items check exclusively.
    tela->mnuVrCanal[4]->trigger();
    EXPECT_EQ(tela->windowTitle(), "Corrente I2");
    EXPECT_EQ(tela->lblTtl->text(), "Corrente I2");
    EXPECT_EQ(tela->lblTtl01->text(), "Corrente I2");
    EXPECT_EQ(int(pedidos().size()), n);
    EXPECT_EQ(tela->escala().unidade, "A");
    EXPECT_TRUE(tela->mnuVrCanal[4]->isChecked());
    EXPECT_FALSE(tela->mnuVrCanal[0]->isChecked());
}

TEST_F(FftTest, TableAndChartViews)
{
    abrir();
    avancar(1000);
    const auto barras = tela->barras();
    // Table view is mode 1: Frame1 and Shape4 show, the x-axis labels hide and the y-axis labels
    // stay; a second trigger of the same item keeps mode 1 instead of toggling.
    tela->mnuTab->trigger();
    EXPECT_EQ(tela->modoVista(), 1);
    EXPECT_FALSE(tela->Frame1->isHidden());
    EXPECT_FALSE(tela->Shape4->isHidden());
    for (QLabel* l : tela->lblX)
        EXPECT_TRUE(l->isHidden());
    for (QLabel* l : tela->lblY)
        EXPECT_FALSE(l->isHidden());
    tela->mnuTab->trigger();
    EXPECT_EQ(tela->modoVista(), 1);
    // In table view the analysis runs but the bars stay.
    inst->setRegs(400, [] {
        std::vector<std::uint16_t> v;
        for (int k = 1; k <= 122; ++k)
            v.push_back(std::uint16_t(std::lround(10000 * std::sin(2 * 3.141592653589793 * (k - 2.5) / 80)) & 0xFFFF));
        return v;
    }());
    avancar(1000);
    // The percentages follow the new block while the table is shown, yet bar 3 keeps its height.
    EXPECT_NEAR(percentual(3), 0.0, 0.3);
    EXPECT_EQ(tela->barras()[3].height, barras[3].height);
    // Back in chart view (mode 0) the bars are not redrawn at once; the next poll draws them from
    // the pure sine, lowering bar 3.
    tela->mnuGrf->trigger();
    EXPECT_EQ(tela->modoVista(), 0);
    EXPECT_TRUE(tela->Frame1->isHidden());
    EXPECT_TRUE(tela->Shape4->isHidden());
    for (QLabel* l : tela->lblX)
        EXPECT_FALSE(l->isHidden());
    EXPECT_EQ(tela->barras()[3].height, barras[3].height);   // until the next poll
    avancar(1000);
    EXPECT_LT(tela->barras()[3].height, barras[3].height);
}

TEST_F(FftTest, MissingTwiddleTableSaysSoOncePerOpening)
{
    // Without WP01.dat three polls give exactly one "Aviso" box naming the file, the percentage
    // stays "0" and FFT.dat is never written.
    ASSERT_TRUE(QFile::remove(dir.filePath("WP01.dat")));
    abrir();
    avancar(3000);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_TRUE(dlg->lastMsg().text.contains("WP01.dat"));
    EXPECT_EQ(rap(1), "0");
    EXPECT_FALSE(QFile::exists(dir.filePath("FFT.dat")));
    // A short table is no better.
    tela->close();
    // Runs the pending deferred deletions so the closed screen is destroyed before the screen is
    // opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Two records, far fewer than the 192 the reader takes, fare as a missing table: the new
    // opening shows one more box and still no result.
    ASSERT_TRUE(writeFileAtomic(dir.filePath("WP01.dat"), "0,1,0\r\n0,1,0\r\n"));
    abrir();
    avancar(2000);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_EQ(rap(1), "0");
}

TEST_F(FftTest, TheProgramNeverWritesTheTwiddleTable)
{
    // Content and modification time are taken before opening; after three polls both must be
    // unchanged.
    const QByteArray antes = arquivo("WP01.dat");
    const QDateTime quando = QFileInfo(dir.filePath("WP01.dat")).lastModified();
    abrir();
    avancar(3000);
    EXPECT_EQ(arquivo("WP01.dat"), antes);
    EXPECT_EQ(QFileInfo(dir.filePath("WP01.dat")).lastModified(), quando);
}

TEST_F(FftTest, ResizeParksTheBarsUntilTheNextAnalysis)
{
    abrir();
    avancar(1000);
    ASSERT_GT(tela->barras()[1].height, 5);
    // A resize returns all 33 bars to the layout's resting rectangle, top 100 and height 5, until
    // the next analysis stretches the fundamental to the new H100.
    tela->resize(tela->width() + 60, tela->height() + 40);
    QCoreApplication::processEvents();
    for (int k = 0; k < 33; ++k) {
        EXPECT_EQ(tela->barras()[std::size_t(k)].top, 100);
        EXPECT_EQ(tela->barras()[std::size_t(k)].height, 5);
    }
    avancar(1000);
    EXPECT_EQ(tela->barras()[1].height, tela->layoutChart().H100);
}

TEST_F(FftTest, WorkFilesInTheStartDirectoryWhileTheProcessRunsElsewhere)
{
    // The twiddle table is only in the start directory, and found there.
    QTemporaryDir outro;
    const QString antes = QDir::currentPath();
    // The process's working directory moves to a second temporary folder; the results must still
    // come, and the work files land, in st's start directory; the old directory is restored before
    // the checks.
    ASSERT_TRUE(QDir::setCurrent(outro.path()));
    abrir();
    avancar(1000);
    QDir::setCurrent(antes);
    EXPECT_EQ(rap(1), dec("100.0 %"));
    for (const char* f : {"DadosY.dat", "VlrY.dat", "FFT.dat"}) {
        EXPECT_TRUE(QFile::exists(dir.filePath(f))) << f;
        EXPECT_FALSE(QFile::exists(QDir(outro.path()).filePath(f))) << f;
    }
}
