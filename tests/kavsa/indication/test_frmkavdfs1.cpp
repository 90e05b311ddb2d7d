// "Diagrama Fasorial" of the KAV SA: the classic phasor diagram without an
// address query, every register two's complement, 0 degrees inductive.
#include "kavindteste.h"

#include "common/decodclassico.h"
#include "kavsa/indication/frmkavdfs1.h"
#include "platform/telatwips.h"

class KavDfs1 : public KavIndTeste {
protected:
    // The screen opens on the shared state, and tela goes null once the screen is deleted.
    frmKAVDfs1* abrir() { return tela = Screen::mostrar<frmKAVDfs1>(st); }
    QPointer<frmKAVDfs1> tela;
};

TEST(KavDfs1Marcas, ZeroDegreesIsInductive)
{
    struct Caso {
        int contagem;
        const char* marca;   // "" unchanged
    };
    // Counts 1 to 4096 and -4096 to -8192 are capacitive. Counts 0, 4097 to 8192 and -1 to -4095
    // are inductive. Beyond ±8192 no mark is given, which value_or turns into "".
    const Caso casos[] = {{0, "Ind"},      {1, "Cap"},      {4096, "Cap"},  {4097, "Ind"}, {8192, "Ind"},
                          {8193, ""},      {-1, "Ind"},     {-4095, "Ind"}, {-4096, "Cap"}, {-8192, "Cap"},
                          {-8193, ""}};
    for (const Caso& c : casos) {
        const auto m = decodclassico::CapIndZeroIndutivo(decodclassico::AnguloFase(c.contagem));
        EXPECT_EQ(m.value_or(QString()), QString::fromLatin1(c.marca)) << c.contagem;
    }
    // The history table keeps 0 degrees capacitive.
    EXPECT_EQ(decodclassico::CapInd(0).value_or(QString()), QStringLiteral("Cap"));
}

TEST_F(KavDfs1, PollsAddress7WithoutAQueryAndShowsTheValues)
{
    instrumento(7);
    st.gEndereco = 7;
    inst(7).setReg(139, 0);   // phase 1 at 0 degrees
    abrir();
    // The screen disables the main window while it is open.
    EXPECT_FALSE(principal.isEnabled());
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("T049 7"));
    vc.clock.advance(1100);
    const auto f = ouvidos(7);
    ASSERT_EQ(f.size(), 1u);
    // Address 7 gets one read of 73 registers from 80 with no address query before it. The last
    // two bytes are the CRC.
    EXPECT_EQ(f[0], hex(bytes({7, 3, 0, 80, 0, 73, 132, 75})));
    const std::pair<const char*, const char*> casos[] = {
        {"lblI1", "2.500"}, {"lblGri1", "A"},     {"lblU1", "220.0"},   {"lblGru1", "V"},
        {"lblC1", "-0.500"}, {"lblFrq", "50.00"}, {"lblPhi1", "0.0"},   {"lblGrPhi1", "Ind"},
        {"lblPhi2", "120.0"}, {"lblGrPhi2", "Ind"},
    };
    for (const auto& [r, t] : casos)
        EXPECT_EQ(texto(tela, r), decConv(t)) << r;
}

TEST_F(KavDfs1, AnRs232LinkReadsAddressOne)
{
    st.gTpCmn = 232;
    st.gEndereco = 9;
    abrir();
    // An RS-232 link resets the stored address to 1 whatever it held.
    EXPECT_EQ(st.gEndereco, 1);
    vc.clock.advance(1100);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], hex(bytes({1, 3, 0, 80, 0, 73, 132, 45})));
}

TEST_F(KavDfs1, WordsAreTwosComplementWhateverRegister94Says)
{
    inst().setReg(94, 0);           // sign and magnitude, by the instrument's word
    inst().setReg(122, 0xE000);     // -8192 in two's complement
    st.gFmtSnl = 1;
    abrir();
    vc.clock.advance(1100);
    // After the poll gFmtSnl holds 0 although it was preset to 1.
    EXPECT_EQ(st.gFmtSnl, 0);       // stored all the same
    EXPECT_EQ(texto(tela, "lblC1"), decConv("-0.500"));
    // A later poll decodes the same word the same way.
    vc.clock.advance(1100 + 200);
    EXPECT_EQ(texto(tela, "lblC1"), decConv("-0.500"));
}

TEST_F(KavDfs1, VectorTips)
{
    inst().setRegs(100, {16384, 16384, 16384});
    inst().setRegs(106, {16384, 16384, 16384});
    inst().setRegs(139, {2048, 0, 0});   // phase 1 at 45 degrees
    abrir();
    vc.clock.advance(1100);
    const auto& d = tela->desenho();
    EXPECT_NEAR(d.ponta[0].x, 2280, 0.01);
    EXPECT_NEAR(d.ponta[0].y, 565.44, 0.01);
    EXPECT_NEAR(d.ponta[3].x, 1237.35, 0.01);
    EXPECT_NEAR(d.ponta[3].y, 997.30, 0.01);
    // The I1 line is drawn.
    EXPECT_TRUE(tela->diagrama->linha(QStringLiteral("lnhI1"))->visivel);
}
