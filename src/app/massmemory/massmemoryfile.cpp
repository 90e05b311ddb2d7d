/*
 * Writes the mass-memory CSV through a QSaveFile held in arquivo_. criar opens it, and cabecalho
 * and registro send each line through escrever as Windows-1252 with CR LF. fechar then commits the
 * file into place, or descartar drops it. One short write sets falhou_; every later line is then
 * refused, and fechar discards the temporary file instead of committing it.
 */
#include "app/massmemory/massmemoryfile.h"

#include "app/zonasimpressao.h"
#include "platform/cp1252.h"
#include "platform/locale.h"

#include <QFileInfo>

MassMemoryFile::MassMemoryFile() : MassMemoryFile(listSeparator()) {}

MassMemoryFile::MassMemoryFile(QChar separador) : separador_(separador) {}

MassMemoryFile::MassMemoryFile(const QString& separador) : separador_(separador) {}

MassMemoryFile::~MassMemoryFile()
{
    // A file still open when its reader goes away keeps what was written.
    if (arquivo_)
        fechar();
}

bool MassMemoryFile::criar(const QString& caminho, QString* erro)
{
    descartar();
    caminho_ = caminho;
    falhou_ = false;
    registros_ = 0;
    auto f = std::make_unique<QSaveFile>(caminho);
    // Without the direct-write fallback, a folder where no temporary file can be made gives a
    // failed open instead of overwriting the old file in place.
    f->setDirectWriteFallback(false);
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || info.isDir() || !f->open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = caminho.isEmpty() || info.isDir() ? QString() : f->errorString();
        return false;
    }
    arquivo_ = std::move(f);
    return true;
}

QString MassMemoryFile::textoCampos(const QStringList& campos) const
{
    QString s;
    for (const QString& c : campos) {
        s += c;
        // The separator follows every field, the last included, so an empty list gives an empty
        // text.
        s += separador_;
    }
    return s;
}

QString MassMemoryFile::textoNomes(const QStringList& nomes) const
{
    return textoCampos(QStringList{QStringLiteral("Data"), QStringLiteral("Hora")} + nomes);
}

QString MassMemoryFile::textoUnidades(const QStringList& unidades, bool zona) const
{
    if (!zona)
        return textoCampos(QStringList{QStringLiteral("_"), QStringLiteral("_")} + unidades);
    // With zona, the first "_" and its separator fill one print zone, so the second "_" starts the
    // next one; the units follow bare.
    return LinhaZonas().campo(QStringLiteral("_") + separador_).fim(QStringLiteral("_") + separador_).texto()
        + textoCampos(unidades);
}

bool MassMemoryFile::escrever(const QString& linha)
{
    if (!arquivo_ || falhou_)
        return false;
    const QByteArray b = cp1252::encode(linha) + "\r\n";
    if (arquivo_->write(b) != b.size()) {
        falhou_ = true;
        return false;
    }
    return true;
}

bool MassMemoryFile::cabecalho(const QStringList& nomes, const QStringList& unidades, bool zona)
{
    return escrever(textoNomes(nomes)) && escrever(textoUnidades(unidades, zona));
}

bool MassMemoryFile::registro(const QStringList& campos)
{
    if (!escrever(textoCampos(campos)))
        return false;
    ++registros_;
    return true;
}

bool MassMemoryFile::fechar(QString* erro)
{
    if (!arquivo_)
        return false;
    std::unique_ptr<QSaveFile> f = std::move(arquivo_);
    if (falhou_) {
        if (erro)
            *erro = f->errorString();
        // cancelWriting before commit makes QSaveFile drop the temporary file and leave the target
        // untouched, so commit returns false here.
        f->cancelWriting();
        f->commit();
        return false;
    }
    const bool ok = f->commit();
    if (!ok && erro)
        *erro = f->errorString();
    return ok;
}

void MassMemoryFile::descartar()
{
    if (!arquivo_)
        return;
    arquivo_->cancelWriting();
    arquivo_->commit();
    arquivo_.reset();
}
