// The SOV144 screens at a shared address that is no instrument's (0, the
// broadcast, and 256 and 257, which no byte holds): on line every screen that
// reads or writes sends nothing and names the address; off line the RS485
// screen records into the download file whatever the address.
#include "sovteste.h"
#include "enderecoinvalido.h"

#include "app/dwlrecorder.h"
#include "common/frmsovcnfsda.h"
#include "lys144/frmdwld.h"
#include "sim/sov144calibracao.h"
#include "sov144/calibration/frmsovclb.h"
#include "sov144/calibration/frmsovclb03.h"
#include "sov144/config/frmsovcnf01.h"
#include "sov144/config/frmsovcnfeasd.h"
#include "sov144/config/frmsovcnfrs485.h"
#include "sov144/config/frmsovcnfvl01.h"
#include "sov144/config/frmsovfms.h"
#include "sov144/indicacao/frmsvoind.h"
#include "sov144/massa/frmler_ms04.h"

#include <QFile>

using enderecoinvalido::Caso;
using roq300teste::hex;

class SovEnderecoTeste : public SovTeste {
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

TEST_F(SovEnderecoTeste, NothingGoesOutAndTheAddressIsNamed)
{
    Sov144Sim::calibracao(inst());
    const std::vector<Caso> casos = {
        {"Calibração: assistente", tela<frmSOVClb>([](frmSOVClb& t) {
             t.cmdClb_Click();
             t.cmdClb_Click();
         })},
        {"Calibração: ângulos", tela<frmSOVClb>([this](frmSOVClb& t) {
             t.Command1_Click();
             passar(3000);
         })},
        {"Calibração: Pt100", tela<frmSOVClb>([this](frmSOVClb& t) {
             t.Command7_Click();
             t.Command7_Click();
             passar(6000);
         })},
        {"Calibração R03: assistente", tela<frmSOVClb_03>([](frmSOVClb_03& t) {
             t.cmdClb_Click();
             t.cmdClb_Click();
         })},
        {"Calibração R03: Pt100", tela<frmSOVClb_03>([this](frmSOVClb_03& t) {
             t.Command7_Click();
             t.Command7_Click();
             passar(6000);
         })},
        {"Configurar", tela<frmSOVCnf_01>([](frmSOVCnf_01& t) { t.cmdCnf_Click(); })},
        {"Entradas e saídas", tela<frmSOVCnfEaSd>([](frmSOVCnfEaSd& t) { t.cmdCnf_Click(); })},
        {"Saída analógica", tela<frmSOVCnfSda>([](frmSOVCnfSda& t) { t.cmdCnf_Click(); })},
        {"RS485", tela<frmSOVCnfRS485>([](frmSOVCnfRS485& t) {
             t.optBaudRate[0]->click();
             t.optFrmByte[0]->click();
             t.txtEndInst->setText(QStringLiteral("12"));
             EXPECT_EQ(t.cmdCnf_Click(), frmCnfLYSRS485::Fim::Parou);
         })},
        {"Valores de fábrica: ler", tela<frmSOV_Cnf_VL_01>([](frmSOV_Cnf_VL_01& t) { t.Command9_Click(); })},
        {"Memória de massa: resetar", tela<frmSOVfMS>([](frmSOVfMS& t) { t.Command1_Click(); })},
        {"Memória de massa: ler", tela<frmLer_MS_04>([](frmLer_MS_04& t) { t.Command2_Click(); })},
        {"Indicação 1", tela<frmSVOInd1>([this](frmSVOInd1&) { passar(2000); })},
        {"Indicação 2", tela<frmSVOInd2>([this](frmSVOInd2&) { passar(2000); })},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}

// A download file is made off line, often at the address 0 a program without
// settings starts with: the write goes into the file whatever the address,
// with the address byte 0 where no byte holds it (the replay puts the
// address in front of each record).
TEST_F(SovEnderecoTeste, OffLineTheRs485WriteIsRecordedWhateverTheAddress)
{
    st.gPrtCnf = 0;
    for (const int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        const QString p = dir.filePath(QStringLiteral("rec%1.dwl").arg(a));
        st.gModoDwl = 1;
        QPointer<frmDwLd> dwld = abrir<frmDwLd>();
        dlg->answerFile(p, 2);
        ASSERT_TRUE(dwld->Command1_Click());
        QPointer<frmSOVCnfRS485> t = abrir<frmSOVCnfRS485>();
        t->optBaudRate[1]->click();
        t->optFrmByte[2]->click();
        t->txtEndInst->setText(QStringLiteral("12"));
        EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSRS485::Fim::Escrito);
        flush();
        EXPECT_TRUE(t.isNull());
        dwld->Command2_Click();
        EXPECT_TRUE(bus->exchanges().empty());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto c = ArquivoDwl::verificar(f.readAll());
        ASSERT_TRUE(c);
        ASSERT_EQ(c->quadros.size(), 1u);
        EXPECT_EQ(hex(c->quadros[0]), "00 45 00 a6 00 04 06 03 00 0c");
        enderecoinvalido::fecharTelas(st, vc.clock);
    }
}
