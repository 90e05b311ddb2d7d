/*
 * Parses line settings texts, holds the process-wide port maker and start directory, and maps a
 * port number to a device name. make uses the installed maker when there is one, else it builds a
 * QtSerialPort.
 */
#include "platform/serialport.h"
#include "platform/qtserialport.h"

#include <QDir>
#include <QFileInfo>

bool LineSettings::parse(const QString& text, LineSettings* out)
{
    // Exactly four fields are needed. For example, " 9600 , E ,7, 2 " gives baud 9600, parity 'e',
    // 7 data bits and 2 stop bits.
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() != 4)
        return false;
    bool ok = false;
    LineSettings s;
    s.baud = f[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return false;
    const QString p = f[1].trimmed().toLower();
    // The size check keeps a field such as "ne" from passing, since it is contained in "neoms".
    if (p.size() != 1 || !QStringLiteral("neoms").contains(p))
        return false;
    s.parity = p[0].toLatin1();
    s.dataBits = f[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    const QString st = f[3].trimmed();
    if (st == QLatin1String("1"))
        s.stopBits = 1;
    else if (st == QLatin1String("2"))
        s.stopBits = 2;
    else
        return false;
    // out is written only on success, so a failed parse leaves it as it was; a null out only
    // checks the text.
    if (out)
        *out = s;
    return true;
}

namespace {
PortFactory::Maker& maker()
{
    static PortFactory::Maker m;
    return m;
}
QString& startDir()
{
    // A static local: the current directory is read on first use, not at program start.
    static QString d = QDir::currentPath();
    return d;
}
} // namespace

std::unique_ptr<SerialPort> PortFactory::make()
{
    // An empty std::function tests false, so after install with an empty maker the real port is
    // built.
    if (maker())
        return maker()();
    return std::make_unique<QtSerialPort>();
}

void PortFactory::install(Maker m)
{
    maker() = std::move(m);
}

void setPortStartDir(const QString& dir)
{
    startDir() = dir;
}

QString portStartDir()
{
    return startDir();
}

QString portDevice(int port, const QString& dir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dir);
    return QStringLiteral("COM%1").arg(port);
#else
    // On other systems port 3 becomes the target of a link named COM3 in dir. Without that link it
    // becomes /dev/ttyS2.
    const QFileInfo link(QDir(dir).filePath(QStringLiteral("COM%1").arg(port)));
    if (link.isSymLink())
        return link.symLinkTarget();
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}
