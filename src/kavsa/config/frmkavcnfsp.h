#pragma once
// "Configuração da saida digital 1": the KAV SA's energy pulse output, its
// pulse width and the energy one pulse stands for (block 514..519), within
// the range that the instrument's total nominal power gives.
//
// The main window is disabled while the screen is open. Loading reads the
// block and the power scale when the port is configured; "Configurar" needs
// the access word of the factory or configuration column, both reads good
// and a width chosen. It writes the block (function 70), waits for its
// acknowledgement, pauses one second, applies it (function 72) and closes.
// Without an acknowledgement the box names the block, nothing is applied and
// the screen stays open.
#include "app/screen.h"
#include "kavsa/config/pulsokavsa.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmKAVCnfSP : public Screen {
    Q_OBJECT
public:
    explicit frmKAVCnfSP(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, PulsoKavSa::kLarguras> OptionLP{};
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 3> optGSp{};
    QLineEdit* txtSpl = nullptr;
    QLabel* lblSpl = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdCnf_Click();

    int mCodLarg() const { return codLarg_; }
    double mMultUn() const { return multUn_; }
    long long mSplMax() const { return faixa_ ? faixa_->maximo : 0; }
    long long mSplMin() const { return faixa_ ? faixa_->minimo : 0; }

protected:
    void carregar() override;

private:
    bool lerBloco();
    bool lerFaixa();
    void OptionLP_Click(int i);
    void atualizar();

    int codLarg_ = 0;
    double multUn_ = 1;
    double vlrSpl_ = 0;
    std::optional<PulsoKavSa::Faixa> faixa_;
    bool senhaOk_ = false;
    bool lido_ = false;
    bool ocupado_ = false;
};
