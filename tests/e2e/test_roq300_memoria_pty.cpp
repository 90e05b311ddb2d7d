// The ROQ300 load-profile export against quep-sim over a real pseudo-terminal:
// "Ler Memoria de Massa" opened from its menu item, "Iniciar", "Inicio" moved
// to 10, "Salvar"; Python's csv module reads the 9 rows back.
#include "simprocess.h"

#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/memory/frmroq300ler_ms.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace {
const char* kLer = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp1252'), delimiter=';'))
for r in rows:
    print('|'.join(r))
)PY";
} // namespace

TEST(Roq300MemoriaOverPty, ExportNineRecordsFromTheMenu)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:@roq300-memoria", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};

    ScriptedDialogScope dlg;
    ProgramState st;
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = "115200,n,8,2";
    st.gEndereco = 1;
    st.gDirInicial = fx.path();

    for (const TelaMenu& t : telasMenu())
        if (QLatin1String(t.item) == QLatin1String("mnuROQ300LerMs"))
            t.abrir(st);
    QPointer<frmROQ300Ler_MS> tela = qobject_cast<frmROQ300Ler_MS*>(st.telas.value(QStringLiteral("frmROQ300Ler_MS")));
    ASSERT_TRUE(tela);
    ASSERT_EQ(tela->Command2_Click(), frmROQ300Ler_MS::Fim::Feito) << tela->statusPanel(1).toStdString();
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("12:00:00"));
    tela->HScroll1->setValue(10);
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("09:45:00"));
    const QString arquivo = fx.filePath("perfil.csv");
    dlg->answerFile(arquivo, 2);
    ASSERT_EQ(tela->Command5_Click(), frmROQ300Ler_MS::Fim::Feito) << dlg->lastMsg().text.toStdString();
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kLer), arquivo});
    ASSERT_TRUE(py.waitForFinished(10000));
    const QStringList linhas = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 11) << py.readAllStandardError().constData();
    EXPECT_EQ(linhas[0], QStringLiteral("Data|Hora|U1N|I1|EPC|THD U1|"));
    EXPECT_EQ(linhas[1], QStringLiteral("_|            _|V|A|MWh| % |"));
    EXPECT_EQ(linhas[2], QStringLiteral("01/06/2025|10:00:00|220|2,503|12345,687|10,0|"));
    EXPECT_EQ(linhas[10], QStringLiteral("01/06/2025|12:00:00|220|2,500|12345,679|10,0|"));
    setPortStartDir(previousDir);
}
