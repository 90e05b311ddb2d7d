// The KAV SA screens' waits once on the real clock: closing a screen during
// a reply wait or a pause ends it at once, and nothing more is sent.
#include "../kavsateste.h"

#include "kavsa/config/frmkavcnf01.h"
#include "kavsa/config/frmkavcnfsp.h"
#include "kavsa/config/frmkavg4cfdsp01.h"

#include <QElapsedTimer>
#include <QTimer>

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
    // Closes the named screen after ms of real time.
    void fecharEm(int ms, const char* nome)
    {
        QTimer::singleShot(ms, [this, nome] {
            if (Screen* s = st.telas.value(QString::fromLatin1(nome)))
                s->close();
        });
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
    fecharEm(100, "frmKAVCnf_01");
    QElapsedTimer t;
    t.start();
    QPointer<frmKAVCnf_01> tela = Screen::mostrar<frmKAVCnf_01>(st);
    EXPECT_LT(t.elapsed(), 1000);   // the reply time-out is 2000 ms
    EXPECT_EQ(bus->instrument(1)->requests().size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(RelogioReal, ClosingDuringTheLoopPauseEndsIt)
{
    st.gLpNrEtp = 9;
    fecharEm(200, "frmKAVG4CfDsp01");
    QElapsedTimer t;
    t.start();
    QPointer<frmKAVG4CfDsp01> tela = Screen::mostrar<frmKAVG4CfDsp01>(st);
    EXPECT_LT(t.elapsed(), 800);   // the pause is 1000 ms
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 9);   // nothing read, nothing taken
}

TEST_F(RelogioReal, ClosingDuringThePulsePauseSendsNoApply)
{
    QPointer<frmKAVCnfSP> tela = Screen::mostrar<frmKAVCnfSP>(st);
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->cmdCnf->isEnabled());
    fecharEm(300, "frmKAVCnfSP");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(tela->cmdCnf_Click(), frmKAVCnfSP::Fim::Fechada);
    EXPECT_LT(t.elapsed(), 900);   // the pause before the apply frame is 1000 ms
    EXPECT_EQ(ouvidosFn(70).size(), 1u);
    EXPECT_TRUE(ouvidosFn(72).empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}
