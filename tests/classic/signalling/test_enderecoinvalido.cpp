// The table editors at a shared address that is no instrument's: their reads
// and writes send nothing, and each names the address.
#include "editortest.h"
#include "enderecoinvalido.h"

#include "classic/signalling/frmcnfevt.h"
#include "classic/signalling/frmcnfms.h"
#include "classic/signalling/frmcnfsnz.h"

class EnderecoEditor : public editortest::EditorTest {};

TEST_F(EnderecoEditor, NoInstrumentAddressReadsAndWritesNothingAndNamesIt)
{
    struct Caso {
        const char* nome;
        std::function<void()> usar;   // opens the screen and presses its buttons
    };
    const Caso casos[] = {
        {"frmCnfEvt configure",
         [this] { abrir<frmCnfEvt>()->cmdCnf_Click(); }},
        {"frmCnfEvt reset", [this] { abrir<frmCnfEvt>()->Command1_Click(); }},
        {"frmCnfMS configure", [this] { abrir<frmCnfMS>()->cmdCnf_Click(); }},
        {"frmCnfMS reset", [this] { abrir<frmCnfMS>()->Command1_Click(); }},
        {"frmCnfSnz", [this] { abrir<frmCnfSnz>()->cmdCnf_Click(); }},
        {"frmCnfSnz_02", [this] { abrir<frmCnfSnz_02>()->cmdCnf_Click(); }},
        // Without a program in the image it reads the instrument's first.
        {"frmCnfSnz_032 read", [this] {
             st.gPrgSnz = QByteArray(128, '\0');
             abrir<frmCnfSnz_032>()->cmdCnf_Click();
         }},
    };
    const QString antes = bus->stateText();
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            c.usar();
            Screen* tela = nullptr;
            for (const QPointer<Screen>& s : st.telas)
                if (s && s->isVisible())
                    tela = s;
            ASSERT_TRUE(tela);
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_EQ(inst().applyCount(), 0);
            EXPECT_TRUE(enderecoinvalido::nomeado(dlg->msgTexts() << tela->statusPanel(1), a, "T083", "T044"));
            tela->close();
            apagarFechadas();
        }
    }
}
