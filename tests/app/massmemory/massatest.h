/*
 * Runs a Python helper script on a written CSV file with the given separator. The script's JSON
 * output, an array of rows under "linhas" and a "crlf" flag, is turned into a CsvLido. If the
 * script takes over 60 seconds or exits nonzero, a test failure is recorded with its error output,
 * and the result has ok false and no rows.
 */
#pragma once
// Reading a mass-memory CSV file back with Python's csv module.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace massatest {

struct CsvLido {
    std::vector<QStringList> linhas;
    bool crlf = false;
    bool ok = false;
};

inline CsvLido lerCsv(const QString& caminho, QChar separador)
{
    CsvLido out;
    QProcess py;
    py.start("python3", {QStringLiteral(QUEP_DATA_DIR "/../tests/app/massmemory/ler_massa.py"), caminho,
                         QString(separador)});
    if (!py.waitForFinished(60000) || py.exitCode() != 0) {
        ADD_FAILURE() << py.readAllStandardError().constData();
        return out;
    }
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    for (const QJsonValue& l : o["linhas"].toArray()) {
        QStringList campos;
        for (const QJsonValue& c : l.toArray())
            campos << c.toString();
        out.linhas.push_back(campos);
    }
    out.crlf = o["crlf"].toBool();
    out.ok = true;
    return out;
}

} // namespace massatest
