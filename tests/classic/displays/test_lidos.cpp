// The display screens show what the configuration read took from the
// instrument, also codes and times that no screen offers, and keep them.
#include "displaystest.h"

#include "classic/config/frmlcnf.h"
#include "classic/displays/frmcfdsp01.h"
#include "classic/displays/frmdspc.h"

using namespace displaystest;

class DisplaysLidos : public Base {
protected:
    void ler()
    {
        QPointer<frmLcnf> l = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(l);
        l->close();
        flush();
    }
    template <std::size_t N>
    static int marcada(const std::array<QRadioButton*, N>& g)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (g[i] && g[i]->isChecked())
                return int(i);
        return -1;
    }
};

TEST_F(DisplaysLidos, UnusualDisplaySettings)
{
    DisplayFixtures::displaysIncomuns(inst());
    ler();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    const struct {
        int display;
        int var, fase, tempo;
    } casos[] = {
        {1, 0, 0, -1},    // code 4: current, no phase option; time 4 names no option
        {2, 9, 0, -1},    // code 255 with mode 1: the loop
        {3, 11, 0, 4},    // code 0 with mode 4: the diagnostic; 10 s
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.display);
        QPointer<frmDspC> tela = frmDspC::mostrar(st, c.display);
        EXPECT_EQ(marcada(tela->optDsp), c.var);
        EXPECT_EQ(marcada(tela->optFse), c.fase);
        EXPECT_EQ(marcada(tela->optTad), c.tempo);
        tela->close();
        flush();
    }
    // Opening changed nothing in the image.
    EXPECT_EQ(st.gDsp1Vr, 4);
    EXPECT_EQ(st.gDsp1Tad, 4);
    EXPECT_EQ(st.gDsp2Vr, 255);
    EXPECT_EQ(st.gDsp2Md, 1);
    EXPECT_EQ(st.gDsp3Tad, 10);
}

TEST_F(DisplaysLidos, ThePux96DefaultLoopSurvivesTheEditor)
{
    st.gSenha = kFabrica;
    DisplayFixtures::loopPux96(inst());
    ler();
    ASSERT_EQ(st.gLpNrEtp, 15);
    const Valor texto = st.gLpTxt;
    QPointer<frmCfDsp01> tela = Screen::mostrar<frmCfDsp01>(st);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Caracter invalido");   // the byte 255 in the text
    EXPECT_EQ(tela->Text1->text(), "");
    EXPECT_TRUE(st.gLpTxt == texto);
    EXPECT_EQ(tela->nrEtp(), 15);
    inst().clearRecords();
    const QByteArray ee = inst().eeprom();
    EXPECT_EQ(tela->cmdCfg_Click(), frmCfDsp01::ResultadoEscrita::Escrita);
    // Steps, count and the 20-byte tables as they were; only the text became blanks.
    std::map<int, int> esperado;
    for (int i = 0; i < 16; ++i)
        if (ee[193 + i] != ' ')
            esperado[193 + i] = ' ';
    EXPECT_EQ(diferencas(ee, inst().eeprom()), esperado);
    EXPECT_EQ(inst().eeprom().mid(336, 60), DisplayFixtures::bytesLoopPux96());
}
