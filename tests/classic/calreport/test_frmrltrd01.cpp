// The network calibration check against a simulated network, in virtual time.
#include "redetest.h"

#include "core/conv.h"
#include "platform/textfile.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTest>

using namespace redecalib;

namespace {
// Builds the expected text of a number in the running locale by swapping each '.' for the
// separator conv uses, so "220.0" becomes "220,0" wherever that separator is a comma.
QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}
// Backgrounds the labels are compared against: yellow for what the operator must set, green for an
// included slot, white for a slot left out or a cleared status, red for a communication failure.
const QColor kAmarelo(255, 255, 0);
const QColor kBranco(255, 255, 255);
const QColor kVerde(0, 255, 0);
const QColor kVermelho(255, 0, 0);
} // namespace

class RltRdCheck : public RedeTest {};

TEST_F(RltRdCheck, TwelveInstrumentsThroughAllTwentyPoints)
{
    // All twelve slots stay included, so twelve save answers are queued, one per report, and every
    // path returned is checked to exist at the end.
    rede(12);
    abrir();
    escolher("mnu390");
    const QStringList arquivos = responderSalvar(12);
    seguirCalibrador();
    // The first click starts the check: the button becomes "Próximo" and stays disabled while the
    // first pass runs, which esperarBotao then waits out.
    tela->Command1->click();
    EXPECT_EQ(tela->Command1->text(), "Próximo");
    EXPECT_FALSE(tela->Command1->isEnabled());
    // Point 1: Ut = 220, It / 5 = 1 A, the fixed texts, everything yellow.
    EXPECT_EQ(tela->lblCal_U->text(), dec("220.0"));
    EXPECT_EQ(tela->lblCal_I->text(), dec("1.000"));
    EXPECT_EQ(tela->lblCal_Ang->text(), "0.00");
    EXPECT_EQ(tela->lblCal_F->text(), "60.00");
    EXPECT_EQ(tela->lblFP->text(), dec("1.000"));
    EXPECT_EQ(tela->lblCal_Info->text(), "Ajustar Calibrador");
    // All six panel labels of point 1 must be yellow; the object name tells which one failed.
    for (QLabel* l : {tela->lblCal_U, tela->lblCal_I, tela->lblCal_Ang, tela->lblCal_F, tela->lblFP, tela->lblCal_Info})
        EXPECT_EQ(fundo(l), kAmarelo) << l->objectName().toStdString();
    ASSERT_TRUE(esperarBotao());
    EXPECT_FALSE(tela->scanLigado());
    // Slot 0's serial follows the numeroSerie rule: year 11, month 01, number 0101.
    EXPECT_EQ(tela->lblNrSr[0]->text(), "11010101");
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(tela->lblNrSr[std::size_t(i)]->text().isEmpty()) << i;

    // What the operator must change at each point, yellow; the rest white.
    const QList<QLabel*> painel = {tela->lblCal_Info, tela->lblCal_U, tela->lblCal_I,
                                   tela->lblCal_Ang, tela->lblCal_F, tela->lblFP};
    // Entry n lists what is yellow while point n is being set, so the loop looks up entry n + 1
    // after measuring point n; entry 0 is unused. Info and current both map to "I", so "IA" cannot
    // tell which of the two was yellow.
    const char* amarelos[21] = {"",      "IUIAFP", "I",   "I",   "I",   "I",   "IUA",  "IU",
                                "IU",    "IU",     "IU",  "IA",  "IA",  "IA",  "IA",   "IA",
                                "IF",    "IF",     "IF",  "IF",  "IF"};
    // Collects, in panel order, the letter of every label whose background is yellow; an empty
    // string means nothing awaits the operator.
    auto amarelosVistos = [&] {
        // Info, U, I, Ang, F, FP as I, U, I, A, F, P in panel order.
        const char* letra[] = {"I", "U", "I", "A", "F", "P"};
        QString v;
        for (int k = 0; k < 6; ++k)
            if (fundo(painel[k]) == kAmarelo)
                v += QLatin1String(letra[k]);
        return v;
    };
    EXPECT_EQ(amarelosVistos(), "IUIAFP");
    // Shown for points 11 to 14; each angle is minus the arc cosine of the power factor beside it,
    // e.g. acos(0.2) = 78.46 degrees.
    const char* angulos[] = {"-78.46", "-66.42", "-53.13", "-36.87"};
    const char* fps[] = {"0.200", "0.400", "0.600", "0.800"};
    // Each pass measures point n. While measuring nothing is yellow and Info reads "Calibrador";
    // once the button returns, the panel already shows point n + 1.
    for (int n = 1; n <= 20; ++n) {
        seguirCalibrador();
        tela->Command1->click();
        EXPECT_EQ(amarelosVistos(), "") << "measuring point " << n;
        EXPECT_EQ(tela->lblCal_Info->text(), "Calibrador");
        ASSERT_TRUE(esperarBotao()) << "point " << n;
        if (n < 20) {
            EXPECT_EQ(amarelosVistos(), QLatin1String(amarelos[n + 1])) << "point " << n + 1;
            EXPECT_EQ(tela->lblCal_Info->text(), "Ajustar Calibrador");
        }
        // After point 1 the panel shows point 2: only the current moves, to 2 A.
        if (n == 1) {
            EXPECT_EQ(tela->lblCal_I->text(), dec("2.000"));
            EXPECT_EQ(tela->lblCal_Ang->text(), "0.00");
            EXPECT_EQ(tela->lblCal_F->text(), "60.00");
        }
        // For n from 10 to 13, index n - 10 picks the angle and power factor of point n + 1.
        if (n >= 10 && n <= 13) {
            EXPECT_EQ(tela->lblCal_Ang->text(), dec(angulos[n - 10])) << n + 1;
            EXPECT_EQ(tela->lblFP->text(), dec(fps[n - 10])) << n + 1;
        }
        if (n == 5) {
            // The adjust step of point 6 has run: -90 degrees, U = Ut / 5.
            EXPECT_EQ(tela->lblCal_U->text(), dec("44.0"));
            EXPECT_EQ(tela->lblCal_Ang->text(), dec("-90.00"));
            EXPECT_EQ(tela->lblCal_F->text(), dec("60.0"));
            EXPECT_EQ(tela->lblFP->text(), dec("0.000"));
            EXPECT_NEAR(tela->mReferencia[6], 44 * 5 * 2.67949e-8, 1e-12);   // not 0: pi as 3.1415926
            EXPECT_NEAR(tela->mReferencia[14], 2.67949e-8, 1e-13);
            // 44 V times 5 A gives 220 at index 10 and three phases give 660 at index 13; index 6
            // is that 220 times the leftover cosine held at index 14.
            EXPECT_NEAR(tela->mReferencia[10], 44 * 5, 1e-9);
            EXPECT_NEAR(tela->mReferencia[13], 3 * 44 * 5, 1e-9);
        }
        if (n == 10) {
            EXPECT_EQ(tela->lblCal_Ang->text(), dec("-78.46"));
            EXPECT_EQ(tela->lblFP->text(), dec("0.200"));
        }
    }
    // Step 41 is the end, which matches two steps per point counted from step 1: 1 + 2 × 20 = 41.
    EXPECT_EQ(tela->Command1->text(), "Início");
    EXPECT_EQ(tela->statusPanel(1), "Fim do Relatório");
    EXPECT_EQ(tela->mEtapa, 41);
    for (const QString& a : arquivos)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
    // No message box may appear during the whole check; any that did are printed joined by "|".
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->msgTexts().join("|").toStdString();
}

// ------------------------------------------------------------ the screen

TEST_F(RltRdCheck, FirstOpeningWithoutSettingsFile)
{
    // No RltRd.cnf exists yet: every slot starts included with addresses 1 to 12, the first limit
    // option checked and no model chosen.
    rede(1);
    abrir();
    EXPECT_EQ(tela->windowTitle(), "Relatório em rede");
    // The date label uses the locale's short format, so the expectation is built the same way.
    EXPECT_EQ(tela->Label14->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fundo(tela->lblItem[std::size_t(i)]), kVerde);
        EXPECT_EQ(tela->txtEndInt[std::size_t(i)]->text(), QString::number(i + 1));
    }
    EXPECT_TRUE(tela->Option1[0]->isChecked());
    // 0.15 is the starting limit even though option 0 is checked; it is none of the option limits
    // checked further down.
    EXPECT_EQ(tela->mLimiteDesvio, 0.15);
    EXPECT_EQ(tela->Text2->text(), "CQ 01");
    EXPECT_FALSE(tela->mTipoInstr);
    // Closing writes the settings as five quoted fields (technician, client, Text2, catalog code,
    // folder) ended by CRLF. The code "ROQ300" names no known model, so reading it back picks
    // none.
    tela->close();
    EXPECT_EQ(*readFileBytes(dir.filePath("RltRd.cnf")),
              ("\"\",\"\",\"CQ 01\",\"ROQ300\",\"" + dir.path() + "\"\r\n").toUtf8());
}

TEST_F(RltRdCheck, ModelAndClassCaptions)
{
    rede(1);
    abrir();
    // With no model chosen the title carries the class alone.
    tela->mnuClasse[0]->trigger();   // a class before any model
    EXPECT_EQ(tela->windowTitle(), "Classe 0,50");
    // Each case pairs a model menu item with its expected title and type; the menu number equals
    // the type.
    struct Caso {
        const char* item;
        const char* titulo;
        int tipo;
    } casos[] = {
        {"mnu388", "Relatorio em Rede para ROQ300 - K47108  Classe 0,20", 388},
        {"mnu386", "Relatorio em Rede para ROQ50 - K47106  Classe 0,25", 386},
        {"mnu385", "Relatorio em Rede para ROQ30 - K47105  Classe 0,25", 385},
        {"mnu392", "Relatorio em Rede para PUX96  - K47112  Classe 0,25", 392},
        {"mnu407", "Relatorio em Rede para PUX96 - K47127  Classe 0,25", 407},
    };
    for (const Caso& c : casos) {
        escolher(c.item);
        EXPECT_EQ(tela->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(tela->mTipoInstr, c.tipo);
    }
    EXPECT_EQ(tela->mnuModelo[6]->text(), "PUX96   - K47112");
    // Changing the class rewrites only the class part of the title.
    tela->mnuClasse[0]->trigger();
    EXPECT_EQ(tela->windowTitle(), "Relatorio em Rede para PUX96 - K47127  Classe 0,50");
    EXPECT_EQ(tela->mClasse, Valor("0,50"));
    EXPECT_EQ(tela->mLimiteDesvio, 0.15);   // the class leaves the limit alone
    // Limits indexed by option; clicking out of order makes every click change the value.
    const double limites[] = {0.147, 0.1998, 0.245, 0.294};
    for (int i : {1, 0, 3, 2}) {
        tela->Option1[std::size_t(i)]->click();
        EXPECT_DOUBLE_EQ(tela->mLimiteDesvio, limites[i]) << i;
    }
    // lblItem_Click toggles a slot: the first click leaves it out, white with mAtivo 0, the second
    // brings it back.
    tela->lblItem_Click(4);
    EXPECT_EQ(fundo(tela->lblItem[4]), kBranco);
    EXPECT_EQ(tela->mAtivo[4], 0);
    tela->lblItem_Click(4);
    EXPECT_EQ(fundo(tela->lblItem[4]), kVerde);
    EXPECT_EQ(tela->mAtivo[4], 1);
}

// The settings file holds commas inside quoted fields and Latin-1 letters. Reopening restores the
// texts, folder and model, but not the class chosen before closing nor Text5.
TEST_F(RltRdCheck, SettingsFileRestoresEntriesAndModelNotClass)
{
    rede(1);
    const QString relatorios = dir.filePath("rel");
    QDir().mkpath(relatorios);
    ASSERT_TRUE(writeFileAtomic(dir.filePath("RltRd.cnf"),
                                ("\"Ana, técnica\",\"Ação, Ltda\",\"CQ 09\",\"K47127\",\"" + relatorios + "\"\r\n").toLatin1()));
    abrir();
    EXPECT_EQ(tela->Text1->text(), "Ana, técnica");
    EXPECT_EQ(tela->Text4->text(), "Ação, Ltda");
    EXPECT_EQ(tela->Text2->text(), "CQ 09");
    EXPECT_EQ(tela->windowTitle(), "Relatorio em Rede para PUX96 - K47127  Classe 0,25");
    EXPECT_EQ(tela->mDirRlt, relatorios);
    tela->mnuClasse[0]->trigger();
    tela->Text5->setText("OP 1");
    tela->close();
    // Runs the pending deferred delete of the closed window before opening a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    abrir();
    // The class chosen before closing is lost: the title is back to the model's 0,25.
    EXPECT_EQ(tela->windowTitle(), "Relatorio em Rede para PUX96 - K47127  Classe 0,25");
    EXPECT_EQ(tela->Text5->text(), "");
    EXPECT_EQ(tela->Text1->text(), "Ana, técnica");
    // A double quote cannot be typed: the file could not carry it.
    tela->Text1->setFocus();
    // Types a, quote, b; the quote never reaches the box.
    QTest::keyClicks(tela->Text1, "a\"b");
    EXPECT_FALSE(tela->Text1->text().contains('"'));
}

// A record of only four fields leaves the design texts in place, yet its catalog code is kept
// without choosing a model or changing the title.
TEST_F(RltRdCheck, ShortSettingsFileKeepsDesignTextsAndNoModel)
{
    rede(1);
    ASSERT_TRUE(writeFileAtomic(dir.filePath("RltRd.cnf"), "\"Ana\",\"Cli\",\"CQ 09\",\"K47105\"\r\n"));
    abrir();
    EXPECT_EQ(tela->Text1->text(), "");
    EXPECT_EQ(tela->Text2->text(), "CQ 01");
    EXPECT_EQ(tela->mCodCatalogo, "K47105");
    EXPECT_EQ(tela->windowTitle(), "Relatório em rede");
    EXPECT_FALSE(tela->mTipoInstr);
    EXPECT_EQ(tela->mDirRlt, dir.path());
}

// A folder named RltRd.cnf makes the write at closing fail. One box naming the file appears, the
// window still closes, and tela reads false once the deferred delete has run.
TEST_F(RltRdCheck, SettingsFileThatCannotBeWrittenShowsOneBoxAndCloses)
{
    rede(1);
    QDir().mkpath(dir.filePath("RltRd.cnf"));   // a folder where the file belongs
    abrir();
    tela->close();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains("RltRd.cnf"));
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}

// -------------------------------------------------------------- the scan

namespace {
// Exchanges heard per address, in order.
QList<int> enderecos(const SimBus& bus, int desde = 0)
{
    // The first byte of each request is the instrument address; the uint8 cast keeps addresses
    // above 127 positive.
    QList<int> out;
    for (std::size_t i = std::size_t(desde); i < bus.exchanges().size(); ++i)
        out << std::uint8_t(bus.exchanges()[i].request[0]);
    return out;
}
} // namespace

class RltRdScan : public RltRdCheck {
protected:
    // True when a request starting with these bytes (hex, no CRC) was sent.
    bool pediu(const char* inicio) const
    {
        // pedidos() gives each request as hex text; a prefix match on address, function, start and
        // count is enough.
        for (const QString& p : pedidos())
            if (p.startsWith(QLatin1String(inicio)))
                return true;
        return false;
    }
};

// Both instruments are type 388 and differ only in serial fields and registro1; the start address
// of the serial read differs with them, 52 at address 1 and 48 at address 2.
TEST_F(RltRdScan, SerialNumberOfTheNewerModelsByRegisterOne)
{
    entrada = std::make_shared<RedeCalibracao::Entrada>();
    RedeCalibracao::Instrumento a;
    a.tipo = 388;
    a.numero = 123, a.mes = 5, a.ano = 2011, a.registro1 = 12;
    RedeCalibracao::Instrumento b = a;
    b.numero = 77, b.mes = 9, b.ano = 2014, b.registro1 = 9;
    RedeCalibracao::montar(bus->add(1), a, entrada);
    RedeCalibracao::montar(bus->add(2), b, entrada);
    abrir();
    escolher("mnu388");
    // Leaves only slots 0 and 1 included.
    for (int i = 2; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->Command1->click();
    ASSERT_TRUE(esperarBotao());
    EXPECT_EQ(tela->lblNrSr[0]->text(), "11050123");
    EXPECT_EQ(tela->lblNrSr[1]->text(), "14090077");
    EXPECT_TRUE(pediu("01 43 00 3a 00 02 "));   // type at 58
    EXPECT_TRUE(pediu("01 43 00 34 00 06 "));   // serial at 52
    EXPECT_TRUE(pediu("02 43 00 30 00 06 "));   // serial at 48
}

// Type 390 reads its serial as 6 bytes from 84; type 407 reads 26 bytes from 44.
TEST_F(RltRdScan, SerialNumberOfTheClassicAndPux96G3Models)
{
    entrada = std::make_shared<RedeCalibracao::Entrada>();
    RedeCalibracao::Instrumento c;
    c.tipo = 390;
    c.numero = 123, c.mes = 5, c.ano = 2011;
    RedeCalibracao::montar(bus->add(1), c, entrada);
    abrir();
    escolher("mnu390");
    for (int i = 1; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->Command1->click();
    ASSERT_TRUE(esperarBotao());
    EXPECT_EQ(tela->lblNrSr[0]->text(), "11050123");
    EXPECT_TRUE(pediu("01 43 00 54 00 06 "));   // 84..89

    RedeCalibracao::Instrumento g;
    g.tipo = 407;
    g.numero = 4321, g.mes = 12, g.ano = 2019;
    // A new instrument takes address 1; resetting mEtapa lets the next click start afresh without
    // reopening the window.
    bus->remove(1);
    RedeCalibracao::montar(bus->add(1), g, entrada);
    escolher("mnu407");
    tela->mEtapa = 0;
    tela->Command1->click();
    ASSERT_TRUE(esperarBotao());
    EXPECT_EQ(tela->lblNrSr[0]->text(), "19124321");
    EXPECT_TRUE(pediu("01 43 00 2c 00 1a "));   // 26 bytes from 44
}

TEST_F(RltRdScan, OnlyIncludedSlotsAreReadInTurn)
{
    // Slots 3 and 7, at addresses 4 and 8, stay included.
    rede(12);
    abrir();
    escolher("mnu390");
    for (int i = 0; i < 12; ++i)
        if (i != 3 && i != 7)
            tela->lblItem_Click(i);
    // A stale status on a slot left out must be cleared and painted white by the start.
    tela->lblSts[5]->setText("velho");
    tela->Command1->click();
    // The type check and the ratings still come from slot 0's address.
    ASSERT_GE(bus->exchanges().size(), 2u);
    // Slot 0 is left out, yet the first two exchanges still go to address 1.
    EXPECT_EQ(enderecos(*bus).mid(0, 2), (QList<int>{1, 1}));
    ASSERT_TRUE(esperarBotao());
    // Then one serial read per included slot, in slot order.
    EXPECT_EQ(enderecos(*bus).mid(2), (QList<int>{4, 8}));
    EXPECT_EQ(tela->lblSts[5]->text(), "");
    EXPECT_EQ(fundo(tela->lblSts[5]), kBranco);
    const int antes = int(bus->exchanges().size());
    ASSERT_TRUE(proximo());
    // Point 1: five readings of each, alternating, then the type check of point 2.
    EXPECT_EQ(enderecos(*bus, antes), (QList<int>{1, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 1}));
    // Slot 3's status now shows the current deviations of point 1.
    EXPECT_EQ(sts(3).left(5), " I1= ");
    // Slot 0 left out keeps an empty serial.
    EXPECT_TRUE(tela->lblNrSr[0]->text().isEmpty());
}

TEST_F(RltRdScan, SilentInstrumentHoldsThePassUntilLeftOutOrAnswering)
{
    // Three instruments, the one at address 2 set to fail; slots 0 to 2 stay included.
    rede(3, {2});
    abrir();
    escolher("mnu390");
    for (int i = 3; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->Command1->click();
    // After ten seconds of virtual time the button is still disabled: the pass waits on slot 1,
    // red, with no serial and no reading.
    vc.clock.advance(10000);
    EXPECT_FALSE(tela->Command1->isEnabled());
    EXPECT_EQ(sts(1), "Falha de comunicação");
    EXPECT_EQ(fundo(tela->lblSts[1]), kVermelho);
    EXPECT_EQ(tela->lblNrSr[1]->text(), "");   // no serial of another slot
    EXPECT_EQ(tela->mNrMed[1], 0);
    // Leaving slot 1 out releases the pass within three seconds.
    tela->lblItem_Click(1);
    ASSERT_TRUE(esperarBotao(3000));
    // At point 1 it answers again once included.
    tela->lblItem_Click(1);
    bus->instrument(2)->setFaults(SimFaults{});
    seguirCalibrador();
    tela->Command1->click();
    vc.clock.advance(2000);
    EXPECT_EQ(fundo(tela->lblSts[1]), kBranco);
    EXPECT_TRUE(sts(1).startsWith("  Etapa  2  Nr Medidas ")) << sts(1).toStdString();
    EXPECT_TRUE(esperarBotao());
}

TEST_F(RltRdScan, StatusAfterEachReadingCountsStepAndSamples)
{
    rede(1);
    abrir();
    escolher("mnu390");
    for (int i = 1; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->Command1->click();
    ASSERT_TRUE(esperarBotao());
    seguirCalibrador();
    tela->Command1->click();
    QStringList vistos;
    // Up to 600 ticks of 10 ms, six virtual seconds, collecting the first three distinct step
    // statuses.
    for (int k = 0; k < 600 && vistos.size() < 3; ++k) {
        vc.clock.advance(10);
        if (!vistos.contains(sts(0)) && sts(0).startsWith("  Etapa"))
            vistos << sts(0);
    }
    EXPECT_EQ(vistos, (QStringList{"  Etapa  2  Nr Medidas 1", "  Etapa  2  Nr Medidas 2", "  Etapa  2  Nr Medidas 3"}));
    // A single evaluated slot is read every 950 ms.
    EXPECT_EQ(tela->tmrTimer2->interval(), 950);
}

TEST_F(RltRdCheck, TypeMismatchLeavesEverythingAsItWas)
{
    // The instrument on the bus does not match the 388 chosen.
    rede(1);
    abrir();
    escolher("mnu388");   // the instrument is a KAV144 K47110
    tela->Command1->click();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Selecionar Instrumento Correto");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->Command1->text(), "Iniciar");
    EXPECT_TRUE(tela->Command1->isEnabled());
    // Only the type check was sent; the message is an information box and nothing moved.
    EXPECT_EQ(bus->exchanges().size(), 1u);
}

TEST_F(RltRdCheck, CodesZeroAndMinusOnePassAndBecomeTheType)
{
    // Type code -1 on an instrument built as 388.
    entrada = std::make_shared<RedeCalibracao::Entrada>();
    RedeCalibracao::Instrumento d;
    d.tipo = 388;
    d.codigoTipo = -1;
    RedeCalibracao::montar(bus->add(1), d, entrada);
    abrir();   // no model chosen
    tela->Command1->click();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // With no model chosen, the code read becomes the type.
    EXPECT_EQ(tela->mTipoInstr, -1);
    EXPECT_EQ(tela->mEtapa, 1);
    EXPECT_TRUE(pedidos().first().startsWith("01 43 00 3a 00 02 "));   // no type chosen: address 58
}

TEST_F(RltRdCheck, TypeCheckWithoutReplyFailsAndSendsNothingMore)
{
    // One instrument that never answers.
    rede(1, {1});
    abrir();
    escolher("mnu390");
    tela->Command1->click();
    EXPECT_EQ(tela->mEtapa, 0);
    // A read that got no reply is not taken as code 0, which would have passed.
    EXPECT_EQ(tela->mTipoInstr, 390);   // not taken as code 0
    EXPECT_EQ(tela->statusPanel(1), "T044");
    EXPECT_EQ(tela->Command1->text(), "Iniciar");
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_FALSE(tela->scanLigado());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // The type check stays unanswered and nothing else is sent.
    EXPECT_EQ(bus->exchanges().size(), 1u);   // the type check alone, unanswered
}

TEST_F(RltRdCheck, AddressBoxesRefuseWhatIsNotAnAddress)
{
    rede(3);
    abrir();
    escolher("mnu390");
    // Slot, text typed and the item named in the box; items count from 1, so slot 5 is "item 6".
    struct Caso {
        int slot;
        const char* texto;
        const char* item;
    } casos[] = {{0, "1,69,0,16,0,1,0", "item 1"}, {0, "0", "item 1"}, {2, "256", "item 3"}, {5, "", "item 6"}};
    for (const Caso& c : casos) {
        dlg->clear();
        // Every case starts from valid addresses 1 to 12, so only the slot under test is wrong.
        for (int i = 0; i < 12; ++i)
            tela->txtEndInt[std::size_t(i)]->setText(QString::number(i + 1));
        tela->txtEndInt[std::size_t(c.slot)]->setText(QString::fromLatin1(c.texto));
        tela->Command1->click();
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << c.texto;
        EXPECT_TRUE(dlg->lastMsg().text.contains(QLatin1String(c.item))) << dlg->lastMsg().text.toStdString();
        EXPECT_EQ(dlg->lastMsg().title, "Aviso");
        // A bad box stops the start before any exchange.
        EXPECT_EQ(bus->exchanges().size(), 0u) << c.texto;
        EXPECT_EQ(tela->mEtapa, 0);
    }
    // A bad box of a slot left out does not matter.
    tela->txtEndInt[5]->setText("6");
    tela->txtEndInt[9]->setText("x");
    tela->lblItem_Click(9);
    dlg->clear();
    tela->Command1->click();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(tela->mEtapa, 1);
}

TEST_F(RltRdCheck, StartNeedsTheFirstInstrumentsRatings)
{
    rede(1);
    // Faults every request with function byte 3, the ratings read, while the type check still
    // answers.
    bus->instrument(1)->setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        if (std::uint8_t(f[1]) == 3)
            return SimFaults{true};
        return std::nullopt;
    });
    abrir();
    escolher("mnu390");
    tela->Command1->click();
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->statusPanel(1), "T044");
    EXPECT_EQ(tela->Command1->text(), "Iniciar");
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    bus->instrument(1)->setFaultHook({});
    // Register 79 is the nominal voltage word, so the ratings read fine but are zero.
    bus->instrument(1)->setReg(79, 0);
    tela->Command1->click();
    EXPECT_EQ(tela->mEtapa, 0);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Tensão ou corrente nominal igual a 0 no item 1");
}

TEST_F(RltRdCheck, TypeCheckFailingInAScanStartedStepStopsTheScan)
{
    // Two instruments, slots 0 and 1 included.
    rede(2);
    abrir();
    escolher("mnu390");
    for (int i = 2; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->Command1->click();
    ASSERT_TRUE(esperarBotao());
    seguirCalibrador();
    tela->Command1->click();
    // The type changes while point 1 is being measured.
    bus->instrument(1)->setEeprom(77, QByteArray::fromHex("0184"));   // now a 388 at 77
    ASSERT_TRUE(esperarBotao());
    EXPECT_EQ(dlg->lastMsg().text, "Selecionar Instrumento Correto");
    EXPECT_FALSE(tela->scanLigado());
    EXPECT_EQ(tela->mEtapa, 2);
    EXPECT_EQ(tela->Command1->text(), "Próximo");
    // The five readings of the interrupted point are kept.
    EXPECT_EQ(tela->mNrMed[0], 5);   // the readings stay
    const int antes = int(bus->exchanges().size());
    // Five virtual seconds bring no exchange: the scan has really stopped.
    vc.clock.advance(5000);
    EXPECT_EQ(int(bus->exchanges().size()), antes);
    // 0x0186 restores type 390, so the next click moves on to step 3.
    bus->instrument(1)->setEeprom(77, QByteArray::fromHex("0186"));
    tela->Command1->click();
    EXPECT_EQ(tela->mEtapa, 3);
    EXPECT_EQ(tela->lblCal_I->text(), dec("2.000"));   // point 2 shown
}

// Three instruments without noise; addresses 2 and 3 read 2 % high.
TEST_F(RltRdCheck, TwoFailingSlotsAskedInOrderYesThenNo)
{
    entrada = std::make_shared<RedeCalibracao::Entrada>();
    for (int a = 1; a <= 3; ++a) {
        RedeCalibracao::Instrumento d;
        d.numero = a;
        d.ganho = a == 1 ? 1.0 : 1.02;   // 2 % of 1 A: 0.4 % of the 5 A full scale
        d.ruido = 0;
        RedeCalibracao::montar(bus->add(std::uint8_t(a)), d, entrada);
    }
    abrir();
    escolher("mnu390");
    for (int i = 3; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->Command1->click();
    ASSERT_TRUE(esperarBotao());
    // Three answers queued, one per question.
    dlg->answerMsg(MsgResult::Yes);
    dlg->answerMsg(MsgResult::No);
    dlg->answerMsg(MsgResult::No);
    const int antes = int(bus->exchanges().size());
    ASSERT_TRUE(proximo());
    const auto perguntas = dlg->callsOf(DialogCall::Kind::Msg);
    ASSERT_EQ(perguntas.size(), 3u);
    // Each question quotes the starting limit, .15%.
    for (const DialogCall& c : perguntas) {
        EXPECT_EQ(c.text, "Desvio acima do limite de  .15%\r\n Refazer etapa ?");
        EXPECT_EQ(c.title, "Desvio acima do limite");
        EXPECT_EQ(c.buttons, MsgButtons::YesNo);
        EXPECT_EQ(c.icon, MsgIcon::None);
    }
    // Slot 1 read five more times, slot 2 not again; then point 2's type check.
    const QList<int> a = enderecos(*bus, antes);
    // Address 2 was read five times, then five more after the Yes; address 3 five times, with no
    // redo after No.
    EXPECT_EQ(a.count(2), 10);
    EXPECT_EQ(a.count(3), 5);
    EXPECT_EQ(a.last(), 1);
    EXPECT_EQ(tela->mEtapa, 3);
    // Slot 2, answered No, is still evaluated at the following points.
    EXPECT_EQ(tela->mAvaliar[2], 1);   // evaluated again from the next point
    // The deviation of 0.4 % is stored whether the answer was Yes or No.
    EXPECT_NEAR(tela->mRelatorio[2][1][1].toNumber(), 0.4, 0.01);   // stored whatever the answer
    EXPECT_TRUE(sts(1).startsWith(" I1= " + dec("0.40"))) << sts(1).toStdString();
}

// ----------------------------------------------------------- the reports

class RltRdRelatorio : public RltRdCheck {
protected:
    // A whole check of the slots given, following the set points; true when
    // it reached its end.
    bool verificar(std::initializer_list<int> itens)
    {
        // All slots start included, so clicking every slot not listed leaves it out.
        for (int i = 0; i < 12; ++i)
            if (std::find(itens.begin(), itens.end(), i) == itens.end())
                tela->lblItem_Click(i);
        tela->Command1->click();
        if (!esperarBotao())
            return false;
        // Twenty points, each driven by proximo; any that stalls ends the check early.
        for (int n = 1; n <= 20; ++n)
            if (!proximo())
                return false;
        // Only step 41 counts as a finished check.
        return tela->mEtapa == 41;
    }
};

namespace {
// Reads a report with Python's csv module and checks its shape; prints why not.
const char* kVerificar = R"PY(
import csv, sys
path, serial = sys.argv[1], sys.argv[2]
with open(path, encoding='cp1252', newline='') as f:
    raw = f.read()
assert raw.count('\r\n') == 30 and raw.endswith('\r\n'), repr(raw[-20:])
rows = list(csv.reader(raw.splitlines()))
assert len(rows) == 30, len(rows)
assert rows[0] == [serial, 'K47110', ' KAV144', '2', '3'], rows[0]
for r in rows[1:28]:
    assert len(r) == 5, r
    for v in r:
        float(v)
assert [float(v) for v in rows[1]] == [1.0, 2.0, 3.0, 4.0, 5.0], rows[1]
assert [float(v) for v in rows[26]] == [45.0, 50.0, 55.0, 60.0, 65.0], rows[26]
assert rows[28][0] == 'Técnico' and rows[28][1] == 'CQ 01' and rows[28][4] == '1', rows[28]
assert rows[28][2].startswith('#') and rows[28][2].endswith('#') and len(rows[28][2]) == 12, rows[28]
assert rows[29] == ['Cliente', 'OP 42', '220', '5', '0,25'], rows[29]
print('ok')
)PY";
} // namespace

TEST_F(RltRdRelatorio, SlotsZeroThreeSevenGiveThreeFiles)
{
    // Twelve KAV144 K47110, each with its own serial number.
    entrada = std::make_shared<RedeCalibracao::Entrada>();
    int a = 1;
    // Each instrument from redePadrao(12) is made type 390 and placed at addresses 1 to 12.
    for (RedeCalibracao::Instrumento d : RedeCalibracao::redePadrao(12)) {
        d.tipo = 390;
        RedeCalibracao::montar(bus->add(std::uint8_t(a++)), d, entrada);
    }
    abrir();
    escolher("mnu390");
    tela->Text1->setText("Técnico");
    tela->Text4->setText("Cliente");
    tela->Text5->setText("OP 42");
    // Three save answers, one for each of slots 0, 3 and 7.
    const QStringList arquivos = responderSalvar(3);
    ASSERT_TRUE(verificar({0, 3, 7}));
    const auto dialogos = dlg->callsOf(DialogCall::Kind::Save);
    ASSERT_EQ(dialogos.size(), 3u);
    // Default file names are "Rlt_ " followed by the slot's serial and ".dat".
    const char* nomes[] = {"Rlt_ 11010101.dat", "Rlt_ 14040104.dat", "Rlt_ 18080108.dat"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogos[std::size_t(i)].defaultText, QLatin1String(nomes[i]));
        EXPECT_EQ(dialogos[std::size_t(i)].filter, "todos arquivos (*.*)|*.*|configuração (*.dat)|*.dat");
        // Index 2 picks the second filter, the .dat one.
        EXPECT_EQ(dialogos[std::size_t(i)].filterIndex, 2);
        EXPECT_EQ(dialogos[std::size_t(i)].initialDir, dir.path());
    }
    EXPECT_EQ(tela->statusPanel(1), "Fim do Relatório");
    EXPECT_EQ(tela->Command1->text(), "Início");
    // Every slot's status is cleared at the end.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(sts(i), "") << i;
    EXPECT_FALSE(tela->Label1->text().isEmpty());

    const char* series[] = {"11010101", "14040104", "18080108"};
    for (int i = 0; i < 3; ++i) {
        QProcess py;
        // The script gets the report path and the expected serial; on failure its stderr says why.
        py.start("python3", {"-c", kVerificar, arquivos[i], series[i]});
        ASSERT_TRUE(py.waitForFinished(60000));
        EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    }
    // Read back by the reading rule: the slot's own values, exactly.
    const auto lido = arquivorelatorio::ler(*readTextFile(arquivos[1]));
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->gRltNrSr, Valor("14040104"));
    const auto linhas = arquivorelatorio::linhas(tela->mRelatorio[3]);
    for (int r = 0; r < 27; ++r)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(lido->gRltValores[std::size_t(r)][std::size_t(k)], linhas[std::size_t(r)][std::size_t(k)]);
    // Row 26, column 0 comes from mRelatorio[3][1][16].
    EXPECT_EQ(lido->gRltValores[26][0].toNumber(), tela->mRelatorio[3][1][16].toNumber());
    // Slot 3 passed, so its deviation stays under the first option limit.
    EXPECT_LT(lido->gRltValores[1][4].toNumber(), 0.147);

    // A new check from the end: addresses, bases and serial numbers again.
    responderSalvar(3, "s");
    const int antes = int(bus->exchanges().size());
    // Clicking at the end starts over: step 1, serial cleared, and more than the type check sent.
    tela->Command1->click();
    EXPECT_EQ(tela->mEtapa, 1);
    EXPECT_EQ(tela->lblNrSr[0]->text(), "");
    EXPECT_GT(int(bus->exchanges().size()), antes + 1);
}

TEST_F(RltRdRelatorio, NoReportLostInSilence)
{
    rede(3);
    abrir();
    escolher("mnu390");
    // Slot 0 cancelled, slot 1 into a folder that does not exist, slot 2 saved.
    dlg->answerFile(std::nullopt);
    dlg->answerFile(dir.filePath("falta/r1.dat"), 2);
    dlg->answerFile(dir.filePath("rel/r2.dat"), 2);
    QDir().mkpath(dir.filePath("rel"));
    ASSERT_TRUE(verificar({0, 1, 2}));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 3);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // The write failure shows one box titled "Warning"; the check still runs to its end.
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("Path/File acess error\r\n" + dir.filePath("falta/r1.dat")));
    EXPECT_EQ(dlg->lastMsg().title, "Warning");
    // A cancelled dialog writes no file under the default name.
    EXPECT_FALSE(QFile::exists(dir.filePath("Rlt_ 11010101.dat")));
    EXPECT_TRUE(QFile::exists(dir.filePath("rel/r2.dat")));
    // Items count from 1: slot 0 cancelled and slot 1 failed give "1, 2".
    EXPECT_EQ(tela->statusPanel(1), "Fim do Relatório  -  sem relatório: 1, 2");
    // The folder of the last file chosen is kept for the next check.
    EXPECT_EQ(tela->mDirRlt, dir.filePath("rel"));
    tela->close();
    // Closing saves that folder in the settings.
    EXPECT_TRUE(readTextFile(dir.filePath("RltRd.cnf"))->contains(dir.filePath("rel")));
}

TEST_F(RltRdRelatorio, GoneReportFolderOpensTheStartDirectory)
{
    rede(1);
    // The settings name a folder that does not exist.
    ASSERT_TRUE(writeFileAtomic(dir.filePath("RltRd.cnf"),
                                ("\"\",\"\",\"CQ 01\",\"K47110\",\"" + dir.filePath("sumiu") + "\"\r\n").toLatin1()));
    abrir();
    responderSalvar(1);
    ASSERT_TRUE(verificar({0}));
    ASSERT_EQ(dlg->count(DialogCall::Kind::Save), 1);
    // So the save dialog opens in the start directory.
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).initialDir, dir.path());
}

TEST_F(RltRdCheck, PortThatCannotBeOpenedLeavesTheScreenOffline)
{
    rede(1);
    // The serial port refuses to open.
    ports.setOpenError(PortError::AlreadyOpen);
    abrir();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the port's one message
    escolher("mnu390");
    tela->Command1->click();
    // Starting does nothing and sends no request.
    EXPECT_EQ(tela->mEtapa, 0);
    EXPECT_EQ(tela->statusPanel(1), "T123");   // the port is busy: no instrument was asked
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(bus->exchanges().empty());
}
