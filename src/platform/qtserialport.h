#pragma once
// The real serial port, over QSerialPort. QSerialPort opens, sets up and
// closes the device; where the system allows, the bytes of an exchange go to
// and come from the driver directly, which keeps an exchange to a few system
// calls: the event loop reports the device readable to this port's own
// reader, which takes the bytes and wakes the wait that needs them.
#include "platform/serialport.h"

#include <QSerialPort>

class QSocketNotifier;

class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    PortError open(int port, const QString& settings) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    QString errorText() const override { return error_; }
    LineSettings lineSettings() const override { return settings_; }

    void clearInput() override;
    int bytesAvailable() override;
    QByteArray readAll() override;
    int peek(char* data, int max) override;
    void skip(int n) override;
    void write(const QByteArray& bytes) override;
    int bytesToWrite() override;
    bool waitForReadyRead(int ms) override;
    void waitForBytesWritten(int ms) override;

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    PortError openDevice(int port, const QString& settings, const QString& device);
    // Moves what the port object has buffered into rx_, behind what is there.
    void take();
    // Reads what the driver holds into rx_, without waiting; the count read.
    // A device that has gone is closed here.
    int readDriver();
    // Closes the device and drops what was buffered; drain lets what is
    // still to be sent leave the line first.
    void release(bool drain);
    // The device has gone (hung up, or its descriptor is dead): the port
    // closes and says so.
    void lose();
    bool hungUp() const;
    // Keeps the port object from reading the device itself, so that the
    // bytes come only through this port's reader.
    void muteObjectReader();

    QSerialPort port_;
    QSocketNotifier* reader_ = nullptr;   // the device is readable
    // Received bytes, in order: those read from the driver directly while a
    // wait blocks, then those the port object read in the event loop.
    QByteArray rx_;
    bool held_ = false;   // the port object may hold bytes not yet in rx_
    int fd_ = -1;         // the device, where the system lets bytes go to it directly
    bool queued_ = false; // bytes may wait in the port object's write queue
    int listeners_ = 0;   // connections to received()
    QString device_;
    int number_ = 0;      // the port number opened
    QString key_;            // the device's name among those this program holds
    QString error_;
    LineSettings settings_;
};
