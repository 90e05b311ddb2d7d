#pragma once
// "Configurar RS 485" of the KAV SA: the baud rate, byte format and address
// of its RS485 port 1, the 4-byte record at 166..169 of its 1 KB memory.
//
// Loading reads the record (on an RS232 link through address 1). The access
// words of the factory and configuration columns enable "Configurar", which
// checks the address box again, writes the record (function 70), waits for
// its acknowledgement within the four 200 ms ticks before the apply frame,
// applies it and closes. The program's own address and port settings do not
// follow what is written. Without an acknowledgement a box names the record,
// nothing is applied and the screen stays open.
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmKAVCnfSr : public Screen {
    Q_OBJECT
public:
    explicit frmKAVCnfSr(ProgramState& st);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEndInst = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 7> Option1{};   // 4..6 shown: 9600, 19200, 38400
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 4> Option2{};
    QPushButton* cmdConf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Configurado, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdConf_Click();

    int mCodBaud() const { return codBaud_; }
    int mCodByte() const { return codByte_; }

protected:
    void carregar() override;

private:
    bool LerConf();
    void txtEndInst_Change();
    void semResposta(int recebidos, const QString& onde = QString());
    void atualizar();

    int codBaud_ = 0;
    int codByte_ = 0;
    bool senhaOk_ = false;
    bool portaAberta_ = false;
    bool lido_ = false;
    bool ocupado_ = false;
};
