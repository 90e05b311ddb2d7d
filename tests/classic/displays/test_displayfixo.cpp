// The tables of the fixed display screens, without widgets.
#include "classic/displays/displayfixo.h"

#include <gtest/gtest.h>

using namespace DisplayFixo;

TEST(DisplayFixo, ChoiceTableWithItsEmptyCells)
{
    // Variable option: codes for phase options 0, 1, 2, 4 ("-" no entry), and the mode.
    const struct {
        int var;
        const char* codigos[4];
        int modo;
    } linhas[] = {
        {0, {"1", "2", "3", "-"}, 0},     {1, {"5", "6", "7", "-"}, 0},     {2, {"20", "21", "22", "24"}, 0},
        {3, {"26", "26", "26", "26"}, 0}, {4, {"9", "10", "11", "27"}, 0},  {5, {"15", "16", "17", "19"}, 0},
        {6, {"14", "-", "32", "-"}, 0},   {7, {"25", "-", "33", "-"}, 0},   {9, {"01", "01", "01", "01"}, 5},
        {10, {"31", "28", "29", "-"}, 0}, {11, {"00", "00", "00", "00"}, 4}, {12, {"41", "42", "43", "-"}, 0},
        {13, {"44", "45", "46", "-"}, 0},
    };
    // The fourth column is tested at kFaseTotal, not at 3; phase 3 is checked at the end to give
    // nothing.
    const int fases[4] = {0, 1, 2, kFaseTotal};
    for (const auto& l : linhas) {
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(testing::Message() << "variable " << l.var << ", phase " << fases[f]);
            const auto e = escolha(l.var, fases[f]);
            // A dash cell means escolha must return no entry for that variable and phase.
            if (QByteArray(l.codigos[f]) == "-") {
                EXPECT_FALSE(e);
                continue;
            }
            ASSERT_TRUE(e);
            EXPECT_EQ(e->codigo, QString::fromLatin1(l.codigos[f]));
            EXPECT_EQ(e->modo, l.modo);
        }
    }
    // Variable option 8 has no row, and 3 is not a phase option, so both give nothing.
    EXPECT_FALSE(escolha(8, 0));
    EXPECT_FALSE(escolha(0, 3));
}

TEST(DisplayFixo, EveryChoiceReadsBackAsItsOwnOptions)
{
    // What a click stores, shown again at the next opening, selects the same
    // variable and phase (the loop and the diagnostic through their modes).
    for (int var = 0; var < kOpcoesVariavel; ++var) {
        for (int fase : {0, 1, 2, kFaseTotal}) {
            const auto e = escolha(var, fase);
            // Only choices in the variable mode are read back here; the rows with modes 4 and 5
            // are covered through opcaoVariavelDoModo below.
            if (!e || e->modo != kModoVariavel)
                continue;
            SCOPED_TRACE(testing::Message() << "variable " << var << ", phase " << fase);
            // The stored code is text such as "01"; inteiroDe turns it into the number that the
            // reverse lookups take.
            const auto codigo = inteiroDe(Valor(e->codigo));
            ASSERT_TRUE(codigo);
            EXPECT_EQ(opcaoVariavelDoCodigo(*codigo), var);
            // Variable 3 stores code 26 for every phase, so its phase cannot be recovered from the
            // code.
            if (var != 3) {
                EXPECT_EQ(opcaoFaseDoCodigo(*codigo), fase);
            }
        }
    }
    EXPECT_EQ(opcaoVariavelDoModo(4), kOpcaoDiagnostico);
    EXPECT_EQ(opcaoVariavelDoModo(1), kOpcaoLoop);
    EXPECT_FALSE(opcaoVariavelDoModo(5));   // the loop as written shows as its variable
    // Codes in no row of the table map to no phase.
    for (int c : {4, 8, 12, 18, 23, 30})
        EXPECT_FALSE(opcaoFaseDoCodigo(c)) << c;
    // Codes in no row map to no variable option either.
    for (int c : {13, 34, 47, 255})
        EXPECT_FALSE(opcaoVariavelDoCodigo(c)) << c;
}

TEST(DisplayFixo, StoredValuesAreWholeNumbersOrNothing)
{
    // Whole numbers come from ints, or from texts that trim to digits with leading zeros allowed;
    // unset, empty, non-numeric and fractional values give nothing.
    EXPECT_EQ(inteiroDe(Valor(27)), 27);
    EXPECT_EQ(inteiroDe(Valor("01")), 1);
    EXPECT_EQ(inteiroDe(Valor(" 27 ")), 27);
    EXPECT_FALSE(inteiroDe(Valor()));
    EXPECT_FALSE(inteiroDe(Valor("")));
    EXPECT_FALSE(inteiroDe(Valor("abc")));
    EXPECT_FALSE(inteiroDe(Valor(2.5)));
}

TEST(DisplayFixo, TimesAreSeconds)
{
    // Option and seconds convert both ways for every option; seconds that match no option, such as
    // 0, or 4 and 6 beside option 3's 5, give nothing.
    for (int i = 0; i < kOpcoesTempo; ++i)
        EXPECT_EQ(opcaoTempoDosSegundos(segundosDaOpcaoTempo(i)), i);
    EXPECT_EQ(segundosDaOpcaoTempo(3), 5);
    EXPECT_EQ(segundosDaOpcaoTempo(4), 10);
    for (int s : {0, 4, 6, 255})
        EXPECT_FALSE(opcaoTempoDosSegundos(s)) << s;
}
