// The display screens at a shared address that is no instrument's: their
// reads and writes send nothing, and each names the address.
#include "displaystest.h"
#include "enderecoinvalido.h"

#include "classic/displays/frmcfdsp01.h"
#include "classic/displays/frmcnflpdsp01.h"
#include "classic/displays/frmdspc.h"

class EnderecoDisplays : public displaystest::Base {};

TEST_F(EnderecoDisplays, NoInstrumentAddressReadsAndWritesNothingAndNamesIt)
{
    struct Caso {
        const char* nome;
        std::function<Screen*()> usar;   // opens the screen and presses its buttons
    };
    const Caso casos[] = {
        {"frmCfDsp01", [this] {
             frmCfDsp01* t = Screen::mostrar<frmCfDsp01>(st);
             t->cmdCfg_Click();
             return t;
         }},
        // Its opening reads the instrument's type.
        {"frmDspC opening", [this] { return frmDspC::mostrar(st, 2); }},
        {"frmDspC 1", [this] {
             frmDspC* t = frmDspC::mostrar(st, 1);
             t->cmdCfg_Click();
             return t;
         }},
        {"frmDspC 3", [this] {
             frmDspC* t = frmDspC::mostrar(st, 3);
             t->cmdCfg_Click();
             return t;
         }},
        // Its address box starts with the shared address.
        {"frmCnfLpDsp_01", [this] {
             frmCnfLpDsp_01* t = Screen::mostrar<frmCnfLpDsp_01>(st);
             t->cmdCnf_Click();
             return t;
         }},
    };
    st.gSenha = displaystest::kConfiguracao;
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
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, "Msg083", "Msg044"));
            tela->close();
            flush();
        }
    }
}
