// The event memory reader's main road against quep-sim over a real
// pseudo-terminal, on the real clock: open "Ler Registro de Evento" from its
// menu item, start, move both bars, save 200 records and read the CSV back
// with Python's csv module against the simulated ring.
//
// A disabled measurement, run by hand, saves the whole ring at 9600 baud
// (QUEP_BENCH_REGISTROS=N saves N records only):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*EventosBench*'
#include "medidacpu.h"
#include "simprocess.h"

#include "classic/events/frmler_ev02.h"
#include "core/conv.h"
#include "mainwindow/telasmenu.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/eventos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <optional>

using namespace Eventos;

namespace {

// quep-sim and the program's state for it; seguirSimulador puts the clock
// that follows the simulator (RelogioSim) in use, and a measurement leaves
// the real clock alone.
struct Ambiente {
    explicit Ambiente(const QStringList& args, bool seguirSimulador = true) : sim(args)
    {
        if (seguirSimulador)
            relogio.emplace(sim);
        anterior = portStartDir();
        setPortStartDir(sim.dir());
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("Sem resposta");
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = fx.path();
    }
    ~Ambiente()
    {
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setPortStartDir(anterior);
    }
    frmLer_Ev02* abrirPeloMenu()
    {
        for (const TelaMenu& m : telasMenu())
            if (QLatin1String(m.item) == QLatin1String("mnuRgEv") && m.abrir)
                m.abrir(st);
        return qobject_cast<frmLer_Ev02*>(st.telas.value(QStringLiteral("frmLer_Ev02")).data());
    }

    QTemporaryDir fx;
    SimProcess sim;
    std::optional<RelogioSim> relogio;
    QString anterior;
    ScriptedDialogScope dlg;
    ProgramState st;
};

const char* kLeitorCsv = R"PY(
import csv, sys, json
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2])), ensure_ascii=False))
)PY";

} // namespace

TEST(EventosOverPty, StartMoveBothBarsAndSave200Records)
{
    Ambiente a({"--instrument", "1:@eventos"});
    ASSERT_TRUE(a.sim.ready()) << a.sim.output().constData();
    QPointer<frmLer_Ev02> t = a.abrirPeloMenu();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito) << t->statusPanel(1).toStdString();
    EXPECT_EQ(t->PonteiroEventos, 100);
    EXPECT_EQ(t->ListaVarEvento[0], 106);
    TelaEventos::moverPara(t->HScroll2, 3);
    TelaEventos::moverPara(t->HScroll1, 203);
    const auto r3 = SimEventos::registro(enderecoRegistro(100, 3) / 4);
    EXPECT_EQ(t->Label15->text(), CodTempoEvento::decodificar((std::uint32_t(r3[0]) << 16) | r3[1]).data());
    ASSERT_EQ(t->PosInicio, 203);
    ASSERT_EQ(t->PosFinal, 3);

    const QString arq = a.fx.filePath(QStringLiteral("eventos.csv"));
    a.dlg->answerFile(arq, 2);
    ASSERT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito) << a.dlg->lastMsg().text.toStdString();

    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kLeitorCsv), arq, QString(t->SepLista)});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 1 + 200 + 1);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "Endereço");
    EXPECT_TRUE(rows[201].toArray().isEmpty());
    const QChar dec = conv::decimalSeparator();
    for (int k = 1; k <= 200; ++k) {
        const QJsonArray row = rows[k].toArray();
        const int palavra = enderecoRegistro(100, 203 - k);
        const auto w = SimEventos::registro(palavra / 4);
        const std::uint32_t tempo = (std::uint32_t(w[0]) << 16) | w[1];
        const int evento = w[2] >> 8, tipo = w[2] & 0xFF;
        ASSERT_EQ(row[0].toString(), hex(palavra) + " - ") << k;
        if (tipo == 255) {
            EXPECT_EQ(row[6].toString(), "Não Possui Evento") << k;
            continue;
        }
        EXPECT_EQ(row[1].toString(), CodTempoEvento::decodificar(tempo).data()) << k;
        EXPECT_EQ(row[2].toString(), CodTempoEvento::decodificar(tempo).hora()) << k;
        EXPECT_EQ(row[3].toString(), QString::asprintf("%03d", evento)) << k;
        if (evento == 1) {   // I1: 5.000 A for 16384 counts, 3 decimals
            EXPECT_EQ(row[4].toString(), "I1   [ A ] ") << k;
            EXPECT_EQ(row[5].toString(), conv::format(w[3] * 5.0 / 16384, "0.000", dec)) << k;
        }
        if (evento == 60) {
            EXPECT_EQ(row[6].toString(), " Instrumento foi energizado") << k;
        }
    }
}

TEST(EventosBench, DISABLED_SaveTheWholeRingAt9600)
{
    Ambiente a({"--instrument", "1:@eventos", "--baud", "9600"}, false);
    ASSERT_TRUE(a.sim.ready());
    QPointer<frmLer_Ev02> t = a.abrirPeloMenu();
    ASSERT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
    // QUEP_BENCH_REGISTROS records instead of the whole ring (a shorter run).
    const int n = qBound(1, qEnvironmentVariableIntValue("QUEP_BENCH_REGISTROS") ?: 8191, 8191);
    t->PosInicio = n + 1;
    t->PosFinal = 1;
    a.dlg->answerFile(a.fx.filePath(QStringLiteral("tudo.csv")), 2);
    QElapsedTimer el;
    el.start();
    const double c0 = cpuSegundos();
    ASSERT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    const double s = el.nsecsElapsed() / 1e9;
    const double cpu = cpuSegundos() - c0;
    // 9 + 14 characters of 11 bits, and the 3.5-character gap, at 9600 baud.
    const double linha = 1000.0 / ((9 + 14 + 3.5) * 11 * 1000.0 / 9600);
    std::printf("%d records in %.1f s: %.2f records/s (line allows %.2f, %.1f %%), CPU %.2f s = %.2f %% of a core, "
                "%.3f ms a record\n",
                n, s, n / s, linha, 100.0 * n / s / linha, cpu, 100.0 * cpu / s, 1000.0 * cpu / n);
}
