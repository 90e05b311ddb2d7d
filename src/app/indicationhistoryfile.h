#pragma once
// The CSV history log of live readings, shared by every indication screen
// that keeps a history: Windows-1252 text, CR LF line ends, and the user's
// list separator after every field of the header and of the rows, the last
// one included. Lines without separators (an identification block) may come
// first. Each line is written whole in one call, or not at all, and reaches
// the disk at once.
#include "platform/textfile.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class IndicationHistoryFile {
public:
    // The separator and the decimal symbol of the user's locale, which never
    // are the same character.
    IndicationHistoryFile();
    IndicationHistoryFile(QChar separador, QChar decimal);

    // Takes the separators of the user's locale anew (no log open).
    void separadoresDoUsuario();

    QChar separador() const { return separador_; }
    // The separator written after every field; the locale's list separator
    // unless a text of its own was given (written whole, whatever its length).
    QString textoSeparador() const { return sepTexto_.isEmpty() ? QString(separador_) : sepTexto_; }
    void setTextoSeparador(const QString& s) { sepTexto_ = s; }
    QChar decimal() const { return decimal_; }

    // Creates the file, emptying one that exists; a log open before is closed.
    // False with the reason in *erro when it cannot be created.
    bool criar(const QString& caminho, QString* erro = nullptr);
    bool isOpen() const { return log_.isOpen(); }
    QString caminho() const { return log_.path(); }
    void fechar() { log_.close(); }

    // A line as it is (an identification line).
    bool linha(const QString& texto);
    // Text as it is, without a line end, in one write.
    bool texto(const QString& t);
    // A header or a row: each field followed by the separator.
    bool campos(const QStringList& campos);
    // The text of a header or row line.
    QString textoCampos(const QStringList& campos) const;

    // The date and time fields of a row: the user's short date with a
    // four-digit year, and the 24-hour time "HH:mm:ss".
    static QString textoData(const QDate& d);
    static QString textoHora(const QTime& t);

private:
    QChar separador_;
    QChar decimal_;
    QString sepTexto_;
    AppendLog log_;
};
