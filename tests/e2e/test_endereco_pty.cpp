// Which address a frame may carry, over a real pseudo-terminal on the real
// clock: the broadcast address 0 reaches the line only where broadcasting is
// the screen's purpose; a frame recorded into a download file is recorded
// whatever the shared address.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "app/dwlrecorder.h"
#include "lys144/frmcnflys.h"
#include "lys144/frmdwld.h"
#include "lys144/telasfabrica.h"
#include "mainwindow/frmecnf.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/calibration/frmroq300tstesd.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace enderecopty {

void descartar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class T>
T* tela(ProgramState& st, const char* nome)
{
    return qobject_cast<T*>(st.telas.value(QString::fromLatin1(nome)).data());
}

// The requests in quep-sim's log, as hex text.
QStringList pedidos(const QString& log)
{
    QStringList out;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> w = linha.split(' ');
        if (w.size() > 2 && w[1] == "req")
            out << QString::fromLatin1(linha.mid(linha.indexOf("req") + 4));
    }
    return out;
}

// Runs the event loop for ms of real time.
void rodar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        fatiaDeEspera();
    descartar();
}

// quep-sim serving one instrument, with the program's ports and clock on its
// terminal, for as long as the object lives.
struct Linha {
    SimProcess sim;
    RelogioSim relogio{sim};
    const QString anterior = portStartDir();

    explicit Linha(const char* instrumento) : sim({"--instrument", instrumento}) { setPortStartDir(sim.dir()); }
    ~Linha() { setPortStartDir(anterior); }
};

struct Programa {
    ProgramState st;
    std::unique_ptr<frmEcnf> principal;

    Programa(const QString& dir, const char* modelo, int endereco, int prtCnf)
    {
        estadoSim(st, dir, QStringLiteral("9600,n,8,2"));
        st.gEndereco = endereco;
        st.gPrtCnf = prtCnf;
        st.gTrdOk = 1;
        principal = std::make_unique<frmEcnf>(st);
        st.janelaPrincipal = principal.get();
        principal->escolherModelo(QString::fromLatin1(modelo));
        principal->Form_GotFocus();
    }
};

// No settings file: the shared address is 0, the port never configured. The
// master functions recorded then are in the file, with the address byte 0,
// and nothing went on the line.
TEST(EnderecoOverPty, ADownloadFileMadeOffLineAtAddressZeroRecordsTheWrites)
{
    Linha linha("1:@lys144");
    ASSERT_TRUE(linha.sim.ready()) << linha.sim.output().constData();
    ScriptedDialogScope dlg;
    QTemporaryDir fx;
    Programa p(linha.sim.dir(), "mnuLYS144", 0, 0);

    const QString arquivo = fx.filePath("lys.dwl");
    p.principal->item("mnuCrArqDwLd")->trigger();
    QPointer<frmDwLd> dwld = tela<frmDwLd>(p.st, "frmDwLd");
    ASSERT_TRUE(dwld);
    dlg->answerFile(arquivo, 2);
    ASSERT_TRUE(dwld->Command1_Click());

    p.principal->item("mnuFncMst")->trigger();
    QPointer<frmCnfLYS> fn = tela<frmCnfLYS>(p.st, "frmCnfLYS");
    ASSERT_TRUE(fn);
    fn->txtNrSlvRd->setText("5");
    fn->txtNrAlSg->setText("4");
    fn->txtTimeOut->setText("300");
    fn->txtPollingTime->setText("500");
    fn->txtDispTimer->setText("10");
    EXPECT_EQ(fn->cmdCnf_Click(), frmCnfLYS::Fim::Escrito);
    descartar();
    EXPECT_FALSE(fn);

    dwld->Command2_Click();   // "Finalizar arquivo"
    descartar();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto c = ArquivoDwl::verificar(f.readAll());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->quadros.size(), 2u);
    EXPECT_EQ(c->quadros[0].toHex(' '), QByteArray("00 45 00 05 00 06 05 04 01 2c 01 f4"));
    EXPECT_EQ(c->quadros[1].toHex(' '), QByteArray("00 45 00 11 00 01 0a"));
    EXPECT_TRUE(pedidos(linha.sim.log()).isEmpty());
}

// The LYS restart at the shared address 0 is a broadcast: every instrument
// on the line restarts; one no byte holds sends nothing and says so.
TEST(EnderecoOverPty, TheLysRestartAtAddressZeroIsABroadcast)
{
    Linha linha("1:@lys144");
    ASSERT_TRUE(linha.sim.ready()) << linha.sim.output().constData();
    ScriptedDialogScope dlg;
    Programa p(linha.sim.dir(), "mnuLYS144", 256, 1);
    p.st.gSenha = palavraTeste(QStringLiteral("calibracao"));
    p.principal->Form_GotFocus();

    p.principal->item("mnuRinLYS")->trigger();
    QPointer<frmCnfLYSRinc> r = tela<frmCnfLYSRinc>(p.st, "frmCnfLYSRinc");
    ASSERT_TRUE(r);
    r->cmdCnf_Click();
    descartar();
    ASSERT_TRUE(r);   // nothing restarted: the screen stays
    EXPECT_EQ(r->statusPanel(1), QStringLiteral("Endereço do instrumento inválido: 256"));
    EXPECT_TRUE(pedidos(linha.sim.log()).isEmpty());
    r->close();
    descartar();

    p.st.gEndereco = 0;
    p.principal->item("mnuRinLYS")->trigger();
    r = tela<frmCnfLYSRinc>(p.st, "frmCnfLYSRinc");
    ASSERT_TRUE(r);
    r->cmdCnf_Click();
    descartar();
    EXPECT_FALSE(r);
    ASSERT_TRUE(esperarCondicao([&] { return !pedidos(linha.sim.log()).isEmpty(); }, 20000));
    EXPECT_EQ(pedidos(linha.sim.log()), QStringList{"00 48 01 86"});
}

// The ROQ300 digital input and output test at the broadcast address writes
// no instrument's outputs and polls none: nothing goes on the line, and the
// screen says which address it cannot use.
TEST(EnderecoOverPty, TheRoq300DigitalTestAtAddressZeroSendsNothing)
{
    Linha linha("7:@roq300");
    ASSERT_TRUE(linha.sim.ready()) << linha.sim.output().constData();
    ScriptedDialogScope dlg;
    Programa p(linha.sim.dir(), "mnuROQ300_S", 0, 1);
    p.st.gSenha = palavraTeste(QStringLiteral("calibracao"));
    p.principal->Form_GotFocus();

    p.principal->item("mnuTstESD")->trigger();
    QPointer<frmROQ300TstESD> t = tela<frmROQ300TstESD>(p.st, "frmROQ300TstESD");
    ASSERT_TRUE(t);
    rodar(1500);   // about fifteen poll ticks
    ASSERT_TRUE(t);
    EXPECT_TRUE(pedidos(linha.sim.log()).isEmpty()) << pedidos(linha.sim.log()).join('\n').toStdString();
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Endereço do instrumento inválido: 0"));
    EXPECT_LE(dlg->count(DialogCall::Kind::Msg), 1);   // no box on every tick
    t->close();
    descartar();

    // At the instrument's own address the same screen works.
    p.st.gEndereco = 7;
    p.principal->item("mnuTstESD")->trigger();
    t = tela<frmROQ300TstESD>(p.st, "frmROQ300TstESD");
    ASSERT_TRUE(t);
    ASSERT_TRUE(esperarCondicao([&] { return !pedidos(linha.sim.log()).isEmpty(); }, 20000));
    for (const QString& q : pedidos(linha.sim.log()))
        EXPECT_TRUE(q.startsWith("07 ")) << q.toStdString();
    t->close();
    descartar();
}

} // namespace enderecopty
