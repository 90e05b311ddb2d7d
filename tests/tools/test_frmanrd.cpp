// The bus analyser in virtual time: another station talks on the line with
// chosen gaps and pieces.
#include "ferramentasteste.h"

#include "sim/bustalker.h"
#include "tools/frmanrd.h"

using ferramentasteste::bytes;

TEST(AnalisadorTexto, LinesAfterTwoSilentPeriods)
{
    Analisador a(0);
    // The first bytes after opening begin a line.
    EXPECT_TRUE(a.receber(100, bytes({1, 3}), "5"));
    EXPECT_FALSE(a.receber(109, bytes({0}), "5"));   // 9 ms: less than two periods
    EXPECT_TRUE(a.receber(119, bytes({7}), "5"));    // 10 ms: two periods
    EXPECT_EQ(a.texto(), "\r\n 1,  3,  0, \r\n 7, ");
    EXPECT_EQ(a.textoMostrado(), "\r\n 1,  3,  0, \r\n");
    // A period of 0 or without a number begins no line; a negative one or one
    // above 65535 is ignored.
    a.receber(200, bytes({1}), "0");
    EXPECT_FALSE(a.receber(10000, bytes({2}), "x"));
    EXPECT_FALSE(a.receber(20000, bytes({3}), "-5"));
    EXPECT_EQ(a.periodo(), 0);
    a.receber(20001, bytes({4}), "20");
    EXPECT_FALSE(a.receber(20040, bytes({5}), "70000"));
    EXPECT_EQ(a.periodo(), 20);
    EXPECT_TRUE(a.receber(20080, bytes({6}), "20"));
}

TEST(AnalisadorTexto, KeepsItsLastMegabyte)
{
    Analisador a(0);
    const QByteArray rajada(1000, char(200));
    qint64 t = 0;
    for (int i = 0; i < 300; ++i)
        a.receber(t += 100, rajada, "5");
    EXPECT_LE(a.texto().size(), Analisador::kLimite);
    EXPECT_TRUE(a.cortou());
    EXPECT_TRUE(a.texto().startsWith(" 200, ")) << a.texto().left(10).toStdString();
    EXPECT_TRUE(a.textoMostrado().endsWith("\r\n"));
}

class AnRdTeste : public FerramentasTeste {
public:
    QStringList linhas(frmAnRd* w) { return w->Text1->toPlainText().split('\n'); }
};

TEST_F(AnRdTeste, AMasterAndASlaveOnTwoLines)
{
    auto* w = abrir<frmAnRd>();
    SimBusTalker linha(porta());
    const qint64 t0 = vc.clock.nowMs() + 50;
    const qint64 fim = linha.falar(t0, bytes({1, 3, 0, 100, 0, 5, 196, 22}));
    linha.falar(fim + 20, bytes({1, 3, 2, 0, 5, 120, 71}), 3, 2);   // in pieces 2 ms apart
    vc.clock.advance(200);
    // The display follows within its refresh interval; the reply's line is
    // shown once the next line begins.
    vc.clock.advance(frmAnRd::kAtualizacaoMs);
    EXPECT_EQ(linhas(w), QStringList({"", " 1,  3,  0,  100,  0,  5,  196,  22, ", ""}));
    linha.falar(vc.clock.nowMs() + 50, bytes({9}));
    vc.clock.advance(100);
    EXPECT_EQ(linhas(w).size(), 3);
    vc.clock.advance(frmAnRd::kAtualizacaoMs);
    EXPECT_EQ(linhas(w), QStringList({"", " 1,  3,  0,  100,  0,  5,  196,  22, ", " 1,  3,  2,  0,  5,  120,  71, ", ""}));
    EXPECT_TRUE(escritos().isEmpty());   // it never sends
}

TEST_F(AnRdTeste, GapsEitherSideOfTwoPeriods)
{
    struct Caso {
        const char* periodo;
        int gap;
        bool novaLinha;
    };
    const Caso casos[] = {{"5", 9, false}, {"5", 10, true}, {"20", 39, false}, {"20", 40, true}, {"0", 5000, false}};
    for (const Caso& c : casos) {
        TearDown();
        auto* w = abrir<frmAnRd>();
        w->Text2->setText(c.periodo);
        SimBusTalker linha(porta());
        // The first byte applies the period; the second comes after the gap.
        const qint64 fim = linha.falar(vc.clock.nowMs() + 100, bytes({1}));
        linha.falar(fim + c.gap - 2, bytes({2}));   // in 1.15 ms, so it is in at fim + gap
        linha.falar(fim + c.gap + 10000, bytes({3}), 1);
        vc.clock.advance(c.gap + 20000);
        const QString t = w->analisador().texto();
        EXPECT_EQ(t.contains("\r\n 2, "), c.novaLinha) << c.periodo << " " << c.gap << " " << t.toStdString();
        fechar(w);
    }
}

TEST_F(AnRdTeste, LimparAndPararContinuar)
{
    auto* w = abrir<frmAnRd>();
    SimBusTalker linha(porta());
    linha.falar(vc.clock.nowMs() + 50, bytes({1, 2, 3, 4, 5, 6}), 2, 1);
    vc.clock.advance(54);   // the first piece is in
    w->Command3_Click();     // "Limpar" in the middle of the burst
    vc.clock.advance(50);
    EXPECT_EQ(w->Text1->toPlainText(), "");
    EXPECT_EQ(w->analisador().texto(), " 4,  5,  6, ");

    w->Command2_Click();   // "Parar"
    EXPECT_EQ(w->Command2->text(), "Continuar");
    EXPECT_FALSE(w->link()->portaAberta());
    linha.falar(vc.clock.nowMs() + 10, bytes({77}));
    vc.clock.advance(100);
    w->Command2_Click();   // "Continuar"
    EXPECT_EQ(w->Command2->text(), "Parar");
    SimBusTalker outra(porta());
    outra.falar(vc.clock.nowMs() + 10, bytes({8}));
    vc.clock.advance(100);
    EXPECT_EQ(w->analisador().texto(), " 4,  5,  6, \r\n 8, ");
    vc.clock.advance(frmAnRd::kAtualizacaoMs);
    EXPECT_EQ(w->Text1->toPlainText(), " 4,  5,  6, \n");
}
