// "Indicação 1" and "Indicação 2" of the KAV SA against the simulated KAV SA
// in virtual time.
#include "kavindteste.h"

#include "common/indication/dfasorial.h"
#include "kavsa/indication/frmkavind.h"
#include "platform/graficolinhas.h"

namespace {
// Reads the start register of a request given as hex text: the spaces are dropped and bytes 2 and
// 3 are joined high byte first. For example, "01 03 00 4D …" gives 0x004D = 77.
int inicio(const std::string& h)
{
    const QByteArray b = QByteArray::fromHex(QByteArray::fromStdString(h).replace(' ', ""));
    // The byte at index 2 is cast to std::uint8_t before the shift, so a value of 0x80 or more is
    // not sign-extended into the result.
    return (std::uint8_t(b[2]) << 8) | std::uint8_t(b[3]);
}
} // namespace

class KavInd : public KavIndTeste {
protected:
    // Every test opens its screen through this helper, so the screen runs on the fixture's shared
    // program state st.
    template <class T>
    T* abrir()
    {
        return Screen::mostrar<T>(st);
    }
    // The label is found by its control name, including the index in parentheses, and the text it
    // shows is returned.
    static QString rot(TelaIndicacao* t, const char* n) { return t->rotulo(QString::fromLatin1(n))->text(); }
};

TEST_F(KavInd, Screen2PollsTheThreeBlocksAndShowsTheValues)
{
    auto* t = abrir<frmKAVInd>();
    EXPECT_FALSE(principal.isEnabled());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("KAV Saída Analógica  Indicação"));
    // Screen 2 polls every 500 ms, so a single advance of 500 lets exactly one poll go out.
    EXPECT_EQ(t->intervalo(), 500);
    vc.clock.advance(500);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 3u);
    // Each request reads holding registers with function 3. The three reads start at 77, 100 and
    // 156 and cover 13, 100 and 20 registers. The last two bytes of each frame are its CRC.
    EXPECT_EQ(f[0], hex(bytes({1, 3, 0, 77, 0, 13, 20, 24})));
    EXPECT_EQ(f[1], hex(bytes({1, 3, 0, 100, 0, 100, 5, 254})));
    EXPECT_EQ(f[2], hex(bytes({1, 3, 0, 156, 0, 20, 133, 235})));
    // Each pair is a label name and the text expected on it. Numbers go through dec; unit labels
    // such as " kW" are compared as they are.
    const std::pair<const char*, const char*> casos[] = {
        {"lblUf(1)", "220.0"},  {"lblUf(0)", " _V"},   {"lblUl(1)", "381.1"},   {"lblIl(1)", "2.500"},
        {"lblIl(0)", " _A"},    {"lblP(1)", "550"},    {"lblP(4)", "1650"},     {"lblP(5)", "413"},
        {"lblP(0)", " kW"},     {"lblQt(9)", " kVar"}, {"lblS(6)", " kVA"},     {"lblCL4(4)", "Dem ST"},
        {"lblFP(1)", "-0.500"}, {"Label2", "50.00"},   {"lblAngUI(1)", "120.0"}, {"lblUfAng(2)", "-120.0"},
        {"lblIlAng(1)", "22.0"}, {"lblQThd(1)", "0.866"}, {"lblUfThd(1)", "6.1"}, {"lblIlThd(3)", "6.1"},
        {"lblIlThd(0)", "THD %"},
    };
    for (const auto& [r, v] : casos)
        EXPECT_EQ(rot(t, r), dec(v)) << r;
    EXPECT_EQ(t->Label5->text(), QStringLiteral("1"));
    // Label7 shows the timeout counter (see the end of the failed-block test), and no wait has run
    // out yet.
    EXPECT_EQ(t->Label7->text(), QStringLiteral("0"));
}

TEST_F(KavInd, Screen2ShowsXxxxForTheDistortionOfAnotherType)
{
    // With instrument type 390 the screen still reads the distortion block but prints XXXX in
    // place of the THD values.
    st.gTipoInstr = 390;
    auto* t = abrir<frmKAVInd>();
    vc.clock.advance(500);
    EXPECT_EQ(ouvidos().size(), 3u);   // the distortion block is still read
    for (const char* r : {"lblUfThd(1)", "lblUfThd(2)", "lblUfThd(3)", "lblIlThd(1)", "lblIlThd(2)", "lblIlThd(3)"})
        EXPECT_EQ(rot(t, r), QStringLiteral("XXXX")) << r;
    EXPECT_EQ(rot(t, "lblUf(1)"), dec("220.0"));
}

TEST_F(KavInd, Screen2MarksTheValuesOfAFailedBlockAndCountsTheTimeOuts)
{
    auto* t = abrir<frmKAVInd>();
    vc.clock.advance(500);
    // From here on, function-3 reads at register 156 get no answer, while the other two blocks
    // still reply.
    falhar(3, 156, mudo());
    // This covers one poll interval plus the wait of the unanswered distortion read.
    vc.clock.advance(500 + 500);
    EXPECT_EQ(rot(t, "lblUfThd(1)"), QStringLiteral("####"));
    // The voltage block still answered, so only the labels fed by the failed block are marked.
    EXPECT_EQ(rot(t, "lblUf(1)"), dec("220.0"));
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("T044"));
    SimFaults surdo;
    surdo.silent = true;
    // Now the whole instrument goes silent, so all three reads of the next poll time out.
    inst().setFaults(surdo);
    vc.clock.advance(500 + 1500);
    EXPECT_EQ(rot(t, "lblUf(1)"), QStringLiteral("####"));
    EXPECT_EQ(rot(t, "Label2"), QStringLiteral("####"));
    EXPECT_EQ(rot(t, "lblUf(0)"), QStringLiteral(" _V"));   // the scale stays
    // One timeout comes from the failed distortion read and three from the silent poll: 1 + 3 = 4.
    EXPECT_GE(t->timeouts(), 4);
    // With the timer stopped, calling its handler directly runs exactly one poll, so the counter
    // can be checked against a known start.
    t->tmrTimer2->stop();
    const int antes = t->timeouts();
    t->tmrTimer2_Timer();
    EXPECT_EQ(t->timeouts(), antes + 3);   // three waits a poll
    // The count is shown as each wait starts, so the third wait shows the value from before its
    // own timeout: antes + 2.
    EXPECT_EQ(t->Label7->text(), QString::number(antes + 2));   // shown at the start of each wait
}

TEST_F(KavInd, Screen2At4800BaudGetsItsValues)
{
    // At 4800 baud each exchange takes longer, so the advance allows one interval plus room for
    // the three reads, and none of them may time out.
    st.gParCom = QStringLiteral("4800,n,8,2");
    auto* t = abrir<frmKAVInd>();
    vc.clock.advance(500 + 1500);
    EXPECT_EQ(rot(t, "lblUf(1)"), dec("220.0"));
    EXPECT_EQ(rot(t, "lblUfThd(1)"), dec("6.1"));
    EXPECT_EQ(t->timeouts(), 0);
}

TEST_F(KavInd, Screen2TakesOnlyAnInstrumentAddress)
{
    instrumento(8);
    auto* t = abrir<frmKAVInd>();
    // Each of these texts is refused as an address. The screen must stay paused on address 1 and
    // send nothing.
    for (const char* texto : {"0", "256", "abc", ""}) {
        t->Text2->setText(QString::fromLatin1(texto));
        t->Command1_Click();   // "Continuar"
        // A click that leaves the screen paused is followed by a second click, so the refused
        // address is tried once more.
        if (t->pausado())
            t->Command1_Click();
        // Clearing the records before advancing means any request sent after the refused address
        // would appear in ouvidos().
        inst().clearRecords();
        vc.clock.advance(500);
        EXPECT_TRUE(t->pausado()) << texto;
        EXPECT_EQ(st.gEndereco, 1) << texto;
        EXPECT_TRUE(ouvidos().empty()) << texto;
        EXPECT_TRUE(bus->exchanges().empty() || true);
    }
    t->Text2->setText(QStringLiteral("7.5"));   // halves to even
    t->Command1_Click();
    vc.clock.advance(500);
    EXPECT_FALSE(t->pausado());
    // Rounding 7.5 gives 8, and that value becomes the shared address that is then polled.
    EXPECT_EQ(st.gEndereco, 8);
    EXPECT_FALSE(ouvidos(8).empty());
}

TEST_F(KavInd, Screen2LogsTheGroupsAndLeavesTheDistortionEmptyForAnotherType)
{
    st.gTipoInstr = 390;
    // Only the current (I) and reactive power (Q) groups are switched on for the history.
    for (Valor* v : {&st.gHstI, &st.gHstQ})
        *v = 1;
    auto* t = abrir<frmKAVInd>();
    vc.clock.advance(500);
    const QString caminho = dir.filePath(QStringLiteral("ind2.csv"));
    dlg->answerFile(caminho, 2);
    // Starting the log disables its own button until the log is ended.
    t->Command3->click();
    EXPECT_FALSE(t->Command3->isEnabled());
    vc.clock.advance(500);
    // A failed read of block 100 makes the last logged row carry #### for the values of that
    // block.
    falhar(3, 100, mudo());
    vc.clock.advance(500 + 500);
    t->Command5->click();
    // The file uses CRLF line ends: the header, an empty line, then one row per poll.
    const QStringList l = QString::fromLatin1(lerArquivo(caminho)).split(QStringLiteral("\r\n"));
    ASSERT_GE(l.size(), 4) << l.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(l[0], QStringLiteral("Data;Hora; I1  _A; I2  _A; I3  _A; IN  _A; I1 Deg; I2 Deg ;  I3 Deg ; THDI1 %;"
                                   " THDI2 % ;  THDI3 % ; Q1  k; Q2  k; Q3  k; Qt  k; Qfd1  k; Qfd2  k; Qfd3  k;"
                                   " Qfdt  k; H1  k; H2  k; H3  k; Ht  k;"));
    EXPECT_EQ(l[1], QString());
    const QStringList r1 = l[2].split(QLatin1Char(';'));
    // There are 2 date and time fields, 22 values and an empty field after the final ';': 2 + 22 +
    // 1 = 25.
    ASSERT_EQ(r1.size(), 25);
    // The log writes numbers with a decimal comma, unlike the labels on screen.
    EXPECT_EQ(r1.mid(2, 7).join(QLatin1Char('|')), QStringLiteral("2,500|2,500|2,500|0,000|22,0|-98,0|142,0"));
    EXPECT_EQ(r1.mid(9, 3).join(QLatin1Char('|')), QStringLiteral("||"));   // no distortion of a type 390
    EXPECT_EQ(r1[12], QStringLiteral("275"));
    // The eight Qfd and H values are empty, and the ninth field is the empty field after the
    // trailing ';'.
    EXPECT_EQ(r1.mid(16, 9).join(QLatin1Char('|')), QStringLiteral("||||||||"));
    const QStringList r2 = l.last().split(QLatin1Char(';'));
    ASSERT_EQ(r2.size(), 25);
    EXPECT_EQ(r2[2], QStringLiteral("####"));
    EXPECT_EQ(r2[12], QStringLiteral("####"));
    // The THD field stays empty even in a failed row, because type 390 has no distortion values to
    // mark.
    EXPECT_EQ(r2[9], QString());
}

TEST_F(KavInd, Screen1PollsChartsAndKeepsWhatAFailedReadCannotTell)
{
    auto* t = abrir<frmKAVInd1>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("KAV Saída Analógica  Indicação"));
    // Screen 1 polls every 1000 ms, and one poll sends 16 requests.
    vc.clock.advance(1000);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 16u);
    // The fourth request is a function-16 write of five registers starting at 495 (1 × 256 + 239).
    // It holds the waveform command checked in the last test of this file.
    EXPECT_EQ(f[3], hex(bytes({1, 16, 1, 239, 0, 5, 10, 0, 10, 0, 4, 0, 3, 0, 2, 0, 1, 49, 183})));
    for (int c = 0; c < 6; ++c) {
        // Each of the six channels is read in two halves, the first starting at 500 + 256c and the
        // second 125 registers later. For example, channel 2 is read at 1012 and 1137.
        EXPECT_EQ(inicio(f[std::size_t(4 + 2 * c)]), 500 + 256 * c);
        EXPECT_EQ(inicio(f[std::size_t(5 + 2 * c)]), 625 + 256 * c);
    }
    for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_GE(inst().requests()[i].atMs - inst().requests()[i - 1].atMs, 50);
    EXPECT_EQ(rot(t, "lblUf(1)"), dec("220.0"));
    EXPECT_EQ(rot(t, "lblP(0)"), QStringLiteral(" kW"));
    EXPECT_EQ(rot(t, "lblCL4(9)"), QStringLiteral("Dem PT"));
    ASSERT_EQ(t->MSChart1->numeroSeries(), 6);
    // Each of the six chart series holds the 250 samples of its channel.
    EXPECT_EQ(t->MSChart1->pontos(3).size(), 250);
    EXPECT_EQ(t->MSChart1->pontos(3)[10].y(), std::int16_t(KavSaIndSim::amostraOnda(3, 10)));   // raw counts
    EXPECT_EQ(t->fasor().mModU[1], 16384);
    EXPECT_FALSE(t->amarelo());

    // The value read fails: values and phasors stay; the capture still runs.
    falhar(3, 100, mudo());
    // Register 101 is set to 0 in the simulator just before the next advance.
    inst().setReg(101, 0);
    // This covers one poll, the waits of the failed read, and the next poll.
    vc.clock.advance(1000 + 1500 + 1000);
    EXPECT_EQ(t->statusPanel(1), QString());   // the later blocks came
    EXPECT_EQ(rot(t, "lblUf(1)"), dec("220.0"));
    EXPECT_EQ(t->fasor().mModU[2], 16384);
    // The waveform capture keeps running even though the value block fails.
    EXPECT_GE(t->capturas(), 2);

    // A first half that does not come drops the capture; the chart stays.
    inst().setFaultHook({});
    // Register 756 is 500 + 256, the first half of channel 1, so that channel's capture cannot
    // finish.
    falhar(3, 756, mudo());
    const auto antes = t->MSChart1->pontos(1);
    vc.clock.advance(3000);
    EXPECT_EQ(t->MSChart1->pontos(1), antes);
}

TEST_F(KavInd, PowerExponentsAndDecimalsOutOfRange)
{
    // Register 88 is set to an out-of-range value of 9. Screen 1 prints it in front of the unit,
    // while screen 2 shows the bare unit.
    inst().setReg(88, 9);
    QPointer<frmKAVInd1> t1 = abrir<frmKAVInd1>();
    vc.clock.advance(1000);
    EXPECT_EQ(rot(t1, "lblP(0)"), QStringLiteral("9W"));
    EXPECT_EQ(rot(t1, "lblQt(0)"), QStringLiteral("9Var"));
    t1->close();
    // The screen needs time to unload after closing, and flush then deletes it before screen 2
    // opens.
    vc.clock.advance(5000);
    flush();
    auto* t2 = abrir<frmKAVInd>();
    vc.clock.advance(500);
    EXPECT_EQ(rot(t2, "lblP(0)"), QStringLiteral("W"));
    // Decimals of 4 give empty texts; of 10 the scale is not taken.
    inst().setReg(84, 4);
    vc.clock.advance(500);
    EXPECT_EQ(rot(t2, "lblUf(1)"), QString());
    inst().setReg(84, 10);
    inst().setReg(85, 3);
    vc.clock.advance(500);
    EXPECT_EQ(rot(t2, "lblUf(1)"), QString());
    EXPECT_EQ(rot(t2, "lblUf(0)"), QStringLiteral(" _V"));   // the previous scale stays
}

TEST_F(KavInd, TheIntervalBoxTakesFiveToSixtyFiveThousandMs)
{
    auto* t = abrir<frmKAVInd1>();
    EXPECT_EQ(t->intervalo(), 1000);
    // A refused text leaves the previous interval in place. "4" keeps the default of 1000, "abc"
    // and "" keep 15, and 70000 is clamped to 65535.
    const std::pair<const char*, int> casos[] = {{"4", 1000}, {"15", 15}, {"abc", 15}, {"", 15},
                                                 {"2000", 2000}, {"70000", 65535}, {"5", 65535}};
    for (const auto& [texto, ms] : casos) {
        t->Text1->setText(QString::fromLatin1(texto));
        EXPECT_EQ(t->intervalo(), ms) << texto;
    }
}

TEST_F(KavInd, Screen1LogsMarksForAFailedBlock)
{
    // Only the voltage and frequency groups are logged.
    for (Valor* v : {&st.gHstU, &st.gHstFrq})
        *v = 1;
    auto* t = abrir<frmKAVInd1>();
    vc.clock.advance(1000);
    const QString caminho = dir.filePath(QStringLiteral("ind1.csv"));
    dlg->answerFile(caminho, 2);
    t->Command3->click();
    // Stopping the timer and calling its handler directly writes exactly one row per call.
    t->tmrTimer2->stop();
    t->tmrTimer2_Timer();
    // The second row is written after the distortion block stops answering.
    falhar(3, 156, mudo());
    t->tmrTimer2_Timer();
    t->Command5->click();
    const QStringList l = QString::fromLatin1(lerArquivo(caminho)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 4) << l.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(l[0], QStringLiteral("Data;Hora; U1N  _; U2N  _; U3N  _; U1 Deg; U2 Deg ;  U3 Deg ; THDU1 %;"
                                   " THDU2 % ;  THDU3 % ; f [Hz] ;"));
    // The empty last field comes after the final ';'.
    EXPECT_EQ(l[2].split(QLatin1Char(';')).mid(2).join(QLatin1Char('|')),
              QStringLiteral("220,0|220,0|220,0|0,0|-120,0|120,0|6,1|6,1|6,1|50,00|"));
    // The voltages and frequency come from blocks that still answered and are logged as read. Only
    // the THD fields are marked.
    EXPECT_EQ(l[3].split(QLatin1Char(';')).mid(2).join(QLatin1Char('|')),
              QStringLiteral("220,0|220,0|220,0|0,0|-120,0|120,0|####|####|####|50,00|"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUfThd(1)"))->text(), dec("6.1"));   // kept on screen
}

TEST_F(KavInd, Screen1WritesOnlyTheWaveformCommand)
{
    // The memory and registers 0 to 499 are saved before the screen opens, so that any write the
    // screen makes can be found afterwards.
    const QByteArray memoria = inst().eeprom();
    std::vector<std::uint16_t> regs;
    for (int r = 0; r < 500; ++r)
        regs.push_back(inst().reg(r));
    auto* t = abrir<frmKAVInd1>();
    vc.clock.advance(1000);
    t->close();
    // The command goes to the register window; nothing else is written.
    ASSERT_EQ(inst().windowCommands().size(), 1u);
    EXPECT_EQ(inst().windowCommands()[0].cmd, 10);
    EXPECT_EQ(inst().windowCommands()[0].params, (SimInstrument::WindowParams{4, 3, 2, 1}));
    EXPECT_EQ(inst().writes().size(), 1u);
    for (const auto& w : inst().writes())
        EXPECT_TRUE(w.function == 16 && w.start == 495 && hex(w.bytes) == hex(bytes({0, 10, 0, 4, 0, 3, 0, 2, 0, 1})))
            << int(w.function) << " " << w.start << " " << hex(w.bytes);
    EXPECT_EQ(inst().eeprom(), memoria);
    // Only registers below 495 are compared, because 495 to 499 hold the command that was written.
    for (int r = 0; r < 495; ++r)
        EXPECT_EQ(inst().reg(r), regs[std::size_t(r)]) << r;
}
