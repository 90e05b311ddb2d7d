#pragma once
// Access words: the words that unlock the factory and service functions.
//
// The words themselves are not in the program. They live in the file
// "Acesso.cnf" in the start directory, one line per word, each as a name, a
// salt and the SHA-256 hash of the salt followed by the word (see
// arquivoAcesso). A typed word is hashed with each salt and compared; every
// comparison of the access word in the program goes through this header.
//
// Each word has a name (fabrica, configuracao, ...) by which screens ask for
// it, and selects one column of the main window's access table. Two words
// select the same column ("faw"), two select a column that changes nothing
// ("reservada"), and a word that matches none selects the column "nenhuma".
#include <QByteArray>
#include <QString>
#include <vector>

struct ProgramState;

// One access word: its name and the access-table column it selects.
struct PalavraAcesso {
    const char* nome;
    const char* coluna;
};

// The access words in the order the menu rules compare them.
const std::vector<PalavraAcesso>& palavrasAcesso();

// The column selected by no word: unset, empty, or matching no access word.
inline constexpr const char* kSemPalavra = "nenhuma";

// The access-word file in the start directory.
QString arquivoAcesso(const ProgramState& st);

// SHA-256 of the salt bytes followed by the word in UTF-8.
QByteArray hashAcesso(const QByteArray& salt, const QString& palavra);

// The name of the access word that palavra is (exact, case-sensitive), or an
// empty text when it is none of them (or the access-word file is missing).
QString nomeAcesso(const ProgramState& st, const QString& palavra);

// The access-table column that palavra selects; kSemPalavra for no word.
QString colunaAcesso(const ProgramState& st, const QString& palavra);

// The column that the current access word gSenha selects.
QString colunaSenha(const ProgramState& st);

// Whether the current access word gSenha is the named word ("fabrica",
// "configuracao", "fawLimpar", ...). An unset gSenha is no word.
bool senhaE(const ProgramState& st, const QString& nome);
