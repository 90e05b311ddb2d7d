#pragma once
// The ROQ300 indication screens. frmROQ300Ind4 ("Indicação 1") is the common
// indication screen 1 (panels, phasors, waveforms) with the four digital
// outputs it switches and the four digital inputs it shows after each poll.
// frmROQ300Ind6 ("Indicação 2") is the common screen 2 with the analog and
// digital inputs in its fourth panel.
#include "common/indication/telaindicacao.h"

#include <QCheckBox>
#include <QGroupBox>
#include <array>
#include <optional>

class frmROQ300Ind4 : public TelaIndicacao1 {
    Q_OBJECT
public:
    explicit frmROQ300Ind4(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QCheckBox*, 4> saidas{};    // Check1..Check4 "DO1".."DO4"
    std::array<QCheckBox*, 4> entradas{};  // Check5..Check8 "DI1".."DI4"

protected:
    void aposPoll() override;

private:
    void Saida_Digital();
    void Entrada_Digital();
    std::array<std::optional<bool>, 4> escrito_{};   // what each coil was last written with
    std::array<bool, 4> clicado_{};
};

class frmROQ300Ind6 : public TelaIndicacao2 {
    Q_OBJECT
public:
    explicit frmROQ300Ind6(ProgramState& st);

    QLabel* Label8 = nullptr;         // digital inputs
};
