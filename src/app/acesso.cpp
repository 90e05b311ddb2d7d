#include "app/acesso.h"

#include "app/programstate.h"
#include "platform/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QtDebug>

namespace {

const QString kArquivo = QStringLiteral("Acesso.cnf");

struct Entrada {
    QByteArray salt;
    QByteArray hash;
};

// The entries of the access-word file by name. A line is "name,salt,hash"
// with salt and hash in hex; lines beginning with "#" are comments. A line
// that cannot be read is passed over; the first line of a name counts.
QHash<QString, Entrada> lerEntradas(const ProgramState& st)
{
    QHash<QString, Entrada> entradas;
    constexpr qint64 kMaxBytes = 64 * 1024;   // a few dozen lines of about 110 bytes
    const auto bytes = readFileBytes(arquivoAcesso(st), nullptr, kMaxBytes);
    if (!bytes)
        return entradas;
    const QStringList linhas = splitLines(QString::fromLatin1(*bytes));
    for (const QString& linha : linhas) {
        const QString l = linha.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QStringList campos = l.split(QLatin1Char(','));
        if (campos.size() != 3)
            continue;
        const QString nome = campos[0].trimmed();
        Entrada e{QByteArray::fromHex(campos[1].trimmed().toLatin1()),
                  QByteArray::fromHex(campos[2].trimmed().toLatin1())};
        if (nome.isEmpty() || e.hash.size() != 32 || entradas.contains(nome))
            continue;
        entradas.insert(nome, e);
    }
    return entradas;
}

// Compares two hashes in time that does not depend on where they differ.
bool iguais(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

bool confere(const Entrada& e, const QString& palavra)
{
    return iguais(hashAcesso(e.salt, palavra), e.hash);
}

bool nomeConhecido(const QString& nome)
{
    for (const PalavraAcesso& p : palavrasAcesso())
        if (nome == QLatin1String(p.nome))
            return true;
    return false;
}

} // namespace

const std::vector<PalavraAcesso>& palavrasAcesso()
{
    static const std::vector<PalavraAcesso> palavras = {
        {"fabrica", "fabrica"},                 // the factory access code: everything
        {"calibracao", "calibracao"},           // calibration menus
        {"reservada1", "reservada"},            // changes nothing
        {"configuracao", "configuracao"},       // resets, digital outputs, configure buttons
        {"diagnostico", "diagnostico"},         // indication with diagnostics
        {"reservada2", "reservada"},            // changes nothing
        {"consumoGeracao", "consumoGeracao"},   // consumption / generation setting
        {"word", "word"},                       // word-format setting
        {"ferramentas", "ferramentas"},         // Modbus tools
        {"faw", "faw"},                         // FAW 30 counters
        {"fawLimpar", "faw"},                   // FAW 30 counters, with clearing
        {"relatorio", "relatorio"},             // KAV report
        {"loopPux96", "loopPux96"},             // PUX96 default display loop
    };
    return palavras;
}

QString arquivoAcesso(const ProgramState& st)
{
    return QDir(st.gDirInicial).filePath(kArquivo);
}

QByteArray hashAcesso(const QByteArray& salt, const QString& palavra)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(palavra.toUtf8());
    return h.result();
}

QString nomeAcesso(const ProgramState& st, const QString& palavra)
{
    const QHash<QString, Entrada> entradas = lerEntradas(st);
    for (const PalavraAcesso& p : palavrasAcesso()) {
        const auto it = entradas.constFind(QLatin1String(p.nome));
        if (it != entradas.cend() && confere(*it, palavra))
            return QLatin1String(p.nome);
    }
    return QString();
}

QString colunaAcesso(const ProgramState& st, const QString& palavra)
{
    const QString nome = nomeAcesso(st, palavra);
    for (const PalavraAcesso& p : palavrasAcesso())
        if (nome == QLatin1String(p.nome))
            return QLatin1String(p.coluna);
    return QLatin1String(kSemPalavra);
}

QString colunaSenha(const ProgramState& st)
{
    if (st.gSenha.isUnset())
        return QLatin1String(kSemPalavra);
    return colunaAcesso(st, st.gSenha.toText());
}

bool senhaE(const ProgramState& st, const QString& nome)
{
    if (!nomeConhecido(nome)) {
        qWarning("senhaE: no access word is named %s", qPrintable(nome));
        return false;
    }
    if (st.gSenha.isUnset())
        return false;
    const QHash<QString, Entrada> entradas = lerEntradas(st);
    const auto it = entradas.constFind(nome);
    return it != entradas.cend() && confere(*it, st.gSenha.toText());
}
