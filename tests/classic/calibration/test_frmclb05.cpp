// The PUX96 calibration screen against a simulated PUX96 with its chips:
// the opening, the read-out, each option's run frame by frame, the
// calibration memory and the phase bytes, the log, and the runs that stop.
#include "calibracaotest.h"

#include "classic/classictest.h"
#include "core/conv.h"
#include "relogioreal.h"

#include <QSignalSpy>

using namespace calibtest;
using Fim = TelaCalibracao::Fim;

namespace {
// Register values of one channel by register (IDCoff, Ign, VDCoff, Vgn, IACoff, VACoff).
using Regs = std::array<long, 6>;
// 4194304 is 2^22 (0x400000), the gain registers' value after a reset; the offset registers reset
// to 0.
constexpr long kG = 4194304;
// The Regs order is IDCoff, Ign, VDCoff, Vgn, IACoff, VACoff, so indices 1 and 3 hold the gains.
const Regs kReset{0, kG, 0, kG, 0, 0};

// The six writes that restore a channel, chip byte `chip`, in write order
// (IDCoff 66, IACoff 96, Ign 68, VDCoff 70, VACoff 98, Vgn 72).
QStringList escritas(int chip, const Regs& r)
{
    // The write order is not the Regs order, so each command is paired with its index: 96 takes
    // r[4] (IACoff) and 98 takes r[5] (VACoff).
    const std::pair<int, long> ordem[] = {{66, r[0]}, {96, r[4]}, {68, r[1]}, {70, r[2]}, {98, r[5]}, {72, r[3]}};
    QStringList out;
    for (const auto& [cmd, v] : ordem)
        out << QStringLiteral("65,25,%1,%2,%3,%4,%5").arg(chip).arg(cmd).arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
    return out;
}

// Channel n's registers after each step of a run with the commands dc, ac, g.
Regs aposDC(int n, int dc, bool i, bool u)
{
    // From the reset values, only the registers of the kinds the option selects take the chip's
    // result; canal 1 is used for the current registers and canal 2 for the voltage ones.
    Regs r = kReset;
    if (i) r[0] = calibrado(n, 1, 1, dc);
    if (u) r[2] = calibrado(n, 2, 1, dc);
    return r;
}
Regs aposAC(int n, int dc, int ac, bool i, bool u)
{
    // Each step builds on the previous one, so the AC state keeps the DC results, and the gain
    // state keeps both.
    Regs r = aposDC(n, dc, i, u);
    if (i) r[4] = calibrado(n, 1, 5, ac);
    if (u) r[5] = calibrado(n, 2, 5, ac);
    return r;
}
Regs aposGanho(int n, int dc, int ac, int g, bool i, bool u)
{
    Regs r = aposAC(n, dc, ac, i, u);
    // Tipo 1 goes with the DC command, 5 with the AC command and 6 with the gain command in every
    // caller.
    if (i) r[1] = calibrado(n, 1, 6, g);
    if (u) r[3] = calibrado(n, 2, 6, g);
    return r;
}

QByteArray tres(long v)
{
    // The same three-byte, high-first form as the frames, for building the expected memory.
    return bytes({int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
}

// indice is the option button. dc, ac and g are the command bytes sent with 65,21 in the DC
// offset, AC offset and gain steps. i and u tell which registers change.
struct Opcao { int indice; int dc, ac, g; bool i, u; };
// "U e I" changes both kinds of register, "U" only voltage and "I" only current, each with its own
// command bytes.
const Opcao kUeI{0, 217, 221, 222, true, true};
const Opcao kU{1, 209, 213, 214, false, true};
const Opcao kI{2, 201, 205, 206, true, false};
} // namespace

class Clb05 : public Base {
protected:
    frmClb05* abrir()
    {
        // Kept in a QPointer so that a closed and deleted screen reads as null.
        tela = Screen::mostrar<frmClb05>(st);
        return tela;
    }
    // Opens on a simulated PUX96 and chooses the option.
    void preparar(int opcao = 0)
    {
        pux96();
        abrir();
        tela->Option1[std::size_t(opcao)]->click();
        // Forgetting the opening's serial read leaves only the run's frames for pedidos().
        esquecerPedidos();
    }

    // The frames of the offset step, then of the gain step, for an option.
    QStringList quadrosOffsets(const Opcao& o)
    {
        // The offset press resets with 65,20,1, selects chip 1 and reads its six registers three
        // times before 65,21,224.
        QStringList q{"65,20,1", "65,24,1"};
        for (int c = 1; c <= 3; ++c)
            q << leituras(1);
        q << "65,21,224";
        // Channels 2 and 3 are selected and restored to the reset values with chip byte 2 before
        // the DC command. Channel 1 skips this, and every read uses chip byte 1.
        for (int n = 1; n <= 3; ++n) {
            if (n > 1)
                q << QStringLiteral("65,24,%1").arg(n) << escritas(2, kReset);
            q << QStringLiteral("65,21,%1").arg(o.dc) << leituras(1);
        }
        // Each channel is then selected again, has its DC results written back (chip byte 1 for CH
        // 1, 2 otherwise), gets the AC offset command and is read.
        for (int n = 1; n <= 3; ++n)
            q << QStringLiteral("65,24,%1").arg(n) << escritas(n == 1 ? 1 : 2, aposDC(n, o.dc, o.i, o.u))
              << QStringLiteral("65,21,%1").arg(o.ac) << leituras(1);
        return q;
    }
    QStringList quadrosGanho(const Opcao& o)
    {
        QStringList q;
        // The gain press repeats this pattern, writing back the AC results before each gain
        // command.
        for (int n = 1; n <= 3; ++n)
            q << QStringLiteral("65,24,%1").arg(n) << escritas(n == 1 ? 1 : 2, aposAC(n, o.dc, o.ac, o.i, o.u))
              << QStringLiteral("65,21,%1").arg(o.g) << leituras(1);
        return q;
    }
    // The block at `low` (0x0100 + low) with register `reg` of CH 1..3.
    QString bloco(int low, int reg, const Opcao& o)
    {
        // A memory write 69,1,low,0,9 carries nine bytes, three per channel for CH 1..3. With low
        // 18 the block starts at 0x0112.
        QString t = QStringLiteral("69,1,%1,0,9").arg(low);
        for (int n = 1; n <= 3; ++n) {
            // The block holds the final values after the gain step.
            const long v = aposGanho(n, o.dc, o.ac, o.g, o.i, o.u)[std::size_t(reg)];
            t += QStringLiteral(",%1,%2,%3").arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
        }
        return t;
    }

    QPointer<frmClb05> tela;
};

// ---------------------------------------------------------------- opening

TEST_F(Clb05, OpeningReadsTheSerialNumber)
{
    pux96();
    abrir();
    // The only frame is the serial number read.
    EXPECT_EQ(pedidos(), QStringList{"67,0,69,0,22"});   // RS485: no address query
    EXPECT_EQ(tela->windowTitle(), "Calibração PUX96 I ou U");
    EXPECT_EQ(tela->Label55->text(), "39211051234");
    EXPECT_EQ(tela->mNrSerie, "39211051234");
    EXPECT_TRUE(tela->Option1[0]->isChecked());
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->cmdClb->text(), "Iniciar");
    EXPECT_EQ(tela->Label3->text(), "Iniciar Calibração");
    EXPECT_EQ(tela->Frame4->title(), "Valores do registros CH 1");
    EXPECT_EQ(tela->findChild<QLabel*>("Label7")->text(), " Frequência [Hz]");
    EXPECT_EQ(tela->findChild<QLabel*>("Label11")->text(), " 60,00");
    EXPECT_TRUE(tela->findChild<QPushButton*>("Command4"));
    EXPECT_FALSE(tela->findChild<QPushButton*>("Command2"));
    // The screen's link waits 100 ms for a reply.
    EXPECT_EQ(tela->link()->options().timeoutMs, 100);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(st.gUcl.isUnset());   // the screen keeps nothing in the shared image
}

TEST_F(Clb05, Rs232OpeningTakesTheAddressTheInstrumentGives)
{
    // Over RS232 the instrument sits at address 7 while st.gEndereco is still 1.
    SimInstrument& i = bus->add(7);
    SimCalibracao::pux96(i);
    st.gTpCmn = 232;
    abrir();
    EXPECT_EQ(st.gEndereco, 7);
    ASSERT_EQ(i.requests().size(), 2u);
    // The address query goes to address byte 0, and the reply's address replaces st.gEndereco
    // before the configuration read.
    EXPECT_EQ(i.requests()[0].frame, bytes({0, 65, 193, 128}));
    EXPECT_EQ(curto(i.requests()[1].frame), "67,0,69,0,22");
    EXPECT_EQ(tela->Label55->text(), "39211051234");
}

TEST_F(Clb05, Rs232OpeningWithoutAnAnswerEndsBeforeTheRead)
{
    SimInstrument& i = pux96();
    i.setFaults(classictest::semResposta());
    st.gTpCmn = 232;
    st.gEndereco = 3;
    abrir();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    // With no answer, the configured address stays and the configuration read is never sent.
    EXPECT_EQ(st.gEndereco, 3);
    EXPECT_EQ(pedidos(), QStringList{"65"});   // only the query went out
    EXPECT_EQ(tela->Label55->text(), "");
    // The serial number stays 0 and the screen stays open.
    EXPECT_EQ(tela->mNrSerie, 0);
    EXPECT_TRUE(tela->isVisible());
}

TEST_F(Clb05, Rs232OpeningWithADamagedReplyEndsSilently)
{
    SimInstrument& i = pux96();
    SimFaults f;
    f.badCrc = true;
    // Only the next request gets the damaged CRC.
    i.setNextFaults(f);
    st.gTpCmn = 232;
    abrir();
    // A damaged reply ends the opening with no box, unlike a missing one.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(pedidos(), QStringList{"65"});
    EXPECT_EQ(tela->Label55->text(), "");
}

TEST_F(Clb05, ConfigurationReadWithoutReplyLeavesTheScreenUsable)
{
    SimInstrument& i = pux96();
    i.setNextFaults(classictest::semResposta());
    abrir();
    // The missing reply gives one box, but both commands stay enabled.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(tela->mNrSerie, 0);
    EXPECT_EQ(tela->Label55->text(), "");
    EXPECT_TRUE(tela->cmdClb->isEnabled());
    EXPECT_TRUE(tela->Command3->isEnabled());
}

TEST_F(Clb05, ReopenedScreenStartsAfresh)
{
    // Option 3 is the angle option. One press moves mEtapa to 1.
    preparar(3);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->mEtapa, 1);
    tela->close();
    flush();
    // The reopened screen is a new object, so step and option start at 0 again.
    abrir();
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->mOpcao, 0);
    EXPECT_TRUE(tela->Option1[0]->isChecked());
}

TEST_F(Clb05, PortThatCannotBeOpenedLeavesTheScreenOffline)
{
    pux96();
    ports.setOpenError(PortError::AlreadyOpen);
    abrir();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // AlreadyOpen is shown with the Msg123 text set in Base::SetUp.
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("PORTA EM USO"));
    EXPECT_TRUE(tela->isVisible());
    EXPECT_FALSE(tela->cmdClb->isEnabled());
    EXPECT_FALSE(tela->Command3->isEnabled());
    EXPECT_TRUE(tela->Command4->isEnabled());   // the log needs no port
    // Both commands refuse without sending and without another box.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Recusado);
    EXPECT_EQ(tela->Command3_Click(), 0);
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

// --------------------------------------------------------------- read-out

TEST_F(Clb05, ReadOutReadsEighteenRegistersWithChipOneAndThePhaseBytes)
{
    preparar();
    chips->reg[1][0] = 5;           // chip 2 IDCoff: never read, nothing selects it
    EXPECT_EQ(tela->Command3_Click(), 0);
    // Three passes over chip 1's six registers, then one memory read at 1,57 (0x0139) for the
    // phase bytes.
    QStringList esperado = leituras(1) + leituras(1) + leituras(1);
    esperado << "67,1,57,0,10";
    EXPECT_EQ(pedidos(), esperado);
    // The installed chips hold the earlier calibration of 0x0100.., chip 1 selected.
    const QString sep = conv::thousandsSeparator();
    EXPECT_EQ(tela->findChild<QLabel*>("Label14")->text(), "3" + sep + "750" + sep + "459");   // 0x393A3B
    EXPECT_EQ(tela->findChild<QLabel*>("Label35")->text(), "3" + sep + "750" + sep + "459");
    // mRegistros[2] is CH 3.
    EXPECT_EQ(tela->mRegistros[2].valorDe(AcessoChip::Reg::Vgn), 0x5D5E5F);
    // Phase bytes 10, -10, 4.
    const QChar d = conv::decimalSeparator();
    // One byte step is 360/16384 degree. 10 gives about 0.22 and is shown as 0.2, and 4 gives
    // about 0.088, shown as 0.1.
    EXPECT_EQ(tela->fase(1)->text(), QStringLiteral("0") + d + "2");
    EXPECT_EQ(tela->fase(2)->text(), QStringLiteral("-0") + d + "2");
    EXPECT_EQ(tela->fase(3)->text(), QStringLiteral("0") + d + "1");
    // Only an angle run sets mPhiOff, so the read-out leaves it at zero.
    EXPECT_EQ(tela->mPhiOff, (std::array<double, 3>{0, 0, 0}));
}

TEST_F(Clb05, ReadOutGoesOnPastAMissingReplyAndKeepsThatValue)
{
    preparar();
    EXPECT_EQ(tela->Command3_Click(), 0);
    pedidos();
    const QString antes = tela->findChild<QLabel*>("Label16")->text();
    chips->reg[0][1] = 77;   // chip 1 Ign
    chips->reg[0][0] = 5;    // chip 1 IDCoff
    // Only the first read of Ign (CH 1) gets no reply.
    int n = 0;
    inst().setFaultHook([&n](const QByteArray& f) -> std::optional<SimFaults> {
        // Frame byte 2 is the command (23, a register read) and byte 4 the register (4, Ign). Only
        // the first such read is dropped.
        if (std::uint8_t(f[2]) == 23 && std::uint8_t(f[4]) == 4 && n++ == 0) {
            SimFaults s;
            s.noReply = true;
            return s;
        }
        return std::nullopt;
    });
    // The result goes from 0 to 1 with one missing reply.
    EXPECT_EQ(tela->Command3_Click(), 1);
    // All 19 requests still go out: 18 register reads and the phase read.
    EXPECT_EQ(pedidos().size(), 19);
    EXPECT_EQ(tela->findChild<QLabel*>("Label16")->text(), antes);   // CH 1 Ign kept
    // Later reads of Ign show the new 77, zero-padded in groups of three.
    EXPECT_EQ(tela->findChild<QLabel*>("Label33")->text(), QStringLiteral("000") + conv::thousandsSeparator() + "077");
    EXPECT_EQ(tela->findChild<QLabel*>("Label14")->text(), QStringLiteral("000") + conv::thousandsSeparator() + "005");
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Instrumento não responde InBufferCount  0"});
}

// ------------------------------------------------------------------- runs

TEST_F(Clb05, UeIRunFrameByFrameWithTheMemoryAndTheLog)
{
    preparar(0);
    const QByteArray antes = inst().eeprom();

    // The first press sends nothing. It shows the reset prompt with yellow values and moves to
    // step 1.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_EQ(tela->Label3->text(), "Reset CS 5460A");
    EXPECT_EQ(tela->Label9->text(), "0.00");
    EXPECT_EQ(tela->Label12->text(), "0.00");
    EXPECT_EQ(tela->Label9->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(tela->cmdClb->text(), "Próximo");
    EXPECT_EQ(tela->mEtapa, 1);

    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // The offset press sends all the offset frames and jumps to step 5.
    EXPECT_EQ(pedidos(), quadrosOffsets(kUeI));
    EXPECT_EQ(tela->mEtapa, 5);
    EXPECT_EQ(tela->Label3->text(), "Ganho AC CS 5460A");
    EXPECT_EQ(QStringList({tela->Label9->text(), tela->Label10->text(), tela->Label11->text(), tela->Label12->text()}),
              QStringList({"304.80", "6.00", "60.00", "0.00"}));
    EXPECT_EQ(tela->Label11->palette().color(QPalette::Window), QColor(255, 255, 0));
    // The memory is not written until the gain press.
    EXPECT_EQ(inst().eeprom(), antes);   // nothing written yet

    const int reiniciosAntes = chips->reinicios;
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    QStringList esperado = quadrosGanho(kUeI);
    // The blocks go out voltage first: 18 VACoff, 27 VDCoff, 45 Vgn, then 0 IACoff, 9 IDCoff, 36
    // Ign.
    esperado << bloco(18, 5, kUeI) << bloco(27, 2, kUeI) << bloco(45, 3, kUeI) << bloco(0, 4, kUeI)
             << bloco(9, 0, kUeI) << bloco(36, 1, kUeI);
    // The three phase bytes at 0x0139, 0x013C and 0x013F are cleared and 65,22,1 is sent. After
    // three samples, the bytes get 232, 4 and 130, followed by 72,0.
    esperado << "69,1,57,0,1,0" << "69,1,60,0,1,0" << "69,1,63,0,1,0" << "65,22,1";
    esperado << "3,0,139,0,4" << "3,0,139,0,4" << "3,0,139,0,4";
    esperado << "69,1,57,0,1,232" << "69,1,60,0,1,4" << "69,1,63,0,1,130" << "72,0";
    EXPECT_EQ(pedidos(), esperado);
    // The chips restart twice in this run.
    EXPECT_EQ(chips->reinicios, reiniciosAntes + 2);
    EXPECT_EQ(tela->Label3->text(), "Fim da Calibração");
    // The run ends at step 0 with the values back to white.
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->Label9->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_TRUE(tela->cmdClb->isEnabled());

    // The whole memory: only the calibration block and the three phase bytes changed.
    QByteArray depois = antes;
    const int regPorBloco[] = {4, 0, 5, 2, 1, 3};   // 0x0100 IACoff, IDCoff, VACoff, VDCoff, Ign, Vgn
    for (int b = 0; b < 6; ++b)
        for (int n = 1; n <= 3; ++n)
            depois.replace(0x0100 + 9 * b + 3 * (n - 1), 3,
                           tres(aposGanho(n, 217, 221, 222, true, true)[std::size_t(regPorBloco[b])]));
    depois[0x0139] = char(232);
    depois[0x013C] = char(4);
    depois[0x013F] = char(130);
    // diferencas gives an empty text when the two memories are equal.
    EXPECT_EQ(classictest::diferencas(inst().eeprom(), depois), "");
    // The chips run on what was written.
    EXPECT_EQ(chips->valor(3, 4), std::uint32_t(calibrado(3, 2, 6, 222)));

    // The offset of CH 3 is beyond the byte's reach: one box names it.
    const auto caixas = dlg->callsOf(DialogCall::Kind::Msg);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].title, "Aviso");
    EXPECT_TRUE(caixas[0].text.contains("CH 3: média medida 3" + QString(conv::decimalSeparator()) + "01°"))
        << caixas[0].text.toStdString();
    // Only channels whose offset is out of reach are named.
    EXPECT_FALSE(caixas[0].text.contains("CH 1"));

    // One line in May's log.
    const QByteArray l = log();
    // One CRLF-ended line in May's file, named after the fixed PC date.
    ASSERT_TRUE(l.endsWith("\r\n"));
    ASSERT_EQ(l.count('\n'), 1);
    const QList<QByteArray> itens = l.trimmed().simplified().split(' ');
    // 23 items: the serial number, seven values per channel (six registers and the angle offset),
    // then the option.
    ASSERT_EQ(itens.size(), 23);
    EXPECT_EQ(itens[0], "39211051234");
    EXPECT_EQ(itens[1].toLong(), calibrado(1, 1, 1, 217));   // CH 1 IDCoff
    EXPECT_EQ(itens[2].toLong(), calibrado(1, 1, 5, 221));   // IACoff
    EXPECT_EQ(itens[3].toLong(), calibrado(1, 1, 6, 222));   // Ign
    EXPECT_EQ(itens[6].toLong(), calibrado(1, 2, 6, 222));   // Vgn
    EXPECT_EQ(itens[7], "-506");    // -(23 * 360 / 16384) degree
    // Angle offsets are logged in thousandths of a degree. CH 3's -3011 matches the 3.01° average
    // in the box, with the sign turned.
    EXPECT_EQ(itens[14], "109");
    EXPECT_EQ(itens[21], "-3011");
    EXPECT_EQ(itens[20].toLong(), calibrado(3, 2, 6, 222));
    // The last item is the option, 0 for "U e I".
    EXPECT_EQ(itens[22], "0");

    // The next press starts a new run.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label3->text(), "Reset CS 5460A");
}

TEST_F(Clb05, UAndIRunsWriteTheirBlocksRestartWithoutAngleAndLog)
{
    // Each option runs on a fresh instrument, because the end of the pass removes it from the bus.
    for (const Opcao& o : {kU, kI}) {
        SCOPED_TRACE(o.indice);
        preparar(o.indice);
        const QByteArray antes = inst().eeprom();
        // Three presses: the prompt, the offsets and the gain.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
        QStringList esperado = quadrosOffsets(o) + quadrosGanho(o);
        // Only the three blocks of the selected kind are written.
        if (o.u)
            esperado << bloco(18, 5, o) << bloco(27, 2, o) << bloco(45, 3, o);
        else
            esperado << bloco(0, 4, o) << bloco(9, 0, o) << bloco(36, 1, o);
        // The phase bytes are cleared and the chips restarted, but no samples are taken and no
        // bytes written back.
        esperado << "69,1,57,0,1,0" << "69,1,60,0,1,0" << "69,1,63,0,1,0" << "65,22,1";
        EXPECT_EQ(pedidos(), esperado);
        // The phase bytes are cleared and stay so; the neighbours untouched.
        EXPECT_EQ(inst().eeprom().mid(0x0136, 10), bytes({0xB1, 0xB2, 0xB3, 0, 0xA1, 0xA2, 0, 0xA3, 0xA4, 0}));
        QByteArray semBloco = inst().eeprom();
        // Putting back the 0x40 calibration bytes from 0x0100 shows that nothing outside them
        // changed.
        semBloco.replace(0x0100, 0x40, antes.mid(0x0100, 0x40));
        EXPECT_EQ(semBloco, antes);
        // Logged with the offsets of no angle calibration (0) and the option.
        const QList<QByteArray> linhas = log().split('\n');
        // The file ends in a newline, so the last split item is empty and the one before it is the
        // newest line.
        const QList<QByteArray> itens = linhas[linhas.size() - 2].simplified().split(' ');
        ASSERT_EQ(itens.size(), 23);
        EXPECT_EQ(itens[7], "0");
        EXPECT_EQ(itens[22], QByteArray::number(o.indice));
        tela->close();
        flush();
        bus->remove(1);
    }
    // Both runs append to the same month's file, one line each.
    EXPECT_EQ(log().count('\n'), 2);
    // Without an angle calibration no offset is checked, so no box appears.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(Clb05, AngleRunShowsThenCalibratesWithoutRestartOrLog)
{
    preparar(3);
    // With "Angulo" the first press only shows the prompt. The button keeps "Iniciar" while mEtapa
    // becomes 1.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_EQ(tela->Label3->text(), "Ganho AC CS 5460A");
    EXPECT_EQ(tela->Label9->text(), "304.80");
    EXPECT_EQ(tela->Label9->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(tela->cmdClb->text(), "Iniciar");
    EXPECT_EQ(tela->mEtapa, 1);

    QSignalSpy barra(tela->ProgressBar1, &QProgressBar::valueChanged);
    // When the bar changes, in virtual time.
    std::vector<std::pair<qint64, int>> quando;
    QObject::connect(tela->ProgressBar1, &QProgressBar::valueChanged, tela,
            [&quando, this](int v) { quando.push_back({vc.clock.nowMs(), v}); });
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // The angle run clears the phase bytes, restarts, takes three samples and writes the bytes. It
    // sends no calibration blocks and no 72,0.
    EXPECT_EQ(pedidos(), QStringList({"69,1,57,0,1,0", "69,1,60,0,1,0", "69,1,63,0,1,0", "65,22,1", "3,0,139,0,4",
                                      "3,0,139,0,4", "3,0,139,0,4", "69,1,57,0,1,232", "69,1,60,0,1,4",
                                      "69,1,63,0,1,130"}));
    // ZrAng 3 x 1 s, the restart 7.5 s, three samples of 1.5 s, three writes of 1 s.
    EXPECT_GE(vc.clock.nowMs() - t0, 3000 + 7500 + 4500 + 3000);
    // The 500 ms of slack allows for the link's own exchange times.
    EXPECT_LT(vc.clock.nowMs() - t0, 3000 + 7500 + 4500 + 3000 + 500);
    // The bar of the three-tick waits shows 33, 66, 100 and returns to 0.
    QStringList valores;
    for (const auto& v : barra)
        valores << v[0].toString();
    // Other waits may move the bar too, so only the sequence is looked for.
    EXPECT_TRUE(valores.join(',').contains("33,66,100,0")) << valores.join(',').toStdString();
    // The first wait (after clearing CH 1's byte) is DelT4(2): 50, 100 half a
    // second later, and 0 one second after it began.
    ASSERT_GE(quando.size(), 3u);
    EXPECT_EQ(quando[0].second, 50);
    EXPECT_EQ(quando[1].second, 100);
    EXPECT_EQ(quando[2].second, 0);
    EXPECT_EQ(quando[1].first - quando[0].first, 500);
    EXPECT_EQ(quando[2].first - quando[0].first, 1000);
    EXPECT_EQ(tela->mEtapa, 2);
    // An angle run writes no log line.
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(inst().applyCount(), 0);
    // The offsets, with the opposite sign of the averages.
    const QChar d = conv::decimalSeparator();
    EXPECT_EQ(tela->fase(1)->text(), QStringLiteral("-") + d + "51");
    EXPECT_EQ(tela->fase(2)->text(), QString(d) + "11");
    // Later presses with "Angulo" only raise the step counter.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Nenhum);
    EXPECT_EQ(tela->mEtapa, 3);
    // Nothing is sent.
    EXPECT_TRUE(pedidos().isEmpty());
}

TEST_F(Clb05, SwitchingToOrFromAngleStartsANewRun)
{
    preparar(0);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);   // zero input
    // Choosing "Angulo" in the middle of a run drops the run back to step 0.
    tela->Option1[3]->click();
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label3->text(), "Ganho AC CS 5460A");   // the angle prompt, not the angle run
    EXPECT_TRUE(pedidos().isEmpty());
    // Leaving "Angulo" also starts over, so the next press shows the reset prompt.
    tela->Option1[1]->click();
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_EQ(tela->Label3->text(), "Reset CS 5460A");
    // Among "U e I", "U" and "I" the run goes on with the option of the press.
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // Within these three options the step stays 5.
    tela->Option1[2]->click();
    EXPECT_EQ(tela->mEtapa, 5);
    pedidos();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    const QStringList q = pedidos();
    // The gain command is option I's 206, not U's 214. Only the current blocks at 36 and 0 are
    // written, and not the VACoff block at 18.
    EXPECT_TRUE(q.contains("65,21,206"));
    EXPECT_FALSE(q.contains("65,21,214"));
    EXPECT_EQ(q.filter("69,1,36,0,9").size(), 1);
    EXPECT_EQ(q.filter("69,1,0,0,9").size(), 1);
    EXPECT_TRUE(q.filter("69,1,18,0,9").isEmpty());
}

TEST_F(Clb05, LocksWhileAStepRunsAndBetweenThePressesOfARun)
{
    preparar(0);
    // One snapshot of the enabled state of the run button, an option, the read-out and the save.
    struct Estado { bool clb, opcao, ler, salvar; };
    std::vector<Estado> vistos;
    auto olhar = [&] {
        vistos.push_back({tela->cmdClb->isEnabled(), tela->Option1[1]->isEnabled(), tela->Command3->isEnabled(),
                          tela->Command4->isEnabled()});
    };
    EXPECT_TRUE(tela->Command3->isEnabled());
    EXPECT_TRUE(tela->Command4->isEnabled());
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    EXPECT_TRUE(tela->cmdClb->isEnabled());
    EXPECT_FALSE(tela->Command3->isEnabled());   // between the presses of a run
    EXPECT_FALSE(tela->Command4->isEnabled());
    EXPECT_FALSE(tela->Command4_Click());
    // The zero-delay call runs inside the step's first event loop, and the 1200 ms virtual one
    // inside a later wait. Both must see everything disabled.
    QTimer::singleShot(0, tela, olhar);
    Clock::instance().schedule(1200, tela, olhar);
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // Exactly two snapshots, so both calls ran during the step.
    ASSERT_EQ(vistos.size(), 2u);
    for (const Estado& e : vistos) {
        EXPECT_FALSE(e.clb);
        EXPECT_FALSE(e.opcao);
        EXPECT_FALSE(e.ler);
        EXPECT_FALSE(e.salvar);
    }
    // A press during the step would have been refused.
    EXPECT_TRUE(tela->cmdClb->isEnabled());
    // Once the step ends, the run button and options are enabled again for the next press.
    EXPECT_TRUE(tela->Option1[1]->isEnabled());
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // After the gain press the run is over, and the read-out and save come back.
    EXPECT_TRUE(tela->Command3->isEnabled());   // the run is over
    EXPECT_TRUE(tela->Command4->isEnabled());
}

// --------------------------------------------------------- runs that stop

TEST_F(Clb05, AMissingRegisterReplyStopsEachStepThere)
{
    // The n-th register read of the step gets no reply.
    struct Row { int pressao; int leitura; const char* texto; };
    // pressao is the press that fails (2 offsets, 3 gain) and leitura counts 65,23 reads within
    // it. In press 2, reads 1-18 come before 65,21,224, 19-24 are DC CH 1 and 43-48 AC CH 2. In
    // press 3, 7-12 are CH 2.
    const Row rows[] = {
        {2, 1, "Interrompido: Reset CS 5460A"},         // the first read, right after selecting chip 1
        {2, 20, "Interrompido: Off Set DC Canal 1"},
        {2, 45, "Interrompido: Off Set AC Canal 2"},
        {3, 7, "Interrompido: Ganho AC Canal 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.texto);
        // Each row starts on a fresh instrument, removed at the end of the pass.
        preparar(0);
        dlg->clear();
        const QByteArray antes = inst().eeprom();
        // The presses before the failing one complete normally.
        for (int k = 1; k < r.pressao; ++k)
            ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
        pedidos();
        int n = 0;
        const int alvo = r.leitura;
        inst().setFaultHook([&n, alvo](const QByteArray& f) -> std::optional<SimFaults> {
            if (std::uint8_t(f[1]) == 65 && std::uint8_t(f[2]) == 23 && ++n == alvo) {
                SimFaults s;
                s.noReply = true;
                return s;
            }
            return std::nullopt;
        });
        EXPECT_EQ(tela->cmdClb_Click(), Fim::Interrompido);
        const QStringList q = pedidos();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_TRUE(q.last().startsWith("65,23,1,")) << q.last().toStdString();   // nothing after the failed read
        // Exactly alvo reads went out, the last without reply.
        EXPECT_EQ(q.filter("65,23,").size(), alvo);
        EXPECT_EQ(tela->Label3->text(), QString::fromUtf8(r.texto));
        EXPECT_EQ(tela->mEtapa, 0);
        // The run is closed, so the next press starts over.
        EXPECT_FALSE(tela->corridaAberta());
        EXPECT_TRUE(tela->cmdClb->isEnabled());
        EXPECT_TRUE(tela->Command3->isEnabled());
        EXPECT_EQ(dlg->msgTexts(), QStringList{"Instrumento não responde InBufferCount  0"});
        // A stop leaves memory and log untouched.
        EXPECT_EQ(inst().eeprom(), antes);
        EXPECT_TRUE(log().isEmpty());
        // The next press starts a new run.
        inst().setFaultHook({});
        EXPECT_EQ(tela->cmdClb_Click(), Fim::Feito);
        EXPECT_EQ(tela->Label3->text(), "Reset CS 5460A");
        tela->close();
        flush();
        bus->remove(1);
    }
}

TEST_F(Clb05, ABlockWriteWithoutAcknowledgementStopsTheMemoryWrite)
{
    preparar(0);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // Two presses leave the run at step 5, so the next press writes the memory.
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    pedidos();
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        if (std::uint8_t(f[1]) == 69 && std::uint8_t(f[3]) == 27) {   // the second block (VDCoff)
            SimFaults s;
            s.noReply = true;
            return s;
        }
        return std::nullopt;
    });
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Interrompido);
    const QStringList q = pedidos();
    // The VACoff block at 18 was acknowledged. Nothing follows the block without a reply.
    EXPECT_TRUE(q.last().startsWith("69,1,27,0,9,"));
    EXPECT_EQ(tela->Label3->text(), "Interrompido: Salvar valores na EEPROM");
    // The chips are not restarted after a failed write.
    EXPECT_EQ(chips->reinicios, 0);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(Clb05, FailedAngleCalibrationIsNoFinishedRun)
{
    preparar(0);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    pedidos();
    int n = 0;
    inst().setFaultHook([&n](const QByteArray& f) -> std::optional<SimFaults> {
        // Command byte 3 is the sample request.
        if (std::uint8_t(f[1]) == 3 && ++n == 2) {   // the second sample
            SimFaults s;
            s.noReply = true;
            return s;
        }
        return std::nullopt;
    });
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Interrompido);
    const QStringList q = pedidos();
    // After the restart only two samples went out, and no phase byte was written.
    EXPECT_EQ(q.mid(q.size() - 3), QStringList({"65,22,1", "3,0,139,0,4", "3,0,139,0,4"}));
    const auto caixas = dlg->callsOf(DialogCall::Kind::Msg);
    ASSERT_EQ(caixas.size(), 2u);
    // This failure shows a second, critical "Erro" box with its own text.
    EXPECT_EQ(caixas[1].text, "Falha de comunicação");
    EXPECT_EQ(caixas[1].title, "Erro");
    EXPECT_EQ(caixas[1].icon, MsgIcon::Critical);
    EXPECT_EQ(tela->Label3->text(), "Interrompido: Calibrando Angulo");
    EXPECT_EQ(inst().eeprom().mid(0x0139, 7), bytes({0, 0xA1, 0xA2, 0, 0xA3, 0xA4, 0}));   // still cleared
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(log().isEmpty());
    // A failed angle calibration returns the screen to step 0.
    EXPECT_EQ(tela->mEtapa, 0);
    // The labels keep the angles of the last sample read.
    EXPECT_EQ(tela->fase(1)->text(), QStringLiteral("") + conv::decimalSeparator() + "51");
}

// -------------------------------------------------------------------- log

TEST_F(Clb05, SaveFileLogsZerosAndTheScreenKeepsThem)
{
    preparar(2);
    EXPECT_EQ(tela->Command3_Click(), 0);
    ASSERT_TRUE(tela->Command4_Click());
    // Each value fills a 14-column zone, " 0 " plus eleven blanks. Twenty-two zones are followed
    // by the option " 2 " and CRLF.
    const QString zona = QStringLiteral(" 0 ") + QString(11, QLatin1Char(' '));
    EXPECT_EQ(log(), (zona.repeated(22) + QStringLiteral(" 2 \r\n")).toLatin1());
    // After the save mNrSerie reads 0, while the label keeps the number read at the opening.
    EXPECT_EQ(tela->mNrSerie, 0);
    EXPECT_EQ(tela->Label55->text(), "39211051234");          // the label stays
    EXPECT_NE(tela->findChild<QLabel*>("Label14")->text(), "");
    // A later run keeps the serial number 0 in its line.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    const QList<QByteArray> linhas = log().split('\n');
    // Three split items: the saved line, the run's line, and the empty item after the last
    // newline.
    ASSERT_EQ(linhas.size(), 3);
    const QList<QByteArray> itens = linhas[1].simplified().split(' ');
    EXPECT_EQ(itens[0], "0");
    // The run line has option I's DC result for CH 1, command 201.
    EXPECT_EQ(itens[1].toLong(), calibrado(1, 1, 1, 201));
}

TEST_F(Clb05, AMonthChangeStartsTheNextMonthsLog)
{
    preparar(1);
    ASSERT_TRUE(tela->Command4_Click());
    {
        // Within this scope the PC date is in June, so the line goes to the June file. Afterwards
        // May is back.
        ValoresFabrica::AgoraPCScope junho{QDateTime(QDate(2024, 6, 1), QTime(0, 0, 5))};
        ASSERT_TRUE(tela->Command4_Click());
    }
    EXPECT_EQ(log().count('\n'), 1);
    EXPECT_EQ(log("PUX96Clb202406.txt").count('\n'), 1);
}

TEST_F(Clb05, UnwritableLogIsReported)
{
    preparar(0);
    // A directory with the log's name makes the file impossible to open for writing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("PUX96Clb202405.txt"));
    EXPECT_FALSE(tela->Command4_Click());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().title, "Erro");
    EXPECT_TRUE(dlg->lastMsg().text.contains("PUX96Clb202405.txt")) << dlg->lastMsg().text.toStdString();
}

// ------------------------------------------------------------ real clock

TEST(Clb05RealClock, ClosingDuringAWaitEndsTheStep)
{
    // Not a Base test: without VirtualClockScope, the waits use real timers.
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    SimInstrument& i = bus->add(1);
    SimCalibracao::pux96(i);
    SimCalibracao::instalar(i);
    QPointer<frmClb05> tela = Screen::mostrar<frmClb05>(st);
    ASSERT_TRUE(tela);
    // The first press only shows the prompt and sends nothing.
    ASSERT_EQ(tela->cmdClb_Click(), TelaCalibracao::Fim::Feito);
    const std::size_t antes = i.requests().size();
    Fecho fecho;
    QTimer::singleShot(150, tela, [&] { fecho.fechar(tela); });   // inside the first pause, of 2 s
    // Closing during the pause ends the step as Fechado.
    EXPECT_EQ(tela->cmdClb_Click(), TelaCalibracao::Fim::Fechado);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 1000);   // the pause ended at the close
    EXPECT_EQ(i.requests().size(), antes);   // nothing was sent
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The screen deletes itself on close, so the QPointer is null once deferred deletes run.
    EXPECT_FALSE(tela);
}

TEST_F(Clb05, ADamagedRegisterReplyStopsTheStepWithoutABox)
{
    preparar(0);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    pedidos();
    int n = 0;
    inst().setFaultHook([&n](const QByteArray& f) -> std::optional<SimFaults> {
        // The third register read of the offset press gets a damaged CRC.
        if (std::uint8_t(f[2]) == 23 && ++n == 3) {
            SimFaults s;
            s.badCrc = true;
            return s;
        }
        return std::nullopt;
    });
    const QString antes = tela->findChild<QLabel*>("Label22")->text();
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Interrompido);
    EXPECT_EQ(pedidos().size(), 2 + 3);   // reset, select, three reads
    EXPECT_EQ(tela->findChild<QLabel*>("Label22")->text(), antes);   // the damaged IACoff is not shown
    // A damaged reply stops the step without a box, unlike a missing one.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(tela->Label3->text().startsWith("Interrompido: "));
}

TEST_F(Clb05, TheBroadcastAddressIsNeverUsed)
{
    pux96();
    // Address 0 reaches every instrument, so the screen must refuse it.
    st.gEndereco = 0;
    abrir();
    EXPECT_TRUE(bus->exchanges().empty());   // no configuration read to every instrument
    EXPECT_EQ(tela->cmdClb_Click(), Fim::Recusado);
    EXPECT_EQ(tela->Command3_Click(), 0);
    EXPECT_TRUE(bus->exchanges().empty());
    // The refusal names the address in the step label.
    EXPECT_EQ(tela->Label3->text(), "Endereço do instrumento inválido: 0");
    EXPECT_EQ(tela->mEtapa, 0);
}

TEST_F(Clb05, AURunLogsTheOffsetsOfTheLastAngleCalibration)
{
    // The angle run measures the offsets. Then option U runs a full calibration.
    preparar(3);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    tela->Option1[1]->click();
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(tela->cmdClb_Click(), Fim::Feito);
    // The run cleared the phase bytes; the line still carries the offsets.
    EXPECT_EQ(inst().eeprom().mid(0x0139, 7), bytes({0, 0xA1, 0xA2, 0, 0xA3, 0xA4, 0}));
    const QList<QByteArray> itens = log().simplified().split(' ');
    ASSERT_EQ(itens.size(), 23);
    // The U run logs the offsets the screen kept from the angle run, with option 1 as its last
    // item.
    EXPECT_EQ(itens[7], "-506");
    EXPECT_EQ(itens[14], "109");
    EXPECT_EQ(itens[21], "-3011");
    EXPECT_EQ(itens[22], "1");
}
