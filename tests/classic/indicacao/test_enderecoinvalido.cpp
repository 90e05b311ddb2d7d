// The classic indication screens at a shared address that is no
// instrument's: they poll nothing, and their panel names the address.
#include "enderecoinvalido.h"
#include "indtest.h"

#include "classic/indicacao/frmindc10.h"
#include "classic/indicacao/frmindc6.h"

class EnderecoIndicacao : public IndTest {};

TEST_F(EnderecoIndicacao, NoInstrumentAddressPollsNothingAndNamesIt)
{
    struct Caso {
        const char* nome;
        std::function<TelaIndClassica*()> abrir;
    };
    const Caso casos[] = {
        {"frmIndC10", [this] { return Screen::mostrar<frmIndC10>(st); }},
        {"frmIndC6", [this] { return Screen::mostrar<frmIndC6>(st); }},
    };
    instrumento();
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            QPointer<TelaIndClassica> tela = c.abrir();
            ASSERT_TRUE(tela);
            // The fixed read goes round until the screen closes: what it
            // shows is taken after several rounds, then "Fechar" is pressed.
            QString painel;
            bool nadaNaLinha = false;
            int caixas = -1;
            em(5000, [&] {
                painel = tela->statusPanel(1);
                nadaNaLinha = bus->exchanges().empty();
                caixas = dlg->count(DialogCall::Kind::Msg);
                tela->cmdFch->click();
            });
            vc.clock.advance(8000);
            apagarFechadas();
            EXPECT_TRUE(nadaNaLinha);
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_EQ(caixas, 0);   // a panel text, no box at every round
            EXPECT_TRUE(enderecoinvalido::nomeado({painel}, a, {}, "T044"));
            EXPECT_FALSE(tela);
        }
    }
}
