#pragma once
// Serves a SimBus on a pseudo-terminal, so that a program that opens a serial
// device (through the link COMn in its start directory) talks to simulated
// instruments over a real tty.
//
// Frames are delimited by line silence: a request ends when no byte has come
// for max(2 ms, 3.5 character times at the chosen baud). Each request goes to
// the bus; the reply is written to the line when its last byte would have
// arrived at that baud (1 ms turnaround, the fault delay and the reply's own
// characters after the request), a chunked reply piece by piece, an echo at
// once. Runs in real time on one thread, with poll(); the slave side is kept
// open (in raw mode, so it never echoes) for the life of the server.
#include "sim/bus.h"

class SimModem;

#include <QString>
#include <csignal>
#include <map>
#include <memory>

class PtyServer {
public:
    explicit PtyServer(std::shared_ptr<SimBus> bus);
    ~PtyServer();   // removes the link and closes the pseudo-terminal
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pseudo-terminal; slavePath() is then its device (/dev/pts/N).
    bool open(QString* error = nullptr);
    QString slavePath() const { return slavePath_; }
    // Creates (or replaces) the symbolic link dir/COMn -> slavePath().
    bool makeLink(const QString& dir, int port, QString* error = nullptr);
    QString linkPath() const { return linkPath_; }
    void removeLink();

    void setBaud(int baud) { baud_ = baud > 0 ? baud : 9600; }
    int baud() const { return baud_; }
    int frameGapMs() const;
    // One line per request and per reply, in hex, appended and flushed.
    void setLogFile(const QString& path) { logPath_ = path; }
    // Rewritten (atomically) with the bus's state after every request that
    // changed an instrument, and once when serving starts.
    void setStateFile(const QString& path) { statePath_ = path; }
    // Puts a modem in front of the bus: every request goes to it first, and
    // what it sends by itself (a lost carrier) goes out on the line at once.
    void setModem(std::shared_ptr<SimModem> modem);

    // Serves until *stop is non-zero. SIGINT and SIGTERM are blocked except
    // while waiting, so a handler that sets *stop ends the loop promptly.
    // Returns 0, or 1 when the pseudo-terminal failed.
    int serve(const volatile std::sig_atomic_t* stop);

private:
    void takeFrame(qint64 now);
    void sendDue(qint64 now);
    void log(const char* dir, const QByteArray& bytes);
    double msFor(int chars) const { return chars * 11000.0 / baud_; }

    std::shared_ptr<SimBus> bus_;
    std::shared_ptr<SimModem> modem_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString linkPath_;
    int baud_ = 9600;
    QString logPath_;
    QString statePath_;
    int savedChanges_ = -1;

    QByteArray frame_;
    qint64 lastByteMs_ = 0;
    std::multimap<qint64, QByteArray> out_;   // bytes due on the line, by time
    qint64 lineBusyUntilMs_ = 0;
};
