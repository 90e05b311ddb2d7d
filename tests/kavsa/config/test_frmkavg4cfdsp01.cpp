// The KAV SA display loop: its variable list, the loop block, and the screen
// against the simulated KAV SA.
#include "../kavsateste.h"

#include "app/configimage.h"
#include "kavsa/config/frmkavg4cfdsp01.h"
#include "kavsa/config/loopkavsa.h"

using namespace kavsateste;
using Fim = frmKAVG4CfDsp01::Fim;

// lista() gives the entries for a type number; codigo() and posicao() convert between list
// position and stored code. The 58-entry list for 403 puts Hora and Data at 43 and 44 with codes
// 34 and 35, and codes 38, 39, 43, 61 and 255 have no position. In the 52-entry list for 390,
// positions 49 and 51 hold codes 58 and 60.
TEST(LoopKavSa, ListsAndCodes)
{
    const auto& l = LoopKavSa::lista(403);
    ASSERT_EQ(l.size(), 58u);
    struct Caso {
        int posicao, codigo;
        const char* texto;
    };
    const Caso casos[] = {{0, 7, " I1"},   {3, 10, " IN"},       {4, 1, " UN1"},  {9, 6, " U31"},
                          {10, 54, "Cos Phi 1"}, {26, 27, ""},   {31, 36, "Texto 1"}, {34, 0, "Texto 4"},
                          {36, 50, " DI1"}, {40, 40, " DPT"},    {43, 34, "Hora"}, {44, 35, "Data"},
                          {45, 23, "FP1"},  {49, 47, "THDI1"},   {52, 44, "THDU1"}, {57, 60, "KI3"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(LoopKavSa::codigo(l, c.posicao), c.codigo) << c.posicao;
        EXPECT_EQ(QString::fromUtf8(l[std::size_t(c.posicao)].texto), QString::fromUtf8(c.texto)) << c.posicao;
    }
    // Every position and code convert both ways, Hora and Data included.
    for (int p = 0; p < int(l.size()); ++p)
        EXPECT_EQ(LoopKavSa::posicao(l, *LoopKavSa::codigo(l, p)), p);
    for (int c : {38, 39, 43, 61, 255})
        EXPECT_FALSE(LoopKavSa::posicao(l, c)) << c;

    const auto& k = LoopKavSa::lista(390);
    ASSERT_EQ(k.size(), 52u);
    EXPECT_EQ(LoopKavSa::codigo(k, 49), 58);
    EXPECT_EQ(LoopKavSa::codigo(k, 51), 60);
    EXPECT_FALSE(LoopKavSa::posicao(k, 47));   // no distortion entries
    EXPECT_FALSE(LoopKavSa::codigo(k, 52));
}

// The 85-byte reply is three header bytes, the 80 data bytes read from 452 and two CRC bytes, so
// byte 63 is data byte 60: address 512, the count. A count c up to 19 means c+1 steps, 20 to 30
// mean 20, and above 30 gives no step count.
TEST(LoopKavSa, CountBytes)
{
    struct Caso {
        int contagem;
        std::optional<int> passos;
    };
    const Caso casos[] = {{0, 1}, {4, 5}, {19, 20}, {20, 20}, {30, 20}, {31, std::nullopt}, {255, std::nullopt}};
    for (const Caso& c : casos) {
        QByteArray r(85, '\0');
        r[63] = char(c.contagem);
        EXPECT_EQ(LoopKavSa::decodificar(r).passos, c.passos) << c.contagem;
    }
}

// escrita() builds five frames. First, function 70 writes two bytes at 0x01FF, here 00 02. Next
// come three 20-code frames for the displays at 452, 472 and 492, with unset steps sent as 0. Last
// is function 72. With two CRC bytes on each frame the total is 10 + 3·28 + 5 = 99 bytes.
TEST(LoopKavSa, WriteFrames)
{
    LoopDisplayTable t;
    t.loopStep(1, 1) = 7;
    t.loopStep(3, 20) = 60;
    const auto q = LoopKavSa::escrita(1, 3, t);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(hex(withCrc(q[0])), "01 46 01 ff 00 02 00 02 93 c7");
    QByteArray d1 = bytes({1, 70, 1, 196, 0, 20, 7});
    d1.append(QByteArray(19, '\0'));   // unset codes go out as 0
    EXPECT_EQ(hex(q[1]), hex(d1));
    EXPECT_EQ(hex(q[3].right(1)), hex(bytes({60})));
    EXPECT_EQ(hex(q[3].left(6)), hex(bytes({1, 70, 1, 236, 0, 20})));
    EXPECT_EQ(hex(q[4]), hex(bytes({1, 72, 0})));
    int total = 0;
    for (const QByteArray& f : q)
        total += int(f.size()) + 2;
    EXPECT_EQ(total, 99);
}

class FrmKavG4CfDsp01 : public KavSaTeste {
protected:
    frmKAVG4CfDsp01* abrirTela()
    {
        tela = abrir<frmKAVG4CfDsp01>();
        return tela;
    }
    // Display and step count from 1: celula() shifts both to the grid's zero-based indices, while
    // st.loopStep() takes them as given.
    QString celula(int d, int s) const { return tela->lblDspVr[std::size_t(d - 1)][std::size_t(s - 1)]->text(); }
    int codigo(int d, int s) { return int(st.loopStep(d, s).toInt()); }
    // Fills the shared table with 41, 42 and 43 on displays 1 to 3 and a count of 7, so a test can
    // see whether the screen overwrote them.
    void preencherTabela()
    {
        for (int d = 1; d <= 3; ++d)
            for (int s = 1; s <= 20; ++s)
                st.loopStep(d, s) = 40 + d;
        st.gLpNrEtp = 7;
    }
    QPointer<frmKAVG4CfDsp01> tela;
};

// Same fixture, with the simulated meter reporting the type whose list has 52 entries.
class FrmKavG4CfDsp01Tipo390 : public FrmKavG4CfDsp01 {
protected:
    int tipo() const override { return KavSaSim::kTipoKav144; }
};

// Opening reads the 80-byte loop block from 452 with function 67, taking 1000 to 1200 ms of clock
// time. Count byte 4 gives 5 steps, and the step box offers one slot more, 6. A cell shows its
// list text, some with a message prefix, or the bare code when the list has no position for it, as
// with 255.
TEST_F(FrmKavG4CfDsp01, OpeningReadsAndShowsTheLoop)
{
    const qint64 t0 = Clock::instance().nowMs();
    abrirTela();
    EXPECT_GE(Clock::instance().nowMs() - t0, 1000);
    EXPECT_LT(Clock::instance().nowMs() - t0, 1200);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configura Loop do Display KAV SA"));
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 67, 1, 196, 0, 80})));
    EXPECT_EQ(tela->cmbFs[0]->count(), 58);
    EXPECT_EQ(tela->mNrEtp(), 5);
    EXPECT_EQ(tela->cmbPs->count(), 6);
    EXPECT_EQ(tela->cmbPs->currentText(), QStringLiteral("6"));
    EXPECT_EQ(celula(1, 1), QStringLiteral("Msg034 I1"));
    EXPECT_EQ(celula(3, 1), QStringLiteral("Msg034 I3"));
    EXPECT_EQ(celula(1, 2), QStringLiteral("Hora"));   // code 34
    EXPECT_EQ(celula(2, 2), QStringLiteral("Data"));   // code 35
    EXPECT_EQ(celula(3, 2), QStringLiteral("Msg037"));
    EXPECT_EQ(celula(1, 4), QStringLiteral("255"));    // no list position: the number
    EXPECT_EQ(celula(2, 4), QStringLiteral("Msg036 U12"));
    EXPECT_EQ(celula(3, 4), QStringLiteral("Cos Phi 1"));
    EXPECT_EQ(celula(3, 5), QStringLiteral("KI1"));
    EXPECT_EQ(tela->lblEtp[4]->text(), QStringLiteral("5"));
    EXPECT_TRUE(tela->lblEtp[5]->text().isEmpty());
    // The shared table holds the loop as read, its own codes.
    EXPECT_EQ(codigo(1, 2), 34);
    EXPECT_EQ(codigo(2, 2), 35);
    EXPECT_EQ(codigo(1, 4), 255);
    EXPECT_EQ(codigo(3, 5), 58);
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 5);
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(tela->cmbFs[0]->currentText(), QStringLiteral("Msg031 P1"));
}

// Writing the loop unchanged sends the count frame with 00 04 (five steps), three display frames
// and the apply frame. It waits at least 100, 200, 200 and 400 ms between them, and memory ends as
// read.
TEST_F(FrmKavG4CfDsp01, ConfigureWritesTheLoopBackWithItsOwnCodes)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Feito);
    const auto& r = inst().requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(semCrc(r[0].frame), hex(bytes({1, 70, 1, 255, 0, 2, 0, 4})));
    EXPECT_EQ(hex(r[4].frame), hex(withCrc(bytes({1, 72, 0}))));
    const int ticks[] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(r[std::size_t(i + 1)].atMs - r[std::size_t(i)].atMs, 100 * ticks[i]) << i;
    EXPECT_EQ(diferencas(aplicada(), antes), "");
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 5);
    flush();
    EXPECT_TRUE(tela.isNull());
}

// Positions 43, 44 and 57 store codes 34, 35 and 60. Including at the new slot adds step 6, and
// including with slot 4 selected rewrites step 4 in place. Codes go to 452+20·(d−1)+(s−1), so step
// 4 lands at 455, 475, 495 and step 6 at 457, 477, 497; the count byte becomes 5.
TEST_F(FrmKavG4CfDsp01, AnIncludedStepIsWritten)
{
    abrirTela();
    tela->cmbFs[0]->setCurrentIndex(43);   // Hora
    tela->cmbFs[1]->setCurrentIndex(44);   // Data
    tela->cmbFs[2]->setCurrentIndex(57);   // KI3
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->mNrEtp(), 6);
    EXPECT_EQ(tela->cmbPs->currentText(), QStringLiteral("7"));
    EXPECT_EQ(celula(1, 6), QStringLiteral("Hora"));
    // A step below the count is rewritten; count and selection stay.
    tela->cmbPs->setCurrentIndex(3);
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->mNrEtp(), 6);
    EXPECT_EQ(celula(1, 4), QStringLiteral("Hora"));
    EXPECT_EQ(codigo(1, 4), 34);
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{512, 5}, {455, 34}, {475, 35}, {495, 60},
                                                  {457, 34}, {477, 35}, {497, 60}})),
              "");
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 6);
}

// Count byte 18 gives 19 steps, and one inclusion reaches the limit of 20; after that, including
// changes nothing and the step box keeps 21 entries. cmdLmp_Click empties only the screen. The
// shared table keeps its codes and count until Fechar copies the count of 0 over.
TEST_F(FrmKavG4CfDsp01, TwentyStepsAtMost)
{
    inst().eeprom()[512] = 18;   // 19 steps
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 19);
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->mNrEtp(), 20);
    EXPECT_EQ(tela->cmbPs->currentText(), QStringLiteral("21"));
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->mNrEtp(), 20);
    EXPECT_EQ(tela->cmbPs->count(), 21);

    tela->cmdLmp_Click();
    EXPECT_EQ(tela->cmbPs->count(), 1);
    EXPECT_EQ(tela->cmbPs->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(celula(3, 20).isEmpty());
    EXPECT_TRUE(tela->lblEtp[0]->text().isEmpty());
    EXPECT_EQ(tela->mNrEtp(), 0);
    EXPECT_FALSE(tela->cmdCfg->isEnabled());   // no step to write
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 19);    // the shared count waits for "Fechar"
    EXPECT_EQ(codigo(1, 1), 7);
    tela->cmdFch_Click();
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 0);
}

// As in CountBytes, any count byte from 20 to 30 means 20 steps, on the screen and in the shared
// count.
TEST_F(FrmKavG4CfDsp01, CountBytesFrom20To30GiveTwentySteps)
{
    inst().eeprom()[512] = 30;
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 20);
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 20);
}

// A new or erased meter: the whole block reads 0xFF. The good read is an
// empty loop; the user builds one and writes it, and only the steps built
// and the count change in the meter's memory.
TEST_F(FrmKavG4CfDsp01, AnErasedBlockIsAnEmptyLoopThatCanBeWritten)
{
    preencherTabela();
    for (int a = LoopKavSa::kInicio; a < LoopKavSa::kInicio + LoopKavSa::kLeitura; ++a)
        inst().eeprom()[a] = char(0xFF);
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 0);
    EXPECT_TRUE(celula(1, 1).isEmpty());
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 0);
    EXPECT_FALSE(tela->cmdCfg->isEnabled());   // no step yet
    tela->cmdIncl_Click();                      // I1, I2, I3
    tela->cmbFs[0]->setCurrentIndex(43);        // Hora
    tela->cmbFs[1]->setCurrentIndex(44);        // Data
    tela->cmbFs[2]->setCurrentIndex(57);        // KI3
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->mNrEtp(), 2);
    ASSERT_TRUE(tela->cmdCfg->isEnabled());
    const QByteArray antes = inst().eeprom();
    // The first inclusion took the default choices, positions 0 to 2 with codes 7, 8 and 9, as
    // step 1. The second wrote 34, 35 and 60 as step 2, and the count byte becomes 2−1 = 1.
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{452, 7}, {472, 8}, {492, 9}, {453, 34}, {473, 35}, {493, 60},
                                                  {512, 1}})),
              "");
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 2);
}

TEST_F(FrmKavG4CfDsp01, FailedReadsLeaveTheSharedLoopAndWriteNothing)
{
    struct Caso {
        const char* nome;
        int contagem;
        SimFaults falha;
    };
    SimFaults longa;
    longa.longByOne = true;   // 86 bytes at once
    SimFaults ruim;
    ruim.badCrc = true;
    const Caso casos[] = {{"silence", 4, mudo()}, {"86 bytes", 4, longa}, {"bad CRC", 4, ruim}};
    // A silent reply, an 86-byte reply and a bad CRC each leave an empty screen with Configure
    // off. The shared table and its count of 7 stay as filled, even after Fechar.
    for (const Caso& c : casos) {
        preencherTabela();
        inst().eeprom()[512] = char(c.contagem);
        inst().setFaults(c.falha);
        abrirTela();
        EXPECT_EQ(tela->mNrEtp(), 0) << c.nome;
        EXPECT_TRUE(celula(1, 1).isEmpty()) << c.nome;
        EXPECT_FALSE(tela->cmdCfg->isEnabled()) << c.nome;
        EXPECT_EQ(codigo(2, 5), 42) << c.nome;
        EXPECT_EQ(st.gLpNrEtp.toNumber(), 7) << c.nome;
        tela->cmdFch_Click();
        EXPECT_EQ(st.gLpNrEtp.toNumber(), 7) << c.nome;
        flush();
    }
}

// A reply delayed 900 ms still arrives within the read's second and is used.
TEST_F(FrmKavG4CfDsp01, AReplyLateWithinTheSecondIsTaken)
{
    SimFaults atrasada;
    atrasada.delayMs = 900;
    inst().setFaults(atrasada);
    abrirTela();
    EXPECT_EQ(tela->mNrEtp(), 5);
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
}

// The second frame, the first display's codes at 452, goes unacknowledged. Only it and the count
// frame are written, no apply follows, the applied image stays, and both buttons stay enabled.
TEST_F(FrmKavG4CfDsp01, AnUnacknowledgedFrameIsNamedAndNothingApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    KavSaSim::naoConfirmar(inst(), kav, 2);
    EXPECT_EQ(tela->cmdCfg_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg.service.lastMsg().text.contains(QStringLiteral("452")));
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(ouvidosFn(70).size(), 2u);
    EXPECT_EQ(aplicada(), antes);
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

// A write frame on a port that went away (before Configure, or during the
// ticks after the first frame) goes nowhere: the link's box of the loss is
// the only box, nothing more is written or applied, and the screen stays open.
TEST_F(FrmKavG4CfDsp01, AWriteOnAPortThatWentAwayStopsWithOnlyThePortsBox)
{
    for (bool durante : {false, true}) {
        SCOPED_TRACE(durante ? "during the write" : "before it");
        ports.setOpenError(PortError::None);
        abrirTela();
        ASSERT_TRUE(tela->cmdCfg->isEnabled());
        dlg->clear();
        const QByteArray eeAntes = inst().eeprom();
        const QByteArray antes = aplicada();
        inst().clearRecords();
        SimPort* porta = ports.last();
        if (durante) {
            // During the write the hook schedules the loss 50 ms after each frame the meter sees,
            // so the count frame arrives and nothing after it.
            inst().setFaultHook([porta](const QByteArray&) -> std::optional<SimFaults> {
                Clock::instance().schedule(50, nullptr, [porta] { porta->lose(); });
                return std::nullopt;
            });
        } else {
            porta->lose();
        }
        EXPECT_EQ(tela->cmdCfg_Click(), Fim::Falhou);
        inst().setFaultHook({});
        vc.clock.settle();
        EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg122\nCOM1: simulated device gone")});
        EXPECT_TRUE(ouvidosFn(72).empty());
        EXPECT_EQ(aplicada(), antes);
        // The count of the 5 steps read (0x1FF, 0 4) is all that went out.
        EXPECT_EQ(diferencas(inst().eeprom(), durante ? com(eeAntes, {{0x1FF, 0}, {0x200, 4}}) : eeAntes), "");
        if (durante) {
            ASSERT_EQ(ouvidos().size(), 1u);
            EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({1, 70, 1, 255, 0, 2, 0, 4, 0x13, 0xC5})));
        } else {
            EXPECT_TRUE(ouvidos().empty());
        }
        // The screen stays open and usable after the loss, and is closed by hand before the next
        // pass.
        flush();
        ASSERT_FALSE(tela.isNull());
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(tela->cmdCfg->isEnabled());
        EXPECT_TRUE(tela->cmdFch->isEnabled());
        tela->close();
        flush();
    }
}

// The calibration word still reads the loop but keeps Configure off. With gPrtCnf at 0 nothing is
// sent and the loop stays empty.
TEST_F(FrmKavG4CfDsp01, AccessWordAndPort)
{
    senha("calibracao");
    abrirTela();
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(tela->mNrEtp(), 5);   // the reading takes place
    tela->close();
    flush();

    senha("fabrica");
    st.gPrtCnf = 0;
    inst().clearRecords();
    abrirTela();
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(tela->mNrEtp(), 0);
}

// With the 52-entry list, code 58 still shows as KI1, and position 51, KI3, stores code 60 when
// included as step 6.
TEST_F(FrmKavG4CfDsp01Tipo390, KiEntriesFollowTheLastVoltageAngle)
{
    abrirTela();
    EXPECT_EQ(tela->cmbFs[0]->count(), 52);
    EXPECT_EQ(celula(3, 5), QStringLiteral("KI1"));
    tela->cmbFs[2]->setCurrentIndex(51);
    EXPECT_EQ(tela->cmbFs[2]->currentText(), QStringLiteral("KI3"));
    tela->cmdIncl_Click();
    EXPECT_EQ(codigo(3, 6), 60);
}
