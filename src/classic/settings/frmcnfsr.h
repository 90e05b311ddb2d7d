#pragma once
// "Configurar RS 485": the baud rate, byte format and network address that a
// classic instrument keeps for its RS485 port.
//
// Loading opens the screen's port, asks an RS232 instrument for its address
// and reads the three settings (configuration memory 82 to 247). Configure
// writes the baud rate with the new address (82, 83), then the byte format
// (245), each acknowledged and followed by about 800 ms, and tells the
// instrument to apply them (function 72); only then does the program send to
// the new address. The program's own port settings stay as they are.
//
// Configure needs the factory or configuration access word, an open port, a
// baud rate and a byte format that this opening read or the user chose, and
// an address in the field. A code that no option shows (read from the
// instrument) is written back unchanged. A write without an acknowledgement
// stops the sequence: nothing is applied and the screen stays open; an apply
// frame that the port did not take (a port that went away meanwhile) leaves
// the screen open in the same way, the program's address unchanged.
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>

class frmCnfSr : public Screen {
    Q_OBJECT
public:
    explicit frmCnfSr(ProgramState& st);

    QLabel* Label2 = nullptr;
    QLineEdit* txtEndInst = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 6> Option1{};   // baud rate
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 4> Option2{};   // byte format
    QPushButton* cmdConf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim {
        Configurado,   // written, acknowledged, applied; the screen closes
        Parou,         // a write got no acknowledgement, or a frame was not written;
                       // nothing applied
        Fechada,       // the screen closed meanwhile
        Recusada,      // no address, no codes, no port or no instrument address
        Ocupada        // a Configure is under way
    };
    Fim cmdConf_Click();
    void Option1_Click(int i);
    void Option2_Click(int i);

    // The codes Configure writes, as this opening set them.
    std::optional<int> codigoBaud() const { return baud_; }
    std::optional<int> codigoFormato() const { return formato_; }

protected:
    void carregar() override;

private:
    bool LerConf();
    void txtEndInst_Change();
    void mostrarEndereco(int endereco);
    void atualizar();

    std::optional<int> baud_;
    std::optional<int> formato_;
    bool senhaOk_ = false;
    bool portaAberta_ = false;
    bool ocupado_ = false;
};
