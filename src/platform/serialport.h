#pragma once
// What the link needs of a serial port, and nothing more.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Why a port could not be opened. The port dialogs report AlreadyOpen with one
// text (error 8005) and every other kind with another (error 8002).
enum class PortError {
    None,
    NotConfigured,     // no settings text, or the port number is not 1 or more
    InvalidSettings,   // a settings text such as "9600," that names no valid line
    NoSuchPort,        // the device does not exist
    AlreadyOpen,       // this program or another holds the port
    PermissionDenied,  // the user may not open the device
    Other
};

// Parsed form of a settings text such as "9600,n,8,2".
struct LineSettings {
    int baud = 0;
    char parity = 'n';   // n, e, o, m, s
    int dataBits = 8;
    int stopBits = 1;    // 1 or 2
    // Reads "baud,parity,data,stop"; false for anything else.
    static bool parse(const QString& text, LineSettings* out);
    // Milliseconds that n characters take on the line (11 bits each).
    double msFor(int chars) const { return baud > 0 ? chars * 11000.0 / baud : 0.0; }
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    // Opens port number `port` (COMn) with a settings text. The error text
    // explains a failure for the user (device path, and a hint about the
    // dialout group when permission is denied).
    virtual PortError open(int port, const QString& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorText() const = 0;
    virtual LineSettings lineSettings() const = 0;

    virtual void clearInput() = 0;            // empty the receive buffer
    virtual int bytesAvailable() = 0;         // bytes in the receive buffer
    virtual QByteArray readAll() = 0;         // take everything buffered
    // Copies up to max buffered bytes without taking them; the count copied,
    // or -1 when the port cannot show them.
    virtual int peek(char* data, int max) { Q_UNUSED(data); Q_UNUSED(max); return -1; }
    // Drops the first n buffered bytes.
    virtual void skip(int n) { Q_UNUSED(n); }
    virtual void write(const QByteArray& bytes) = 0;
    virtual int bytesToWrite() = 0;           // bytes still waiting to be sent
    // Blocks without processing window events until input arrives or ms pass.
    virtual bool waitForReadyRead(int ms) = 0;
    // Blocks until pending output has left, at most ms.
    virtual void waitForBytesWritten(int ms) = 0;

signals:
    void received();   // bytes came in (the receive event)
    void ring();       // the ring line rose (the ring event)
    // The port went away while open (a USB adapter pulled out, the far end
    // of a pseudo-terminal closed). It is closed by then, and errorText()
    // names it.
    void lost();
};

// Makes the ports that screens open: the real one in the program, the
// simulated instruments in tests.
class PortFactory {
public:
    using Maker = std::function<std::unique_ptr<SerialPort>()>;
    static std::unique_ptr<SerialPort> make();
    static void install(Maker m);   // an empty maker restores the real ports
};

// Port number n as a device name: "COMn" on Windows; elsewhere the target of a
// link named "COMn" in the start directory, or /dev/ttyS<n-1> without one.
QString portDevice(int port, const QString& startDir);

// The start directory the port links are looked up in (set once at start-up).
void setPortStartDir(const QString& dir);
QString portStartDir();
