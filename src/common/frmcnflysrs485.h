#pragma once
// "Configurar LYS - RS485 (1)" and "(2)": the baud rate, byte format and the
// master's own address on one of its two RS485 ports (memory 11..13 or
// 14..16; port 2 also offers 38400 baud).
//
// On line the screen reads memory 0..99 when it opens and shows the port's
// three bytes from a good reply; a code that no option shows selects none
// and is written back as it is. "Configurar" is enabled once both codes are
// known (read or chosen); it refuses an address outside 1..255 (or with a
// fraction) with Msg083, writes the three bytes and closes once they are
// acknowledged. Off line the frame goes to the download recorder and the
// screen closes.
//
// The SOV144's port screen is the same screen over another record
// (PerfilPortaRS485): its codes are the option index plus a base, its record
// has a 0 byte before the address, and an acknowledged write is followed by
// the apply frame. A write without acknowledgement applies nothing and
// leaves the screen open.
#include "app/telagravacao.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <optional>
#include <vector>

// What sets one instrument's port record apart.
struct PerfilPortaRS485 {
    QString nome;            // the screen's name (its one copy)
    QString legenda;         // the window caption
    QStringList bauds;       // the texts of the baud-rate options
    int leituraInicio = 0;   // the read: memory from here ...
    int leituraQtd = 0;      // ... this many bytes
    int registro = 0;        // first memory byte of the record
    int baseBaud = 0;        // code = option index + base
    int baseFormato = 0;
    bool zeroAntesEndereco = false;   // the record is baud, format, 0, address
    bool aplicar = false;             // an acknowledged write is applied (function 72)
    static PerfilPortaRS485 lys144(int porta);
};

class frmCnfLYSRS485 : public TelaGravacao {
    Q_OBJECT
public:
    int porta() const { return porta_; }

    QGroupBox* Frame1 = nullptr;
    std::vector<QRadioButton*> optBaudRate;
    QGroupBox* Frame3 = nullptr;
    std::vector<QRadioButton*> optFrmByte;
    QLabel* lblEndInst = nullptr;
    QLineEdit* txtEndInst = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Escrito, Recusado, Parou, Fechada, Ocupada };
    // The codes are the stored bytes (option index + base).
    Fim cmdCnf_Click();
    void optBaudRate_Click(int i);
    void optFrmByte_Click(int i);

    std::optional<int> codigoBaud() const { return baud_; }
    std::optional<int> codigoFormato() const { return formato_; }

protected:
    frmCnfLYSRS485(ProgramState& st, int porta);
    explicit frmCnfLYSRS485(ProgramState& st, const PerfilPortaRS485& perfil);
    void carregar() override;

private:
    void LerConf();
    void atualizar();

    PerfilPortaRS485 perfil_;
    int porta_ = 0;
    std::optional<int> baud_;
    std::optional<int> formato_;
    bool ocupado_ = false;
};

class frmCnfLYSRS485_1 : public frmCnfLYSRS485 {
    Q_OBJECT
public:
    explicit frmCnfLYSRS485_1(ProgramState& st) : frmCnfLYSRS485(st, 1) {}
};

class frmCnfLYSRS485_2 : public frmCnfLYSRS485 {
    Q_OBJECT
public:
    explicit frmCnfLYSRS485_2(ProgramState& st) : frmCnfLYSRS485(st, 2) {}
};
