// The mass-memory ring's requests and record texts, the readers' scale
// record and the mass-memory CSV file.
#include "massatest.h"

#include "app/massmemory/massmemoryfile.h"
#include "app/massmemory/readerscale.h"
#include "app/massmemory/registromassa.h"
#include "link/frame.h"
#include "platform/locale.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>

using namespace MemoriaMassa;

namespace {
QByteArray hex(const char* t)
{
    // Spaces are dropped before decoding, so the byte strings below can be written in readable
    // groups.
    return QByteArray::fromHex(QByteArray(t).replace(' ', ""));
}

// A reply to the read of registers 80..148 holding these words (others 0).
QByteArray respostaEscala(const std::map<int, int>& regs)
{
    QByteArray b;
    // The reply starts with address 1, function 3 and byte count 138, which is registers 80 to 148
    // inclusive (69 words) at two bytes each.
    b.append(char(1)).append(char(3)).append(char(138));
    for (int r = 80; r <= 148; ++r) {
        const auto it = regs.find(r);
        const int v = it == regs.end() ? 0 : it->second;
        // Each word goes high byte first. A register missing from regs is written as 0.
        b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
    }
    return withCrc(b);
}

// The request text as it goes on the line, CRC included.
QByteArray quadro(const QString& texto)
{
    return withCrc(*TextoQuadro::parse(texto));
}
} // namespace

TEST(MassaAnel, RecordAddressWrapsOnceEachWay)
{
    struct Caso {
        int P, R, S, A;
    };
    // Each case expects A to be P - R * S taken modulo 65536. For example, 10 - 2 * 6 = -2 gives
    // 65534, 600 - 100 * 6 gives 0, and 0 - 10239 * 6 = -61434 gives 4102.
    const Caso casos[] = {
        {10, 2, 6, 65534}, {600, 100, 6, 0}, {600, 1, 6, 594}, {0, 10239, 6, 4102}, {65535, 0, 6, 65535},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(enderecoRegistro(c.P, c.R, c.S), c.A) << c.P << " " << c.R;
    EXPECT_EQ(indiceMaximo(6), 10239);
    EXPECT_EQ(indiceMaximo(100), 614);
    EXPECT_EQ(indiceMaximo(2), 30719);
    EXPECT_EQ(indiceMaximo(4), 15359);
}

TEST(MassaAnel, RequestFrames)
{
    // Address 65534 from the first case above shows up as FF FE, followed by the count 6 and two
    // CRC bytes. The later checks compare only the leading bytes and leave the CRC out.
    EXPECT_EQ(quadro(pedidoRegistro(1, enderecoRegistro(10, 2, 6), 6)), hex("01 41 03 FF FE 00 06 91 37"));
    EXPECT_EQ(quadro(pedidoReset(5)), hex("05 41 04 50 52"));
    // 0xB6 is register 182, and 00 05 asks for five words.
    EXPECT_EQ(quadro(pedidoInformacao(1)).left(6), hex("01 03 00 B6 00 05"));
    EXPECT_EQ(quadro(pedidoRegistro(3, 0, 100)).left(7), hex("03 41 03 00 00 00 64"));
}

TEST(MassaAnel, InformationDateAndTime)
{
    // The data words 00 04 and 03 E8 give N = 4 and P = 1000. The high and low address parts are
    // the two bytes of 1000: 3 * 256 + 232.
    const QByteArray info = withCrc(hex("01 03 0A 00 04 03 E8 00 00 00 00 00 00"));
    const Informacao i = Informacao::daResposta(info);
    EXPECT_EQ(i.N, 4);
    EXPECT_EQ(i.P, 1000);
    EXPECT_EQ(i.enderecoAlto(), 3);
    EXPECT_EQ(i.enderecoBaixo(), 232);

    // The bytes 07 03 and 0E 05 come out as "07 / 03" and "14 : 05", each byte written in decimal
    // with two digits.
    const QByteArray r = withCrc(hex("01 41 03 02 07 03 0E 05"));
    EXPECT_EQ(textoData(r), "07 / 03");
    EXPECT_EQ(textoHora(r), "14 : 05");
    EXPECT_EQ(textoData(withCrc(hex("01 41 03 02 0C 00 00 00"))), "12 / 00");
    // The time words are read unsigned, so FF FF gives 65535 and not -1.
    const auto p = palavrasTempo(withCrc(hex("01 41 03 04 00 01 FF FF 12 34 00 00")));
    EXPECT_EQ(p, (std::array<int, 4>{1, 65535, 0x1234, 0}));
}

TEST(MassaAnel, ValuesKeepTheirDecimalsClamped)
{
    UserLocaleScope l{QLocale(QLocale::English)};
    struct Caso {
        double v;
        int d;
        const char* t;
    };
    // A result that rounds to zero loses its minus sign (-1/16384 gives "0.000"). More than three
    // decimals is cut to three (12.3456 gives "12.346"). A negative count gives none, and halves
    // round away from zero (-2.5 gives "-3").
    const Caso casos[] = {{5, 3, "5.000"}, {50, 2, "50.00"}, {-1.0 / 16384, 3, "0.000"}, {1234.567, 3, "1234.567"},
                          {220.54, 1, "220.5"}, {12.3456, 4, "12.346"}, {7.6, -1, "8"}, {-2.5, 0, "-3"}};
    for (const Caso& c : casos)
        EXPECT_EQ(formatarValor(c.v, c.d), c.t) << c.v << " " << c.d;
}

// ------------------------------------------------------------------ scales

TEST(ReaderScaleTest, FactorsDecimalsAndUnits)
{
    ReaderScale e;
    Valor cpEng;
    decodificarEscala(respostaEscala({{80, 5000}, {81, 3}, {82, 0}, {83, 1150}, {84, 1}, {85, 3}, {86, 6000},
                                      {87, 1}, {88, 6}, {89, 3}, {94, 1}, {97, 4}}),
                      FormatoEscala::Registro94, e, cpEng);
    // The expected factors divide a nominal value by 16384. In these register values, 5000 with
    // three decimals gives 5.0, 1150 with one gives 115.0 and 6000 with one gives 600.0. The
    // line-voltage factor is the voltage factor times 1.73205, and the total-power factor is three
    // times the power factor.
    EXPECT_DOUBLE_EQ(e.FtI, 5.0 / 16384);
    EXPECT_DOUBLE_EQ(16384 * e.FtI, 5.0);
    EXPECT_EQ(e.DecI, 3);
    EXPECT_EQ(e.UnI, "A");
    EXPECT_DOUBLE_EQ(e.FtU, 115.0 / 16384);
    EXPECT_DOUBLE_EQ(e.FtUL, 1.73205 * 115.0 / 16384);
    EXPECT_EQ(e.UnU, "kV");
    EXPECT_DOUBLE_EQ(e.FtP, 600.0 / 16384);
    EXPECT_DOUBLE_EQ(e.FtPT, 3 * 600.0 / 16384);
    EXPECT_EQ(e.UnP, "MW");
    EXPECT_EQ(e.UnQ, "Mvar");
    EXPECT_EQ(e.UnS, "MVA");
    EXPECT_EQ(e.UnEP, "kWh");
    EXPECT_EQ(e.UnEQ, "kvarh");
    EXPECT_EQ(cpEng, 4);
}

TEST(ReaderScaleTest, UnitsOutsideTheTableStayAsTheyWere)
{
    ReaderScale e;
    Valor cpEng;
    // A zero in register 88 gives "W" (checked below), but 1 here is outside the table. Register
    // 97 set to 9 is outside as well. The units set before, empty in a new ReaderScale, are kept.
    decodificarEscala(respostaEscala({{88, 1}, {97, 9}, {94, 1}}), FormatoEscala::Registro94, e, cpEng);
    EXPECT_EQ(e.UnP, "");
    EXPECT_EQ(e.UnEP, "");
    EXPECT_TRUE(cpEng.isUnset());   // only 1 to 8 reach the energy field
    decodificarEscala(respostaEscala({{88, 0}, {97, 5}, {94, 1}}), FormatoEscala::Registro94, e, cpEng);
    EXPECT_EQ(e.UnP, "W");
    EXPECT_EQ(e.UnEQ, "Mvarh");
    // Register 88 at 1 and register 97 at 0 are outside their tables again, so the "W", "Mvarh"
    // and energy field 5 from the previous call remain.
    decodificarEscala(respostaEscala({{88, 1}, {97, 0}, {94, 1}, {89, 0}, {86, 100}}), FormatoEscala::Registro94, e,
                      cpEng);
    EXPECT_EQ(e.UnP, "W");
    EXPECT_EQ(e.UnEQ, "Mvarh");
    EXPECT_EQ(cpEng, 5);
    EXPECT_DOUBLE_EQ(e.FtPT, 0);
    decodificarEscala(respostaEscala({{97, 8}}), FormatoEscala::Registro94, e, cpEng);
    EXPECT_EQ(e.UnEP, "GWh");
    EXPECT_EQ(e.UnEQ, "Gvarh");
}

TEST(ReaderScaleTest, SignFormatFromRegister94OrAlwaysTwosComplement)
{
    struct Caso {
        int r94;
        int palavra;
        FormatoEscala f;
        double nominal;
    };
    // With register 94 at 1, or with Comp2 whatever register 94 holds, words are two's complement:
    // 0xFFFF is -1 and 0x8001 is -32767. With register 94 at 0 under Registro94, the top bit is a
    // sign on the magnitude: 0x8001 is -1 and 0x8000 is 0.
    const Caso casos[] = {
        {1, 0xFFFF, FormatoEscala::Registro94, -1},
        {0, 0x8001, FormatoEscala::Registro94, -1},
        {0, 0x8000, FormatoEscala::Registro94, 0},
        {0, 0x8001, FormatoEscala::Comp2, -32767},
        {1, 0x8001, FormatoEscala::Comp2, -32767},
    };
    for (const Caso& c : casos) {
        ReaderScale e;
        Valor cpEng;
        decodificarEscala(respostaEscala({{94, c.r94}, {80, c.palavra}}), c.f, e, cpEng);
        EXPECT_DOUBLE_EQ(e.FtI * 16384, c.nominal) << c.r94 << " " << c.palavra;
    }
}

TEST(ReaderScaleTest, NoReplyChangesNothing)
{
    ReaderScale e;
    e.UnI = "kA";
    e.FtI = 2;
    Valor cpEng = 3;
    const Troca semResposta = [](const QString&, int) { return std::optional<QByteArray>(); };
    // A Troca that returns nothing makes lerEscala return false, and the scale and the energy
    // field keep their earlier values.
    EXPECT_FALSE(lerEscala(semResposta, 1, FormatoEscala::Registro94, e, cpEng));
    EXPECT_EQ(e.UnI, "kA");
    EXPECT_EQ(e.FtI, 2);
    EXPECT_EQ(cpEng, 3);
    QString pedido;
    int n = 0;
    const Troca comResposta = [&](const QString& t, int k) {
        pedido = t;
        n = k;
        return std::optional<QByteArray>(respostaEscala({{82, 3}, {94, 1}}));
    };
    EXPECT_TRUE(lerEscala(comResposta, 7, FormatoEscala::Registro94, e, cpEng));
    EXPECT_EQ(quadro(pedido).left(6), hex("07 03 00 50 00 45"));
    // The request reads 0x45 = 69 registers from 0x50 = 80 on station 7. The expected reply length
    // of 143 is three leading bytes, 138 data bytes and two CRC bytes.
    EXPECT_EQ(n, 143);
    EXPECT_EQ(e.UnI, "kA");
}

// ---------------------------------------------------------------- the file

class MassaArquivo : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString caminho = dir.filePath("massa.csv");
    QByteArray conteudo() const
    {
        QFile f(caminho);
        // A file that cannot be opened reads as empty, so a missing file fails any content check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MassaArquivo, ExampleWithEitherSeparator)
{
    struct Caso {
        QLocale locale;
        QChar sep;
        const char* tensao;
        const char* corrente;
    };
    const Caso casos[] = {{QLocale(QLocale::Portuguese, QLocale::Brazil), ';', "220,5", "12,34"},
                          {QLocale(QLocale::English, QLocale::UnitedStates), ',', "220.5", "12.34"}};
    for (const Caso& c : casos) {
        UserLocaleScope l(c.locale);
        MassMemoryFile f;
        // The field separator follows the locale: ';' where the decimal separator is a comma, and
        // ',' where it is a point. So a number's decimal mark never matches the separator.
        EXPECT_EQ(f.separador(), c.sep);
        ASSERT_TRUE(f.criar(caminho));
        ASSERT_TRUE(f.cabecalho({"U1N", "I1", "EPC"}, {"V", "A", "kWh"}));
        ASSERT_TRUE(f.registro({"07 / 03", "14 : 05", formatarValor(220.5, 1), formatarValor(12.34, 2),
                                formatarValor(1234.567, 3)}));
        ASSERT_TRUE(f.fechar());
        const QString s(c.sep);
        // Every line, the two header lines included, ends with a separator before CR LF. For that
        // reason, Python's reader returns an extra empty last field on each row, checked below.
        const QByteArray esperado = ("Data" + s + "Hora" + s + "U1N" + s + "I1" + s + "EPC" + s + "\r\n" + "_" + s
                                     + "            _" + s + "V" + s + "A" + s + "kWh" + s + "\r\n" + "07 / 03" + s
                                     + "14 : 05" + s + c.tensao + s + c.corrente + s
                                     + formatarValor(1234.567, 3) + s + "\r\n")
                                        .toLatin1();
        EXPECT_EQ(conteudo(), esperado);
        const massatest::CsvLido csv = massatest::lerCsv(caminho, c.sep);
        ASSERT_TRUE(csv.ok);
        EXPECT_TRUE(csv.crlf);
        ASSERT_EQ(csv.linhas.size(), 3u);
        EXPECT_EQ(csv.linhas[0], (QStringList{"Data", "Hora", "U1N", "I1", "EPC", ""}));
        EXPECT_EQ(csv.linhas[1], (QStringList{"_", "            _", "V", "A", "kWh", ""}));
        EXPECT_EQ(csv.linhas[2][2], c.tensao);
        EXPECT_EQ(csv.linhas[2].last(), "");
    }
}

TEST_F(MassaArquivo, HeaderOnlyAndAReplacedFile)
{
    {
        MassMemoryFile f(';');
        ASSERT_TRUE(f.criar(caminho));
        ASSERT_TRUE(f.cabecalho({"U1N"}, {"V"}));
        ASSERT_TRUE(f.registro({"01 / 00", "01 : 01", "1"}));
        ASSERT_TRUE(f.registro({"02 / 00", "02 : 02", "2"}));
        ASSERT_TRUE(f.fechar());
    }
    MassMemoryFile f(';');
    ASSERT_TRUE(f.criar(caminho));
    // The earlier file stays until the new one is complete.
    EXPECT_TRUE(conteudo().contains("02 / 00"));
    ASSERT_TRUE(f.cabecalho({}, {}));
    ASSERT_TRUE(f.fechar());
    // Even with no columns, the Data and Hora header lines are written.
    EXPECT_EQ(conteudo(), QByteArray("Data;Hora;\r\n_;            _;\r\n"));
    const massatest::CsvLido csv = massatest::lerCsv(caminho, ';');
    ASSERT_EQ(csv.linhas.size(), 2u);
}

TEST_F(MassaArquivo, AFileThatCannotBeMadeLeavesTheEarlierOne)
{
    QFile antigo(caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo\r\n");
    antigo.close();
    MassMemoryFile f(';');
    // Creating in a missing folder fails, and so does creating at a path that is a directory. The
    // same object can still create the right file afterwards.
    EXPECT_FALSE(f.criar(dir.filePath("nao/existe.csv")));
    EXPECT_FALSE(f.criar(dir.path()));
    ASSERT_TRUE(f.criar(caminho));
    ASSERT_TRUE(f.cabecalho({"U1N"}, {"V"}));
    // Discarding an unfinished file leaves the earlier content in place.
    f.descartar();
    EXPECT_EQ(conteudo(), QByteArray("antigo\r\n"));
}
