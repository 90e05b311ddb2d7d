// The single-setting, RS485 settings and reset screens against quep-sim over a
// real pseudo-terminal, opened through the main window's menus, on the real
// clock.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "classic/settings/frmcnfsr.h"
#include "classic/settings/telareset.h"
#include "classic/settings/telaumaconfig.h"
#include "mainwindow/frmecnf.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QByteArray lerArquivo(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void descartar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A KAV G3 with the settings contents, as a fixture file in fx; its path.
QString fixtureAjustes(const QTemporaryDir& fx)
{
    const QDir fixtures(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures"));
    const QString fixture = fx.filePath("kavg3ajustes.txt");
    QFile f(fixture);
    if (f.open(QIODevice::WriteOnly))
        f.write(lerArquivo(fixtures.filePath("kavg3.txt")) + '\n' + lerArquivo(fixtures.filePath("ajustes.txt")));
    return fixture;
}

// The program on the simulator's COM1 with the configuration word given and
// a KAV G3 chosen in its main window.
struct ProgramaKavG3 {
    explicit ProgramaKavG3(const QString& dir) : w((preparar(st, dir), st))
    {
        w.setEncerramento([] {});
        st.janelaPrincipal = &w;
        w.escolherModelo(QStringLiteral("mnuKav_G3"));
        w.Form_GotFocus();
    }
    static void preparar(ProgramState& st, const QString& dir)
    {
        estadoSim(st, dir, QStringLiteral("9600,n,8,2"));
        st.gTrdOk = 1;
        st.gSenha = palavraTeste(QStringLiteral("configuracao"));
    }
    ProgramState st;
    frmEcnf w;
};

} // namespace

TEST(AjustesOverPty, SerialSettingsLanguageAndCounterResetOfAKavG3)
{
    // A KAV G3 with the settings contents at address 1.
    QTemporaryDir fx;
    const QString fixture = fixtureAjustes(fx);
    ASSERT_TRUE(QFileInfo(fixture).size() > 0);
    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "1:" + fixture, "--state", estado});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gDirInicial = fx.path();
    gravarAcessoTeste(fx.path());
    st.gTrdOk = 1;
    frmEcnf w(st);
    w.setEncerramento([] {});
    st.janelaPrincipal = &w;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));

    // The PUX96 has no display-language item; the KAV G3 has.
    w.escolherModelo(QStringLiteral("mnuPUX96"));
    w.Form_GotFocus();
    EXPECT_FALSE(w.item("mnuCfId")->isVisible());
    w.escolherModelo(QStringLiteral("mnuKav_G3"));
    w.Form_GotFocus();
    for (const char* item : {"mnuCfId", "mnuRS485", "mnuRst1"}) {
        EXPECT_TRUE(w.item(item)->isVisible()) << item;
        EXPECT_TRUE(w.habilitado(item)) << item;
    }

    // "Configurar Serial": the instrument's settings, then address 12.
    w.item("mnuRS485")->trigger();
    QPointer<frmCnfSr> serial = qobject_cast<frmCnfSr*>(st.telas.value("frmCnfSr").data());
    ASSERT_TRUE(serial);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_TRUE(serial->Option1[4]->isChecked());   // 19200
    EXPECT_TRUE(serial->Option2[3]->isChecked());   // 8,n,1
    EXPECT_EQ(serial->txtEndInst->text(), QStringLiteral("1"));
    serial->txtEndInst->setText(QStringLiteral("12"));
    EXPECT_EQ(serial->cmdConf_Click(), frmCnfSr::Fim::Configurado) << dlg->lastMsg().text.toStdString();
    descartar();
    EXPECT_FALSE(serial);
    EXPECT_TRUE(st.gEndereco == 12);
    const SimEstado s12 = esperarEstado(estado, 12, [](const SimEstado& e) { return e.aplicados >= 1; });
    ASSERT_EQ(s12.aplicados, 1);
    EXPECT_EQ(std::uint8_t(s12.eeprom[83]), 12);
    // The simulator now answers at 12: the screen opened again reads it there.
    w.item("mnuRS485")->trigger();
    serial = qobject_cast<frmCnfSr*>(st.telas.value("frmCnfSr").data());
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->txtEndInst->text(), QStringLiteral("12"));
    serial->close();
    descartar();

    // "Configurar Idioma" with English.
    w.item("mnuCfId")->trigger();
    QPointer<frmCfId> idioma = qobject_cast<frmCfId*>(st.telas.value("frmCfId").data());
    ASSERT_TRUE(idioma);
    EXPECT_FALSE(w.isEnabled());
    idioma->OptCfLc[2]->click();
    EXPECT_EQ(idioma->cmdCfg_Click(), TelaUmaConfig::Fim::Escrita) << dlg->lastMsg().text.toStdString();
    descartar();
    EXPECT_TRUE(w.isEnabled());
    const SimEstado sIdioma = esperarEstado(estado, 12, [](const SimEstado& e) {
        return std::uint8_t(e.ram[0x3DA4]) == 32;
    });
    EXPECT_EQ(std::uint8_t(sIdioma.eeprom[241]), 3);
    EXPECT_EQ(std::uint8_t(sIdioma.ram[0x3DA4]), 32);

    // "Reset": the consumed kWh.
    w.item("mnuRst1")->trigger();
    QPointer<frmRcnt> reset = qobject_cast<frmRcnt*>(st.telas.value("frmRcnt").data());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->windowTitle(), QStringLiteral("Msg201 12"));
    EXPECT_EQ(reset->zerar(0), TelaReset::Fim::Feito) << dlg->lastMsg().text.toStdString();
    descartar();
    const SimEstado sReset = esperarEstado(estado, 12, [](const SimEstado& e) { return e.registro(127) == 0; });
    for (int r = 127; r <= 129; ++r)
        EXPECT_EQ(sReset.registro(r), 0) << r;
    for (int r = 130; r <= 138; ++r)
        EXPECT_EQ(sReset.registro(r), 1001 + r - 127) << r;
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    setPortStartDir(previous);
}

// "Reset Mx Mn" open when its instrument goes away with the port's name left
// in place (COM1 -> the adapter's name, as COM1 -> /dev/ttyUSB0 stays when the
// adapter is pulled), and another instrument's line then takes the adapter's
// name: the open screen said once that the port was lost and sends nothing
// more, however often it is clicked. The screen opened afterwards from the
// menu opens the port anew and reaches the instrument that is there now.
TEST(AjustesOverPty, ResetMxMnOnALostPortNeverReachesTheDeviceThatTakesItsName)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:" + fixtureAjustes(fx)});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());
    const QString adaptador = fx.filePath("ttyUSB0");
    const auto ligar = [](const QString& nome, const QString& alvo) {
        QFile::remove(nome);
        return QFile::link(alvo, nome);
    };
    ASSERT_TRUE(ligar(adaptador, QFileInfo(sim.path("COM1")).symLinkTarget()));
    ASSERT_TRUE(ligar(sim.path("COM1"), adaptador));

    ScriptedDialogScope dlg;
    ProgramaKavG3 p(fx.path());
    ProgramState& st = p.st;
    frmEcnf& w = p.w;
    ASSERT_TRUE(w.habilitado("mnuRstMx"));
    w.item("mnuRstMx")->trigger();
    QPointer<frmRstMx> tela = qobject_cast<frmRstMx*>(st.telas.value("frmRstMx").data());
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->link() && tela->link()->portaAberta());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    // The instrument goes away; its port's name stays; another line takes it.
    // The loss is seen as the line hangs up, or at the latest by the first
    // click's write.
    sim.parar();
    esperarCondicao([&] { return dlg->count(DialogCall::Kind::Msg) == 1; }, 3000);
    SimProcess outro({"--instrument", "1:" + fixtureAjustes(fx)});
    ASSERT_TRUE(outro.ready()) << outro.output().constData();
    ASSERT_TRUE(ligar(adaptador, QFileInfo(outro.path("COM1")).symLinkTarget()));
    ASSERT_TRUE(ligar(sim.path("COM1"), adaptador));

    for (int clique = 0; clique < 2; ++clique) {
        SCOPED_TRACE(clique);
        ASSERT_TRUE(tela);
        EXPECT_EQ(tela->cmdRstWc_Click(), TelaReset::Fim::Parou);
    }
    EXPECT_FALSE(esperarCondicao([&] { return tela.isNull() || !tela->isVisible(); }, 1000));
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->cmdRstWc->isEnabled());
    EXPECT_FALSE(tela->link()->portaAberta());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    const QString aviso = dlg->lastMsg().text;
    EXPECT_EQ(aviso.section('\n', 0, 0), QStringLiteral("Msg122"));
    EXPECT_TRUE(aviso.contains(QStringLiteral("COM1"))) << aviso.toStdString();
    const auto ouvido = [&] {
        QFile log(outro.log());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    EXPECT_FALSE(ouvido().contains(" req ")) << ouvido().constData();

    // Opened afterwards: the port is opened anew, and the reset goes out.
    tela->close();
    descartar();
    ASSERT_FALSE(tela);
    w.item("mnuRstMx")->trigger();
    tela = qobject_cast<frmRstMx*>(st.telas.value("frmRstMx").data());
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->link() && tela->link()->portaAberta());
    EXPECT_EQ(tela->cmdRstWc_Click(), TelaReset::Fim::Feito) << dlg->lastMsg().text.toStdString();
    EXPECT_TRUE(esperarCondicao([&] { return ouvido().contains(" req "); }, 20000)) << ouvido().constData();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);

    descartar();
    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    setPortStartDir(previous);
}

// "Reset Mx Mn" on a port that something else holds: the screen says so when
// it opens, and again, once, when the button cannot send; it stays open with
// its buttons, and nothing reaches the instrument.
TEST(AjustesOverPty, ResetMxMnOnAPortHeldElsewhereSaysSoAndStaysOpen)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:" + fixtureAjustes(fx)});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramaKavG3 p(fx.path());
    ProgramState& st = p.st;
    frmEcnf& w = p.w;
    ASSERT_TRUE(w.item("mnuRstMx")->isVisible());
    ASSERT_TRUE(w.habilitado("mnuRstMx"));

    // Another holder of COM1.
    std::unique_ptr<SerialPort> outro = PortFactory::make();
    ASSERT_EQ(outro->open(1, QStringLiteral("9600,n,8,2")), PortError::None);

    w.item("mnuRstMx")->trigger();
    QPointer<frmRstMx> tela = qobject_cast<frmRstMx*>(st.telas.value("frmRstMx").data());
    ASSERT_TRUE(tela);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    const QString aviso = dlg->lastMsg().text;
    EXPECT_EQ(aviso.section('\n', 0, 0), QStringLiteral("Msg123"));
    EXPECT_TRUE(aviso.contains(QStringLiteral("COM1"))) << aviso.toStdString();

    EXPECT_EQ(tela->cmdRstWc_Click(), TelaReset::Fim::Parou);
    EXPECT_EQ(dlg->msgTexts(), (QStringList{aviso, aviso}));
    // Past the pause a reset would have had, the screen is still there.
    EXPECT_FALSE(esperarCondicao([&] { return tela.isNull() || !tela->isVisible(); }, 1500));
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->cmdRstWc->isEnabled());
    EXPECT_TRUE(tela->chkRstT->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    QFile log(sim.log());
    const QByteArray ouvido = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    EXPECT_FALSE(ouvido.contains(" req ")) << ouvido.constData();

    tela->close();
    descartar();
    outro->close();
    setPortStartDir(previous);
}
