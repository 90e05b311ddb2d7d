#pragma once
// "Configurar RS 485": the address, baud rate and byte format of one of the
// three RS485 ports of a ROQ300 (the menu's selector gNrSerial, fixed when
// the screen opens), in its record of the 1 KB memory.
//
// Loading asks an RS232 instrument for its address and reads the record.
// "Configurar" (factory or configuration access word) needs that read and an
// address the port accepts; it writes the record, waits for the
// acknowledgement within the 0.8 s before the apply frame, applies and
// closes. Without an acknowledgement the write is named, nothing is applied
// and the screen stays open. Codes no option shows are written back
// unchanged. The program's own address and port settings stay as they are;
// the instrument address of the configuration image (gEndInst) takes only
// accepted addresses.
#include "app/screen.h"
#include "common/serialroq300.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmROQ300CnfSr : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300CnfSr(ProgramState& st);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEndInst = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, SerialRoq300::kBauds> Option1{};
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, SerialRoq300::kFormatos> Option2{};
    QPushButton* cmdConf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Configurado, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdConf_Click();

    int mCdBdRt() const { return registro_.baud; }
    int mCdByt() const { return registro_.formato; }
    int portaSerial() const { return porta_; }

protected:
    void carregar() override;

private:
    bool LerConf();
    void txtEndInst_Change();
    void semResposta(int recebidos, const QString& onde = QString());
    void atualizar();

    int porta_ = 1;
    SerialRoq300::Registro registro_;
    bool lido_ = false;
    bool senhaOk_ = false;
    bool ocupado_ = false;
};
