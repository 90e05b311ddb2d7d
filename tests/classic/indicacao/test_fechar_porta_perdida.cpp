// The classic indication screens close by their window's close box after
// their port was lost. The lost port's box comes from the event loop, and
// while it is up the poll timer ticks: the tick's fixed read, with no port,
// sends again after every time-out for as long as the screen is open, inside
// the box's event loop. Answering the box does not end the box's call then,
// and the close request, which waits for the open boxes, must end that read
// itself, or the screen never closes.
#include "indtest.h"

#include "caixareal.h"
#include "classic/indicacao/frmindc10.h"
#include "classic/indicacao/frmindc6.h"
#include "common/frmindc9.h"

#include <QCloseEvent>
#include <QWindow>

namespace {
// The close the window manager sends for the window's close box, delivered
// by the event loop that runs then.
void caixaDeFechar(QWidget* w)
{
    QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
}

struct TelaPorta {
    const char* nome;
    TelaIndClassica* (*abrir)(ProgramState&);
};

void PrintTo(const TelaPorta& t, std::ostream* os)
{
    *os << t.nome;
}

template <class T>
TelaIndClassica* abrirTela(ProgramState& st)
{
    return Screen::mostrar<T>(st);
}

// The screens that close through the classic indication's unload.
const TelaPorta kTelas[] = {
    {"frmIndC6", abrirTela<frmIndC6>},
    {"frmIndC10", abrirTela<frmIndC10>},
    {"frmIndC9", abrirTela<frmIndC9>},
};
} // namespace

class FecharAposPortaPerdida : public IndTest, public ::testing::WithParamInterface<TelaPorta> {
protected:
    qint64 agora() const { return vc.clock.nowMs(); }

    // Opens the screen and lets a poll through; the port goes 100 ms later,
    // between two polls.
    void abrirEPerder()
    {
        instrumento();
        tela = GetParam().abrir(st);
        ASSERT_TRUE(tela);
        vc.clock.advance(1400);
        ASSERT_GE(pedidos().size(), 1);
        EXPECT_FALSE(principal.isEnabled());
        SimPort* porta = ports.last();
        em(100, [this, porta] {
            enviados = pedidos().size();
            porta->lose();
        });
        // If the close request is lost, "Fechar" ends the test's wait.
        em(60000, [this] {
            if (tela)
                tela->cmdFch_Click();
        });
        QObject::connect(tela, &QObject::destroyed, [this] { fim = agora(); });
    }

    QPointer<TelaIndClassica> tela;
    qint64 fim = -1;
    qsizetype enviados = -1;   // the requests before the loss
};

TEST_P(FecharAposPortaPerdida, TheCloseBoxClosesTheScreenOnceTheBoxWasAnswered)
{
    // The box is up for 3 s: the next poll tick comes under it.
    dlg->answerMsg(MsgResult::Ok, 3000);
    abrirEPerder();
    const qint64 pedido = agora() + 100 + 4000;   // the box was answered 1 s before
    bool visivel = true, principalHabilitada = false;
    em(4100, [this] { caixaDeFechar(tela); });
    em(4100 + 10, [&] {
        visivel = tela && tela->isVisible();
        principalHabilitada = principal.isEnabled();
    });
    vc.clock.advance(70000);
    apagarFechadas();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith("T122")) << dlg->lastMsg().text.toStdString();
    EXPECT_FALSE(visivel);
    EXPECT_TRUE(principalHabilitada);
    EXPECT_TRUE(tela.isNull());
    // Gone one reply time-out after the request, as a close with a live port.
    EXPECT_GE(fim - pedido, 1000);
    EXPECT_LE(fim - pedido, 1100);
    EXPECT_EQ(pedidos().size(), enviados);   // nothing went out after the loss
    EXPECT_TRUE(principal.isEnabled());
}

TEST_P(FecharAposPortaPerdida, QWidgetCloseClosesTheScreenAsWell)
{
    dlg->answerMsg(MsgResult::Ok, 3000);
    abrirEPerder();
    const qint64 pedido = agora() + 100 + 4000;
    em(4100, [this] { tela->close(); });
    vc.clock.advance(70000);
    apagarFechadas();
    EXPECT_TRUE(tela.isNull());
    EXPECT_LE(fim - pedido, 1100);
    EXPECT_TRUE(principal.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Classica, FecharAposPortaPerdida, ::testing::ValuesIn(kTelas),
                         [](const ::testing::TestParamInfo<TelaPorta>& i) { return std::string(i.param.nome); });

// The same with the program's real box, answered with its button, while the
// poll tick under it sends again.
class FecharAposPortaPerdidaCaixaReal : public IndTest {};

TEST_F(FecharAposPortaPerdidaCaixaReal, TheCloseBoxClosesTheScreenOnceTheBoxWasAnswered)
{
    instrumento();
    QPointer<frmIndC6> tela = Screen::mostrar<frmIndC6>(st);
    vc.clock.advance(1400);
    SimPort* porta = ports.last();
    em(100, [porta] { porta->lose(); });
    em(60000, [&] {
        if (tela)
            tela->cmdFch_Click();
    });
    qint64 fim = -1;
    QObject::connect(tela, &QObject::destroyed, [&] { fim = vc.clock.nowMs(); });
    CaixasReais reais;
    QString texto;
    bool fechada = false;
    sobACaixaReal(
        [&] {
            // Under the box: the next tick begins its read; the user answers
            // the box, then closes the window.
            em(2000, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Ok)->click();
            });
            em(3000, [&] { caixaDeFechar(tela); });
            vc.clock.advance(5000);
            fechada = !tela || tela->fechamentoEmCurso();
        },
        QMessageBox::Ok, &texto);
    vc.clock.advance(20000);
    apagarFechadas();
    EXPECT_TRUE(texto.startsWith("T122")) << texto.toStdString();
    EXPECT_TRUE(fechada);
    EXPECT_TRUE(tela.isNull());
    EXPECT_GE(fim, 0);
    EXPECT_LT(fim, 20000);
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(pedidos().size(), 1);
}
