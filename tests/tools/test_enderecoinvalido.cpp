// The frame tools, where the user types the whole frame: a frame typed for
// address 0 goes on the line as typed, whatever the shared address is.
#include "enderecoinvalido.h"
#include "ferramentasteste.h"

#include "tools/frmaqui.h"
#include "tools/frmfrgn01.h"
#include "tools/frmfrgn02.h"
#include "tools/frmrsptmr.h"

class EnderecoFerramentas : public FerramentasTeste {};

// Each tool is opened, given the frame 0,65 and made to send it, once for each address in
// enderecoinvalido::kEnderecos. The line must carry the frame as typed whatever the shared address
// holds, with no message and with the shared address left unchanged.
TEST_F(EnderecoFerramentas, ATypedBroadcastGoesOutAsTyped)
{
    struct Caso {
        const char* nome;
        std::function<Screen*()> enviar;   // opens the tool and sends the typed frame
        QByteArray escrito;                 // what the line carries
    };
    const Caso casos[] = {
        {"frmFrGn01", [this] {
             frmFrGn01* w = abrir<frmFrGn01>();
             w->linhas()[0]->setText("0,65");
             w->enviarLinha(0);
             return w;
         }, testbytes::bytes({0x00, 0x41, 0xC1, 0x80})},
        {"frmAqUI", [this] {
             frmAqUI* w = abrir<frmAqUI>();
             w->Text4->setText("0,65");
             w->enviarLinha(0);
             return w;
         }, testbytes::bytes({0x00, 0x41, 0xC1, 0x80})},
        {"frmFrGn02", [this] {
             frmFrGn02* w = abrir<frmFrGn02>();
             w->Text3->setText("0,65,");
             // This sender puts out only the comma-terminated fields and adds no CRC, which is why
             // it expects two bytes.
             w->Command3_Click();
             return w;
         }, testbytes::bytes({0x00, 0x41})},
        {"frmRspTmr", [this] {
             frmRspTmr* w = abrir<frmRspTmr>();
             w->Text4->setText("0,65");
             w->Text3->setText("1");
             w->Command3_Click();
             return w;
         }, testbytes::bytes({0x00, 0x41, 0xC1, 0x80})},
    };
    for (const Caso& c : casos) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(c.nome)).arg(a).toStdString());
            // The shared address is set and the dialogs are cleared before each run, so every
            // check sees only that run.
            st.gEndereco = a;
            dlg->clear();
            Screen* w = c.enviar();
            ASSERT_TRUE(w);
            ASSERT_FALSE(escritos().isEmpty());
            EXPECT_EQ(testbytes::hex(escritos().first()), testbytes::hex(c.escrito));
            EXPECT_TRUE(dlg->msgTexts().isEmpty());
            EXPECT_EQ(st.gEndereco, Valor(a));
            fechar(w);
        }
    }
}
