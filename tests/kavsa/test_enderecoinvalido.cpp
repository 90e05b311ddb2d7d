// The KAV SA screens at a shared address that is no instrument's (0, the
// broadcast, and 256 and 257, which no byte holds): every screen that reads
// or writes sends nothing and names the address.
#include "kavsateste.h"
#include "enderecoinvalido.h"
#include "indication/kavindteste.h"

#include "kavsa/config/frmkavcnf01.h"
#include "kavsa/config/frmkavcnfsda.h"
#include "kavsa/config/frmkavcnfsp.h"
#include "kavsa/config/frmkavcnfsr.h"
#include "kavsa/config/frmkavg4cfdsp01.h"
#include "kavsa/config/frmkavsdoc1.h"
#include "kavsa/factory/frmkavg4clb03.h"
#include "kavsa/factory/frmkavg4cnf.h"
#include "kavsa/factory/frmkavg4cnfms.h"
#include "kavsa/factory/frmler_ms05.h"
#include "kavsa/indication/frmkavdfs1.h"
#include "kavsa/indication/frmkavg4fo.h"
#include "kavsa/indication/frmkavind.h"
#include "kavsa/indication/frmkavind3.h"

#include <QAction>

using enderecoinvalido::Caso;

namespace {
// A case that opens screen T and then does `acao` on it.
template <class T, class F>
std::function<QWidget*()> telaKav(ProgramState& st, F acao)
{
    return [&st, acao]() -> QWidget* {
        T* t = Screen::mostrar<T>(st);
        acao(*t);
        return t;
    };
}
} // namespace

class KavSaEnderecoTeste : public KavSaTeste {};

TEST_F(KavSaEnderecoTeste, ConfigurationAndFactoryScreensSendNothingAndNameTheAddress)
{
    KavSaSim::calibracao(inst());
    auto passar = [this](int ms) { vc.clock.advance(ms); };
    const std::vector<Caso> casos = {
        {"Campos: zerar contadores", telaKav<frmKAVCnf_01>(st, [](frmKAVCnf_01& t) { t.Command1_Click(); })},
        {"Saída analógica", telaKav<frmKAVCnfSda>(st, [](frmKAVCnfSda& t) { t.cmdCnf_Click(); })},
        {"Saída de pulso", telaKav<frmKAVCnfSP>(st, [](frmKAVCnfSP& t) { t.cmdCnf_Click(); })},
        {"Porta serial", telaKav<frmKAVCnfSr>(st, [](frmKAVCnfSr& t) {
             t.txtEndInst->setText(QStringLiteral("5"));
             t.cmdConf_Click();
         })},
        {"Loop do display", telaKav<frmKAVG4CfDsp01>(st, [](frmKAVG4CfDsp01& t) { t.cmdCfg_Click(); })},
        {"Saídas digitais", telaKav<frmKAVSdOc1>(st, [](frmKAVSdOc1& t) { t.cmdCnf_Click(); })},
        {"Calibração: assistente", telaKav<frmKAVG4Clb_03>(st, [](frmKAVG4Clb_03& t) {
             t.cmdClb_Click();
             t.cmdClb_Click();
         })},
        {"Calibração: ângulos", telaKav<frmKAVG4Clb_03>(st, [passar](frmKAVG4Clb_03& t) {
             t.Command1_Click();
             passar(3000);
         })},
        {"Calibração: correção da tensão de linha", telaKav<frmKAVG4Clb_03>(st, [passar](frmKAVG4Clb_03& t) {
             t.Command8_Click();
             passar(5000);
         })},
        {"Calibração: saídas analógicas", telaKav<frmKAVG4Clb_03>(st, [passar](frmKAVG4Clb_03& t) {
             t.Command2_Click();
             passar(2000);
         })},
        {"Configurar 1 KB: ler", telaKav<frmKAV_G4Cnf>(st, [](frmKAV_G4Cnf& t) { t.Command9_Click(); })},
        {"Memória de massa: resetar", telaKav<frmKAVG4CnfMS>(st, [](frmKAVG4CnfMS& t) { t.Command1_Click(); })},
        {"Memória de massa: ler", telaKav<frmLer_MS_05>(st, [](frmLer_MS_05& t) { t.Command2_Click(); })},
        {"Forma de onda", telaKav<frmKAVG4FO>(st, [passar](frmKAVG4FO&) { passar(3000); })},
        // Its read is sent again until a reply comes or the screen closes.
        {"Fasorial", telaKav<frmKAVDfs1>(st, [this, passar](frmKAVDfs1& t) {
             vc.clock.schedule(3000, &t, [&t] { t.cmdFch_Click(); }, false);
             passar(3500);
         })},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}

class KavSaIndEnderecoTeste : public KavIndTeste {};

TEST_F(KavSaIndEnderecoTeste, IndicationScreensSendNothingAndNameTheAddress)
{
    auto passar = [this](int ms) { vc.clock.advance(ms); };
    const std::vector<Caso> casos = {
        {"Indicação 1", telaKav<frmKAVInd1>(st, [passar](frmKAVInd1&) { passar(3000); })},
        // Its address box refuses the address itself and marks the box.
        {"Indicação 2", telaKav<frmKAVInd>(st, [passar](frmKAVInd&) { passar(2000); }),
         QStringLiteral("Endereço 1 a 255")},
        // The history's identification read, then the polls, which are sent
        // again until a reply comes or the screen closes.
        {"Indicação 3", telaKav<frmKAVInd3>(st, [this, passar](frmKAVInd3& t) {
             dlg->answerFile(dir.filePath(QStringLiteral("h.csv")), 2);
             t.IncHst();
             EXPECT_EQ(dlg->lastMsg().text, enderecoinvalido::textoEndereco(st.endereco()));
             vc.clock.schedule(3000, &t, [&t] { t.cmdFch_Click(); }, false);
             passar(3050);
         })},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}
