// The remote event memory reader over the main window's link to a simulated
// modem, in virtual time.
#include "../../modem/modemfixture.h"

#include "classic/events/frmler_ev03.h"
#include "platform/textfile.h"
#include "relogioreal.h"
#include "sim/eventos.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace Eventos;

namespace {
// Drops the last two bytes of a frame (its check bytes), so requests compare by content alone.
QByteArray semCrc(const QByteArray& f) { return f.left(f.size() - 2); }
// Each int is narrowed to char, so a value from 0 to 255 becomes that byte.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}
} // namespace

class Ev03Test : public ModemFixture {
protected:
    // The simulated event memory is prepared on inst and held in memoria for the whole test. The
    // starting directory points into the temporary directory, which keeps saved files out of the
    // working directory. TearDown puts the current directory back to the application's, because a
    // test may change it.
    void SetUp() override
    {
        main.show();
        memoria = SimEventos::preparar(inst);
        st.gTmrOut = 1000;
        st.gDirInicial = dir.path();
    }
    void TearDown() override { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
    // Clearing the exchanges right after showing the screen means pedidos sees only the requests
    // the test itself causes.
    frmLer_Ev03* abrir()
    {
        auto* t = Screen::mostrar<frmLer_Ev03>(st);
        bus->clearExchanges();
        return t;
    }
    // The requests in the order they were sent, without their check bytes.
    std::vector<QByteArray> pedidos() const
    {
        std::vector<QByteArray> out;
        for (const auto& e : bus->exchanges())
            out.push_back(semCrc(e.request));
        return out;
    }
    // The lamp colour of a label is its palette's Window colour.
    QColor cor(QLabel* l) const { return l->palette().color(QPalette::Window); }

    std::shared_ptr<SimEventos::Memoria> memoria;
    QTemporaryDir dir;
};

TEST_F(Ev03Test, DelayFromTheBox)
{
    struct Caso { const char* texto; int ms; };
    // Empty, non-numeric and anything under 50 give 50. Inner spaces are ignored (" 2 00" gives
    // 200) and values clamp at 10000. Halves round to even: 62.5 gives 62 and 63.5 gives 64.
    for (const Caso c : {Caso{"", 50}, Caso{"abc", 50}, Caso{"0", 50}, Caso{"20", 50}, Caso{"120", 120},
                         Caso{"62.5", 62}, Caso{"63.5", 64}, Caso{" 2 00", 200}, Caso{"99999", 10000}})
        EXPECT_EQ(frmLer_Ev03::atraso(c.texto), c.ms) << c.texto;
    struct Pos { const char* texto; long long p; };
    // A non-numeric text or 0 gives 1, fractions are cut (12.7 gives 12), and values clamp at
    // 8192.
    for (const Pos c : {Pos{"8100", 8100}, Pos{"abc", 1}, Pos{"12.7", 12}, Pos{"0", 1}, Pos{"9000", 8192}})
        EXPECT_EQ(frmLer_Ev03::posicaoDigitada(c.texto), c.p) << c.texto;
}

TEST_F(Ev03Test, StartsOverTheMainLinkWithAPauseBeforeEachRequest)
{
    ASSERT_TRUE(conectar());
    SimEventos::definirEntradas(inst, 3);
    // The high bytes 0x11, 0x22 and 0x33 are noise: only the low bytes 100, 101 and 102 reach
    // ListaVarEvento.
    inst.setRegs(297, {0x1100 | 100, 0x2200 | 101, 0x3300 | 102});
    auto* t = abrir();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(t->Command5->isEnabled());
    t->txtDly->setText("120");
    // The lamps during the first pause and during the first reply wait.
    std::vector<QColor> lampadas;
    // At 60 ms the screen is inside the first 120 ms pause; at 125 ms it is waiting for the first
    // reply.
    for (int ms : {60, 125})
        vc.clock.schedule(ms, t, [&] { lampadas.push_back(cor(t->Label1)); lampadas.push_back(cor(t->Label2)); }, false);
    const qint64 antes = vc.clock.nowMs();
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Feito);
    // The order is a 21-register read at 0x0127, the 69-register read at 80, the 0x0127 read
    // again, then two identical function-65 requests.
    EXPECT_EQ(pedidos(), (std::vector<QByteArray>{bytes({1, 3, 1, 39, 0, 21}), bytes({1, 3, 0, 80, 0, 69}),
                                                  bytes({1, 3, 1, 39, 0, 21}), bytes({1, 65, 6, 0, 96, 0, 4}),
                                                  bytes({1, 65, 6, 0, 96, 0, 4})}));
    const auto& ex = bus->exchanges();
    // Even the first request waits out the full typed pause.
    EXPECT_GE(ex[0].atMs - antes, 120);
    for (std::size_t i = 1; i < ex.size(); ++i)
        EXPECT_GE(ex[i].atMs - ex[i - 1].atMs, 120) << i;
    EXPECT_EQ(t->ListaVarEvento[0], 100);
    EXPECT_EQ(t->ListaVarEvento[1], 101);
    EXPECT_EQ(t->ListaVarEvento[2], 102);
    // Entries past the three defined inputs stay 0.
    EXPECT_EQ(t->ListaVarEvento[3], 0);
    EXPECT_TRUE(t->Command5->isEnabled());
    EXPECT_TRUE(t->HScroll1->isEnabled());
    EXPECT_FALSE(t->Label12->text().isEmpty());
    // Two samples of two labels each: Label1 is lit during the pause, and Label2 during the reply
    // wait.
    ASSERT_EQ(lampadas.size(), 4u);
    EXPECT_EQ(lampadas[0], QColor(255, 255, 0));
    EXPECT_EQ(lampadas[1], QColor(255, 255, 255));
    EXPECT_EQ(lampadas[2], QColor(255, 255, 255));
    EXPECT_EQ(lampadas[3], QColor(255, 255, 0));
    EXPECT_EQ(cor(t->Label1), QColor(255, 255, 255));
    EXPECT_EQ(cor(t->Label2), QColor(255, 255, 255));
    EXPECT_TRUE(t->statusPanel(1).isEmpty());   // the main window reports
    EXPECT_EQ(host.panel, " RX -  14 Bytes");
}

// With no connection the read fails before anything is sent, and save and scroll stay disabled.
TEST_F(Ev03Test, WithoutALineNothingIsSentAndSaveStaysDisabled)
{
    auto* t = abrir();
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Falhou);
    EXPECT_TRUE(bus->exchanges().empty());
    EXPECT_FALSE(t->Command5->isEnabled());
    EXPECT_FALSE(t->HScroll1->isEnabled());
}

TEST_F(Ev03Test, DamagedListReplyTakesNoCodes)
{
    ASSERT_TRUE(conectar());
    auto* t = abrir();
    int n = 0;
    // The hook counts requests, so only the third reply, the second 0x0127 read, is damaged. The
    // run stops there, after three exchanges, with no codes taken.
    inst.setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        SimFaults f;
        f.badCrc = ++n == 3;
        return f;
    });
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Falhou);
    EXPECT_EQ(bus->exchanges().size(), 3u);
    EXPECT_EQ(t->ListaVarEvento, ListaVarEvento{});
    EXPECT_EQ(host.panel, " Erro de CRC ");
    EXPECT_FALSE(t->Command5->isEnabled());
}

TEST_F(Ev03Test, TypedPositionsAndTheSave)
{
    ASSERT_TRUE(conectar());
    auto* t = abrir();
    // One full read first, so that the scroll and save are enabled.
    t->Command2_Click();
    bus->clearExchanges();
    // Moving the scroll copies the position into txtBlkInc and reads just that record.
    TelaEventos::moverPara(t->HScroll1, 8000);
    EXPECT_EQ(t->txtBlkInc->text(), "8000");
    EXPECT_EQ(pedidos(), std::vector<QByteArray>{bytes({1, 65, 6, enderecoRegistro(100, 8000) >> 8,
                                                        enderecoRegistro(100, 8000) & 0xFF, 0, 4})});
    bus->clearExchanges();
    const QString data = t->Label12->text();
    // Typed positions update PosInicio and PosFinal without sending anything or changing the shown
    // data.
    t->txtBlkInc->setText("8100");
    t->txtBlkFim->setText("8095");
    EXPECT_EQ(t->PosInicio, 8100);
    EXPECT_EQ(t->PosFinal, 8095);
    EXPECT_TRUE(bus->exchanges().empty());
    EXPECT_EQ(t->Label12->text(), data);
    const QString arq = dir.filePath("r.csv");
    dlg->answerFile(arq, 2);
    // A start above the end is still accepted. The save makes five reads, the first at record
    // 8099, one below the typed start. The file holds one line before and one after the five
    // record lines, and each record line begins with its address in hex.
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Feito);
    ASSERT_EQ(bus->exchanges().size(), 5u);
    EXPECT_EQ(pedidos()[0].mid(3, 2), bytes({enderecoRegistro(100, 8099) >> 8, enderecoRegistro(100, 8099) & 0xFF}));
    const QStringList linhas = splitLines(*readTextFile(arq));
    EXPECT_EQ(linhas.size(), 1 + 5 + 1);
    EXPECT_TRUE(linhas[1].startsWith(hex(enderecoRegistro(100, 8099)) + " - "));

    // A non-numeric start refuses the save and shows this box.
    t->txtBlkInc->setText("abc");
    dlg->calls.clear();
    EXPECT_EQ(t->Command5_Click(), TelaEventos::Fim::Recusado);
    EXPECT_EQ(dlg->lastMsg().text, "Inicio <= Final\rAjustrar o Scroll Bar de Inicio e de Final");
}

TEST_F(Ev03Test, ClosingDuringThePauseOnTheRealClock)
{
    st.gMdmCnx = 1;   // a direct line: no dialling
    link->mnuCnt_Click();
    // Removing the virtual clock makes the pause run in real time.
    Clock::install(nullptr);
    auto* t = abrir();
    t->txtDly->setText("10000");   // the longest pause the box takes
    Fecho fecho;
    // The close comes 200 ms into the 10 s pause, before the first request.
    QTimer::singleShot(200, t, [&fecho, t] { fecho.fechar(t); });
    EXPECT_EQ(t->Command2_Click(), TelaEventos::Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2500);   // the 10 s pause ended at the close
    EXPECT_TRUE(bus->exchanges().empty());
    // The virtual clock goes back for TearDown and later tests.
    Clock::install(&vc.clock);
}
