// The PUX144 calibration screen (also the ROQ30, ROQ50 and KAV G3) against a
// simulated PUX144 with its chips: the test values, each option's run frame
// by frame, the range table, the calibration memory, the closing, the
// switching rule, unset test values and the runs that stop.
#include "calibracaotest.h"

#include "classic/classictest.h"
#include "core/conv.h"

using namespace calibtest;
using Fim = TelaCalibracao::Fim;

namespace {
QString dec(const char* t)
{
    return QString::fromLatin1(t).replace(QLatin1Char('.'), conv::decimalSeparator());
}

// The 18 reads of a read-out: chip byte 1, 2, 3.
QStringList leituraTodos()
{
    return leituras(1) + leituras(2) + leituras(3);
}

const QString kFaixas = QStringLiteral("69,0,16,0,36,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                       "15,255,15,255,15,255,15,255,15,255,15,255,15,160,15,160,15,160");
const QStringList kZerarFases{"69,1,57,0,1,0", "69,1,60,0,1,0", "69,1,63,0,1,0"};

struct Opcao { int indice; int dc, ac, g; bool i, u; };
const Opcao kUeI{0, 217, 221, 222, true, true};
const Opcao kU{1, 209, 213, 214, false, true};
const Opcao kI{2, 201, 205, 206, true, false};

// The register `reg` (0 IDCoff, 1 Ign, 2 VDCoff, 3 Vgn, 4 IACoff, 5 VACoff)
// of channel n after the whole run of an option.
long final(int n, int reg, const Opcao& o)
{
    switch (reg) {
    case 0: return o.i ? calibrado(n, 1, 1, o.dc) : 0;
    case 2: return o.u ? calibrado(n, 2, 1, o.dc) : 0;
    case 4: return o.i ? calibrado(n, 1, 5, o.ac) : 0;
    case 5: return o.u ? calibrado(n, 2, 5, o.ac) : 0;
    case 1: return o.i ? calibrado(n, 1, 6, o.g) : 4194304;
    default: return o.u ? calibrado(n, 2, 6, o.g) : 4194304;
    }
}
QString bloco(int low, int reg, const Opcao& o)
{
    QString t = QStringLiteral("69,1,%1,0,9").arg(low);
    for (int n = 1; n <= 3; ++n) {
        const long v = final(n, reg, o);
        t += QStringLiteral(",%1,%2,%3").arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
    }
    return t;
}
} // namespace

class Clb06 : public Base {
protected:
    frmClb06* abrir()
    {
        tela = Screen::mostrar<frmClb06>(st);
        return tela;
    }
    void preparar(int opcao = 0, int produto = 391)
    {
        pux144(produto);
        abrir();
        tela->Option1[std::size_t(opcao)]->click();
        esquecerPedidos();
    }
    QStringList pontos() const
    {
        return {tela->Label9->text(), tela->Label10->text(), tela->Label11->text(), tela->Label12->text()};
    }
    bool amarelos() const { return tela->Label10->palette().color(QPalette::Window) == QColor(255, 255, 0); }

    QPointer<frmClb06> tela;
};

TEST_F(Clb06, OpeningFindsTheTestValues)
{
    pux144();
    abrir();
    EXPECT_EQ(pedidos(), QStringList{"67,0,69,0,22"});
    EXPECT_EQ(tela->windowTitle(), "Calibração PUX144 I ou U");
    EXPECT_EQ(tela->Label60->text(), "39124030042");
    EXPECT_EQ(tela->tensaoTeste, 152.4);
    EXPECT_EQ(tela->correnteTeste, 6.0);
    EXPECT_EQ(tela->Frame6->title(), "Valores Registros CH 3");
    EXPECT_EQ(tela->findChild<QLabel*>("Label8")->text(), " Angulo");
    EXPECT_EQ(tela->link()->options().timeoutMs, 200);
    EXPECT_FALSE(tela->findChild<QPushButton*>("Command4"));   // no log on this screen
}

TEST_F(Clb06, ReadOutButtonReadsEachChipAndShowsSixDigits)
{
    preparar();
    chips->reg[1][1] = 5;   // chip 2 Ign
    chips->reg[2][0] = 7;   // chip 3 IDCoff
    EXPECT_EQ(tela->Command2_Click(), 0);
    EXPECT_EQ(pedidos(), leituraTodos());
    const QString sep = conv::thousandsSeparator();
    EXPECT_EQ(tela->findChild<QLabel*>("Label33")->text(), "000" + sep + "005");
    EXPECT_EQ(tela->findChild<QLabel*>("Label38")->text(), "000" + sep + "007");
    EXPECT_EQ(tela->findChild<QLabel*>("Label52")->text(), "");   // no phase bytes read here
}

TEST_F(Clb06, UeIRunFrameByFrameWithTheMemoryAndTheClosing)
{
    preparar(0);
    const QByteArray antes = inst().eeprom();

    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(pedidos(), kZerarFases + QStringList{kFaixas});
    EXPECT_EQ(tela->Label3->text(), "Ajustar Calibrador");
    EXPECT_EQ(pontos(), QStringList({"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_TRUE(amarelos());
    EXPECT_EQ(tela->cmdClb->text(), "Próximo");
    EXPECT_EQ(inst().applyCount(), 0);   // no restart in this step

    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    QStringList esperado{"65,20,1"};
    esperado << leituraTodos() << "65,21,224" << "65,21,217" << leituraTodos() << "65,21,221" << leituraTodos();
    EXPECT_EQ(pedidos(), esperado);
    EXPECT_EQ(tela->mEtapa, 5);
    EXPECT_EQ(tela->Label3->text(), "Ajustar Calibrador ");
    EXPECT_EQ(pontos(), QStringList({dec("152.4"), dec("6.000"), "60,00", "0,00"}));
    EXPECT_TRUE(amarelos());
    // The sequence's read-out shows the Ign of CH 2 with seven digits.
    const QString sep = conv::thousandsSeparator();
    EXPECT_EQ(tela->findChild<QLabel*>("Label33")->text(), "4" + sep + "194" + sep + "304");

    QPointer<frmClb06> aberta = tela;
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    esperado = QStringList{"65,21,222"} + leituraTodos();
    esperado << bloco(18, 5, kUeI) << bloco(27, 2, kUeI) << bloco(45, 3, kUeI) << bloco(0, 4, kUeI)
             << bloco(9, 0, kUeI) << bloco(36, 1, kUeI);
    esperado << kZerarFases << "72,0" << "3,0,139,0,4" << "3,0,139,0,4" << "3,0,139,0,4";
    esperado << "69,1,57,0,1,232" << "69,1,60,0,1,4" << "69,1,63,0,1,130" << "72,0";
    EXPECT_EQ(pedidos(), esperado);
    EXPECT_EQ(inst().applyCount(), 2);

    // The whole memory: the range table, the block and the phase bytes changed.
    QByteArray depois = antes;
    depois.replace(16, 36, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 255, 15, 255, 15, 255,
                                  15, 255, 15, 255, 15, 255, 15, 160, 15, 160, 15, 160}));
    const int regPorBloco[] = {4, 0, 5, 2, 1, 3};
    for (int b = 0; b < 6; ++b)
        for (int n = 1; n <= 3; ++n) {
            const long v = final(n, regPorBloco[b], kUeI);
            depois.replace(0x0100 + 9 * b + 3 * (n - 1), 3, bytes({int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)}));
        }
    depois[0x0139] = char(232);
    depois[0x013C] = char(4);
    depois[0x013F] = char(130);
    EXPECT_EQ(classictest::diferencas(inst().eeprom(), depois), "");

    // The clamp box for CH 3, then the closing box, then the screen closes.
    const QStringList caixas = dlg->msgTexts();
    ASSERT_EQ(caixas.size(), 2);
    EXPECT_TRUE(caixas[0].contains("CH 3"));
    const DialogCall fimCaixa = dlg->lastMsg();
    EXPECT_EQ(fimCaixa.text, "Fim da Calibração");
    EXPECT_EQ(fimCaixa.title, "Aviso");
    EXPECT_EQ(fimCaixa.buttons, MsgButtons::OK);
    flush();
    EXPECT_FALSE(aberta);
    EXPECT_TRUE(log("PUX144Clb202405.txt").isEmpty());   // this screen logs nothing
}

TEST_F(Clb06, UAndIRunsWriteTheirBlocksAndRestartWithoutAngle)
{
    for (const Opcao& o : {kU, kI}) {
        SCOPED_TRACE(o.indice);
        preparar(o.indice, o.u ? 385 : 401);   // the ROQ30 and the KAV G3 run the same steps
        for (int k = 0; k < 2; ++k)
            ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
        QStringList q = pedidos();
        EXPECT_EQ(q.first(), kFaixas);   // no phase bytes cleared in the first step
        EXPECT_TRUE(q.contains(QStringLiteral("65,21,%1").arg(o.dc)));
        EXPECT_TRUE(q.contains(QStringLiteral("65,21,%1").arg(o.ac)));
        QPointer<frmClb06> aberta = tela;
        ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
        QStringList esperado = QStringList{QStringLiteral("65,21,%1").arg(o.g)} + leituraTodos();
        if (o.u)
            esperado << bloco(18, 5, o) << bloco(27, 2, o) << bloco(45, 3, o);
        else
            esperado << bloco(0, 4, o) << bloco(9, 0, o) << bloco(36, 1, o);
        esperado << kZerarFases << "72,0" << "72,0";
        EXPECT_EQ(pedidos(), esperado);
        EXPECT_EQ(inst().eeprom().mid(0x0136, 10), bytes({0xB1, 0xB2, 0xB3, 0, 0xA1, 0xA2, 0, 0xA3, 0xA4, 0}));
        EXPECT_EQ(dlg->msgTexts(), QStringList{"Fim da Calibração"});
        flush();
        EXPECT_FALSE(aberta);
        dlg->clear();
        bus->remove(1);
    }
}

TEST_F(Clb06, AngleRunPreparesThenCalibratesAndStaysOpen)
{
    preparar(3);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(pedidos(), kZerarFases + QStringList{"72,0"});
    EXPECT_EQ(pontos(), QStringList({dec("127.0"), dec("5.000"), "60,00", "0,00"}));
    EXPECT_TRUE(amarelos());
    EXPECT_EQ(tela->Label3->text(), "Reiniciar instrumento");
    EXPECT_EQ(tela->cmdClb->text(), "Iniciar");
    EXPECT_EQ(tela->mEtapa, 1);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(pedidos(), QStringList({"3,0,139,0,4", "3,0,139,0,4", "3,0,139,0,4", "69,1,57,0,1,232",
                                      "69,1,60,0,1,4", "69,1,63,0,1,130", "72,0"}));
    EXPECT_EQ(tela->Label3->text(), "Fim da Calibração");
    EXPECT_EQ(tela->cmdClb->text(), "&Próximo");
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_TRUE(amarelos());                 // the set points stay
    EXPECT_TRUE(tela->isVisible());
    // After the restart the instrument measures (nearly) no phase error on
    // CH 1 and 2, within the byte's two-count steps.
    EXPECT_LE(std::abs(std::int16_t(inst().reg(139))), 2);
    EXPECT_LE(std::abs(std::int16_t(inst().reg(140))), 2);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);   // a new angle run
    EXPECT_EQ(tela->mEtapa, 1);
}

TEST_F(Clb06, SwitchingToOrFromAngleStartsANewRun)
{
    preparar(0);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->mEtapa, 5);
    tela->Option1[3]->click();   // after step 2: the next press prepares an angle run
    EXPECT_EQ(tela->mEtapa, 0);
    pedidos();
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(pedidos(), kZerarFases + QStringList{"72,0"});
    tela->Option1[2]->click();   // after the angle preparation: the next press is the zero step
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(pedidos(), QStringList{kFaixas});
    EXPECT_EQ(tela->Label3->text(), "Ajustar Calibrador");
}

TEST_F(Clb06, UnsetTestValuesKeepARunFromStarting)
{
    SimInstrument& i = pux144();
    i.setEeprom(72, bytes({0x64, 0x00, 0x88}));   // 100 V: no test voltage
    abrir();
    EXPECT_TRUE(tela->tensaoTeste.isUnset());
    esquecerPedidos();
    for (int opcao : {0, 1, 3}) {
        tela->Option1[std::size_t(opcao)]->click();
        EXPECT_EQ(tela->cmdClb_Click(), Fim::Recusado) << opcao;
        EXPECT_EQ(tela->Label3->text(), "Tensão nominal não reconhecida");
        EXPECT_EQ(tela->Label9->text(), "---");
        EXPECT_EQ(tela->mEtapa, 0);
    }
    EXPECT_TRUE(pedidos().isEmpty());
    // "I" needs only the current: its run goes, its gain set points show "---" for the voltage.
    tela->Option1[2]->click();
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(pontos(), QStringList({"---", dec("6.000"), "60,00", "0,00"}));
    // Switching to "U" before the gain step: that press does not run.
    tela->Option1[1]->click();
    pedidos();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Recusado);
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_EQ(tela->mEtapa, 0);

    tela->close();
    flush();
    bus->remove(1);
    SimInstrument& j = pux144();
    j.setEeprom(69, bytes({0x40, 0x00, 0x8D}));   // 2 A: no test current
    abrir();
    tela->Option1[2]->click();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Recusado);
    EXPECT_EQ(tela->Label3->text(), "Corrente nominal não reconhecida");
    EXPECT_EQ(tela->Label10->text(), "---");
}

TEST_F(Clb06, AMissingReplyStopsEachStepThere)
{
    // (press, the n-th request of that press that gets no reply, step text)
    struct Row { int pressao; int pedido; const char* texto; QString ultimo; };
    const Row rows[] = {
        {2, 2, "Interrompido: Reset A/D", "65,23,1,2"},
        {2, 21, "Interrompido: Off Set DC ", "65,21,217"},
        {2, 30, "Interrompido: Off Set DC ", "65,23,2,32"},
        {2, 41, "Interrompido: Off Set AC", "65,23,1,2"},
        {3, 5, "Interrompido: Ganho AC ", "65,23,1,6"},
        {3, 21, "Interrompido: Ganho AC ", bloco(27, 2, kUeI)},
        {3, 30, "Interrompido: Calibrando Angulo", "3,0,139,0,4"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.texto);
        preparar(0);
        for (int k = 1; k < r.pressao; ++k)
            ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
        pedidos();
        const QByteArray antes = inst().eeprom();
        const int applies = inst().applyCount();
        inst().setFaultHook(semRespostaNo(r.pedido));
        EXPECT_EQ(tela->cmdClb_Click(), Fim::Interrompido);
        const QStringList q = pedidos();
        ASSERT_EQ(q.size(), r.pedido);   // nothing after the failed exchange
        EXPECT_EQ(q.last(), r.ultimo);
        EXPECT_EQ(tela->Label3->text(), QString::fromUtf8(r.texto));
        EXPECT_EQ(tela->mEtapa, 0);
        EXPECT_TRUE(tela->cmdClb->isEnabled());
        EXPECT_TRUE(tela->Command2->isEnabled());
        EXPECT_TRUE(tela->isVisible());   // the screen stays open
        if (r.pressao == 2) {
            EXPECT_EQ(inst().eeprom(), antes);
            EXPECT_EQ(inst().applyCount(), applies);
        }
        EXPECT_FALSE(dlg->msgTexts().contains("Fim da Calibração"));
        inst().setFaultHook({});
        tela->close();
        flush();
        dlg->clear();
        bus->remove(1);
    }
}

TEST_F(Clb06, FailedAngleCalibrationOfAnAngleRun)
{
    preparar(3);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    pedidos();
    inst().setFaultHook(semRespostaNo(1));
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Interrompido);
    EXPECT_EQ(pedidos(), QStringList{"3,0,139,0,4"});
    EXPECT_EQ(dlg->lastMsg().text, "Falha de comunicação");
    EXPECT_EQ(tela->Label3->text(), "Interrompido: Calibrando Angulo");
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->cmdClb->text(), "Iniciar");
}
