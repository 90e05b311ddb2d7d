// The ROQ300 load-profile export against quep-sim over a real pseudo-terminal:
// "Ler Memoria de Massa" opened from its menu item, "Iniciar", "Inicio" moved
// to 10, "Salvar"; Python's csv module reads the 9 rows back.
#include "simprocess.h"

#include "medidaexportacao.h"

#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/memory/frmroq300ler_ms.h"
#include "roq300/memory/frmroq300ler_sag_03.h"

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

// quep-sim with the ROQ300's recorded memories at 115200 baud, and the
// program's state for it.
class Roq300MemoriaOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ready()) << sim.output().constData();
        previousDir = portStartDir();
        setPortStartDir(sim.dir());
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gPorta = 1;
        st.gParCom = "115200,n,8,2";
        st.gEndereco = 1;
        st.gDirInicial = fx.path();
    }
    void TearDown() override { setPortStartDir(previousDir); }
    void abrirMenu(const char* item)
    {
        for (const TelaMenu& t : telasMenu())
            if (QLatin1String(t.item) == QLatin1String(item))
                t.abrir(st);
    }

    QTemporaryDir fx;
    SimProcess sim{{"--instrument", "1:@roq300-memoria", "--baud", "115200"}};
    RelogioSim relogio{sim};
    QString previousDir;
    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    ScriptedDialogScope dlg;
    ProgramState st;
};

TEST_F(Roq300MemoriaOverPty, ExportNineRecordsFromTheMenu)
{
    abrirMenu("mnuROQ300LerMs");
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
    ASSERT_TRUE(py.waitForFinished(60000));
    const QStringList linhas = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 11) << py.readAllStandardError().constData();
    EXPECT_EQ(linhas[0], QStringLiteral("Data|Hora|U1N|I1|EPC|THD U1|"));
    EXPECT_EQ(linhas[1], QStringLiteral("_|            _|V|A|MWh| % |"));
    EXPECT_EQ(linhas[2], QStringLiteral("01/06/2025|10:00:00|220|2,503|12345,687|10,0|"));
    EXPECT_EQ(linhas[10], QStringLiteral("01/06/2025|12:00:00|220|2,500|12345,679|10,0|"));
}

// "Ler Sag Swell" from its menu item: "Ler Flash" into an ".adc" file, then
// "Abrir Arquivo" lists the simulator's two sags.
TEST_F(Roq300MemoriaOverPty, SagSwellReadIntoAFileAndListed)
{
    abrirMenu("mnuLSagSwell_03");
    QPointer<frmROQ300Ler_Sag_03> tela =
        qobject_cast<frmROQ300Ler_Sag_03*>(st.telas.value(QStringLiteral("frmROQ300Ler_Sag_03")));
    ASSERT_TRUE(tela);
    const QString arquivo = fx.filePath("sag.adc");
    dlg->answerFile(arquivo, 2);
    ASSERT_EQ(tela->Command3_Click(), SagSwellTela::Fim::Feito) << tela->statusPanel(1).toStdString();
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("48"));
    EXPECT_EQ(tela->Text6->text(), QStringLiteral("8"));
    EXPECT_TRUE(tela->Text1->toPlainText().isEmpty());
    dlg->answerFile(arquivo, 2);
    ASSERT_EQ(tela->Command4_Click(), SagSwellTela::Fim::Feito);
    const QString T(QLatin1Char('\t'));
    EXPECT_EQ(tela->Text1->toPlainText(),
              "29/02/2000" + T + "10:00:00" + T + "000" + T + " Sag" + T + " 1" + T + "106,8V" + T + T + "178,0V" + T + T
                  + "0,250 s\n" + "29/02/2000" + T + "12:00:00" + T + "000" + T + " Sag" + T + " 3" + T + "59,3V" + T
                  + T + "189,8V" + T + T + "0,100 s\n");
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Not a timed test: run by hand with --gtest_also_run_disabled_tests
// (QUEP_BENCH_REGISTROS=N exports from position N down, else the whole
// memory). Exports the load profile at 9600 baud and prints the time a
// record takes against the line time of its request and reply bytes, as the
// simulator's log shows them, and the CPU time spent.
TEST(Roq300MemoriaBench, DISABLED_WholeLoadProfileAt9600Baud)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@roq300-memoria", "--baud", "9600", "--log", log});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("9600,n,8,2"));
    QPointer<frmROQ300Ler_MS> tela = Screen::mostrar<frmROQ300Ler_MS>(st);
    ASSERT_TRUE(tela);
    ASSERT_EQ(tela->Command2_Click(), frmROQ300Ler_MS::Fim::Feito) << tela->statusPanel(1).toStdString();
    const int n = qEnvironmentVariableIntValue("QUEP_BENCH_REGISTROS");
    tela->HScroll1->setValue(n > 0 ? n : tela->HScroll1->maximum());
    tela->HScroll2->setValue(tela->HScroll2->minimum());
    const int registros = tela->PosInicio() - tela->PosFinal();
    dlg->answerFile(fx.filePath("perfil.csv"), 2);
    const qint64 inicio = fimDoLog(log);
    MedidaExportacao m;
    m = medirOperacao([&] { ASSERT_EQ(tela->Command5_Click(), frmROQ300Ler_MS::Fim::Feito); });
    // Every byte of the export's exchanges (the scale and the list included),
    // spread over the records.
    const qint64 bytes = bytesDoLog(log, inicio);
    std::printf("L = %d words, ", tela->TamRegMS());
    imprimirMedida(m, registros, linhaRegistroMs(int(bytes / qMax(1, registros)), 9600));
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}
