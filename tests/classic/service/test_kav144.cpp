// The KAV144 indication with its calibrator test report, and the quantity
// table it shares with the KAV G3 screen; against a simulated KAV144 in
// virtual time.
#include "servicotest.h"

#include "caixareal.h"

#include "classic/service/frmindc16.h"
#include "classic/service/grandezaskav.h"
#include "classic/service/relatoriokav.h"
#include "core/conv.h"
#include "platform/locale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace servicotest;

namespace {
// A function-3 reply from register 100 with these registers set (others 0).
QByteArray resposta(std::initializer_list<std::pair<int, int>> regs)
{
    // The reply has 3 header bytes, 200 data bytes for registers 100 to 199, and 2 trailing bytes
    // left zero. Registers not listed read 0.
    QByteArray r(3 + 200 + 2, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = char(200);
    for (auto [reg, v] : regs) {
        // Register reg goes big-endian at offset 3 + 2 × (reg − 100). For example, register 113
        // fills bytes 29 and 30.
        r[3 + 2 * (reg - 100)] = char((v >> 8) & 0xFF);
        r[4 + 2 * (reg - 100)] = char(v & 0xFF);
    }
    return r;
}

QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    // Puts the locale's decimal separator into the expected text, so the comparisons pass under
    // any locale.
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}
} // namespace

TEST(GrandezasKav, TableRowsScalesAndDecimals)
{
    GrandezasKav::Escalas e;
    e.kP = 1000.0 / 16384;
    e.decP = 0;
    e.kU = 120.0 / 16384;
    e.decU = 1;
    const QByteArray r = resposta({{113, 16384}, {146, 16384}, {125, 16384}, {142, 4096}, {103, 16384}, {150, 16384}});
    // Looks up a quantity by name and variant, scales the raw register with e, and returns its
    // display text.
    auto texto = [&](const char* n, int f) { return GrandezasKav::Ler_Variavel(n, f, e, r)->texto; };
    EXPECT_EQ(texto("PModulo", 4), "3000");
    EXPECT_EQ(texto("DPModulo", 1), "3000");
    EXPECT_EQ(texto("DPModulo", 3), "3000");
    // Besides text, the table can map a name and variant to its register number. Variant 2 of
    // DPModulo reads register 146.
    EXPECT_EQ(GrandezasKav::registro("DPModulo", 2), 146);
    EXPECT_EQ(texto("FPModulo", 4), dec("1.000"));
    EXPECT_EQ(texto("Angulo", 4), dec("90.0"));
    EXPECT_EQ(texto("UlModulo", 1), dec("207.8"));
    EXPECT_EQ(texto("UTHD", 1), dec("100.0"));
    // The numeric value keeps the raw scaling: 16384 × 0.006103515 is just under 100. The text
    // still rounds to "100.0".
    EXPECT_DOUBLE_EQ(GrandezasKav::Ler_Variavel("UTHD", 1, e, r)->valor, 16384 * 0.006103515);
    EXPECT_EQ(GrandezasKav::registro("QFdModulo", 4), 169);
    // A combination the table does not hold gives std::nullopt, not register 0.
    EXPECT_EQ(GrandezasKav::registro("UModulo", 4), std::nullopt);
    e.decP = 4;
    // With four power decimals the test expects PModulo variant 1 to show an empty text.
    EXPECT_EQ(texto("PModulo", 1), "");
    // An unknown name gives no entry at all, which differs from an empty text.
    EXPECT_FALSE(GrandezasKav::Ler_Variavel("Nada", 1, e, r).has_value());
}

TEST(GrandezasKav, ScalesFromTheNominalRegisters)
{
    const int regs[] = {5000, 3, 0, 1200, 1, 0, 6000, 1};
    // The lambda serves registers 80 to 87 from regs. The expected scales equal 5000/10^3,
    // 1200/10^1 and 6000/10^1, each times 1/16384.
    const auto e = GrandezasKav::escalasDe([&](int r) { return regs[r - 80]; });
    EXPECT_DOUBLE_EQ(e.kI * 16384, 5.0);
    EXPECT_DOUBLE_EQ(e.kU * 16384, 120.0);
    EXPECT_DOUBLE_EQ(e.kP * 16384, 600.0);
    EXPECT_EQ(e.decI, 3);
}

TEST(RelatorioKav, ToleranceBoundsAreIn)
{
    const RelatorioKav::Ponto p{1, 1, 0.1};   // 36 degrees
    const std::array<QString, 3> angOk{"39.6", "32,4", "36.0"};
    // The bounds are inclusive. For voltage 100 ±5 %, both 105 and 95 pass. For current 5 ±5 %,
    // both 5.25 and 4.75 pass. For the angle, 36 ± 3.6 degrees lets 39.6 and 32.4 pass, whether
    // written with a dot or a comma.
    EXPECT_FALSE(RelatorioKav::verificar(100, 5, p, {105, 95, 100}, {5.25, 4.75, 5}, angOk).fora());
    // Just past the bounds, 105.001 V and 39.7 degrees are out, while the current stays in.
    auto v = RelatorioKav::verificar(100, 5, p, {105.001, 100, 100}, {5, 5, 5}, {"39.7", "36", "36"});
    EXPECT_TRUE(v.tensaoFora);
    EXPECT_FALSE(v.correnteFora);
    EXPECT_TRUE(v.anguloFora);
    // The message lists each failed quantity in order. "Verificar ligação" follows only when the
    // angle is out, as the current-only message in the field test also shows.
    EXPECT_EQ(v.mensagem(), "Tensão esta fora da tolerância\nAngulo esta fora da tolerância\nVerificar ligação\n");
    EXPECT_EQ(RelatorioKav::numeroCampo("0,800"), 0.8);
    EXPECT_EQ(RelatorioKav::numeroCampo("0.800"), 0.8);
    // Field text that does not parse counts as 0.
    EXPECT_EQ(RelatorioKav::numeroCampo("x"), 0);
}

// ------------------------------------------------------------------ screen

class Kav144Tela : public ServicoTest {
protected:
    // Puts the simulated KAV144 at address 1. Tests change its registers, memory and faults before
    // or after the screen opens.
    Kav144Tela() { SimServico::kav144(bus->add(1)); }
    frmIndC16* abrir()
    {
        tela = Screen::mostrar<frmIndC16>(st);
        return tela;
    }
    // Reads a label's text by the name the screen gives it, such as "lblUf(1)".
    QString r(const QString& nome) { return tela->rotulo(nome)->text(); }
    // Clicks the report button n times.
    void clicar(int n = 1)
    {
        // Each call performs one step of the report state machine, exactly as a click of cmdRel
        // would.
        for (int i = 0; i < n; ++i)
            tela->cmdRel_Click();
    }
    QPointer<frmIndC16> tela;
};

TEST_F(Kav144Tela, LoadReadsTheScalesAndTheIdentification)
{
    abrir();
    // Unlike the A/D screen, this screen disables the main window while it is open.
    EXPECT_FALSE(main.isEnabled());
    ASSERT_GE(inst().requests().size(), 2u);
    // On load it sends a register read first and then a function-67 memory read.
    EXPECT_EQ(inst().requests()[0].frame, withCrc(bytes({1, 3, 0, 77, 0, 13})));
    EXPECT_EQ(inst().requests()[1].frame, withCrc(bytes({1, 67, 0, 69, 0, 22})));
    // These identification fields come from the memory read. When that read fails they stay empty,
    // while field 4 comes from the register read.
    EXPECT_EQ(r("lblIdf_01(0)"), "4321");
    EXPECT_EQ(r("lblIdf_01(1)"), "390");
    EXPECT_EQ(r("lblIdf_01(2)"), "2023");
    EXPECT_EQ(r("lblIdf_01(3)"), "5");
    EXPECT_EQ(r("lblIdf_01(4)"), " 13.8 kV");
    EXPECT_EQ(r("lblIdf_01(5)"), " 115 V");
    EXPECT_EQ(r("lblIdf_01(6)"), " 200 _A");
    EXPECT_EQ(r("lblIdf_01(7)"), " 5 A");
}

TEST_F(Kav144Tela, PollShowsTheValuesOnceASecond)
{
    // Register 106 is set to half of 16384, so lblIl(1) shows half of what lblIl(2) shows: 100.0
    // against 200.0.
    inst().setRegs(106, {8192});
    // The angle counts match counts × 360 / 16384, so 4096 gives 90.0 degrees.
    inst().setReg(139, 4096);
    abrir();
    vc.clock.advance(1000);
    // The poll asks for the same block of registers that resposta models.
    EXPECT_EQ(inst().requests().back().frame, withCrc(bytes({1, 3, 0, 100, 0, 100})));
    EXPECT_EQ(r("lblUf(1)"), dec("13.8"));
    EXPECT_EQ(r("lblUl(2)"), dec("23.9"));
    EXPECT_EQ(r("lblIl(1)"), dec("100.0"));
    EXPECT_EQ(r("lblIl(2)"), dec("200.0"));
    EXPECT_EQ(r("lblIl(4)"), "");
    EXPECT_EQ(r("lblP(4)"), "6000");
    EXPECT_EQ(r("lblP(5)"), "3000");
    EXPECT_EQ(r("lblFP(1)"), dec("1.000"));
    EXPECT_EQ(r("lblAngUI(1)"), dec("90.0"));
    EXPECT_EQ(r("lblAngUI(0)"), "Deg");
    EXPECT_EQ(r("lblQt(6)"), "Var");
    EXPECT_EQ(r("lblCL4(9)"), " Dem PT");
}

TEST_F(Kav144Tela, FailedReadsKeepWhatIsShown)
{
    abrir();
    vc.clock.advance(1000);
    // Every exchange fails from here on, not just the next one.
    inst().setFaults(semResposta());
    vc.clock.advance(1000);
    EXPECT_EQ(tela->statusPanel(1), "NO ANSWER");
    // A failed poll keeps the last good values on screen and only sets the status panel.
    EXPECT_EQ(r("lblUf(1)"), dec("13.8"));
}

TEST_F(Kav144Tela, FailedMemoryReadLeavesTheIdentificationUnknown)
{
    // Drops only memory-read frames (function 67). Register reads still get answers.
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        return std::uint8_t(f[1]) == 67 ? std::optional(semResposta()) : std::nullopt;
    });
    abrir();
    EXPECT_EQ(r("lblIdf_01(1)"), "");
    EXPECT_EQ(r("lblIdf_01(5)"), "");
    EXPECT_EQ(r("lblIdf_01(4)"), " 13.8 kV");
    // Without the memory read the secondary voltage is never set, and the report checks this
    // before it starts.
    EXPECT_TRUE(tela->mUSec.isUnset());
    // No report without the secondary values.
    clicar();
    // The report refuses to start, so the step stays at 0 and the button keeps its start text.
    EXPECT_EQ(tela->mPasso, 0);
    EXPECT_EQ(tela->Label7->text(), "Valores secundários não lidos");
    EXPECT_EQ(tela->cmdRel->text(), "Iniciar Relatório");
}

TEST_F(Kav144Tela, ReportStepsFollowTheStateTable)
{
    abrir();
    vc.clock.advance(1000);
    clicar();
    // The first click starts the report at step 1 and relabels the button.
    EXPECT_EQ(tela->mPasso, 1);
    EXPECT_EQ(tela->cmdRel->text(), "Próximo ponto do Relatório");
    EXPECT_EQ(tela->Label7->text(), "Verificar dados de configuração do equipamento");
    clicar();
    EXPECT_EQ(tela->Label7->text(), "Ajustar Calibrador");
    // Point 0 asks the calibrator for 115.0 V, 5.000 A and 0.0 degrees. The calibrator field is
    // painted yellow.
    EXPECT_EQ(tela->Text1->text(), dec("115.0"));
    EXPECT_EQ(tela->Text2->text(), dec("5.000"));
    EXPECT_EQ(tela->Text3->text(), dec("0.0"));
    EXPECT_EQ(tela->Text1->palette().color(QPalette::Base), QColor(255, 255, 0));
    clicar();
    // The third click starts checking. mForaTol begins at 1, so a point with no reading after the
    // check started counts as out.
    EXPECT_EQ(tela->mVerif, 1);
    EXPECT_EQ(tela->mForaTol, 1);   // not yet checked
    vc.clock.advance(1000);
    // The tick's reading is in tolerance, so mForaTol drops to 0 and the label clears.
    EXPECT_EQ(tela->mForaTol, 0);
    EXPECT_EQ(tela->Label7->text(), "");
    clicar();
    // Recording ends the check and shows the point's lines, with the verdict as the last line.
    EXPECT_EQ(tela->mVerif, 0);
    EXPECT_EQ(tela->Label7->text(), tela->mTxtPonto.join('\n'));
    EXPECT_EQ(tela->mTxtPonto.last(), "Os resultados foram satisfatórios");
    // Next point: Yes proposes point 1 at once.
    dlg->answerMsg(MsgResult::Yes);
    clicar();
    EXPECT_EQ(dlg->lastMsg().text, "Deseja verificar outro ponto da escala");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_EQ(dlg->lastMsg().buttons, MsgButtons::YesNo);
    EXPECT_EQ(tela->mPasso, 2);
    EXPECT_EQ(tela->mPonto, 1);
    // Point 1 asks for 0.8 of the 5 A secondary, which is 4.000.
    EXPECT_EQ(tela->Text2->text(), dec("4.000"));
    EXPECT_EQ(tela->Label7->text(), "Ajustar Calibrador");
}

TEST_F(Kav144Tela, APointNeverCheckedAfterAGoodReadingFails)
{
    abrir();
    // Start, set, check, all with no reading taken.
    clicar(3);
    clicar();   // record before any reading
    EXPECT_EQ(tela->mTxtPonto.last(), "Os resultados não foram satisfatórios");
}

TEST_F(Kav144Tela, AFailedReadingWhileCheckingMarksThePointOut)
{
    abrir();
    vc.clock.advance(1000);
    clicar(3);
    vc.clock.advance(1000);
    // One good reading puts the point in tolerance.
    EXPECT_EQ(tela->mForaTol, 0);
    inst().setNextFaults(semResposta());
    vc.clock.advance(1000);
    // A failed reading during a check sets mForaTol back to 1 and shows the link's error in
    // Label7.
    EXPECT_EQ(tela->mForaTol, 1);
    EXPECT_EQ(tela->Label7->text(), "NO ANSWER");
    clicar();
    EXPECT_EQ(tela->mTxtPonto.last(), "Os resultados não foram satisfatórios");
}

// The port goes away while a point is checked: the point is out, and the
// label names the port, not the instrument.
TEST_F(Kav144Tela, APortLostWhileCheckingNamesThePort)
{
    abrir();
    vc.clock.advance(1000);
    clicar(3);
    vc.clock.advance(1000);
    EXPECT_EQ(tela->mForaTol, 0);
    // Drops the port under the screen. The next tick fails at the port, not at the instrument.
    ports.last()->lose();
    vc.clock.advance(1000);
    EXPECT_EQ(tela->mForaTol, 1);
    EXPECT_EQ(tela->Label7->text(), "INVALID PORT");
}

TEST_F(Kav144Tela, CheckUsesTheFieldsAsTheOperatorLeftThem)
{
    // Changes the identification memory so the secondary current reads 1 A.
    inst().setEeprom(69, bytes({0x40, 0x00, 0x8E}));   // 1 A secondary
    abrir();
    clicar(2);
    dlg->answerMsg(MsgResult::Yes);
    // The calibrator current follows the secondary: 1 A at point 0.
    EXPECT_EQ(tela->Text2->text(), dec("1.000"));
    clicar(3);
    dlg->answerMsg(MsgResult::Yes);
    clicar();   // point 1 proposed
    EXPECT_EQ(tela->Text2->text(), dec("0.800"));
    // Forces step 2 so each click re-reads the fields. Both separators give frcI = 0.800 / 1 A =
    // 0.8.
    for (const char* campo : {"0,800", "0.800"}) {
        tela->Text2->setText(QString::fromLatin1(campo));
        tela->mPasso = 2;
        clicar();
        EXPECT_DOUBLE_EQ(tela->mFrc.frcI, 0.8) << campo;
    }
    // Currents at nominal are 25 % above 0.8 of nominal: out.
    vc.clock.advance(1000);
    EXPECT_EQ(tela->Label7->text(), "Corrente esta fora da tolerância\n");
    // Exactly 5 % above is in.
    inst().setRegs(106, {13763, 13763, 13763});   // 0.84 x 16384 = 13762.56
    tela->Text2->setText(dec("0.8"));
    tela->mPasso = 2;
    clicar();
    // Sets frcI so that 13763/16384 is exactly 1.05 × frcI, putting the reading on the bound.
    tela->mFrc.frcI = 13763.0 / 16384 / 1.05;
    vc.clock.advance(1000);
    EXPECT_EQ(tela->mForaTol, 0) << tela->Label7->text().toStdString();
    // An angle exactly 3.6 degrees off is in; more is out.
    inst().setRegs(139, {164, 164, 164});   // 3.6 degrees
    // Sets frcI equal to the reading so the current is exact and only the angle is tested. 164 ×
    // 360 / 16384 ≈ 3.6.
    tela->mFrc.frcI = 13763.0 / 16384;
    vc.clock.advance(1000);
    EXPECT_EQ(tela->mForaTol, 0) << tela->Label7->text().toStdString();
    inst().setRegs(139, {169, 169, 169});   // 3.7 degrees
    vc.clock.advance(1000);
    EXPECT_EQ(tela->Label7->text(), "Angulo esta fora da tolerância\nVerificar ligação\n");
}

TEST_F(Kav144Tela, ReportFileIsReadBackByAnotherProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.txt");
    abrir();
    tela->Text6->setText("Companhia Elétrica");
    tela->Text5->setText("José");
    vc.clock.advance(1000);
    clicar(3);                       // start, set, check
    vc.clock.advance(1000);
    clicar();                        // record point 0
    dlg->answerMsg(MsgResult::Yes);
    clicar();                        // point 1 proposed
    clicar();                        // check
    vc.clock.advance(1000);
    clicar();                        // record
    dlg->answerMsg(MsgResult::No);
    // Answers the save dialog with this path and the second filter.
    dlg->answerFile(path, 2);
    clicar();
    EXPECT_EQ(tela->Label7->text(), "Fim do Relatório");
    EXPECT_EQ(tela->mPasso, 0);
    EXPECT_EQ(tela->cmdRel->text(), "Iniciar Relatório");
    const DialogCall save = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(save.filter, "todos arquivos (*.*)|*.*|configuração (*.txt)|*.txt");
    EXPECT_EQ(save.filterIndex, 2);
    // After saving, a box with an empty title shows the path.
    EXPECT_EQ(dlg->lastMsg().text, path);
    EXPECT_EQ(dlg->lastMsg().title, "");

    QProcess py;
    // The report is parsed by a separate Python script, given the path, which prints JSON. The
    // script may take up to 60 s.
    py.start("python3", {QStringLiteral(QUEP_DATA_DIR "/../tests/classic/service/ler_relatorio.py"), path});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    const QJsonObject campos = o["campos"].toObject();
    const QJsonObject colunas = o["colunas"].toObject();
    EXPECT_EQ(campos["Cliente"].toString(), "Companhia Elétrica");
    // The column numbers give where each value starts on its line. Fields in the same group share
    // a column, such as 15 or 29.
    EXPECT_EQ(colunas["Cliente"].toInt(), 15);
    EXPECT_EQ(colunas["Data"].toInt(), 15);
    EXPECT_EQ(colunas["Hora"].toInt(), 15);
    EXPECT_EQ(campos["Nome do Inspetor"].toString(), "José");
    EXPECT_EQ(colunas["Nome do Inspetor"].toInt(), 29);
    EXPECT_EQ(campos["Número do Produto"].toString(), "390");
    EXPECT_EQ(campos["Tensão Primária"].toString(), " 13.8 kV");
    EXPECT_EQ(colunas["Tensão Primária"].toInt(), 29);
    EXPECT_EQ(campos["Corrente Secundária"].toString(), " 5 A");
    const QJsonArray blocos = o["blocos"].toArray();
    // There is one block per recorded point.
    ASSERT_EQ(blocos.size(), 2);
    EXPECT_EQ(blocos[0].toArray()[0].toString(), "No ensaio realizado aplicando os seguintes valores");
    EXPECT_EQ(blocos[1].toArray()[2].toString(), "Corrente = " + dec("4.000") + " A");
    // Point 1 asked for 4.000 A while the simulated current stayed at nominal, so it failed. Point
    // 0 passed.
    EXPECT_EQ(blocos[1].toArray()[4].toString(), "Os resultados não foram satisfatórios");
    EXPECT_EQ(blocos[0].toArray()[4].toString(), "Os resultados foram satisfatórios");
}

TEST_F(Kav144Tela, AnUnsavedReportSaysSoAndWritesNothing)
{
    QTemporaryDir dir;
    abrir();
    vc.clock.advance(1000);
    // Start, set, check and record, so the next click asks about another point.
    clicar(4);
    dlg->answerMsg(MsgResult::No);
    clicar();   // the save dialog is cancelled
    EXPECT_EQ(tela->Label7->text(), "Relatório não foi salvo");
    EXPECT_EQ(tela->mPasso, 0);
    // A file that cannot be written leaves nothing behind either.
    clicar(4);
    dlg->answerMsg(MsgResult::No);
    // The path lies in directories that do not exist, so the write fails. The report must not
    // leave a partial file behind.
    const QString ruim = dir.filePath("nao/existe/relatorio.txt");
    dlg->answerFile(ruim, 2);
    clicar();
    EXPECT_EQ(tela->Label7->text(), "Relatório não foi salvo");
    // Both failures give the same label and return the step to 0.
    EXPECT_FALSE(QFile::exists(ruim));
}

// "Fechar", then at once the next step of the report: its question is open
// when the next reading's tick closes the screen. The screen closes once the
// question is answered, and the answer starts nothing more.
TEST_F(Kav144Tela, FecharUnderTheReportQuestionClosesAfterTheRealBox)
{
    abrir();
    vc.clock.advance(1000);
    clicar(4);
    vc.clock.advance(1000);
    // While this object lives, message boxes are real QMessageBoxes instead of scripted answers.
    CaixasReais reais;
    // Command2 is Fechar. It only asks the screen to close after its next reading.
    tela->Command2->click();
    QString caixa;
    bool abertaSob = false;
    const std::size_t antes = inst().requests().size();
    // The lambda runs while the real question box is open. Its tick takes a reading, but the
    // screen must stay visible and not closing until the box is answered Yes.
    sobACaixaReal(
        [&] {
            vc.clock.advance(1000);
            abertaSob = tela && tela->isVisible() && !tela->fechando();
        },
        QMessageBox::Yes, &caixa);
    tela->cmdRel->click();
    EXPECT_EQ(caixa, "Deseja verificar outro ponto da escala");
    EXPECT_TRUE(abertaSob);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->fechando());
    // The Yes came after the close began, so the screen did not move to step 2 and propose a
    // point.
    EXPECT_NE(tela->mPasso, 2);   // Yes proposed no next point on a closed screen
    EXPECT_EQ(inst().requests().size(), antes + 1);   // the tick's reading, then nothing
    // Deletion is deferred, so the QPointer is null only after events are flushed.
    flush();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Kav144Tela, FecharClosesAfterTheNextReading)
{
    abrir();
    tela->Command2->click();
    // Fechar does not close at once; the screen waits for its next reading.
    EXPECT_TRUE(tela->isVisible());
    const std::size_t antes = inst().requests().size();
    vc.clock.advance(1000);
    flush();
    EXPECT_TRUE(tela.isNull());
    // The screen takes exactly one more reading before it closes, and the main window is enabled
    // again.
    EXPECT_EQ(inst().requests().size(), antes + 1);
    EXPECT_TRUE(main.isEnabled());
}
