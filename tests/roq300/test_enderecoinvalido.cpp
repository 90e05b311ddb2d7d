// The ROQ300 screens at a shared address that is no instrument's (0, the
// broadcast, and 256 and 257, which no byte holds): every screen that reads
// or writes sends nothing and names the address; the clock screen still sets
// every clock of the network with its box.
#include "roq300teste.h"
#include "enderecoinvalido.h"

#include "app/relogio.h"
#include "common/frmdfs1.h"
#include "common/frmroq300cnf03.h"
#include "common/frmroq300cnfms.h"
#include "roq300/calibration/frmroq300clb.h"
#include "roq300/calibration/frmroq300rtc.h"
#include "roq300/calibration/frmroq300tst.h"
#include "roq300/calibration/frmroq300tstesd.h"
#include "roq300/config/frmroq300cnf02.h"
#include "roq300/config/frmroq300cnfosc.h"
#include "roq300/config/frmroq300cnfsag.h"
#include "roq300/config/frmroq300cnfsr.h"
#include "roq300/indication/frmindc15.h"
#include "roq300/indication/frmroq300ind4.h"
#include "roq300/memory/frmroq300ler_ms.h"
#include "roq300/memory/frmroq300ler_sag.h"
#include "roq300/memory/frmroq300ler_sag_02.h"
#include "roq300/memory/frmroq300ler_sag_03.h"
#include "roq300/memory/frmroq300ler_sag_04.h"
#include "roq300/oscillography/frmler_osc_01.h"
#include "roq300/oscillography/frmler_osc_02.h"
#include "sim/roq300servico.h"

using enderecoinvalido::Caso;
using roq300teste::hex;

// Adds builders that defer a case: the case list holds functions, and a screen is opened only when
// one of them is called.
class Roq300EnderecoTeste : public Roq300Teste {
protected:
    // Moves the virtual clock on by ms, so that a screen's timed reads, polls and waits come due
    // while the case runs.
    void passar(int ms) { vc.clock.advance(ms); }
    template <class T, class F>
    std::function<QWidget*()> tela(F acao)
    {
        // acao is copied into the builder, so a case list can keep it after this call returns;
        // this is captured too, so a builder may only be called while the fixture lives.
        return [this, acao]() -> QWidget* {
            // The screen is opened from st when the builder runs, not when the case list is built,
            // so it sees the state as it stands at that moment.
            T* t = abrir<T>();
            acao(*t);
            return t;
        };
    }
    template <class T>
    std::function<QWidget*()> tela()
    {
        // With no action the case checks opening alone, as in the header cases of both
        // oscillography screens.
        return tela<T>([](T&) {});
    }
};

TEST_F(Roq300EnderecoTeste, NothingGoesOutAndTheAddressIsNamed)
{
    // Instrument 1 runs the simulated service with a fixed clock time before any screen opens.
    Roq300Sim::servico(inst(), QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9)));
    using Cnf03 = frmROQ300Cnf_03;
    // Each Caso holds a name and a builder; only "Indicação 2" adds a third item, a text of its
    // own.
    const std::vector<Caso> casos = {
        {"Configurar 1 KB: abrir e ler", tela<Cnf03>([](Cnf03& t) { t.Command9_Click(); })},
        {"Campos: zerar contadores", tela<frmROQ300Cnf_02>([](frmROQ300Cnf_02& t) { t.Command1_Click(); })},
        {"Memória de massa: resetar", tela<frmROQ300CnfMS>([](frmROQ300CnfMS& t) { t.Command1_Click(); })},
        {"Memória de massa: configurar", tela<frmROQ300CnfMS>([](frmROQ300CnfMS& t) { t.cmdCnf_Click(); })},
        {"Oscilografia: configurar", tela<frmROQ300CnfOsc>([](frmROQ300CnfOsc& t) { t.cmdCnf_Click(); })},
        {"Sag/swell: configurar", tela<frmROQ300Cnf_Sag>([](frmROQ300Cnf_Sag& t) { t.cmdCnf_Click(); })},
        {"Porta serial", tela<frmROQ300CnfSr>([](frmROQ300CnfSr& t) {
             t.txtEndInst->setText(QStringLiteral("5"));
             t.cmdConf_Click();
         })},
        {"Calibração: assistente",
         tela<frmROQ300Clb>([](frmROQ300Clb& t) {
             t.cmdClb_Click();
             t.cmdClb_Click();
         })},
        {"Calibração: correção da tensão de linha",
         tela<frmROQ300Clb>([this](frmROQ300Clb& t) {
             t.Command8_Click();
             // Five seconds of virtual time pass inside the case, so whatever the command
             // schedules comes due before the checks.
             passar(5000);
         })},
        {"Calibração: ângulos",
         tela<frmROQ300Clb>([this](frmROQ300Clb& t) {
             t.Command1_Click();
             passar(3000);
         })},
        {"Calibração: entradas analógicas",
         tela<frmROQ300Clb>([this](frmROQ300Clb& t) {
             t.Option2_Click(4);
             t.cmdClbSA_Click();
             t.cmdClbSA_Click();
             passar(4000);
         })},
        {"Calibração: pré configurar", tela<frmROQ300Clb>([](frmROQ300Clb& t) {
             t.Option2_Click(4);
             t.Command5_Click();
         })},
        {"Calibração: pré configurar a entrada", tela<frmROQ300Clb>([](frmROQ300Clb& t) {
             t.Option2_Click(4);
             t.Command6_Click();
         })},
        {"Relógio: ler", tela<frmROQ300RTC>([this](frmROQ300RTC&) { passar(2000); })},
        {"Relógio: ajustar sem a caixa",
         tela<frmROQ300RTC>([](frmROQ300RTC& t) {
             t.Command1_Click();
             // Without the box, Ajustar must report false and leave the screen open.
             EXPECT_FALSE(t.Command2_Click());
             EXPECT_TRUE(t.isVisible());
         })},
        {"Relógio: Set RTC sem a caixa",
         tela<frmROQ300RTC>([](frmROQ300RTC& t) {
             t.txtAno->setText(QStringLiteral("2024"));
             for (QLineEdit* e : {t.txtSeg, t.txtMin, t.txtHor, t.txtDia, t.txtMes})
                 e->setText(QStringLiteral("1"));
             // Every field holds a valid time, so the false return of Set RTC comes from the
             // address and not from the fields.
             EXPECT_FALSE(t.Command3_Click());
         })},
        {"Auto teste", tela<frmROQ300Tst>([this](frmROQ300Tst&) { passar(750 * 8); })},
        {"Teste entrada e saída digital",
         tela<frmROQ300TstESD>([this](frmROQ300TstESD& t) {
             passar(1000);
             // A second of polling passes on each side of this click on the first check box.
             t.Check[0]->click();
             passar(1000);
         })},
        {"Tabela de variáveis", tela<frmIndC15>([this](frmIndC15&) { passar(3000); })},
        {"Indicação 1",
         tela<frmROQ300Ind4>([this](frmROQ300Ind4& t) {
             passar(2500);
             t.saidas[1]->click();
             passar(2000);
         })},
        {"Indicação 2", tela<frmROQ300Ind6>([this](frmROQ300Ind6&) { passar(2000); }),
         QStringLiteral("Endereço 1 a 255")},
        // Its read is sent again until a reply comes or the screen closes:
        // "Fechar" ends it.
        {"Fasorial", tela<frmDfs1>([this](frmDfs1& t) {
             // The close is put on the virtual clock at 3000 ms, so passar(3500) presses "Fechar"
             // part way through and then runs 500 ms past it.
             vc.clock.schedule(3000, &t, [&t] { t.cmdFch_Click(); }, false);
             passar(3500);
         })},
        {"Memória de massa: ler", tela<frmROQ300Ler_MS>([](frmROQ300Ler_MS& t) { t.Command2_Click(); })},
        {"Sag/swell: ler", tela<frmROQ300Ler_Sag>([](frmROQ300Ler_Sag& t) { t.Command3_Click(); })},
        {"Sag/swell: info", tela<frmROQ300Ler_Sag>([](frmROQ300Ler_Sag& t) { t.Command5_Click(); })},
        {"Sag/swell: apagar", tela<frmROQ300Ler_Sag>([](frmROQ300Ler_Sag& t) { t.Command6_Click(); })},
        {"Sag/swell pela janela: ler", tela<frmROQ300Ler_Sag_02>([](frmROQ300Ler_Sag_02& t) { t.Command3_Click(); })},
        {"Sag/swell pela janela: apagar",
         tela<frmROQ300Ler_Sag_02>([](frmROQ300Ler_Sag_02& t) { t.Command1_Click(); })},
        {"Sag/swell flash: ler", tela<frmROQ300Ler_Sag_03>([](frmROQ300Ler_Sag_03& t) { t.Command3_Click(); })},
        {"Sag/swell flash: apagar", tela<frmROQ300Ler_Sag_03>([](frmROQ300Ler_Sag_03& t) { t.Command6_Click(); })},
        {"Sag/swell da rede: ler", tela<frmROQ300Ler_Sag_04>([](frmROQ300Ler_Sag_04& t) { t.Command3_Click(); })},
        {"Oscilografia: cabeçalhos", tela<frmLer_Osc_01>()},
        {"Oscilografia: ler", tela<frmLer_Osc_01>([](frmLer_Osc_01& t) { t.Command1_Click(); })},
        {"Oscilografia: apagar", tela<frmLer_Osc_01>([](frmLer_Osc_01& t) { t.Command2_Click(); })},
        {"Oscilografia: disparar", tela<frmLer_Osc_01>([](frmLer_Osc_01& t) { t.Command3_Click(); })},
        {"Oscilografia pela janela: cabeçalhos", tela<frmLer_Osc_02>()},
        {"Oscilografia pela janela: ler", tela<frmLer_Osc_02>([](frmLer_Osc_02& t) {
             t.Text3->setText(QStringLiteral("1"));
             // With Text3 at 1, LerMemoria(6400) must return false at once, with no virtual time
             // passing.
             EXPECT_FALSE(t.LerMemoria(6400));
         })},
        {"Oscilografia pela janela: apagar", tela<frmLer_Osc_02>([](frmLer_Osc_02& t) {
             t.Text3->setText(QStringLiteral("1"));
             t.Command2_Click();
         })},
        {"Oscilografia pela janela: disparar",
         tela<frmLer_Osc_02>([](frmLer_Osc_02& t) { t.Command3_Click(); })},
    };
    // The checks run here, given the bus to see what went out, the dialog service to see what was
    // said and the virtual clock.
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}

// The digital input and output test polls on: each poll says in the panel
// why nothing went out; no box is shown, however many polls pass.
TEST_F(Roq300EnderecoTeste, TheDigitalTestSaysWhyInItsPanelAtEachPollWithoutABox)
{
    // Each address is judged on its own: the address is set and the bus and dialog records are
    // cleared before the screen opens.
    for (const int a : enderecoinvalido::kEnderecos) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        dlg->clear();
        QPointer<frmROQ300TstESD> t = abrir<frmROQ300TstESD>();
        for (int k = 0; k < 10; ++k) {
            // Panel 1 is blanked before each poll, so the check below proves this poll wrote the
            // text and not an earlier one.
            t->setStatusPanel(1, QString());
            // Ten rounds of 300 ms give 3000 ms of polling per address.
            passar(300);
            EXPECT_EQ(t->statusPanel(1), enderecoinvalido::textoEndereco(a)) << k;
        }
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        enderecoinvalido::fecharTelas(st, vc.clock);
    }
}

// "Ajustar" with the all-instruments box sets every clock of the network at
// the broadcast address, whatever the shared address.
TEST_F(Roq300EnderecoTeste, TheClockWithItsBoxSetsEveryClockAtAddressZero)
{
    // Two instruments, at 1 and 2, each run the service from the same start, so both absBase
    // values can be compared with one number.
    auto srv1 = Roq300Sim::servico(inst(), QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9)));
    auto srv2 = Roq300Sim::servico(bus->add(2), QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9)));
    // The PC clock is pinned; absBase below is that time as milliseconds since the Unix epoch,
    // read as UTC.
    Relogio::AgoraPCScope pc(QDateTime(QDate(2023, 6, 15), QTime(12, 30, 45)));
    // Two of the invalid addresses: the broadcast itself and one that no byte holds.
    for (const int a : {0, 256}) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        QPointer<frmROQ300RTC> t = abrir<frmROQ300RTC>();
        EXPECT_TRUE(bus->exchanges().empty());   // the clock read goes to no instrument
        t->Check1->setChecked(true);
        t->Command1_Click();
        // With Check1 ticked, Ajustar reports success even though the shared address is invalid.
        EXPECT_TRUE(t->Command2_Click());
        const auto& e = bus->exchanges();
        ASSERT_EQ(e.size(), 2u);
        // Both frames start with address 0 and Modbus function 0x10, a write of several registers:
        // 5 registers from 0x00b8, then 7 from 0x00aa; each ends in its CRC.
        EXPECT_EQ(hex(e[0].request), "00 10 00 b8 00 05 0a 00 05 00 00 01 88 bf 09 69 08 00 0f 8d");
        EXPECT_EQ(hex(e[1].request), "00 10 00 aa 00 07 0e 00 2d 00 1e 00 0c 00 0f 00 06 00 00 07 e7 00 39 22");
        // Both instruments took the same base, which shows each heard the broadcast.
        EXPECT_EQ(srv1->absBase, 1686832245000ULL);
        EXPECT_EQ(srv2->absBase, 1686832245000ULL);
        enderecoinvalido::fecharTelas(st, vc.clock);
    }
}
