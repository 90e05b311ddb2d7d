/*
 * Implements the history log on top of an append log. The separators come from the user's locale
 * unless they are given. criar turns open failures into English reasons, and the field writers put
 * the separator after each field. textoData widens a two-digit year in the locale's short date
 * format to four digits.
 */
#include "app/indicationhistoryfile.h"

#include "platform/locale.h"

IndicationHistoryFile::IndicationHistoryFile()
    : IndicationHistoryFile(listSeparator(), decimalSeparatorOf(userLocale()))
{
}

IndicationHistoryFile::IndicationHistoryFile(QChar separador, QChar decimal)
    : separador_(separador), decimal_(decimal)
{
}

void IndicationHistoryFile::separadoresDoUsuario()
{
    separador_ = listSeparator();
    decimal_ = decimalSeparatorOf(userLocale());
}

bool IndicationHistoryFile::criar(const QString& caminho, QString* erro)
{
    // An empty path fails with an empty reason, and the log is not opened or closed.
    if (caminho.isEmpty()) {
        if (erro)
            *erro = QString();
        return false;
    }
    FileError e = FileError::None;
    const bool ok = log_.open(caminho, &e, true);
    if (!ok && erro) {
        switch (e) {
        case FileError::NotFound: *erro = QStringLiteral("Path not found"); break;
        case FileError::Access: *erro = QStringLiteral("Path/File access error"); break;
        // Any other failure leaves the reason empty.
        default: *erro = QString(); break;
        }
    }
    return ok;
}

bool IndicationHistoryFile::linha(const QString& texto)
{
    return log_.writeLine(texto);
}

bool IndicationHistoryFile::texto(const QString& t)
{
    return log_.write(t);
}

QString IndicationHistoryFile::textoCampos(const QStringList& campos) const
{
    QString s;
    for (const QString& c : campos) {
        s += c;
        s += textoSeparador();
    }
    return s;
}

bool IndicationHistoryFile::campos(const QStringList& c)
{
    return log_.writeLine(textoCampos(c));
}

QString IndicationHistoryFile::textoData(const QDate& d)
{
    const QLocale l = userLocale();
    QString f = l.dateFormat(QLocale::ShortFormat);
    // For example, "dd/MM/yy" becomes "dd/MM/yyyy". A format that already holds "yyyy" is kept as
    // it is, so it never grows to eight y's.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return l.toString(d, f);
}

QString IndicationHistoryFile::textoHora(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}
