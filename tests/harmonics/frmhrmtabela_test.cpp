// The harmonics tables of the ROQ300 (and KAV SA) and of the PUX96 G3.
#include "harmonicosteste.h"
#include "harmonics/frmhrmtabela.h"

using testbytes::bytes;

namespace {

// The lines of a text box.
QStringList linhas(QPlainTextEdit* t)
{
    return t->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

TEST(HrmTabela, RotulosDasOrdens)
{
    // A one-digit order gets a space before it and two after, so " 1  " and " 9  " are as wide as
    // the two-digit " 10 ".
    EXPECT_EQ(TelaHarmonicosTabela::rotuloOrdem(1), QStringLiteral(" 1  "));
    EXPECT_EQ(TelaHarmonicosTabela::rotuloOrdem(9), QStringLiteral(" 9  "));
    EXPECT_EQ(TelaHarmonicosTabela::rotuloOrdem(10), QStringLiteral(" 10 "));
    EXPECT_EQ(TelaHarmonicosTabela::rotuloOrdem(99), QStringLiteral(" 99 "));
    // A three-digit order keeps one space on each side, so " 100 " is one character wider than the
    // others.
    EXPECT_EQ(TelaHarmonicosTabela::rotuloOrdem(100), QStringLiteral(" 100 "));
    // The column is "Nr", an empty line, then one label per order, each ending in '\n'.
    EXPECT_EQ(TelaHarmonicosTabela::colunaOrdens(61, 63), QStringLiteral("Nr\n\n 61 \n 62 \n 63 \n"));
}

TEST_F(HarmonicosTeste, TabelaROQ300)
{
    // fundamental 1000; order 3 (word 4) 125; order 5 40000; order 120 (word 121) 7
    std::vector<int> w(125, 0);
    // Word k holds order k and word 1 is the fundamental, so the percentages below are word / 1000
    // * 100: 125 gives 12.5 and 7 gives 0.7.
    w[1] = 1000;
    w[3] = 125;
    // 40000 is above 32767, so it shows as 4000.0 only if the word is read unsigned.
    w[5] = 40000;
    w[120] = 7;
    w[121] = 999;   // order 121: read, not shown
    bloco(128, 0, w);
    auto* t = abrir<frmROQ300HrmU>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" ROQ300  Harmônicos"));
    // Bytes 1 and 3 are the address and function 3. Start 1*256 + 244 = 500 is channel 0's block
    // at 500 + 128 * 0, and the count is 125 words.
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 1, 244, 0, 125}))));
    // Twelve boxes form six label/value pairs of 20 orders each, covering orders 1 to 120.
    ASSERT_EQ(t->Text.size(), 12);
    EXPECT_EQ(t->caixa(1)->toPlainText(), TelaHarmonicosTabela::colunaOrdens(1, 20));
    EXPECT_EQ(linhas(t->caixa(1)).mid(0, 4), (QStringList{"Nr", "", " 1  ", " 2  "}));
    EXPECT_EQ(linhas(t->caixa(11)).value(2), QStringLiteral(" 101 "));
    // Row 21 is 2 + (120 - 101): the heading and the empty line come before order 101.
    EXPECT_EQ(linhas(t->caixa(11)).value(21), QStringLiteral(" 120 "));
    const QStringList v = linhas(t->caixa(2));
    EXPECT_EQ(v[0], QStringLiteral(" % U1 "));
    EXPECT_EQ(v[1], QString());
    EXPECT_EQ(v[2], roq300teste::dec("100.0"));   // order 1
    EXPECT_EQ(v[4], roq300teste::dec("12.5"));    // order 3
    EXPECT_EQ(v[6], roq300teste::dec("4000.0"));  // order 5, unsigned
    const QStringList u = linhas(t->caixa(12));
    // The heading, the empty line, 20 rows, and the empty piece after the final '\n'.
    EXPECT_EQ(u.size(), 2 + 20 + 1);
    EXPECT_EQ(u[21], roq300teste::dec("0.7"));    // order 120
    EXPECT_TRUE(t->caixa(2)->isReadOnly());
}

TEST_F(HarmonicosTeste, TabelaGuardaOsValoresAposFalha)
{
    std::vector<int> w(125, 0);
    w[1] = 2000;
    // Against a fundamental of 2000, 100 gives 100 / 2000 * 100 = 5.0.
    w[2] = 100;   // order 2: 5.0
    bloco(128, 0, w);
    // Channel 4's block is at 500 + 128 * 4 = 1012, so the channel chosen later finds its words.
    bloco(128, 4, w);
    auto* t = abrir<frmROQ300HrmU>();
    const QString antes = t->caixa(2)->toPlainText();
    EXPECT_EQ(linhas(t->caixa(2)).value(3), roq300teste::dec("5.0"));
    falhar(3, -1, mudo());
    // The label column is cleared so the test can see that a failed poll writes it again.
    t->caixa(1)->setPlainText(QString());
    vc.clock.advance(3500);
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->caixa(1)->toPlainText(), TelaHarmonicosTabela::colunaOrdens(1, 20));   // written again
    EXPECT_EQ(t->caixa(2)->toPlainText(), antes);   // not 0.0
    // a new channel shows with its heading once its block comes
    t->Option1[4]->click();
    inst().setFaultHook({});
    vc.clock.advance(2000);
    // The start 3*256 + 244 = 1012 is channel 4's block, so Option1[4] picks the block at stride
    // 128 * 4.
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 3, 244, 0, 125}))));
    EXPECT_EQ(linhas(t->caixa(2)).value(0), QStringLiteral(" % I2 "));
    EXPECT_EQ(t->statusPanel(1), QString());
}

TEST_F(HarmonicosTeste, TabelaSemInstrumentoAbreSemValores)
{
    inst().setFaults(mudo());
    auto* t = abrir<frmROQ300HrmU>();
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->caixa(11)->toPlainText(), TelaHarmonicosTabela::colunaOrdens(101, 120));
    // With no reply the values box has only its heading and the empty line; no row is written.
    EXPECT_EQ(t->caixa(2)->toPlainText(), QStringLiteral(" % U1 \n\n"));
}

TEST_F(HarmonicosTeste, TabelaReabertaLeU1DeNovoEFechaNoTick)
{
    auto* t = abrir<frmROQ300HrmU>();
    t->Option1[3]->click();
    vc.clock.advance(2000);
    // Option1[3] reads from 3*256 + 116 = 884 = 500 + 128 * 3.
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 3, 116, 0, 125}))));
    QPointer<frmROQ300HrmU> vivo(t);
    t->mnuSair->trigger();
    // A block is placed and the box cleared after the exit, so the last tick's poll still runs but
    // the screen does not outlive it.
    bloco(128, 3, std::vector<int>{0, 1000, 500});
    t->caixa(2)->setPlainText(QString());
    vc.clock.advance(2000);
    flush();
    EXPECT_FALSE(vivo);
    EXPECT_TRUE(main.isEnabled());
    auto* u = abrir<frmROQ300HrmU>();
    // A reopened screen starts on channel 0 again and reads from 500, not from the channel chosen
    // before it closed.
    EXPECT_TRUE(u->Option1[0]->isChecked());
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 1, 244, 0, 125}))));
}

TEST_F(HarmonicosTeste, TabelaPUXG3)
{
    std::vector<int> w(64, 0);
    w[1] = 1000;
    w[3] = 125;
    // The G3 block is 64 words, so words 1 to 63 hold orders 1 to 63.
    w[63] = 20;   // order 63
    bloco(64, 0, w);
    bloco(64, 4, w);
    auto* t = abrir<frmPUXG3HrmU>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("PUX96  Harmônicos"));
    // Eight boxes form four pairs: three of 20 orders and a last one holding only orders 61 to 63.
    ASSERT_EQ(t->Text.size(), 8);
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 1, 244, 0, 64}))));
    EXPECT_EQ(t->caixa(7)->toPlainText(), QStringLiteral("Nr\n\n 61 \n 62 \n 63 \n"));
    const QStringList v = linhas(t->caixa(8));
    ASSERT_EQ(v.size(), 2 + 3 + 1);
    // Row 4 is order 63, since order 61 is at row 2; 20 / 1000 * 100 gives 2.0.
    EXPECT_EQ(v[4], roq300teste::dec("2.0"));
    EXPECT_EQ(linhas(t->caixa(2)).value(4), roq300teste::dec("12.5"));
    t->Option1[4]->click();
    vc.clock.advance(2000);
    // With a stride of 64, channel 4 starts at 500 + 64 * 4 = 756 = 2*256 + 244.
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 2, 244, 0, 64}))));
    EXPECT_EQ(linhas(t->caixa(8)).value(0), QStringLiteral(" % I2 "));
}

TEST_F(HarmonicosTeste, TabelaPUXG3RespostaLongaEhFalha)
{
    SimFaults longa;
    // A reply one byte longer than the request implies counts as no reply, not as data.
    longa.longByOne = true;
    falhar(3, -1, longa);
    auto* t = abrir<frmPUXG3HrmU>();
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->caixa(8)->toPlainText(), QStringLiteral(" % U1 \n\n"));
}
