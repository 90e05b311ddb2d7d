// The field configuration screen against a simulated classic instrument, in
// virtual time.
#include "classictest.h"

#include "app/acesso.h"
#include "app/frmavs1.h"
#include "classic/config/frmcfgc01.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <cmath>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Access words of the tests' own access file (not the shipped words).
const QString kFabrica = QStringLiteral("teste-fabrica");
// These words are stored only as salted hashes in the temporary access file written by
// escreverAcesso.
const QString kConfiguracao = QStringLiteral("teste-configuracao");
const QString kCalibracao = QStringLiteral("teste-calibracao");

// This builds raw bytes for instrument memory and expected writes; every value becomes one char.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

QString dec(const char* texto)
{
    return QString::fromLatin1(texto).replace(QLatin1Char('.'), conv::decimalSeparator());
}

using Fim = frmCfgC01::ResultadoEscrita::Fim;

} // namespace

class CamposScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every key Msg001..Msg218 maps to itself, so dialog texts, titles and captions can be
        // compared directly with keys such as "Msg087".
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        // These are the serial and link settings; with gPrtCnf at 1 the cases below expect the
        // configure button to be usable.
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
        // The access file must exist before gSenha is set, so that the word can be checked against
        // it.
        escreverAcesso();
        st.gSenha = kConfiguracao;
        st.janelaPrincipal = &main;
        main.show();

        // The simulated instrument at address 1 supplies the secondary current, the calibration
        // voltage and the hardware network type. The write reads these before sending any block.
        SimInstrument& i = bus->add(1);
        i.setEeprom(69, bytes({0, 5, 0}));    // secondary current 5 A
        i.setEeprom(79, bytes({0, 220, 0}));  // calibration voltage 220 V
        i.eeprom()[109] = 1;                  // hardware network type 1
    }
    void TearDown() override
    {
        // Closing and flushing deferred deletes first, then deleting any screens still registered,
        // ensures that no screen outlives the ProgramState it refers to.
        fechar();
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
    }

    void escreverAcesso()
    {
        QFile f(dir.filePath(QStringLiteral("Acesso.cnf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray salt("sal-de-teste");
        for (const auto& [nome, palavra] : {std::pair{"fabrica", kFabrica}, std::pair{"configuracao", kConfiguracao},
                                            std::pair{"calibracao", kCalibracao}})
            f.write(QByteArray(nome) + ',' + salt.toHex() + ',' + hashAcesso(salt, palavra).toHex() + "\r\n");
    }

    // An image as a configuration read leaves it.
    void imagemCompleta()
    {
        // 100 A and 220 V give the 66 kW range checked in the showing test. gSpl of 2500 Wh shows
        // as 2.500 kWh, and gTmpInt is 15 minutes.
        st.gIpm = 100;
        st.gUnIpm = 95;
        st.gDecI = 0;
        st.gIsc = 5;
        st.gUpm = 220;
        st.gUnUpm = 95;
        st.gDecU = 0;
        st.gUsc = 115;
        st.gUcl = 220;
        st.gCpEng = 4;
        st.gTRcnf = 1;
        st.gTRhd = 1;
        st.gSpl = 2500;
        st.gTmpInt = 15;
    }

    frmCfgC01* abrir()
    {
        // tela is a QPointer, so it becomes null once the screen is deleted; several cases check
        // that to tell whether the screen closed itself.
        tela = Screen::mostrar<frmCfgC01>(st);
        return tela;
    }
    void fechar()
    {
        if (tela)
            tela->close();
        // Closing only posts the deletion; the deferred deletes are flushed here so that the
        // effects of closing can be checked at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SimInstrument& inst() { return *bus->instrument(1); }
    // The function 69 writes the instrument received: address and data.
    std::vector<std::pair<int, QByteArray>> escritas()
    {
        std::vector<std::pair<int, QByteArray>> out;
        // Only writes with function 69 are kept, which drops the field read and the apply from the
        // list.
        for (const auto& w : inst().writes())
            if (w.function == CodFuncao::EscreverEeprom)
                out.emplace_back(w.start, w.bytes);
        return out;
    }
    bool avisoVisivel()
    {
        Screen* a = st.telas.value(QStringLiteral("frmAvs1"));
        return a && a->isVisible();
    }
    // The image fields the screen shows, as text, to compare before and after.
    QStringList imagem() const
    {
        QStringList out;
        // The list covers every image field the screen shows. The "t:" and "n:" prefixes make a
        // number that became text, or the reverse, count as a change.
        const Valor* campos[] = {&st.gIpm, &st.gUnIpm, &st.gDecI, &st.gIsc, &st.gUpm, &st.gUnUpm, &st.gDecU,
                                 &st.gUsc, &st.gUcl, &st.gCpEng, &st.gTRcnf, &st.gTRhd, &st.gSpl, &st.gTmpInt};
        for (const Valor* v : campos)
            out << (v->isUnset() ? QStringLiteral("unset")
                                 : (v->isText() ? QStringLiteral("t:") : QStringLiteral("n:")) + v->toText());
        return out;
    }

    VirtualClockScope vc;
    // Members are built in declaration order, so bus must come before ports, which takes it, and
    // the virtual clock and scopes exist before the state and window they affect.
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    QMainWindow main;
    QPointer<frmCfgC01> tela;
};

// ------------------------------------------------------------------ showing

TEST_F(CamposScreen, ShowsTheImageAndDisablesTheMainWindow)
{
    imagemCompleta();
    abrir();
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(tela->windowTitle(), "Msg051");
    EXPECT_EQ(tela->txtIpm->text(), "100");
    EXPECT_EQ(tela->lblIpm->text(), "Msg061");
    // A ratio of 100 A to 5 A differs from 1, so the current-transformer box is ticked and its
    // group is shown.
    EXPECT_TRUE(tela->chbPtc->isChecked());       // 100 A / 5 A: a current transformer
    EXPECT_TRUE(tela->frmGrA->isVisibleTo(tela));
    EXPECT_EQ(tela->lblIscV->text(), "5");
    EXPECT_EQ(tela->txtUpm->text(), "220");
    EXPECT_EQ(tela->txtUsc->text(), "115");
    // The option index is one less than the energy field value: 4 selects optEng[3], and likewise
    // optEng[7] stores "8" below.
    EXPECT_TRUE(tela->optEng[3]->isChecked());
    EXPECT_TRUE(tela->optTrd[0]->isChecked());
    EXPECT_TRUE(tela->optGSp[1]->isChecked());
    EXPECT_EQ(tela->txtSpl->text(), dec("2.500"));
    EXPECT_EQ(tela->txtTmpI->text(), "15");
    // The caption follows the pattern checked for CPot: the message key, a carriage return, then
    // the bounds from the 66 kW total.
    EXPECT_EQ(tela->lblSpl->text(), "Msg071" + QString(QChar(13)) + " .013 kW/h . . .  66 kW/h ");
    EXPECT_EQ(tela->fatorPulso(), 1000.0);
    EXPECT_EQ(tela->tamanhoMaximo(), 4);
    EXPECT_TRUE(tela->cmdLcfg->isHidden());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // Child widgets carry names in the indexed form "optA(1)", and findChild resolves such a name
    // to the same widget as the array.
    EXPECT_EQ(tela->findChild<QWidget*>("optA(1)"), tela->optA[1]);

    // Closing re-enables the main window and deletes the screen, which nulls tela.
    fechar();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(tela);
}

TEST_F(CamposScreen, OpeningTheScreenChangesNothingInTheImage)
{
    struct Caso {
        const char* nome;
        std::function<void(ProgramState&)> ajuste;
        const char* ipm;
        const char* spl;
    };
    // Each case alters the image in a way that could tempt the screen to write back a formatted or
    // rounded value. The image text must be identical before opening, while open and after
    // closing. 57.69921875 is the value that the three bytes 115,102,137 hold for 57.7 (29542 /
    // 512).
    const Caso casos[] = {
        {"10.000 A", [](ProgramState& s) { s.gIpm = 10; s.gDecI = 3; }, "10.000", "2.500"},
        {"pulse 12,345,678 Wh", [](ProgramState& s) { s.gSpl = 12345678; }, "100", "12.346"},
        {"12345 A", [](ProgramState& s) { s.gIpm = 12345; }, "12345", "2.500"},
        {"energy field as text", [](ProgramState& s) { s.gCpEng = "8"; }, "100", "2.500"},
        {"unknown unit code", [](ProgramState& s) { s.gUnIpm = 0; }, "100", "2.500"},
        {"half-minute time", [](ProgramState& s) { s.gTmpInt = 7.5; s.gUsc = 57.69921875; }, "100", "2.500"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        imagemCompleta();
        c.ajuste(st);
        const QStringList antes = imagem();
        abrir();
        EXPECT_EQ(imagem(), antes);
        EXPECT_EQ(tela->txtIpm->text(), dec(c.ipm));
        EXPECT_EQ(tela->txtSpl->text(), dec(c.spl));
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
        fechar();
        EXPECT_EQ(imagem(), antes);
        dlg->clear();
    }
}

TEST_F(CamposScreen, AUnitCodeNoByteHoldsIsAnUnknownCode)
{
    // As a configuration file may hold them. With the port configured an
    // unknown code shows as A and V; the image keeps what it held.
    const Valor codigos[] = {1e308, -1e308, 2147483648.0, 4294967391.0 /* 2^32 + 95 */,
                             4294967403.0 /* 2^32 + 107 */, -9999999999999999999.0, HUGE_VAL, "1e308"};
    for (const Valor& codigo : codigos) {
        SCOPED_TRACE(codigo.toText().toStdString());
        imagemCompleta();
        st.gUnIpm = codigo;
        st.gUnUpm = codigo;
        const QStringList antes = imagem();
        abrir();
        EXPECT_TRUE(tela->optA[0]->isChecked());
        EXPECT_EQ(tela->lblIpm->text(), "Msg061");
        EXPECT_TRUE(tela->optV[0]->isChecked());
        EXPECT_EQ(tela->txtIpm->text(), "100");
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
        fechar();
        EXPECT_EQ(imagem(), antes);
    }
    // Without a port the unknown code selects nothing, as any other.
    st.gPrtCnf = 0;
    imagemCompleta();
    st.gUnIpm = 4294967403.0;
    st.gUnUpm = -1e308;
    const QStringList antes = imagem();
    abrir();
    EXPECT_FALSE(tela->optA[1]->isChecked());
    EXPECT_FALSE(tela->optV[1]->isChecked());
    fechar();
    EXPECT_EQ(imagem(), antes);
}

TEST_F(CamposScreen, AnEmptyImageOffersTheSecondaryCurrent)
{
    // With an empty image the screen shows the secondary current options instead of a fixed label,
    // and it has neither a current nor a pulse factor.
    abrir();
    EXPECT_TRUE(tela->lblIscV->isHidden());
    EXPECT_FALSE(tela->optIsc[0]->isHidden());
    EXPECT_FALSE(tela->optIsc[1]->isHidden());
    EXPECT_TRUE(tela->txtIpm->text().isEmpty());
    EXPECT_TRUE(tela->txtSpl->text().isEmpty());
    EXPECT_FALSE(tela->fatorCorrente());
    EXPECT_FALSE(tela->fatorPulso());
    EXPECT_TRUE(st.gUnIpm.isUnset());   // nothing is written into the image by opening
    EXPECT_TRUE(tela->optA[0]->isChecked());

    // A click on the option writes 1 A into the image at once and replaces the options with the
    // label.
    tela->optIsc[1]->click();
    EXPECT_TRUE(st.gIsc == 1);
    EXPECT_FALSE(tela->lblIscV->isHidden());
    EXPECT_TRUE(tela->optIsc[0]->isHidden());
    EXPECT_EQ(tela->lblIscV->text(), "1");
}

TEST_F(CamposScreen, PuxInstrumentsHaveNoPulseOutput)
{
    // Instrument types 391 and 392 hide the pulse frame and 385 keeps it, both with an empty image
    // and with a full one.
    const std::pair<int, bool> casos[] = {{391, true}, {392, true}, {385, false}};
    for (bool cheia : {true, false}) {
        for (const auto& [tipo, oculta] : casos) {
            SCOPED_TRACE(tipo);
            // Only the ConfigImage part of the state is reset; the port, password and screen list
            // set up in SetUp stay.
            static_cast<ConfigImage&>(st) = ConfigImage{};
            if (cheia)
                imagemCompleta();
            st.gTipoInstr = tipo;
            abrir();
            EXPECT_EQ(tela->Frame4->isHidden(), oculta);
            fechar();
        }
    }
}

TEST_F(CamposScreen, RatioOneMeansNoTransformer)
{
    imagemCompleta();
    // 5 A against 5 A and 115 V against 115 V are ratios of one, so both transformer boxes are
    // clear and their groups hidden.
    st.gIpm = 5;
    st.gUpm = 115;
    abrir();
    EXPECT_EQ(tela->relacaoTC(), 1.0);
    EXPECT_EQ(tela->lblIpm->text(), "Msg060");
    EXPECT_FALSE(tela->chbPtc->isChecked());
    EXPECT_TRUE(tela->frmGrA->isHidden());
    EXPECT_EQ(tela->lblUpm->text(), "Msg064");
    EXPECT_FALSE(tela->chbPtp->isChecked());
    EXPECT_TRUE(tela->frmGrV->isHidden());
}

TEST_F(CamposScreen, ASecondaryCurrentOf0EndsTheShowing)
{
    imagemCompleta();
    // A secondary current of 0 stops the showing after the primary current, so the voltage box
    // stays empty, with no message and no change to the image.
    st.gIsc = 0;
    const QStringList antes = imagem();
    abrir();
    EXPECT_EQ(tela->txtIpm->text(), "100");
    EXPECT_TRUE(tela->txtUpm->text().isEmpty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(imagem(), antes);
}

TEST_F(CamposScreen, ConfigureIsForTheFactoryAndConfigurationWordsWithAPort)
{
    struct Caso {
        Valor senha;
        int prtCnf;
        bool habilitado;
    };
    const Caso casos[] = {{kFabrica, 1, true}, {kConfiguracao, 1, true}, {kCalibracao, 1, false},
                          {Valor(), 1, false}, {kFabrica, 0, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.senha.toText().toStdString());
        st.gSenha = c.senha;
        st.gPrtCnf = c.prtCnf;
        abrir();
        EXPECT_EQ(tela->cmdCfg->isEnabled(), c.habilitado);
        fechar();
    }
    st.gSenha = kFabrica;
    st.gPrtCnf = 1;
    // If the port cannot be opened, one message is shown and configuring stays disabled, even for
    // the factory word.
    ports.setOpenError(PortError::AlreadyOpen);   // a port held elsewhere: one message, no writing
    abrir();
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

TEST_F(CamposScreen, AddressQueryOnRs232)
{
    imagemCompleta();
    // On RS-232 the screen asks the instrument for its address; the instrument is moved to 7, and
    // that address lands in gEndereco.
    st.gTpCmn = 232;
    bus->remove(1);
    bus->add(7);
    abrir();
    EXPECT_TRUE(st.gEndereco == 7);
    EXPECT_EQ(tela->txtIpm->text(), "100");
    fechar();

    // A silent instrument yields an information message Msg044 and stops loading before anything
    // is shown. Configuring still stays enabled.
    bus->instrument(7)->setFaults([] { SimFaults f; f.silent = true; return f; }());
    abrir();
    EXPECT_EQ(dlg->lastMsg().text, "Msg044");
    EXPECT_EQ(dlg->lastMsg().title, "Msg081");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    EXPECT_TRUE(tela->txtIpm->text().isEmpty());   // loading stopped before the showing
    EXPECT_TRUE(tela->txtSpl->text().isEmpty());
    EXPECT_FALSE(tela->chbPtc->isChecked());
    EXPECT_TRUE(tela->optA[0]->isChecked());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
}

// ------------------------------------------------------------------ editing

TEST_F(CamposScreen, EditsGoIntoTheImageThroughTheChecks)
{
    imagemCompleta();
    abrir();
    // The range refusal clears the box, but as in checarPrimaria the image keeps the refused text
    // "12345".
    tela->txtIpm->setText("12345");
    EXPECT_EQ(dlg->lastMsg().text, "Msg087");
    EXPECT_EQ(dlg->lastMsg().title, "Msg082");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_TRUE(tela->txtIpm->text().isEmpty());
    EXPECT_TRUE(st.gIpm == "12345");

    dlg->clear();
    tela->txtIpm->setText("2,5");
    EXPECT_TRUE(st.gIpm == 2.5);
    EXPECT_TRUE(st.gDecI == 1);
    tela->txtTmpI->setText("15,5");   // 15.5 minutes, not 15
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg086"});
    EXPECT_TRUE(tela->txtTmpI->text().isEmpty());
    dlg->clear();
    tela->txtTmpI->setText("7,5");
    EXPECT_TRUE(st.gTmpInt == 7.5);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    // Typed key by key, a primary current of 0,5 is refused at "0,".
    tela->txtIpm->clear();
    // keyClicks delivers "0" and then "0,", so the check runs after each key. The current refuses
    // "0,", which clears the box.
    QTest::keyClicks(tela->txtIpm, "0,");
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg087"});
    EXPECT_TRUE(tela->txtIpm->text().isEmpty());

    dlg->clear();
    tela->txtSpl->setText(QString(90, QLatin1Char('9')));   // no frame carries it
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg087"});
    EXPECT_TRUE(st.gSpl == 2500);
    // After MWh is chosen, the same 2.5 is stored as 2.5 × 1e6 = 2,500,000 Wh.
    tela->optGSp[2]->click();
    tela->txtSpl->setText(dec("2.5"));
    EXPECT_TRUE(st.gSpl == 2500000);
}

TEST_F(CamposScreen, UnitsAndTransformers)
{
    imagemCompleta();
    abrir();
    // The kA option stores code 107 in the image and sets the current factor to 1000.
    tela->optA[1]->click();
    EXPECT_TRUE(st.gUnIpm == 107);
    EXPECT_EQ(tela->fatorCorrente(), 1000.0);
    EXPECT_EQ(tela->lblIpm->text(), "Msg062");
    // 300 kA at 220 V: the range is in MW/h, but the pulse value in the box
    // (2.500 kWh) keeps its unit.
    EXPECT_TRUE(tela->lblSpl->text().endsWith(" MW/h "));
    EXPECT_TRUE(tela->optGSp[1]->isChecked());
    EXPECT_EQ(tela->fatorPulso(), 1000.0);
    // Clearing the transformer box resets the unit code to 95 with factor 1 and hides the group.
    tela->chbPtc->click();                       // no CT: back to A
    EXPECT_TRUE(st.gUnIpm == 95);
    EXPECT_EQ(tela->fatorCorrente(), 1.0);
    EXPECT_TRUE(tela->optA[0]->isChecked());
    EXPECT_EQ(tela->lblIpm->text(), "Msg060");
    EXPECT_TRUE(tela->frmGrA->isHidden());
    tela->optTrd[2]->click();
    EXPECT_TRUE(st.gTRcnf == 3);
    tela->optEng[7]->click();
    EXPECT_TRUE(st.gCpEng == "8");
}

// ------------------------------------------------------------------- the write

TEST_F(CamposScreen, WritesTheNineBlocksThenAppliesAndCloses)
{
    imagemCompleta();
    st.gSenha = kFabrica;
    abrir();
    tela->optA[1]->click();
    tela->txtIpm->setText("2,5");        // 2.5 kA
    tela->optGSp[1]->click();
    tela->txtSpl->setText(dec("2.5"));   // 2.5 kWh
    tela->txtTmpI->setText("7,5");       // 7.5 minutes
    dlg->clear();

    bool avisoDurante = false;
    // In virtual time, 300 ms into the write the warning screen must be up and the close button
    // disabled; the flag records that moment.
    Clock::instance().schedule(300, nullptr, [&] { avisoDurante = avisoVisivel() && !tela->cmdFch->isEnabled(); });
    // cmdCfg_Click runs the whole exchange under the virtual clock and returns only when it has
    // ended.
    const auto r = tela->cmdCfg_Click();
    EXPECT_EQ(r.fim, Fim::Escrita);
    EXPECT_TRUE(avisoDurante);
    EXPECT_FALSE(avisoVisivel());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    // 2.5 kA is stored as 2500 A, hence 9,196,0. The decimals block is {1,0}. 2.5 kWh is 2500 Wh,
    // and 7.5 minutes is 900 half seconds.
    const std::vector<std::pair<int, QByteArray>> esperado = {
        {58, bytes({9, 196, 0})}, {67, bytes({107, 95})}, {61, bytes({0, 220, 0})},
        {72, bytes({0, 115, 0})}, {64, bytes({1, 0})},    {76, bytes({4})},
        {108, bytes({1})},        {103, bytes({9, 196, 0})}, {155, bytes({3, 132, 0})},
    };
    EXPECT_EQ(escritas(), esperado);
    EXPECT_EQ(inst().applyCount(), 1);
    // There are eleven requests: the 60-byte read at address 58, the nine block writes and the
    // apply.
    ASSERT_EQ(inst().requests().size(), 11u);   // hardware read, nine blocks, apply
    EXPECT_EQ(inst().requests().front().frame, withCrc(bytes({1, 67, 0, 58, 0, 60})));
    EXPECT_EQ(inst().requests().back().frame, withCrc(bytes({1, 72, 0})));
    // At least 2600 ms of virtual time pass after the apply is sent before the click returns.
    EXPECT_GE(vc.clock.nowMs() - inst().requests().back().atMs, 2600);
    EXPECT_TRUE(st.gDecI == 1);

    // After a successful write the screen closes itself; the flush runs its deferred deletion.
    flush();
    EXPECT_FALSE(tela);   // closed after the write
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(CamposScreen, StoredValuesAreWrittenAsStoredNotAsShown)
{
    imagemCompleta();
    // The display rounds, but the write uses the stored numbers. 10 with three decimals shows
    // "10.000" yet is sent as 10 with decimals {3,0}. 12345678 Wh is sent whole, not as 12346000.
    // 1000/120 minutes times 120 gives 1000 half seconds, 3·256+232.
    st.gIpm = 10;
    st.gDecI = 3;
    st.gSpl = 12345678;
    st.gTmpInt = 1000.0 / 120;   // 1000 half seconds, shown as 8.33333333333333
    abrir();
    EXPECT_EQ(tela->txtIpm->text(), dec("10.000"));
    EXPECT_EQ(tela->txtSpl->text(), dec("12.346"));
    EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Escrita);
    const auto w = escritas();
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[0].second, bytes({0, 10, 0}));
    EXPECT_EQ(w[4].second, bytes({3, 0}));
    EXPECT_EQ(w[7].second, *Campos::bytesFloat3(12345678));
    EXPECT_NE(w[7].second, *Campos::bytesFloat3(12346000));
    EXPECT_EQ(w[8].second, bytes({3, 232, 0}));
}

TEST_F(CamposScreen, AWriteThatStopsPartWaySaysWhere)
{
    struct Caso {
        const char* nome;
        SimFaults falha;
    };
    SimFaults semResposta;
    semResposta.noReply = true;
    SimFaults crc;
    crc.badCrc = true;
    SimFaults longa;
    longa.longByOne = true;
    for (const Caso& c : {Caso{"no reply", semResposta}, Caso{"bad CRC", crc}, Caso{"9 bytes", longa}}) {
        SCOPED_TRACE(c.nome);
        imagemCompleta();
        abrir();
        inst().clearRecords();
        dlg->clear();
        // The instrument stops answering at block 4 (the secondary voltage, address 72).
        inst().setFaultHook([f = c.falha](const QByteArray& q) -> std::optional<SimFaults> {
            if (std::uint8_t(q[1]) == CodFuncao::EscreverEeprom && std::uint8_t(q[3]) == 72)
                return f;
            return std::nullopt;
        });
        const auto r = tela->cmdCfg_Click();
        EXPECT_EQ(r.fim, Fim::Parou);
        EXPECT_EQ(r.passo, 4);
        // Four writes are recorded because the instrument received block 4 even though its reply
        // was then lost or spoiled.
        EXPECT_EQ(escritas().size(), 4u);   // blocks 1 to 3 acknowledged, 4 acted on
        EXPECT_EQ(inst().applyCount(), 0);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        // The message reports the step that failed out of the nine.
        EXPECT_EQ(dlg->lastMsg().text, "Msg044\n4/9 Msg075");
        EXPECT_EQ(dlg->lastMsg().title, "Msg081");
        EXPECT_FALSE(avisoVisivel());
        flush();
        // Because the write did not finish, the screen stays open with both buttons usable again,
        // so it can be retried or closed.
        ASSERT_TRUE(tela);   // still open: nothing was reported as done
        EXPECT_FALSE(tela->fechando());
        EXPECT_TRUE(tela->cmdCfg->isEnabled());
        EXPECT_TRUE(tela->cmdFch->isEnabled());
        inst().setFaultHook({});
        fechar();
    }
}

TEST_F(CamposScreen, RefusalsSendNothing)
{
    struct Caso {
        const char* nome;
        std::function<void(ProgramState&)> antes;    // before opening
        std::function<void(frmCfgC01&, ProgramState&)> depois;   // after opening
        const char* msg;
    };
    // Each case is refused before any byte goes out. Some cases spoil the image before opening and
    // others edit the screen afterwards. The last case types four decimal places into the voltage.
    const Caso casos[] = {
        {"no network type", [](ProgramState& s) { s.gTRcnf = Valor(); }, {}, "Msg086"},
        {"no energy field", [](ProgramState& s) { s.gCpEng = 9; }, {}, "Msg086"},
        {"secondary current 0", {}, [](frmCfgC01&, ProgramState& s) { s.gIsc = 0; }, "Msg086"},
        {"empty box", {}, [](frmCfgC01& f, ProgramState&) { f.txtTmpI->clear(); }, "Msg086"},
        {"address 0", [](ProgramState& s) { s.gEndereco = 0; }, {}, "Msg083"},
        {"a stored value no frame carries", [](ProgramState& s) { s.gSpl = 1e90; }, {}, "Msg087"},
        {"four decimals", {}, [](frmCfgC01& f, ProgramState&) { f.txtUpm->setText(",1234"); }, "Msg087"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        imagemCompleta();
        st.gEndereco = 1;
        if (c.antes)
            c.antes(st);
        abrir();
        if (c.depois)
            c.depois(*tela, st);
        // The bus log is cleared after opening, so only exchanges caused by the click are checked.
        bus->clearExchanges();
        dlg->clear();
        EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Recusada);
        EXPECT_EQ(dlg->msgTexts(), QStringList{c.msg});
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_FALSE(avisoVisivel());
        fechar();
    }
}

TEST_F(CamposScreen, AllBoxesEmptyGiveOneRefusal)
{
    abrir();
    // With every box empty there is still only one refusal message, not one per box.
    EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Recusada);
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg086"});
    EXPECT_TRUE(bus->exchanges().empty());
}

TEST_F(CamposScreen, TheInstrumentsSecondaryCurrentIsOffered)
{
    // The instrument reports 1 A while the image holds 5 A, so the write asks first. Cancel leaves
    // 5 A and writes nothing; OK adopts 1 A and writes all nine blocks.
    for (MsgResult resposta : {MsgResult::Cancel, MsgResult::Ok}) {
        imagemCompleta();
        inst().setEeprom(69, bytes({0, 1, 0}));   // the instrument has 1 A
        inst().clearRecords();
        abrir();
        dlg->answerMsg(resposta);
        const auto r = tela->cmdCfg_Click();
        EXPECT_EQ(dlg->lastMsg().text, "Msg089");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Question);
        EXPECT_EQ(dlg->lastMsg().buttons, MsgButtons::OKCancel);
        if (resposta == MsgResult::Cancel) {
            EXPECT_EQ(r.fim, Fim::Cancelada);
            EXPECT_TRUE(escritas().empty());
            EXPECT_TRUE(st.gIsc == 5);
            fechar();
        } else {
            EXPECT_EQ(r.fim, Fim::Escrita);
            EXPECT_TRUE(st.gIsc == 1);
            EXPECT_EQ(escritas().size(), 9u);
        }
        dlg->clear();
    }
}

TEST_F(CamposScreen, SecondaryVoltageAboveTheCalibrationVoltageIsAsked)
{
    // The limit is 1.22 times the calibration voltage of 220, which is 268.4. Equal to the limit
    // is not asked, 268.5 is asked, and Cancel empties the secondary box.
    const std::pair<double, bool> casos[] = {{268.4, false}, {268.5, true}};   // 1.22 x 220 = 268.4
    for (const auto& [usc, pergunta] : casos) {
        SCOPED_TRACE(usc);
        imagemCompleta();
        st.gUsc = usc;
        inst().clearRecords();
        abrir();
        dlg->clear();
        dlg->answerMsg(MsgResult::Cancel);
        const auto r = tela->cmdCfg_Click();
        if (pergunta) {
            EXPECT_EQ(r.fim, Fim::Cancelada);
            EXPECT_EQ(dlg->lastMsg().text, "Msg090\r\nMsg020?");
            EXPECT_EQ(dlg->lastMsg().title, "Msg043");
            EXPECT_TRUE(tela->txtUsc->text().isEmpty());
            EXPECT_TRUE(escritas().empty());
            fechar();
        } else {
            EXPECT_EQ(r.fim, Fim::Escrita);
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        }
    }
}

// A secondary voltage that needs 128 halvings or more has no exponent byte
// (one of 128 or more reads as a division): typed or stored, it is refused
// and nothing is written.
TEST_F(CamposScreen, ASecondaryVoltageNoExponentByteHoldsIsNeverWritten)
{
    // 1e45 and 2^142 both need more halvings than the exponent byte can express.
    const QString textos[] = {
        "1" + QString(45, QLatin1Char('0')),              // 1e45
        "5575186299632655785383929568162090376495104",   // 2^142: 128 halvings
    };
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        imagemCompleta();
        inst().clearRecords();
        const QByteArray antes = inst().eeprom();
        abrir();
        dlg->clear();
        tela->txtUsc->setText(texto);
        EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg087"});
        EXPECT_TRUE(st.gUsc == 115);
        fechar();

        // Storing the value directly skips the box check, so the write itself has to refuse it.
        st.gUsc = texto.toDouble();
        abrir();
        dlg->clear();
        // OK is queued in case the over-limit question came before the refusal; the only message
        // expected is still Msg087.
        dlg->answerMsg(MsgResult::Ok);   // were it asked whether to go above the limit
        EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Recusada);
        EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg087"});
        EXPECT_TRUE(escritas().empty());
        // An empty difference shows that the instrument memory is untouched.
        EXPECT_EQ(classictest::diferencas(inst().eeprom(), antes), QString());
        fechar();
    }
    // 2^141 takes 127 halvings, the most the exponent byte holds: written
    // after the question.
    imagemCompleta();
    st.gUsc = std::ldexp(1.0, 141);
    abrir();
    dlg->clear();
    dlg->answerMsg(MsgResult::Ok);
    EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Escrita);
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg090\r\nMsg020?"});
    const auto w = escritas();
    ASSERT_EQ(w.size(), 9u);
    // 0x4000 is 2^14, and a third byte of 0x7F multiplies by 2^127, giving back 2^141.
    EXPECT_EQ(w[3], std::make_pair(72, bytes({0x40, 0x00, 0x7F})));
}

TEST_F(CamposScreen, ANetworkTypeTheHardwareCannotMeasureIsRefused)
{
    // With hardware type 3, network type 1 is refused with Msg091 and type 4 is written. gTRhd is
    // read from the instrument in both cases.
    inst().eeprom()[109] = 3;   // one CT
    const std::pair<int, Fim> casos[] = {{1, Fim::Recusada}, {4, Fim::Escrita}};
    for (const auto& [tipo, fim] : casos) {
        SCOPED_TRACE(tipo);
        imagemCompleta();
        st.gTRcnf = tipo;
        inst().clearRecords();
        abrir();
        dlg->clear();
        EXPECT_EQ(tela->cmdCfg_Click().fim, fim);
        EXPECT_TRUE(st.gTRhd == 3);
        if (fim == Fim::Recusada) {
            EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg091"});
            EXPECT_TRUE(escritas().empty());
            fechar();
        }
    }
}

TEST_F(CamposScreen, ClosingDuringTheWriteEndsIt)
{
    imagemCompleta();
    abrir();
    // Closing 250 ms into the write ends it with Fim::Fechada, before all nine blocks and with no
    // apply.
    Clock::instance().schedule(250, nullptr, [&] { tela->close(); });
    EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Fechada);
    EXPECT_LT(escritas().size(), 9u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_FALSE(avisoVisivel());
    flush();
    EXPECT_FALSE(tela);
    EXPECT_TRUE(main.isEnabled());
}

// ------------------------------------------------------------ reading button

TEST_F(CamposScreen, TheHiddenReadingButtonReadsTheFieldBlock)
{
    // The instrument memory is set up to differ from the image, so the reading visibly replaces
    // the fields. 2000 A under code 107 becomes 2, and the time, which the block lacks, stays at
    // 15.
    imagemCompleta();
    SimInstrument& i = inst();
    i.setEeprom(58, bytes({0x07, 0xD0, 0}));   // 2000 A
    i.setEeprom(61, bytes({0x35, 0xE8, 0}));   // 13800 V
    i.setEeprom(64, bytes({0, 1}));
    i.setEeprom(67, bytes({107, 107}));
    i.setEeprom(72, bytes({0, 115, 0}));
    i.setEeprom(76, bytes({6}));
    i.setEeprom(103, bytes({9, 196, 0}));
    i.eeprom()[108] = 3;
    i.eeprom()[109] = 3;
    abrir();
    ASSERT_TRUE(tela->cmdLcfg_Click());
    EXPECT_TRUE(st.gIpm == 2);
    EXPECT_TRUE(st.gUnIpm == 107);
    EXPECT_TRUE(st.gUpm == 13.8);
    EXPECT_TRUE(st.gSpl == 2500);
    EXPECT_TRUE(st.gCpEng == 6);
    EXPECT_TRUE(st.gTmpInt == 15);   // not in the block
    EXPECT_EQ(tela->txtIpm->text(), "2");
    EXPECT_EQ(tela->txtUpm->text(), dec("13.8"));
    EXPECT_EQ(tela->txtUsc->text(), dec("115.0"));
    EXPECT_TRUE(tela->optEng[5]->isChecked());
    // Hardware type 3 leaves only the third network option visible, and it is selected.
    EXPECT_TRUE(tela->optTrd[0]->isHidden());
    EXPECT_TRUE(tela->optTrd[1]->isHidden());
    EXPECT_FALSE(tela->optTrd[2]->isHidden());
    EXPECT_TRUE(tela->optTrd[2]->isChecked());
    EXPECT_TRUE(tela->optA[1]->isChecked());
    EXPECT_TRUE(tela->cmdLcfg->isHidden());

    // Without a reply the reading returns false and shows Msg044.
    i.setFaults([] { SimFaults f; f.noReply = true; return f; }());
    dlg->clear();
    EXPECT_FALSE(tela->cmdLcfg_Click());
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg044"});
}


// ------------------------------------------- what is shown is what is written

namespace {

// The nine field blocks of an instrument's memory, byte by byte.
struct Memoria {
    // One field for each of the nine blocks, in the order in which they are written.
    QByteArray ipm, unidades, upm, usc, decimais, cpEng, trCnf, spl, tmpInt;
};

// gravar writes the blocks at the same addresses, and in the same order, as the field write.
void gravar(SimInstrument& i, const Memoria& m)
{
    i.setEeprom(58, m.ipm);
    i.setEeprom(67, m.unidades);
    i.setEeprom(61, m.upm);
    i.setEeprom(72, m.usc);
    i.setEeprom(64, m.decimais);
    i.setEeprom(76, m.cpEng);
    i.setEeprom(108, m.trCnf);
    i.setEeprom(103, m.spl);
    i.setEeprom(155, m.tmpInt);
}

} // namespace

// A stored pulse value keeps its meaning when the primary values change: the
// range of pulse values moves, the pulse value and its unit stay, and the
// write changes the instrument's memory only where the user changed a field.
TEST_F(CamposScreen, APulseValueKeepsItsMeaningWhenThePrimaryValuesChange)
{
    struct Caso {
        const char* nome;
        double ipm;
        int unI;
        double upm;
        int unU;
        int decU;
        double spl;
        Memoria memoria;   // the instrument as the image was read from it
        std::function<void(frmCfgC01&)> acao;
        const char* caixaSpl;   // the pulse box, before and after the action
        int unidadeSpl;         // the pulse unit option, before and after
        std::vector<std::pair<int, QByteArray>> mudancas;   // the bytes that change
    };
    // The fixed parts match imagemCompleta: secondary 115, energy field 4, network type 1, and a
    // time of 7·256+8 = 1800 half seconds, that is 15 minutes. So only the changed field should
    // differ after the write.
    auto base = [](QByteArray ipm, int unI, QByteArray upm, int unU, QByteArray spl, int decU = 0) {
        return Memoria{ipm, bytes({unI, unU}), upm, bytes({0, 115, 0}), bytes({0, decU}), bytes({4}), bytes({1}),
                       spl, bytes({7, 8, 0})};
    };
    // Each case changes one primary value or unit and lists the only bytes that may change.
    // Clearing the CT rewrites the current as 1 A and only the first unit byte. Switching V to the
    // first option rewrites 13.8 as a three-byte value and the second unit byte at 68.
    const Caso casos[] = {
        {"1.500 kWh while the range moves to MWh (2000 -> 2500 A)", 2000, 95, 150, 95, 0, 1500,
         base(bytes({7, 208, 0}), 95, bytes({0, 150, 0}), 95, bytes({5, 220, 0})),
         [](frmCfgC01& f) { f.txtIpm->setText("2500"); }, "1.500", 1,
         {{58, bytes({9, 196, 0})}}},
        {"0.500 Wh while the range moves to kWh (1 -> 10 A)", 1, 95, 57.7, 95, 0, 0.5,
         base(bytes({0, 1, 0}), 95, bytes({115, 102, 137}), 95, bytes({0, 1, 129})),
         [](frmCfgC01& f) { f.txtIpm->setText("10"); }, "0.500", 0,
         {{58, bytes({0, 10, 0})}}},
        {"100 Wh while the primary voltage moves the range to kWh (100 -> 200 V)", 2, 95, 100, 95, 0, 100,
         base(bytes({0, 2, 0}), 95, bytes({0, 100, 0}), 95, bytes({0, 100, 0})),
         [](frmCfgC01& f) { f.txtUpm->setText("200"); }, "100.000", 0,
         {{61, bytes({0, 200, 0})}}},
        {"1.500 kWh while clearing the CT moves the range to Wh (1 kA -> 1 A)", 1, 107, 100, 95, 0, 1500,
         base(bytes({3, 232, 0}), 107, bytes({0, 100, 0}), 95, bytes({5, 220, 0})),
         [](frmCfgC01& f) { f.chbPtc->click(); }, "1.500", 1,
         {{58, bytes({0, 1, 0})}, {67, bytes({95})}}},
        {"12.346 MWh while the V option moves the range to kWh (13.8 kV -> 13.8 V)", 1000, 95, 13.8, 107, 1, 12345678,
         base(bytes({3, 232, 0}), 95, bytes({53, 232, 0}), 107, bytes({94, 48, 9}), 1),
         [](frmCfgC01& f) { f.optV[0]->click(); }, "12.346", 2,
         {{61, bytes({110, 102, 139})}, {68, bytes({95})}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        imagemCompleta();
        st.gIpm = c.ipm;
        st.gUnIpm = c.unI;
        st.gUpm = c.upm;
        st.gUnUpm = c.unU;
        st.gDecU = c.decU;
        st.gSpl = c.spl;
        gravar(inst(), c.memoria);
        const QByteArray antes = inst().eeprom();
        abrir();
        // The box and unit option are asserted before the action, so a change after it cannot be
        // mistaken for the starting state.
        ASSERT_EQ(tela->txtSpl->text(), dec(c.caixaSpl));
        ASSERT_TRUE(tela->optGSp[std::size_t(c.unidadeSpl)]->isChecked());
        const QString faixaAntes = tela->lblSpl->text();

        c.acao(*tela);
        EXPECT_NE(tela->lblSpl->text(), faixaAntes);   // the range follows the primary values
        EXPECT_EQ(tela->txtSpl->text(), dec(c.caixaSpl));
        EXPECT_TRUE(tela->optGSp[std::size_t(c.unidadeSpl)]->isChecked());
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

        EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Escrita) << dlg->lastMsg().text.toStdString();
        // The expected memory is the memory before the write with only the listed bytes replaced;
        // an empty difference means no other byte moved.
        QByteArray esperado = antes;
        for (const auto& [endereco, dados] : c.mudancas)
            esperado.replace(endereco, dados.size(), dados);
        EXPECT_EQ(classictest::diferencas(inst().eeprom(), esperado), QString());
        // The stored pulse value in Wh is unchanged by the action and the write.
        EXPECT_TRUE(st.gSpl == c.spl);
        flush();
        inst().clearRecords();
        dlg->clear();
    }
}

TEST_F(CamposScreen, TheRangePicksThePulseUnitOnlyForAnEmptyBox)
{
    imagemCompleta();   // 100 A, 220 V: kWh
    abrir();
    // With the box empty, the range may choose the unit: 3 × 2000 A × 220 V is 1,320,000 W, so
    // MWh.
    tela->txtSpl->clear();
    tela->txtIpm->setText("2000");   // 1,320,000 W: MWh
    EXPECT_TRUE(tela->optGSp[2]->isChecked());
    EXPECT_EQ(tela->fatorPulso(), 1000000.0);
    tela->txtSpl->setText(dec("1.5"));
    EXPECT_TRUE(st.gSpl == 1500000);
    // Once the box holds a value, a range that would call for kWh leaves both the unit and the
    // stored 1,500,000 Wh alone.
    tela->txtIpm->setText("2");   // 1320 W: the range would say kWh, the box keeps MWh
    EXPECT_TRUE(tela->optGSp[2]->isChecked());
    EXPECT_TRUE(st.gSpl == 1500000);

    // A unit the user clicks changes what the box means, as it always did.
    tela->optGSp[1]->click();
    EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Escrita) << dlg->lastMsg().text.toStdString();
    ASSERT_EQ(escritas().size(), 9u);
    // 1.5 under kWh is 1500 Wh, which is 5·256+220.
    EXPECT_EQ(escritas()[7], std::make_pair(103, bytes({5, 220, 0})));   // 1.5 kWh = 1500 Wh
}

TEST_F(CamposScreen, OnAnEmptyImageTheUnitCaptionsFollowTheUnitSelected)
{
    abrir();
    // On an empty image, choosing the secondary current and then ticking a transformer box leaves
    // the unit options on their first entry, and the captions follow that choice.
    tela->optIsc[0]->click();
    tela->chbPtc->click();
    EXPECT_TRUE(tela->optA[0]->isChecked());
    EXPECT_EQ(tela->lblIpm->text(), "Msg061");   // [A], not [kA]
    tela->chbPtp->click();
    EXPECT_TRUE(tela->optV[0]->isChecked());
    EXPECT_EQ(tela->lblUpm->text(), "Msg065");   // [V], not [kV]
    tela->optV[1]->click();
    EXPECT_EQ(tela->lblUpm->text(), "Msg066");
    tela->chbPtp->click();   // cleared: back to V
    tela->chbPtp->click();
    EXPECT_EQ(tela->lblUpm->text(), "Msg065");

    // 13.8 typed under "[V]" is written as 13.8 V.
    tela->txtIpm->setText("100");
    tela->txtUpm->setText(dec("13.8"));
    tela->txtUsc->setText("115");
    tela->optTrd[0]->click();
    tela->optEng[3]->click();
    tela->txtSpl->setText("1");
    tela->txtTmpI->setText("15");
    EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Escrita) << dlg->lastMsg().text.toStdString();
    const auto w = escritas();
    ASSERT_EQ(w.size(), 9u);
    // Both unit bytes are 95, so the 13.8 typed under the V caption is written unscaled.
    EXPECT_EQ(w[1], std::make_pair(67, bytes({95, 95})));
    EXPECT_EQ(w[2], std::make_pair(61, bytes({110, 102, 139})));   // 13.8 V
}

TEST_F(CamposScreen, AnInstrumentWithoutPulseOutputIsWrittenWithoutThePulseBox)
{
    struct Caso {
        const char* nome;
        Valor spl;                  // the image's pulse value
        std::optional<QByteArray> bloco;   // the pulse block written, if any
    };
    const Caso casos[] = {
        {"an empty image: no pulse block", Valor(), std::nullopt},
        {"a stored pulse value: written as stored", Valor(2500), bytes({9, 196, 0})},
    };
    // Types 392 and 391 hide the pulse box. The pulse block is written only when the image holds a
    // value, and it is then written as stored.
    for (int tipo : {392, 391}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            SCOPED_TRACE(tipo);
            // Each run starts from an empty image, so only the boxes filled below, plus the case's
            // pulse value, reach the write.
            static_cast<ConfigImage&>(st) = ConfigImage{};
            st.gTipoInstr = tipo;
            st.gSpl = c.spl;
            const QByteArray antes = inst().eeprom();
            abrir();
            ASSERT_TRUE(tela->Frame4->isHidden());
            tela->optIsc[0]->click();
            tela->txtIpm->setText("100");
            tela->txtUpm->setText("220");
            tela->txtUsc->setText("115");
            tela->optTrd[0]->click();
            tela->optEng[3]->click();
            tela->txtTmpI->setText("15");
            EXPECT_EQ(tela->cmdCfg_Click().fim, Fim::Escrita) << dlg->lastMsg().text.toStdString();
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

            std::vector<std::pair<int, QByteArray>> esperado = {
                {58, bytes({0, 100, 0})}, {67, bytes({95, 95})}, {61, bytes({0, 220, 0})},
                {72, bytes({0, 115, 0})}, {64, bytes({0, 0})},    {76, bytes({4})},
                {108, bytes({1})},
            };
            if (c.bloco)
                esperado.emplace_back(103, *c.bloco);
            // 15 minutes is 1800 half seconds, 7·256+8.
            esperado.emplace_back(155, bytes({7, 8, 0}));
            EXPECT_EQ(escritas(), esperado);
            QByteArray memoria = antes;
            for (const auto& [endereco, dados] : esperado)
                memoria.replace(endereco, dados.size(), dados);
            EXPECT_EQ(classictest::diferencas(inst().eeprom(), memoria), QString());
            EXPECT_EQ(inst().applyCount(), 1);
            flush();
            inst().clearRecords();
            // The instrument memory is restored so that the next case starts from the same bytes.
            inst().eeprom() = antes;
        }
    }
}

TEST_F(CamposScreen, AnApplyThatCannotBeSentIsNotReportedAsDone)
{
    imagemCompleta();
    abrir();
    // The port goes away during the pause after the last block.
    inst().setFaultHook([this](const QByteArray& q) -> std::optional<SimFaults> {
        if (std::uint8_t(q[1]) == CodFuncao::EscreverEeprom && std::uint8_t(q[3]) == 155)
            Clock::instance().schedule(80, nullptr, [this] { tela->link()->porta()->close(); });
        return std::nullopt;
    });
    const auto r = tela->cmdCfg_Click();
    EXPECT_EQ(r.fim, Fim::NaoAplicada);
    EXPECT_EQ(escritas().size(), 9u);
    EXPECT_EQ(inst().applyCount(), 0);
    // The error message and Fim::NaoAplicada report that nothing was applied, and the screen stays
    // open with both buttons usable.
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg122\nMsg020 (72)"});
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_FALSE(avisoVisivel());
    flush();
    ASSERT_TRUE(tela);   // still open
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
}

TEST_F(CamposScreen, ReadingWithASharedAddressNoInstrumentHasAsksNothing)
{
    imagemCompleta();
    abrir();
    const QByteArray antes = inst().eeprom();
    // None of these addresses reaches the bus: each is refused with Msg083, the memory is
    // unchanged, and the screen does not start closing.
    for (int a : {256, 257, 0, -1, 32767}) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        dlg->clear();
        EXPECT_FALSE(tela->cmdLcfg_Click());
        EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg083"});
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_EQ(inst().eeprom(), antes);
        EXPECT_FALSE(tela->fechando());
    }
    st.gEndereco = 1;
    dlg->clear();
    // Back at address 1 the same reading succeeds without any message.
    EXPECT_TRUE(tela->cmdLcfg_Click());
    EXPECT_TRUE(dlg->msgTexts().isEmpty());
}
