#pragma once
// "Configurar  PUX96": the measuring fields of a PUX96 G3 (secondary and
// primary voltage, primary current with their multiples, network type and
// energy field) in the field block at 16 of its 1 KB memory, the nominal
// power worked out from them, and the energy-counter reset ("kWh = 0").
//
// Loading reads the firmware revision and the memory from 16 to 65; a read
// that fails leaves the window as it was, and "Configurar" needs a good
// one. The value boxes are checked as they change (three digits and one
// separator; Msg084 to Msg087 under Msg082, the box emptied). "Configurar"
// refuses an empty box (Msg087), writes the current, voltage, power,
// secondary-voltage, energy-field and network-type words with function 70,
// each acknowledged, applies them (function 72) and closes; a write without
// an acknowledgement is named, nothing is applied and the screen stays open.
#include "app/screen.h"
#include "pux96g3/config/campospux.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmPUXG3Cnf_01 : public Screen {
    Q_OBJECT
public:
    explicit frmPUXG3Cnf_01(ProgramState& st);

    QGroupBox* Frame1 = nullptr;   // "Corrente"
    QLineEdit* txtIpm = nullptr;
    QLabel* lblIsec = nullptr;
    QCheckBox* Check2 = nullptr;
    QGroupBox* Frame2 = nullptr;   // current multiple
    std::array<QRadioButton*, 2> Option2{};
    QGroupBox* Frame3 = nullptr;   // "Tensão"
    QLineEdit* txtUsc = nullptr;
    QLineEdit* txtUpm = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame4 = nullptr;   // voltage multiple
    std::array<QRadioButton*, 2> Option1{};
    QGroupBox* Frame5 = nullptr;   // "Campo de Energia"
    std::array<QRadioButton*, 8> optEng{};
    QGroupBox* Frame6 = nullptr;   // "Tipo de Rede"
    std::array<QRadioButton*, 5> Option3{};
    QPushButton* Command1 = nullptr;   // "kWh = 0"
    QPushButton* Command3 = nullptr;   // "Configurar"
    QPushButton* cmdFch = nullptr;
    QPushButton* Command2 = nullptr;   // "Ler Configuração" (not shown)
    QLabel* Label1 = nullptr;          // W6 as read (not shown)

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim Command2_Click();
    Fim Command3_Click();
    Fim Command1_Click();

    int mTpRede() const { return tpRede_; }
    int mCpEng() const { return cpEng_; }
    int mNrDec() const { return nrDec_; }
    int revisao() const { return revisao_; }

protected:
    void carregar() override;

private:
    Fim Ler_Conf();
    void checarCaixa(QLineEdit* caixa, CamposPux::Caixa tipo);
    void atualizar();
    bool iniciar();
    Fim fim(Fim f);

    int tpRede_ = 0;
    int cpEng_ = 0;
    int nrDec_ = 0;
    int revisao_ = 0;
    bool lido_ = false;
    bool ocupado_ = false;
    bool checando_ = false;
};
