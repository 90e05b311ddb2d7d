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
    // adapter is pulled out, and the simulator removes its link COMn.
    void parar()
    {
        if (proc_.state() == QProcess::NotRunning)
            return;
        proc_.terminate();
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
            QFile::remove(dir_.filePath(QStringLiteral("COM%1").arg(port_)));
        }
    }
    bool rodando() const { return proc_.state() == QProcess::Running; }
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
    // The file where the simulator logs every request and reply: the one
    // given with --log, or one in the start directory.
    QString log() const { return log_; }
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
        QStringList todos = QStringList{"--dir", dir_.path(), "--port", QString::number(port_)} + args;
        const qsizetype l = args.indexOf(QStringLiteral("--log"));
        log_ = l >= 0 && l + 1 < args.size() ? args[l + 1] : dir_.filePath(QStringLiteral("sim.log"));
        if (l < 0)
            todos << QStringLiteral("--log") << log_;
        proc_.setArguments(todos);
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
    QString log_;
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

// The real clock for a screen's run against quep-sim, following the
// simulator's log (--log): on a busy machine the simulator may not run for a
// while, and no wait of the program may end for that. Every wait lasts first
// until the simulator has done its part: taken every frame the program has
// written, and put on the line all each one brought on (its "end" is logged;
// up to 20 s). Then a reply wait runs its own time-out in full, so that a
// request nothing answers still times out as the program means it to; a
// pause of half a second or more lasts only a little more (the program waits
// there for the instrument, which needs no time), a shorter one its time (the
// silence after a frame, so that the next one is never read together with
// it). A frame goes out only once the simulator has taken every frame before
// it; the input is cleared for a new request, and a timer's tick comes, only
// once the simulator has done its part (a screen may look on a tick for the
// reply to what it sent on the tick before). Nothing waits for a simulator
// that has stopped. The program's own time-outs are tested in virtual time
// elsewhere.
// The clock in use from its construction to its destruction.
class RelogioSim : public RealClock {
public:
    explicit RelogioSim(const SimProcess& sim) : RelogioSim(sim.log()) { sim_ = &sim; }
    explicit RelogioSim(const QString& logSim) : log_(logSim)
    {
        PortFactory::install([this]() -> std::unique_ptr<SerialPort> { return std::make_unique<PortaContada>(this); });
        Clock::install(this);
    }
    ~RelogioSim() override
    {
        if (&Clock::instance() == this)
            Clock::install(nullptr);
        PortFactory::install({});
    }

    WaitEnd yieldWait(int timeoutMs, const std::function<bool()>& done) override
    {
        esperarSimulador(done, [&](int ms) { RealClock::yieldWait(ms, done); });
        return RealClock::yieldWait(timeoutMs < 500 ? timeoutMs : 5, done);
    }
    WaitEnd portWait(int timeoutMs, const std::function<bool()>& done) override
    {
        if (!esperarSimulador(done, [&](int ms) { RealClock::yieldWait(ms, done); }))
            return done() ? WaitEnd::Done : WaitEnd::TimedOut;
        return RealClock::yieldWait(timeoutMs, done);
    }
    WaitEnd blockingWait(int timeoutMs, const std::function<bool()>& done,
                         const std::function<bool(int)>& blockOnce) override
    {
        if (!esperarSimulador(done, [&](int ms) { RealClock::blockingWait(ms, done, blockOnce); }))
            return done() ? WaitEnd::Done : WaitEnd::TimedOut;
        return RealClock::blockingWait(timeoutMs, done, blockOnce);
    }
    int schedule(int ms, QObject* ctx, std::function<void()> fn, bool ioOnly) override
    {
        return RealClock::schedule(ms, ctx, [this, fn = std::move(fn)] {
            esperarSimulador([] { return false; }, [](int fatia) { QThread::msleep(quint64(fatia)); });
            fn();
        }, ioOnly);
    }

private:
    static constexpr int kLimiteMs = 20000;
    // The program's port, counting the bytes written to the line.
    class PortaContada : public QtSerialPort {
    public:
        explicit PortaContada(RelogioSim* relogio) : relogio_(relogio) {}
        void clearInput() override
        {
            if (isOpen())
                relogio_->esperarSimulador([] { return false; }, [](int ms) { QThread::msleep(quint64(ms)); });
            QtSerialPort::clearInput();
        }
        void write(const QByteArray& bytes) override
        {
            if (isOpen()) {
                relogio_->esperarSimulador([] { return false; }, [](int ms) { QThread::msleep(quint64(ms)); },
                                           false);
                if (relogio_->simRodando())
                    relogio_->escritos_ += bytes.size();
            }
            QtSerialPort::write(bytes);
        }

    private:
        RelogioSim* relogio_;
    };
    // Runs fatia(ms) until done() holds or the simulator has done its part:
    // taken every byte written, and (with resposta) put on the line all that
    // came of it. False when 20 s passed first.
    bool esperarSimulador(const std::function<bool()>& done, const std::function<void(int)>& fatia,
                          bool resposta = true)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && aCaminho(resposta)) {
            if (t.elapsed() >= kLimiteMs)
                return false;
            fatia(1);
        }
        return true;
    }
    bool aCaminho(bool resposta)
    {
        lerLog();
        if (!simRodando()) {
            // A simulator that stopped takes and answers nothing more.
            escritos_ = tomados_;
            pendentes_ = 0;
        }
        return tomados_ < escritos_ || (resposta && pendentes_ > 0);
    }
    bool simRodando() const { return !sim_ || sim_->rodando(); }
    // What the simulator's log shows so far: the bytes of the requests it has
    // taken, and how many of them may still bring something on the line
    // (their "end" is not there yet).
    void lerLog()
    {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(lidoAte_))
            return;
        const QByteArray novo = f.readAll();
        const qsizetype fim = novo.lastIndexOf('\n') + 1;
        for (const QByteArray& linha : novo.left(fim).split('\n')) {
            const QList<QByteArray> w = linha.simplified().split(' ');
            if (w.size() > 2 && w[1] == "req") {
                tomados_ += w.size() - 2;
                ++pendentes_;
            } else if (w.size() == 2 && w[1] == "end" && pendentes_ > 0) {
                --pendentes_;
            }
        }
        lidoAte_ += fim;
    }
    QString log_;
    const SimProcess* sim_ = nullptr;
    qint64 escritos_ = 0;
    qint64 tomados_ = 0;
    qint64 lidoAte_ = 0;
    int pendentes_ = 0;
};
