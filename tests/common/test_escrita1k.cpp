// The write steps of the 1 KB configuration screens on a port that does not
// take their frames, against a simulated instrument in virtual time.
#include "testbytes.h"
#include "app/screen.h"
#include "common/escrita1k.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using Passo1K = Escrita1K::Passo;

// A screen that only opens its port when it loads; the test runs the steps.
class TelaEscrita1KTeste : public Screen {
public:
    explicit TelaEscrita1KTeste(ProgramState& st) : Screen(st, QStringLiteral("TelaEscrita1KTeste"))
    {
        criarLink(Escrita1K::opcoes(1000, LinkOptions::Crc::Marca));
    }
    bool ocupado = false;

protected:
    void carregar() override { abrirPorta(); }
};

class Escrita1KTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        bus->add(1);
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        flush();
        delete tela.data();
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    TelaEscrita1KTeste* abrir()
    {
        tela = Screen::mostrarComo<TelaEscrita1KTeste>(st, QStringLiteral("TelaEscrita1KTeste"));
        return tela;
    }
    SimInstrument& inst() { return *bus->instrument(1); }

    // Two writes of configuration memory 0x0100 and 0x0102, then the apply.
    const QByteArray escrita1 = testbytes::bytes({0x01, 0x45, 0x01, 0x00, 0x00, 0x02, 0x11, 0x22});
    const QByteArray escrita2 = testbytes::bytes({0x01, 0x45, 0x01, 0x02, 0x00, 0x02, 0x33, 0x44});
    const QByteArray aplicar = testbytes::bytes({0x01, 0x48, 0x00, 0x00});
    Passo1K gravar(TelaEscrita1KTeste& t)
    {
        return Escrita1K::gravar(t, {t.ocupado, [] {}},
                                 {{escrita1, QStringLiteral("primeira")}, {escrita2, QStringLiteral("segunda")}},
                                 aplicar, 500);
    }
    Passo1K escrever(TelaEscrita1KTeste& t) { return Escrita1K::escrever(t, escrita1, QStringLiteral("primeira")); }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QPointer<TelaEscrita1KTeste> tela;
};

// On a port that could not be opened nothing is sent: each step fails at
// once with the port's box (the one of the opening, shown again), never the
// no-answer box, and panel 1 names the port's fault. A write sequence stops
// with its buttons back and the screen open.
TEST_F(Escrita1KTeste, OnAPortThatCouldNotBeOpenedEachStepShowsThePortsBox)
{
    struct Caso {
        const char* nome;
        std::function<Passo1K(TelaEscrita1KTeste&)> passo;
    };
    const Caso casos[] = {
        {"write sequence", [&](TelaEscrita1KTeste& t) { return gravar(t); }},
        {"one write", [&](TelaEscrita1KTeste& t) { return escrever(t); }},
        {"apply alone", [&](TelaEscrita1KTeste& t) { return Escrita1K::semResposta(t, aplicar); }},
    };
    ports.setOpenError(PortError::AlreadyOpen);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dlg->clear();
        const QByteArray eeAntes = inst().eeprom();
        const QByteArray ramAntes = inst().ram();
        abrir();
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        const QString aviso = dlg->lastMsg().text;
        EXPECT_EQ(aviso, QStringLiteral("Msg123\nCOM1: simulated open failure"));

        EXPECT_EQ(c.passo(*tela), Passo1K::Falhou);
        EXPECT_EQ(dlg->msgTexts(), (QStringList{aviso, aviso}));
        EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
        EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg123"));
        EXPECT_FALSE(tela->ocupado);
        flush();
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(inst().requests().empty());
        EXPECT_EQ(inst().eeprom(), eeAntes);
        EXPECT_EQ(inst().ram(), ramAntes);
        EXPECT_EQ(inst().applyCount(), 0);
        tela->close();
        flush();
    }
}

// A port that went away was reported once, by the link, when it went: a frame
// without reply then fails without a second box, also once a device is back
// under the port's name. The screen opened anew sends it.
TEST_F(Escrita1KTeste, AFrameWithoutReplyOnALostPortFailsQuietlyAndGoesOutOnceThePortIsOpenedAnew)
{
    abrir();
    ASSERT_TRUE(tela->link()->portaAberta());
    ports.last()->lose();
    vc.clock.settle();
    ASSERT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Msg122\nCOM1: simulated device gone")});

    EXPECT_EQ(Escrita1K::semResposta(*tela, aplicar), Passo1K::Falhou);
    vc.clock.settle();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_EQ(inst().applyCount(), 0);

    ports.setOpenError(PortError::None);
    EXPECT_EQ(Escrita1K::semResposta(*tela, aplicar), Passo1K::Falhou);
    EXPECT_TRUE(inst().requests().empty());
    tela->close();
    flush();
    abrir();
    EXPECT_EQ(Escrita1K::semResposta(*tela, aplicar), Passo1K::Feito);
    ASSERT_EQ(inst().requests().size(), 1u);
    EXPECT_EQ(testbytes::hex(inst().requests()[0].frame), testbytes::hex(testbytes::bytes({0x01, 0x48, 0x00, 0x00, 0x81, 0xCE})));
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
}

// On a port that went away every step fails at once: the link's box of the
// loss is the only box (no no-answer box after it), panel 1 names the port's
// fault, nothing reaches the instrument, and a write sequence stops with its
// buttons back and the screen open, also once a device is back under the
// port's name. The screen opened anew sends the step.
TEST_F(Escrita1KTeste, OnALostPortEachStepFailsWithTheLossAsItsOnlyBox)
{
    struct Caso {
        const char* nome;
        std::function<Passo1K(TelaEscrita1KTeste&)> passo;
        QByteArray primeiro;   // the first frame that goes out once the port is opened anew
    };
    const Caso casos[] = {
        {"write sequence", [&](TelaEscrita1KTeste& t) { return gravar(t); },
         testbytes::bytes({0x01, 0x45, 0x01, 0x00, 0x00, 0x02, 0x11, 0x22, 0xB9, 0x5B})},
        {"one write", [&](TelaEscrita1KTeste& t) { return escrever(t); },
         testbytes::bytes({0x01, 0x45, 0x01, 0x00, 0x00, 0x02, 0x11, 0x22, 0xB9, 0x5B})},
    };
    const QString perdida = QStringLiteral("Msg122\nCOM1: simulated device gone");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dlg->clear();
        ports.setOpenError(PortError::None);
        inst().clearRecords();
        const QByteArray eeAntes = inst().eeprom();
        const QByteArray ramAntes = inst().ram();
        abrir();
        ASSERT_TRUE(tela->link()->portaAberta());
        ports.last()->lose();
        vc.clock.settle();
        ASSERT_EQ(dlg->msgTexts(), QStringList{perdida});

        tela->setStatusPanel(1, QStringLiteral("antes"));
        EXPECT_EQ(c.passo(*tela), Passo1K::Falhou);
        vc.clock.settle();
        EXPECT_EQ(dlg->msgTexts(), QStringList{perdida});
        EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg122"));
        EXPECT_FALSE(tela->ocupado);
        flush();
        ASSERT_TRUE(tela);
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(inst().requests().empty());
        EXPECT_EQ(inst().eeprom(), eeAntes);
        EXPECT_EQ(inst().ram(), ramAntes);
        EXPECT_EQ(inst().applyCount(), 0);

        // Back under its name: still nothing; opened anew: the frame goes out.
        ports.setOpenError(PortError::None);
        EXPECT_EQ(c.passo(*tela), Passo1K::Falhou);
        EXPECT_TRUE(inst().requests().empty());
        tela->close();
        flush();
        abrir();
        c.passo(*tela);
        ASSERT_FALSE(inst().requests().empty());
        EXPECT_EQ(testbytes::hex(inst().requests()[0].frame), testbytes::hex(c.primeiro));
        EXPECT_EQ(dlg->msgTexts(), QStringList{perdida});
        if (tela)
            tela->close();
        flush();
    }
}
