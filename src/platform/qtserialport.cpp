#include "platform/qtserialport.h"
#include "platform/clock.h"

#include <QElapsedTimer>
#include <cstring>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSet>
#include <QThread>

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
} // namespace

QtSerialPort::QtSerialPort(QObject* parent) : SerialPort(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        held_ = true;
        emit received();
        Clock::instance().poke();
    });
}

QtSerialPort::~QtSerialPort()
{
    close();
}

PortError QtSerialPort::open(int port, const QString& settings)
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
    device_ = portDevice(port, portStartDir());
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
    port_.clear(QSerialPort::AllDirections);
#ifdef Q_OS_UNIX
    fd_ = int(port_.handle());
#endif
    return PortError::None;
}

void QtSerialPort::close()
{
    if (!port_.isOpen())
        return;
    // Let what is still to be sent leave the line first.
    waitForBytesWritten(int(settings_.msFor(bytesToWrite())) + 50);
    openDevices().remove(canonical(device_));
    port_.close();
    fd_ = -1;
    held_ = false;
    queued_ = false;
    rx_.clear();
}

void QtSerialPort::clearInput()
{
    // Empties the driver's queue and both buffers.
    rx_.resize(0);
#ifdef Q_OS_UNIX
    if (fd_ >= 0 && !held_) {
        ::tcflush(fd_, TCIFLUSH);
        return;
    }
#endif
    held_ = false;
    if (port_.isOpen())
        port_.clear(QSerialPort::Input);
}

void QtSerialPort::take()
{
    if (!held_)
        return;
    held_ = false;
    if (port_.bytesAvailable() > 0)
        rx_.append(port_.readAll());
}

int QtSerialPort::readDriver()
{
#ifdef Q_OS_UNIX
    take();
    const qsizetype had = rx_.size();
    constexpr int kChunk = 4096;
    rx_.resize(had + kChunk);
    ssize_t n;
    do {
        n = ::read(fd_, rx_.data() + had, kChunk);
    } while (n < 0 && errno == EINTR);
    rx_.resize(had + qMax<ssize_t>(n, 0));
    if (n <= 0)
        return 0;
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
    // A copy for the caller; the buffer keeps its memory for the next reply.
    QByteArray out(rx_.constData(), rx_.size());
    rx_.resize(0);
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
        if (::poll(&p, 1, qMax(0, ms)) <= 0 || !(p.revents & POLLIN))
            return false;
        return readDriver() > 0;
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
