// The calibration screens at a shared address that is no instrument's: the
// opening read, the runs and the read-outs send nothing, and the step label
// names the address.
#include "calibracaotest.h"
#include "enderecoinvalido.h"

class EnderecoCalibracao : public calibtest::Base {};

TEST_F(EnderecoCalibracao, NoInstrumentAddressSendsNothingAndNamesIt)
{
    // Each case pairs a screen's opener with its register read-out, so the same checks run on both
    // calibration screens.
    struct Caso {
        const char* nome;
        std::function<TelaCalibracao*()> abrir;
        std::function<int(TelaCalibracao*)> leitura;   // the register read-out
    };
    const Caso casos[] = {
        {"frmClb05", [this] { return Screen::mostrar<frmClb05>(st); },
         [](TelaCalibracao* t) { return static_cast<frmClb05*>(t)->Command3_Click(); }},
        {"frmClb06", [this] { return Screen::mostrar<frmClb06>(st); },
         [](TelaCalibracao* t) { return static_cast<frmClb06*>(t)->Command2_Click(); }},
    };
    pux96();
    // The bus state is taken once, with the instrument at address 1, and must be unchanged after
    // every screen and address.
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            // The address is set before the screen opens, so the opening read is also checked
            // against it.
            st.gEndereco = a;
            QPointer<TelaCalibracao> tela = c.abrir();
            ASSERT_TRUE(tela);
            EXPECT_TRUE(enderecoinvalido::nomeado({tela->Label3->text()}, a, {}, "T044"));
            // Clearing the label before each action shows that the action itself named the
            // address, not the opening.
            tela->Label3->clear();
            EXPECT_EQ(tela->cmdClb_Click(), TelaCalibracao::Fim::Recusado);
            EXPECT_TRUE(enderecoinvalido::nomeado({tela->Label3->text()}, a, {}, "T044"));
            tela->Label3->clear();
            EXPECT_EQ(c.leitura(tela), 0);
            EXPECT_TRUE(enderecoinvalido::nomeado({tela->Label3->text()}, a, {}, "T044"));
            // No exchange at all may reach the bus, and no message box may appear.
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_TRUE(dlg->msgTexts().isEmpty());
            // Closing and flushing the deferred delete keeps one screen alive per pass.
            tela->close();
            flush();
        }
    }
}
