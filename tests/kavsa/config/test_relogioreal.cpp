// The KAV SA screens' waits once on the real clock: closing a screen during
// a reply wait or a pause ends it at once, and nothing more is sent.
#include "../kavsateste.h"

#include "kavsa/config/frmkavcnf01.h"
#include "kavsa/config/frmkavcnfsp.h"
#include "kavsa/config/frmkavg4cfdsp01.h"
#include "relogioreal.h"

using namespace kavsateste;

namespace {

class RelogioReal : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gTipoInstr = KavSaSim::kTipo;
        st.gDirInicial = dir.path();
        gravarAcessoTeste(dir.path());
        st.gSenha = palavraTeste(QStringLiteral("fabrica"));
        kav = KavSaSim::persona(bus->add(1));
    }
    std::vector<QByteArray> ouvidosFn(int fn)
    {
        std::vector<QByteArray> out;
        for (const auto& r : bus->instrument(1)->requests())
            if (std::uint8_t(r.frame[1]) == fn)
                out.push_back(r.frame);
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    std::shared_ptr<KavSaSim::Estado> kav;
};

} // namespace

TEST_F(RelogioReal, ClosingDuringTheFieldReadEndsIt)
{
    SimFaults mudo;
    mudo.noReply = true;
    bus->instrument(1)->setFaults(mudo);
    // On the slow line the revision read's reply wait (8 request and 15 reply
    // bytes) lasts 5 s, beyond the screen's own 2 s; the close comes once the
    // request is out.
    st.gParCom = linhaLenta();
    Fecho fecho;
    aoOuvir(*bus->instrument(1), 1, [this, &fecho] { fecho.fechar(st.telas.value("frmKAVCnf_01")); });
    QPointer<frmKAVCnf_01> tela = Screen::mostrar<frmKAVCnf_01>(st);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    EXPECT_EQ(bus->instrument(1)->requests().size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(RelogioReal, ClosingDuringTheLoopPauseEndsIt)
{
    st.gLpNrEtp = 9;
    // The loop's read waits a second after its request has left before it
    // looks for the reply; on the slow line its 8 bytes take 1.8 s to leave,
    // so the pause ends 2.8 s after the request is written. The close comes
    // once the request is out.
    st.gParCom = linhaLenta();
    Fecho fecho;
    aoOuvir(*bus->instrument(1), 1, [this, &fecho] { fecho.fechar(st.telas.value("frmKAVG4CfDsp01")); });
    QPointer<frmKAVG4CfDsp01> tela = Screen::mostrar<frmKAVG4CfDsp01>(st);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 1000);   // the pause ended at the close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 9);   // nothing read, nothing taken
}

TEST_F(RelogioReal, ClosingDuringThePulsePauseSendsNoApply)
{
    QPointer<frmKAVCnfSP> tela = Screen::mostrar<frmKAVCnfSP>(st);
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->cmdCnf->isEnabled());
    // The write is acknowledged within a few ms; the close comes 50 ms after
    // it, inside the second's pause before the apply frame.
    Fecho fecho;
    aoOuvir(*bus->instrument(1), 1, [&] { fecho.fechar(tela); }, 50);
    EXPECT_EQ(tela->cmdCnf_Click(), frmKAVCnfSP::Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 500);   // the pause ended at the close
    EXPECT_EQ(ouvidosFn(70).size(), 1u);
    EXPECT_TRUE(ouvidosFn(72).empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}
