// The KAV G3 self-test screen against a simulated KAV G3 (normal, faulty and
// unplugged), in virtual time.
#include "servicotest.h"

#include "classic/service/frmkavg3ind.h"
#include "core/conv.h"

using namespace servicotest;

namespace {
// The same moment the fixture fixes as now, loaded into the simulated unit's clock.
const QDateTime kInicio(QDate(2024, 3, 15), QTime(12, 30, 5));

QString dec(const char* t)
{
    // Expected numbers are written with a point and switched to the locale's separator so the
    // comparisons hold in any locale.
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}
} // namespace

class KavG3Tela : public ServicoTest {
protected:
    KavG3Tela()
    {
        // The unit is set up as a KAV G3 before abrir, so tests can change or replace it before
        // the screen opens.
        SimInstrument& i = bus->add(1);
        SimServico::kavG3(i);
        SimServico::relogio(i, kInicio);
    }
    frmKAVG3Ind* abrir()
    {
        tela = Screen::mostrar<frmKAVG3Ind>(st);
        return tela;
    }
    QStringList linhas(QPlainTextEdit* t) { return t->toPlainText().split('\n'); }
    QPointer<frmKAVG3Ind> tela;
};

TEST_F(KavG3Tela, PollShowsTheColumnsAndTheSelfTestPasses)
{
    inst().setReg(122, 0xE000);   // -8192
    abrir();
    EXPECT_FALSE(main.isEnabled());
    vc.clock.advance(2000);
    EXPECT_EQ(linhas(tela->txtIMdl), (QStringList{"A", "", dec("5.000"), dec("5.000"), dec("5.000"), ""}));
    EXPECT_EQ(linhas(tela->txtUMdl)[2], dec("120.0"));
    EXPECT_EQ(linhas(tela->txtUlMdl)[2], dec("207.8"));
    EXPECT_EQ(linhas(tela->txtPMdl)[0], "W");
    EXPECT_EQ(linhas(tela->txtPMdl)[5], dec("1800.0"));
    EXPECT_EQ(linhas(tela->txtPMdl)[6], dec("900.0"));
    EXPECT_EQ(linhas(tela->txtFPMdl)[2], dec("-0.500"));
    EXPECT_EQ(linhas(tela->txtFPMdl)[5], dec("1.000"));
    // Two seconds past the start, the unit's clock having run with virtual time.
    EXPECT_EQ(tela->Label1->text(), "12 : 30 : 07    15 / 03 / 2024");
    EXPECT_EQ(tela->Label5->text(), " OK");
    EXPECT_EQ(tela->Label7->text(), " OK");
    EXPECT_EQ(tela->Label3->text(), " OK");
    EXPECT_EQ(tela->Label8->text(), " OK");
    EXPECT_EQ(tela->Label8->palette().color(QPalette::Window), QColor(0, 240, 0));
    EXPECT_EQ(tela->Label7->palette().color(QPalette::Window), QColor(0, 255, 0));
    // What the self-test sent, in order, after the three reads of the poll.
    const auto& rq = inst().requests();
    ASSERT_EQ(rq.size(), 9u);
    EXPECT_EQ(rq[0].frame, withCrc(bytes({1, 3, 0, 170, 0, 7})));
    EXPECT_EQ(rq[1].frame, withCrc(bytes({1, 3, 0, 80, 0, 20})));
    EXPECT_EQ(rq[2].frame, withCrc(bytes({1, 3, 0, 100, 0, 50})));
    // Function 69 writes 0, 1, 2, 3 to EEPROM 161 to 164 and 67 reads them back; the EEPROM check
    // below shows they stayed.
    EXPECT_EQ(rq[3].frame, withCrc(bytes({1, 69, 0, 161, 0, 4, 0, 1, 2, 3, 4})));
    EXPECT_EQ(rq[4].frame, withCrc(bytes({1, 67, 0, 161, 0, 4})));
    EXPECT_EQ(rq[5].frame, withCrc(bytes({1, 65, 4})));
    QByteArray padrao = bytes({1, 65, 19, 0, 0, 50, 20});
    for (int i = 0; i < 20; ++i)
        padrao.append(char(i));
    EXPECT_EQ(rq[6].frame, withCrc(padrao));
    EXPECT_EQ(rq[7].frame, withCrc(bytes({1, 65, 3, 0, 25, 0, 10})));
    EXPECT_EQ(rq[8].frame, withCrc(bytes({1, 3, 0, 170, 0, 7})));
    EXPECT_EQ(inst().eeprom().mid(161, 4), bytes({0, 1, 2, 3}));
    // The next tick polls only.
    vc.clock.advance(2000);
    // Nine plus the three reads of one more poll.
    EXPECT_EQ(inst().requests().size(), 12u);
}

TEST_F(KavG3Tela, DecimalsOutsideZeroToThreeLeaveEmptyLines)
{
    // A decimal count of 4 blanks the voltage lines but leaves the current column alone.
    inst().setReg(84, 4);
    abrir();
    vc.clock.advance(2000);
    EXPECT_EQ(linhas(tela->txtUMdl), (QStringList{"V", "", "", "", "", ""}));
    EXPECT_EQ(linhas(tela->txtIMdl)[2], dec("5.000"));
}

TEST_F(KavG3Tela, FaultyUnitFailsTheEepromTestAndStopsThere)
{
    bus->remove(1);
    SimServico::kavG3Defeituoso(bus->add(1), kInicio);
    abrir();
    vc.clock.advance(2000);
    EXPECT_EQ(tela->Label5->text(), " OK");
    EXPECT_EQ(tela->Label7->text(), " Erro");
    EXPECT_EQ(tela->Label7->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(tela->Label3->text(), "");
    EXPECT_EQ(tela->Label8->text(), "");
    // Three poll reads, the EEPROM write and its read-back: the test stops at the failed EEPROM
    // check.
    EXPECT_EQ(inst().requests().size(), 5u);
}

TEST_F(KavG3Tela, FlashAndClockFaultsOfTheFaultyUnit)
{
    bus->remove(1);
    SimInstrument& i = bus->add(1);
    SimServico::kavG3Defeituoso(i, kInicio);
    i.addAccessHook([](SimInstrument& in, std::uint8_t fn, int start, int, bool write) {
        // After the write at 161, byte 164 is set to 3, the last byte written, so the read-back
        // matches.
        if (write && fn == 69 && start == 161)
            in.eeprom()[164] = 3;   // this unit's EEPROM is good
    });
    abrir();
    vc.clock.advance(2000);
    EXPECT_EQ(tela->Label7->text(), " OK");
    EXPECT_EQ(tela->Label3->text(), " Erro");
    EXPECT_EQ(tela->Label8->text(), "");
    // A good flash, and the clock an hour behind.
    i.setCommandHook({});
    tela->Command2_Click();
    // Rerunning the self-test clears its result until the next tick.
    EXPECT_EQ(tela->Label7->text(), "");
    vc.clock.advance(2000);
    EXPECT_EQ(tela->Label3->text(), " OK");
    EXPECT_EQ(tela->Label8->text(), " Erro");
}

TEST_F(KavG3Tela, AClockReadWithoutAnswerIsAnError)
{
    int relogios = 0;
    inst().setFaultHook([&](const QByteArray& f) -> std::optional<SimFaults> {
        // The second clock read, the one inside the self-test, goes unanswered, so only the clock
        // test fails.
        if (std::uint8_t(f[1]) == 3 && std::uint8_t(f[3]) == 170 && ++relogios == 2)
            return semResposta();
        return std::nullopt;
    });
    abrir();
    vc.clock.advance(2000);
    EXPECT_EQ(tela->Label3->text(), " OK");
    EXPECT_EQ(tela->Label8->text(), " Erro");
    EXPECT_EQ(tela->Label5->text(), " OK");
}

TEST_F(KavG3Tela, SilentUnitShowsErrorsAndKeepsNoZeros)
{
    abrir();
    vc.clock.advance(2000);
    const QString antes = tela->txtIMdl->toPlainText();
    inst().setFaults(SimFaults{.silent = true});
    tela->Command2_Click();
    const qint64 t0 = vc.clock.nowMs();
    vc.clock.advance(2000);
    // Three reads and two self-test exchanges of 1.5 s each.
    EXPECT_GE(vc.clock.nowMs() - t0, 7500);
    EXPECT_EQ(tela->Label5->text(), " ERRO");
    EXPECT_EQ(tela->Label5->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(tela->Label1->text(), "12 : 30 : 07    15 / 03 / 2024");
    EXPECT_EQ(tela->Label7->text(), " Erro");
    EXPECT_EQ(tela->Label3->text(), "");
    EXPECT_EQ(tela->Label8->text(), "");
    // The columns keep their last values instead of turning to zeros.
    EXPECT_EQ(tela->txtIMdl->toPlainText(), antes);
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
}

TEST_F(KavG3Tela, FecharClosesAtTheEndOfTheNextTick)
{
    abrir();
    tela->Command1->click();
    EXPECT_TRUE(tela->isVisible());
    vc.clock.advance(2000);
    flush();
    EXPECT_TRUE(tela.isNull());
    // Nine, as in one full tick: three reads and the self-test ran before the close.
    EXPECT_EQ(inst().requests().size(), 9u);   // that tick's reads and self-test ran
    EXPECT_TRUE(main.isEnabled());
}
