#pragma once
// "Configurar Slave": one entry of the LYS144 master's slave table (address,
// type, transformer ratios, secondary values) and its 16-character tag.
//
// The mode is fixed when the screen loads. On line it reads the master's
// slave count (the list then offers 1 to that count, at least 1 and at most
// 31; 1 to 31 after a failed read) and the chosen slave's entry and tag,
// again whenever another slave is chosen. A slave chosen while an exchange
// runs is read when it ends. Off line nothing is read and the list offers 1
// to 31.
//
// "Configurar" refuses values that cannot fit their words (Msg087; RTC and
// RTP 0.0..6553.5, the others 0..65535), writes the entry and then the tag,
// and stops at a write that is not acknowledged. Off line both frames go to
// the download recorder.
#include "app/telagravacao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmCnfSlv : public TelaGravacao {
    Q_OBJECT
public:
    explicit frmCnfSlv(ProgramState& st);

    QComboBox* cmbNrSlv = nullptr;
    QLabel* lblNrSlvRd = nullptr;
    QLineEdit* txtRTC = nullptr;
    QLineEdit* txtRTP = nullptr;
    QLineEdit* txtUsec = nullptr;
    QLineEdit* txtIsec = nullptr;
    QLineEdit* txtEndSlv = nullptr;
    QLineEdit* txtTAG = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Escrito, Recusado, Parou, Fechada, Ocupada };
    Fim cmdCnf_Click();
    // The slave number chosen.
    int escravo() const;

protected:
    void carregar() override;

private:
    void cmbNrSlv_Change();
    void lerEscravo();
    void Option1_Click(int i);
    void mostrarCampos(bool visiveis);

    std::array<QLabel*, 4> rotulos_{};
    bool ocupado_ = false;
    bool pendente_ = false;
    bool carregado_ = false;
};
