// The fixed display screens (displays 1, 2 and 3) against a simulated PUX144,
// in virtual time.
#include "displaystest.h"

#include "classic/displays/frmdspc.h"
#include "relogioreal.h"

#include <QTest>

using namespace displaystest;
using DisplayFixo::kFaseTotal;
using R = frmDspC::ResultadoEscrita;

namespace {

// The checked option of a group, -1 for none.
template <std::size_t N>
int marcada(const std::array<QRadioButton*, N>& g)
{
    // Null entries are skipped because the option arrays have gaps; for example, no optDsp(8)
    // exists. The first checked option wins.
    for (std::size_t i = 0; i < N; ++i)
        if (g[i] && g[i]->isChecked())
            return int(i);
    return -1;
}

// Unset, text and number values get distinct prefixes, so a text "27" and a number 27 compare as
// different in the expectations.
QString texto(const Valor& v)
{
    if (v.isUnset())
        return QStringLiteral("unset");
    return (v.isText() ? QStringLiteral("t:") : QStringLiteral("n:")) + v.toText();
}

} // namespace

class DisplayFixoTela : public Base {
protected:
    frmDspC* abrir(int d)
    {
        tela = frmDspC::mostrar(st, d);
        return tela;
    }
    // Closing works even after the screen is already gone. The flush lets the deletion finish
    // before the next case reopens the screen.
    void fechar()
    {
        if (tela)
            tela->close();
        flush();
    }
    void clicar(QRadioButton* o)
    {
        // Inside a void helper, a failed ASSERT returns only from the helper, not from the test.
        ASSERT_TRUE(o);
        o->click();
    }
    // The image of display d as text: variable, mode, time.
    QString imagem(int d)
    {
        // Dados holds member pointers into ProgramState for display d's variable, mode and time.
        // Both helpers read and write the image through them.
        const DisplayFixo::Dados& dd = DisplayFixo::dados(d);
        return texto(st.*dd.vr) + " " + texto(st.*dd.md) + " " + texto(st.*dd.tad);
    }
    void imagemDisplay(int d, Valor vr, Valor md, Valor tad)
    {
        const DisplayFixo::Dados& dd = DisplayFixo::dados(d);
        st.*dd.vr = vr;
        st.*dd.md = md;
        st.*dd.tad = tad;
    }

    QPointer<frmDspC> tela;
};

// ------------------------------------------------------------------ opening

TEST_F(DisplayFixoTela, OpensWithTranslatedCaptionsAndTheInstrumentsType)
{
    // The value chosen here is overwritten by the load with the type the simulated instrument
    // reports (391, checked below).
    st.gTipoInstr = 401;   // the model chosen in the main window
    imagemDisplay(1, 9, 0, 3);
    abrir(1);
    // The main window stays disabled for as long as the screen is open.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(tela->objectName(), "frmDspC1");
    // The screen is registered under its object name, which carries the display number.
    EXPECT_EQ(st.telas.value("frmDspC1"), tela.data());
    EXPECT_EQ(tela->windowTitle(), "Configuração do Display 1 Instrumento N. 1");
    EXPECT_EQ(tela->Frame1->title(), "Msg108");
    EXPECT_EQ(tela->optDsp[2]->text(), "Cos Phi");
    EXPECT_EQ(tela->optDsp[9]->text(), "Msg106 1");
    EXPECT_EQ(tela->optDsp[12]->text(), "Msg181");
    EXPECT_EQ(tela->optDsp[13]->text(), "Msg182");
    EXPECT_EQ(tela->optFse[kFaseTotal]->text(), "Msg112");
    EXPECT_EQ(tela->frmTam->title(), "Msg109");
    EXPECT_EQ(tela->cmdCfg->text(), "Msg020");
    EXPECT_EQ(tela->cmdFch->text(), "Msg073");
    EXPECT_TRUE(tela->cmdLcnf->isHidden());
    // Children are found by indexed names. Variable 8 and phase index 3 have no option, which is
    // why marcada skips nulls.
    EXPECT_EQ(tela->findChild<QRadioButton*>("optDsp(4)"), tela->optDsp[4]);
    EXPECT_FALSE(tela->findChild<QRadioButton*>("optDsp(8)"));
    EXPECT_FALSE(tela->findChild<QRadioButton*>("optFse(3)"));
    // Stored: active power, phase 1, 3 s.
    EXPECT_EQ(marcada(tela->optDsp), 4);
    EXPECT_EQ(marcada(tela->optFse), 0);
    EXPECT_EQ(marcada(tela->optTad), 2);
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(tela->lpMan(), 1);
    // The instrument's own type replaces the chosen one.
    EXPECT_EQ(st.gTipoInstr, 391);
    // Opening sends only the type query.
    ASSERT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(pedidos()[0], withCrc(hex("01 43 00 4D 00 04")));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    tela->cmdFch->click();
    flush();
    EXPECT_FALSE(tela);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(DisplayFixoTela, CaptionFollowsTheLanguageAndTheDisplay)
{
    // Language 4 falls back to the bare title, without the display or instrument number.
    const struct {
        int idioma;
        int display;
        const char* titulo;
    } casos[] = {
        {1, 2, "Configuração do Display 2 Instrumento N. 1"},
        {2, 1, "Anzeige 1 Konfigurieren Gerät Nr. 1"},
        {2, 3, "Anzeige 3 Konfigurieren Gerät Nr. 1"},
        {3, 3, "Display 3 Configuration Instrument N. 1"},
        {4, 1, "Configuração do Display"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        st.gIdioma = c.idioma;
        abrir(c.display);
        EXPECT_EQ(tela->windowTitle(), QString::fromUtf8(c.titulo));
        // Displays 2 and 3 show display 1's option texts at run time.
        EXPECT_EQ(tela->optDsp[9]->text(), "Msg106 1");
        EXPECT_EQ(tela->optDsp[12]->text(), "Msg181");
        fechar();
    }
}

TEST_F(DisplayFixoTela, ShowingTheStoredSettings)
{
    // Nothing selected is -1; "=" leaves the stored value as it was.
    struct Caso {
        const char* nome;
        Valor vr, md, tad;
        int var, fase, tempo;
        bool quadroFase, quadroTempo;
        const char* depois;   // the image after the load
    };
    // Each row gives the stored image, the options expected to be checked, the frames expected to
    // be visible and the image after the load. Only the all-unset image is rewritten, to 1, 0, 0;
    // every other row reads back unchanged, even when the code selects no option, as with 255.
    const Caso casos[] = {
        {"empty image", Valor(), Valor(), Valor(), 0, 0, -1, true, false, "n:1 n:0 n:0"},
        {"frequency", 26, 0, 2, 3, 0, 1, false, false, "n:26 n:0 n:2"},
        {"diagnostic", 0, 4, 1, 11, 0, 0, false, false, "n:0 n:4 n:1"},
        {"loop as read", 1, 1, 3, 9, 0, 2, false, true, "n:1 n:1 n:3"},
        {"loop as written", 1, 5, 5, 0, 0, 3, true, false, "n:1 n:5 n:5"},
        {"code 4 and time 4", 4, 0, 4, 0, 0, -1, true, false, "n:4 n:0 n:4"},
        {"code 255", 255, 0, 10, -1, 0, 4, true, true, "n:255 n:0 n:10"},   // the design layout
        {"text code Total", "27", 0, 0, 4, kFaseTotal, -1, true, false, "t:27 n:0 n:0"},
        {"phase 3 power", 11, 0, 1, 4, 2, 0, true, false, "n:11 n:0 n:1"},
        {"code 12", 12, 0, 1, 4, 0, 0, true, false, "n:12 n:0 n:1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        imagemDisplay(1, c.vr, c.md, c.tad);
        abrir(1);
        EXPECT_EQ(marcada(tela->optDsp), c.var);
        EXPECT_EQ(marcada(tela->optFse), c.fase);
        EXPECT_EQ(marcada(tela->optTad), c.tempo);
        EXPECT_EQ(tela->frmFas->isVisibleTo(tela), c.quadroFase);
        EXPECT_EQ(tela->frmTam->isVisibleTo(tela), c.quadroTempo);
        EXPECT_EQ(imagem(1), c.depois);
        // The load marks the settings as shown in every row, including the rows that select no
        // variable.
        EXPECT_TRUE(tela->habDfn());
        fechar();
    }
}

TEST_F(DisplayFixoTela, AStoredTimeSelectsItsSecondsOnEveryDisplay)
{
    // 5 and 10 are seconds; 4 names no option and stays.
    for (int d = 1; d <= 3; ++d) {
        // Stored 5 and 10 select time options 3 and 4. Stored 4 and 0 select nothing and are kept
        // in the image.
        for (const auto& [guardado, opcao] : {std::pair{5, 3}, std::pair{10, 4}, std::pair{4, -1}, std::pair{0, -1}}) {
            SCOPED_TRACE(QStringLiteral("display %1, time %2").arg(d).arg(guardado).toStdString());
            imagemDisplay(d, 1, 0, guardado);
            abrir(d);
            EXPECT_EQ(marcada(tela->optTad), opcao);
            EXPECT_EQ(imagem(d), QStringLiteral("n:1 n:0 n:%1").arg(guardado));
            fechar();
        }
    }
}

// ------------------------------------------------------------------ choices

TEST_F(DisplayFixoTela, ClicksRewriteTheImageAtOnce)
{
    // Displays 2 and 3 get their own values so that a stray write to them would show at the end.
    imagemDisplay(1, 1, 0, 2);
    imagemDisplay(2, 6, 0, 3);
    imagemDisplay(3, 7, 0, 5);
    abrir(1);
    clicar(tela->optDsp[4]);
    // Variable option 4 with Total stores the text code "27"; the mode and time stay as stored.
    clicar(tela->optFse[kFaseTotal]);
    EXPECT_EQ(imagem(1), "t:27 n:0 n:2");
    EXPECT_TRUE(tela->cmdCfg->isEnabled());

    // "Corrente" hides "Total" but keeps it chosen: "27" stays until a phase
    // is clicked, and nothing can be written meanwhile.
    clicar(tela->optDsp[0]);
    EXPECT_TRUE(tela->optFse[kFaseTotal]->isHidden());
    EXPECT_TRUE(tela->optFse[kFaseTotal]->isChecked());
    EXPECT_EQ(imagem(1), "t:27 n:0 n:2");
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    clicar(tela->optFse[1]);
    // "Corrente" with phase option 1 stores "2".
    EXPECT_EQ(imagem(1), "t:2 n:0 n:2");
    EXPECT_TRUE(tela->cmdCfg->isEnabled());

    // An energy while phase 2 is chosen: the code stays until a choice.
    clicar(tela->optDsp[6]);
    EXPECT_TRUE(tela->optFse[1]->isHidden());
    EXPECT_EQ(imagem(1), "t:2 n:0 n:2");
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    clicar(tela->optFse[2]);
    // The energy with phase option 2 stores "32".
    EXPECT_EQ(imagem(1), "t:32 n:0 n:2");

    // The loop option stores "01" with mode 5, swaps the phase frame for the time frame and
    // recaptions time option 0 as "man".
    clicar(tela->optDsp[9]);
    EXPECT_EQ(imagem(1), "t:01 n:5 n:2");
    EXPECT_FALSE(tela->frmFas->isVisibleTo(tela));
    EXPECT_TRUE(tela->frmTam->isVisibleTo(tela));
    EXPECT_EQ(tela->optTad[0]->text(), "man");
    clicar(tela->optTad[3]);
    EXPECT_EQ(imagem(1), "t:01 n:5 n:5");
    // Choosing seconds clears lpMan. Clicking "man" sets it back to 1 and stores time 1.
    EXPECT_EQ(tela->lpMan(), 0);
    clicar(tela->optTad[4]);
    EXPECT_EQ(imagem(1), "t:01 n:5 n:10");
    clicar(tela->optTad[0]);
    EXPECT_EQ(tela->lpMan(), 1);
    EXPECT_EQ(imagem(1), "t:01 n:5 n:1");

    // Option 11 stores "00" with mode 4, and neither frame is shown.
    clicar(tela->optDsp[11]);
    EXPECT_EQ(imagem(1), "t:00 n:4 n:1");
    EXPECT_FALSE(tela->frmFas->isVisibleTo(tela));
    EXPECT_FALSE(tela->frmTam->isVisibleTo(tela));
    EXPECT_EQ(tela->optTad[0]->text(), "man");   // kept once the loop was chosen

    // The other displays are never touched; closing keeps the choice.
    EXPECT_EQ(imagem(2), "n:6 n:0 n:3");
    EXPECT_EQ(imagem(3), "n:7 n:0 n:5");
    fechar();
    // Closing keeps the last choices in the image; nothing is rolled back.
    EXPECT_EQ(imagem(1), "t:00 n:4 n:1");
}

TEST_F(DisplayFixoTela, DisplaysTwoAndThreeKeepTimeClicksOutOfTheImage)
{
    for (int d = 2; d <= 3; ++d) {
        SCOPED_TRACE(d);
        imagemDisplay(1, 1, 0, 2);
        // Stored 1, 1, 2 loads as the loop option on displays 2 and 3.
        imagemDisplay(d, 1, 1, 2);
        abrir(d);
        EXPECT_EQ(marcada(tela->optDsp), 9);
        clicar(tela->optTad[3]);
        // The time click changes tempo() but not the image. Later variable clicks rewrite the code
        // and leave the time at the stored 2.
        EXPECT_EQ(tela->tempo(), 5);
        clicar(tela->optDsp[0]);
        clicar(tela->optFse[1]);
        EXPECT_EQ(imagem(d), "t:2 n:0 n:2");
        EXPECT_EQ(imagem(1), "n:1 n:0 n:2");
        fechar();
        // Reopened, the stored time shows again.
        abrir(d);
        // Reopening shows stored time 2 as option 1, which confirms that the earlier time click
        // was never stored.
        EXPECT_EQ(marcada(tela->optTad), 1);
        fechar();
    }
}

TEST_F(DisplayFixoTela, VariablesLayOutThePhaseAndTimeFrames)
{
    // Visible phase options 0, 1, 2, Total (1 shown, 0 hidden) and captions of 0..2.
    struct Linha {
        int var;
        bool fase, tempo;
        const char* visiveis;
        const char* legendas[3];
        const char* titulo;
    };
    const Linha linhas[] = {
        {0, true, false, "1110", {"Msg110 1", "Msg110 2", "Msg110 3"}, "Msg110"},
        {2, true, false, "1111", {"Msg110 1", "Msg110 2", "Msg110 3"}, "Msg110"},
        {4, true, false, "1111", {"Msg110 1", "Msg110 2", "Msg110 3"}, "Msg110"},
        {6, true, false, "1010", {"Msg039", "Msg110 2", "Msg040"}, "Msg116"},
        {10, true, false, "1110", {"Msg113", "Msg114", "Msg115"}, "Msg110"},
        {13, true, false, "1110", {"Msg031", "Msg032", "Msg033"}, "Msg092"},
        {12, true, false, "1110", {"Msg110 1", "Msg110 2", "Msg110 3"}, "Msg110"},
        {3, false, false, "1110", {"Msg110 1", "Msg110 2", "Msg110 3"}, "Msg110"},
        {9, false, true, "1110", {"Msg110 1", "Msg110 2", "Msg110 3"}, "Msg110"},
    };
    // Only displays 1 and 3 are checked here. Each display is opened once, and every row in the
    // table is clicked in turn on that same screen.
    for (int d : {1, 3}) {
        imagemDisplay(d, 2, 0, 1);
        abrir(d);
        for (const Linha& l : linhas) {
            SCOPED_TRACE(QStringLiteral("display %1, variable %2").arg(d).arg(l.var).toStdString());
            clicar(tela->optDsp[std::size_t(l.var)]);
            EXPECT_EQ(tela->frmFas->isVisibleTo(tela), l.fase);
            EXPECT_EQ(tela->frmTam->isVisibleTo(tela), l.tempo);
            QString vis;
            // The visibility string is built in the order phases 0, 1, 2, Total, matching the
            // table's strings.
            for (int f : {0, 1, 2, kFaseTotal})
                vis += tela->optFse[std::size_t(f)]->isHidden() ? '0' : '1';
            EXPECT_EQ(vis, l.visiveis);
            for (int f = 0; f < 3; ++f) {
                QString esperado = QString::fromLatin1(l.legendas[f]);
                if (d == 3 && f > 0 && esperado.startsWith("Msg110"))
                    esperado.replace("Msg110 ", "Msg110  ");   // display 3: two blanks before 2 and 3
                EXPECT_EQ(tela->optFse[std::size_t(f)]->text(), esperado) << f;
            }
            EXPECT_EQ(tela->frmFas->title(), l.titulo);
        }
        fechar();
    }
}

TEST_F(DisplayFixoTela, Type385HidesOneSecondOnDisplaysOneAndTwo)
{
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        // The type is set before the load. Type 385 then hides the one-second option on displays 1
        // and 2 only.
        st.gTipoInstr = 385;
        abrir(d);
        EXPECT_EQ(tela->optTad[0]->isHidden(), d != 3);
        EXPECT_FALSE(tela->optTad[1]->isHidden());
        fechar();
    }
}

TEST_F(DisplayFixoTela, AnInstrumentOfType392ClosesTheScreenOneTickLater)
{
    // The instrument reports 392. The screen opens and then closes itself after about 100 ms of
    // virtual time: it is still up at 99 ms and gone by 101 ms.
    DisplayFixtures::tipo(inst(), 392);
    abrir(2);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(st.gTipoInstr, 392);
    const qint64 t0 = vc.clock.nowMs();
    vc.clock.advance(99);
    EXPECT_TRUE(tela && tela->isVisible());
    vc.clock.advance(2);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_LE(vc.clock.nowMs() - t0, 101);
    EXPECT_TRUE(main.isEnabled());
    // The reported type is kept in the shared state after the close.
    EXPECT_EQ(st.gTipoInstr, 392);
}

TEST_F(DisplayFixoTela, TheInstrumentsTypeReplacesTheChosenOne)
{
    // The type the instrument reports becomes the shared type; only 392 closes.
    for (int tipo : {385, 387, 391, 392, 401}) {
        SCOPED_TRACE(tipo);
        st.gTipoInstr = 400;
        DisplayFixtures::tipo(inst(), tipo);
        abrir(1);
        EXPECT_EQ(st.gTipoInstr, tipo);
        // Here 400 is the type set before the load, so option 0 stays visible even when the
        // instrument reports 385.
        EXPECT_FALSE(tela->optTad[0]->isHidden());   // hidden only for a type 385 chosen before the load
        // After 350 ms only type 392 has closed the screen. tmrTimer2 is running for every
        // remaining type except 385 and 391.
        vc.clock.advance(350);
        flush();
        EXPECT_EQ(bool(tela), tipo != 392);
        if (tela) {
            EXPECT_EQ(tela->tmrTimer2->isActive(), tipo != 385 && tipo != 391);
        }
        fechar();
    }
}

TEST_F(DisplayFixoTela, TypeQueryFailures)
{
    // No answer: Msg083 under Msg082; the type stays.
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        SimFaults s;
        s.noReply = std::uint8_t(f[1]) == 67;
        return s;
    });
    abrir(1);
    EXPECT_EQ(st.gTipoInstr, 391);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Msg083");
    EXPECT_EQ(dlg->lastMsg().title, "Msg082");
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
    // Without a type answer the timer is not started.
    EXPECT_FALSE(tela->tmrTimer2->isActive());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());   // the load is complete but for the type
    fechar();

    // A damaged answer: nothing shown, the type stays.
    dlg->clear();
    st.gTipoInstr = 385;
    inst().setFaultHook([](const QByteArray&) -> std::optional<SimFaults> {
        SimFaults s;
        s.badCrc = true;
        return s;
    });
    abrir(1);
    EXPECT_EQ(st.gTipoInstr, 385);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_FALSE(tela->tmrTimer2->isActive());
    fechar();

    // No port configured: nothing asked, nothing shown, nothing to write.
    inst().setFaultHook({});
    inst().clearRecords();
    st.gPrtCnf = 0;
    abrir(1);
    EXPECT_EQ(st.gTipoInstr, 385);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // Nothing was read, so writing stays disabled; the stored settings are still shown.
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    EXPECT_EQ(marcada(tela->optDsp), 0);   // the stored settings are shown all the same
}

TEST_F(DisplayFixoTela, Rs232AsksTheInstrumentForItsAddress)
{
    // The only instrument now answers at 17. Over RS-232 the screen asks for the address, stores
    // it and shows it in the title.
    bus->remove(1);
    DisplayFixtures::pux144(bus->add(17));
    st.gTpCmn = 232;
    abrir(1);
    EXPECT_EQ(st.gEndereco, 17);
    EXPECT_EQ(tela->windowTitle(), "Configuração do Display 1 Instrumento N. 17");
    fechar();

    // No instrument: the load stops after the message; nothing can be written.
    bus->instrument(17)->setFaults([] { SimFaults f; f.silent = true; return f; }());
    dlg->clear();
    imagemDisplay(1, 9, 0, 2);
    abrir(1);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    EXPECT_EQ(tela->windowTitle(), "Configuração do Display");
    EXPECT_EQ(tela->optDsp[9]->text(), "Msg106 1");   // captions are translated before the query
    EXPECT_EQ(marcada(tela->optDsp), -1);
    EXPECT_FALSE(tela->habDfn());
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    clicar(tela->optDsp[4]);
    EXPECT_EQ(imagem(1), "n:9 n:0 n:2");   // no recompute before the settings were shown
}

// ------------------------------------------------------------------ writes

TEST_F(DisplayFixoTela, FixedVariableWritesOfTheThreeDisplays)
{
    // "Corrente", phase 1, 5 s, right after the load (manual-step flag 1).
    const struct {
        int display;
        int endereco;
        const char* quadros[9];
    } casos[] = {
        {1, 1, {"01 45 00 81 00 01 01 ED 39", "01 44 0B 5E 00 01 01 72 FD", "01 45 00 7E 00 01 00 1C ED",
                "01 44 0B 5B 00 01 00 B3 F1", "01 45 00 7B 00 01 05 DC 22", "01 44 0B 58 00 01 05 73 B6",
                "01 44 0B 61 00 01 00 BF 29", "01 44 0C 3A 00 01 01 D8 0D", "01 45 00 A0 00 01 01 E7 05"}},
        {2, 1, {"01 45 00 82 00 01 01 ED 7D", "01 44 0B 5F 00 01 01 73 01", "01 45 00 7F 00 01 00 1D 11",
                "01 44 0B 5C 00 01 00 B2 85", "01 45 00 7C 00 01 05 DD 56", "01 44 0B 59 00 01 05 72 4A",
                "01 44 0B 62 00 01 00 BF 6D", "01 45 00 A0 00 01 01 E7 05", "01 44 0C 3A 00 01 01 D8 0D"}},
        {3, 2, {"02 45 00 83 00 01 01 DF 81", "02 44 0B 60 00 01 01 4C 15", "02 45 00 80 00 01 00 1E 05",
                "02 44 0B 5D 00 01 00 80 79", "02 45 00 7D 00 01 05 EF AA", "02 44 0B 5A 00 01 05 41 0E",
                "02 44 0B 63 00 01 00 8D 91", "02 45 00 A0 00 01 01 D4 05", "02 44 0C 3A 00 01 01 EB 0D"}},
    };
    // Each gap between consecutive requests is counted in 100 ms ticks. The gap after the seventh
    // frame is two ticks, and every gap must fall in [100·t, 100·t + 20) ms.
    const int ticks[9] = {1, 1, 1, 1, 1, 1, 2, 1, 1};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.display);
        if (!bus->instrument(std::uint8_t(c.endereco)))
            DisplayFixtures::pux144(bus->add(std::uint8_t(c.endereco)));
        st.gEndereco = c.endereco;
        imagemDisplay(c.display, 1, 0, 5);
        abrir(c.display);
        SimInstrument& i = inst(c.endereco);
        i.clearRecords();
        const QByteArray ee = i.eeprom();
        const QByteArray ram = i.ram();
        EXPECT_EQ(tela->cmdCfg_Click(), R::Escrita);
        flush();
        EXPECT_FALSE(tela);
        EXPECT_TRUE(main.isEnabled());
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

        const auto& r = i.requests();
        ASSERT_EQ(r.size(), 9u);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(r[std::size_t(k)].frame.toHex(' '), hex(c.quadros[k]).toHex(' ')) << k;
        for (int k = 0; k + 1 < 9; ++k) {
            const qint64 pausa = r[std::size_t(k + 1)].atMs - r[std::size_t(k)].atMs;
            EXPECT_GE(pausa, 100 * ticks[k]) << k;
            EXPECT_LT(pausa, 100 * ticks[k] + 20) << k;
        }
        // Only this display's bytes and the manual-step flag change.
        const int n = c.display - 1;
        // After writing 1, 0, 5: configuration memory 123+n takes the time 5, 126+n the mode 0 and
        // 129+n the code 1, plus 160 set to 1; RAM follows the same pattern.
        const std::map<int, int> eeEsperado = {{123 + n, 5}, {126 + n, 0}, {129 + n, 1}, {160, 1}};
        const std::map<int, int> ramEsperado = {{0x0B58 + n, 5}, {0x0B5B + n, 0}, {0x0B5E + n, 1},
                                                {0x0B61 + n, 0}, {0x0C3A, 1}};
        // Keeps only the expected entries whose old byte differs. A byte that already held its new
        // value shows no difference; for example, if address 160 already held 1, it is dropped.
        auto mudou = [](const std::map<int, int>& esperado, const QByteArray& antes) {
            std::map<int, int> m;
            for (const auto& [a, v] : esperado)
                if (std::uint8_t(antes[a]) != v)
                    m[a] = v;
            return m;
        };
        EXPECT_EQ(diferencas(ee, i.eeprom()), mudou(eeEsperado, ee));
        EXPECT_EQ(diferencas(ram, i.ram()), mudou(ramEsperado, ram));
        // These writes never send an apply frame.
        EXPECT_EQ(i.applyCount(), 0);
    }
}

TEST_F(DisplayFixoTela, DiagnosticAndLoopWritesSetAllThreeDisplays)
{
    struct Caso {
        const char* nome;
        int var;
        int tempo;   // -1: no time click (manual-step flag 1 from the load)
        // A null frame means that frame is not compared for this case.
        const char* primeiro;
        const char* segundo;
        QByteArray ee123;   // configuration memory 123..131 after
    };
    const Caso casos[] = {
        {"diagnostic", 11, -1, "01 45 00 7E 00 06 04 04 04 00 00 00 63 1A",
         "01 44 0B 5B 00 09 04 04 04 00 00 00 00 00 00 5C B7", hex("03 02 05 04 04 04 00 00 00")},
        {"loop 2 s", 9, 1, "01 45 00 7B 00 09 02 02 02 05 06 07 01 02 03 93 48", nullptr,
         hex("02 02 02 05 06 07 01 02 03")},
        {"loop manual", 9, -1, nullptr, nullptr, hex("05 05 05 00 00 00 01 02 03")},
        {"loop 10 s", 9, 4, nullptr, nullptr, hex("0A 0A 0A 05 06 07 01 02 03")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resetting the instrument each case makes memory start from the fixture.
        DisplayFixtures::pux144(inst());
        imagemDisplay(1, 9, 0, 3);
        imagemDisplay(2, 21, 0, 2);
        imagemDisplay(3, 26, 0, 5);
        abrir(1);
        clicar(tela->optDsp[std::size_t(c.var)]);
        if (c.tempo >= 0)
            clicar(tela->optTad[std::size_t(c.tempo)]);
        inst().clearRecords();
        EXPECT_EQ(tela->cmdCfg_Click(), R::Escrita);
        const auto p = pedidos();
        ASSERT_EQ(p.size(), 4u);
        if (c.primeiro) {
            EXPECT_EQ(p[0].toHex(' '), hex(c.primeiro).toHex(' '));
        }
        if (c.segundo) {
            EXPECT_EQ(p[1].toHex(' '), hex(c.segundo).toHex(' '));
        }
        EXPECT_EQ(inst().eeprom().mid(123, 9).toHex(' '), c.ee123.toHex(' '));
        EXPECT_EQ(inst().ram().mid(0x0B61, 3), hex("00 00 00"));
        // The image of displays 2 and 3 keeps its values.
        EXPECT_EQ(imagem(2), "n:21 n:0 n:2");
        EXPECT_EQ(imagem(3), "n:26 n:0 n:5");
        flush();
    }
}

TEST_F(DisplayFixoTela, AWriteStopsAtAnUnansweredFrameAndTheScreenStaysOpen)
{
    // The instrument answers the type query and the first memory frame, then
    // nothing: frame 3 (configuration memory 128, display 3's mode) is not answered.
    imagemDisplay(3, 26, 0, 5);
    abrir(3);
    clicar(tela->optDsp[4]);
    clicar(tela->optFse[kFaseTotal]);
    inst().clearRecords();
    const QByteArray ee = inst().eeprom();
    const QByteArray ram = inst().ram();
    inst().setFaultHook(DisplayFixtures::semRespostaApos(2));
    EXPECT_EQ(tela->cmdCfg_Click(), R::Parou);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0\nMemória de configuração 128");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    // Frames 1 to 3 went out, nothing after.
    ASSERT_EQ(pedidos().size(), 3u);
    // Only the first two frames' writes landed: code 27 at 131 and at RAM 0x0B60.
    EXPECT_EQ(diferencas(ee, inst().eeprom()), (std::map<int, int>{{131, 27}}));   // 128 held 0 already
    EXPECT_EQ(diferencas(ram, inst().ram()), (std::map<int, int>{{0x0B60, 27}}));
    // The main window stays disabled because the screen is still open.
    EXPECT_FALSE(main.isEnabled());

    // A damaged answer stops it too.
    inst().setFaultHook([](const QByteArray&) -> std::optional<SimFaults> {
        SimFaults f;
        f.badCrc = true;
        return f;
    });
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), R::Parou);
    // With every answer damaged, the write stops at the first frame, and the message reports that
    // frame's memory address.
    EXPECT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  8\nMemória de configuração 131");
}

TEST_F(DisplayFixoTela, NoWriteWithoutAnInstrumentAddress)
{
    // Address 0 is refused before anything is sent.
    st.gEndereco = 0;
    abrir(1);
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), R::Recusada);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->lastMsg().text, "Msg083");
    EXPECT_TRUE(tela->isVisible());
}

// The ticks and the answer wait on the real clock; closing the screen during
// the write ends it at once and sends nothing more.
TEST(DisplayFixoRelogioReal, ClosingDuringAWriteEndsIt)
{
    Clock::install(nullptr);
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,1");
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDsp1Vr = 1;
    st.gDsp1Md = 0;
    st.gDsp1Tad = 2;
    DisplayFixtures::pux144(bus->add(1));
    QPointer<frmDspC> tela = frmDspC::mostrar(st, 1);
    ASSERT_TRUE(tela);
    bus->instrument(1)->clearRecords();
    // Closed inside the second frame's wait: nothing after it is sent.
    aoOuvir(*bus->instrument(1), 2, [&] { tela->close(); });
    EXPECT_EQ(tela->cmdCfg_Click(), R::Fechada);
    const std::size_t enviados = bus->instrument(1)->requests().size();
    EXPECT_EQ(enviados, 2u);
    // A 500 ms real wait shows that no timer sends a late frame after the close.
    QTest::qWait(500);
    EXPECT_EQ(bus->instrument(1)->requests().size(), enviados);
    // Deferred deletion is processed by hand so the QPointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}
