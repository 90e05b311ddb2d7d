// The FAW 30 counters screen at a shared address that is no instrument's:
// neither its read nor "Limpar Dados" sends anything, and each names the
// address.
#include "enderecoinvalido.h"
#include "massatela.h"

#include "app/acessoteste.h"
#include "classic/massmemory/frmler_faw.h"

class EnderecoFaw : public MassaTela {};

TEST_F(EnderecoFaw, NoInstrumentAddressReadsAndClearsNothingAndNamesIt)
{
    struct Caso {
        const char* nome;
        std::function<void(frmLer_FAW*)> clicar;
    };
    const Caso casos[] = {
        {"Ler Dados", [](frmLer_FAW* t) { t->Command2_Click(); }},
        {"Limpar Dados", [](frmLer_FAW* t) { t->Command1_Click(); }},
    };
    st.gTpCmn = 485;
    st.gDirInicial = dir.path();
    gravarAcessoTeste(dir.path());
    // The clearing word makes Command1 enabled at load, which the assertion below relies on so
    // that the "Limpar Dados" click is not made on a disabled button.
    st.gSenha = palavraTeste(QStringLiteral("fawLimpar"));
    SimMassa::faw30(bus->add(1), {3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500, 0});
    // The bus state is captured once, before any click; every case must leave it unchanged, so
    // neither a read nor a clear may touch a simulated register.
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            QPointer<frmLer_FAW> tela = Screen::mostrar<frmLer_FAW>(st);
            ASSERT_TRUE(tela);
            ASSERT_TRUE(tela->Command1->isEnabled());
            c.clicar(tela);
            EXPECT_TRUE(tela->isVisible());
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            // Whatever the screen reports, in message boxes or in its status panel, is handed to
            // nomeado together with the address and the no-answer text.
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, {}, "NO ANSWER"));
            tela->close();
            // Closing and flushing deferred deletes leaves one live screen per iteration.
            flush();
        }
    }
}
