// A digital output's road against quep-sim over a real pseudo-terminal, on the
// real clock: read a ROQ30's configuration, open output 1 from the menu, set
// it up as a maximum-and-minimum alarm with a new pulse value and write it;
// the instrument holds the block in RAM and configuration memory and the
// pulse value, and a fresh read gives the same record back. And an output
// written with nothing touched, also one holding a mode the screen has no
// choice for: the instrument keeps what it held.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "classic/config/frmlcnf.h"
#include "classic/outputs/frmsdoc.h"
#include "core/conv.h"
#include "mainwindow/frmecnf.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/instrument.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <functional>

namespace {

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// One instrument's memories from the simulator's state file (fixture format).
struct Memorias {
    QByteArray eeprom, ram;
};
Memorias lerMemorias(const QString& estado, int endereco)
{
    Memorias m;
    QFile f(estado);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    SimInstrument inst{std::uint8_t(endereco)};
    QString texto;
    bool este = false;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> w = linha.simplified().split(' ');
        if (w.size() >= 2 && w[0] == "instrument") {
            este = w[1].toInt() == endereco;
            continue;
        }
        if (este)
            texto += QString::fromLatin1(linha) + QLatin1Char('\n');
    }
    if (!inst.applyFixture(texto))
        return m;
    return {inst.eeprom(), inst.ram()};
}

void fecharTelas(ProgramState& st)
{
    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(SaidaDigitalOverPty, ConfigureOutputOneAndReadItBack)
{
    const QString fixture = QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("roq30.txt");
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "1:" + fixture, "--state", estado});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gPrtCnf = 1;
    st.gTpCmn = 232;   // the address comes from the instrument
    st.gEndereco = 5;
    st.gDirInicial = fx.path();
    st.gTrdOk = 1;
    gravarAcessoTeste(fx.path());
    st.gSenha = palavraTeste(QStringLiteral("configuracao"));
    frmEcnf principal(st);
    st.janelaPrincipal = &principal;

    auto ler = [&st] {
        QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(leitura);
        EXPECT_EQ(leitura->cmdLcfg_Click(), 0);
        leitura->close();
        fecharTelas(st);
    };
    ler();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gEndereco, 1);
    ASSERT_EQ(st.gTipoInstr, 385);
    EXPECT_EQ(st.gSpl, 1500);

    // A ROQ30 with its primary values read: the outputs' menu is there.
    principal.Form_GotFocus();
    ASSERT_TRUE(principal.item("mnuCnfSd")->isVisible());
    ASSERT_TRUE(principal.habilitado("mnuCnfSd"));
    ASSERT_TRUE(principal.item("mnuCnfSD1")->isVisible());
    EXPECT_FALSE(principal.item("mnuCnfSD3")->isVisible());
    principal.item("mnuCnfSD1")->trigger();
    QPointer<frmSdOc> tela = qobject_cast<frmSdOc*>(st.telas.value(QStringLiteral("frmSdOc1")).data());
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->cmdCnf->isEnabled()) << dlg->lastMsg().text.toStdString();
    EXPECT_FALSE(principal.isEnabled());

    tela->optSd1[1]->click();
    tela->optVrVc[0]->click();
    tela->cmbSdA1->setCurrentIndex(0);   // current I1
    emit tela->cmbSdA1->activated(0);
    if (!tela->chkMx->isChecked())
        tela->chkMx->click();
    tela->chkMn->click();
    tela->txtSpMxP->setText("50");
    EXPECT_EQ(tela->txtSpMxE->text(), "50");   // of 100 A
    tela->txtSpMnP->setText("25");
    tela->txtHst->setText("3,125");
    tela->txtTpAts->setText("5");
    tela->txtLmIf->setText("125");
    tela->txtTpPrt->setText("10");
    tela->optPrSnl[1]->click();
    tela->optGSp[1]->click();
    tela->txtSpl->setText("2");   // 2 kWh
    EXPECT_EQ(st.gSpl, 2000);

    EXPECT_EQ(tela->cmdCnf_Click(), frmSdOc::Fim::Escrita) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_TRUE(principal.isEnabled());

    const QByteArray bloco = bytes({112, 3, 1, 32, 0, 16, 0, 0, 10, 0, 5, 2, 0, 0, 80, 0});
    Memorias m;
    QElapsedTimer t;
    t.start();
    do {
        m = lerMemorias(estado, 1);
        if (m.eeprom.mid(103, 3) == bytes({7, 208, 0}))
            break;
        QThread::msleep(50);
    } while (t.elapsed() < 20000);

    // Only the block and the pulse value changed.
    SimInstrument antes(1);
    ASSERT_TRUE(antes.loadFixture(fixture));
    QByteArray ee = antes.eeprom();
    ee.replace(0x0410, 16, bloco);
    ee.replace(103, 3, bytes({7, 208, 0}));
    EXPECT_EQ(m.eeprom, ee);
    QByteArray ram = antes.ram();
    ram.replace(0x3E10, 16, bloco);
    EXPECT_EQ(m.ram, ram);

    // A fresh read gives the same record.
    for (int f = 0; f < 10; ++f)
        st.digOut(1, DigOutField(f)) = Valor();
    st.gSpl = Valor();
    ler();
    const double esperado[10] = {112, 3, 1, 50, 25, 10, 5, 3.125, 0, 125};
    for (int f = 0; f < 10; ++f)
        EXPECT_DOUBLE_EQ(st.digOut(1, DigOutField(f)).toNumber(), esperado[f]) << f;
    EXPECT_EQ(st.gSpl, 2000);

    fecharTelas(st);
    setPortStartDir(previousDir);
}

namespace {

// An output whose block the instrument holds: read the configuration, open
// the output from the menu and "Configurar" with nothing touched. The block
// goes out as it was read, to RAM and configuration memory, and the pulse
// value too; the instrument's memories are as they were.
struct SemEdicao {
    const char* fixture;   // lines added to the ROQ30's fixture
    int tipo;              // the instrument type the read gives
    int saida, ram, ee;
    std::function<void(frmSdOc*)> verTela;   // what the opened screen shows
};

void configurarSemEditar(const SemEdicao& c)
{
    QTemporaryDir fx;
    QFile roq30(QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("roq30.txt"));
    ASSERT_TRUE(roq30.open(QIODevice::ReadOnly));
    const QString fixture = fx.filePath("instrumento.txt");
    {
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(roq30.readAll());
        f.write(c.fixture);
    }
    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "1:" + fixture, "--state", estado});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("9600,n,8,2"));
    st.gTrdOk = 1;
    st.gSenha = palavraTeste(QStringLiteral("configuracao"));
    frmEcnf principal(st);
    st.janelaPrincipal = &principal;
    const SimEstado antes = esperarEstado(estado, 1, [](const SimEstado& e) { return !e.eeprom.isEmpty(); });
    ASSERT_FALSE(antes.eeprom.isEmpty());

    QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
    ASSERT_TRUE(leitura);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    leitura->close();
    fecharTelas(st);
    ASSERT_EQ(st.gTipoInstr, c.tipo);

    principal.Form_GotFocus();
    const QString item = QStringLiteral("mnuCnfSD%1").arg(c.saida);
    ASSERT_TRUE(principal.item(item)->isVisible());
    principal.item(item)->trigger();
    QPointer<frmSdOc> tela =
        qobject_cast<frmSdOc*>(st.telas.value(QStringLiteral("frmSdOc%1").arg(c.saida)).data());
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->cmdCnf->isEnabled()) << dlg->lastMsg().text.toStdString();
    c.verTela(tela);

    tela->cmdCnf->click();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);

    // The simulator saves its state before it acknowledges a write.
    const QByteArray bloco = antes.eeprom.mid(c.ee, 16);
    QFile log(sim.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray pedidos = log.readAll().toUpper().replace(" ", "");
    const QByteArray quadros[] = {bytes({1, 68, c.ram >> 8, c.ram & 0xFF, 0, 16}) + bloco,
                                  bytes({1, 69, c.ee >> 8, c.ee & 0xFF, 0, 16}) + bloco,
                                  bytes({1, 69, 0, 103, 0, 3, 0x05, 0xDC, 0x00})};
    for (const QByteArray& inicio : quadros)
        EXPECT_TRUE(pedidos.contains("REQ" + inicio.toHex().toUpper())) << inicio.toHex(' ').constData();
    const SimEstado depois = lerEstadoSim(estado, 1);
    EXPECT_EQ(depois.eeprom.mid(c.ee, 16).toHex(' ').toStdString(), bloco.toHex(' ').toStdString());
    EXPECT_TRUE(depois.eeprom == antes.eeprom);
    EXPECT_TRUE(depois.ram == antes.ram);

    fecharTelas(st);
    setPortStartDir(previousDir);
}

} // namespace

// Output 2 of a ROQ30 holding an energy-pulse record with a hysteresis of 410
// counts (2.5024 %, shown 2.5).
TEST(SaidaDigitalOverPty, AnUnchangedConfigureWritesBackTheBytesRead)
{
    configurarSemEditar({"eeprom 0x0420 62 00 01 20 00 90 00 00 3C 00 00 01 9A 00 C0 00\n"
                         "ram 0x3E70 62 00 01 20 00 90 00 00 3C 00 00 01 9A 00 C0 00\n",
                         385, 2, 0x3E70, 0x0420, [](frmSdOc* tela) {
                             EXPECT_TRUE(tela->optSd1[0]->isChecked());
                             EXPECT_EQ(tela->txtHst->text(),
                                       QStringLiteral("2") + conv::decimalSeparator() + QStringLiteral("5"));
                         }});
}

// Output 1 of a ROQ50 holding mode 5, which the screen has no choice for (the
// rest a maximum alarm on I1): the mode goes back as read.
TEST(SaidaDigitalOverPty, AnUnchangedConfigureWritesBackAModeTheScreenDoesNotShow)
{
    configurarSemEditar({"eeprom 77 01 82\n"
                         "eeprom 0x0410 70 05 01 0C CD 88 01 00 0A 00 05 01 9A 00 60 01\n"
                         "ram 0x3E10 70 05 01 0C CD 88 01 00 0A 00 05 01 9A 00 60 01\n",
                         386, 1, 0x3E10, 0x0410, [](frmSdOc* tela) {
                             EXPECT_TRUE(tela->optSd1[0]->isChecked());
                             EXPECT_EQ(tela->membros().mMd.toNumber(), 5);
                         }});
}
