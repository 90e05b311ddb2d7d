// The calibration report file and the network check's settings file.
#include "classic/calreport/arquivorelatorio.h"
#include "core/conv.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arquivorelatorio;

namespace {
QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

// A table whose value at item i, point p is i * 100 + p + 0.25, except the
// items a group does not keep (unset).
TabelaSlot tabela()
{
    // Points 1..10 keep 10 items, 11..15 keep 5 and 16..20 keep 2; for example, item 3 at point 12
    // stays unset. Each value ends in .25, which binary holds exactly, so the written text is
    // exact.
    TabelaSlot t;
    for (int p = 1; p <= 20; ++p) {
        const int itens = p <= 10 ? 10 : p <= 15 ? 5 : 2;
        for (int i = 0; i < itens; ++i)
            t[std::size_t(i)][std::size_t(p)] = i * 100 + p + 0.25;
    }
    return t;
}

Cabecalho cabecalho()
{
    // The technician's name has a comma and accented letters, so quoting and the Windows-1252
    // encoding are both exercised.
    Cabecalho c;
    c.nrSerie = "11050123";
    c.codigo = "K47123";
    c.modelo = " KAV144";
    c.tecnico = "José, técnico";
    c.calibrador = "CQ 01";
    c.data = QDate(2026, 3, 9);
    c.duracao = "12,5";
    c.cliente = "Cliente";
    c.op = "OP 7";
    c.UNominal = 63;
    c.INominal = 5;
    c.classe = Valor("0,25");
    return c;
}
} // namespace

TEST(ArquivoRelatorio, WritesThirtyLinesInTheirOrder)
{
    const QByteArray b = conteudo(cabecalho(), linhas(tabela()));
    const QStringList l = cp1252::decode(b).split("\r\n");
    // Splitting on CR LF after the last line leaves one empty piece, so 30 lines give 31 pieces.
    ASSERT_EQ(l.size(), 31);   // 30 lines, each ended by CR LF
    EXPECT_EQ(l[30], "");
    EXPECT_EQ(l[0], "\"11050123\",\"K47123\",\" KAV144\",2,3");
    EXPECT_EQ(l[1], "1.25,2.25,3.25,4.25,5.25");                  // reference current, points 1-5
    EXPECT_EQ(l[4], "301.25,302.25,303.25,304.25,305.25");        // I3
    EXPECT_EQ(l[5], "6.25,7.25,8.25,9.25,10.25");                 // reference voltage, points 6-10
    EXPECT_EQ(l[9], "401.25,402.25,403.25,404.25,405.25");        // reference P per phase
    EXPECT_EQ(l[14], "901.25,902.25,903.25,904.25,905.25");       // deviation of total P
    EXPECT_EQ(l[19], "806.25,807.25,808.25,809.25,810.25");       // reference total Q
    EXPECT_EQ(l[21], "11.25,12.25,13.25,14.25,15.25");            // reference power factor
    EXPECT_EQ(l[25], "411.25,412.25,413.25,414.25,415.25");       // deviation of the total power factor
    EXPECT_EQ(l[27], "116.25,117.25,118.25,119.25,120.25");       // deviation of the frequency
    // Text items are quoted with their commas kept inside the quotes, and the date is written
    // between # signs as year-month-day.
    EXPECT_EQ(l[28], "\"José, técnico\",\"CQ 01\",#2026-03-09#,\"12,5\",1");
    EXPECT_EQ(l[29], "\"Cliente\",\"OP 7\",63,5,\"0,25\"");
    EXPECT_TRUE(b.contains("\"Jos\xe9"));   // Windows-1252
    Cabecalho semClasse = cabecalho();
    semClasse.classe = Valor();
    semClasse.modelo.clear();
    const QStringList m = cp1252::decode(conteudo(semClasse, linhas(TabelaSlot{}))).split("\r\n");
    EXPECT_EQ(m[0], "\"11050123\",\"K47123\",\"\",2,3");
    EXPECT_EQ(m[1], ",,,,");
    EXPECT_EQ(m[29], "\"Cliente\",\"OP 7\",63,5,");
}

TEST(ArquivoRelatorio, ReadsBackEveryValueExactly)
{
    TabelaSlot t = tabela();
    // These values need up to 17 significant digits or an exponent, so the text must carry enough
    // digits for each double to read back equal.
    t[1][1] = 0.1 + 0.2;     // needs 17 digits
    t[2][1] = 1.5e-5;
    t[3][1] = 0.20329999999999998;
    const auto r = ler(cp1252::decode(conteudo(cabecalho(), linhas(t))));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gRltNrSr, Valor("11050123"));
    const Linhas l = linhas(t);
    // The check covers 27 value lines of 5 items each, which is every line between the header and
    // the two trailer lines.
    for (int i = 0; i < 27; ++i)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(r->gRltValores[std::size_t(i)][std::size_t(k)], l[std::size_t(i)][std::size_t(k)]) << i << " " << k;
}

TEST(ArquivoRelatorio, ReaderTakesShortFormsAndNeedsEveryValue)
{
    // The reader accepts a leading dot (".147", "-.5") and an E exponent. One header line plus 27
    // value lines is enough, and a ten-line text or an empty text is refused.
    QString texto = "\"1\",\"K\",\" M\",2,3\r\n.147,1.5E-05,-.5,2,3\r\n";
    for (int i = 0; i < 26; ++i)
        texto += "1,2,3,4,5\r\n";
    const auto r = ler(texto);   // lines 29 and 30 may be missing
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gRltValores[0][0], Valor(0.147));
    EXPECT_EQ(r->gRltValores[0][1], Valor(1.5e-5));
    EXPECT_EQ(r->gRltValores[0][2], Valor(-0.5));
    QString dez;
    for (int i = 0; i < 10; ++i)
        dez += "1,2,3,4,5\r\n";
    EXPECT_FALSE(ler(dez));
    EXPECT_FALSE(ler(QString()));
    // Any text with enough items opens; a text where a number belongs is kept.
    QString outro = "a,b,c,d,e,texto";
    // Items are counted across the whole text, not by line: 6 + 134 = 140 items, the 5 header
    // items plus 27 × 5 values, so the single line opens and "texto" becomes the first value.
    for (int i = 1; i < 135; ++i)
        outro += ",7";
    const auto o = ler(outro);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->gRltValores[0][0], Valor("texto"));
}

TEST(ArquivoRelatorio, ProposedNameInShortNumberForm)
{
    // Leading zeros of the number are dropped, an empty number gives 0, and a blank always follows
    // "Rlt_".
    EXPECT_EQ(nomeProposto("11050123"), "Rlt_ 11050123.dat");
    EXPECT_EQ(nomeProposto("00120005"), "Rlt_ 120005.dat");
    EXPECT_EQ(nomeProposto(""), "Rlt_ 0.dat");
    EXPECT_EQ(kFiltro, "todos arquivos (*.*)|*.*|configuração (*.dat)|*.dat");
}

TEST(ArquivoRelatorio, SheetFormats)
{
    struct Caso {
        Valor v;
        int linha;
        QString texto;
    } casos[] = {
        {Valor(1), 0, dec("1.000")},       {Valor(12.5), 0, dec("12.500")}, {Valor(220), 4, dec("220.0")},
        {Valor(0.2), 20, dec("0.2")},      {Valor(60), 25, dec("60.0")},    {Valor(0.2033), 1, dec("0.20") + " %"},
        {Valor(0.036), 26, dec("0.04") + " %"}, {Valor(-0.5), 13, dec("-0.50") + " %"},
        {Valor("abc"), 3, "abc"},          {Valor(), 3, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoFolha(c.v, c.linha), c.texto) << c.linha;
}

TEST(ArquivoRelatorio, SettingsFileRoundTripMissingAndShort)
{
    QTemporaryDir d;
    const QString p = d.filePath(kNomeConfiguracao);
    // A missing file reads as zero items.
    EXPECT_EQ(lerConfiguracao(p).itens, 0);
    const Configuracao c{"Ana, João", "Ação Ltda", "CQ 02", "K47127", d.path() + "/relatórios"};
    QString erro;
    ASSERT_TRUE(gravarConfiguracao(p, c, &erro)) << erro.toStdString();
    // The file is the five items quoted and comma-separated, ended by CR LF and encoded as
    // Windows-1252.
    EXPECT_EQ(*readFileBytes(p), cp1252::encode("\"Ana, João\",\"Ação Ltda\",\"CQ 02\",\"K47127\",\"" + c.pasta + "\"\r\n"));
    const ConfiguracaoLida l = lerConfiguracao(p);
    EXPECT_EQ(l.itens, 5);
    EXPECT_EQ(l.c.tecnico, c.tecnico);
    EXPECT_EQ(l.c.cliente, c.cliente);
    EXPECT_EQ(l.c.calibrador, c.calibrador);
    EXPECT_EQ(l.c.codigo, c.codigo);
    EXPECT_EQ(l.c.pasta, c.pasta);
    // A file with four items reads back as four items, with the fields it holds filled in.
    ASSERT_TRUE(writeFileAtomic(p, "\"T\",\"C\",\"Cal\",\"K47105\"\r\n"));
    const ConfiguracaoLida curto = lerConfiguracao(p);
    EXPECT_EQ(curto.itens, 4);
    EXPECT_EQ(curto.c.codigo, "K47105");
}
