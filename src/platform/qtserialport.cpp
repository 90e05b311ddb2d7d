#include "platform/qtserialport.h"
#include "platform/clock.h"

#include <QElapsedTimer>
#include <cstring>
#include <QEvent>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <functional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {
// Devices this program holds open. A port is exclusive: a second screen may not
// open what the first holds (the operating system does not refuse it to root).
QSet<QString>& openDevices()
{
    static QSet<QString> s;
    return s;
}

QString canonical(const QString& device)
{
    const QString c = QFileInfo(device).canonicalFilePath();
    return c.isEmpty() ? device : c;
}

// Calls `read` when the event loop finds the device readable, straight from
// the notice rather than through the notifier's signals.
class Reader : public QSocketNotifier {
public:
    Reader(qintptr fd, std::function<void()> read, QObject* parent)
        : QSocketNotifier(fd, QSocketNotifier::Read, parent), read_(std::move(read))
    {
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::SockAct)
            return QSocketNotifier::event(e);
        read_();
        return true;
    }

private:
    std::function<void()> read_;
};
} // namespace

QtSerialPort::QtSerialPort(QObject* parent) : SerialPort(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        held_ = true;
        emit received();
        Clock::instance().poke();
    });
    // A device that has gone makes the port object fail: the port closes
    // rather than be reported readable without end. Other failures (a read
    // that found the bytes already taken) leave it as it is.
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError || !port_.isOpen())
            return;
        if (hungUp())
            lose();
        else
            port_.clearError();
    });
}

QtSerialPort::~QtSerialPort()
{
    close();
}

PortError QtSerialPort::open(int port, const QString& settings)
{
    return openDevice(port, settings, portDevice(port, portStartDir()));
}

PortError QtSerialPort::openDevice(int port, const QString& settings, const QString& device)
{
    close();
    error_.clear();
    if (port < 1 || settings.trimmed().isEmpty()) {
        error_ = tr("The serial port is not configured.");
        return PortError::NotConfigured;
    }
    if (!LineSettings::parse(settings, &settings_)) {
        error_ = tr("Invalid port settings \"%1\".").arg(settings);
        return PortError::InvalidSettings;
    }
    number_ = port;
    device_ = device;
    const QString key = canonical(device_);
    if (openDevices().contains(key)) {
        error_ = tr("%1 (COM%2) is already open.").arg(device_).arg(port);
        return PortError::AlreadyOpen;
    }
    if (!QFileInfo::exists(device_)) {
        error_ = tr("%1 (COM%2) does not exist.").arg(device_).arg(port);
        return PortError::NoSuchPort;
    }
    port_.setPortName(device_);
    port_.setBaudRate(settings_.baud);
    port_.setDataBits(QSerialPort::DataBits(settings_.dataBits));
    switch (settings_.parity) {
    case 'e': port_.setParity(QSerialPort::EvenParity); break;
    case 'o': port_.setParity(QSerialPort::OddParity); break;
    case 'm': port_.setParity(QSerialPort::MarkParity); break;
    case 's': port_.setParity(QSerialPort::SpaceParity); break;
    default: port_.setParity(QSerialPort::NoParity); break;
    }
    port_.setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        const auto err = port_.error();
        if (err == QSerialPort::DeviceNotFoundError) {
            error_ = tr("%1 (COM%2) does not exist.").arg(device_).arg(port);
            return PortError::NoSuchPort;
        }
        if (err == QSerialPort::PermissionError) {
#ifdef Q_OS_UNIX
            if (::access(device_.toLocal8Bit().constData(), R_OK | W_OK) != 0 && errno == EACCES) {
                error_ = tr("Permission denied on %1 (COM%2). Add your user to the dialout group "
                            "(sudo usermod -aG dialout $USER) and log in again.").arg(device_).arg(port);
                return PortError::PermissionDenied;
            }
#endif
            error_ = tr("%1 (COM%2) is in use by another program.").arg(device_).arg(port);
            return PortError::AlreadyOpen;
        }
        error_ = tr("%1 (COM%2) cannot be opened: %3").arg(device_, QString::number(port), port_.errorString());
        return PortError::Other;
    }
    openDevices().insert(key);
    key_ = key;
    port_.clear(QSerialPort::AllDirections);
#ifdef Q_OS_UNIX
    fd_ = int(port_.handle());
    if (fd_ >= 0) {
        muteObjectReader();
        reader_ = new Reader(qintptr(fd_), [this] { readDriver(); }, this);
    }
#endif
    return PortError::None;
}

void QtSerialPort::close()
{
    release(true);
}

void QtSerialPort::release(bool drain)
{
    if (!port_.isOpen())
        return;
    if (reader_) {
        // Possibly called from the reader's own notice: deleted afterwards.
        reader_->setEnabled(false);
        reader_->deleteLater();
        reader_ = nullptr;
    }
    // Let what is still to be sent leave the line first.
    if (drain)
        waitForBytesWritten(int(settings_.msFor(bytesToWrite())) + 50);
    // By the name it was held under: a device that has gone has no
    // canonical name any more.
    openDevices().remove(key_);
    key_.clear();
    fd_ = -1;   // a failure the port object reports while closing is no loss
    port_.close();
    held_ = false;
    queued_ = false;
    rx_.clear();
}

void QtSerialPort::lose()
{
    if (!port_.isOpen())
        return;
    release(false);
    error_ = tr("%1 (COM%2) is no longer available.").arg(device_).arg(number_);
    emit lost();
    Clock::instance().poke();
}

bool QtSerialPort::hungUp() const
{
#ifdef Q_OS_UNIX
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    return port_.error() == QSerialPort::ResourceError;
#endif
}

void QtSerialPort::muteObjectReader()
{
    const auto notifiers = port_.findChildren<QSocketNotifier*>();
    for (QSocketNotifier* n : notifiers)
        if (n->type() == QSocketNotifier::Read)
            n->setEnabled(false);
}

void QtSerialPort::clearInput()
{
    // Empties the driver's queue and both buffers.
    rx_.clear();
#ifdef Q_OS_UNIX
    if (fd_ >= 0 && !held_) {
        ::tcflush(fd_, TCIFLUSH);
        return;
    }
#endif
    held_ = false;
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Input);
        muteObjectReader();
    }
}

void QtSerialPort::take()
{
    if (!held_)
        return;
    held_ = false;
    if (port_.bytesAvailable() > 0) {
        rx_.append(port_.readAll());
        muteObjectReader();
    }
}

int QtSerialPort::readDriver()
{
#ifdef Q_OS_UNIX
    if (fd_ < 0)
        return 0;
    take();
    // Read through a buffer on the stack: the bytes join the port's buffer
    // with one append; a reply leaves with its buffer (readAll), and the
    // next one starts a new one.
    constexpr int kChunk = 512;
    char chunk[kChunk];
    ssize_t total = 0;
    ssize_t n;
    int err = 0;
    do {
        do {
            n = ::read(fd_, chunk, kChunk);
        } while (n < 0 && errno == EINTR);
        err = errno;
        if (n > 0) {
            rx_.append(chunk, n);
            total += n;
        }
    } while (n == kChunk);
    if (total == 0) {
        // The end of the file on a terminal is a hang-up; nothing to read
        // (the bytes were taken already) is not.
        if (n == 0 || (err != EAGAIN && err != EWOULDBLOCK && hungUp()))
            lose();
        return 0;
    }
    n = total;
    if (listeners_ > 0)
        emit received();
    Clock::instance().poke();
    return int(n);
#else
    return 0;
#endif
}

int QtSerialPort::bytesAvailable()
{
    take();
    return int(rx_.size());
}

QByteArray QtSerialPort::readAll()
{
    take();
    QByteArray out;
    out.swap(rx_);   // the caller takes the buffer itself, without a copy
    return out;
}

int QtSerialPort::peek(char* data, int max)
{
    take();
    const int n = int(qMin<qsizetype>(qMax(0, max), rx_.size()));
    std::memcpy(data, rx_.constData(), size_t(n));
    return n;
}

void QtSerialPort::skip(int n)
{
    take();
    rx_.remove(0, qMin<qsizetype>(qMax(0, n), rx_.size()));
}

void QtSerialPort::write(const QByteArray& bytes)
{
    if (!port_.isOpen() || bytes.isEmpty())
        return;
    qint64 done = 0;
#ifdef Q_OS_UNIX
    // Nothing queued: straight to the driver, without the port's write queue
    // and its notifier. What the driver does not take now is queued.
    if (queued_ && port_.bytesToWrite() == 0)
        queued_ = false;
    if (fd_ >= 0 && !queued_) {
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && hungUp()) {
                lose();
                return;
            }
            if (n <= 0)
                break;
            done += n;
        }
        if (done == bytes.size())
            return;
        queued_ = true;
    }
#endif
    port_.write(bytes.constData() + done, bytes.size() - done);
    port_.flush();   // hand the bytes to the driver now, not at the next event
}

int QtSerialPort::bytesToWrite()
{
    if (!port_.isOpen())
        return 0;
    int pending = int(port_.bytesToWrite());
#ifdef Q_OS_UNIX
    int queued = 0;
    if (::ioctl(int(port_.handle()), TIOCOUTQ, &queued) == 0)
        pending += queued;
#endif
    return pending;
}

void QtSerialPort::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&SerialPort::received))
        ++listeners_;
}

void QtSerialPort::disconnectNotify(const QMetaMethod& signal)
{
    // An invalid method: every connection of this object went at once.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&SerialPort::received))
        listeners_ = signal.isValid() ? qMax(0, listeners_ - 1) : int(receivers(SIGNAL(received())));
}

bool QtSerialPort::waitForReadyRead(int ms)
{
#ifdef Q_OS_UNIX
    if (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, qMax(0, ms)) <= 0 || p.revents == 0)
            return false;
        return readDriver() > 0;   // a hang-up closes the port there
    }
#endif
    return port_.isOpen() && port_.waitForReadyRead(ms);
}

void QtSerialPort::waitForBytesWritten(int ms)
{
    if (!port_.isOpen())
        return;
    QElapsedTimer t;
    t.start();
    while (port_.bytesToWrite() > 0 && t.elapsed() < ms)
        port_.waitForBytesWritten(int(ms - t.elapsed()));
#ifdef Q_OS_UNIX
    // The driver's own queue: sleep for the time its bytes take on the line.
    const int queued = bytesToWrite();
    if (queued > 0 && t.elapsed() < ms)
        QThread::msleep(quint64(qMin<qint64>(ms - t.elapsed(), qint64(settings_.msFor(queued)) + 1)));
#endif
}
