// The event-memory readers at a shared address that is no instrument's:
// their reads and the reset send nothing, and each names the address.
#include "enderecoinvalido.h"
#include "eventostest.h"

#include "classic/events/frmler_ev.h"
#include "classic/events/frmler_ev03.h"

class EnderecoEventos : public eventostest::EventosTest {};

TEST_F(EnderecoEventos, NoInstrumentAddressReadsAndResetsNothingAndNamesIt)
{
    struct Caso {
        const char* nome;
        std::function<Screen*()> usar;   // opens the screen and presses its buttons
    };
    const Caso casos[] = {
        {"frmLer_Ev", [this] {
             frmLer_Ev* t = Screen::mostrar<frmLer_Ev>(st);
             t->Command2_Click();
             t->Command7_Click();
             return t;
         }},
        {"frmLer_Ev_01", [this] {
             frmLer_Ev_01* t = Screen::mostrar<frmLer_Ev_01>(st);
             t->Command2_Click();
             return t;
         }},
        {"frmLer_Ev02", [this] {
             frmLer_Ev02* t = Screen::mostrar<frmLer_Ev02>(st);
             t->Command2_Click();
             return t;
         }},
        // Through the main window's link, which its status panel speaks for.
        {"frmLer_Ev03", [this] {
             frmLer_Ev03* t = Screen::mostrar<frmLer_Ev03>(st);
             t->Command2_Click();
             return t;
         }},
    };
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            QPointer<Screen> tela = c.usar();
            ASSERT_TRUE(tela);
            EXPECT_TRUE(tela->isVisible());
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, {}, "Sem resposta"));
            tela->close();
            apagarFechadas();
        }
    }
}
