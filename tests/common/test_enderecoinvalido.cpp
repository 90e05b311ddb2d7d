// The classic history indication (frmIndC9) at a shared address that is no
// instrument's (0, the broadcast, and 256 and 257, which no byte holds): the
// history's identification read and the polls send nothing, and the screen
// names the address, never an instrument that does not respond.
#include "classic/indicacao/indtest.h"
#include "enderecoinvalido.h"

#include "common/frmindc9.h"

#include <QAction>
#include <QTemporaryDir>

class IndC9EnderecoTeste : public IndTest {
protected:
    QTemporaryDir pasta;
};

TEST_F(IndC9EnderecoTeste, TheHistoryAndThePollsNameTheAddress)
{
    instrumento(1);
    const std::vector<enderecoinvalido::Caso> casos = {
        {"Indicação com histórico", [this]() -> QWidget* {
             frmIndC9* t = Screen::mostrar<frmIndC9>(st);
             // The history's start, as the poll tick runs it after "Iniciar".
             dlg->answerFile(pasta.filePath(QStringLiteral("h.csv")), 2);
             t->IncHst();
             EXPECT_EQ(dlg->lastMsg().text, enderecoinvalido::textoEndereco(st.endereco()));
             // The poll is sent again until a reply comes or the screen closes.
             em(3000, [t] { t->cmdFch_Click(); });
             vc.clock.advance(3050);
             return t;
         }},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}
