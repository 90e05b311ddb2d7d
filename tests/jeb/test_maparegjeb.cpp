// The JEB controller's register map as the screens read it: the floats and
// words of a reply (the floats also against Python's struct module), the
// three boxes of the measurement screen, the table columns and the chart
// rows, and the three request frames, all with the expected texts and bytes
// written out.
#include "jeb/maparegjeb.h"
#include "link/encodings.h"
#include "link/frame.h"
#include "testbytes.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace MapaRegJEB;
using testbytes::bytes;
using testbytes::hex;

namespace {

// A function 4 reply of `registros` registers with the data bytes given from
// the first data byte on (the rest 0); the CRC bytes are not read.
QByteArray resposta(int registros, const QByteArray& dados)
{
    QByteArray b = bytes({1, 4, 2 * registros});
    QByteArray d = dados;
    // resize pads the data with zero bytes up to the register count, so a test gives only the
    // bytes it cares about.
    d.resize(2 * registros, '\0');
    b.append(d);
    // Two zero bytes stand where the CRC goes, which keeps the reply at its full length.
    b.append(2, '\0');
    return b;
}

// A reply of the 38 measurement registers holding these values (value k at k - 1).
QByteArray respostaMedicoes(const std::vector<double>& valores)
{
    QByteArray d;
    for (double v : valores) {
        const auto b = FloatInvertidoBytes(v);
        d.append(bytes({b[0], b[1], b[2], b[3]}));
    }
    // Each float takes two registers, so 38 registers carry 19 values.
    return resposta(38, d);
}

// A harmonic reply whose word k (1..48) is f(k).
QByteArray respostaHarmonicos(const std::function<int(int)>& f)
{
    QByteArray d;
    for (int k = 1; k <= 48; ++k)
        d.append(bytes({(f(k) >> 8) & 0xFF, f(k) & 0xFF}));
    return resposta(48, d);
}

QStringList linhas(const QString& caixa)
{
    // Every box line ends in CRLF, so the last split piece is empty and is dropped; a missing
    // final CRLF fails here.
    EXPECT_TRUE(caixa.endsWith(QStringLiteral("\r\n")));
    QStringList l = caixa.split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

} // namespace

TEST(MapaRegJEB, FloatsDeDoisRegistrosPrimeiroOsBitsBaixos)
{
    struct Caso {
        int b0, b1, b2, b3;
        double valor;
    };
    const Caso casos[] = {
        {0x80, 0x00, 0x43, 0x66, 230.5},
        {0x00, 0x00, 0x43, 0x48, 200.0},
        {0x00, 0x00, 0xBF, 0x80, -1.0},
        {0x00, 0x00, 0x00, 0x00, 0.0},
    };
    QString script = QStringLiteral("import struct\n");
    for (const Caso& c : casos) {
        // value 2 of a measurement reply: bytes 7 to 10
        const QByteArray r = resposta(38, bytes({0, 0, 0, 0, c.b0, c.b1, c.b2, c.b3}));
        // The three header bytes plus value 1's four bytes put value 2 at reply bytes 7 to 10.
        EXPECT_EQ(ReplyReader(r).Ler_Float(2), c.valor) << c.b0 << " " << c.b1 << " " << c.b2 << " " << c.b3;
        // Python reads the same bytes: the second register first, each high byte first
        script += QStringLiteral("print(repr(struct.unpack('>f', bytes([%1, %2, %3, %4]))[0]))\n")
                      .arg(c.b2).arg(c.b3).arg(c.b0).arg(c.b1);
    }
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    // The test needs python3 on the path and allows it up to 60 s; its stderr is shown if it exits
    // with an error.
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    // trimmed drops the final newline, so the split yields exactly one line per case.
    const QList<QByteArray> saida = py.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(saida.size(), 4);
    // Exact equality holds because every case is exactly representable as a float and repr prints
    // it in full.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(saida[i].toDouble(), casos[i].valor) << saida[i].constData();
}

TEST(MapaRegJEB, PalavrasSemSinal)
{
    const QByteArray r = resposta(48, bytes({0xFF, 0xFF, 0x00, 0x7B}));
    // 0xFFFF reads as 65535, not -1: harmonic words are unsigned.
    EXPECT_EQ(ReplyReader(r).Ler_Int_Harmonico(1), 65535);
    EXPECT_EQ(ReplyReader(r).Ler_Int_Harmonico(2), 123);
    // textoPercentual shows a tenth of the word with one decimal in the given separator, followed
    // by " %": 123 gives 12.3.
    EXPECT_EQ(textoPercentual(65535, QLatin1Char('.')), QStringLiteral("6553.5 %"));
    EXPECT_EQ(textoPercentual(123, QLatin1Char(',')), QStringLiteral("12,3 %"));
    EXPECT_EQ(textoPercentual(0, QLatin1Char('.')), QStringLiteral("0.0 %"));
}

TEST(MapaRegJEB, CosPhiCapacitivoAcimaDeUm)
{
    struct Caso {
        double v;
        const char* texto;
        const char* marca;
    };
    const Caso casos[] = {
        {0.9, "0.90", "  Ind"}, {1.05, "0.95", "  Cap"},  {1.0, "1.00", "  Ind"},
        {2.5, "-0.50", "  Cap"}, {-0.9, "-0.90", "  Ind"}, {0.0, "0.00", "  Ind"},
    };
    for (const Caso& c : casos) {
        std::vector<double> v(19, 0.0);
        // v[9] is value 10, the cos phi; row 10 of the boxes shows it because row 0 is the empty
        // first line.
        v[9] = c.v;
        const CaixasMedicoes cx = caixasMedicoes(respostaMedicoes(v), QLatin1Char('.'));
        // A value above 1 is shown as 2 - v and marked capacitive (1.05 gives 0.95 Cap, 2.5 gives
        // -0.50 Cap). Exactly 1.0, zero and negative values stay inductive.
        EXPECT_EQ(linhas(cx.valores).value(10).toStdString(), c.texto) << c.v;
        EXPECT_EQ(linhas(cx.unidades).value(10).toStdString(), c.marca) << c.v;
    }
}

TEST(MapaRegJEB, AsTresCaixasDaTelaDeMedicoes)
{
    // Nineteen values are given but only the first 14 have rows; values 15 to 19 are read and not
    // shown.
    const std::vector<double> v{230.5, 3.2,  60.0,  229.8,   125.4,  12.5, 124.5, 38.9, 118.3, 1.05,
                                0.94,  27268.2, -8966.5, 28904.7, 15.5, 16.5, 17.5, 18.5, 19.5};
    const QString nomes = QStringLiteral(
        "\r\n"
        " Tensão RMS [V]          \r\n"
        " THD U [%]       \t\r\n"
        " Frequencia [Hz]         \r\n"
        " Tensão Fundamental [V]  \r\n"
        " Corrente RMS [A]        \r\n"
        " THDI  [%]       \t\r\n"
        " Corrente Fundamental [A]\r\n"
        " Corrente Reativa [A]    \r\n"
        " Corrente Ativa [A]      \r\n"
        " Cos phi         \t\r\n"
        " Fator de Potência       \r\n"
        " Potência Ativa [W]      \r\n"
        " Potência Reativa [Var]  \r\n"
        " Potência Aparente [VA]  \r\n");
    const QString unidades = QStringLiteral(
        "\r\n  [V]   \r\n  [%]   \r\n  [Hz]  \r\n  [V]   \r\n  [A]   \r\n  [%]   \r\n  [A]   \r\n  [A]   \r\n"
        "  [A]   \r\n  Cap\r\n        \r\n  [W]   \r\n  [Var] \r\n  [VA]  \r\n");
    const QString ponto = QStringLiteral(
        "\r\n230.5\r\n3.2\r\n60.0\r\n229.8\r\n125.4\r\n12.5\r\n124.5\r\n38.9\r\n118.3\r\n0.95\r\n0.94\r\n"
        "27268.2\r\n-8966.5\r\n28904.7\r\n");
    QString virgula = ponto;
    // Only the decimal separator changes; the texts are otherwise the same.
    virgula.replace(QLatin1Char('.'), QLatin1Char(','));

    const CaixasMedicoes p = caixasMedicoes(respostaMedicoes(v), QLatin1Char('.'));
    EXPECT_EQ(p.nomes, nomes);
    EXPECT_EQ(p.valores, ponto);
    EXPECT_EQ(p.unidades, unidades);
    EXPECT_EQ(caixasMedicoes(respostaMedicoes(v), QLatin1Char(',')).valores, virgula);

    // 25 characters, or 17 and a tab; units of 8, the marks of 5
    for (const QString& n : linhas(nomes).mid(1))
        EXPECT_EQ(n.endsWith(QLatin1Char('\t')) ? n.size() - 1 : n.size(), n.endsWith(QLatin1Char('\t')) ? 17 : 25)
            << n.toStdString();
    for (const QString& u : linhas(unidades).mid(1))
        EXPECT_EQ(u.size(), u.trimmed() == QLatin1String("Cap") ? 5 : 8) << u.toStdString();

    // before the first reply: names and units, no values and no mark
    const CaixasMedicoes vazias = caixasSemLeitura();
    EXPECT_EQ(vazias.nomes, nomes);
    EXPECT_EQ(vazias.valores, QString(QStringLiteral("\r\n")).repeated(15));
    QString semMarca = unidades;
    semMarca.replace(QStringLiteral("  Cap"), QString());
    EXPECT_EQ(vazias.unidades, semMarca);
}

TEST(MapaRegJEB, ColunasDasTabelas)
{
    // labels at the seams of the three pairs
    struct Caso {
        int par, linha;
        // Pair p row r shows order 16 (p - 1) + r + 1, and its value is word order - 1 divided by
        // ten: pair 2 row 1 is order 18, word 17 = 170, "17.0 %".
        const char* rotulo;
        const char* valor;   // word k = 10 k
    };
    const Caso casos[] = {
        {1, 1, " 2  ", "1.0 %"},  {1, 8, " 9  ", "8.0 %"},   {1, 9, " 10 ", "9.0 %"},
        {1, 16, " 17 ", "16.0 %"}, {2, 1, " 18 ", "17.0 %"}, {2, 16, " 33 ", "32.0 %"},
        {3, 1, " 34 ", "33.0 %"},  {3, 13, " 46 ", "45.0 %"}, {3, 16, " 49 ", "48.0 %"},
    };
    const QByteArray r = respostaHarmonicos([](int k) { return 10 * k; });
    for (const Caso& c : casos) {
        const QStringList rot = linhas(caixaRotulos(c.par));
        const QStringList val = linhas(caixaValores(Grandeza::Tensao, c.par, r, QLatin1Char('.')));
        // The heading, the empty line and 16 orders; the trailing CRLF piece was dropped.
        ASSERT_EQ(rot.size(), 18);
        ASSERT_EQ(val.size(), 18);
        EXPECT_EQ(rot[0], QStringLiteral("Nr"));
        EXPECT_EQ(rot[1], QString());
        EXPECT_EQ(val[0], QStringLiteral("% de U1"));
        EXPECT_EQ(val[1], QString());
        // Rows 0 and 1 are the heading and the empty line, so row r of a pair is at index r + 1.
        EXPECT_EQ(rot[c.linha + 1].toStdString(), c.rotulo);
        EXPECT_EQ(val[c.linha + 1].toStdString(), c.valor);
    }
    // the current table: the same labels and rows, its own heading
    EXPECT_EQ(linhas(caixaValores(Grandeza::Corrente, 2, r, QLatin1Char('.')))[0], QStringLiteral("% de I1"));
    // mid(7) skips the seven-character heading, leaving the rows, which are the same for both
    // quantities.
    EXPECT_EQ(caixaValores(Grandeza::Corrente, 2, r, QLatin1Char('.')).mid(7),
              caixaValores(Grandeza::Tensao, 2, r, QLatin1Char('.')).mid(7));
    // every order 2..49 once
    QStringList todos;
    for (int c = 1; c <= 3; ++c)
        todos += linhas(caixaRotulos(c)).mid(2);
    ASSERT_EQ(todos.size(), 48);
    for (int h = 2; h <= 49; ++h)
        EXPECT_EQ(todos[h - 2].trimmed().toInt(), h);
    // a comma locale
    const QByteArray r123 = respostaHarmonicos([](int) { return 123; });
    EXPECT_EQ(linhas(caixaValores(Grandeza::Tensao, 1, r123, QLatin1Char(',')))[2], QStringLiteral("12,3 %"));
    // before the first reply: heading, empty line, 16 empty rows
    EXPECT_EQ(caixaValoresSemLeitura(Grandeza::Tensao),
              QStringLiteral("% de U1\r\n\r\n") + QString(QStringLiteral("\r\n")).repeated(16));
}

TEST(MapaRegJEB, LinhasDoGrafico)
{
    const QStringList r = rotulosGrafico();
    ASSERT_EQ(r.size(), 48);
    // Chart labels have one leading space and no padding after; index i is order i + 2.
    EXPECT_EQ(r.first(), QStringLiteral(" 2"));
    EXPECT_EQ(r[8], QStringLiteral(" 10"));
    EXPECT_EQ(r.last(), QStringLiteral(" 49"));
    const QVector<double> v = valoresGrafico(respostaHarmonicos([](int k) { return k == 1 ? 35 : k == 48 ? 65535 : 0; }));
    ASSERT_EQ(v.size(), 48);
    EXPECT_EQ(v[0], 3.5);
    EXPECT_EQ(v[1], 0.0);
    // Chart values are the word over ten, unsigned, so 65535 gives 6553.5.
    EXPECT_EQ(v[47], 6553.5);
    EXPECT_EQ(tituloGrafico(Grandeza::Tensao), QStringLiteral(" Harmônicos de Tensão"));
    EXPECT_EQ(tituloGrafico(Grandeza::Corrente), QStringLiteral(" Harmônicos de Corrente"));
}

TEST(MapaRegJEB, OsTresPedidos)
{
    struct Caso {
        QString texto;
        QByteArray quadro;
    };
    const Caso casos[] = {
        {textoMedicoes(1), bytes({0x01, 0x04, 0x00, 0x00, 0x00, 0x26, 0x71, 0xD0})},
        {textoHarmonicos(Grandeza::Tensao, 1), bytes({0x01, 0x04, 0x01, 0xF5, 0x00, 0x30, 0xE1, 0xD0})},
        {textoHarmonicos(Grandeza::Corrente, 1), bytes({0x01, 0x04, 0x02, 0x59, 0x00, 0x30, 0x21, 0xB5})},
    };
    EXPECT_EQ(casos[0].texto, QStringLiteral(" 1,04,00,00,00,38"));
    // The text gives each byte in decimal: the start 501 is 1*256 + 245, written "01,245"; the
    // count 48 is "48".
    EXPECT_EQ(casos[1].texto, QStringLiteral(" 1,04,01,245,00,48"));
    // 601 = 2*256 + 89.
    EXPECT_EQ(casos[2].texto, QStringLiteral(" 1,04,02,89,00,48"));
    for (const Caso& c : casos) {
        const auto b = TextoQuadro::parse(c.texto);
        ASSERT_TRUE(b);
        EXPECT_EQ(hex(withCrc(*b)), hex(c.quadro)) << c.texto.toStdString();
    }
    // The address is not zero-padded, so 255 gives " 255".
    EXPECT_EQ(textoMedicoes(255), QStringLiteral(" 255,04,00,00,00,38"));
    EXPECT_EQ(primeiroHarmonico(Grandeza::Tensao), 501);
    EXPECT_EQ(primeiroHarmonico(Grandeza::Corrente), 601);
}
