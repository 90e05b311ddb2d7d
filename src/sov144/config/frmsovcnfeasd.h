#pragma once
// "Configurar Acionamento de Saída Digital": how the SOV144 drives its
// digital output 7 from analog input 1. Seven words at 450: the input range
// in mA, the matching range of the quantity, the hysteresis, the limit (in
// this order in memory) and the unit of the quantity (0..4: "ºC", "mA",
// "A", "V", "PSI"); the six values in tenths.
//
// "Configurar" needs a good read. A value that a box cannot take (outside
// 0..3276.7) is shown and kept until typed over; a unit word that the list
// cannot show is written back as read. The write waits for its
// acknowledgement before the apply frame and the closing.
#include "app/screen.h"
#include "common/escrita1k.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frmSOVCnfEaSd : public Screen {
    Q_OBJECT
public:
    explicit frmSOVCnfEaSd(ProgramState& st);

    QLineEdit* txtIGr = nullptr;
    QLineEdit* txtFGr = nullptr;
    QLineEdit* txtIVl = nullptr;
    QLineEdit* txtFVl = nullptr;
    QLineEdit* txtLimEntAn = nullptr;
    QLineEdit* txtHistEntAn = nullptr;
    QComboBox* cmbGrd = nullptr;
    QLabel* lblSnEnt = nullptr;
    QLabel* lblSnlSda = nullptr;
    QLabel* lblEi = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdCnf_Click();

    // The words of the block in memory order: input start, input end,
    // quantity start, quantity end, hysteresis, limit, unit.
    const std::array<int, 7>& Palavras() const { return w_; }
    bool Lido() const { return lido_; }

protected:
    void carregar() override;

private:
    bool Ler_Conf();
    void cmbSda_Click();
    void digitado(int k);
    void atualizar();

    std::array<QLineEdit*, 6> caixas_{};   // in the order of their words 0..5 (limit and hysteresis swapped)
    std::array<int, 7> w_{};
    bool lido_ = false;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
};
