// The frame tools over a real pseudo-terminal: against quep-sim (the frame
// sender, the DNP3 test window and its outstation) and against a standard
// Modbus peer, a pymodbus RTU server.
#include "fatiaespera.h"
#include "simprocess.h"

#include "app/screen.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "tools/frmaqui.h"
#include "tools/frmfrgn01.h"
#include "tools/frmfrgn02.h"
#include "tools/frmmbt01.h"
#include "tools/frmrsptmr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>

namespace {
// An absolute interpreter path, used both to probe for pymodbus and to start the server, unlike
// the other tests' "python3" looked up on the PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

// A file of this folder of the source tree.
QString aqui(const char* nome)
{
    return QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/e2e")).absoluteFilePath(QString::fromLatin1(nome));
}

// Turns the event loop in slices until cond holds or the deadline passes. It returns one last
// evaluation of cond, so a condition met just at expiry still counts.
bool waitFor(const std::function<bool()>& cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        fatiaDeEspera();
    return cond();
}

// Closes the screen, then keeps flushing deferred deletes until its QPointer turns null or 20 s
// pass; the wait's result is not checked.
void fechar(Screen* w)
{
    QPointer<Screen> p = w;
    w->close();
    waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p.isNull();
    }, 20000);
}

// Splits a ", "-separated list and drops empty pieces: " 1, 3, 10" gives " 1", " 3", " 10".
QStringList itens(const QString& t)
{
    return t.split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// Shared program state pointed at a folder of ports and a line type (232 or 485), with address 5.
// The destructor deletes the remaining screens and restores the port folder.
struct Estado {
    explicit Estado(const QString& dir, int tpCmn)
    {
        previous = portStartDir();
        setPortStartDir(dir);
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = tpCmn;
        st.gEndereco = 5;
        st.gDirInicial = dir;
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("SEM RESPOSTA");
    }
    ~Estado()
    {
        for (const auto& s : st.telas)
            delete s.data();
        setPortStartDir(previous);
    }
    QString previous;
    ScriptedDialogScope dlg;
    ProgramState st;
};
} // namespace

TEST(FerramentasPty, FrameSenderAsksTheAddressThenSendsRowOne)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("line.log");
    SimProcess sim({"--log", log});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    Estado e(sim.dir(), 232);
    auto* w = Screen::mostrar<frmFrGn01>(e.st);
    // Opening the frame sender queries the address first, and the simulator answers 1.
    EXPECT_EQ(e.st.gEndereco, Valor(1));
    EXPECT_EQ(e.dlg->count(DialogCall::Kind::Msg), 0) << e.dlg->lastMsg().text.toStdString();
    w->enviarLinha(0);
    // A read of 5 registers is answered with 15 bytes: address, function, byte count, 10 data
    // bytes and a 2-byte CRC.
    ASSERT_TRUE(waitFor([&] { return w->link()->porta()->bytesAvailable() >= 15; }, 20000));
    w->Command2_Click();
    EXPECT_EQ(w->Label4->text(), "15");
    const QStringList l = itens(w->Text1->toPlainText());
    ASSERT_EQ(l.size(), 15);
    EXPECT_EQ(l.mid(0, 3), QStringList({" 1", " 3", " 10"}));
    fechar(w);

    // Keeps the hex after " req " on each log line. The first request is the address query sent to
    // address 0. The second is row one: address 1, function 03, start 0x0064 (100), count 5, then
    // the CRC.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    QList<QByteArray> pedidos;
    for (const QByteArray& x : linhas)
        if (x.contains(" req "))
            pedidos << x.mid(x.indexOf(" req ") + 5);
    ASSERT_GE(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0], "00 41 c1 80");
    EXPECT_EQ(pedidos[1], "01 03 00 64 00 05 c4 16");
}

TEST(FerramentasPty, Dnp3TestWindowJudgesTheOutstationUntilItFallsSilent)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("line.log");
    const QString mudo = fx.filePath("mute");
    // Once the mute file exists, the simulated DNP3 outstation stops answering.
    SimProcess sim({"--dnp3", "1", "--mute-file", mudo, "--log", log});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    Estado e(sim.dir(), 232);
    auto* w = Screen::mostrar<frmFrGn03>(e.st);
    EXPECT_EQ(e.st.gEndereco, Valor(5));   // no address query
    EXPECT_TRUE(waitFor([&] { return w->Label7->text() == QStringLiteral("Comunicação DNP3 OK  3"); }, 20000))
        << w->Label7->text().toStdString();
    {
        // Creating the empty file is what silences the outstation.
        QFile m(mudo);
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(waitFor([&] { return w->Label7->text() == QStringLiteral("Falha de comunicação"); }, 20000));
    EXPECT_EQ(w->Label7->palette().color(QPalette::Window), QColor(255, 0, 0));
    fechar(w);

    // An independent routine recomputes the CRCs of every DNP3 frame sent.
    QProcess py;
    // The script is expected to print "frames N" and exit 0; at least 4 frames must have been
    // checked.
    py.start(QStringLiteral("python3"), {aqui("crc_dnp3.py"), log});
    ASSERT_TRUE(py.waitForFinished(60000));
    const QByteArray saida = py.readAllStandardOutput();
    EXPECT_EQ(py.exitCode(), 0) << saida.constData() << py.readAllStandardError().constData();
    EXPECT_TRUE(saida.startsWith("frames ")) << saida.constData();
    EXPECT_GE(saida.mid(7).trimmed().toInt(), 4) << saida.constData();
}

class PymodbusPty : public ::testing::Test {
protected:
    // Skips the whole fixture when pymodbus or pyserial cannot be imported. It then reads the
    // server's output until "ready" appears or 10 s pass without any output.
    void SetUp() override
    {
        QProcess teste;
        teste.start(kPython, {"-c", "import pymodbus, serial"});
        if (!teste.waitForFinished(60000) || teste.exitCode() != 0)
            GTEST_SKIP() << "python3-pymodbus is not installed";
        ASSERT_TRUE(dir.isValid());
        srv.start(kPython, {aqui("servidor_pymodbus.py"), dir.path()});
        QByteArray out;
        while (!out.contains("ready") && srv.waitForReadyRead(10000))
            out += srv.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.constData() << srv.readAllStandardError().constData();
    }
    // Asks the server to terminate and kills it if it has not exited within 3 s.
    void TearDown() override
    {
        srv.terminate();
        if (!srv.waitForFinished(3000))
            srv.kill();
    }
    QTemporaryDir dir;
    QProcess srv;
};

TEST_F(PymodbusPty, TheToolsAgainstAStandardPeer)
{
    // RS485 line type, against the pymodbus server's ports in the fixture's folder.
    Estado e(dir.path(), 485);
    {
        auto* w = Screen::mostrar<frmFrGn01>(e.st);
        w->enviarLinha(0);
        ASSERT_TRUE(waitFor([&] { return w->link()->porta()->bytesAvailable() >= 15; }, 20000));
        w->Command2_Click();
        EXPECT_EQ(itens(w->Text1->toPlainText()).size(), 15);
        fechar(w);
    }
    {
        auto* w = Screen::mostrar<frmAqUI>(e.st);
        w->enviarLinha(0);
        ASSERT_TRUE(waitFor([&] { return w->link()->porta()->bytesAvailable() >= 15; }, 20000));
        w->Command2_Click();
        EXPECT_EQ(w->Label7->text(), "Certo");
        // The five registers are shown signed, so 0xFFFF reads -1 and 0x8000 reads -32768.
        EXPECT_EQ(w->Text1->toPlainText(), " 1\t 1\t\n 2\t 2\t\n 3\t-1\t\n 4\t-32768\t\n 5\t 5\t\n");
        // Address 1, function 3, start 250, count 5. The peer answers with a 5-byte exception
        // frame: address, 0x83 (0x80 added to function 3), an exception code and the CRC.
        w->Text4->setText("01,03,00,250,00,05");
        w->enviarLinha(0);
        ASSERT_TRUE(waitFor([&] { return w->link()->porta()->bytesAvailable() >= 5; }, 20000));
        QThread::msleep(50);
        w->Command2_Click();
        EXPECT_EQ(w->ultimaResposta().size(), 5);
        EXPECT_EQ(std::uint8_t(w->ultimaResposta()[1]), 0x83);
        EXPECT_EQ(w->Label7->text(), "Certo");
        EXPECT_EQ(e.dlg->lastMsg().text, "Verificar Valor do Cabeçario");
        fechar(w);
    }
    {
        // frmMbt_01 takes start 100 and count 5 from this file, as the register column 100..104
        // shows.
        QFile f(QDir(dir.path()).filePath("CnfMbt_02.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"100\",\"5\"\r\n");
    }
    {
        e.st.gEndereco = 1;
        auto* w = Screen::mostrar<frmMbt_01>(e.st);
        // Ticking Check1 starts the polling that fills the value column.
        w->Check1->setChecked(true);
        EXPECT_TRUE(waitFor([&] { return w->txtTtotal->toPlainText() == "01\n02\n-01\n-32768\n05\n"; }, 20000))
            << w->txtTtotal->toPlainText().toStdString();
        EXPECT_EQ(w->Text1->toPlainText(), "100\n101\n102\n103\n104\n");
        fechar(w);
    }
    {
        // With Text3 at "2" the table holds four lines, and the last two each carry the first
        // three registers as five-digit signed numbers.
        auto* w = Screen::mostrar<frmRspTmr>(e.st);
        w->Text3->setText("2");
        w->Command3_Click();
        const QStringList l = w->tabela().split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(l.size(), 4);
        EXPECT_EQ(l[2].section('\t', 1, 3), "00001\t00002\t-00001") << l[2].toStdString();
        EXPECT_EQ(l[3].section('\t', 1, 3), "00001\t00002\t-00001") << l[3].toStdString();
        fechar(w);
    }
}
