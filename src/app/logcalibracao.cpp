/*
 * Builds and appends the lines of the monthly calibration log. linha turns an Entrada into its 23
 * items and lays them out with LinhaZonas in print zones. Each number goes through numero, which
 * gives it a sign column and a trailing blank. acrescentar finds the month's file by nomeArquivo
 * and appends through AppendLog. A failed open or write becomes a short Portuguese reason in
 * *erro.
 */
#include "app/logcalibracao.h"

#include "app/zonasimpressao.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace LogCalibracao {

namespace {
QString numero(long long v)
{
    // The sign always takes one column, so the digits line up in every row: -42 gives "-42 " and
    // 42 gives " 42 ".
    return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(v < 0 ? -v : v) + QLatin1Char(' ');
}

QString motivo(FileError e)
{
    // Only NotFound and Access have their own texts; every other code, None included, falls
    // through to the generic write-failure text.
    switch (e) {
    case FileError::NotFound: return QStringLiteral("pasta não encontrada");
    case FileError::Access: return QStringLiteral("acesso negado");
    case FileError::None:
    case FileError::TooLarge:
    case FileError::Other: break;
    }
    return QStringLiteral("falha de gravação");
}

// True when the file ends in the middle of a line.
bool semFimDeLinha(const QString& path)
{
    QFile f(path);
    // A missing or empty file, or one that cannot be opened or sought, counts as ending cleanly,
    // so no extra line end is written.
    if (f.size() == 0 || !f.open(QIODevice::ReadOnly) || !f.seek(f.size() - 1))
        return false;
    char c = 0;
    return f.getChar(&c) && c != '\n' && c != '\r';
}
} // namespace

QString nomeArquivo(const QString& prefixo, const QDate& data)
{
    return prefixo + QString::number(data.year()).rightJustified(4, QLatin1Char('0'))
           + QString::number(data.month()).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".txt");
}

long long milesimos(double graus)
{
    // floor rounds toward minus infinity: 1.2345 degrees gives 1234, but -1.2345 gives -1235, not
    // -1234.
    return (long long)std::floor(1000 * graus);
}

QString linha(const Entrada& e)
{
    QStringList itens;
    // Any value that is not a text goes through toInt and the signed number form, so the 0 of an
    // empty screen becomes " 0 ".
    itens << (e.serie.isText() ? e.serie.toText() : numero(e.serie.toInt()));
    for (long long v : e.valores)
        itens << numero(v);
    itens << numero(e.opcao);
    return LinhaZonas::linha(itens);
}

bool acrescentar(const QString& pasta, const QString& prefixo, const QDate& data, const QString& linha, QString* erro)
{
    // An empty folder means the current directory.
    const QString path = QDir(pasta.isEmpty() ? QDir::currentPath() : pasta).filePath(nomeArquivo(prefixo, data));
    // A last line that lost its line end (an editor) gets one before the new line.
    const QString texto = semFimDeLinha(path) ? QStringLiteral("\r\n") + linha : linha;
    AppendLog log;
    FileError fe = FileError::None;
    if (!log.open(path, &fe)) {
        if (erro)
            *erro = motivo(fe);
        return false;
    }
    if (!log.writeLine(texto)) {
        if (erro)
            *erro = motivo(FileError::Other);
        return false;
    }
    return true;
}

} // namespace LogCalibracao
