// The access words: a typed word checked against an access-word file. The
// input is the typed word (UTF-8) up to the first 0 byte, then the file
// Acesso.cnf. Whatever the file holds, the word names at most one access word,
// the same one by every way the screens ask, and the column of that word.
#include "app/acesso.h"
#include "app/programstate.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray b = fuzz::bytes(data, size);
    const qsizetype fim = b.indexOf('\0');
    const QString palavra = QString::fromUtf8(fim < 0 ? b : b.left(fim));
    fuzz::writeScratch(QStringLiteral("Acesso.cnf"), fim < 0 ? QByteArray() : b.mid(fim + 1));

    ProgramState st;
    st.gDirInicial = fuzz::scratch();
    st.gSenha = Valor(palavra);
    const QString nome = nomeAcesso(st, palavra);
    // The word is the first access word, in the order of the rules, that it
    // matches: no word before it matches, and it does.
    QString coluna = QLatin1String(kSemPalavra);
    bool antes = true;
    for (const PalavraAcesso& p : palavrasAcesso()) {
        const QString n = QLatin1String(p.nome);
        const bool e = senhaE(st, n);
        if (nome == n) {
            FUZZ_CHECK(e, palavra.toUtf8(), n.toUtf8());
            coluna = QLatin1String(p.coluna);
            antes = false;
        } else if (antes) {
            FUZZ_CHECK(!e, palavra.toUtf8(), n.toUtf8());
        }
    }
    FUZZ_CHECK(nome.isEmpty() || !antes, nome.toUtf8());
    FUZZ_CHECK(colunaAcesso(st, palavra) == coluna && colunaSenha(st) == coluna, palavra.toUtf8(), coluna.toUtf8());
    return 0;
}
