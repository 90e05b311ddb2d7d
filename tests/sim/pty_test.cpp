// quep-sim over a real pseudo-terminal. These are the only tests here that
// wait for real input/output, each only until what it waits for is there
// (bounded generously: on a busy machine the simulator may not run for a
// while).
#include "link/frame.h"
#include "sim/instrument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Adds the CRC to raw bytes.
QByteArray frame(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return withCrc(out);
}

QString readText(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// quep-sim started in a temporary directory, stopped with SIGTERM.
struct SimProcess {
    // The directory exists from construction and is removed with the object; start fills in
    // device.
    QTemporaryDir dir;
    QProcess proc;
    QString device;   // the pseudo-terminal the link points to

    QString path(const QString& name) const { return dir.filePath(name); }

    // An ASSERT failure here returns only from this helper, and the calling test goes on.
    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Appends --dir, then waits up to 30 s for the process to start and up to 30 s more for its
    // first stdout line. That line must read "ready COM<n> -> /dev/<name>", and the device path is
    // taken from it.
    void start(QStringList args)
    {
        ASSERT_TRUE(dir.isValid());
        args << QStringLiteral("--dir") << dir.path();
        proc.start(QStringLiteral(QUEP_SIM_BIN), args);
        ASSERT_TRUE(proc.waitForStarted(30000));
        QElapsedTimer t;
        t.start();
        // This polls in 100 ms steps because canReadLine needs a complete line.
        while (!proc.canReadLine() && t.elapsed() < 30000)
            proc.waitForReadyRead(100);
        const QString line = QString::fromUtf8(proc.readLine()).trimmed();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^ready COM(\\d+) -> (/dev/\\S+)$")).match(line);
        // On a mismatch the message shows the line read and everything on stderr.
        ASSERT_TRUE(m.hasMatch()) << qPrintable(line) << qPrintable(QString::fromUtf8(proc.readAllStandardError()));
        device = m.captured(2);
    }

    ~SimProcess()
    {
        // SIGTERM first, then kill if the process has not finished within 2 s.
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            if (!proc.waitForFinished(2000))
                proc.kill();
            // Waiting again after a kill lets the process end before the temporary directory is
            // removed.
            proc.waitForFinished(1000);
        }
    }
};

// The slave side of the pseudo-terminal, opened as a master program would.
struct Line {
    int fd = -1;
    explicit Line(const QString& device)
    {
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. On failure fd
        // stays -1, which the tests check.
        fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            return;
        // Raw mode at 9600 baud passes the bytes unchanged: no echo, no line buffering, no CR/LF
        // translation.
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B9600);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    ~Line()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Expects a single write call to take the whole frame.
    void send(const QByteArray& b) const { EXPECT_EQ(::write(fd, b.constData(), size_t(b.size())), b.size()); }
    // Reads until `want` bytes are in or ms pass.
    QByteArray receive(int want, int ms = 20000) const
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        // Each poll waits only for the time left. One read may add more than want bytes, and a
        // timeout returns what has come so far.
        while (got.size() < want && t.elapsed() < ms) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, int(ms - t.elapsed())) > 0) {
                char buf[512];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
            }
        }
        return got;
    }
};

// The instrument at `addr` in a state file written by quep-sim.
SimInstrument fromState(const QString& text, int addr)
{
    SimInstrument inst{std::uint8_t(addr)};
    // The section runs from the "instrument <addr>" line to the next "instrument " header or the
    // end of the text, and is applied as a fixture.
    const QString head = QStringLiteral("instrument %1\n").arg(addr);
    const qsizetype from = text.indexOf(head);
    EXPECT_GE(from, 0);
    QString section = text.mid(from + head.size());
    const qsizetype next = section.indexOf(QStringLiteral("instrument "));
    if (next >= 0)
        section.truncate(next);
    QString error;
    EXPECT_TRUE(inst.applyFixture(section, &error)) << qPrintable(error);
    return inst;
}
} // namespace

TEST(QuepSim, ServesRequestsOverAPseudoTerminal)
{
    SimProcess sim;
    // Registers 80 and 81 get 1234 and 5678; EEPROM 0x10 gets AA BB.
    sim.writeFile(QStringLiteral("inst5.txt"), "reg 80 1234 5678\neeprom 0x0010 aa bb\n");
    sim.start({QStringLiteral("--instrument"), QStringLiteral("5:") + sim.path(QStringLiteral("inst5.txt")),
               QStringLiteral("--state"), sim.path(QStringLiteral("state.txt")),
               QStringLiteral("--log"), sim.path(QStringLiteral("log.txt"))});
    ASSERT_FALSE(sim.device.isEmpty());
    // The simulator creates COM1 in the directory as a symlink to the pseudo-terminal.
    const QFileInfo link(sim.path(QStringLiteral("COM1")));
    ASSERT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), sim.device);

    Line line(sim.device);
    ASSERT_GE(line.fd, 0);

    line.send(frame({0, 65}));
    EXPECT_EQ(line.receive(5), frame({0, 65, 5}));

    line.send(frame({5, 3, 0, 80, 0, 2}));
    // 1234 = 0x04D2 and 5678 = 0x162E, high byte first.
    EXPECT_EQ(line.receive(9), frame({5, 3, 4, 0x04, 0xD2, 0x16, 0x2E}));

    line.send(frame({5, 67, 0, 0x10, 0, 2}));
    EXPECT_EQ(line.receive(7), frame({5, 67, 2, 0xAA, 0xBB}));

    line.send(frame({5, 69, 0, 0x20, 0, 2, 0x01, 0x02}));
    EXPECT_EQ(line.receive(8), frame({5, 69, 0, 0x20, 0, 2}));

    // The state file already holds the write when its reply has come.
    const SimInstrument state = fromState(readText(sim.path(QStringLiteral("state.txt"))), 5);
    EXPECT_EQ(state.eeprom().mid(0x20, 2), QByteArray("\x01\x02", 2));
    EXPECT_EQ(state.eeprom().mid(0x10, 2), QByteArray("\xAA\xBB", 2));
    EXPECT_EQ(state.reg(80), 1234);

    const QString log = readText(sim.path(QStringLiteral("log.txt")));
    // Log entries are lowercase hex separated by spaces; contains lets the CRC bytes follow.
    EXPECT_TRUE(log.contains(QStringLiteral("req 05 03 00 50 00 02"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("rep 05 03 04 04 d2 16 2e"))) << qPrintable(log);

    // A request nobody answers: "end" follows it at once; an answered one
    // has its reply on the line before its "end".
    line.send(frame({9, 3, 0, 80, 0, 2}));
    auto hex = [](const QByteArray& b) { return QString::fromLatin1(b.toHex(' ')); };
    const QString mudo = QStringLiteral("req ") + hex(frame({9, 3, 0, 80, 0, 2}));
    QStringList linhas;
    // True once the silent request's line is followed by "end".
    auto terminado = [&] {
        const qsizetype k = linhas.indexOf(mudo);
        return k >= 0 && linhas.value(k + 1) == QStringLiteral("end");
    };
    QElapsedTimer espera;
    espera.start();
    // The log is re-read every 5 ms for up to 20 s, since the simulator writes it on its own
    // schedule.
    for (;;) {
        linhas.clear();
        for (const QString& l : readText(sim.path(QStringLiteral("log.txt"))).split('\n', Qt::SkipEmptyParts))
            linhas << l.section(QLatin1Char(' '), 1);   // without the time
        if (terminado() || espera.elapsed() >= 20000)
            break;
        QThread::msleep(5);
    }
    const qsizetype i = linhas.indexOf(mudo);
    ASSERT_GE(i, 0) << qPrintable(linhas.join('\n'));
    // The silent request's "end" is the last line: nothing was logged after it.
    EXPECT_EQ(linhas.mid(i + 1), QStringList{QStringLiteral("end")}) << qPrintable(linhas.join('\n'));
    const QString lido = QStringLiteral("req ") + hex(frame({5, 3, 0, 80, 0, 2}));
    // The answered read has its req, rep and end on three consecutive lines.
    EXPECT_EQ(linhas.mid(linhas.indexOf(lido), 3),
              (QStringList{lido, QStringLiteral("rep ") + hex(frame({5, 3, 4, 0x04, 0xD2, 0x16, 0x2E})),
                           QStringLiteral("end")}));

    // SIGTERM must end the process with exit code 0 and remove the COM1 link.
    sim.proc.terminate();
    ASSERT_TRUE(sim.proc.waitForFinished(30000));
    EXPECT_EQ(sim.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.proc.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(sim.path(QStringLiteral("COM1"))).isSymLink());
}

TEST(QuepSim, OptionsSetPortFaultsAndSeveralInstruments)
{
    SimProcess sim;
    // --port 3 names the link COM3. Two instruments are served and two faults are set.
    sim.start({QStringLiteral("--port"), QStringLiteral("3"), QStringLiteral("--baud"), QStringLiteral("19200"),
               QStringLiteral("--instrument"), QStringLiteral("1"), QStringLiteral("--instrument"), QStringLiteral("2"),
               QStringLiteral("--fault"), QStringLiteral("long"), QStringLiteral("--fault"), QStringLiteral("echo")});
    ASSERT_TRUE(QFileInfo(sim.path(QStringLiteral("COM3"))).isSymLink());
    Line line(sim.device);
    ASSERT_GE(line.fd, 0);

    // Echo, then the reply of instrument 2 with one byte too many.
    const QByteArray request = frame({2, 3, 0, 0, 0, 1});
    line.send(request);
    // 8 echoed request bytes plus 8 reply bytes: 7 for a one-register read and one byte more.
    const QByteArray reply = line.receive(8 + 8);
    ASSERT_EQ(reply.size(), 16);
    EXPECT_EQ(reply.left(8), request);
    // Register 0 of instrument 2 holds its default, 13 × 0 + 5 = 5.
    EXPECT_EQ(reply.mid(8, 7), frame({2, 3, 2, 0, 5}));
}

// Readings that change on every poll: a read that takes in the range's first
// register finds the range moved up, the next one back; a read past it sees
// what the last one left.
TEST(QuepSim, FluctuatingReadingsMoveOnEachReadOfTheirFirstRegister)
{
    SimProcess sim;
    // Registers 79 to 82 hold 7, 100, 200 and 300; the fluctuation spec covers 80–81 with 5.
    sim.writeFile(QStringLiteral("inst.txt"), "reg 79 7 100 200 300\n");
    sim.start({QStringLiteral("--instrument"), QStringLiteral("1:") + sim.path(QStringLiteral("inst.txt")),
               QStringLiteral("--fluctuate"), QStringLiteral("80-81:5")});
    ASSERT_FALSE(sim.device.isEmpty());
    Line line(sim.device);
    ASSERT_GE(line.fd, 0);
    struct Caso {
        QByteArray pedido;
        QByteArray resposta;
    };
    // Read 79–82 includes 80, so 80 and 81 rise to 105 and 205. Read 81 alone leaves 205. Read 80
    // brings it back to 100. Read 80–81 raises both again to 105 and 205.
    const Caso casos[] = {
        {frame({1, 3, 0, 79, 0, 4}), frame({1, 3, 8, 0, 7, 0, 105, 0, 205, 1, 44})},   // up (82 stays)
        {frame({1, 3, 0, 81, 0, 1}), frame({1, 3, 2, 0, 205})},                         // not its first: as left
        {frame({1, 3, 0, 80, 0, 1}), frame({1, 3, 2, 0, 100})},                         // back
        {frame({1, 3, 0, 80, 0, 2}), frame({1, 3, 4, 0, 105, 0, 205})},                 // up again
    };
    for (const Caso& c : casos) {
        line.send(c.pedido);
        EXPECT_EQ(line.receive(int(c.resposta.size())), c.resposta);
    }
}

TEST(QuepSim, BadOptionsAreRefused)
{
    // Each list has one fault: instrument address 0, an unknown fault name, a reversed range, or a
    // missing fixture file.
    for (const QStringList& args : {QStringList{QStringLiteral("--instrument"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--fault"), QStringLiteral("sometimes")},
                                    QStringList{QStringLiteral("--fluctuate"), QStringLiteral("90-80")},
                                    QStringList{QStringLiteral("--instrument"), QStringLiteral("1:/nonexistent/fixture")}}) {
        QTemporaryDir dir;
        QProcess p;
        p.start(QStringLiteral(QUEP_SIM_BIN), args + QStringList{QStringLiteral("--dir"), dir.path()});
        // Each must exit non-zero without creating the COM1 link.
        ASSERT_TRUE(p.waitForFinished(60000)) << qPrintable(args.join(' '));
        EXPECT_NE(p.exitCode(), 0) << qPrintable(args.join(' '));
        EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("COM1"))).isSymLink());
    }
}

TEST(QuepSim, AModbusMasterReadsAndWritesTheFixtureRegisters)
{
    // mbpoll is looked for at a fixed path, and the test is skipped if it is absent.
    const QString mbpoll = QStringLiteral("/usr/bin/mbpoll");
    if (!QFileInfo::exists(mbpoll))
        GTEST_SKIP() << "mbpoll is not installed";

    SimProcess sim;
    // Ten values from register 80, 65535 and 40000 among them, so the upper 16-bit range is read
    // back too.
    sim.writeFile(QStringLiteral("inst.txt"), "reg 80 1234 5678 16 65535 0 1 2 3 4 40000\n");
    sim.start({QStringLiteral("--instrument"), QStringLiteral("1:") + sim.path(QStringLiteral("inst.txt")),
               QStringLiteral("--state"), sim.path(QStringLiteral("state.txt"))});
    ASSERT_FALSE(sim.device.isEmpty());

    // RTU mode, slave 1, 9600 baud, no parity, 2 stop bits, holding registers (-t 4), one poll
    // only (-1).
    const QStringList common{QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-a"), QStringLiteral("1"),
                             QStringLiteral("-b"), QStringLiteral("9600"), QStringLiteral("-P"), QStringLiteral("none"),
                             QStringLiteral("-s"), QStringLiteral("2"), QStringLiteral("-t"), QStringLiteral("4"),
                             QStringLiteral("-1")};
    QProcess read;
    // -r 81 is register 80 in mbpoll's numbering from 1; -c 10 reads ten registers.
    read.start(mbpoll, common + QStringList{QStringLiteral("-r"), QStringLiteral("81"), QStringLiteral("-c"),
                                            QStringLiteral("10"), sim.device});
    ASSERT_TRUE(read.waitForFinished(60000));
    const QString out = QString::fromUtf8(read.readAllStandardOutput());
    EXPECT_EQ(read.exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(read.readAllStandardError()));
    const int want[] = {1234, 5678, 16, 65535, 0, 1, 2, 3, 4, 40000};
    const QRegularExpression value(QStringLiteral("^\\[(\\d+)\\]:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    int seen = 0;
    for (auto it = value.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int ref = m.captured(1).toInt();   // mbpoll counts registers from 1
        ASSERT_GE(ref, 81);
        ASSERT_LE(ref, 90);
        // Reference 81 maps to want[0], and so on up to 90.
        EXPECT_EQ(m.captured(2).toInt(), want[ref - 81]) << ref;
        ++seen;
    }
    EXPECT_EQ(seen, 10) << qPrintable(out);

    // Two values are written with function 16, and show in the state file.
    QProcess write;
    // -r 101 is register 100; the values 7 and 8 go to 100 and 101.
    write.start(mbpoll, common + QStringList{QStringLiteral("-r"), QStringLiteral("101"), sim.device,
                                             QStringLiteral("7"), QStringLiteral("8")});
    ASSERT_TRUE(write.waitForFinished(60000));
    EXPECT_EQ(write.exitCode(), 0) << qPrintable(QString::fromUtf8(write.readAllStandardOutput()));
    const SimInstrument state = fromState(readText(sim.path(QStringLiteral("state.txt"))), 1);
    EXPECT_EQ(state.reg(100), 7);
    EXPECT_EQ(state.reg(101), 8);
    // Register 80, which was not written, keeps its fixture value.
    EXPECT_EQ(state.reg(80), 1234);
}
