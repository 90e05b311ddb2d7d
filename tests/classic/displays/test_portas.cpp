// A port that cannot be opened leaves each display screen open and offline
// with the one message of the link.
#include "displaystest.h"

#include "classic/displays/frmcfdsp01.h"
#include "classic/displays/frmcnflpdsp01.h"
#include "classic/displays/frmdspc.h"

using namespace displaystest;

class PortaOcupada : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ports.setOpenError(PortError::AlreadyOpen);
        st.gSenha = kFabrica;
    }
    void mensagemUnica()
    {
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_TRUE(dlg->lastMsg().text.startsWith("Msg123"));
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        EXPECT_TRUE(pedidos().empty());
    }
};

TEST_F(PortaOcupada, FixedDisplayShowsTheImageButCannotWrite)
{
    st.gDsp2Vr = 27;
    st.gTipoInstr = 385;
    QPointer<frmDspC> tela = frmDspC::mostrar(st, 2);
    mensagemUnica();
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->optDsp[4]->isChecked());
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(st.gTipoInstr, 385);   // no type query without a port
}

TEST_F(PortaOcupada, LoopEditorLoadsTheLoopButCannotWrite)
{
    st.gLpNrEtp = 2;
    QPointer<frmCfDsp01> tela = Screen::mostrar<frmCfDsp01>(st);
    mensagemUnica();
    EXPECT_EQ(tela->nrEtp(), 2);
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
}

TEST_F(PortaOcupada, Pux96LoopFailsAtOnce)
{
    QPointer<frmCnfLpDsp_01> tela = Screen::mostrar<frmCnfLpDsp_01>(st);
    mensagemUnica();
    tela->txtEnd->setText("1");
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(tela->cmdCnf_Click(), frmCnfLpDsp_01::ResultadoEscrita::SemResposta);
    EXPECT_LT(vc.clock.nowMs() - t0, 10);
    EXPECT_EQ(tela->statusPanel(1), "Msg123");   // the port is held elsewhere: no instrument was asked
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}
