// The RS485 instrument search against quep-sim over a real pseudo-terminal.
#include "simprocess.h"

#include "mainwindow/frmsch2.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

TEST(SearchOverPty, FindsTheInstrumentsOnTheLine)
{
    SimProcess sim({"--instrument", "5", "--instrument", "17"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = "9600,n,8,2";

    QPointer<FrmSch_2> tela = Screen::mostrar<FrmSch_2>(st);
    auto* combo = tela->findChild<QComboBox*>("Combo1");
    auto* parar = tela->findChild<QPushButton*>("Command1");
    ASSERT_TRUE(combo && parar);
    // Real time: every silent address costs its whole wait, so the search is
    // stopped once both instruments are listed (and in any case after 20 s).
    QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, tela, [&] {
        if (combo->count() == 2)
            parar->click();
    });
    QTimer::singleShot(20000, parar, [parar] { parar->click(); });

    QElapsedTimer elapsed;
    elapsed.start();
    tela->findChild<QPushButton*>("Command7")->click();
    EXPECT_LT(elapsed.elapsed(), 19000);

    QStringList found;
    for (int i = 0; i < combo->count(); ++i)
        found << combo->itemText(i);
    EXPECT_EQ(found, (QStringList{" 5", " 17"}));
    EXPECT_EQ(tela->findChild<QLabel*>("Label5")->text(), " 2 Instrumentos localizados");
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    setPortStartDir(previousDir);
}
