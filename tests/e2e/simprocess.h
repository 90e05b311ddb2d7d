#pragma once
// Runs quep-sim on a pseudo-terminal linked as COMn in a temporary start
// directory, for end-to-end tests over a real tty.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SimProcess {
public:
    explicit SimProcess(QStringList args = {}, int port = 1)
    {
        proc_.setProgram(QStringLiteral(QUEP_SIM_BIN));
        proc_.setArguments(QStringList{"--dir", dir_.path(), "--port", QString::number(port)} + args);
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return;
        // Real time: the simulator needs a moment to open its terminal.
        while (!out_.contains("ready") && proc_.waitForReadyRead(5000))
            out_ += proc_.readAllStandardOutput();
    }
    ~SimProcess()
    {
        proc_.terminate();
        if (!proc_.waitForFinished(3000))
            proc_.kill();
    }
    bool ready() const { return out_.contains("ready"); }
    QString dir() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QByteArray output() const { return out_; }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    QByteArray out_;
};
