#pragma once
// Runs quep-sim on a pseudo-terminal linked as COMn in a temporary start
// directory, for end-to-end tests over a real tty.
#include "app/acessoteste.h"
#include "fatiaespera.h"
#include "app/programstate.h"
#include "platform/clock.h"
#include "platform/qtserialport.h"
#include "platform/serialport.h"
#include "sim/classicindication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

class SimProcess {
public:
    explicit SimProcess(QStringList args = {}, int port = 1) : port_(port) { iniciar(args); }
    ~SimProcess() { parar(); }
    // Stops the simulator: the far end of its terminal closes, as when an
    // adapter is pulled out.
    void parar()
    {
        if (proc_.state() == QProcess::NotRunning)
            return;
        proc_.terminate();
        if (!proc_.waitForFinished(3000))
            proc_.kill();
    }
    // Starts it again in the same start directory, on a new terminal.
    bool reiniciar(QStringList args = {})
    {
        parar();
        out_.clear();
        iniciar(args);
        return ready();
    }
    bool ready() const { return out_.contains("ready"); }
    QString dir() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QByteArray output() const { return out_; }
    // Writes to the simulator's standard input (the calibrator of a network
    // under a calibration check reads its outputs from there).
    void entrada(const QByteArray& bytes)
    {
        proc_.write(bytes);
        proc_.waitForBytesWritten(1000);
    }
    // Waits (real time, at most ms) until the simulator's output holds `texto`
    // n times; true when it does.
    bool esperarSaida(const QByteArray& texto, int n, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (out_.count(texto) < n && t.elapsed() < ms) {
            proc_.waitForReadyRead(50);
            out_ += proc_.readAllStandardOutput();
        }
        return out_.count(texto) >= n;
    }

private:
    void iniciar(const QStringList& args)
    {
        proc_.setProgram(QStringLiteral(QUEP_SIM_BIN));
        proc_.setArguments(QStringList{"--dir", dir_.path(), "--port", QString::number(port_)} + args);
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start();
        if (!proc_.waitForStarted(kStartMs))
            return;
        // Real time: the simulator needs a moment to open its terminal, and
        // on a loaded machine several seconds to start at all.
        QElapsedTimer t;
        t.start();
        while (!out_.contains("ready") && proc_.state() == QProcess::Running && t.elapsed() < kStartMs) {
            proc_.waitForReadyRead(100);
            out_ += proc_.readAllStandardOutput();
        }
    }

    static constexpr int kStartMs = 30000;
    QTemporaryDir dir_;
    int port_;
    QProcess proc_;
    QByteArray out_;
};

// One instrument's configuration memory, RAM, holding registers and apply
// count in a state file that quep-sim writes with --state; empty when the file
// is not there (yet) or names no instrument at that address.
struct SimEstado {
    QByteArray eeprom;
    QByteArray ram;
    std::map<int, int> registros;   // the registers the file lists
    int aplicados = -1;
    // A register's value; -1 when the file does not list it (it holds the
    // simulator's default).
    int registro(int r) const
    {
        const auto it = registros.find(r);
        return it == registros.end() ? -1 : it->second;
    }
};

// Runs the event loop until cond() holds or ms have passed; then deletes what
// was left for deletion. True when cond() holds.
// A fixture file in `dir` with a classic instrument at `endereco` carrying
// the live readings of its indication screens; its path.
inline QString fixtureIndicacaoClassica(const QTemporaryDir& dir, int endereco)
{
    const QString fixture = dir.filePath("indicacao.txt");
    SimInstrument perfil(endereco);
    ClassicIndication::perfil(perfil);
    QFile f(fixture);
    if (f.open(QIODevice::WriteOnly))
        f.write(perfil.fixtureText().toLatin1());
    return fixture;
}

inline bool esperarCondicao(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        fatiaDeEspera();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return cond();
}

// The program state of a test against quep-sim: every message text its own
// name, COM1 at parCom on an RS485 link to address 1, the start directory
// with the test access words.
inline void estadoSim(ProgramState& st, const QString& dir, const QString& parCom)
{
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = parCom;
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = dir;
    gravarAcessoTeste(dir);
}

inline SimEstado lerEstadoSim(const QString& path, int endereco)
{
    SimEstado e;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return e;
    e.eeprom = QByteArray(8192, '\0');
    e.ram = QByteArray(65536, '\0');
    bool este = false;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> w = linha.simplified().split(' ');
        if (w.size() >= 2 && w[0] == "instrument")
            este = w[1].toInt() == endereco;
        if (!este)
            continue;
        if (w[0] == "applied" && w.size() == 2)
            e.aplicados = w[1].toInt();
        if ((w[0] == "eeprom" || w[0] == "ram") && w.size() > 2) {
            QByteArray& mem = w[0] == "eeprom" ? e.eeprom : e.ram;
            const int inicio = w[1].toInt(nullptr, 0);
            for (int i = 2; i < w.size() && inicio + i - 2 < mem.size(); ++i)
                mem[inicio + i - 2] = char(w[i].toUInt(nullptr, 16));
        }
        if (w[0] == "reg" && w.size() > 2) {
            const int inicio = w[1].toInt(nullptr, 0);
            for (int i = 2; i < w.size(); ++i)
                e.registros[inicio + i - 2] = w[i].toInt(nullptr, 0);
        }
    }
    return e;
}

// The simulator rewrites its state file after each write; waits (real time,
// at most ms) until the file shows an applied configuration.
inline SimEstado esperarAplicacao(const QString& path, int endereco, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    SimEstado e = lerEstadoSim(path, endereco);
    while (e.aplicados < 1 && t.elapsed() < ms) {
        QThread::msleep(50);
        e = lerEstadoSim(path, endereco);
    }
    return e;
}

// Waits (real time, at most ms) until the state file shows what pronto asks.
inline SimEstado esperarEstado(const QString& path, int endereco, const std::function<bool(const SimEstado&)>& pronto,
                               int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    SimEstado e = lerEstadoSim(path, endereco);
    while (!(e.aplicados >= 0 && pronto(e)) && t.elapsed() < ms) {
        QThread::msleep(50);
        e = lerEstadoSim(path, endereco);
    }
    return e;
}

// The real clock for a screen's run against quep-sim started with --log FILE.
// A pause of half a second or more (between frames that get no reply) lasts
// until the simulator has taken every frame the program has written, and
// then a little more, instead of a fixed time; a shorter one lasts its time
// once the simulator has taken those frames: on a busy machine the
// simulator may not run for a while, and two frames it reads together would
// be one frame to it. For the same reason a frame goes out only once the
// simulator has taken every frame before it (the program may find the
// line's silence after a frame already over by its own clock, and not pause
// at all). A reply is awaited for up to 20 s (it comes as soon as the
// simulator runs); the program's own time-outs are tested elsewhere.
class RelogioSim : public RealClock {
public:
    explicit RelogioSim(const QString& logSim) : log_(logSim)
    {
        PortFactory::install([this]() -> std::unique_ptr<SerialPort> { return std::make_unique<PortaContada>(this); });
    }
    ~RelogioSim() override { PortFactory::install({}); }

    WaitEnd yieldWait(int timeoutMs, const std::function<bool()>& done) override
    {
        QElapsedTimer t;
        t.start();
        while (!done() && tomados() < escritos_ && t.elapsed() < kLimiteMs)
            RealClock::yieldWait(5, done);
        // A short pause (the silence after a frame that gets no reply) is
        // kept in full once the simulator has taken that frame, so that the
        // next one is never read together with it.
        return RealClock::yieldWait(timeoutMs < 500 ? timeoutMs : 5, done);
    }
    WaitEnd portWait(int timeoutMs, const std::function<bool()>& done) override
    {
        // A reply is waited for in full (the clock's own wait, not the
        // shortened pause above).
        return RealClock::yieldWait(qMax(timeoutMs, kLimiteMs), done);
    }
    WaitEnd blockingWait(int timeoutMs, const std::function<bool()>& done,
                         const std::function<bool(int)>& blockOnce) override
    {
        return RealClock::blockingWait(qMax(timeoutMs, kLimiteMs), done, blockOnce);
    }

private:
    static constexpr int kLimiteMs = 20000;
    // The program's port, counting the bytes written to the line; a frame
    // waits until the simulator has taken the ones before it.
    class PortaContada : public QtSerialPort {
    public:
        explicit PortaContada(RelogioSim* relogio) : relogio_(relogio) {}
        void write(const QByteArray& bytes) override
        {
            if (isOpen()) {
                QElapsedTimer t;
                t.start();
                while (relogio_->tomados() < relogio_->escritos_ && t.elapsed() < kLimiteMs)
                    QThread::msleep(1);
                relogio_->escritos_ += bytes.size();
            }
            QtSerialPort::write(bytes);
        }

    private:
        RelogioSim* relogio_;
    };
    // The bytes of the requests the simulator's log shows it has taken.
    qint64 tomados()
    {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(lidoAte_))
            return tomados_;
        const QByteArray novo = f.readAll();
        const qsizetype fim = novo.lastIndexOf('\n') + 1;
        for (const QByteArray& linha : novo.left(fim).split('\n')) {
            const QList<QByteArray> w = linha.simplified().split(' ');
            if (w.size() > 2 && w[1] == "req")
                tomados_ += w.size() - 2;
        }
        lidoAte_ += fim;
        return tomados_;
    }
    QString log_;
    qint64 escritos_ = 0;
    qint64 tomados_ = 0;
    qint64 lidoAte_ = 0;
};
