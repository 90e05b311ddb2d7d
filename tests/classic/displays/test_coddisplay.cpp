// The display codes: the loop editor's list, both lookups, the PUX96 default loop.
#include "classic/displays/coddisplay.h"

#include <gtest/gtest.h>

TEST(CodDisplay, PositionsGiveTheirCodesAndBack)
{
    // The expected code at each list position. The order is not ascending, so both lookups are
    // checked entry by entry against this table rather than against a rule.
    const int codigos[CodDisplay::kEntradasLista] = {1, 2, 3, 5, 6, 7, 31, 28, 29, 20, 21, 22, 24, 9, 10, 11, 27,
                                                     15, 16, 17, 19, 26, 14, 32, 25, 33, 39, 34, 35, 40, 41, 42,
                                                     43, 44, 45, 46, 47, 48, 49, 50};
    for (int p = 0; p < CodDisplay::kEntradasLista; ++p) {
        EXPECT_EQ(CodDisplay::codigoDaPosicao(p), codigos[p]) << p;
        EXPECT_EQ(CodDisplay::posicaoDoCodigo(codigos[p]), p) << codigos[p];
    }
    EXPECT_EQ(CodDisplay::posicaoDoCodigo(31), 6);   // U12 first, though its code is the highest
    EXPECT_EQ(CodDisplay::posicaoDoCodigo(28), 7);
    // Positions outside 0..kEntradasLista-1 give no code; 40 is one past the last entry.
    for (int p : {-1, 40, 255})
        EXPECT_FALSE(CodDisplay::codigoDaPosicao(p)) << p;
    // Codes absent from the table give no position, both those in gaps between listed codes and
    // those above 50.
    for (int c : {0, 4, 8, 12, 13, 18, 23, 30, 36, 37, 38, 51, 52, 58, 255})
        EXPECT_FALSE(CodDisplay::posicaoDoCodigo(c)) << c;
}

TEST(CodDisplay, EntryTextsJoinTheTranslatedKeyAndTheLiteral)
{
    // Keys come back wrapped in angle brackets, so the test can tell the translated part from the
    // literal suffix. Entries 12, 26 and 39 are literal only, and entry 21 is a key only. Entry
    // 40, past the list, gives empty text.
    const auto texto = [](const QString& k) { return QStringLiteral("<%1>").arg(k); };
    EXPECT_EQ(CodDisplay::textoEntrada(0, texto), "<Msg034> I1");
    EXPECT_EQ(CodDisplay::textoEntrada(8, texto), "<Msg036> U31");
    EXPECT_EQ(CodDisplay::textoEntrada(12, texto), "Cos Phi T");
    EXPECT_EQ(CodDisplay::textoEntrada(21, texto), "<Msg037>");
    EXPECT_EQ(CodDisplay::textoEntrada(26, texto), "Texto 1");
    EXPECT_EQ(CodDisplay::textoEntrada(35, texto), "<Msg092> DST");
    EXPECT_EQ(CodDisplay::textoEntrada(39, texto), "Texto FPT");
    EXPECT_EQ(CodDisplay::textoEntrada(40, texto), "");
}

TEST(CodDisplay, Pux96DefaultLoopHasItsSixtyBytes)
{
    const QByteArray esperado = QByteArray::fromHex(
        "2F35223A32313014 0F09383736 1F01FFFFFFFFFF"
        "28280E2828282815 100A282828 1C02FFFFFFFFFF"
        "1A2C343918131B16 110B070605 1D03FFFFFFFFFF");
    // Both sides are compared as spaced hex, so a failure shows which byte differs.
    EXPECT_EQ(CodDisplay::loopPadraoPux96().toHex(' '), esperado.toHex(' '));
}
