#pragma once
// The real serial port, over QSerialPort.
#include "platform/serialport.h"

#include <QSerialPort>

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

private:
    QSerialPort port_;
    QString device_;
    QString error_;
    LineSettings settings_;
};
