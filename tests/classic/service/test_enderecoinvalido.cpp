// The polling service screens at a shared address that is no instrument's:
// they poll nothing, and name the address once, not at every poll.
#include "enderecoinvalido.h"
#include "servicotest.h"

#include "classic/service/frmindc16.h"
#include "classic/service/frmkavg3ind.h"
#include "classic/service/frmrdad.h"

class EnderecoServico : public ServicoTest {};

TEST_F(EnderecoServico, NoInstrumentAddressPollsNothingAndNamesItOnce)
{
    struct Caso {
        const char* nome;
        std::function<Screen*()> abrir;
        int caixas;   // boxes that name the address, however many polls
    };
    const Caso casos[] = {
        {"frmRdAD", [this] { return Screen::mostrar<frmRdAD>(st); }, 1},
        {"frmKAVG3Ind", [this] { return Screen::mostrar<frmKAVG3Ind>(st); }, 0},
        {"frmIndC16", [this] { return Screen::mostrar<frmIndC16>(st); }, 0},
    };
    SimServico::kavG3(bus->add(1));
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            QPointer<Screen> tela = c.abrir();
            ASSERT_TRUE(tela);
            vc.clock.advance(5000);   // several polls
            ASSERT_TRUE(tela);
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), c.caixas);
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, {}, "NO ANSWER"));
            tela->close();
            vc.clock.advance(2000);
            flush();
        }
    }
}
