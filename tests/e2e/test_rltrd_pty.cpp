// The network calibration check against quep-sim over a real pseudo-terminal
// and the real serial port: three instruments (a KAV144, a ROQ300 and one
// that does not answer and is left out), the calibrator following the set
// points through the simulator's standard input, all 20 points, the reports
// written; one report opened, shown and printed to PDF. The scan's ticks come
// through the clock seam ten times faster; the line, the pause before each
// request and the reply waits run in real time, each lasting until the
// simulator has done its part.
#include "fatiaespera.h"
#include "simprocess.h"

#include "classic/calreport/frmabrrlt.h"
#include "classic/calreport/frmrlt.h"
#include "classic/calreport/frmrltrd01.h"
#include "mainwindow/telasmenu.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The clock that follows the simulator, with every timer ten times faster.
class RelogioRapido : public RelogioSim {
public:
    using RelogioSim::RelogioSim;
    int schedule(int ms, QObject* ctx, std::function<void()> fn, bool ioOnly) override
    {
        return RelogioSim::schedule(ms / 10, ctx, std::move(fn), ioOnly);
    }
};

bool esperar(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        fatiaDeEspera();
    return cond();
}

void abrirPeloMenu(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String(item) && t.abrir)
            t.abrir(st);
}
} // namespace

TEST(RltRdOverPty, ChecksANetworkThroughAllPointsAndPrintsAReport)
{
    SimProcess sim({"--baud", "115200", "--calibration-network", "3", "--calibration-silent", "3"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    RelogioRapido relogio(sim);
    {
        ScriptedDialogScope dlg;
        ProgramState st;
        st.gPorta = 1;
        st.gParCom = QStringLiteral("115200,n,8,2");
        st.gDirInicial = sim.dir();
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("Sem resposta");

        abrirPeloMenu(st, "mnuRltRd");
        QPointer<frmRltRd_01> tela = qobject_cast<frmRltRd_01*>(st.telas.value("frmRltRd_01").data());
        ASSERT_TRUE(tela);
        for (int i = 3; i < 12; ++i)
            tela->lblItem_Click(i);
        tela->mnuModelo[2]->trigger();   // KAV144 K47110
        dlg->answerFile(sim.path("a.dat"), 2);
        dlg->answerFile(sim.path("b.dat"), 2);

        tela->Command1->click();
        ASSERT_EQ(tela->mEtapa, 1) << tela->statusPanel(1).toStdString();
        ASSERT_TRUE(esperar([&] { return tela->lblSts[2]->text() == "Falha de comunicação"; }, 20000))
            << tela->lblSts[0]->text().toStdString() << "/" << tela->lblSts[1]->text().toStdString() << "/" << tela->lblSts[2]->text().toStdString() << "/" << tela->mNrMed[0] << tela->mNrMed[1] << tela->mNrMed[2] << " " << tela->scanLigado() << tela->tmrTimer2->isActive();
        EXPECT_EQ(tela->statusPanel(1), "Sem resposta");
        tela->lblItem_Click(2);   // the silent one is left out
        ASSERT_TRUE(esperar([&] { return tela->Command1->isEnabled(); }, 20000));
        EXPECT_EQ(tela->lblNrSr[0]->text(), "11010101");
        EXPECT_FALSE(tela->lblNrSr[1]->text().isEmpty());

        for (int n = 1; n <= 20; ++n) {
            const auto& c = tela->mCal;
            sim.entrada(QStringLiteral("%1 %2 %3 %4\n").arg(c.U).arg(c.I).arg(c.Ang).arg(c.F).toLatin1());
            ASSERT_TRUE(sim.esperarSaida("calibrator ", n));   // the instruments follow it now
            tela->Command1->click();
            ASSERT_TRUE(esperar([&] { return tela && tela->Command1->isEnabled(); }, 20000)) << "point " << n;
            ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->msgTexts().join("|").toStdString();
        }
        EXPECT_EQ(tela->Command1->text(), "Início");
        EXPECT_EQ(tela->statusPanel(1), "Fim do Relatório");
        ASSERT_EQ(dlg->count(DialogCall::Kind::Save), 2);
        EXPECT_EQ(dlg->callsOf(DialogCall::Kind::Save)[0].defaultText, "Rlt_ 11010101.dat");
        ASSERT_TRUE(QFile::exists(sim.path("a.dat")));
        ASSERT_TRUE(QFile::exists(sim.path("b.dat")));
        // Every deviation within the limit: the instruments followed the calibrator.
        for (int p = 1; p <= 20; ++p)
            EXPECT_LT(tela->mRelatorio[0][1][std::size_t(p)].toNumber(), 0.147) << p;
        tela->close();

        abrirPeloMenu(st, "mnuAbrRlt");
        auto* abridor = qobject_cast<frmAbrRlt*>(st.telas.value("frmAbrRlt").data());
        ASSERT_TRUE(abridor);
        dlg->answerFile(sim.path("a.dat"), 2);
        abridor->mnuAbr->trigger();
        EXPECT_EQ(st.gRltNrSr, Valor("11010101"));
        abridor->cmdVlz->click();
        auto* folha = qobject_cast<frmRlt*>(st.telas.value("frmRlt").data());
        ASSERT_TRUE(folha);
        EXPECT_EQ(folha->lblNrSr->text(), "11010101");
        if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            const QString pdf = sim.path("folha.pdf");
            dlg->answerPrinter(ScriptedDialogService::pdfPrinter(pdf, 1));
            abridor->cmdImp->click();
            QProcess p;
            p.start("pdftotext", {pdf, "-"});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString texto = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_TRUE(texto.contains("11010101")) << texto.toStdString();
            EXPECT_EQ(texto.count(QChar('\f')), 1);
        }
        const auto telas = st.telas;
        for (const auto& s : telas)
            if (s)
                s->close();
        esperar([] { return false; }, 100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Clock::install(nullptr);
    setPortStartDir(previous);
}
