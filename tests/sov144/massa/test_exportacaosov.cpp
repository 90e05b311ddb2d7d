// The SOV144's export columns: the winding scales, the list, the names,
// units and values, and the two header lines.
#include "app/massmemory/massmemoryfile.h"
#include "platform/locale.h"
#include "sov144/massa/exportacaosov.h"

#include <gtest/gtest.h>

using namespace ExportacaoSOV;

namespace {
// A reply to the read of registers 221..269: the nine scale words given raw
// (high byte first), the rest 0.
QByteArray respostaEscala(std::initializer_list<int> palavras)
{
    // Sized to the whole reply and zeroed, so the words not given and every byte after them read
    // as 0.
    QByteArray r(kBytesEscala, '\0');
    r[0] = 1;
    r[1] = 3;
    // Byte count: the 49 registers 221..269 at two bytes each.
    r[2] = char(98);
    int k = 3;
    for (int w : palavras) {
        // High byte first, so 0x8000 | 500 puts the sign bit into the word's first byte.
        r[k++] = char((w >> 8) & 0xFF);
        r[k++] = char(w & 0xFF);
    }
    return r;
}

// A reply to the list read: the count byte at offset 4 is set apart from the code bytes from
// offset 5, so a test can give a count that differs from the codes written.
QByteArray respostaLista(int contagem, std::initializer_list<int> codigos)
{
    QByteArray r(kBytesLista, '\0');
    r[0] = 1;
    r[1] = 67;
    r[3] = 15;
    r[4] = char(contagem);
    int k = 5;
    for (int c : codigos)
        r[k++] = char(c);
    return r;
}

// A record reply: date 07 / 03, time 14 : 05, then the value words.
QByteArray registro(std::initializer_list<int> valores)
{
    QByteArray r;
    // Byte 3 counts the words that follow: two for date and time plus one per value, 5 for three
    // values.
    r.append(char(1)).append(char(65)).append(char(3)).append(char(valores.size() + 2));
    r.append(char(7)).append(char(3)).append(char(14)).append(char(5));
    for (int v : valores)
        r.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
    return r.append(2, '\0');
}
} // namespace

TEST(ExportacaoSOV, Requests)
{
    // Requests are text: address, function, then start and count, each as high and low byte in
    // decimal; 03,175 is 3 * 256 + 175 = 943.
    EXPECT_EQ(pedidoEscala(1), " 1,03,00,221,00,49");
    EXPECT_EQ(pedidoLista(12), " 12,67,03,175,00,32");
}

TEST(ExportacaoSOV, TheHeaderAndValuesOfTheExample)
{
    // Winding 1: nominal 1000, 1 decimal, exponent 3 (kA); separator ";".
    UserLocaleScope l(QLocale(QLocale::English, QLocale::UnitedStates));
    Escala e;
    e.aplicar(respostaEscala({1000, 1, 3}));
    const std::vector<int> codigos = lista(respostaLista(3, {230, 237, 240}));
    ASSERT_EQ(codigos, (std::vector<int>{230, 237, 240}));
    const MassMemoryFile f(QChar(';'));
    EXPECT_EQ(f.textoNomes(nomes(codigos)), "Data;Hora;TO;I1;Kp1;");
    EXPECT_EQ(f.textoUnidades(unidades(codigos, e)), QStringLiteral("_;            _;ºC;kA;%;"));
    // The fourth argument counts the fields, date and time included; 16384 on winding 1 (nominal
    // 1000, one decimal) gives 16384 * 1000 / 16384 / 10 = 100.0, while TO and Kp1 take their word
    // over ten.
    EXPECT_EQ(campos(registro({-125, 16384, 755}), codigos, 5, e),
              (QStringList{"07 / 03", "14 : 05", "-12.5", "100.0", "75.5"}));
}

TEST(ExportacaoSOV, NamesAndUnitsOfEveryCode)
{
    Escala e;
    e.aplicar(respostaEscala({1000, 1, 0, 500, 0, 3, 2000, 2, 0}));
    struct Caso {
        int codigo;
        const char* nome;
        const char* unidade;
    };
    // A or kA comes from the winding's exponent, 0 or 3 here; a code outside the table keeps its
    // number as name and has no unit.
    const Caso casos[] = {{230, "TO", "ºC"}, {231, "TE1", "ºC"}, {233, "TE3", "ºC"}, {234, "TF1", "ºC"},
                          {236, "TF3", "ºC"}, {237, "I1", "A"},  {238, "I2", "kA"}, {239, "I3", "A"},
                          {240, "Kp1", "%"},  {242, "Kp3", "%"}, {243, "243", ""},  {130, "130", ""},
                          {0, "0", ""}};
    for (const Caso& c : casos) {
        EXPECT_EQ(nome(c.codigo), QString::fromUtf8(c.nome)) << c.codigo;
        EXPECT_EQ(unidade(c.codigo, e), QString::fromUtf8(c.unidade)) << c.codigo;
    }
}

TEST(ExportacaoSOV, WindingScalesAreSignAndMagnitude)
{
    UserLocaleScope l(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Escala e;
    // Winding 1: 1 decimal; winding 2: 2 decimals, nominal 0x8000 | 500
    // (-500); winding 3: decimals 7 and an unknown exponent 5.
    e.aplicar(respostaEscala({1000, 1, 0, 0x8000 | 500, 2, 0, 2000, 7, 5}));
    const std::vector<int> codigos{237, 238, 239};
    // Winding 2's 16384 gives -500 over 100, so -5,00; winding 3 shows three decimals, not the
    // seven given.
    EXPECT_EQ(campos(registro({8192, 16384, 16384}), codigos, 5, e),
              (QStringList{"07 / 03", "14 : 05", "50,0", "-5,00", "0,000"}));
    EXPECT_EQ(e.enrolamentos[2].unidade, "");   // never set
    e.aplicar(respostaEscala({1000, 1, 0, 500, 2, 0, 2000, 2, 3}));
    EXPECT_EQ(e.enrolamentos[2].unidade, "kA");
    e.aplicar(respostaEscala({1000, 1, 0, 500, 2, 0, 2000, 2, 4}));
    EXPECT_EQ(e.enrolamentos[2].unidade, "kA");   // kept
    // Negative decimals take the pattern "0"; the field is still written.
    e.aplicar(respostaEscala({1000, 0x8001, 0}));
    // Decimals 0x8001 read as -1, so 1000 is multiplied by ten: 10000.
    EXPECT_EQ(campos(registro({16384}), {237}, 3, e), (QStringList{"07 / 03", "14 : 05", "10000"}));
}

TEST(ExportacaoSOV, UnknownCodesAndValuesPastTheListAreRaw)
{
    UserLocaleScope l(QLocale(QLocale::English, QLocale::UnitedStates));
    const Escala e;
    // Code 130 passes -3 raw, 230 gives 1234 over ten, and the third value, past the two-code
    // list, stays raw.
    EXPECT_EQ(campos(registro({-3, 1234, 77}), {130, 230}, 5, e),
              (QStringList{"07 / 03", "14 : 05", "-3", "123.4", "77"}));
}

TEST(ExportacaoSOV, TheListIsCutTo28Codes)
{
    QByteArray r = respostaLista(31, {});
    for (int i = 0; i < 31; ++i)
        r[5 + i] = char(i < 28 ? 230 + i % 13 : 99);
    const std::vector<int> codigos = lista(r);
    ASSERT_EQ(codigos.size(), 28u);
    // 27 % 13 is 1, so the 28th code is 231.
    EXPECT_EQ(codigos.back(), 230 + 27 % 13);
    // A count of 0 gives an empty list even with a code byte present.
    EXPECT_TRUE(lista(respostaLista(0, {230})).empty());
}

TEST(ExportacaoSOV, PrintZoneAfterOneAndTwoCharacterSeparators)
{
    // The second '_' lands at column 14 either way: two characters plus 12 spaces after ';', three
    // plus 11 after ';;'.
    EXPECT_EQ(MassMemoryFile(QChar(';')).textoUnidades({"%"}), "_;" + QString(12, ' ') + "_;%;");
    EXPECT_EQ(MassMemoryFile(QStringLiteral(";;")).textoUnidades({"%"}), "_;;" + QString(11, ' ') + "_;;%;;");
    EXPECT_EQ(MassMemoryFile(QStringLiteral(";;")).textoCampos({"a", "b"}), "a;;b;;");
}
