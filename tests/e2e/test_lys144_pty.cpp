// The LYS144 recording road over a real pseudo-terminal, on the real clock:
// without a confirmed port the master functions, port 1, slave 3 and a
// three-step loop are recorded into a download file through the main
// window's menus; with the port confirmed to quep-sim serving a LYS144 the
// file is sent, the instrument holds the bytes, and the 4-byte apply frame
// is the last thing it heard.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "link/frame.h"
#include "lys144/frmcnflys.h"
#include "common/frmcnflysrs485.h"
#include "lys144/frmcnfslv.h"
#include "lys144/frmdwld.h"
#include "lys144/frmlyslpd.h"
#include "lys144/telasfabrica.h"
#include "mainwindow/frmecnf.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/lys144.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace {

// Builds a byte array from integer literals, one char per value, so values above 127 such as 196
// or 250 are stored as that byte.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// Deletes every object already scheduled with deleteLater, so a screen that closed itself is
// really gone. The QPointer checks after each call depend on this.
void descartar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Looks a screen up by name in st.telas and casts it to the expected class. The result is null
// when no screen of that name is registered or it has another type, which the ASSERT_TRUE after
// each call catches.
template <class T>
T* tela(ProgramState& st, const char* nome)
{
    return qobject_cast<T*>(st.telas.value(QString::fromLatin1(nome)).data());
}

} // namespace

TEST(Lys144OverPty, RecordOffLineThenDownload)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@lys144", "--state", estado, "--log", log});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    // Maps each message key to itself, e.g. i = 7 gives "Msg007" -> "Msg007", so any message shown
    // carries its key as text and can be compared by key.
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = fx.path();
    st.gTrdOk = 1;
    gravarAcessoTeste(fx.path());
    frmEcnf principal(st);
    st.janelaPrincipal = &principal;
    principal.escolherModelo(QStringLiteral("mnuLYS144"));
    ASSERT_EQ(st.gTipoInstr, 397);
    st.gPrtCnf = 0;   // the port dialog not confirmed
    // Recomputes the menus from the state. Without a confirmed port, the LYS menu is shown and
    // enabled but the download item stays off.
    principal.Form_GotFocus();
    ASSERT_TRUE(principal.item("mnuLYS")->isVisible());
    ASSERT_TRUE(principal.habilitado("mnuLYS"));
    EXPECT_FALSE(principal.habilitado("mnuLYSDwLd_1"));

    // "Criar arquivo", "Iniciar arquivo".
    const QString arquivo = fx.filePath("lys.dwl");
    principal.item("mnuCrArqDwLd")->trigger();
    QPointer<frmDwLd> dwld = tela<frmDwLd>(st, "frmDwLd");
    ASSERT_TRUE(dwld);
    // The file answer is queued before the click that asks for a file, so the scripted dialog has
    // it ready when the screen opens its file dialog.
    dlg->answerFile(arquivo, 2);
    ASSERT_TRUE(dwld->Command1_Click());

    principal.item("mnuFncMst")->trigger();
    auto* fn = tela<frmCnfLYS>(st, "frmCnfLYS");
    ASSERT_TRUE(fn);
    fn->txtNrSlvRd->setText("3");
    fn->txtNrAlSg->setText("4");
    fn->txtTimeOut->setText("2500");
    fn->txtPollingTime->setText("250");
    fn->txtDispTimer->setText("10");
    // The typed timeout 2500 and polling 250 show up later in the expected memory as the
    // big-endian pairs 9,196 (9*256+196 = 2500) and 0,250. The display timer 10 shows up as the
    // single byte 10.
    EXPECT_EQ(fn->cmdCnf_Click(), frmCnfLYS::Fim::Escrito);
    descartar();

    principal.item("mnuCnfRS485_1")->trigger();
    auto* p1 = tela<frmCnfLYSRS485>(st, "frmCnfLYSRS485_1");
    ASSERT_TRUE(p1);
    p1->optBaudRate[2]->click();
    p1->optFrmByte[1]->click();
    p1->txtEndInst->setText("5");
    EXPECT_EQ(p1->cmdCnf_Click(), frmCnfLYSRS485::Fim::Escrito);
    descartar();

    principal.item("mnuSlave")->trigger();
    auto* sl = tela<frmCnfSlv>(st, "frmCnfSlv");
    ASSERT_TRUE(sl);
    sl->cmbNrSlv->setCurrentIndex(2);
    sl->Option1[1]->click();
    sl->txtRTC->setText("40");
    sl->txtRTP->setText("1");
    sl->txtUsec->setText("115");
    sl->txtIsec->setText("5");
    sl->txtEndSlv->setText("12");
    sl->txtTAG->setText("Bay 3");
    EXPECT_EQ(sl->cmdCnf_Click(), frmCnfSlv::Fim::Escrito);
    sl->close();
    descartar();

    st.gSenha = palavraTeste(QStringLiteral("configuracao"));   // typed in the access dialog
    principal.item("mnuLpD")->trigger();
    auto* lp = tela<frmLYSLpD>(st, "frmLYSLpD");
    ASSERT_TRUE(lp);
    // Run before the three inclusions; mNrEtp() below must then count exactly the three steps
    // added here.
    lp->cmdLmp_Click();
    const int passos[3][3] = {{13, 17, 26}, {1, 2, 3}, {4, 5, 6}};
    // Each row of passos is one loop step and sets the three combo boxes of that step. The same
    // table later builds the expected memory, column by column.
    for (const auto& p : passos) {
        for (int d = 0; d < 3; ++d)
            lp->cmbFs[std::size_t(d)]->setCurrentIndex(p[d]);
        lp->cmdIncl_Click();
    }
    ASSERT_EQ(lp->mNrEtp(), 3);
    EXPECT_EQ(lp->cmdCfg_Click(), frmLYSLpD::Fim::Escrito);
    descartar();

    ASSERT_TRUE(dwld);
    dwld->Command2_Click();   // "Finalizar arquivo"
    descartar();
    // dwld is null only because descartar ran the deferred delete after the screen closed itself
    // on finishing the file.
    EXPECT_FALSE(dwld);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    // Nothing went on the line while recording.
    QFile lf(log);
    // A log that does not exist or is empty both mean no request reached the simulator.
    EXPECT_FALSE(lf.exists() && lf.size() > 0);

    // Port confirmed; "Download" > "Download".
    st.gParCom = QStringLiteral("9600,n,8,2");
    // Confirming the port and refocusing the main window is what enables the download item checked
    // next.
    st.gPrtCnf = 1;
    principal.Form_GotFocus();
    ASSERT_TRUE(principal.habilitado("mnuLYSDwLd_1"));
    principal.item("mnuLYSDwLd_1")->trigger();
    dwld = tela<frmDwLd>(st, "frmDwLd");
    ASSERT_TRUE(dwld);
    EXPECT_TRUE(dwld->Frame1->isHidden());
    dlg->answerFile(arquivo, 2);
    ASSERT_TRUE(dwld->Command3_Click());
    EXPECT_EQ(dwld->Label1->text(), QStringLiteral("Arquivo de configuração para LYS 144"));
    EXPECT_EQ(dwld->Command4_Click(), frmDwLd::Fim::Enviado);
    descartar();
    EXPECT_FALSE(dwld);

    // The instrument's memory: the factory image with exactly the written fields changed.
    QByteArray esperada = SimLys144::memoriaFabrica();
    // Starts from the factory image and overwrites only the fields the screens wrote. Any other
    // changed byte makes the comparison below fail.
    esperada.replace(5, 6, bytes({3, 4, 9, 196, 0, 250}));
    esperada.replace(17, 1, bytes({10}));
    esperada.replace(11, 3, bytes({2, 1, 5}));
    esperada.replace(54, 12, bytes({1, 144, 0, 10, 0, 115, 0, 5, 0, 12, 0, 1}));
    esperada.replace(483, 16, QByteArray("Bay 3           "));
    // Steps 4 to 15 carry what the shared loop table holds there: nothing yet, 0.
    QByteArray d1(16, '\0'), d2(16, '\0'), d3(16, '\0');
    // Column 0 of every step goes to d1, column 1 to d2 and column 2 to d3. Only the first three
    // bytes of each 16-byte block are set, so the rest stay 0.
    for (int s = 0; s < 3; ++s) {
        d1[s] = char(passos[s][0]);
        d2[s] = char(passos[s][1]);
        d3[s] = char(passos[s][2]);
    }
    esperada.replace(402, 16, d1);
    esperada.replace(418, 16, d2);
    esperada.replace(434, 16, d3);
    esperada.replace(450, 1, bytes({2}));
    // Waits for the simulator's state file to report at least one apply, then requires exactly
    // one. Comparing the first 950 bytes as spaced hex makes a mismatch print byte by byte.
    const SimEstado e = esperarEstado(estado, 1, [](const SimEstado& s) { return s.aplicados >= 1; });
    EXPECT_EQ(e.aplicados, 1);
    EXPECT_EQ(e.eeprom.left(950).toHex(' ').toStdString(), esperada.toHex(' ').toStdString());

    // The log: nine writes at address 1, then the 4-byte apply frame last.
    ASSERT_TRUE(lf.open(QIODevice::ReadOnly));
    QStringList pedidos;
    // Keeps only log lines whose second word is "req" and takes the hex text after "req ".
    for (const QByteArray& linha : lf.readAll().split('\n')) {
        const QList<QByteArray> w = linha.split(' ');
        if (w.size() > 2 && w[1] == "req")
            pedidos << QString::fromLatin1(linha.mid(linha.indexOf("req") + 4));
    }
    ASSERT_EQ(pedidos.size(), 10);
    for (int k = 0; k < 9; ++k)
        EXPECT_TRUE(pedidos[k].startsWith("01 45")) << pedidos[k].toStdString();
    // The apply frame is bytes 1 and 72 plus their CRC, in the same spaced hex form as the log,
    // and it must be the last request.
    EXPECT_EQ(pedidos.last(), QString::fromLatin1(withCrc(bytes({1, 72})).toHex(' ')));

    setPortStartDir(previousDir);
}

// "Reiniciar" closes its port right after the frame: the frame still reaches the line.
TEST(Lys144OverPty, RestartLeavesThePortBeforeItCloses)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    // At 1200 baud the frame takes a long time on the line, so closing the port right after
    // writing it would show up here as a missing apply.
    SimProcess sim({"--instrument", "1:@lys144", "--state", estado, "--baud", "1200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("1200,n,8,2");
    st.gPrtCnf = 0;   // the restart sends all the same
    st.gEndereco = 1;
    st.gDirInicial = fx.path();
    st.gTrdOk = 1;
    gravarAcessoTeste(fx.path());
    // The calibration password is what makes the calibration menu, and with it the restart item,
    // visible.
    st.gSenha = palavraTeste(QStringLiteral("calibracao"));
    frmEcnf principal(st);
    st.janelaPrincipal = &principal;
    principal.escolherModelo(QStringLiteral("mnuLYS144"));
    principal.Form_GotFocus();
    ASSERT_TRUE(principal.item("mnuClbLYS")->isVisible());
    principal.item("mnuRinLYS")->trigger();
    QPointer<frmCnfLYSRinc> r = tela<frmCnfLYSRinc>(st, "frmCnfLYSRinc");
    ASSERT_TRUE(r);
    r->cmdCnf_Click();
    descartar();
    // The screen closed and deleted itself after sending, so the guarded pointer is null after
    // descartar.
    EXPECT_FALSE(r);
    // The apply count in the state file proves the frame reached the instrument even though the
    // port was closed right after it.
    const SimEstado e = esperarAplicacao(estado, 1);
    EXPECT_EQ(e.aplicados, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    setPortStartDir(previousDir);
}
