#pragma once
// The modem link test window: a bench tool for a modem line on the shared
// port. It opens the port itself (and lets the user close and reopen it),
// sends a text line to the modem, sends one typed request frame with its CRC,
// and lists whatever bytes have arrived. Like the main window's link it
// serves the ring and receive events and recognises the modem's connection
// result; it never dials by itself, so only a call that rings in is
// recognised. It shares the modem state gMdmEst with the main link, and
// loading it sets that state to 0.
#include "modem/modemrecepcao.h"
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class frmGrcMdm01 : public Screen {
    Q_OBJECT
public:
    explicit frmGrcMdm01(ProgramState& st);

    QPushButton* Command1 = nullptr;   // open the port
    QPushButton* Command3 = nullptr;   // close the port
    QLineEdit* Text1 = nullptr;        // request frame text
    QPushButton* Command4 = nullptr;   // "Send ModBus"
    QLabel* Label1 = nullptr;          // count of the last send
    QLineEdit* Text3 = nullptr;        // a text line for the modem
    QPushButton* Command7 = nullptr;   // "Send Txt"
    QPushButton* Command6 = nullptr;   // "Ler Com"
    QLabel* Label2 = nullptr;          // count of the last listing
    QLabel* Label3 = nullptr;          // buffer count of the last listing
    QPlainTextEdit* Text2 = nullptr;   // the bytes listed
    QLabel* Label4 = nullptr;          // "Time out  [ms]"
    QLineEdit* txtTmrOut = nullptr;
    QPushButton* cmdFch = nullptr;

    RecepcaoModem* recepcao() const { return recepcao_; }

    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command7_Click();

protected:
    void carregar() override;
    void descarregar() override;

private:
    void abrir();

    RecepcaoModem* recepcao_ = nullptr;
};
