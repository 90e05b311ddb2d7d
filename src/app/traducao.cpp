/*
 * Loads the translation file into the shared text table and puts the translated captions on the
 * main window. chavesTraducao fixes the key order. Traducao walks the file's items with an
 * ItemReader: it searches forward for each key in that order, then reads one item per language and
 * keeps the column that numeroIdioma picks from st.gIdioma. aplicarLegendasPrincipal looks each
 * caption up by key through st.texto and sets it on the menus and actions found by object name.
 */
#include "app/traducao.h"

#include "app/itemfile.h"
#include "core/conv.h"
#include "platform/textfile.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QWidget>

#include <cmath>

const QStringList& chavesTraducao()
{
    // Built once on the first call; the list holds 4 + 209 = 213 keys.
    static const QStringList chaves = [] {
        QStringList l;
        // Pads to three digits with zeros: 1 gives "Msg001", 218 gives "Msg218".
        auto add = [&l](int n) { l << QStringLiteral("Msg%1").arg(n, 3, 10, QLatin1Char('0')); };
        for (int n = 1; n <= 4; ++n)
            add(n);
        for (int n = 10; n <= 218; ++n)
            add(n);
        return l;
    }();
    return chaves;
}

int numeroIdioma(const Valor& idioma)
{
    if (idioma.isUnset())
        return 0;
    const double x = idioma.toNumber();
    // NaN, infinities and values outside 0..10 give 0 before rounding, so the conversion to long
    // long cannot overflow.
    if (!std::isfinite(x) || x < 0 || x > 10)
        return 0;
    // Halves go to even: 2.5 gives 2 and 3.5 gives 4, while 0.4 gives 0, which then falls outside
    // 1..5.
    const long long n = conv::roundHalfEven(x);
    return n >= 1 && n <= 5 ? int(n) : 0;
}

void Traducao(ProgramState& st)
{
    const QString marcaFim = QStringLiteral("fimdoarquivo");

    // Any failure ends the reading at once and silently; what was stored stays.
    if (st.gDirInicial.isEmpty() || !QDir::setCurrent(st.gDirInicial))
        return;
    // Windows-1252 unless an editor saved it as UTF-8 with its byte-order mark.
    constexpr qint64 kMaxBytes = 1 << 20;
    // readTextFile gets a limit of 1 << 20 bytes; when it returns no text, the table stays as it
    // was.
    const std::optional<QString> conteudo =
        readTextFile(QDir(st.gDirInicial).filePath(QStringLiteral("Idioma.trd")), nullptr, kMaxBytes, true);
    if (!conteudo)
        return;

    ItemReader itens(*conteudo);
    // The first item is the language count; an empty file stops here.
    const std::optional<Valor> contagem = itens.next();
    if (!contagem)
        return;
    // The language count: 3, 4 or 5. With any other count no text is read
    // after a key; its texts are passed over by the next search.
    int n = 0;
    if (!contagem->isUnset()) {
        const double c = contagem->toNumber();
        // The comparison is exact, so 4.5 leaves n at 0; every key found is then stored as an
        // empty text.
        if (c == 3 || c == 4 || c == 5)
            n = int(c);
    }
    // An idioma of 0, or one above n (5 with a count of 3), matches no column, so each key's texts
    // are read past and the key is stored empty.
    const int idioma = numeroIdioma(st.gIdioma);

    for (const QString& chave : chavesTraducao()) {
        // Search forward for the key; the end marker counts only here.
        for (;;) {
            const std::optional<Valor> item = itens.next();
            // The end marker is compared only here, so a language text equal to it is taken as
            // text.
            if (!item || *item == marcaFim)
                return;
            if (*item == chave)
                break;
        }
        QString escolhido;
        // Exactly n items follow a key. With n 4 and idioma 2 the second is kept, and all four are
        // consumed, so the next search starts after them.
        for (int i = 1; i <= n; ++i) {
            const std::optional<Valor> texto = itens.next();
            // A file that ends inside a key's columns stops before that key is stored.
            if (!texto)
                return;
            if (i == idioma)
                escolhido = texto->toText();
        }
        st.textos[chave] = escolhido;
    }
}

const QList<LegendaMenu>& legendasPrincipal()
{
    // Entries may share a key: mnuSair, mnuSair1 and mnuSair2 all take Msg015. The suffix tells
    // numbered items apart: mnuDsp2 gets Msg202's text followed by " 2".
    static const QList<LegendaMenu> tabela = {
        {QStringLiteral("mnuArq"), QStringLiteral("Msg011"), {}},
        {QStringLiteral("mnuAbr"), QStringLiteral("Msg012"), {}},
        {QStringLiteral("mnuSlv"), QStringLiteral("Msg013"), {}},
        {QStringLiteral("mnuSlC"), QStringLiteral("Msg014"), {}},
        {QStringLiteral("mnuSair"), QStringLiteral("Msg015"), {}},
        {QStringLiteral("mnuPrt"), QStringLiteral("Msg018"), {}},
        {QStringLiteral("mnuPta"), QStringLiteral("Msg019"), {}},
        {QStringLiteral("mnuFchCm"), QStringLiteral("Msg127"), {}},
        {QStringLiteral("mnuConf"), QStringLiteral("Msg020"), {}},
        {QStringLiteral("mnuLcnf"), QStringLiteral("Msg021"), {}},
        {QStringLiteral("mnuCnfDsp"), QStringLiteral("Msg022"), {}},
        {QStringLiteral("mnuCnfCp"), QStringLiteral("Msg023"), {}},
        {QStringLiteral("mnuDsp1"), QStringLiteral("Msg202"), QStringLiteral(" 1")},
        {QStringLiteral("mnuDsp2"), QStringLiteral("Msg202"), QStringLiteral(" 2")},
        {QStringLiteral("mnuDsp3"), QStringLiteral("Msg202"), QStringLiteral(" 3")},
        {QStringLiteral("mnuCnfSd"), QStringLiteral("Msg196"), {}},
        {QStringLiteral("mnuSnlz"), QStringLiteral("Msg196"), {}},
        {QStringLiteral("mnuCnfSD1"), QStringLiteral("Msg184"), QStringLiteral(" 1")},
        {QStringLiteral("mnuCnfSD2"), QStringLiteral("Msg184"), QStringLiteral(" 2")},
        {QStringLiteral("mnuCnfSD3"), QStringLiteral("Msg184"), QStringLiteral(" 3")},
        {QStringLiteral("mnuCnfSD4"), QStringLiteral("Msg184"), QStringLiteral(" 4")},
        {QStringLiteral("mnuCfLc"), QStringLiteral("Msg168"), {}},
        {QStringLiteral("mnuCfDsp"), QStringLiteral("Msg167"), {}},
        {QStringLiteral("mnuRsFlh"), QStringLiteral("Msg178"), {}},
        {QStringLiteral("mnuCfId"), QStringLiteral("Msg183"), {}},
        {QStringLiteral("mnuRS485"), QStringLiteral("Msg207"), {}},
        {QStringLiteral("mnuLYS"), QStringLiteral("Msg020"), {}},
        {QStringLiteral("mnuRst"), QStringLiteral("Msg024"), {}},
        {QStringLiteral("mnuRst1"), QStringLiteral("Msg024"), {}},
        {QStringLiteral("mnuInd1"), QStringLiteral("Msg025"), {}},
        {QStringLiteral("mnuInd2"), QStringLiteral("Msg025"), {}},
        {QStringLiteral("mnuDgF"), QStringLiteral("Msg026"), {}},
        {QStringLiteral("mnuClb1"), QStringLiteral("Msg027"), {}},
        {QStringLiteral("mnuOpc"), QStringLiteral("Msg028"), {}},
        {QStringLiteral("mnuOpc1"), QStringLiteral("Msg197"), {}},
        {QStringLiteral("mnuidm"), QStringLiteral("Msg010"), {}},
        {QStringLiteral("mnuInf"), QStringLiteral("Msg081"), {}},
        {QStringLiteral("mnuSair1"), QStringLiteral("Msg015"), {}},
        {QStringLiteral("mnuSair2"), QStringLiteral("Msg015"), {}},
    };
    return tabela;
}

void aplicarLegendasPrincipal(QWidget* janela, const ProgramState& st)
{
    // A null window changes nothing, not even the title.
    if (!janela)
        return;
    for (const LegendaMenu& l : legendasPrincipal()) {
        const QString legenda = st.texto(l.chave) + l.sufixo;
        // findChildren searches recursively by objectName. Every child with that name gets the
        // caption, and a name that matches nothing is passed over.
        for (QMenu* m : janela->findChildren<QMenu*>(l.objeto))
            m->setTitle(legenda);
        for (QAction* a : janela->findChildren<QAction*>(l.objeto))
            a->setText(legenda);
    }
    janela->setWindowTitle(st.texto(QStringLiteral("Msg017")));
}
