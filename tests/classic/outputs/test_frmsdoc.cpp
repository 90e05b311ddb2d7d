// The digital-output screens against a simulated classic instrument, in
// virtual time: opening, showing the stored record, the variable lists, the
// set-point boxes, the pulse value and "Configurar".
#include "app/acessoteste.h"
#include "enderecoinvalido.h"
#include "classic/config/frmlcnf.h"
#include "classic/outputs/frmsdoc.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/classicfixtures.h"
#include "sim/simport.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// char() keeps only the low byte of each int, so values above 255 wrap.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

QString dec(const char* texto)
{
    // Expected texts are written with a dot, and putting in the locale's separator lets the same
    // expectations pass in the comma run started by SaidaTelaVirgula.
    return QString::fromLatin1(texto).replace(QLatin1Char('.'), conv::decimalSeparator());
}

// The cells where a memory differs from what it was, "address: was -> is",
// in hexadecimal; empty when none does.
std::string diferencas(const QByteArray& era, const QByteArray& e)
{
    std::string out;
    // The loop runs to the longer size, so a memory that grew or shrank also reports its extra
    // cells.
    for (qsizetype i = 0; i < qMax(era.size(), e.size()); ++i) {
        // -1 marks a cell past the end; it never equals a real byte and shows as "-1".
        const int a = i < era.size() ? std::uint8_t(era[i]) : -1;
        const int b = i < e.size() ? std::uint8_t(e[i]) : -1;
        if (a != b)
            out += QStringLiteral("%1: %2 -> %3\n")
                       .arg(i, 4, 16, QLatin1Char('0'))
                       .arg(a, 0, 16)
                       .arg(b, 0, 16)
                       .toStdString();
    }
    return out;
}

using Fim = frmSdOc::Fim;

// A record of the ten fields, in record order.
struct Registro {
    // Valor fields let a test give plain numbers. gravar stores them as DigOutField 0 to 9 in this
    // order, and the ten-value Registro{...} initialisers below follow it.
    Valor vr, md, prSnl, spMx, spMn, tpPrt, tpAts, hst, vrVc, lmIf;
};

} // namespace

// Each test gets a fresh program state, a simulated bus with a ROQ30 at address 1, scripted
// dialogs and a virtual clock, so the replies and timings are fixed.
class SaidaTela : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Run again under a comma locale by SaidaTelaVirgula.
        if (qEnvironmentVariableIsSet("QUEP_TESTE_VIRGULA")) {
            // The comma run checks that the locale really took effect; otherwise it would pass
            // with the dot and prove nothing.
            ASSERT_EQ(conv::decimalSeparator(), QLatin1Char(','));
        }
        // Every text key from Msg001 to Msg218 maps to itself, so captions and messages show their
        // keys, which the tests compare, as in "Msg184 1".
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        // Port 1 at 9600,n,8,2 on an RS-485 link (485) to address 1. gPrtCnf at 1 marks the port
        // as configured; at 0 the screen opens no usable port, as
        // Rs485AsksNothingAndAnUnconfiguredPortOpensNothing shows.
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
        // The access file and the configuration word give the level at which "Configurar" is
        // enabled, as ConfigurarIsForTheFactoryAndConfigurationWords checks.
        gravarAcessoTeste(dir.path());
        st.gSenha = palavraTeste(QStringLiteral("configuracao"));
        // A screen disables the main window while it is open, and the tests check that closing it
        // enables the window again.
        st.janelaPrincipal = &main;
        main.show();
        ClassicFixtures::roq30(bus->add(1));
        // The image as a read of that ROQ30 leaves it.
        st.gIpm = 100;
        st.gUnIpm = 95;
        st.gUpm = 13.8;
        st.gUnUpm = 107;
        st.gTRcnf = 1;
        // 1500 is the pulse value the pulse tests start from and expect to keep when nothing is
        // typed.
        st.gSpl = 1500;
    }
    void TearDown() override
    {
        // The open screen is closed, every screen still listed in st.telas is deleted, and
        // deferred deletes are flushed, so no screen outlives the fixture's state and bus.
        fechar();
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmSdOc* abrir(int n)
    {
        // Any number other than 1 to 3 opens output 4.
        switch (n) {
        case 1: tela = Screen::mostrar<frmSdOc1>(st); break;
        case 2: tela = Screen::mostrar<frmSdOc2>(st); break;
        case 3: tela = Screen::mostrar<frmSdOc3>(st); break;
        default: tela = Screen::mostrar<frmSdOc4>(st); break;
        }
        return tela;
    }
    void fechar()
    {
        // close() leads to a deferred delete, and flushing it makes tela null, which tests check
        // after fechar().
        if (tela)
            tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void gravar(int n, const Registro& r)
    {
        // The pointers follow record order, so field f is stored as DigOutField(f).
        const Valor* v[] = {&r.vr, &r.md, &r.prSnl, &r.spMx, &r.spMn, &r.tpPrt, &r.tpAts, &r.hst, &r.vrVc, &r.lmIf};
        for (int f = 0; f < 10; ++f)
            st.digOut(n, DigOutField(f)) = *v[f];
    }
    QStringList registro(int n) const
    {
        QStringList out;
        for (int f = 0; f < 10; ++f) {
            const Valor& v = st.digOut(n, DigOutField(f));
            // "unset" keeps an unset field apart from one holding 0 when records are compared as
            // text.
            out << (v.isUnset() ? QStringLiteral("unset") : v.toText());
        }
        return out;
    }
    // The example record: maximum on the phase 1 current.
    static Registro exemplo()
    {
        // Read in Registro order: code 112, mode 1, signal 1, set points 80 and 0, times 10 and 5,
        // hysteresis 2.5, list 0 and limit 120. ShowsTheStoredRecord checks each of them on
        // screen.
        return {112, 1, 1, 80, 0, 10, 5, 2.5, 0, 120};
    }
    SimInstrument& inst() { return *bus->instrument(1); }
    // The instrument holds this block for an output, in RAM and configuration
    // memory, and "Ler configuração" has read the instrument into the image.
    void lerComBloco(int ram, int ee, const QByteArray& bloco)
    {
        // Both memories get the block, so a write that puts back the same bytes leaves both of
        // them unchanged.
        inst().setRam(ram, bloco);
        inst().setEeprom(ee, bloco);
        // Opening frmLcnf reads the instrument into st, and the assert on messages stops the test
        // if that read reported a failure.
        QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(leitura);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
        leitura->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The read's requests and writes are forgotten, so only the output screen's frames are
        // counted afterwards.
        inst().clearRecords();
    }
    const frmSdOc::Membros& m() const { return tela->membros(); }
    // As the tests show, a unit value is percent / 100 × 16384 / mEscala. At 163.84 (16384 / 100),
    // 80 % of I1 shows as 80, and at 0 there is no unit value.
    double escala() const { return tela->membros().mEscala; }
    // Frames the instrument heard, without the address query.
    QList<QByteArray> quadros()
    {
        QList<QByteArray> out;
        // The address query is the four-byte frame checked in
        // OpensOnAnRs232LinkAtTheInstrumentsAddress, and the size test leaves it out.
        for (const auto& r : inst().requests())
            if (r.frame.size() > 4)
                out << r.frame;
        return out;
    }

    // vc is declared first, so the virtual clock exists before the bus, ports and dialogs are
    // built and is destroyed after them.
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    // Ports that screens open are connected to this bus.
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    QMainWindow main;
    // tela is a QPointer so that it turns null once the screen is deleted.
    QPointer<frmSdOc> tela;
};

// ------------------------------------------------------------------- opening

TEST_F(SaidaTela, OpensOnAnRs232LinkAtTheInstrumentsAddress)
{
    // Moving the ROQ30 to address 7 while st says 1 shows the RS-232 address query finding the
    // instrument's real address.
    bus->remove(1);
    ClassicFixtures::roq30(bus->add(7));
    st.gTpCmn = 232;
    gravar(1, exemplo());
    abrir(1);
    EXPECT_EQ(st.gEndereco, 7);
    // The first frame the instrument hears is the four-byte address query.
    EXPECT_EQ(bus->instrument(7)->requests().front().frame, bytes({0, 65, 193, 128}));
    EXPECT_FALSE(main.isEnabled());
    // The title is key Msg184 followed by the output number.
    EXPECT_EQ(tela->windowTitle(), "Msg184 1");
    EXPECT_EQ(tela->optSd1[0]->text(), "Msg055  Msg158");
    EXPECT_EQ(tela->Frame2->title(), "Msg055");
    EXPECT_EQ(tela->Frame6->title(), "Msg151");
    EXPECT_EQ(tela->cmdCnf->text(), "Msg020");
    // With list 0 stored, the 37-row single-phase list is shown.
    EXPECT_EQ(tela->cmbSdA1->count(), 37);
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    // Control-array widgets keep names such as "lblGdEnt(1)", so findChild by that name reaches
    // the same widget as the array.
    EXPECT_EQ(tela->findChild<QWidget*>("lblGdEnt(1)"), tela->lblGdEnt[1]);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    fechar();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(tela);
}

TEST_F(SaidaTela, AFailedAddressQueryEndsTheOpeningAndLeavesConfigurarDisabled)
{
    struct Caso {
        const char* nome;
        std::function<void()> falha;
        const char* mensagem;
    };
    // Each case breaks the RS-232 address query in a different way. All of them must end the
    // opening in the same way and differ only in the message, and a bad CRC gives no message at
    // all.
    const Caso casos[] = {
        {"no reply", [this] { SimFaults f; f.noReply = true; inst().setFaults(f); },
         "Instrumento não responde InBufferCount  0"},
        {"bad CRC", [this] { SimFaults f; f.badCrc = true; inst().setFaults(f); }, nullptr},
        {"address 0", [this] { bus->remove(1); bus->add(0); }, "Instrumento não responde InBufferCount  5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        st.gTpCmn = 232;
        st.gEndereco = 1;
        gravar(1, exemplo());
        // The failure is set up after gravar, so a record is stored, yet the checks below show it
        // is not displayed.
        c.falha();
        abrir(1);
        EXPECT_EQ(st.gEndereco, 1);
        EXPECT_FALSE(tela->cmdCnf->isEnabled());
        // The title stays the literal design caption instead of the Msg184 key text.
        EXPECT_EQ(tela->windowTitle(), QString::fromUtf8("Configuração da saida digital 1"));
        EXPECT_EQ(tela->cmbSdA1->count(), 0);
        EXPECT_FALSE(tela->chkMx->isChecked());
        EXPECT_TRUE(tela->optSd1[0]->isChecked());
        EXPECT_TRUE(tela->txtSpMxP->text().isEmpty());
        EXPECT_TRUE(tela->optGSp[2]->isChecked());   // the pulse range was set before
        EXPECT_FALSE(main.isEnabled());
        if (c.mensagem) {
            ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
            EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dlg->lastMsg().title, "Aviso");
        } else {
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        }
        fechar();
        EXPECT_TRUE(main.isEnabled());
        // Resets for the next case: clears the dialogs, removes any instrument at address 0 and
        // adds a ROQ30 at address 1 again.
        dlg->clear();
        bus->remove(0);
        ClassicFixtures::roq30(bus->add(1));
    }
}

TEST_F(SaidaTela, Rs485AsksNothingAndAnUnconfiguredPortOpensNothing)
{
    st.gEndereco = 3;
    bus->remove(1);
    ClassicFixtures::roq30(bus->add(3));
    abrir(1);
    // On RS-485 no address query is sent and gEndereco keeps 3.
    EXPECT_TRUE(bus->instrument(3)->requests().empty());
    EXPECT_EQ(st.gEndereco, 3);
    ASSERT_TRUE(ports.last());
    EXPECT_TRUE(ports.last()->isOpen());
    // The port opens with the gParCom settings as given.
    EXPECT_EQ(ports.last()->settingsText(), "9600,n,8,2");
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    fechar();

    // With gPrtCnf at 0 the port is not configured. The factory word rules out the access level as
    // the reason cmdCnf is disabled.
    st.gPrtCnf = 0;
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));
    const int feitas = ports.made();
    gravar(3, exemplo());
    abrir(3);
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_TRUE(tela->chkMx->isChecked());   // the record is shown
    // Either no new port was made or the one made is not open.
    EXPECT_TRUE(ports.made() == feitas || !ports.last()->isOpen());
    // With no open port, "Configurar" ends at once with Ocupada.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Ocupada);
}

TEST_F(SaidaTela, ConfigurarIsForTheFactoryAndConfigurationWords)
{
    // The words are compared case-sensitively, so the upper-cased configuration word is refused,
    // and so are the calibration word and an empty word.
    const std::pair<QString, bool> casos[] = {
        {palavraTeste(QStringLiteral("fabrica")), true},
        {palavraTeste(QStringLiteral("configuracao")), true},
        {palavraTeste(QStringLiteral("configuracao")).toUpper(), false},
        {palavraTeste(QStringLiteral("calibracao")), false},
        {QString(), false},
    };
    for (const auto& [palavra, habilitado] : casos) {
        SCOPED_TRACE(palavra.toStdString());
        st.gSenha = palavra;
        abrir(4);
        EXPECT_EQ(tela->cmdCnf->isEnabled(), habilitado);
        fechar();
    }
}

TEST_F(SaidaTela, APortThatCannotBeOpenedShowsTheRecordButCannotWrite)
{
    // The port refuses to open as already open. One message is shown and the stored record is
    // still displayed, but the screen cannot write.
    ports.setOpenError(PortError::AlreadyOpen);
    st.gTpCmn = 232;
    gravar(2, exemplo());
    abrir(2);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_FALSE(tela->cmdCnf->isEnabled());
    EXPECT_TRUE(tela->chkMx->isChecked());
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), 0);
}

// ----------------------------------------------------- showing the record

TEST_F(SaidaTela, ShowsTheStoredRecord)
{
    gravar(1, exemplo());
    abrir(1);
    EXPECT_TRUE(tela->chkMx->isChecked());
    EXPECT_FALSE(tela->chkMn->isChecked());
    // Mode 1 checks only maximum, signal 1 picks the second option, list 0 picks the first list,
    // and code 112 selects row 0.
    EXPECT_TRUE(tela->optSd1[1]->isChecked());
    EXPECT_TRUE(tela->optVrVc[0]->isChecked());
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), 0);
    // Percent boxes show one decimal, while the time boxes show whole numbers.
    EXPECT_EQ(tela->txtSpMxP->text(), dec("80.0"));
    EXPECT_EQ(tela->txtSpMnP->text(), dec("0.0"));
    EXPECT_EQ(tela->txtHst->text(), dec("2.5"));
    EXPECT_EQ(tela->txtTpAts->text(), "5");
    EXPECT_EQ(tela->txtLmIf->text(), dec("120.0"));
    EXPECT_EQ(tela->txtTpPrt->text(), "10");
    EXPECT_TRUE(tela->optPrSnl[1]->isChecked());
    // 80 % of 100 A; the limit group is usable with "Máximo".
    EXPECT_EQ(tela->txtSpMxE->text(), "80");
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "A");
    EXPECT_TRUE(tela->txtLmIf->isEnabled());
    EXPECT_TRUE(tela->txtSpMxE->isEnabled());
    // After showing, the members hold the record's numbers, which "Configurar" writes.
    EXPECT_EQ(m().mMd, 1);
    EXPECT_EQ(m().mPrSnl, 1);
    EXPECT_DOUBLE_EQ(m().mLmIf.toNumber(), 120);
    EXPECT_DOUBLE_EQ(m().mTpPrt.toNumber(), 10);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(SaidaTela, CodeZeroIsNoStoredConfigurationAndShownValuesKeepOneDecimal)
{
    Registro r = exemplo();
    r.vr = 0;
    gravar(3, r);
    abrir(3);
    EXPECT_FALSE(tela->chkMx->isChecked());
    EXPECT_TRUE(tela->txtSpMxP->text().isEmpty());
    EXPECT_EQ(tela->cmbSdA1->count(), 37);
    // With no code there is no variable, so the scale stays 0 and the unit boxes have nothing to
    // convert.
    EXPECT_EQ(escala(), 0);
    fechar();

    // A set point read from an instrument (counts x 100 / 16384) is shown
    // with one decimal; the box stands for the stored value until edited.
    r = exemplo();
    // 2048 × 100 / 16384 is exactly 12.5, so this is one count more (2049 counts), which the box
    // shows as 12.5.
    r.spMx = 12.5 + 100.0 / 16384;
    r.hst = 3.125;
    gravar(3, r);
    abrir(3);
    EXPECT_EQ(tela->txtSpMxP->text(), dec("12.5"));
    // 3.125 shows as 3.1 while the member keeps 3.125, so an unchanged box writes back the value
    // that was read.
    EXPECT_EQ(tela->txtHst->text(), dec("3.1"));
    EXPECT_DOUBLE_EQ(m().mSpMx.toNumber(), 12.5 + 100.0 / 16384);
    EXPECT_DOUBLE_EQ(m().mHst.toNumber(), 3.125);
    tela->txtHst->setText(dec("3.2"));
    // Editing the box replaces the stored number with the typed one.
    EXPECT_DOUBLE_EQ(m().mHst.toNumber(), 3.2);
}

TEST_F(SaidaTela, StoredListsAndCodesPickTheirRow)
{
    // Each case gives the stored list and code, whether the three-phase option is checked, the row
    // found (-1 for none), the scale and the second unit label. 16384 / 1380 uses 1380 = 100 ×
    // 13.8, the current and voltage set in SetUp.
    const struct {
        Valor vrVc;
        int vr;
        bool trifasica;
        int linha;
        double escala;
        const char* unidade;
    } casos[] = {
        {1, 98, true, 9, 163.84, "%"},
        {0, 98, false, 36, 163.84, ""},
        {0, 118, false, -1, 163.84, ""},   // no row carries 118
        {2, 112, false, -1, 163.84, ""},   // no list 2: no option, no row
        {1, 120, true, 4, 16384 / 1380.0, "kW"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vr);
        Registro r = exemplo();
        r.vrVc = c.vrVc;
        r.vr = c.vr;
        gravar(1, r);
        abrir(1);
        EXPECT_EQ(tela->optVrVc[1]->isChecked(), c.trifasica);
        // The three-phase list has 10 rows and the other list has 37. A list number with no option
        // of its own gets the 37 rows.
        EXPECT_EQ(tela->cmbSdA1->count(), c.trifasica ? 10 : 37);
        EXPECT_EQ(tela->cmbSdA1->currentIndex(), c.linha);
        // Even with no row found, the scale stays 163.84 (16384 / 100).
        EXPECT_NEAR(escala(), c.escala, 1e-9);
        EXPECT_EQ(m().mVr, c.vr);
        EXPECT_EQ(tela->lblGdEnt[1]->text(), QString::fromLatin1(c.unidade));
        fechar();
    }
}

TEST_F(SaidaTela, PulseValueShownInTheUnitThatFitsIt)
{
    // The unit is chosen by size: below 1000 the factor is 1, from 1000 it is 1000, and from a
    // million it is a million. The box shows three places, so 12345678 / 1000000 = 12.345678 shows
    // as 12.346.
    const struct {
        double gSpl;
        int opcao;
        const char* texto;
        double fator;
    } casos[] = {
        {999, 0, "999.000", 1},
        {1000, 1, "1.000", 1000},
        {1000000, 2, "1.000", 1000000},
        {1000001, 2, "1.000", 1000000},
        {12345678, 2, "12.346", 1000000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gSpl);
        st.gSpl = c.gSpl;
        gravar(2, exemplo());
        abrir(2);
        EXPECT_TRUE(tela->optGSp[std::size_t(c.opcao)]->isChecked());
        EXPECT_EQ(tela->txtSpl->text(), dec(c.texto));
        EXPECT_EQ(m().mFtSpl, c.fator);
        EXPECT_EQ(st.gSpl, c.gSpl);   // the box stands for the stored value
        fechar();
    }
    // Typed, the box gives its own number.
    st.gSpl = 12345678;
    gravar(1, exemplo());
    abrir(1);
    ASSERT_EQ(tela->txtSpl->text(), dec("12.346"));
    tela->txtSpl->setText(dec("12.3465"));
    // 12.3465 × 1000000 = 12346500 is stored; the rounded text that was shown is not kept.
    EXPECT_DOUBLE_EQ(st.gSpl.toNumber(), 12346500);
    fechar();
    // A negative value is not shown; the range's unit stays chosen.
    st.gSpl = -5;
    gravar(1, exemplo());
    abrir(1);
    EXPECT_TRUE(tela->txtSpl->text().isEmpty());
    // The third option comes from the range of SetUp's nominal power, not from the value, as
    // ThePulseRangeFitsTheNominalPower shows for the same image.
    EXPECT_TRUE(tela->optGSp[2]->isChecked());
    EXPECT_EQ(st.gSpl, -5);
}

TEST_F(SaidaTela, ThePulseRangeFitsTheNominalPower)
{
    // The upper end of each caption is three times current times voltage: 3 × 5 × 220 = 3300 (3.3
    // kW/h), 3 × 1 × 100 = 300 W/h, and 3 × 100 × 13.8 = 4140 (4.14 MW/h).
    const struct {
        double ipm, upm;
        int unU;
        const char* legenda;
        int opcao;
    } casos[] = {
        {5, 220, 95, " .001 kW/h . . .  3.3 kW/h ", 1},
        {1, 100, 95, " 1 W/h . . .  300 W/h ", 0},
        {100, 13.8, 107, " .000828 MW/h . . .  4.14 MW/h ", 2},
    };
    for (const auto& c : casos) {
        st.gIpm = c.ipm;
        st.gUpm = c.upm;
        st.gUnUpm = c.unU;
        abrir(1);
        // The caption is key Msg071, then a carriage return, then the range.
        EXPECT_EQ(tela->lblSpl->text(), "Msg071" + QString(QChar(13)) + c.legenda);
        EXPECT_TRUE(tela->optGSp[std::size_t(c.opcao)]->isChecked());
        fechar();
    }
    // Without primary values in known units the design caption stays.
    st.gUnUpm = 200;
    abrir(1);
    EXPECT_EQ(tela->lblSpl->text(), QString::fromUtf8("Valor da saída pulso   de 20kW a 500kW"));
    // With no known unit, none of the three range options is checked.
    EXPECT_FALSE(tela->optGSp[0]->isChecked() || tela->optGSp[1]->isChecked() || tela->optGSp[2]->isChecked());
    fechar();
    // Above 7.5 GW: a warning, and the range still shown.
    st.gIpm = 10;
    st.gUnIpm = 107;
    st.gUpm = 500;
    st.gUnUpm = 107;
    abrir(2);
    // The warning uses key Msg088 with title Msg082, and the range is still chosen.
    EXPECT_EQ(dlg->lastMsg().text, "Msg088");
    EXPECT_EQ(dlg->lastMsg().title, "Msg082");
    EXPECT_TRUE(tela->optGSp[2]->isChecked());
}

TEST_F(SaidaTela, OutputTwoFillsItsListOnlyWithAStoredRecord)
{
    // Without a record, output 2 leaves its list empty until the alarm option and a list option
    // are clicked. Even then no row is selected and mVr stays unset.
    abrir(2);
    EXPECT_EQ(tela->cmbSdA1->count(), 0);
    tela->optSd1[1]->click();
    tela->optVrVc[1]->click();
    EXPECT_EQ(tela->cmbSdA1->count(), 10);
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), -1);
    EXPECT_TRUE(m().mVr.isUnset());
    fechar();

    // Output 1 fills its 37 rows even without a record, with nothing selected.
    abrir(1);
    EXPECT_EQ(tela->cmbSdA1->count(), 37);
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), -1);
    fechar();

    gravar(2, exemplo());
    abrir(2);
    EXPECT_EQ(tela->cmbSdA1->count(), 37);
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), 0);
    // The energy pulse caption key depends on the output: Msg158 on output 1 and Msg159 on output
    // 2.
    EXPECT_EQ(tela->optSd1[0]->text(), "Msg055  Msg159");
}

TEST_F(SaidaTela, AStoredEnergyPulseRecordKeepsEveryAlarmControlDisabled)
{
    for (int saida : {1, 2}) {
        SCOPED_TRACE(saida);
        Registro r = exemplo();
        r.md = 0;   // energy pulse, with a stored variable row
        gravar(saida, r);
        abrir(saida);
        ASSERT_TRUE(tela->optSd1[0]->isChecked());
        // The stored row stays selected even though the list and every alarm control are disabled.
        EXPECT_EQ(tela->cmbSdA1->currentIndex(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{tela->Frame5, tela->Frame1, tela->Frame4, tela->Frame6,
                                                          tela->chkMx, tela->chkMn, tela->optPrSnl[0],
                                                          tela->optPrSnl[1], tela->txtSpMxP, tela->txtHst,
                                                          tela->txtTpAts, tela->cmbSdA1})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(m().mMd, 0);
        // Choosing the alarm option enables the variable, the row's set points.
        tela->optSd1[1]->click();
        EXPECT_TRUE(tela->cmbSdA1->isEnabled());
        fechar();
    }
}

// ------------------------------------------------------------- the variable

TEST_F(SaidaTela, ChoosingARowSetsCodeScaleAndUnits)
{
    abrir(1);
    // The alarm option enables the list, and the set-point boxes wait for a row.
    tela->optSd1[1]->click();
    EXPECT_TRUE(tela->cmbSdA1->isEnabled());
    EXPECT_FALSE(tela->txtSpMxP->isEnabled());   // only once a row is chosen
    tela->cmbSdA1->setCurrentIndex(12);   // Cos Phi T
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is
    // emitted here by hand to run the screen's row handler.
    emit tela->cmbSdA1->activated(12);
    EXPECT_EQ(m().mVr, 150);
    // A scale of 16384 makes 50 % come out as 50 / 100 × 16384 / 16384 = 0.5.
    EXPECT_DOUBLE_EQ(escala(), 16384);
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "[ ]");
    EXPECT_EQ(tela->lblGdEnt[1]->text(), "[ ]");
    EXPECT_TRUE(tela->txtSpMxP->isEnabled());
    EXPECT_TRUE(tela->optPrSnl[1]->isEnabled());
    // The limit box stays disabled because maximum is not checked.
    EXPECT_FALSE(tela->txtLmIf->isEnabled());   // the limit group follows "Máximo"
    tela->txtSpMxP->setText("50");
    EXPECT_EQ(tela->txtSpMxE->text(), dec("0.5"));

    // Frequency: 50 % is 50 Hz; the unit boxes follow the new scale.
    tela->cmbSdA1->setCurrentIndex(25);
    emit tela->cmbSdA1->activated(25);
    EXPECT_EQ(tela->txtSpMxE->text(), "50");
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "Hz");
    // An angle: 50 % is 180 degrees.
    tela->cmbSdA1->setCurrentIndex(33);
    emit tela->cmbSdA1->activated(33);
    EXPECT_EQ(tela->txtSpMxE->text(), "180");
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "Graus");

    // Another list keeps the code and the units until a row is chosen.
    tela->cmbSdA1->setCurrentIndex(1);
    emit tela->cmbSdA1->activated(1);
    // Switching to the three-phase list keeps code 114 from row 1 and its units, with no row
    // selected.
    tela->optVrVc[1]->click();
    EXPECT_EQ(m().mVr, 114);
    EXPECT_EQ(m().mVrVc, 1);
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "A");
    EXPECT_EQ(tela->cmbSdA1->count(), 10);
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), -1);
}

TEST_F(SaidaTela, OutputFourScalesItsCurrentRowsOnFive)
{
    // Output 3 scales current on gIpm's 100. Output 4 always scales it on 5, whatever gIpm holds,
    // and only its label follows gUnIpm.
    const struct {
        int saida;
        Valor unidade;
        const char* e50;
        const char* rotulo;
    } casos[] = {
        {3, 95, "50", "A"},
        {4, 95, "2.5", "A"},
        {4, 107, "2.5", "kA"},
        {4, 0, "2.5", "A"},   // no primary values: still a scale of 3276.8
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.saida);
        st.gUnIpm = c.unidade;
        Registro r = exemplo();
        r.spMx = 50;
        gravar(c.saida, r);
        abrir(c.saida);
        EXPECT_EQ(tela->txtSpMxE->text(), dec(c.e50));
        EXPECT_EQ(tela->lblGdEnt[0]->text(), QString::fromLatin1(c.rotulo));
        EXPECT_EQ(m().mVr, 112);
        if (c.saida == 4) {
            // 16384 / 5 = 3276.8, so 50 % is 50 / 100 × 16384 / 3276.8 = 2.5.
            EXPECT_DOUBLE_EQ(escala(), 3276.8);
        }
        fechar();
    }
    // Typed in the unit box: 2.5 A is 50 % on output 4 and 2.5 % on output 3.
    for (int saida : {3, 4}) {
        st.gUnIpm = 95;
        gravar(saida, exemplo());
        abrir(saida);
        tela->txtSpMxE->setText(dec("2.5"));
        // 2.5 typed in the unit box is 2.5 / 5 = 50 % on output 4 and 2.5 / 100 = 2.5 % on output
        // 3.
        EXPECT_NEAR(m().mSpMx.toNumber(), saida == 4 ? 50 : 2.5, 1e-9);
        fechar();
    }
    // The power rows are as on output 3.
    Registro r = exemplo();
    r.vr = 120;
    r.spMx = 50;
    gravar(4, r);
    abrir(4);
    // 50 % of 1380 kW is 690, the same nominal output 3 uses.
    EXPECT_EQ(tela->txtSpMxE->text(), "690");
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "kW");
}

TEST_F(SaidaTela, ARowWithoutANominalHasNoScaleButStoresPercents)
{
    st.gUnUpm = 200;   // an unknown voltage unit
    abrir(1);
    tela->optSd1[1]->click();
    tela->cmbSdA1->setCurrentIndex(3);   // phase voltage 1
    emit tela->cmbSdA1->activated(3);
    EXPECT_EQ(m().mVr, 100);
    // An unknown voltage unit gives no nominal, so the scale is 0 and the unit box is disabled,
    // but the unit label still reads V.
    EXPECT_EQ(escala(), 0);
    EXPECT_EQ(tela->lblGdEnt[0]->text(), "V");
    EXPECT_FALSE(tela->txtSpMxE->isEnabled());
    tela->txtSpMxP->setText("50");
    // The percent is still stored, and the unit box stays empty.
    EXPECT_DOUBLE_EQ(m().mSpMx.toNumber(), 50);
    EXPECT_TRUE(tela->txtSpMxE->text().isEmpty());
    tela->chkMx->click();
    EXPECT_TRUE(tela->txtLmIf->isEnabled());
    // Checking maximum enables the limit's percent box but not its unit box, since there is no
    // scale.
    EXPECT_FALSE(tela->txtLmIfE->isEnabled());
    // A row with a fixed nominal brings the unit boxes back.
    tela->cmbSdA1->setCurrentIndex(25);
    emit tela->cmbSdA1->activated(25);
    EXPECT_TRUE(tela->txtSpMxE->isEnabled());
    EXPECT_TRUE(tela->txtLmIfE->isEnabled());
    EXPECT_EQ(tela->txtSpMxE->text(), "50");
}

// ----------------------------------------------------------- the entry boxes

TEST_F(SaidaTela, PercentAndUnitBoxesRewriteEachOther)
{
    // gIpm 5 with code 112 and mode 3 gives a scale of 16384 / 5 = 3276.8, so 50 % is 2.5 A and 8
    // A is 8 / 5 = 160 %.
    st.gIpm = 5;
    gravar(1, Registro{112, 3, 0, 0, 0, 0, 0, 0, 0, 0});
    abrir(1);
    ASSERT_DOUBLE_EQ(escala(), 16384 / 5.0);
    tela->txtSpMxP->setText("50");
    EXPECT_DOUBLE_EQ(m().mSpMx.toNumber(), 50);
    EXPECT_EQ(tela->txtSpMxE->text(), dec("2.5"));
    tela->txtSpMxE->setText("8");
    EXPECT_EQ(tela->txtSpMxP->text(), "160");
    EXPECT_DOUBLE_EQ(m().mSpMx.toNumber(), 160);
    EXPECT_EQ(tela->txtSpMxE->text(), "8");
    tela->txtSpMxE->setText("10");   // 200 %
    // 200 % is past the 180 % bound, so the percent box is emptied and 0 is stored, while the unit
    // box keeps what was typed.
    EXPECT_TRUE(tela->txtSpMxP->text().isEmpty());
    EXPECT_EQ(m().mSpMx, 0);
    EXPECT_EQ(tela->txtSpMxE->text(), "10");

    // Bounds, refusals (box emptied, 0 stored, the unit box "0") and the comma.
    const struct {
        QLineEdit* caixa;
        const char* texto;
        bool aceito;
        double valor;
    } casos[] = {
        {tela->txtSpMxP, "180", true, 180},     {tela->txtSpMxP, "-180", true, -180},
        {tela->txtSpMxP, "180.01", false, 0},   {tela->txtSpMnP, "-181", false, 0},
        {tela->txtSpMnP, "-20", true, -20},     {tela->txtHst, "-20", false, 0},
        {tela->txtHst, "0", true, 0},           {tela->txtHst, "100", true, 100},
        {tela->txtHst, "100.5", false, 0},      {tela->txtLmIf, "199.99", true, 199.99},
        {tela->txtLmIf, "-199.99", true, -199.99}, {tela->txtLmIf, "200", false, 0},
        {tela->txtLmIf, "-500", false, 0},      {tela->txtLmIf, "1e400", false, 0},
        {tela->txtSpMxP, "12,5", true, 12.5},   {tela->txtHst, "12.5", true, 12.5},
        {tela->txtTpAts, "-2,5", true, -2.5},   {tela->txtTpAts, "40000", false, 0},
        {tela->txtTpPrt, "32767", true, 32767}, {tela->txtTpPrt, "-32768", false, 0},
    };
    // Each box maps to the member it sets and to its unit box; the two time boxes have no unit
    // box.
    const std::map<QLineEdit*, std::pair<Valor frmSdOc::Membros::*, QLineEdit*>> estado = {
        {tela->txtSpMxP, {&frmSdOc::Membros::mSpMx, tela->txtSpMxE}},
        {tela->txtSpMnP, {&frmSdOc::Membros::mSpMn, tela->txtSpMnE}},
        {tela->txtHst, {&frmSdOc::Membros::mHst, tela->txtHstE}},
        {tela->txtLmIf, {&frmSdOc::Membros::mLmIf, tela->txtLmIfE}},
        {tela->txtTpAts, {&frmSdOc::Membros::mTpAts, nullptr}},
        {tela->txtTpPrt, {&frmSdOc::Membros::mTpPrt, nullptr}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Typing "1" first makes the member nonzero, so a refusal visibly stores 0 instead of
        // leaving an earlier 0 in place.
        c.caixa->setText(QStringLiteral("1"));
        c.caixa->setText(QString::fromLatin1(c.texto));
        const auto& [membro, unidade] = estado.at(c.caixa);
        EXPECT_DOUBLE_EQ((m().*membro).toNumber(), c.valor);
        EXPECT_EQ(c.caixa->text().isEmpty(), !c.aceito);
        // A refused text empties its box and sets its unit box to "0".
        if (unidade && !c.aceito) {
            EXPECT_EQ(unidade->text(), "0");
        }
    }
}

TEST_F(SaidaTela, ModeFollowsTheCheckBoxesAndTheLimitGroupFollowsMaximum)
{
    // Maximum counts 1 and minimum counts 2. Starting from 3, unchecking maximum gives 2,
    // unchecking minimum gives 0, and checking maximum gives 1.
    gravar(1, Registro{112, 3, 0, 50, -50, 10, 5, 2, 0, 120});
    abrir(1);
    EXPECT_EQ(m().mMd, 3);
    tela->chkMx->click();
    EXPECT_EQ(m().mMd, 2);
    // Without maximum, the limit group Frame4 and txtLmIf are disabled.
    EXPECT_FALSE(tela->Frame4->isEnabled());
    EXPECT_FALSE(tela->txtLmIf->isEnabled());
    tela->chkMn->click();
    EXPECT_EQ(m().mMd, 0);
    tela->chkMx->click();
    EXPECT_EQ(m().mMd, 1);
    EXPECT_TRUE(tela->txtLmIf->isEnabled());
    // The boxes keep their texts through the toggles, so nothing typed is lost.
    EXPECT_EQ(tela->txtLmIf->text(), dec("120.0"));
    EXPECT_EQ(tela->txtTpPrt->text(), "10");

    // Energy pulse disables every alarm control and gives mode 0; the alarm
    // takes the mode of the check boxes again at once.
    tela->optSd1[0]->click();
    EXPECT_EQ(m().mMd, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{tela->Frame6, tela->cmbSdA1, tela->txtSpMxP, tela->chkMx,
                                                      tela->optPrSnl[0], tela->txtLmIf, tela->txtTpAts})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(tela->txtSpl->isEnabled());
    // Energy pulse keeps the check boxes' states, which give mode 1 again as soon as the alarm
    // option returns.
    EXPECT_TRUE(tela->chkMx->isChecked());
    tela->optSd1[1]->click();
    EXPECT_EQ(m().mMd, 1);
    EXPECT_TRUE(tela->cmbSdA1->isEnabled());
    EXPECT_FALSE(tela->txtSpMxP->isEnabled());   // until a row is chosen
    tela->cmbSdA1->setCurrentIndex(2);
    emit tela->cmbSdA1->activated(2);
    tela->optPrSnl[1]->click();
    EXPECT_EQ(m().mPrSnl, 1);
    EXPECT_EQ(m().mVr, 116);
}

TEST_F(SaidaTela, ThePulseBoxChangesTheSharedValueOnlyWithAUnit)
{
    // No primary values: no unit is chosen, so typing changes nothing.
    st.gUnIpm = Valor();
    abrir(1);
    tela->txtSpl->setText("7");
    // With no range option chosen, typing leaves the shared value at 1500.
    EXPECT_EQ(st.gSpl, 1500);
    tela->optGSp[1]->click();
    EXPECT_EQ(st.gSpl, 1500);   // a unit alone changes nothing
    tela->txtSpl->setText(dec("1.7"));
    // With option 1 the typed 1.7 becomes 1.7 × 1000 = 1700.
    EXPECT_EQ(st.gSpl, 1700);
    tela->txtSpl->setText(dec("2.5"));
    EXPECT_EQ(st.gSpl, 2500);
    tela->txtSpl->clear();   // an emptied box leaves the value
    // Clearing the box does not reset the value to zero.
    EXPECT_EQ(st.gSpl, 2500);
    tela->txtSpl->setText("3");
    fechar();
    EXPECT_EQ(st.gSpl, 3000);   // kept after "&Fechar"
}

// ------------------------------------------------------------------ writing

TEST_F(SaidaTela, ConfigurarWritesTheBlockAndThePulseValue)
{
    // List 1 with code 100 selects row 1 of the three-phase list.
    gravar(1, Registro{100, 1, 0, 100, 0, 5, 2, 1, 1, 120});
    abrir(1);
    ASSERT_EQ(tela->cmbSdA1->currentIndex(), 1);   // phase voltage, three-phase list
    const QByteArray eeAntes = inst().eeprom();
    const QByteArray ramAntes = inst().ram();
    const qint64 t0 = vc.clock.nowMs();

    // Escrita means every frame was acknowledged. The screen then closes itself and is deleted on
    // the flush below.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_TRUE(main.isEnabled());

    const QByteArray bloco = bytes({100, 1, 0, 64, 0, 0, 0, 0, 5, 0, 2, 0, 163, 1, 76, 204});
    const auto& req = inst().requests();
    // Three frames in order: the RAM block, then the configuration-memory block, then the pulse
    // value, as the memory comparisons below confirm.
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0].frame, bytes({1, 68, 62, 16, 0, 16}) + bloco + bytes({246, 189}));
    EXPECT_EQ(req[1].frame, bytes({1, 69, 4, 16, 0, 16}) + bloco + bytes({59, 51}));
    EXPECT_EQ(req[2].frame, bytes({1, 69, 0, 103, 0, 3, 5, 220, 0, 131, 253}));
    // 100 ms after the RAM frame has left (24 bytes at 9600 baud, 11 bits a
    // byte: 27.5 ms); the pulse frame once the block's 8-byte acknowledgement
    // is in (27.5 + 1 + 9.2 ms); the screen closes a second after the pulse
    // value's acknowledgement (12.6 + 1 + 9.2 ms).
    EXPECT_EQ(req[1].atMs - req[0].atMs, 128);
    EXPECT_EQ(req[2].atMs - req[1].atMs, 38);
    EXPECT_EQ(vc.clock.nowMs() - req[2].atMs, 23 + 1000);
    EXPECT_GE(req[0].atMs, t0);

    // Only the block and the pulse value changed.
    QByteArray ee = eeAntes;
    ee.replace(0x0410, 16, bloco);
    ee.replace(103, 3, bytes({5, 220, 0}));
    EXPECT_EQ(inst().eeprom(), ee);
    QByteArray ram = ramAntes;
    ram.replace(0x3E10, 16, bloco);
    EXPECT_EQ(inst().ram(), ram);
    // After the write, the stored record still holds the values that were written.
    EXPECT_EQ(registro(1), QStringList({"100", "1", "0", "100", "0", "5", "2", "1", "1", "120"}));

    // Reopening shows the values again.
    abrir(1);
    EXPECT_EQ(tela->txtSpMxP->text(), dec("100.0"));
    EXPECT_EQ(tela->cmbSdA1->currentIndex(), 1);
    EXPECT_TRUE(tela->optVrVc[1]->isChecked());
}

TEST_F(SaidaTela, EachOutputWritesItsOwnBlocks)
{
    // Each output has its own block addresses in RAM and in configuration memory, and only outputs
    // 1 and 2 send a pulse frame.
    const struct {
        int saida;
        int ram, ee;
        bool pulso;
    } casos[] = {{1, 0x3E10, 0x0410, true}, {2, 0x3E70, 0x0420, true}, {3, 0x3EE0, 0x0430, false},
                 {4, 0x3F40, 0x0440, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.saida);
        inst().clearRecords();
        // Mode 2 (minimum) with a set point of −12.5.
        gravar(c.saida, Registro{98, 2, 1, 0, -12.5, 0, 0, 0, 0, 0});
        // The other output's record is captured to prove the write touches only its own record.
        const QStringList outros = registro(c.saida == 1 ? 2 : 1);
        abrir(c.saida);
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QByteArray bloco = bytes({98, 2, 1, 0, 0, 136, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(inst().ram().mid(c.ram, 16), bloco);
        EXPECT_EQ(inst().eeprom().mid(c.ee, 16), bloco);
        const auto& w = inst().writes();
        ASSERT_EQ(w.size(), c.pulso ? 3u : 2u);
        EXPECT_EQ(w[0].function, 68);
        EXPECT_EQ(w[1].function, 69);
        if (c.pulso) {
            EXPECT_EQ(w[2].start, 103);
        }
        EXPECT_EQ(registro(c.saida == 1 ? 2 : 1), outros);
        EXPECT_EQ(registro(c.saida)[4], "-12.5");
    }
}

TEST_F(SaidaTela, ThePulseFrameGoesOutOnlyWithAValueAboveZero)
{
    // Clearing the pulse box and typing 0 both leave no pulse value above zero.
    const std::function<void(frmSdOc*)> casos[] = {
        [](frmSdOc* t) { t->txtSpl->clear(); },
        [](frmSdOc* t) { t->txtSpl->setText("0"); },
    };
    for (const auto& ajuste : casos) {
        inst().clearRecords();
        const QByteArray pulsoAntes = inst().eeprom().mid(103, 3);
        gravar(2, exemplo());
        abrir(2);
        ajuste(tela);
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
        // Only the two block frames go out, and the pulse bytes at 103 stay as they were.
        EXPECT_EQ(quadros().size(), 2);
        EXPECT_EQ(inst().eeprom().mid(103, 3), pulsoAntes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SaidaTela, AMissingAcknowledgementStopsTheWrite)
{
    const struct {
        int inicio;
        const char* nome;
        int quadros;
    } casos[] = {{0x0410, "Msg184 1", 2}, {103, "Msg071", 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        inst().clearRecords();
        dlg->clear();
        const int inicio = c.inicio;
        // The hook drops the reply to any function-69 frame whose start address, taken from bytes
        // 2 and 3 high byte first, equals inicio.
        inst().setFaultHook([inicio](const QByteArray& fr) -> std::optional<SimFaults> {
            if (std::uint8_t(fr[1]) == 69 && ((std::uint8_t(fr[2]) << 8) | std::uint8_t(fr[3])) == inicio) {
                SimFaults f;
                f.noReply = true;
                return f;
            }
            return std::nullopt;
        });
        gravar(1, exemplo());
        abrir(1);
        tela->txtSpMxP->setText("90");
        // Parou shows one message: Msg044, a newline, then the caption of the part that failed.
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Parou);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "Msg044\n" + QString::fromLatin1(c.nome));
        EXPECT_EQ(quadros().size(), c.quadros);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(tela->cmdCnf->isEnabled());
        EXPECT_EQ(registro(1)[3], "90");   // the record is kept
        fechar();
    }
}

TEST_F(SaidaTela, ValuesThatCannotBeWrittenAreRefusedBeforeAnything)
{
    // These refusals come before any frame is sent: a pulse value too large or too small for the
    // instrument's form (Msg087) and address 0 (Msg083), each under title Msg082.
    const struct {
        const char* nome;
        std::function<void(frmSdOc*)> ajuste;
        const char* chave;
    } casos[] = {
        {"pulse beyond the form", [](frmSdOc* t) { t->txtSpl->setText("1" + QString(43, QLatin1Char('0'))); }, "Msg087"},
        {"pulse too small", [](frmSdOc* t) { t->txtSpl->setText("0." + QString(45, QLatin1Char('0')) + "1"); }, "Msg087"},
        {"address 0", [this](frmSdOc*) { st.gEndereco = 0; }, "Msg083"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        inst().clearRecords();
        dlg->clear();
        st.gEndereco = 1;
        gravar(1, exemplo());
        abrir(1);
        tela->txtSpMxP->setText("90");
        c.ajuste(tela);
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusada);
        EXPECT_EQ(dlg->lastMsg().text, QString::fromLatin1(c.chave));
        EXPECT_EQ(dlg->lastMsg().title, "Msg082");
        EXPECT_TRUE(inst().requests().empty());
        // A refusal leaves the record at 80, unlike the stopped write above, which kept the typed
        // 90.
        EXPECT_EQ(registro(1)[3], "80");
        fechar();
    }
    // A stored code no byte can carry.
    st.gEndereco = 1;
    Registro r = exemplo();
    // 300 is above 255, so it fits no byte.
    r.vr = 300;
    gravar(3, r);
    abrir(3);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusada);
    EXPECT_EQ(dlg->lastMsg().text, "Msg087");
}

// The four outputs at a shared address that is no instrument's: nothing is
// written, and the screen's refusal says why.
TEST_F(SaidaTela, NoInstrumentAddressWritesNothing)
{
    // The bus state is captured to prove that no address in kEnderecos changes any instrument.
    const QString antes = bus->stateText();
    for (int n = 1; n <= 4; ++n) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("output %1 at %2").arg(n).arg(a).toStdString());
            dlg->clear();
            st.gEndereco = a;
            gravar(n, exemplo());
            abrir(n);
            EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusada);
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            // The refusal must name the address, either in a dialog or in the status panel, under
            // Msg083 or Msg044.
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, "Msg083", "Msg044"));
            EXPECT_EQ(registro(n)[0], "112");
            fechar();
        }
    }
}

TEST_F(SaidaTela, AnAlarmScreenWritesModeZeroWithBothBoxesClearAndEnergyPulseWritesZero)
{
    gravar(3, exemplo());
    abrir(3);
    // The example has mode 1. Unchecking maximum leaves mode 0, which the alarm screen writes at
    // 0x0431, offset 1 of its block.
    tela->chkMx->click();
    EXPECT_EQ(m().mMd, 0);
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
    EXPECT_EQ(std::uint8_t(inst().eeprom()[0x0431]), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    gravar(4, exemplo());
    abrir(4);
    tela->optSd1[0]->click();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
    // Energy pulse writes mode 0 at offset 1 and keeps code 112 and the record's signal 1 around
    // it.
    EXPECT_EQ(inst().eeprom().mid(0x0440, 3), bytes({112, 0, 1}));
    // Output 4's last frame is its configuration-memory block, since it has no pulse frame.
    EXPECT_EQ(inst().writes().back().function, 69);
    EXPECT_EQ(inst().writes().back().start, 0x0440);
}

// ------------------------------------------------- what an unchanged box writes

// Values read from an instrument that the boxes show rounded: a percent whose
// counts lie between two one-decimal texts, a pulse value with more places
// than three. "Configurar" with nothing touched puts back the bytes read.
TEST_F(SaidaTela, AnUnchangedConfigurarWritesBackTheBytesRead)
{
    // Each case gives the block read, the output, its addresses and optional pulse bytes. The test
    // compares both memories cell by cell before and after an untouched "Configurar".
    const struct {
        const char* nome;
        int saida, ram, ee;
        QByteArray bloco;
        QByteArray pulso;   // at 103; empty: the image's 1500 Wh
    } casos[] = {
        {"energy pulse, hysteresis 410 counts (2.5024 %, shown 2.5)", 2, 0x3E70, 0x0420,
         bytes({98, 0, 1, 0x20, 0x00, 0x90, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x01, 0x9A, 0, 0xC0, 0x00}), {}},
        {"maximum 3277 counts (20.0012 %, shown 20.0)", 1, 0x3E10, 0x0410,
         bytes({112, 1, 0, 0x0C, 0xCD, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00, 0, 0x60, 0x00}), {}},
        {"limit 24577 counts (150.0061 %, shown 150.0)", 3, 0x3EE0, 0x0430,
         bytes({112, 1, 1, 0x20, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x08, 0x00, 0, 0x60, 0x01}), {}},
        {"minimum -2049 counts (-12.5061 %, shown -12.5), 5 A current", 4, 0x3F40, 0x0440,
         bytes({114, 3, 0, 0x20, 0x00, 0x88, 0x01, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00, 0, 0x60, 0x00}), {}},
        {"pulse value 32005 / 64 = 500.078125 Wh (shown 500.078)", 1, 0x3E10, 0x0410,
         bytes({112, 1, 0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00, 0, 0x60, 0x00}),
         bytes({0x7D, 0x05, 0x86})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Pulse bytes are set before the read, so the image takes that pulse value.
        if (!c.pulso.isEmpty())
            inst().setEeprom(103, c.pulso);
        lerComBloco(c.ram, c.ee, c.bloco);
        const QByteArray eeAntes = inst().eeprom();
        const QByteArray ramAntes = inst().ram();
        const std::string registroAntes = registro(c.saida).join(QLatin1Char(' ')).toStdString();
        const Valor splAntes = st.gSpl;

        abrir(c.saida);
        EXPECT_EQ(st.gSpl, splAntes);   // showing the pulse value keeps it
        // The unit box follows the percent as shown (20.0 % of I1's 100 A).
        if (c.bloco[3] == char(0x0C))
            EXPECT_EQ(tela->txtSpMxE->text(), "20");
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Outputs 1 and 2 also send the pulse frame.
        ASSERT_EQ(inst().writes().size(), c.saida <= 2 ? 3u : 2u);
        EXPECT_EQ(diferencas(eeAntes, inst().eeprom()), "");
        EXPECT_EQ(diferencas(ramAntes, inst().ram()), "");
        EXPECT_EQ(registro(c.saida).join(QLatin1Char(' ')).toStdString(), registroAntes);
        EXPECT_EQ(st.gSpl, splAntes);
        // Puts back the pulse bytes of the image's 1500 Wh, so the next case reads the same value.
        inst().setEeprom(103, bytes({0x05, 0xDC, 0x00}));
    }
}

// A ROQ50 whose output 1 holds a mode the screen has no choice for (5), as
// another tool or a newer firmware may leave it: the screen shows the energy
// pulse option it starts with, and an unchanged "Configurar" puts the mode
// back as read. A mode the user does choose is written as chosen.
TEST_F(SaidaTela, AModeTheScreenDoesNotShowIsWrittenBackAsRead)
{
    // Offset 1 holds the mode 5, and the assert after the read confirms the image stored it as Md.
    const QByteArray lido =
        bytes({0x70, 0x05, 0x01, 0x0C, 0xCD, 0x88, 0x01, 0x00, 0x0A, 0x00, 0x05, 0x01, 0x9A, 0x00, 0x60, 0x01});
    // The alarm option, then its variable row again (I1), which enables the
    // set points and the mode's boxes.
    auto alarme = [](frmSdOc* t) {
        t->optSd1[1]->click();
        t->cmbSdA1->setCurrentIndex(0);
        emit t->cmbSdA1->activated(0);
    };
    const struct {
        const char* nome;
        std::function<void(frmSdOc*)> escolher;
        int modo;   // byte 1 written
    } casos[] = {
        {"nothing touched", [](frmSdOc*) {}, 0x05},
        {"alarm on maximum", [&](frmSdOc* t) { alarme(t); t->chkMx->click(); }, 0x01},
        {"alarm on minimum", [&](frmSdOc* t) { alarme(t); t->chkMn->click(); }, 0x02},
        {"alarm on maximum and minimum",
         [&](frmSdOc* t) {
             alarme(t);
             t->chkMx->click();
             t->chkMn->click();
         },
         0x03},
        {"alarm, then energy pulse", [&](frmSdOc* t) { alarme(t); t->optSd1[0]->click(); }, 0x00},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        inst().setEeprom(77, bytes({0x01, 0x82}));   // product 386
        lerComBloco(0x3E10, 0x0410, lido);
        ASSERT_EQ(st.gTipoInstr, 386);
        ASSERT_EQ(st.digOut(1, DigOutField::Md), 5);
        QByteArray ee = inst().eeprom();
        QByteArray ram = inst().ram();

        abrir(1);
        // Mode 5 shows the energy pulse option with the alarm controls disabled, while mMd keeps
        // 5.
        EXPECT_TRUE(tela->optSd1[0]->isChecked());
        EXPECT_FALSE(tela->chkMx->isEnabled());   // an energy-pulse screen
        EXPECT_EQ(m().mMd.toNumber(), 5);
        c.escolher(tela);
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the mode byte at block offset 1 may differ, in both memories, and the record takes
        // the mode that was written.
        ee[0x0411] = char(c.modo);
        ram[0x3E11] = char(c.modo);
        EXPECT_EQ(diferencas(ee, inst().eeprom()), "");
        EXPECT_EQ(diferencas(ram, inst().ram()), "");
        EXPECT_EQ(st.digOut(1, DigOutField::Md).toNumber(), c.modo);
    }
}

// What an edited box writes: its own number, scaled as the screen scales a
// typed percent, also where its text ends as the one it was given.
TEST_F(SaidaTela, AnEditedBoxWritesItsOwnNumber)
{
    // I1 of 100 A (of 5 A on output 4): maximum 3277 counts (shown 20.0),
    // hysteresis 410 (2.5), limit 24577 (150.0); pulse value 500.078125 Wh.
    const QByteArray lido =
        bytes({112, 1, 0, 0x0C, 0xCD, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x01, 0x9A, 0, 0x60, 0x01});
    const QByteArray pulsoLido = bytes({0x7D, 0x05, 0x86});
    // The box's text is selected and replaced key by key, so the box goes through the same edits a
    // user's typing gives instead of a single setText.
    auto digitar = [](QLineEdit* caixa, const char* texto) {
        ASSERT_TRUE(caixa->isEnabled()) << caixa->objectName().toStdString();
        caixa->selectAll();
        QTest::keyClicks(caixa, dec(texto));
    };
    auto linha = [](frmSdOc* t, int i) {
        // The row is picked as a user would pick it, with activated emitted by hand as
        // setCurrentIndex does not emit it.
        t->cmbSdA1->setCurrentIndex(i);
        emit t->cmbSdA1->activated(i);
    };
    const struct {
        const char* nome;
        int saida, ram, ee;
        std::function<void(frmSdOc*)> editar;
        // Each change is applied at the same block offset in both memories, and the pulse bytes go
        // into configuration memory only.
        std::vector<std::pair<int, QByteArray>> mudancas;   // block offset, bytes written there
        QByteArray pulso;   // written at 103 in place of the value read; empty: none
    } casos[] = {
        {"hysteresis typed as 2.6", 2, 0x3E70, 0x0420, [&](frmSdOc* t) { digitar(t->txtHst, "2.6"); },
         {{11, bytes({0x01, 0xA9})}}, {}},
        {"hysteresis typed over with the text it showed", 2, 0x3E70, 0x0420,
         [&](frmSdOc* t) { digitar(t->txtHst, "2.5"); }, {}, {}},
        {"hysteresis unit box 2.5 A: the percent box shows 2.5 again", 2, 0x3E70, 0x0420,
         [&](frmSdOc* t) {
             digitar(t->txtHstE, "2.5");
             EXPECT_EQ(t->txtHst->text(), dec("2.5"));
         },
         {{11, bytes({0x01, 0x99})}}, {}},
        {"hysteresis unit box 0.125 A of 5 A", 4, 0x3F40, 0x0440,
         [&](frmSdOc* t) {
             digitar(t->txtHstE, "0.125");
             EXPECT_EQ(t->txtHst->text(), dec("2.5"));
         },
         {{11, bytes({0x01, 0x99})}}, {}},
        {"maximum unit box 20 A", 3, 0x3EE0, 0x0430, [&](frmSdOc* t) { digitar(t->txtSpMxE, "20"); },
         {{3, bytes({0x0C, 0xCC})}}, {}},
        {"limit typed as 150.1", 3, 0x3EE0, 0x0430, [&](frmSdOc* t) { digitar(t->txtLmIf, "150.1"); },
         {{14, bytes({0x60, 0x10})}}, {}},
        {"another row, I2: every percent as shown", 2, 0x3E70, 0x0420, [&](frmSdOc* t) { linha(t, 1); },
         {{0, bytes({114})}, {3, bytes({0x0C, 0xCC})}, {11, bytes({0x01, 0x99})}, {14, bytes({0x60, 0x00})}},
         {}},
        {"the same row chosen again", 2, 0x3E70, 0x0420, [&](frmSdOc* t) { linha(t, 0); }, {}, {}},
        {"pulse value typed as 500.5", 1, 0x3E10, 0x0410, [&](frmSdOc* t) { digitar(t->txtSpl, "500.5"); }, {},
         bytes({0x03, 0xE9, 0x81})},
        {"pulse value typed over with the text it showed", 1, 0x3E10, 0x0410,
         [&](frmSdOc* t) { digitar(t->txtSpl, "500.078"); }, {}, {}},
        {"pulse unit changed to kWh", 1, 0x3E10, 0x0410, [&](frmSdOc* t) { t->optGSp[1]->click(); }, {},
         bytes({0x7A, 0x16, 0x04})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts from the same read: the pulse bytes at 103 and the block in both
        // memories.
        inst().setEeprom(103, pulsoLido);
        lerComBloco(c.ram, c.ee, lido);
        QByteArray ee = inst().eeprom();
        QByteArray ram = inst().ram();

        abrir(c.saida);
        c.editar(tela);
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Escrita);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& [offset, b] : c.mudancas) {
            ee.replace(c.ee + offset, b.size(), b);
            ram.replace(c.ram + offset, b.size(), b);
        }
        if (!c.pulso.isEmpty())
            ee.replace(103, 3, c.pulso);
        EXPECT_EQ(diferencas(ee, inst().eeprom()), "");
        EXPECT_EQ(diferencas(ram, inst().ram()), "");
    }
}

// -------------------------------------------------------- on the real clock

TEST(SaidaTelaRelogio, ClosingDuringTheWaitsEndsTheWrite)
{
    // No virtual clock here: the waits take real time, so they are measured with QElapsedTimer.
    Clock::install(nullptr);
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,1");
    st.gPrtCnf = 1;
    st.gTpCmn = 232;
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    gravarAcessoTeste(dir.path());
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));
    ClassicFixtures::roq30(bus->add(1));
    // Only the code is stored for output 3, which has no pulse frame.
    st.digOut(3, DigOutField::Vr) = 112;

    QPointer<frmSdOc3> tela = Screen::mostrar<frmSdOc3>(st);
    ASSERT_TRUE(tela->cmdCnf->isEnabled());
    QElapsedTimer t;
    t.start();
    // Closed during the final second, once both writes are in (on a busy
    // machine they take longer): nothing runs on after.
    QTimer fechar;
    // Every 10 ms the timer checks whether both block writes are in, and once they are it closes
    // the screen.
    fechar.setInterval(10);
    qint64 fechadaEm = -1;
    // With the screen as the connection's context, Qt drops the connection when the screen is
    // destroyed.
    QObject::connect(&fechar, &QTimer::timeout, tela.data(), [&] {
        if (bus->instrument(1)->writes().size() < 2)
            return;
        fechar.stop();
        fechadaEm = t.elapsed();
        tela->close();
    });
    fechar.start();
    // Closing the screen during its waits makes cmdCnf_Click return Fechada.
    EXPECT_EQ(tela->cmdCnf_Click(), frmSdOc::Fim::Fechada);
    ASSERT_GE(fechadaEm, 0);
    EXPECT_LT(t.elapsed() - fechadaEm, 500);   // the second's wait ended at the close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    // Nothing was written after the close: still exactly the two block writes.
    EXPECT_EQ(bus->instrument(1)->writes().size(), 2u);
}

// The showing and the boxes under a locale whose decimal separator is the
// comma: the same tests in a second run of this program.
TEST(SaidaTelaVirgula, ShowingAndBoxesUnderACommaLocale)
{
    // The inner run skips this test, so it never starts itself again.
    if (qEnvironmentVariableIsSet("QUEP_TESTE_VIRGULA"))
        GTEST_SKIP() << "the inner run";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The pt_BR locale gives the comma separator, and the flag makes SetUp assert that it did.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    env.insert(QStringLiteral("QUEP_TESTE_VIRGULA"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Not the current directory: an earlier test's start directory may be gone.
    p.setWorkingDirectory(QCoreApplication::applicationDirPath());
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SaidaTela.ShowsTheStoredRecord:SaidaTela.PulseValueShownInTheUnitThatFitsIt"
                            ":SaidaTela.PercentAndUnitBoxesRewriteEachOther"
                            ":SaidaTela.AnUnchangedConfigurarWritesBackTheBytesRead")});
    // The inner run is given up to 60 s.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray saida = p.readAll();
    EXPECT_EQ(p.exitCode(), 0) << saida.constData();
    // Requiring all four tests to pass catches a filter that matched fewer tests, which would
    // still exit with 0.
    EXPECT_TRUE(saida.contains("[  PASSED  ] 4 tests")) << saida.constData();
}
