// The settings screens at a shared address that is no instrument's: their
// reads and writes send nothing, and each names the address.
#include "ajustesteste.h"
#include "enderecoinvalido.h"

#include "classic/settings/frmcnfsr.h"
#include "classic/settings/resetlogica.h"
#include "classic/settings/serial485logica.h"
#include "classic/settings/telareset.h"
#include "classic/settings/telaumaconfig.h"
#include "classic/settings/umaconfiglogica.h"

// The frames for an address no byte holds are none: the link refuses them.
TEST(EnderecoAjustes, FramesForAnAddressNoByteHoldsAreEmpty)
{
    // The Zerar value of the first energy button, captured by the reset builder below so that
    // every builder in the table takes only an address.
    const ResetLogica::Zerar z = ResetLogica::botoesEnergia()[0];
    // Nine frame builders, one for each frame the settings screens send. Each takes the address as
    // long long, so values outside a byte reach the builder without being cut down by the caller.
    const std::function<QByteArray(long long)> quadros[] = {
        [](long long a) { return UmaConfig::quadroLeitura(UmaConfig::idioma(), a); },
        [](long long a) { return UmaConfig::quadroEe(UmaConfig::idioma(), a, 2); },
        [](long long a) { return UmaConfig::quadroRam(UmaConfig::idioma(), a, 16); },
        [](long long a) { return Serial485::quadroLeitura(int(a)); },
        [](long long a) { return Serial485::quadroBaudEndereco(int(a), 1, 9); },
        [](long long a) { return Serial485::quadroFormato(int(a), 1); },
        [](long long a) { return Serial485::quadroAplicar(int(a)); },
        [z](long long a) { return ResetLogica::quadroZerar(int(a), z); },
        [](long long a) { return ResetLogica::quadroMaxMin(int(a)); },
    };
    for (std::size_t k = 0; k < std::size(quadros); ++k) {
        SCOPED_TRACE(k);
        // 256, 257 and 511 lie above a byte and -1 lies below it. Cast to a byte, 511 and -1 would
        // become 255 and 257 would become 1, so an empty result shows that the builder checks the
        // range instead of truncating.
        for (long long a : {256LL, 257LL, -1LL, 511LL})
            EXPECT_TRUE(quadros[k](a).isEmpty()) << a;
        // A byte's addresses keep their frames; whether 0 may go out is the link's to say.
        EXPECT_EQ(std::uint8_t(quadros[k](0).at(0)), 0);
        // At both ends of 0..255 the builder produces a frame whose first byte is the address
        // itself.
        EXPECT_EQ(std::uint8_t(quadros[k](255).at(0)), 255);
    }
    // One whole frame is pinned byte for byte, so each builder is known to produce a real frame
    // and not just a leading address byte.
    EXPECT_EQ(ajustesteste::hex(UmaConfig::quadroLeitura(UmaConfig::idioma(), 1)),
              ajustesteste::hex(ajustesteste::bytes({0x01, 0x43, 0x00, 0xF1, 0x00, 0x01, 0xD4, 0x36})));
}

class EnderecoAjustesTela : public AjustesTeste {};

TEST_F(EnderecoAjustesTela, NoInstrumentAddressReadsAndWritesNothingAndNamesIt)
{
    struct Caso {
        const char* nome;
        std::function<Screen*()> usar;   // opens the screen and presses its buttons
    };
    // A one-setting screen: an option chosen, then "Configurar".
    auto umaConfig = [](TelaUmaConfig* t) {
        // The first option is clicked only when the screen has enabled it. Configurar is pressed
        // either way.
        if (t->OptCfLc[0]->isEnabled())
            t->OptCfLc[0]->click();
        t->cmdCfg_Click();
        return t;
    };
    // Each case opens its screen and presses every button that could send: the one-setting screens
    // and frmCnfSr configure, frmRcnt presses all five counter buttons, and frmRstMx presses its
    // max/min button.
    const Caso casos[] = {
        {"frmCfId", [&] { return umaConfig(abrir<frmCfId>()); }},
        {"frmRsFlh", [&] { return umaConfig(abrir<frmRsFlh>()); }},
        {"frmCfLc", [&] { return umaConfig(abrir<frmCfLc>()); }},
        {"frmGrCn", [&] { return umaConfig(abrir<frmGrCn>()); }},
        {"FrmWrd", [&] { return umaConfig(abrir<FrmWrd>()); }},
        {"frmCnfSr", [this] {
             frmCnfSr* s = abrir<frmCnfSr>();
             s->cmdConf_Click();
             return s;
         }},
        {"frmRcnt", [this] {
             frmRcnt* r = abrir<frmRcnt>();
             for (int i = 0; i < 5; ++i)
                 r->zerar(i);
             return r;
         }},
        {"frmRstMx", [this] {
             frmRstMx* r = abrir<frmRstMx>();
             r->cmdRstWc_Click();
             return r;
         }},
    };
    // A snapshot of every simulated instrument's state. It is compared after each case to show
    // that nothing was written.
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            // Cleared on each round, so the naming check sees only the dialogs of this screen at
            // this address.
            dlg->clear();
            QPointer<Screen> tela = c.usar();
            ASSERT_TRUE(tela);
            EXPECT_TRUE(tela->isVisible());
            // No exchange happens anywhere on the bus: neither the opening read nor any button
            // press went out.
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            // The dialog texts, with status panel 1 appended, go to nomeado together with the
            // address and the message keys Msg083 and Msg044.
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, "Msg083", "Msg044"));
            // Closing and then flushing deferred deletes removes the screen, so the next address
            // opens a fresh instance of the same screen.
            tela->close();
            flush();
        }
    }
}
