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
#include "app/telagravacao.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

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
    Fim cmdCnf_Click();
    void optBaudRate_Click(int i);
    void optFrmByte_Click(int i);

    std::optional<int> codigoBaud() const { return baud_; }
    std::optional<int> codigoFormato() const { return formato_; }

protected:
    frmCnfLYSRS485(ProgramState& st, int porta);
    void carregar() override;

private:
    void LerConf();
    void atualizar();

    int porta_;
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
