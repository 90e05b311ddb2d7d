/*
 * Serves a simulated bus over a pseudo-terminal, one request at a time on a single thread. open()
 * creates the master and slave, and makeLink() points a COMn link at the slave path that open()
 * recorded. serve() polls the master and gathers incoming bytes in frame_. Once the line has been
 * silent for the frame gap, takeFrame() passes the request to the modem if one is set, otherwise
 * to the bus. It then files the reply bytes in out_ under the millisecond they fall due, and
 * sendDue() writes each entry once its time has come. The modem's own output enters the same
 * queue, and lineBusyUntilMs_ keeps the replies to successive requests from overlapping.
 */
#include "sim/pty.h"

#include "platform/clock.h"
#include "sim/modem.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Renders bytes as space-separated hex pairs for the log.
QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' '));
}

// Reads errno, so it must run straight after the failing call, before anything else can change
// errno.
QString sysError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

PtyServer::PtyServer(std::shared_ptr<SimBus> bus) : bus_(std::move(bus)) {}

// Detaches from the modem first because the callback installed in setModem captures this.
PtyServer::~PtyServer()
{
    if (modem_)
        modem_->detach(this);
    removeLink();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

// On failure this returns false at once and leaves any descriptor already opened in master_ or
// slave_. The destructor closes those descriptors.
bool PtyServer::open(QString* error)
{
    auto fail = [&](const char* what) {
        if (error)
            *error = sysError(what);
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0)
        return fail("grantpt");
    if (::unlockpt(master_) != 0)
        return fail("unlockpt");
    const char* name = ::ptsname(master_);
    if (!name)
        return fail("ptsname");
    slavePath_ = QString::fromLocal8Bit(name);
    // Holding the slave open keeps the line up between clients (no hang-up on
    // the master) and keeps the raw settings below.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        return fail("open slave");
    // cfmakeraw turns off echo and line editing. CLOCAL ignores the modem control lines and CREAD
    // enables the receiver. VMIN 1 with VTIME 0 makes a read on the slave return as soon as one
    // byte is there.
    termios t{};
    if (::tcgetattr(slave_, &t) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(slave_, TCSANOW, &t) != 0)
        return fail("tcsetattr");
    // A reply nobody reads must never block the server.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

// The path is built as dir/COMn, so dir "/tmp/sim" and port 3 give /tmp/sim/COM3. Any existing
// file there is removed first so that symlink does not fail with EEXIST; an error from that unlink
// is ignored. linkPath_ is set only once the link exists.
bool PtyServer::makeLink(const QString& dir, int port, QString* error)
{
    const QString path = QDir(dir).absoluteFilePath(QStringLiteral("COM%1").arg(port));
    const QByteArray p = QFile::encodeName(path);
    ::unlink(p.constData());
    if (::symlink(QFile::encodeName(slavePath_).constData(), p.constData()) != 0) {
        if (error)
            *error = sysError("symlink");
        return false;
    }
    linkPath_ = path;
    return true;
}

// Clears linkPath_, so a second call unlinks nothing.
void PtyServer::removeLink()
{
    if (!linkPath_.isEmpty())
        ::unlink(QFile::encodeName(linkPath_).constData());
    linkPath_.clear();
}

// Only non-empty modem output is queued, and it is stamped with the current time so the next
// sendDue writes it. Empty entries in out_ are end markers, which is why empty output must not be
// queued.
void PtyServer::setModem(std::shared_ptr<SimModem> modem)
{
    if (modem_)
        modem_->detach(this);
    modem_ = std::move(modem);
    if (modem_)
        modem_->attach(this, {[this](const QByteArray& b) {
                                  if (!b.isEmpty())
                                      out_.emplace(Clock::instance().nowMs(), b);
                              }, {}});
}

// msFor counts 11 bits per character. At 9600 baud one character takes 11000/9600 ≈ 1.146 ms, and
// 3.5 times that is 4.01, which rounds up to a 5 ms gap. At 115200 baud the same sum rounds up to
// 1 ms, so the 2 ms floor applies.
int PtyServer::frameGapMs() const
{
    return qMax(2, int(std::ceil(msFor(1) * 3.5)));
}

// Opens and closes the file for every line, so each line is on disk when the call returns. If the
// file cannot be opened, the line is dropped. Each line holds the time in ms, the direction and,
// if there are any bytes, their hex.
void PtyServer::log(const char* dir, const QByteArray& bytes)
{
    if (logPath_.isEmpty())
        return;
    QFile f(logPath_);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QString linha = QStringLiteral("%1 %2").arg(Clock::instance().nowMs()).arg(QLatin1String(dir));
    if (!bytes.isEmpty())
        linha += QLatin1Char(' ') + hex(bytes);
    f.write((linha + QLatin1Char('\n')).toLatin1());
}

// Copies and clears frame_ so that the next bytes read start a new request. An echo is due at
// once. Reply pieces start after the later of now and the end of the previous reply, plus 1 ms and
// the plan's delay. Each piece adds its own character time, and every piece after the first also
// adds chunkGapMs. Example at 9600 baud, now 1000, line free, no delay, one 8-byte piece: t = 1001
// + 9.17 = 1010.17, so the piece is due at 1011.
void PtyServer::takeFrame(qint64 now)
{
    const QByteArray request = frame_;
    frame_.clear();
    log("req", request);
    ReplyPlan plan;
    if (modem_)
        modem_->handle(request, &plan);
    else
        bus_->handle(request, &plan);
    if (!plan.echo.isEmpty())
        out_.emplace(now, plan.echo);
    double t = double(qMax(now, lineBusyUntilMs_)) + 1.0 + plan.delayMs;
    const QList<QByteArray> pieces = plan.pieces();
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            t += plan.chunkGapMs;
        t += msFor(int(pieces[i].size()));
        out_.emplace(qint64(std::ceil(t)), pieces[i]);
    }
    if (!pieces.isEmpty())
        lineBusyUntilMs_ = qint64(std::ceil(t));
    // Nothing more comes of this request once what it brought on is on the
    // line: an empty entry after the last one, logged as "end".
    out_.emplace(pieces.isEmpty() ? now : qint64(std::ceil(t)), QByteArray());
    // The state is rewritten only when the bus's change count has moved since the last save.
    if (!statePath_.isEmpty() && bus_->changeCount() != savedChanges_) {
        savedChanges_ = bus_->changeCount();
        bus_->saveState(statePath_);
    }
}

// Takes entries in due-time order, and in insertion order when times are equal. EINTR retries the
// write. A short write carries on from where it stopped. A full non-blocking master (EAGAIN) or a
// zero-byte write abandons the rest of that entry and moves to the next.
void PtyServer::sendDue(qint64 now)
{
    while (!out_.empty() && out_.begin()->first <= now) {
        const QByteArray bytes = out_.begin()->second;
        out_.erase(out_.begin());
        if (bytes.isEmpty()) {
            log("end", bytes);
            continue;
        }
        log("rep", bytes);
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;   // nobody reads and the line is full: the rest is lost
            done += n;
        }
    }
}

// Returns 1 at once if open() did not succeed. Otherwise it saves the state first, so the file
// exists before any request arrives.
int PtyServer::serve(const volatile std::sig_atomic_t* stop)
{
    if (master_ < 0)
        return 1;
    if (!statePath_.isEmpty()) {
        savedChanges_ = bus_->changeCount();
        bus_->saveState(statePath_);
    }
    sigset_t block, old, waitMask;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigprocmask(SIG_BLOCK, &block, &old);
    // The wait mask is the old mask without SIGINT and SIGTERM. These signals can therefore arrive
    // only inside ppoll, which then fails with EINTR. The loop then re-checks *stop, so a signal
    // landing between the check and the wait cannot be missed.
    waitMask = old;
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);

    const int gap = frameGapMs();
    int rc = 0;
    while (!*stop) {
        qint64 now = Clock::instance().nowMs();
        // Wakes at the earlier of the frame-gap deadline and the first queued output. A value of
        // -1 leaves tsp null, so ppoll waits only for input or a signal. Example: last byte at
        // 1000, gap 5, reply due at 1011 gives a wake at 1005.
        qint64 wake = -1;
        if (!frame_.isEmpty())
            wake = lastByteMs_ + gap;
        if (!out_.empty())
            wake = wake < 0 ? out_.begin()->first : qMin(wake, out_.begin()->first);
        timespec ts{};
        timespec* tsp = nullptr;
        if (wake >= 0) {
            // An overdue deadline becomes a zero timeout, so ppoll returns without waiting.
            const qint64 left = qMax<qint64>(0, wake - now);
            ts.tv_sec = time_t(left / 1000);
            ts.tv_nsec = long(left % 1000) * 1000000L;
            tsp = &ts;
        }
        pollfd p{master_, POLLIN, 0};
        const int r = ::ppoll(&p, 1, tsp, &waitMask);
        if (r < 0 && errno != EINTR) {
            rc = 1;
            break;
        }
        now = Clock::instance().nowMs();
        if (r > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            // Reads at most 4096 bytes per wakeup. Anything left stays readable, so the next ppoll
            // returns at once.
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                frame_.append(buf, int(n));
                lastByteMs_ = now;
            }
        } else if (r > 0 && (p.revents & (POLLERR | POLLHUP))) {
            // Cannot happen while the slave is held open; do not spin if it does.
            ::usleep(10000);
        }
        // Uses the time taken after ppoll, so waking on the timeout closes the frame on that same
        // pass.
        if (!frame_.isEmpty() && now - lastByteMs_ >= gap)
            takeFrame(now);
        sendDue(now);
    }
    // Restores the caller's signal mask, whether the loop stopped on *stop or on a poll error.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return rc;
}
