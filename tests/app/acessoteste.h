#pragma once
// Test access words: an access-word file in a start directory whose word for
// each name is "w-" followed by the name, so tests type words they know
// without the program's own words appearing anywhere.
#include "app/acesso.h"

#include <QDir>
#include <QFile>
#include <QString>

inline QString palavraTeste(const QString& nome)
{
    return QStringLiteral("w-") + nome;
}

// Writes dir/Acesso.cnf with a test word for every access name; names in
// omitir get no line.
inline void gravarAcessoTeste(const QString& dir, const QStringList& omitir = {})
{
    QByteArray texto = "# test access words: name,salt,hash\r\n";
    int n = 0;
    for (const PalavraAcesso& p : palavrasAcesso()) {
        const QString nome = QString::fromLatin1(p.nome);
        if (omitir.contains(nome))
            continue;
        const QByteArray salt = QByteArray::number(++n).repeated(4);
        texto += nome.toLatin1() + ',' + salt.toHex() + ',' + hashAcesso(salt, palavraTeste(nome)).toHex()
                 + "\r\n";
    }
    QFile f(QDir(dir).filePath(QStringLiteral("Acesso.cnf")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(texto);
}
