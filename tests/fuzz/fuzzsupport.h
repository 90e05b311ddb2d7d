#pragma once
// What the fuzz targets share: the input as Qt types, a scratch folder for
// readers that take a path, and a check that ends the run on a finding.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const unsigned char* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One application object for the whole run (timers, the event loop).
inline void app()
{
    static int argc = 1;
    static char name[] = "quep-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// A folder that lives as long as the run.
inline QString scratch()
{
    static QTemporaryDir d;
    return d.path();
}

inline QString writeScratch(const QString& name, const QByteArray& b)
{
    const QString p = QDir(scratch()).filePath(name);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(b);
    return p;
}

inline QByteArray readScratch(const QString& name)
{
    QFile f(QDir(scratch()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] inline void finding(const char* what, const QByteArray& a = {}, const QByteArray& b = {})
{
    std::fprintf(stderr, "FINDING: %s\n", what);
    if (!a.isEmpty())
        std::fprintf(stderr, "  first:  %s\n", a.toHex(' ').constData());
    if (!b.isEmpty())
        std::fprintf(stderr, "  second: %s\n", b.toHex(' ').constData());
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond, ...) \
    do { if (!(cond)) ::fuzz::finding("check failed: " #cond, ##__VA_ARGS__); } while (0)
