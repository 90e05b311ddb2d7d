/*
 * Tests loading of the language file Idioma.trd from the start directory into the program's texts,
 * and applying those texts to the main window's menu captions. Trd writes such files: a count
 * item, then one group per key in chavesTraducao order holding the key and one text per column,
 * then optionally the fimdoarquivo marker. textoGerado makes each text "key/column", so an
 * expectation can tell which column was loaded. TraducaoTest writes the file in Windows-1252,
 * seeds old texts with preencherAntigos, runs Traducao and checks with verificar where the new
 * texts begin. LegendasPrincipalTest builds a menu tree with design captions and checks which ones
 * aplicarLegendasPrincipal replaces.
 */
#include "app/traducao.h"
#include "platform/cp1252.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every key is seeded with this marker before a read. A key the read leaves alone can then be told
// apart from one it set to empty.
const QString kAntigo = QStringLiteral("antigo");

// The text of key k in language column c of the generated files.
QString textoGerado(const QString& k, int c) { return QStringLiteral("%1/%2").arg(k).arg(c); }

// A translation file: the count item, then each key (quoted) with n texts,
// one group per line, then optionally the end marker.
struct Trd {
    // The count item is kept as raw text, apart from colunas, so tests can write counts that are
    // wrong or not numbers.
    QString contagem = QStringLiteral("4");
    int colunas = 4;
    QStringList chaves = chavesTraducao();
    bool fim = true;

    // For key Msg001 with 4 columns this gives "Msg001","Msg001/1",…,"Msg001/4", every item
    // quoted.
    QString linha(const QString& k) const
    {
        QStringList itens{u'"' + k + u'"'};
        for (int c = 1; c <= colunas; ++c)
            itens << u'"' + textoGerado(k, c) + u'"';
        return itens.join(u',');
    }
    QString texto() const
    {
        QString t = contagem + QStringLiteral("\r\n");
        for (const QString& k : chaves)
            t += linha(k) + QStringLiteral("\r\n");
        if (fim)
            t += QStringLiteral("\"fimdoarquivo\"\r\n");
        return t;
    }
};

} // namespace

class TraducaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        st.gDirInicial = dir.path();
        // Column 3 is the default language for tests that do not set one.
        st.gIdioma = 3;
    }
    // Traducao makes the start directory current, so the test's working directory is restored
    // after each test.
    void TearDown() override { QDir::setCurrent(cwd); }

    void escrever(const QString& texto)
    {
        QFile f(dir.filePath(QStringLiteral("Idioma.trd")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is encoded like the shipped one, so accented texts arrive as Windows-1252
        // bytes.
        f.write(cp1252::encode(texto));
    }
    void preencherAntigos()
    {
        for (const QString& k : chavesTraducao())
            st.textos[k] = kAntigo;
    }
    // Every key from `de` (inclusive) on has text `esperado(k)`; the ones before have `antes(k)`.
    template <class Antes, class Depois>
    void verificar(const QString& de, Antes antes, Depois depois)
    {
        // chegou becomes true at key de and stays true. Keys are split by their order in
        // chavesTraducao, not in the file.
        bool chegou = false;
        for (const QString& k : chavesTraducao()) {
            chegou = chegou || k == de;
            // Every key must be present in textos, even one the read emptied or kept.
            ASSERT_TRUE(st.textos.contains(k)) << k.toStdString();
            EXPECT_EQ(st.texto(k), chegou ? depois(k) : antes(k)) << k.toStdString();
        }
    }
    void verificarTodos(const QString& esperado)
    {
        for (const QString& k : chavesTraducao())
            EXPECT_EQ(st.texto(k), esperado) << k.toStdString();
    }

    QString cwd = QDir::currentPath();
    QTemporaryDir dir;
    ProgramState st;
};

// There are 4 keys Msg001–Msg004 and 209 keys Msg010–Msg218, 213 in all. Index 100 is 4 + (106 -
// 10), hence Msg106.
TEST_F(TraducaoTest, KeysAreMsg001To004ThenMsg010To218)
{
    const QStringList& k = chavesTraducao();
    ASSERT_EQ(k.size(), 213);
    EXPECT_EQ(k.first(), "Msg001");
    EXPECT_EQ(k[3], "Msg004");
    EXPECT_EQ(k[4], "Msg010");
    EXPECT_EQ(k[100], "Msg106");
    EXPECT_EQ(k.last(), "Msg218");
    EXPECT_EQ(QSet<QString>(k.begin(), k.end()).size(), 213);
}

// The expected texts come from a separate regex pass over the shipped file. Only lines with
// exactly five quoted items, a key and four texts, are taken.
TEST_F(TraducaoTest, ShippedFileIsReadFullyInEachOfItsFourLanguages)
{
    // An independent reading of the shipped file: one key per line, every item quoted.
    QFile f(QStringLiteral(QUEP_DATA_DIR "/Idioma.trd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QStringList linhas = cp1252::decode(bytes).split(QStringLiteral("\r\n"));
    QHash<QString, QStringList> colunas;
    static const QRegularExpression aspas(QStringLiteral("\"([^\"]*)\""));
    for (const QString& l : linhas) {
        QStringList itens;
        for (const auto& m : aspas.globalMatch(l))
            itens << m.captured(1);
        if (itens.size() == 5)
            colunas[itens[0]] = itens.mid(1);
    }
    ASSERT_EQ(colunas.size(), 213);

    // As shipped, in Windows-1252, and as many editors save it: UTF-8 after
    // the byte-order mark.
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8 with its mark" : "Windows-1252");
        QFile u(dir.filePath(QStringLiteral("Idioma.trd")));
        ASSERT_TRUE(u.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The second pass writes the byte-order mark and then UTF-8; both encodings must load the
        // same texts.
        u.write(utf8 ? "\xEF\xBB\xBF" + cp1252::decode(bytes).toUtf8() : bytes);
        u.close();
        for (int idioma = 1; idioma <= 4; ++idioma) {
            SCOPED_TRACE(idioma);
            st.textos.clear();
            st.gIdioma = idioma;
            Traducao(st);
            ASSERT_EQ(st.textos.size(), 213);
            for (const QString& k : chavesTraducao()) {
                ASSERT_TRUE(colunas.contains(k)) << k.toStdString();
                EXPECT_EQ(st.texto(k), colunas[k][idioma - 1]) << k.toStdString();
                EXPECT_FALSE(st.texto(k).isEmpty()) << k.toStdString();
            }
        }
        // Decoded, blanks and commas inside quotes kept.
        st.gIdioma = 1;
        Traducao(st);
        EXPECT_EQ(st.texto("Msg001"), QStringLiteral("Português"));
        EXPECT_EQ(st.texto("Msg021"), QStringLiteral(" Ler Configuração"));
        // Msg124 holds the word without the version, so the test appends the version before
        // comparing.
        EXPECT_EQ(st.texto("Msg124") + " 01.31", QStringLiteral("Versão 01.31"));
        EXPECT_TRUE(st.texto("Msg088").contains(QStringLiteral("7,5 GW")));
        st.gIdioma = 2;
        Traducao(st);
        EXPECT_EQ(st.texto("Msg042"), QStringLiteral("&Schließen"));
        st.gIdioma = 4;
        Traducao(st);
        EXPECT_EQ(st.texto("Msg004"), QStringLiteral("Español"));
    }
}

// A language number from 1 to the column count picks that column, whether it is given as a number,
// as text "2" or as 2.0. Zero, beyond the columns, negative, unset or non-numeric values empty
// every text instead of keeping the old ones.
TEST_F(TraducaoTest, LanguageNumberPicksTheColumnOrEmptiesEveryText)
{
    struct Caso {
        int colunas;
        Valor idioma;
        int coluna;   // 0: every text empty
    };
    const Caso casos[] = {
        {5, 5, 5}, {5, 1, 1}, {4, 4, 4}, {3, 3, 3},
        {3, 4, 0}, {4, 5, 0}, {5, 0, 0}, {5, 6, 0}, {5, -1, 0},
        {5, Valor(), 0}, {5, "JEB", 0}, {5, "2", 2}, {5, 2.0, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.colunas << " columns, language " << c.idioma.toText().toStdString());
        Trd trd;
        trd.colunas = c.colunas;
        trd.contagem = QString::number(c.colunas);
        escrever(trd.texto());
        preencherAntigos();
        st.gIdioma = c.idioma;
        Traducao(st);
        if (c.coluna)
            verificar(QStringLiteral("Msg001"), [](auto) { return QString(); },
                      [&](const QString& k) { return textoGerado(k, c.coluna); });
        else
            verificarTodos(QString());
    }
}

// The count must be a whole number from 3 to 5. Otherwise, including an empty item, a quoted word
// or 4.5, every text is emptied.
TEST_F(TraducaoTest, CountOutsideThreeToFiveEmptiesEveryText)
{
    for (const char* contagem : {"2", "6", "0", "", "\"x\"", "4.5"}) {
        SCOPED_TRACE(contagem);
        Trd trd;
        trd.contagem = QString::fromLatin1(contagem);
        escrever(trd.texto());
        preencherAntigos();
        st.gIdioma = 1;
        Traducao(st);
        verificarTodos(QString());
    }
}

// When the first item is already a key and no count is read, nothing changes. This differs from a
// bad count, which empties every text.
TEST_F(TraducaoTest, AFileWithoutTheCountLoadsNothing)
{
    for (bool fim : {true, false}) {
        Trd trd;
        trd.fim = fim;
        QString t = trd.texto();
        // This drops everything through the first line end, which is the count line.
        t.remove(0, t.indexOf(u'\n') + 1);   // begins with the first key
        escrever(t);
        preencherAntigos();
        Traducao(st);
        verificarTodos(kAntigo);
    }
}

// Each key is sought forward from where the last group ended. A missing key takes the search to
// the end of the file, so it and all later keys keep their old text. With Msg101 written first,
// Msg100 is still found past it, but Msg101 is then behind the reading.
TEST_F(TraducaoTest, AMissingOrMisplacedKeyStopsTheReadingThere)
{
    struct Caso {
        const char* nome;
        bool fim;
        QString primeiraAntiga;   // first key that keeps its old text
        std::function<void(QStringList&)> mudar;
    };
    const Caso casos[] = {
        {"Msg100 missing, end marker", true, "Msg100", [](QStringList& k) { k.removeAll("Msg100"); }},
        {"Msg100 missing, no end marker", false, "Msg100", [](QStringList& k) { k.removeAll("Msg100"); }},
        {"Msg101 before Msg100", true, "Msg101", [](QStringList& k) { k.swapItemsAt(k.indexOf("Msg100"), k.indexOf("Msg101")); }},
        {"last key missing", false, "Msg218", [](QStringList& k) { k.removeLast(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Trd trd;
        trd.fim = c.fim;
        c.mudar(trd.chaves);
        escrever(trd.texto());
        preencherAntigos();
        Traducao(st);
        verificar(c.primeiraAntiga, [](const QString& k) { return textoGerado(k, 3); },
                  [](auto) { return kAntigo; });
    }
}

// Keys must match exactly, including case, blanks and digits. The altered Msg050 is not found, so
// Msg050 and every later key keep their old text.
TEST_F(TraducaoTest, KeysAreMatchedExactly)
{
    for (const char* escrita : {"\"msg050\"", "\"MSG050\"", "\"Msg050 \"", "\" Msg050\"", "\"Msg50\""}) {
        SCOPED_TRACE(escrita);
        Trd trd;
        QString t = trd.texto();
        // The pattern includes the following comma, so it replaces only the key item of Msg050's
        // group and not a text such as "Msg050/1".
        t.replace(QStringLiteral("\"Msg050\","), QString::fromLatin1(escrita) + u',');
        escrever(t);
        preencherAntigos();
        Traducao(st);
        verificar(QStringLiteral("Msg050"), [](const QString& k) { return textoGerado(k, 3); },
                  [](auto) { return kAntigo; });
    }
}

// Items are read the same whether quoted or bare, and every line end is just a separator, so the
// layout of a group over lines does not matter. The variants are: bare items, each item on its own
// line, everything on one line with commas, and LF-only line ends.
TEST_F(TraducaoTest, BareKeysAndAnySpreadOverLinesReadTheSame)
{
    Trd trd;
    const QString base = trd.texto();
    QString bare = base;
    for (const QString& k : chavesTraducao())
        bare.replace(u'"' + k + u'"', k);
    bare.replace(QStringLiteral("\"fimdoarquivo\""), QStringLiteral("fimdoarquivo"));
    QString umPorLinha = base;
    umPorLinha.replace(QStringLiteral("\",\""), QStringLiteral("\"\r\n\""));
    QString umaLinha = base;
    umaLinha.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    QString soLf = base;
    soLf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    // Every variant must load column 3 for every key, like the plain file.
    for (const QString& t : {bare, umPorLinha, umaLinha, soLf}) {
        escrever(t);
        preencherAntigos();
        Traducao(st);
        verificar(QStringLiteral("Msg001"), [](auto) { return QString(); },
                  [](const QString& k) { return textoGerado(k, 3); });
    }
}

// While a key is sought, other items are passed over: a stray word, a text beyond the group's
// columns, empty items, a number and a blank line.
TEST_F(TraducaoTest, ItemsBetweenGroupsArePassedOver)
{
    Trd trd;
    QString t = trd.texto();
    // A stray word, a text too many, an empty item, a number and a blank line.
    t.replace(QStringLiteral("\r\n\"Msg011\""), QStringLiteral("\r\nstray\r\n\"Msg011\""));
    t.replace(QStringLiteral("\"Msg050/4\""), QStringLiteral("\"Msg050/4\",\"extra\""));
    t.replace(QStringLiteral("\r\n\"Msg100\""), QStringLiteral("\r\n,,17\r\n\r\n\"Msg100\""));
    escrever(t);
    Traducao(st);
    verificar(QStringLiteral("Msg001"), [](auto) { return QString(); },
              [](const QString& k) { return textoGerado(k, 3); });
}

// Inside a group, fimdoarquivo is an ordinary text, so Msg020 takes it. Where a key is sought it
// ends the reading, so Msg149 is loaded but Msg150 and every later key keep their old text.
TEST_F(TraducaoTest, EndMarkerIsATextInAGroupAndTheEndWhereAKeyIsSought)
{
    Trd trd;
    QString t = trd.texto();
    t.replace(QStringLiteral("\"Msg020/3\""), QStringLiteral("\"fimdoarquivo\""));
    t.replace(QStringLiteral("\r\n\"Msg150\""), QStringLiteral("\r\nfimdoarquivo\r\n\"Msg150\""));
    escrever(t);
    preencherAntigos();
    Traducao(st);
    EXPECT_EQ(st.texto("Msg020"), "fimdoarquivo");
    EXPECT_EQ(st.texto("Msg021"), "Msg021/3");
    EXPECT_EQ(st.texto("Msg149"), "Msg149/3");
    EXPECT_EQ(st.texto("Msg150"), kAntigo);
    EXPECT_EQ(st.texto("Msg218"), kAntigo);
}

// The file ends after Msg120's second text, so that group is short. Msg120 keeps its old text
// while every earlier key takes column 3.
TEST_F(TraducaoTest, AFileCutInsideAGroupKeepsThatKeysOldText)
{
    Trd trd;
    QString t = trd.texto();
    t.truncate(t.indexOf(QStringLiteral("\"Msg120/3\"")));
    escrever(t);
    preencherAntigos();
    Traducao(st);
    verificar(QStringLiteral("Msg120"), [](const QString& k) { return textoGerado(k, 3); },
              [](auto) { return kAntigo; });
}

// Without Idioma.trd in the start directory nothing changes, and a fresh state stays with no texts
// at all. A start directory that does not exist also changes nothing, even though a valid file
// exists elsewhere.
TEST_F(TraducaoTest, NoFileOrNoStartDirectoryChangesNothing)
{
    Traducao(st);
    EXPECT_TRUE(st.textos.isEmpty());   // at start every text stays empty

    preencherAntigos();
    Traducao(st);
    verificarTodos(kAntigo);

    escrever(Trd().texto());
    st.gDirInicial = dir.filePath(QStringLiteral("gone"));
    Traducao(st);
    verificarTodos(kAntigo);
}

// After the read the start directory is the current one. A later read with another language
// replaces the texts again.
TEST_F(TraducaoTest, StartDirectoryBecomesCurrentAndAChangedLanguageRereads)
{
    escrever(Trd().texto());
    QDir::setCurrent(QDir::tempPath());
    st.gIdioma = 1;
    Traducao(st);
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(st.texto("Msg218"), "Msg218/1");

    // A reading that stopped at the end of the file leaves the file free to be
    // replaced and read again.
    Trd cortado;
    cortado.fim = false;
    cortado.chaves.removeAll("Msg100");
    escrever(cortado.texto());
    st.gIdioma = 2;
    // This cut file lacks Msg100 and its end marker. Keys before Msg100 take column 2, while
    // Msg100 and later keys keep the column 1 texts from the first read. Rewriting the file
    // afterwards works, so the earlier read left the file free.
    Traducao(st);
    EXPECT_EQ(st.texto("Msg099"), "Msg099/2");
    EXPECT_EQ(st.texto("Msg100"), "Msg100/1");

    escrever(Trd().texto());
    st.gIdioma = 4;
    Traducao(st);
    verificar(QStringLiteral("Msg001"), [](auto) { return QString(); },
              [](const QString& k) { return textoGerado(k, 4); });
}

// The main window's captions that follow the language.
class LegendasPrincipalTest : public ::testing::Test {
protected:
    // The menu tree has object names and Portuguese design captions. mnusch, mnuInstr and mnuROQ30
    // are not in the caption table.
    void SetUp() override
    {
        janela.setWindowTitle("design title");
        auto* bar = janela.menuBar();
        auto menu = [](QWidget* pai, const char* nome, const char* legenda) {
            auto* m = new QMenu(QString::fromUtf8(legenda), pai);
            m->setObjectName(QString::fromLatin1(nome));
            return m;
        };
        auto item = [](QMenu* m, const char* nome, const char* legenda) {
            QAction* a = m->addAction(QString::fromUtf8(legenda));
            a->setObjectName(QString::fromLatin1(nome));
            return a;
        };
        QMenu* arq = menu(bar, "mnuArq", "Arquivo");
        bar->addMenu(arq);
        item(arq, "mnuAbr", "Abrir");
        item(arq, "mnuSair", "Sair");
        QMenu* conf = menu(bar, "mnuConf", "Configurar");
        bar->addMenu(conf);
        item(conf, "mnuLcnf", "Ler Configuração");
        QMenu* dsp = menu(conf, "mnuCnfDsp", "Configurar Display ");
        conf->addMenu(dsp);
        item(dsp, "mnuDsp1", "Display 1");
        item(dsp, "mnuDsp3", "Display 3");
        QMenu* sd = menu(conf, "mnuCnfSd", "Configurar saída digital");
        conf->addMenu(sd);
        item(sd, "mnuCnfSD4", "Saida Digital 4");
        item(conf, "mnusch", "Procurar");
        QMenu* sair = menu(bar, "mnuSair1", "Sair");
        bar->addMenu(sair);
        item(sair, "mnuSair2", "Sair");
        QMenu* instr = menu(bar, "mnuInstr", "Instrumento");
        bar->addMenu(instr);
        item(instr, "mnuROQ30", "ROQ30    (K47105)");
    }
    // A menu is looked up by its title and an action by its text. "<missing>" marks a name found
    // as neither.
    QString legenda(const char* nome)
    {
        if (auto* m = janela.findChild<QMenu*>(QString::fromLatin1(nome)))
            return m->title();
        auto* a = janela.findChild<QAction*>(QString::fromLatin1(nome));
        return a ? a->text() : QStringLiteral("<missing>");
    }

    QMainWindow janela;
    ProgramState st;
};

TEST_F(LegendasPrincipalTest, TranslatedItemsTakeTheirTextsAndOthersKeepTheDesign)
{
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Idioma.trd"), dir.filePath("Idioma.trd"));
    const QString cwd = QDir::currentPath();
    st.gDirInicial = dir.path();
    st.gIdioma = 3;
    // Traducao changes the working directory, so it is put back at once.
    Traducao(st);
    QDir::setCurrent(cwd);

    aplicarLegendasPrincipal(&janela, st);
    EXPECT_EQ(legenda("mnuArq"), "File");
    EXPECT_EQ(legenda("mnuAbr"), "Open");
    EXPECT_EQ(legenda("mnuSair"), "Exit");
    EXPECT_EQ(legenda("mnuConf"), "Configure");
    EXPECT_EQ(legenda("mnuLcnf"), " Read Configuration");
    EXPECT_EQ(legenda("mnuCnfDsp"), "Configure Display ");
    EXPECT_EQ(legenda("mnuDsp1"), "Display 1");
    EXPECT_EQ(legenda("mnuDsp3"), "Display 3");
    EXPECT_EQ(legenda("mnuCnfSd"), "Configure Digital Output");
    EXPECT_EQ(legenda("mnuCnfSD4"), "Digital Output 4");
    EXPECT_EQ(legenda("mnuSair1"), "Exit");
    EXPECT_EQ(legenda("mnuSair2"), "Exit");
    // A submenu's title and the text of its menu action both carry the new caption.
    EXPECT_EQ(janela.findChild<QMenu*>("mnuCnfDsp")->menuAction()->text(), "Configure Display ");
    EXPECT_EQ(janela.windowTitle(), "Configuration Program for");
    // Items outside the table keep their design captions in every language.
    EXPECT_EQ(legenda("mnusch"), "Procurar");
    EXPECT_EQ(legenda("mnuInstr"), "Instrumento");
    EXPECT_EQ(legenda("mnuROQ30"), "ROQ30    (K47105)");
}

// With no texts loaded, every caption in the table becomes empty. For numbered items, as the
// expectations show, only the blank and the number remain (" 3").
TEST_F(LegendasPrincipalTest, EmptyTextsGiveEmptyCaptions)
{
    aplicarLegendasPrincipal(&janela, st);
    EXPECT_EQ(legenda("mnuArq"), "");
    EXPECT_EQ(legenda("mnuCnfDsp"), "");
    EXPECT_EQ(legenda("mnuDsp3"), " 3");
    EXPECT_EQ(legenda("mnuCnfSD4"), " 4");
    EXPECT_EQ(janela.windowTitle(), "");
}

// Each table entry must name a key of chavesTraducao, and no object may appear twice; there are 39
// distinct objects.
TEST_F(LegendasPrincipalTest, EveryCaptionNamesAKeyOfTheTable)
{
    const QStringList& chaves = chavesTraducao();
    QSet<QString> objetos;
    for (const LegendaMenu& l : legendasPrincipal()) {
        EXPECT_TRUE(chaves.contains(l.chave)) << l.objeto.toStdString();
        EXPECT_FALSE(objetos.contains(l.objeto)) << l.objeto.toStdString();
        objetos.insert(l.objeto);
    }
    EXPECT_EQ(objetos.size(), 39);
}
