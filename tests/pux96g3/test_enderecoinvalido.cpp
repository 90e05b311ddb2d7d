// The PUX96 G3 screens at a shared address that is no instrument's (0, the
// broadcast, and 256 and 257, which no byte holds): every screen that reads
// or writes sends nothing and names the address.
#include "puxteste.h"
#include "enderecoinvalido.h"

#include "pux96g3/config/frmpuxg3clb03.h"
#include "pux96g3/config/frmpuxg3cnf.h"
#include "pux96g3/config/frmpuxg3cnf01.h"
#include "pux96g3/config/frmpuxg3cnfsr.h"
#include "pux96g3/indication/frmpuxg3ind.h"
#include "sim/pux96g3ind.h"

using enderecoinvalido::Caso;

class PuxEnderecoTeste : public PuxTeste {
protected:
    void passar(int ms) { vc.clock.advance(ms); }
    template <class T, class F>
    std::function<QWidget*()> tela(F acao)
    {
        return [this, acao]() -> QWidget* {
            T* t = abrir<T>();
            acao(*t);
            return t;
        };
    }
};

TEST_F(PuxEnderecoTeste, NothingGoesOutAndTheAddressIsNamed)
{
    Pux96G3Sim::medicoes(inst());
    const std::vector<Caso> casos = {
        {"Calibração: assistente", tela<frmPUXG3Clb_03>([](frmPUXG3Clb_03& t) {
             t.cmdClb_Click();
             t.cmdClb_Click();
         })},
        {"Calibração: correção da tensão de linha", tela<frmPUXG3Clb_03>([this](frmPUXG3Clb_03& t) {
             t.Command8_Click();
             passar(5000);
         })},
        {"Configurar 1 KB: ler", tela<frmPUXG3Cnf>([](frmPUXG3Cnf& t) { t.Command9_Click(); })},
        {"Campos: zerar contadores", tela<frmPUXG3Cnf_01>([](frmPUXG3Cnf_01& t) { t.Command1_Click(); })},
        {"Porta serial", tela<frmPUXG3CnfSr>([](frmPUXG3CnfSr& t) {
             t.txtEndInst->setText(QStringLiteral("5"));
             t.cmdConf_Click();
         })},
        {"Indicação 1", tela<frmPUXG3Ind1>([this](frmPUXG3Ind1&) { passar(3000); })},
        // Its address box takes a whole instrument address only and names the
        // refusal in panel 1.
        {"Indicação 2", tela<frmPUXG3Ind>([this](frmPUXG3Ind&) { passar(2000); }), QStringLiteral("Msg083")},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}
