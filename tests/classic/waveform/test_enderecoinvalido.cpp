// The classic waveform and spectrum screens at a shared address that is no
// instrument's: they poll nothing, and one box names the address, not one
// at every poll.
#include "enderecoinvalido.h"
#include "ondatest.h"

#include "classic/waveform/frmfft01.h"
#include "classic/waveform/frmosc.h"

class EnderecoOnda : public ondatest::OndaTest {};

TEST_F(EnderecoOnda, NoInstrumentAddressPollsNothingAndNamesItOnce)
{
    struct Caso {
        const char* nome;
        std::function<Screen*()> abrir;
    };
    const Caso casos[] = {
        {"frmOsc", [this] { return Screen::mostrar<frmOsc>(st); }},
        {"frmFFT01", [this] { return Screen::mostrar<frmFFT01>(st); }},
    };
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            QPointer<Screen> tela = c.abrir();
            ASSERT_TRUE(tela);
            avancar(5000);   // several polls
            ASSERT_TRUE(tela);
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts(), a, {}, "T044"));
            tela->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
