// The FAW 30 counters screen against a simulated FAW 30, in virtual time.
#include "massatela.h"

#include "app/acessoteste.h"
#include "classic/massmemory/frmler_faw.h"

using namespace massatela;

class LerFaw : public MassaTela {
protected:
    // Every screen here reads its access file from the temporary directory, so that file is
    // written before any screen opens.
    LerFaw()
    {
        st.gDirInicial = dir.path();
        gravarAcessoTeste(dir.path());
    }
    frmLer_FAW* abrir()
    {
        tela = Screen::mostrar<frmLer_FAW>(st);
        return tela;
    }
    QString v(int n) { return tela->label(n)->text(); }
    // Value labels top to bottom.
    QStringList coluna()
    {
        QStringList out;
        // The label numbers follow the screen's top-to-bottom layout, not numeric order: label 23
        // sits between labels 20 and 21.
        for (int n : {2, 4, 14, 15, 16, 17, 18, 19, 20, 23, 21, 22})
            out << v(n);
        return out;
    }
    SimInstrument& faw(std::array<std::uint16_t, 12> c)
    {
        SimInstrument& i = bus->add(1);
        SimMassa::faw30(i, c);
        return i;
    }
    QPointer<frmLer_FAW> tela;
};

TEST_F(LerFaw, CaptionsAsDesigned)
{
    faw({});
    abrir();
    EXPECT_EQ(tela->windowTitle(), "Informações do FAW 30");
    EXPECT_EQ(tela->label(3)->text(), "Número de atuações provocadas pelo  SP 1 ");
    EXPECT_EQ(tela->label(5)->text(), "Número de atuações provocadas pelo  SP 2");
    EXPECT_EQ(tela->label(24)->text(), "Total de horas de atuação");
    EXPECT_EQ(tela->label(13)->text(), "Horas de funcionamento");
    // The screen opens without touching the bus and leaves the main window enabled, so it does not
    // block the rest of the program.
    EXPECT_FALSE(tela->Command5->isEnabled());
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(LerFaw, ReadsAndDerivesTheCounters)
{
    struct Caso {
        std::array<std::uint16_t, 12> w;
        QStringList coluna;
    };
    // Counting words from 0, in the first case label 2 shows 14 = 10 + 4, the sum of words 1 and
    // 2. The last label joins words 9 and 10 as one value, high word first: 0 x 65536 + 500 = 500,
    // and in the second case 2 x 65536 + 1 = 131073.
    const Caso casos[] = {
        {{3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500, 0},
         {"14", "10", "4", "2", "0", "0", "0", "0", "1", "0.67", "3", "500"}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0}, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0.00", "0", "131073"}},
        {{0, 0, 0, 12, 0, 0, 0, 0, 2, 0, 0, 0}, {"0", "0", "0", "12", "0", "0", "0", "0", "2", "2.00", "0", "0"}},
        // Unsigned: 40000 stays 40000; the hours are 32 bits without sign.
        {{40000, 40000, 40000, 0, 0, 0, 0, 0, 0, 65535, 65535, 0},
         {"80000", "40000", "40000", "0", "0", "0", "0", "0", "0", "0.00", "40000", "4294967295"}},
    };
    for (const Caso& c : casos) {
        faw(c.w);
        abrir();
        tela->Command2_Click();
        // Each read asks for 12 words from register 0 with function 3.
        EXPECT_EQ(inst().requests().back().frame, withCrc(hex("01 03 00 00 00 0C")));
        EXPECT_EQ(coluna(), c.coluna);
        tela->close();
        flush();
    }
}

TEST_F(LerFaw, DecimalCommaOfTheUsersLocale)
{
    UserLocaleScope l(QLocale(QLocale::Portuguese, QLocale::Brazil));
    faw({3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500, 0});
    abrir();
    tela->Command2_Click();
    // These are the same words as the first derived case, so only the decimal separator differs.
    EXPECT_EQ(v(23), "0,67");
}

TEST_F(LerFaw, NoReplyKeepsTheLabels)
{
    faw({3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500, 0});
    abrir();
    // setNextFaults affects only the following request, so the second click succeeds and the third
    // fails against labels that already hold values.
    inst().setNextFaults(semResposta());
    tela->Command2_Click();
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
    // A failed first read leaves all twelve labels empty rather than showing zeros.
    EXPECT_EQ(coluna(), QStringList(12, QString()));
    tela->Command2_Click();
    EXPECT_EQ(v(2), "14");
    inst().setNextFaults(semResposta());
    tela->Command2_Click();
    EXPECT_EQ(v(2), "14");
}

TEST_F(LerFaw, ClearingNeedsTheClearingWordAndZeroesTheCounters)
{
    faw({3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500, 0});
    // Neither the factory word nor the plain FAW word enables clearing; only fawLimpar does.
    for (const char* nome : {"fabrica", "faw"}) {
        st.gSenha = palavraTeste(QString::fromLatin1(nome));
        abrir();
        EXPECT_FALSE(tela->Command1->isEnabled()) << nome;
        tela->close();
        flush();
    }
    st.gSenha = palavraTeste("fawLimpar");
    abrir();
    EXPECT_TRUE(tela->Command1->isEnabled());
    tela->Command2_Click();
    tela->Command1_Click();
    // Clearing is a single function 0x45 frame from address 0 whose data bytes are all zero.
    EXPECT_EQ(inst().requests().back().frame,
              withCrc(hex("01 45 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(v(2), "14");   // the labels wait for the next read
    tela->Command2_Click();
    // The read after the clear shows every counter at zero and the derived value as 0.00.
    EXPECT_EQ(coluna(), (QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0.00", "0", "0"}));
    // The word counts at load only.
    st.gSenha = Valor();
    EXPECT_TRUE(tela->Command1->isEnabled());
}
