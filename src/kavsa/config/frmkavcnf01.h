#pragma once
// "Configurar  KAV": the field values of a KAV SA (secondary and primary
// voltage, primary current with their units, the network type and the energy
// field) in the field block 16..43 of its 1 KB memory, and the energy
// counter reset ("kWh = 0").
//
// Loading reads the firmware revision and the block. "Configurar" needs a
// good last read; it computes the words from the typed values (refusing
// values the words cannot carry), writes them in four acknowledged function
// 70 frames, applies them (function 72) and closes. A write without an
// acknowledgement is named in a box; nothing is applied and the screen stays
// open.
#include "app/screen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmKAVCnf_01 : public Screen {
    Q_OBJECT
public:
    explicit frmKAVCnf_01(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtUsc = nullptr;
    QLineEdit* txtUpm = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtIpm = nullptr;
    QLabel* lblIsec = nullptr;
    QCheckBox* Check2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 2> Option2{};
    QGroupBox* Frame5 = nullptr;
    std::array<QRadioButton*, 2> Option3{};
    QGroupBox* Frame6 = nullptr;
    std::array<QRadioButton*, 8> optEng{};
    QPushButton* Command2 = nullptr;   // "Ler Configuração"
    QPushButton* Command3 = nullptr;   // "Configurar"
    QPushButton* Command1 = nullptr;   // "kWh = 0"
    QPushButton* cmdFch = nullptr;
    QLabel* Label1 = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim Command2_Click();
    Fim Command3_Click();
    Fim Command1_Click();

    int mRevFw() const { return revFw_; }
    int mCodEng() const { return codEng_; }
    int mCodRede() const { return codRede_; }

protected:
    void carregar() override;

private:
    Fim Ler_Conf();
    bool iniciar();
    Fim fim(Fim f);
    void atualizar();

    int revFw_ = 0;
    int codEng_ = 0;
    int codRede_ = 0;
    bool lido_ = false;
    bool ocupado_ = false;
};
