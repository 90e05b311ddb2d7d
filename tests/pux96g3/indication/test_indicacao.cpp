// The PUX96 G3 indication screens 1 and 2 against the simulated meter in
// virtual time: the polls frame by frame, the values and units, what a failed
// read leaves, the interval and address rules, and the history log.
#include "app/frmdvr.h"
#include "platform/graficolinhas.h"
#include "pux96g3/indication/frmpuxg3ind.h"
#include "roq300/roq300teste.h"
#include "sim/pux96g3.h"
#include "sim/pux96g3ind.h"
#include "sim/roq300medicoes.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QProcess>

using namespace roq300teste;

namespace {

QByteArray lerArquivo(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Requests of function 3 from one of these registers get no reply.
std::function<std::optional<SimFaults>(const QByteArray&)> semResposta(std::vector<int> inicios)
{
    return [inicios](const QByteArray& fr) -> std::optional<SimFaults> {
        if (fr.size() >= 4 && std::uint8_t(fr[1]) == 3
            && std::find(inicios.begin(), inicios.end(), inicio(fr)) != inicios.end()) {
            SimFaults f;
            f.noReply = true;
            return f;
        }
        return std::nullopt;
    };
}

} // namespace

class PuxG3Indicacao : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        st.gTipoInstr = 407;
        Pux96G3Sim::persona(inst());
        Pux96G3Sim::medicoes(inst());
    }
    void tick(int ms) { vc.clock.advance(ms); }
    // One poll now, whatever it costs in time; the timer stops.
    void poll(TelaIndicacao* t)
    {
        t->tmrTimer2->stop();
        t->tmrTimer2_Timer();
    }
    QString txt(TelaIndicacao* t, const char* nome) { return t->rotulo(QString::fromLatin1(nome))->text(); }
    void grupos(std::initializer_list<Valor ProgramState::*> g)
    {
        for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstP, &st.gHstQ, &st.gHstS, &st.gHstFP, &st.gHstAng,
                         &st.gHstFrq, &st.gHstDI, &st.gHstDP, &st.gHstE})
            *v = 0;
        for (auto m : g)
            st.*m = 1;
    }
    void todos()
    {
        grupos({&ProgramState::gHstI, &ProgramState::gHstU, &ProgramState::gHstUL, &ProgramState::gHstS,
                &ProgramState::gHstP, &ProgramState::gHstQ, &ProgramState::gHstFP, &ProgramState::gHstFrq});
    }
};

TEST_F(PuxG3Indicacao, Tela1UmaLeituraQuadroAQuadro)
{
    auto* t = abrir<frmPUXG3Ind1>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("PUX96 G3 Indicação 1"));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(t->intervalo(), 1000);
    EXPECT_EQ(t->findChildren<QCheckBox*>().size(), 0);   // no digital inputs or outputs
    inst().clearRecords();
    tick(1000);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 3u + 1u + 12u);
    EXPECT_EQ(hex(f[0]), hex(bytes({1, 3, 0, 77, 0, 13, 0x14, 0x18})));
    EXPECT_EQ(hex(f[1]), hex(bytes({1, 3, 0, 100, 0, 100, 0x05, 0xFE})));
    EXPECT_EQ(hex(f[2]), hex(bytes({1, 3, 0, 156, 0, 20, 0x85, 0xEB})));
    EXPECT_EQ(hex(f[3]), hex(bytes({1, 16, 1, 239, 0, 5, 10, 0, 10, 0, 4, 0, 3, 0, 2, 0, 1, 0x31, 0xB7})));
    // registers 500 and 1905: hi/lo 1, 244 and 7, 113
    EXPECT_EQ(hex(f[4]), hex(bytes({1, 3, 1, 244, 0, 125, 0xC5, 0xE5})));
    EXPECT_EQ(hex(f[15]), hex(bytes({1, 3, 7, 113, 0, 125, 0xD4, 0x84})));
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(inicio(f[std::size_t(4 + 2 * c)]), 500 + 256 * c);
        EXPECT_EQ(inicio(f[std::size_t(5 + 2 * c)]), 625 + 256 * c);
    }
    for (std::size_t i = 1; i < f.size(); ++i)   // the 50 ms guard before each frame
        EXPECT_GE(inst().requests()[i].atMs - inst().requests()[i - 1].atMs, 50);

    struct Caso {
        const char* rotulo;
        const char* texto;
    };
    // 13.8 kV, 100.0 A, 110.0 kW per phase
    const Caso casos[] = {
        {"lblUf(1)", "13.8"},     {"lblUf(0)", " kV"},      {"lblUl(1)", "23.9"},    {"lblUl(5)", " kV"},
        {"lblUfAng(2)", "-120.0"}, {"lblUfThd(1)", "6.1"},   {"lblUfThd(0)", "%"},     {"Label2", "60.00"},
        {"Label1", "Hz"},          {"lblIl(1)", "50.0"},      {"lblIl(4)", "0.0"},      {"lblIl(7)", " _A"},
        {"lblIlAng(1)", "22.0"},   {"lblIlThd(3)", "6.1"},    {"lblIlThd(0)", "THD %"}, {"lblAngUI(4)", "120.0"},
        {"lblS(1)", "60.4"},       {"lblS(8)", " kVA"},       {"lblP(1)", "55.0"},      {"lblP(4)", "165.0"},
        {"lblP(0)", " kW"},        {"lblFP(4)", "-0.500"},    {"lblFP(7)", "[ ]"},      {"lblCL4(4)", "Dem ST"},
        {"lblCL4(9)", "Dem PT"},   {"lblP(5)", "41.3"},       {"lblP(9)", " kW"},       {"lblQt(1)", "27.5"},
        {"lblQt(8)", " kVar"},     {"lblQThd(4)", "0.866"},   {"lblQThd(0)", "[ ]"},    {"lblCL4(14)", "Dem QT"},
        {"lblQt(9)", " kVar"},     {"lblCL4(19)", "Cos Phi 1"}, {"lblCL4(22)", "Cos Phi T"},
    };
    for (const Caso& c : casos) {
        const QString esperado = QString::fromUtf8(c.texto).contains(QRegularExpression(QStringLiteral("^-?[0-9.]+$")))
                                     ? dec(c.texto)
                                     : QString::fromUtf8(c.texto);
        EXPECT_EQ(txt(t, c.rotulo), esperado) << c.rotulo;
    }
    EXPECT_FALSE(t->amarelo());
    // six series of 250 raw samples
    ASSERT_EQ(t->MSChart1->numeroSeries(), 6);
    EXPECT_EQ(t->MSChart1->pontos(0).size(), 250);
    EXPECT_EQ(t->MSChart1->pontos(5)[1].y(), -32768);
    EXPECT_EQ(t->MSChart1->pontos(2)[130].y(), std::int16_t(Roq300Sim::amostraOnda(2, 130)));
    // the phasors of this poll: U1 at 0 degrees, full scale, points right
    const auto g = t->Picture6->geometria();
    EXPECT_EQ(t->fasor().mModU[1], 16384);
    EXPECT_NEAR(t->fasor().mAngU[2], -120.0, 0.01);
    EXPECT_NEAR(g.linhas[0].p2().x() - g.linhas[0].p1().x(), std::floor(g.raio * 16384 / 16385.0), 1e-6);
}

TEST_F(PuxG3Indicacao, Tela1SemEscalaMostraContagensEUnidadesSemPrefixo)
{
    auto* t = abrir<frmPUXG3Ind1>();
    inst().setFaultHook(semResposta({77}));
    inst().setReg(100, 1234);
    tick(1000 + 1500);
    EXPECT_EQ(txt(t, "lblUf(1)"), QStringLiteral("1234"));
    for (const char* u : {"lblUf(0)", "lblIl(0)", "lblP(0)", "lblQt(0)", "lblS(0)"})
        EXPECT_FALSE(txt(t, u).startsWith(QLatin1Char(' '))) << u;
    EXPECT_EQ(txt(t, "lblQt(0)"), QStringLiteral("Var"));
    EXPECT_EQ(t->statusPanel(1), QString());   // the later good reply cleared the notice
    // a power exponent other than 0, 3, 6: no prefix
    inst().setFaultHook({});
    inst().setReg(88, 2);
    tick(1000);
    EXPECT_EQ(txt(t, "lblP(0)"), QStringLiteral("W"));
    EXPECT_EQ(txt(t, "lblUf(0)"), QStringLiteral(" kV"));
}

TEST_F(PuxG3Indicacao, Tela1LeituraFalhaGuardaValoresFasoresEGrafico)
{
    auto* t = abrir<frmPUXG3Ind1>();
    tick(1000);
    ASSERT_EQ(txt(t, "lblUf(1)"), dec("13.8"));
    const auto onda = t->MSChart1->pontos(0);
    const auto geo = t->Picture6->geometria();
    const int capturas = t->capturas();
    inst().setReg(100, 8192);
    inst().setReg(159, 0);
    // block A and the second block of voltage 3 fail
    inst().setFaultHook(semResposta({100, 1137}));
    poll(t);
    EXPECT_EQ(txt(t, "lblUf(1)"), dec("13.8"));      // kept, not 0.0
    EXPECT_EQ(txt(t, "lblUfThd(1)"), dec("0.0"));    // block B came
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->Picture6->geometria().linhas[0], geo.linhas[0]);
    EXPECT_EQ(t->capturas(), capturas);               // the capture is dropped whole
    EXPECT_EQ(t->MSChart1->pontos(0), onda);
    // the capture command unanswered: the blocks are read all the same
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        if (std::uint8_t(fr[1]) == 16) {
            SimFaults f;
            f.noReply = true;
            return f;
        }
        return std::nullopt;
    });
    poll(t);
    EXPECT_EQ(t->capturas(), capturas + 1);
    EXPECT_EQ(txt(t, "lblUf(1)"), dec("6.9"));
}

TEST_F(PuxG3Indicacao, EnderecoUmEmRs232)
{
    st.gTpCmn = 232;
    st.gEndereco = 7;
    auto* t = abrir<frmPUXG3Ind1>();
    EXPECT_EQ(st.endereco(), 1);
    tick(1000);
    EXPECT_EQ(txt(t, "lblUf(1)"), dec("13.8"));
    t->close();
    flush();
    EXPECT_EQ(st.endereco(), 1);
    // screen 2: the box takes the address from before; the first poll makes it the shared one
    st.gEndereco = 7;
    bus->add(7);
    Pux96G3Sim::medicoes(inst(7));
    auto* t2 = abrir<frmPUXG3Ind>();
    EXPECT_EQ(t2->Text2->text(), QStringLiteral("7"));
    EXPECT_EQ(st.endereco(), 1);
    tick(500);
    EXPECT_EQ(st.endereco(), 7);
    EXPECT_EQ(ouvidos(7).size(), 3u);
}

TEST_F(PuxG3Indicacao, IntervaloDoText1)
{
    auto* t = abrir<frmPUXG3Ind1>();
    struct Caso {
        const char* texto;
        int intervalo;
    };
    const Caso casos[] = {{"5", 1000}, {"abc", 1000}, {"", 1000},       {"6", 6},         {"2500", 2500},
                          {"6.5", 6},  {"7.5", 8},    {"70000", 65535}, {"-20", 65535},   {"10", 10}};
    for (const Caso& c : casos) {
        t->Text1->setText(QString::fromLatin1(c.texto));
        EXPECT_EQ(t->intervalo(), c.intervalo) << c.texto;
    }
}

TEST_F(PuxG3Indicacao, Tela2ContadoresPausaESemInstrumento)
{
    auto* t = abrir<frmPUXG3Ind>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("PUX96 G3 Indicação 2"));
    EXPECT_EQ(t->Text1->text(), QStringLiteral("1000"));
    EXPECT_EQ(t->intervalo(), 500);
    EXPECT_EQ(t->Label7->text(), QStringLiteral("Label7"));
    EXPECT_EQ(t->Label5->text(), QString());
    inst().clearRecords();
    tick(500);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 3u);   // no capture, no inputs
    EXPECT_EQ(t->Label5->text(), QStringLiteral("1"));
    EXPECT_EQ(t->Label7->text(), QStringLiteral("0"));
    EXPECT_EQ(txt(t, "lblIl(1)"), dec("50.0"));
    // block B unanswered: only its rows show "####"
    inst().setFaultHook(semResposta({156}));
    poll(t);
    EXPECT_EQ(txt(t, "lblIl(1)"), dec("50.0"));
    EXPECT_EQ(txt(t, "lblIlThd(1)"), QStringLiteral("####"));
    EXPECT_EQ(t->timeouts(), 1);
    // no meter: everything "####", three time-outs a poll, shown one wait behind
    inst().setFaultHook({});
    inst().setFaults([] {
        SimFaults s;
        s.silent = true;
        return s;
    }());
    poll(t);
    EXPECT_EQ(txt(t, "lblUf(1)"), QStringLiteral("####"));
    EXPECT_EQ(txt(t, "Label2"), QStringLiteral("####"));
    EXPECT_EQ(txt(t, "lblP(5)"), QStringLiteral("####"));
    EXPECT_EQ(txt(t, "lblUf(0)"), QStringLiteral(" kV"));   // the last prefixes
    EXPECT_EQ(t->timeouts(), 4);
    EXPECT_EQ(t->Label7->text(), QStringLiteral("3"));
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->Label5->text(), QStringLiteral("3"));
    // pause: no exchange, the count starts again
    t->Command1_Click();
    EXPECT_EQ(t->Command1->text(), QStringLiteral("Continuar"));
    inst().clearRecords();
    t->tmrTimer2->start();
    tick(2000);
    EXPECT_TRUE(ouvidos().empty());
    t->Command1_Click();
    EXPECT_EQ(t->Command1->text(), QStringLiteral("Parar"));
    EXPECT_EQ(t->leituras(), 0);
    // a click into the address box pauses, even when paused already
    t->Text2_Click();
    t->Text2_Click();
    EXPECT_TRUE(t->pausado());
}

TEST_F(PuxG3Indicacao, Tela2NuncaPedeOEndereco0)
{
    auto* t = abrir<frmPUXG3Ind>();
    tick(500);
    struct Caso {
        const char* texto;
        int endereco;   // 0: refused
    };
    const Caso casos[] = {{"2", 2}, {"255", 255}, {"0", 0},  {"abc", 0}, {"", 0},
                          {"1.5", 0}, {"256", 0}, {"-3", 0}, {"7x", 0}};
    for (const Caso& c : casos) {
        st.gEndereco = 1;
        t->Text2_Click();
        t->Text2->setText(QString::fromLatin1(c.texto));
        t->Command1_Click();
        t->setStatusPanel(1, QString());
        inst().clearRecords();
        tick(500 + 3 * 500);
        if (c.endereco == 0) {
            EXPECT_EQ(st.endereco(), 1) << c.texto;
            EXPECT_TRUE(ouvidos().empty()) << c.texto;
            EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg083")) << c.texto;
        } else {
            EXPECT_EQ(st.endereco(), c.endereco) << c.texto;
        }
    }
}

TEST_F(PuxG3Indicacao, DefineHistoricoMostraOEscolhedorDeCadaTela)
{
    auto* t1 = abrir<frmPUXG3Ind1>();
    t1->Command4->click();
    EXPECT_TRUE(st.telas.value(QStringLiteral("frmKAVG4Dvr")));
    EXPECT_FALSE(st.telas.value(QStringLiteral("frmROQ300Dvr")));
    t1->close();
    flush();
    auto* t2 = abrir<frmPUXG3Ind>();
    t2->Command4->click();
    EXPECT_TRUE(st.telas.value(QStringLiteral("frmROQ300Dvr")));
}

namespace {
// Reads the log back with Python's csv module: the header, an empty line,
// then the rows; every line ends with the separator, so each has one empty
// field more than its values.
const char* kLeitor = R"PY(
import csv, sys, json
path, sep = sys.argv[1], sys.argv[2]
with open(path, encoding='cp1252', newline='') as f:
    rows = list(csv.reader(f, delimiter=sep, quoting=csv.QUOTE_NONE))
print(json.dumps(rows))
)PY";

QJsonArray lerCsv(const QString& p, const QString& sep)
{
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kLeitor), p, sep});
    py.waitForFinished(60000);
    return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}
} // namespace

TEST_F(PuxG3Indicacao, HistoricoDeTodosOsGruposLidoPeloCsvDoPython)
{
    todos();
    auto* t = abrir<frmPUXG3Ind>();
    tick(500);
    const QString p = dir.filePath(QStringLiteral("pux.csv"));
    dlg->answerFile(p, 2);
    t->historico().arquivo().setTextoSeparador(QStringLiteral(";"));
    t->Command3->click();
    ASSERT_TRUE(t->historico().ativo());
    EXPECT_FALSE(t->Command3->isEnabled());
    EXPECT_EQ(dlg->lastMsg().text, p);
    const auto salvar = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(salvar.filter, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv"));
    EXPECT_EQ(salvar.filterIndex, 2);
    poll(t);
    inst().setFaultHook(semResposta({156}));
    poll(t);
    inst().setFaultHook({});
    // a choice changed while the log runs leaves its columns as they are
    grupos({&ProgramState::gHstFrq});
    poll(t);
    t->Command5->click();
    EXPECT_TRUE(t->Command3->isEnabled());
    const QByteArray bruto = lerArquivo(p);
    EXPECT_FALSE(bruto.endsWith("\r\n"));
    EXPECT_EQ(bruto.count("\r\n"), 4);
    const QJsonArray linhas = lerCsv(p, QStringLiteral(";"));
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas[1].toArray().isEmpty());
    const QJsonArray h = linhas[0].toArray();
    ASSERT_EQ(h.size(), 54);
    const char* cab[] = {"Data", "Hora", " I1  _A", " I2  _A", " I3  _A", " IN  _A", " I1 Deg", " I2 Deg ", "  I3 Deg ",
                         " THDI1 %", " THDI2 % ", "  THDI3 % ", " U1N  k", " U2N  k", " U3N  k"};
    for (int i = 0; i < int(std::size(cab)); ++i)
        EXPECT_EQ(h[i].toString(), QString::fromLatin1(cab[i])) << i;
    EXPECT_EQ(h[24].toString(), QStringLiteral(" S1  k"));
    EXPECT_EQ(h[36].toString(), QStringLiteral(" Qfd1  k"));
    EXPECT_EQ(h[52].toString(), QStringLiteral(" f [Hz] "));
    EXPECT_EQ(h[53].toString(), QString());
    for (int r = 2; r < 5; ++r) {
        const QJsonArray v = linhas[r].toArray();
        ASSERT_EQ(v.size(), 54) << r;
        EXPECT_EQ(v[53].toString(), QString());
        EXPECT_EQ(v[2].toString(), dec("50.0"));
        EXPECT_EQ(v[12].toString(), dec("13.8"));
        EXPECT_EQ(v[32].toString(), dec("27.5"));   // Q1
        for (int k = 36; k < 44; ++k)
            EXPECT_EQ(v[k].toString(), QString()) << k;   // the Qfd and H fields stay empty
        EXPECT_EQ(v[52].toString(), dec("60.00"));
    }
    EXPECT_EQ(linhas[3].toArray()[9].toString(), QStringLiteral("####"));   // THD of the failed block
    EXPECT_EQ(linhas[3].toArray()[2].toString(), dec("50.0"));
}

// The box that shows the path stays open for two seconds while the screen
// polls under it; a log with other columns ran before. The file read back
// with Python's csv module starts with the header, and every row has its
// width: no row was written before the header, none with the old columns.
TEST_F(PuxG3Indicacao, HistoricoComOQuadroAbertoComecaPeloCabecalho)
{
    auto caso = [this](TelaIndicacao* t, const QString& nome) {
        SCOPED_TRACE(nome.toStdString());
        tick(1000);
        grupos({&ProgramState::gHstFrq});
        dlg->answerFile(dir.filePath(nome + QStringLiteral("-antes.csv")), 2);
        t->Command3->click();
        ASSERT_TRUE(t->historico().ativo());
        tick(1000);
        t->Command5->click();
        todos();
        const QString p = dir.filePath(nome + QStringLiteral(".csv"));
        t->historico().arquivo().setTextoSeparador(QStringLiteral(";"));
        dlg->answerFile(p, 2);
        dlg->answerMsg(MsgResult::Ok, 2000);
        const int lidas = int(inst().requests().size());
        t->Command3->click();
        EXPECT_GT(int(inst().requests().size()), lidas);   // the screen polled under the box
        ASSERT_TRUE(t->historico().ativo());
        tick(2000);
        t->Command5->click();
        const QJsonArray linhas = lerCsv(p, QStringLiteral(";"));
        ASSERT_GE(linhas.size(), 3);
        const QJsonArray h = linhas[0].toArray();
        ASSERT_EQ(h.size(), 54);
        EXPECT_EQ(h[0].toString(), QStringLiteral("Data"));
        EXPECT_EQ(h[52].toString(), QStringLiteral(" f [Hz] "));
        EXPECT_TRUE(linhas[1].toArray().isEmpty());
        for (int r = 2; r < linhas.size(); ++r)
            EXPECT_EQ(linhas[r].toArray().size(), 54) << r;
    };
    caso(abrir<frmPUXG3Ind1>(), QStringLiteral("tela1"));
    caso(abrir<frmPUXG3Ind>(), QStringLiteral("tela2"));
}

TEST_F(PuxG3Indicacao, HistoricoSemGruposEFalhas)
{
    grupos({});
    auto* t = abrir<frmPUXG3Ind1>();
    // cancelled: nothing
    dlg->answerFile(std::nullopt);
    t->Command3->click();
    EXPECT_FALSE(t->historico().ativo());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // a file that cannot be created: one message, no log
    dlg->answerFile(dir.filePath(QStringLiteral("nada/h.csv")), 2);
    t->Command3->click();
    EXPECT_FALSE(t->historico().ativo());
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("nada/h.csv")));
    EXPECT_TRUE(t->Command3->isEnabled());
    // "Fechar Historico" without a log does nothing
    t->Command5->click();
    // no group: date and time only; a failed block A is written as "####"
    const QString p = dir.filePath(QStringLiteral("h.csv"));
    dlg->answerFile(p, 2);
    t->Command3->click();
    ASSERT_TRUE(t->historico().ativo());
    tick(1000);
    const QString sep = t->historico().arquivo().textoSeparador();
    const QStringList l = QString::fromLatin1(lerArquivo(p)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], QStringLiteral("Data") + sep + QStringLiteral("Hora") + sep);
    EXPECT_EQ(l[2].split(sep).size(), 3);
    // closing the screen closes the log after the last row
    t->close();
    flush();
    EXPECT_FALSE(QString::fromLatin1(lerArquivo(p)).endsWith(QStringLiteral("\r\n")));
}

TEST_F(PuxG3Indicacao, Tela1ComLogLinhaComCerquilhasNaLeituraFalha)
{
    grupos({&ProgramState::gHstU});
    auto* t = abrir<frmPUXG3Ind1>();
    tick(1000);
    const QString p = dir.filePath(QStringLiteral("h1.csv"));
    dlg->answerFile(p, 2);
    t->Command3->click();
    inst().setFaultHook(semResposta({100}));
    poll(t);
    t->Command5->click();
    const QString sep = t->historico().arquivo().textoSeparador();
    const QStringList l = QString::fromLatin1(lerArquivo(p)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 3);
    const QStringList c = l[2].split(sep);
    ASSERT_EQ(c.size(), 2 + 9 + 1);
    EXPECT_EQ(c[2], QStringLiteral("####"));
    EXPECT_EQ(c[8], dec("6.1"));   // THD U1 of block B
    EXPECT_EQ(txt(t, "lblUf(1)"), dec("13.8"));
}

TEST_F(PuxG3Indicacao, HistoricoQueNaoSeGravaTerminaComUmaMensagem)
{
    grupos({&ProgramState::gHstFrq});
    auto* t = abrir<frmPUXG3Ind1>();
    const QString p = dir.filePath(QStringLiteral("cheio.csv"));
    dlg->answerFile(p, 2);
    t->Command3->click();
    ASSERT_TRUE(t->historico().ativo());
    poll(t);
    const qint64 tamanho = QFileInfo(p).size();
    // the disk takes no more: the next row cannot be written
    signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    limite.rlim_cur = rlim_t(tamanho + 3);
    setrlimit(RLIMIT_FSIZE, &limite);
    dlg->clear();
    poll(t);
    setrlimit(RLIMIT_FSIZE, &antes);
    EXPECT_FALSE(t->historico().ativo());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains(p));
    EXPECT_TRUE(t->Command3->isEnabled());
    EXPECT_EQ(QFileInfo(p).size(), tamanho);   // nothing of the row stays
    // the poll goes on without the log
    poll(t);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(QFileInfo(p).size(), tamanho);
}
