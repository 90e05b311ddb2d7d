// The field rules of the PUX96 G3 without the screen: the entry check of the
// value boxes, the reading of a typed value and the nominal power.
#include "pux96g3/config/campospux.h"

#include <gtest/gtest.h>

using namespace CamposPux;

TEST(CamposPux, EntryCheck)
{
    struct Caso {
        Caixa caixa;
        const char* texto;
        Recusa recusa;
    };
    const Caso casos[] = {
        {Caixa::Tensao, "", Recusa::Nenhuma},
        {Caixa::Tensao, "999", Recusa::Nenhuma},
        {Caixa::Tensao, "99.9", Recusa::Nenhuma},
        {Caixa::Tensao, ".999", Recusa::Nenhuma},
        {Caixa::Tensao, "9,99", Recusa::Nenhuma},
        {Caixa::Tensao, "1234", Recusa::Msg087},
        {Caixa::Corrente, "1234", Recusa::Msg087},
        {Caixa::Tensao, "13.800", Recusa::Msg087},
        {Caixa::Tensao, "0000", Recusa::Nenhuma},    // reads 0: no length test
        {Caixa::Corrente, "0000", Recusa::Msg087},   // only "0" counts as zero here
        {Caixa::Corrente, "0", Recusa::Nenhuma},
        {Caixa::Tensao, "1.2.", Recusa::Msg084},
        {Caixa::Corrente, "1,2,", Recusa::Msg084},
        {Caixa::Corrente, "1a", Recusa::Msg085},
        {Caixa::Tensao, "1a", Recusa::Msg086},
        {Caixa::Tensao, "-1", Recusa::Msg086},
        {Caixa::Corrente, "12\r", Recusa::Nenhuma},
        {Caixa::Tensao, "12\r", Recusa::Msg086},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(int(checar(c.caixa, QString::fromLatin1(c.texto)).recusa), int(c.recusa)) << c.texto;
}

TEST(CamposPux, EntryCheckStoresWhatPassedTheCharacters)
{
    // "1,5" reaches the state as 1: only "." is a decimal point there.
    EXPECT_EQ(checar(Caixa::Tensao, QStringLiteral("1,5")).numero, 1.0);
    EXPECT_EQ(checar(Caixa::Tensao, QStringLiteral("1.5")).numero, 1.5);
    // A text refused for its length is stored all the same; a bad character stores nothing.
    EXPECT_EQ(checar(Caixa::Tensao, QStringLiteral("13.800")).numero, 13.8);
    EXPECT_EQ(checar(Caixa::Corrente, QStringLiteral("1234")).texto, QStringLiteral("1234"));
    EXPECT_FALSE(checar(Caixa::Corrente, QStringLiteral("12x")).texto);
    EXPECT_FALSE(checar(Caixa::Tensao, QStringLiteral("1.2.")).numero);
}

TEST(CamposPux, TypedValueAndItsDecimals)
{
    struct Caso {
        const char* texto;
        double valor;
        int decimais;
    };
    const Caso casos[] = {
        {"1234", 1234, 0}, {"0000", 0, 0}, {"1.2.", 1.2, 0},   // the second separator starts again
        {"1,5", 1.5, 1},   {"13.800", 13.8, 3}, {".999", 0.999, 3}, {"-12", -12, 0}, {"1 2", 12, 0},
        {"5.", 5, 0},
    };
    for (const Caso& c : casos) {
        int d = 7;
        EXPECT_DOUBLE_EQ(Dec_Tx_Vl(QString::fromLatin1(c.texto), d), c.valor) << c.texto;
        EXPECT_EQ(d, c.decimais) << c.texto;
    }
    int d = 2;
    EXPECT_EQ(Dec_Tx_Vl(QString(), d), 0);
    EXPECT_EQ(d, 2);   // an empty text leaves the decimals
    EXPECT_DOUBLE_EQ(Dec_Tx_Vl(QStringLiteral("1.2345"), d), 1.2345);
    EXPECT_EQ(d, 2);   // four decimals leave them too
}

TEST(CamposPux, NominalPower)
{
    struct Caso {
        double watts;
        std::array<int, 3> w;
    };
    const Caso casos[] = {
        {254.0 * 5, {127, 2, 3}},     {13800.0 * 100, {138, 2, 6}}, {220.0 * 5, {110, 2, 3}},
        {0, {0, 2, 0}},               {511.7, {512, 0, 0}},         {999, {999, 0, 0}},
        {1000, {100, 2, 3}},          {12.345, {123, 1, 0}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(potencia(c.watts), c.w) << c.watts;
}

TEST(CamposPux, WordsOfTheWrite)
{
    Digitado d;
    d.txtUsc = QStringLiteral("115");
    d.txtUpm = QStringLiteral("1,5");
    d.txtIpm = QStringLiteral("99.9");
    d.kV = true;
    d.cpEng = -2;    // read as a negative word: written back raw
    d.tpRede = 7;
    int dec = 0;
    const Escrita w = calcular(d, dec);
    EXPECT_EQ(w.secundaria, (std::array<int, 2>{115, 0}));
    EXPECT_EQ(w.tensao, (std::array<int, 3>{15, 1, 3}));
    EXPECT_EQ(w.corrente, (std::array<int, 3>{999, 1, 0}));
    EXPECT_EQ(w.potencia, (std::array<int, 3>{150, 0, 3}));   // 1500 V x 99.9 A = 149.85 kW
    EXPECT_EQ(w.cpEng, 65534);
    EXPECT_EQ(w.tpRede, 7);
    // Values above 999 are taken as 999.
    d.txtUsc = QStringLiteral("1234");
    EXPECT_EQ(calcular(d, dec).secundaria, (std::array<int, 2>{999, 0}));
}
