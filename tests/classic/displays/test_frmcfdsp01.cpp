// The display loop editor against a simulated PUX144, in virtual time.
#include "displaystest.h"

#include "classic/displays/coddisplay.h"
#include "classic/displays/frmcfdsp01.h"
#include "classic/displays/loopdisplay.h"
#include "relogioreal.h"

#include <QTest>

using namespace displaystest;
using R = frmCfDsp01::ResultadoEscrita;

namespace {
// Every item text of a combo box in order, so a test can compare the whole list at once.
QStringList entradas(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The numbers de..ate inclusive, as texts, in the form of the step combo's entries; numeros(1, 6)
// is 1 2 3 4 5 6.
QStringList numeros(int de, int ate)
{
    QStringList out;
    for (int i = de; i <= ate; ++i)
        out << QString::number(i);
    return out;
}
} // namespace

class LoopEditor : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The configuration word lets the write button be enabled;
        // ConfigurarNeedsTheAccessWordAndAPort shows which words do.
        st.gSenha = kConfiguracao;
    }
    frmCfDsp01* abrir()
    {
        // Kept in a QPointer, so a screen that deletes itself on closing reads as null afterwards.
        tela = Screen::mostrar<frmCfDsp01>(st);
        return tela;
    }
    void fechar()
    {
        // Closes only a screen still alive, then flushes deferred deletes so the next abrir starts
        // from a new screen.
        if (tela)
            tela->close();
        flush();
    }
    // Steps 1..n of display d in the image, as numbers ("u" for unset).
    QString passos(int d, int n = LoopDisplay::kPassos)
    {
        // Reads the program state, not the screen, so it shows what the editor stored in the
        // image.
        QStringList out;
        for (int k = 1; k <= n; ++k) {
            const Valor& v = st.loopStep(d, k);
            out << (v.isUnset() ? QStringLiteral("u") : v.toText());
        }
        return out.join(' ');
    }
    void passo(int k, int c1, int c2, int c3)
    {
        // Sets step k of displays 1, 2 and 3 in the image, before a screen is opened.
        st.loopStep(1, k) = c1;
        st.loopStep(2, k) = c2;
        st.loopStep(3, k) = c3;
    }
    void escolher(int passo, int p1, int p2, int p3)
    {
        // The step is 1-based, hence the minus one for the combo index; p1..p3 are list positions
        // for the three displays.
        tela->cmbPs->setCurrentIndex(passo - 1);
        tela->cmbFs[0]->setCurrentIndex(p1);
        tela->cmbFs[1]->setCurrentIndex(p2);
        tela->cmbFs[2]->setCurrentIndex(p3);
    }

    QPointer<frmCfDsp01> tela;
};

TEST_F(LoopEditor, AnEmptyImageOpensAnEmptyLoop)
{
    abrir();
    EXPECT_TRUE(main.isEnabled());   // the main window stays usable
    EXPECT_EQ(tela->windowTitle(), "Msg167");
    EXPECT_EQ(tela->Label2->text(), "Msg162");
    EXPECT_EQ(tela->cmdIncl->text(), "Msg163");
    EXPECT_EQ(tela->Label6->text(), "Msg165 1");
    EXPECT_EQ(tela->Label12->text(), "Msg165 4");
    EXPECT_EQ(tela->Label8->text(), "Msg038");
    EXPECT_EQ(tela->Label9->text(), "Msg041");
    EXPECT_EQ(tela->Label3->text(), "Display 1");
    EXPECT_EQ(tela->cmdLmp->text(), "Msg166");
    EXPECT_EQ(tela->cmdFch->text(), "Msg042");
    EXPECT_EQ(entradas(tela->cmbPs), QStringList{"1"});
    for (int d = 0; d < 3; ++d) {
        ASSERT_EQ(tela->cmbFs[std::size_t(d)]->count(), 40);
        // Each display's box starts on its own list position: display d on position d.
        EXPECT_EQ(tela->cmbFs[std::size_t(d)]->currentIndex(), d);
        EXPECT_EQ(tela->cmbFs[std::size_t(d)]->itemText(12), "Cos Phi T");
        EXPECT_EQ(tela->cmbFs[std::size_t(d)]->itemText(16), "Msg031 PT");
    }
    // An empty image has no stored steps, so the first step label is blank.
    EXPECT_EQ(tela->nrEtp(), 0);
    EXPECT_EQ(tela->lblEtp[0]->text(), "");
    // The label names count displays and steps from 1, while the arrays count from 0: display 3,
    // step 15 is [2][14].
    EXPECT_EQ(tela->findChild<QLabel*>("lblDsp3Vr15"), tela->lblDspVr[2][14]);
    EXPECT_EQ(tela->Text1->text(), "");
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdLcnf->isHidden());
    // Opening an empty image writes nothing into it, so all 15 steps stay unset.
    EXPECT_EQ(passos(1), "u u u u u u u u u u u u u u u");
}

TEST_F(LoopEditor, TheOpeningLoadsTheStoredCount)
{
    const struct {
        Valor contagem;
        int n;
    } casos[] = {{3, 3}, {0, 0}, {14, 14}, {15, 15}, {20, 15}, {255, 15}, {2.5, 15}, {"3", 3}, {Valor(), 0}};
    for (int k = 1; k <= 15; ++k)
        passo(k, 1, 2, 3);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contagem.toText().toStdString());
        st.gLpNrEtp = c.contagem;
        abrir();
        EXPECT_EQ(tela->nrEtp(), c.n);
        EXPECT_EQ(entradas(tela->cmbPs), numeros(1, c.n + 1));
        EXPECT_EQ(tela->cmbPs->currentIndex(), c.n);
        // With count 0 there is no filled step label, so lblEtp[0] is the one checked to be empty.
        EXPECT_EQ(tela->lblEtp[std::size_t(qMax(c.n, 1) - 1)]->text(), c.n ? QString::number(c.n) : QString());
        if (c.n < 15) {
            EXPECT_EQ(tela->lblEtp[std::size_t(c.n)]->text(), "");
        }
        fechar();
        EXPECT_TRUE(st.gLpNrEtp == c.contagem) << "closed by the close box: the count stays";
    }
}

TEST_F(LoopEditor, IncluirAppendsOverwritesAndStopsAtSixteen)
{
    st.gLpNrEtp = 5;
    for (int k = 1; k <= 5; ++k)
        passo(k, 1, 2, 3);
    abrir();
    // Overwrite step 3 in place.
    escolher(3, 16, 21, 38);
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->nrEtp(), 5);
    EXPECT_EQ(entradas(tela->cmbPs), numeros(1, 6));
    EXPECT_EQ(tela->lblEtp[2]->text(), "3");
    EXPECT_EQ(tela->lblDspVr[0][2]->text(), "Msg031 PT");
    EXPECT_EQ(tela->lblDspVr[1][2]->text(), "Msg037");
    EXPECT_EQ(tela->lblDspVr[2][2]->text(), "Data");
    EXPECT_EQ(passos(1, 6), "1 1 27 1 1 u");
    EXPECT_EQ(passos(2, 6), "2 2 26 2 2 u");
    EXPECT_EQ(passos(3, 6), "3 3 49 3 3 u");

    // Append steps 6 to 15; then "16" stores nothing.
    for (int k = 6; k <= 15; ++k) {
        // Positions 39, 0 and 26 are codes 50, 1 and 39. Choosing step k when the count is k-1
        // appends it, and the combo then moves on to k+1.
        escolher(k, 39, 0, 26);
        tela->cmdIncl_Click();
        EXPECT_EQ(tela->nrEtp(), k);
        EXPECT_EQ(tela->cmbPs->currentText(), QString::number(k + 1));
    }
    EXPECT_EQ(entradas(tela->cmbPs), numeros(1, 16));
    EXPECT_EQ(passos(1), "1 1 27 1 1 50 50 50 50 50 50 50 50 50 50");
    const QString antes = passos(1) + passos(2) + passos(3);
    // With 15 steps the current entry is 16; including there changes neither the count nor any
    // step of the image.
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->nrEtp(), 15);
    EXPECT_EQ(passos(1) + passos(2) + passos(3), antes);
    EXPECT_FALSE(st.loopStep(1, 16) == 50);
    EXPECT_TRUE(st.gLpNrEtp == 5);   // the count reaches the image at "Fechar"
    tela->cmdFch->click();
    EXPECT_EQ(st.gLpNrEtp, 15);
}

TEST_F(LoopEditor, TypedTextIsNoSelection)
{
    abrir();
    tela->cmbFs[0]->setCurrentIndex(13);   // P1: code 9
    tela->cmdIncl_Click();
    EXPECT_EQ(passos(1, 1), "9");
    tela->cmbPs->setCurrentIndex(0);
    // Typed text that matches no item leaves the combo with no selected position (-1). The grid
    // then shows the text, but the image keeps the code of the last real choice.
    tela->cmbFs[0]->setEditText("anything");
    tela->cmdIncl_Click();
    EXPECT_EQ(tela->lblDspVr[0][0]->text(), "anything");
    EXPECT_EQ(passos(1, 1), "9");   // the code last computed
    EXPECT_EQ(frmCfDsp01::posicaoSelecionada(tela->cmbFs[0]), -1);
}

TEST_F(LoopEditor, LimparEmptiesTheGridButNotTheImage)
{
    abrir();
    // Limpar on an empty grid still leaves the single entry 1.
    tela->cmdLmp_Click();   // nothing to clear
    EXPECT_EQ(entradas(tela->cmbPs), QStringList{"1"});
    fechar();

    st.gLpNrEtp = 4;
    for (int k = 1; k <= 4; ++k)
        passo(k, 5, 6, 7);
    abrir();
    tela->cmdLmp_Click();
    EXPECT_EQ(tela->nrEtp(), 0);
    EXPECT_EQ(entradas(tela->cmbPs), QStringList{"1"});
    EXPECT_EQ(tela->cmbPs->currentIndex(), 0);
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(tela->lblEtp[std::size_t(k)]->text(), "");
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(tela->lblDspVr[std::size_t(d)][std::size_t(k)]->text(), "");
    }
    // The image keeps its steps after Limpar; only the count becomes 0, at Fechar, and steps past
    // it stay stored.
    EXPECT_EQ(passos(1, 4), "5 5 5 5");
    EXPECT_EQ(st.gLpNrEtp, 4);
    tela->cmdFch_Click();
    EXPECT_EQ(st.gLpNrEtp, 0);
}

TEST_F(LoopEditor, TheLoopTextIsChecked)
{
    st.gLpTxt = "OLD";
    abrir();
    EXPECT_EQ(tela->Text1->text(), "OLD");
    // Texts of up to 16 characters, made of letters, digits, space and the symbols listed, are
    // kept. A 17th character, or any other character (accents, parentheses, @, tab), raises an
    // error box, empties the box and leaves the stored text as it last was.
    const struct {
        const char* texto;
        const char* mensagem;   // nullptr: accepted
    } casos[] = {
        {"ABCDEFGHIJKLMNOP", nullptr},
        {"ABCDEFGHIJKLMNOPQ", "Número de caracteres invalido"},
        {"PT 12,5+ kW", nullptr},
        {",.+-<>*/_=&?%$#!'", "Número de caracteres invalido"},
        {",.+-<>*/_=&?%$#!", nullptr},
        {"x'\"", nullptr},
        {"Ação", "Caracter invalido"},
        {"A(1)", "Caracter invalido"},
        {"a@b", "Caracter invalido"},
        {"tab\t", "Caracter invalido"},
    };
    QString guardado = "OLD";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        dlg->clear();
        // Setting the text runs the check, as any change of the box's text does.
        tela->Text1->setText(QString::fromUtf8(c.texto));
        if (c.mensagem) {
            // Each refused text raises exactly one box, with a critical icon and the title Erro.
            ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
            EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dlg->lastMsg().title, "Erro");
            EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
            EXPECT_EQ(tela->Text1->text(), "");
        } else {
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
            guardado = QString::fromUtf8(c.texto);
        }
        EXPECT_EQ(st.gLpTxt, guardado);
    }
    // Clearing the box does not clear the stored text: an empty box leaves gLpTxt unchanged.
    tela->Text1->setText("KEEP");
    tela->Text1->clear();
    EXPECT_EQ(st.gLpTxt, "KEEP");
}

TEST_F(LoopEditor, WriteSendsTenFramesInTwentySixTicks)
{
    st.gLpNrEtp = 3;
    passo(1, 1, 2, 3);
    passo(2, 26, 24, 44);
    passo(3, 48, 49, 50);
    st.loopStep(1, 16) = 7;   // steps 16 to 20 are never sent
    abrir();
    tela->Text1->setText("ABC");
    inst().clearRecords();
    const QByteArray ee = inst().eeprom();
    const QByteArray ram = inst().ram();
    // The write returns Escrita and the screen closes itself, as the null QPointer after the flush
    // shows.
    EXPECT_EQ(tela->cmdCfg_Click(), R::Escrita);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(st.gLpNrEtp, 3);

    const auto& r = inst().requests();
    // Ten frames. Frames 4 and 9 carry the text padded with spaces to 16 bytes, and frames 1 and 6
    // carry display 1's 15 steps.
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].frame.toHex(' '), hex("01 44 3D 30 00 02 00 03 20 EB").toHex(' '));
    EXPECT_EQ(r[5].frame.toHex(' '), hex("01 45 00 BF 00 02 00 03 61 19").toHex(' '));
    EXPECT_EQ(r[4].frame.left(6), hex("01 44 3D 32 00 10"));
    EXPECT_EQ(r[4].frame.mid(6, 16), QByteArray("ABC") + QByteArray(13, ' '));
    EXPECT_EQ(r[4].frame.right(2), hex("D9 1F"));
    const QByteArray d1 = hex("01 1A 30 00 00 00 00 00 00 00 00 00 00 00 00");   // unset steps go as 0
    EXPECT_EQ(r[1].frame, withCrc(hex("01 44 51 70 00 0F") + d1));
    EXPECT_EQ(r[6].frame, withCrc(hex("01 45 01 50 00 0F") + d1));
    EXPECT_EQ(r[3].frame.left(4), hex("01 44 51 98"));
    EXPECT_EQ(r[8].frame.left(4), hex("01 45 01 78"));
    EXPECT_EQ(r[9].frame.left(6), hex("01 45 00 C1 00 10"));
    // ticks[k] is the gap after frame k, in 100 ms ticks, and each gap may be up to 40 ms late.
    // The ten values add up to 26, but the last one, after frame 9, is not measured here.
    const int ticks[10] = {1, 1, 1, 3, 3, 2, 4, 4, 4, 3};
    for (int k = 0; k + 1 < 10; ++k) {
        const qint64 pausa = r[std::size_t(k + 1)].atMs - r[std::size_t(k)].atMs;
        EXPECT_GE(pausa, 100 * ticks[k]) << k;
        EXPECT_LT(pausa, 100 * ticks[k] + 40) << k;
    }

    // The instrument: count, steps 1..15 and text in both memories; nothing else.
    std::map<int, int> eeEsperado, ramEsperado;
    auto poe = [](std::map<int, int>& m, int a, const QByteArray& b) {
        for (int i = 0; i < b.size(); ++i)
            m[a + i] = std::uint8_t(b[i]);
    };
    const QByteArray txt = QByteArray("ABC") + QByteArray(13, ' ');
    // d1, d2 and d3 are displays 1, 2 and 3: their three codes as bytes, then zeros for unset
    // steps 4..15. The blocks start 20 bytes apart in EEPROM and in RAM.
    const QByteArray d2 = hex("02 18 31") + QByteArray(12, '\0');
    const QByteArray d3 = hex("03 2C 32") + QByteArray(12, '\0');
    poe(eeEsperado, 191, hex("00 03"));
    poe(eeEsperado, 193, txt);
    poe(eeEsperado, 336, d1);
    poe(eeEsperado, 356, d2);
    poe(eeEsperado, 376, d3);
    poe(ramEsperado, 0x3D30, hex("00 03"));
    poe(ramEsperado, 0x3D32, txt);
    poe(ramEsperado, 0x5170, d1);
    poe(ramEsperado, 0x5184, d2);
    poe(ramEsperado, 0x5198, d3);
    // Addresses whose byte already held the expected value are dropped, because diferencas reports
    // only bytes that changed.
    for (auto* m : {&eeEsperado, &ramEsperado}) {
        const QByteArray& antes = m == &eeEsperado ? ee : ram;
        for (auto it = m->begin(); it != m->end();)
            it = std::uint8_t(antes[it->first]) == it->second ? m->erase(it) : std::next(it);
    }
    EXPECT_EQ(diferencas(ee, inst().eeprom()), eeEsperado);
    EXPECT_EQ(diferencas(ram, inst().ram()), ramEsperado);
    EXPECT_EQ(inst().eeprom().mid(351, 5), QByteArray(5, char(0xFF)));   // steps 16..20 stay
}

TEST_F(LoopEditor, AnEmptyBoxWritesSixteenBlanksWhateverTheImageHolds)
{
    st.gLpTxt = "Ação";   // refused at the opening: the box stays empty
    abrir();
    EXPECT_EQ(dlg->lastMsg().text, "Caracter invalido");
    EXPECT_EQ(st.gLpTxt, "Ação");
    inst().clearRecords();
    // Even with the refused text in the image, both text frames carry 16 spaces and the count
    // frame carries zero.
    EXPECT_EQ(tela->cmdCfg_Click(), R::Escrita);
    const auto p = pedidos();
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[4].mid(6, 16), QByteArray(16, ' '));
    EXPECT_EQ(p[9].mid(6, 16), QByteArray(16, ' '));
    EXPECT_EQ(p[0].mid(6, 2), hex("00 00"));
    EXPECT_EQ(st.gLpNrEtp, 0);
}

TEST_F(LoopEditor, ConfigurarNeedsTheAccessWordAndAPort)
{
    // Only the factory and configuration words, with a configuration port, enable the write; the
    // calibration word, no word, or port 0 leave it off, while the opening still loads.
    const struct {
        QString senha;
        int prtCnf;
        bool habilitado;
    } casos[] = {
        {kConfiguracao, 1, true}, {kFabrica, 1, true}, {kCalibracao, 1, false},
        {QString(), 1, false},    {kConfiguracao, 0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.senha.toStdString() + " " + std::to_string(c.prtCnf));
        st.gSenha = c.senha;
        st.gPrtCnf = c.prtCnf;
        abrir();
        EXPECT_EQ(tela->cmdCfg->isEnabled(), c.habilitado);
        EXPECT_EQ(tela->carregado(), true);
        fechar();
    }
}

TEST_F(LoopEditor, AnOpeningStoppedAtTheAddressQueryKeepsTheStoredLoop)
{
    // Over RS-232 the opening first asks the instrument for its address; a silent instrument stops
    // the opening there.
    st.gTpCmn = 232;
    st.gLpNrEtp = 4;
    inst().setFaults([] { SimFaults f; f.silent = true; return f; }());
    abrir();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // The silent instrument's message appears once, in its built-in text rather than a Msg key.
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0");
    EXPECT_EQ(tela->windowTitle(), "Configurar  Loop do Display");
    EXPECT_EQ(tela->Label2->text(), "Etapa");
    // The stopped opening leaves the combos empty and the captions in their built-in texts;
    // Incluir, Limpar and Fechar then leave the stored count alone.
    EXPECT_EQ(tela->cmbPs->count(), 0);
    EXPECT_EQ(tela->cmbFs[0]->count(), 0);
    EXPECT_FALSE(tela->nrEtp());
    EXPECT_FALSE(tela->cmdCfg->isEnabled());
    tela->cmdIncl_Click();
    tela->cmdLmp_Click();
    tela->cmdFch_Click();
    EXPECT_EQ(st.gLpNrEtp, 4);
}

TEST_F(LoopEditor, Rs232TakesTheInstrumentsAddress)
{
    // The only instrument moves to address 23; the RS-232 opening stores the address that it
    // answers with.
    bus->remove(1);
    DisplayFixtures::pux144(bus->add(23));
    st.gTpCmn = 232;
    abrir();
    EXPECT_EQ(st.gEndereco, 23);
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
}

TEST_F(LoopEditor, OpeningAndWritingKeepCodesTheListDoesNotOffer)
{
    // The PUX96 default loop as a configuration read leaves it, and a step
    // whose first code (4) the list lacks.
    const QByteArray loop = DisplayFixtures::bytesLoopPux96();
    // The image takes all 60 loop bytes, 20 per display, so steps 16..20 also hold bytes.
    for (int d = 1; d <= 3; ++d)
        for (int k = 1; k <= 20; ++k)
            st.loopStep(d, k) = std::uint8_t(loop[20 * (d - 1) + k - 1]);
    st.gLpNrEtp = 15;
    const QString antes = passos(1) + "|" + passos(2) + "|" + passos(3);
    abrir();
    // Opening leaves codes that the list lacks unchanged and shows them as numbers; listed codes
    // show their entry text.
    EXPECT_EQ(passos(1) + "|" + passos(2) + "|" + passos(3), antes);
    EXPECT_EQ(tela->lblDspVr[0][0]->text(), "Texto F");   // 47
    EXPECT_EQ(tela->lblDspVr[0][1]->text(), "53");
    EXPECT_EQ(tela->lblDspVr[2][2]->text(), "52");
    EXPECT_EQ(tela->lblDspVr[2][3]->text(), "57");
    EXPECT_TRUE(st.loopStep(1, 16) == 255);

    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), R::Escrita);
    // After the write, the EEPROM's 60 loop bytes equal the loop, and the RAM block of display 1
    // equals its first 15 bytes.
    EXPECT_EQ(inst().eeprom().mid(336, 60).toHex(' '), loop.toHex(' '));
    EXPECT_EQ(inst().ram().mid(0x5170, 15), loop.left(15));

    // Only the user's "Incluir" replaces such a code.
    st.loopStep(1, 1) = 4;
    abrir();
    EXPECT_EQ(tela->lblDspVr[0][0]->text(), "4");
    EXPECT_TRUE(st.loopStep(1, 1) == 4);
    escolher(1, 0, 0, 0);
    tela->cmdIncl_Click();
    EXPECT_EQ(st.loopStep(1, 1), 1);
}

TEST_F(LoopEditor, ACodeBeyondAnyIntIsACodeTheListDoesNotOffer)
{
    // As a configuration file may hold it: 2^32 + 1 is not code 1.
    st.gLpNrEtp = 1;
    st.loopStep(1, 1) = 4294967297.0;
    st.loopStep(2, 1) = 2;
    st.loopStep(3, 1) = -4294967294.0;
    abrir();
    EXPECT_EQ(tela->lblDspVr[0][0]->text(), "4294967297");
    // Code 2 is in the list, so display 2 shows its list text; the other two show their full
    // numbers and stay as the image held them.
    EXPECT_EQ(tela->lblDspVr[1][0]->text(), tela->cmbFs[1]->itemText(*CodDisplay::posicaoDoCodigo(2)));
    EXPECT_EQ(tela->lblDspVr[2][0]->text(), "-4294967294");
    EXPECT_TRUE(st.loopStep(1, 1) == 4294967297.0);
    EXPECT_TRUE(st.loopStep(3, 1) == -4294967294.0);
}

TEST_F(LoopEditor, AWriteStopsAtAnUnansweredFrameAndTheScreenStaysOpen)
{
    st.gLpNrEtp = 2;
    passo(1, 1, 2, 3);
    passo(2, 5, 6, 7);
    abrir();
    inst().clearRecords();
    const QByteArray ee = inst().eeprom();
    inst().setFaultHook(DisplayFixtures::semRespostaApos(6));   // the count frame to 191 is answered
    EXPECT_EQ(tela->cmdCfg_Click(), R::Parou);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdFch->isEnabled());
    // Seven frames were heard, and the unanswered seventh stopped the write; the message names it
    // by configuration memory 336.
    EXPECT_EQ(pedidos().size(), 7u);
    EXPECT_EQ(dlg->lastMsg().text, "Instrumento não responde InBufferCount  0\nMemória de configuração 336");
    EXPECT_EQ(dlg->lastMsg().title, "Aviso");
    // In EEPROM only the count and display 1's step block may have changed.
    const auto d = diferencas(ee, inst().eeprom());
    for (const auto& [a, v] : d)
        EXPECT_TRUE((a >= 191 && a <= 192) || (a >= 336 && a <= 350)) << a;
}

// A RAM frame (no answer awaited) that the port does not take stops the write
// there, even when a device is back under the port's name before the next
// frame would go: nothing more is sent, the port's box (shown by the link when
// it went) is the only one, and the screen stays open; it sends nothing more
// on that port.
TEST_F(LoopEditor, AFrameThePortDidNotTakeStopsTheWriteThere)
{
    st.gLpNrEtp = 1;
    passo(1, 1, 2, 3);
    abrir();
    ASSERT_TRUE(tela->cmdCfg->isEnabled());
    inst().clearRecords();
    const QByteArray ee = inst().eeprom();
    const QByteArray ram = inst().ram();
    // The first frame (the count to RAM 0x3D30, one tick) goes out; the port
    // goes away before the second and is back 50 ms after it would have gone.
    SimPort* porta = ports.last();
    // The hook runs on each frame heard. After the first frame it schedules, in virtual time, the
    // port's loss at 50 ms and, at 150 ms, an open that succeeds again.
    inst().setFaultHook([this, porta](const QByteArray&) -> std::optional<SimFaults> {
        if (inst().requests().size() == 1) {
            Clock::instance().schedule(50, nullptr, [porta] { porta->lose(); });
            Clock::instance().schedule(150, nullptr, [this] { ports.setOpenError(PortError::None); });
        }
        return std::nullopt;
    });
    // Clearing the hook and advancing 2 s shows that no late frame goes out after the stop.
    EXPECT_EQ(tela->cmdCfg_Click(), R::Parou);
    inst().setFaultHook({});
    vc.clock.advance(2000);
    ASSERT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(pedidos()[0].toHex(' '), hex("01 44 3D 30 00 02 00 01 A1 2A").toHex(' '));
    EXPECT_EQ(dlg->msgTexts(), QStringList{"Msg122\nCOM1: simulated device gone"});
    EXPECT_EQ(inst().eeprom(), ee);
    QByteArray ramEsperada = ram;
    // Only the first frame's two count bytes changed the RAM.
    ramEsperada[0x3D30] = 0x00;
    ramEsperada[0x3D31] = 0x01;
    EXPECT_EQ(diferencas(ramEsperada, inst().ram()), (std::map<int, int>{}));
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
    EXPECT_TRUE(tela->cmdFch->isEnabled());

    // A device is back under the port's name: the open screen still sends
    // nothing; the write stops at once, without another box.
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCfg_Click(), R::Parou);
    EXPECT_TRUE(pedidos().empty());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(tela->cmdCfg->isEnabled());
}

// The address query and the write's ticks on the real clock, closing during the write.
TEST(LoopEditorRelogioReal, ClosingDuringAWriteEndsIt)
{
    // No virtual clock is installed, so the write's ticks and waits take real time.
    Clock::install(nullptr);
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    {
        QFile f(dir.filePath(QStringLiteral("Acesso.cnf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A one-line access file grants the factory level to the word "w", which is set as the
        // access word below.
        f.write("fabrica,00," + hashAcesso(QByteArray(1, '\0'), "w").toHex() + "\r\n");
    }
    st.gDirInicial = dir.path();
    st.gSenha = "w";
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,1");
    st.gPrtCnf = 1;
    st.gTpCmn = 232;
    st.gEndereco = 1;
    // The instrument answers at 5 while gEndereco says 1; the RS-232 opening must take 5.
    DisplayFixtures::pux144(bus->add(5));
    QPointer<frmCfDsp01> tela = Screen::mostrar<frmCfDsp01>(st);
    ASSERT_TRUE(tela);
    EXPECT_EQ(st.gEndereco, 5);
    ASSERT_TRUE(tela->cmdCfg->isEnabled());
    bus->instrument(5)->clearRecords();
    // Closed inside the second frame's wait: nothing after it is sent.
    aoOuvir(*bus->instrument(5), 2, [&] { tela->close(); });
    // Closing during the second frame's wait makes the write return Fechada after two frames; the
    // half-second wait afterwards shows nothing more leaves.
    EXPECT_EQ(tela->cmdCfg_Click(), R::Fechada);
    const std::size_t enviados = bus->instrument(5)->requests().size();
    EXPECT_EQ(enviados, 2u);
    QTest::qWait(500);
    EXPECT_EQ(bus->instrument(5)->requests().size(), enviados);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}
