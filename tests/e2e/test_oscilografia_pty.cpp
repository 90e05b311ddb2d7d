// The oscillography road of a ROQ300 against quep-sim over a real
// pseudo-terminal, on the real clock, opened through the main menu's table:
// the record list, the read-out of record 2 into a file, the viewer and its
// CSV export (read back by Python's csv module).
#include "simprocess.h"

#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/oscillography/frmler_osc_02.h"
#include "roq300/oscillography/frmroq300osc.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProcess>
#include <cstring>

namespace {
void abrirItem(ProgramState& st, const char* item)
{
    for (const TelaMenu& t : telasMenu())
        if (std::strcmp(t.item, item) == 0 && t.abrir)
            t.abrir(st);
}
} // namespace

TEST(OscilografiaOverPty, ListaLeMostraEExporta)
{
    SimProcess sim({"--baud", "115200", "--instrument", "1:@roq300"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow principal;
    st.janelaPrincipal = &principal;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = sim.dir();
    st.textos[QStringLiteral("Msg044")] = QStringLiteral("Sem resposta");

    abrirItem(st, "mnuOsc");
    QPointer<frmLer_Osc_02> ler = qobject_cast<frmLer_Osc_02*>(st.telas.value("frmLer_Osc_02"));
    ASSERT_TRUE(ler);
    ASSERT_EQ(ler->Combo1->count(), 6) << ler->statusPanel(1).toStdString();
    EXPECT_EQ(ler->Combo1->itemText(1), QStringLiteral(" 2 -  04 / 07 / 2005   --   21 : 36 : 40,500"));
    ler->Combo1->setCurrentIndex(1);
    const QString adc = sim.path(QStringLiteral("rec2.adc"));
    dlg->answerFile(adc, 2);
    ler->Command5->click();
    EXPECT_EQ(ler->Label3->text(), QStringLiteral(" Fim")) << ler->statusPanel(1).toStdString();
    ASSERT_TRUE(QFile::exists(adc));
    ler->cmdFch->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ler.isNull());

    abrirItem(st, "mnuGrfOsc");
    QPointer<frmROQ300Osc> osc = qobject_cast<frmROQ300Osc*>(st.telas.value("frmROQ300Osc"));
    ASSERT_TRUE(osc);
    dlg->answerFile(adc, 2);
    osc->botao(QStringLiteral("Abrir"))->trigger();
    EXPECT_EQ(osc->Label3->text(), QStringLiteral("_ 04/07/2005    21:36:40,500"));
    EXPECT_EQ(osc->Label1->text(), QStringLiteral(" 6510 /  3200 /"));
    EXPECT_EQ(osc->MSChart1->pontos(0).size(), 321);
    const QString csv = sim.path(QStringLiteral("rec2.csv"));
    dlg->answerFile(csv, 2);
    osc->botao(QStringLiteral("Salvar"))->trigger();
    osc->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal.isEnabled());

    // Python's csv module: 6404 lines, seven values on each from line 5 on
    QProcess py;
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1252'),delimiter=sys.argv[2]))\n"
                             "vals=[len([v for v in r if v.strip()]) for r in rows[4:]]\n"
                             "print(len(rows), min(vals), max(vals))\n"),
              csv, QString(listSeparator())});
    ASSERT_TRUE(py.waitForFinished(20000));
    EXPECT_EQ(py.readAllStandardOutput().trimmed(), QByteArray("6404 7 7")) << py.readAllStandardError().constData();
    setPortStartDir(previous);
}
