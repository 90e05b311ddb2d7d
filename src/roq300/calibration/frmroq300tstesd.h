#pragma once
// " ROQ300  Teste Entrada e Saída Digital": switches the four digital outputs
// of one ROQ300 (coils 200 to 203) and watches its four digital inputs
// (discrete inputs 100 to 103). Each poll tick writes all four outputs when
// a box was clicked since the last tick, then reads the inputs. The main
// window is disabled while the screen is open.
#include "app/screen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frmROQ300TstESD : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300TstESD(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 4> Check{};   // Check1..Check4
    QGroupBox* Frame2 = nullptr;
    std::array<QLabel*, 4> Label{};      // Label1..Label4
    QPushButton* Command2 = nullptr;
    QLineEdit* Text1 = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    int SdAlt() const { return sdAlt_; }

    void tmrTimer2_Timer();
    void Text1_Change();
    // The poll period a text of the period box sets, or nullopt to keep it.
    static std::optional<int> periodo(const QString& texto);

protected:
    void carregar() override;

private:
    void Saida_Digital();
    void Entrada_Digital();

    int sdAlt_ = 1;
};
