/*
 * Checks access-word lookup against a test access file. Each name's test word selects that name
 * and its column, and only the exact word matches. The current word in st.gSenha is compared by
 * name. A missing line, a missing file or an oversized file leaves words unmatched, and a
 * malformed line is passed over. The last test checks the format of the shipped access file.
 */
#include "acessoteste.h"
#include "app/acesso.h"
#include "app/programstate.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AcessoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        st.gDirInicial = dir.path();
        // Each test starts with its own temporary start directory holding a line for every access
        // name, so lookups through st find that file.
        gravarAcessoTeste(dir.path());
    }
    QTemporaryDir dir;
    ProgramState st;
};

TEST_F(AcessoTest, EachWordSelectsItsColumnAndNamesItself)
{
    for (const PalavraAcesso& p : palavrasAcesso()) {
        const QString nome = QString::fromLatin1(p.nome);
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(nomeAcesso(st, palavraTeste(nome)), nome);
        EXPECT_EQ(colunaAcesso(st, palavraTeste(nome)), QString::fromLatin1(p.coluna));
    }
    // The two FAW words share a column; the two reserved words select one
    // that is not in the access table.
    EXPECT_EQ(colunaAcesso(st, palavraTeste("fawLimpar")), "faw");
    EXPECT_EQ(colunaAcesso(st, palavraTeste("reservada2")), "reservada");
}

TEST_F(AcessoTest, OnlyTheExactWordCounts)
{
    const QString w = palavraTeste("calibracao");
    // A changed case, a space before or after, a dropped last character, the empty text and the
    // bare name without its "w-" prefix must all miss.
    for (const QString& outra : {w.toUpper(), QStringLiteral(" ") + w, w + QStringLiteral(" "), w.left(w.size() - 1),
                                 QString(), QStringLiteral("calibracao")}) {
        SCOPED_TRACE(outra.toStdString());
        EXPECT_EQ(colunaAcesso(st, outra), kSemPalavra);
        EXPECT_TRUE(nomeAcesso(st, outra).isEmpty());
    }
}

TEST_F(AcessoTest, SenhaEComparesTheCurrentWordWithOneName)
{
    EXPECT_FALSE(senhaE(st, "fabrica"));   // unset
    EXPECT_EQ(colunaSenha(st), kSemPalavra);

    st.gSenha = palavraTeste("fawLimpar");
    EXPECT_TRUE(senhaE(st, "fawLimpar"));
    EXPECT_FALSE(senhaE(st, "faw"));
    EXPECT_EQ(colunaSenha(st), "faw");

    st.gSenha = palavraTeste("configuracao");
    EXPECT_TRUE(senhaE(st, "configuracao"));
    EXPECT_FALSE(senhaE(st, "fabrica"));
    EXPECT_FALSE(senhaE(st, "noSuchName"));

    st.gSenha = QString();
    EXPECT_FALSE(senhaE(st, "configuracao"));
}

TEST_F(AcessoTest, WithoutTheFileOrItsLineNoWordMatches)
{
    gravarAcessoTeste(dir.path(), {"fabrica"});
    st.gSenha = palavraTeste("fabrica");
    EXPECT_FALSE(senhaE(st, "fabrica"));
    EXPECT_EQ(colunaSenha(st), kSemPalavra);
    // Leaving out one name's line does not affect the others.
    EXPECT_EQ(colunaAcesso(st, palavraTeste("word")), "word");

    QFile::remove(arquivoAcesso(st));
    st.gSenha = palavraTeste("word");
    EXPECT_EQ(colunaSenha(st), kSemPalavra);
    EXPECT_FALSE(senhaE(st, "word"));
}

TEST_F(AcessoTest, AFileFarLargerThanAnyWordListIsRefusedUnreadWithABox)
{
    ScriptedDialogService dlg;
    DialogService::install(&dlg);
    // The valid words, then 100 MB more: nothing of it is read.
    {
        QFile f(arquivoAcesso(st));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // resize pads with zero bytes up to 100 << 20 bytes. Refusal therefore depends on size
        // alone, and exactly one message box is expected, ending with the file's native path.
        ASSERT_TRUE(f.resize(100 << 20));
    }
    EXPECT_EQ(colunaAcesso(st, palavraTeste("word")), kSemPalavra);
    ASSERT_EQ(dlg.count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg.lastMsg().text.endsWith(QDir::toNativeSeparators(arquivoAcesso(st))));
    DialogService::install(nullptr);
}

TEST_F(AcessoTest, MalformedLinesArePassedOver)
{
    QFile f(arquivoAcesso(st));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // A second, broken line for a name already there does not replace it; a
    // line with a short hash or the wrong number of fields counts for nothing.
    f.write("word,00,11\r\nword\r\nrelatorio,aa,bb,cc\r\n");
    f.close();
    // The earlier good "word" line still counts, and the good "relatorio" line from the test file
    // is unaffected by the four-field line.
    EXPECT_EQ(colunaAcesso(st, palavraTeste("word")), "word");
    EXPECT_EQ(colunaAcesso(st, palavraTeste("relatorio")), "relatorio");
}

TEST(AcessoArquivo, ShippedFileHoldsOneSaltedHashPerName)
{
    const auto texto = readTextFile(QStringLiteral(QUEP_DATA_DIR "/Acesso.cnf"));
    ASSERT_TRUE(texto);
    const QStringList linhas = splitLines(*texto);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.first().startsWith('#'));

    QSet<QString> nomes, sais;
    // Each line after the comment header must hold a word name, a 32-digit lower-case hex salt and
    // a 64-digit hex hash. No name or salt may repeat, and the names must be exactly those of
    // palavrasAcesso().
    const QRegularExpression formato(QStringLiteral("^(\\w+),([0-9a-f]{32}),([0-9a-f]{64})$"));
    for (const QString& l : linhas.mid(1)) {
        const auto m = formato.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        EXPECT_FALSE(nomes.contains(m.captured(1)));
        EXPECT_FALSE(sais.contains(m.captured(2)));
        nomes.insert(m.captured(1));
        sais.insert(m.captured(2));
    }
    QSet<QString> esperados;
    for (const PalavraAcesso& p : palavrasAcesso())
        esperados.insert(QString::fromLatin1(p.nome));
    EXPECT_EQ(nomes, esperados);
}
