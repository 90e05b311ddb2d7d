// The phasor diagram and the spectrum screen against quep-sim over a real
// pseudo-terminal and the real serial port, on the real clock, opened through
// the main menu's table.
#include "fatiaespera.h"
#include "simprocess.h"

#include "common/fasorial.h"
#include "common/frmdfs1.h"
#include "classic/waveform/frmfft01.h"
#include "core/conv.h"
#include "mainwindow/telasmenu.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "platform/telatwips.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <cstring>

namespace {
void abrirItem(ProgramState& st, const char* item)
{
    // Opens every table entry whose item name matches and that has an open function. Menu
    // visibility is never consulted, which is how a hidden item still opens.
    for (const TelaMenu& t : telasMenu())
        if (std::strcmp(t.item, item) == 0 && t.abrir)
            t.abrir(st);
}

// Lets events run (real time) until the condition holds or ms pass.
template <class F>
bool esperar(F ok, int ms)
{
    // Measured on real elapsed time. The condition is evaluated once more after the loop, so a
    // result that arrived in the last slice is still reported as success.
    QElapsedTimer t;
    t.start();
    while (!ok() && t.elapsed() < ms)
        fatiaDeEspera();
    return ok();
}

QString dec(const char* t)
{
    // Swaps '.' for the locale's decimal separator, e.g. "5.00" becomes "5,00" under a comma
    // locale, so expected texts match whatever locale the run uses.
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}
} // namespace

TEST(OndasOverPty, PhasorDiagramThenTheHiddenSpectrumItem)
{
    const QString fixture = QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("formasonda.txt");
    SimProcess sim({"--instrument", "1:" + fixture});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    // Copied into the simulator directory, which is also the directory gDirInicial names below.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUEP_DATA_DIR "/WP01.dat"), sim.path("WP01.dat")));

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 232;
    // Deliberately not the instrument's address 1; the screen's address query must replace it, as
    // checked after opening.
    st.gEndereco = 5;
    st.gDirInicial = sim.dir();
    // The title prefix the phasor screen reads from this key; the window title appends the found
    // address 1.
    st.textos[QStringLiteral("Msg049")] = QStringLiteral("Diagrama Fasorial -");

    abrirItem(st, "mnuDgF");
    QPointer<frmDfs1> dfs = qobject_cast<frmDfs1*>(st.telas.value("frmDfs1"));
    ASSERT_TRUE(dfs);
    EXPECT_EQ(st.gEndereco, 1);   // found by the address query
    EXPECT_EQ(dfs->windowTitle(), "Diagrama Fasorial - 1");
    ASSERT_TRUE(esperar([&] { return !dfs->rotulo("lblI1")->text().isEmpty(); }, 20000))
        << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(dfs->rotulo("lblI1")->text(), dec("5.00"));
    EXPECT_EQ(dfs->rotulo("lblGrPhi1")->text(), "Cap");
    EXPECT_EQ(dfs->rotulo("lblGrPhi2")->text(), "Ind");
    // Recomputes the expected line ends with the same geometry function. Raw angle units are
    // converted by 360/16384, e.g. 1365 gives about 29.99 degrees and -4095 about -89.98 degrees.
    const auto d = fasorial::geometria({16384, 16000, 15500}, {16384, 12000, 8192},
                                       {fasorial::radianos(90), fasorial::radianos(-4095 * 360.0 / 16384),
                                        fasorial::radianos(1365 * 360.0 / 16384)});
    const char* linhas[6] = {"lnhU1", "lnhU2", "lnhU3", "lnhI1", "lnhI2", "lnhI3"};
    for (int n = 0; n < 6; ++n) {
        const TelaTwips::Linha* l = dfs->diagrama->linha(QLatin1String(linhas[n]));
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->visivel);
        EXPECT_NEAR(l->p1.x(), d.ponta[std::size_t(n)].x, 1e-9) << linhas[n];
        EXPECT_NEAR(l->p1.y(), d.ponta[std::size_t(n)].y, 1e-9) << linhas[n];
    }
    dfs->cmdFch->click();
    ASSERT_TRUE(esperar([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dfs.isNull();
    }, 20000));

    // The spectrum item is hidden in the menu; the table opens it all the same.
    abrirItem(st, "mnuFft");
    QPointer<frmFFT01> fft = qobject_cast<frmFFT01*>(st.telas.value("frmFFT01"));
    ASSERT_TRUE(fft);
    // The label reads "0" until the first spectrum arrives, so any other text means a reply was
    // processed.
    ASSERT_TRUE(esperar([&] { return fft->LblRaP[1]->text() != "0"; }, 20000))
        << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(fft->LblRaP[1]->text(), dec("100.0 %"));
    // Drops the last two characters (the space and the percent sign), restores '.' as separator,
    // then parses the value to compare within 0.3.
    QString p3 = fft->LblRaP[3]->text();
    p3.chop(2);
    p3.replace(conv::decimalSeparator(), QLatin1Char('.'));
    EXPECT_NEAR(p3.toDouble(), 10.0, 0.3);
    // The spectrum screen leaves this file in the directory gDirInicial points to, which here is
    // the simulator's directory.
    EXPECT_TRUE(QFile::exists(sim.path("FFT.dat")));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    fft->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}
