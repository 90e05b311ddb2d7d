#pragma once
// The RS485 instrument search: asks every address from 1 to 255 in turn for
// five holding registers (from register 73) and lists the addresses that
// answered. It uses the port number and settings text as they are when the
// window loads and changes no program state. When it closes it empties the
// generic frame sender's frame file "FramesTx02.dat" in the start directory,
// so that the sender next opens with its design frames. Modeless; the main
// window stays enabled.
#include "app/screen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

class FrmSch_2 : public Screen {
    Q_OBJECT
public:
    explicit FrmSch_2(ProgramState& st);

    // The wait for each reply: one tick of the reply timer, never shorter
    // than the line needs at the port's baud rate (the link sees to that).
    static constexpr int kTimer1Ms = 100;
    // Reply to the request: address, 3, 10, ten data bytes, CRC.
    static constexpr int kReplyBytes = 15;

    QPushButton* Command7 = nullptr;      // "&Localizar": starts a search
    QPushButton* Command1 = nullptr;      // "&Parar": stops a running search
    QPushButton* cmdFch = nullptr;        // "&Fechar"
    QComboBox* Combo1 = nullptr;          // the addresses found, ascending
    QLabel* Label5 = nullptr;             // the result of the search
    QLineEdit* Text1 = nullptr;           // shown while a search runs
    QProgressBar* ProgressBar1 = nullptr; // the current address, 0..255
    QGroupBox* Frame1 = nullptr;          // "Status"
    QLabel* Label1 = nullptr;             // the current address

    bool procurando() const { return searching_; }

protected:
    void carregar() override;
    void descarregar() override;

private:
    void Command7Click();
    void terminarBusca();

    int porta_ = 0;        // taken at load
    Valor parCom_;         // taken at load
    int parar_ = 0;        // stop flag
    int endereco_ = 0;     // current address
    int contagem_ = 0;     // instruments found in this search
    bool searching_ = false;
};
