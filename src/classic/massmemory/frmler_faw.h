#pragma once
// "Informações do FAW 30": the operating counters of the FAW 30 contactor
// unit (holding registers 0 to 11): operations by set point, by time, supply
// failures and running hours, with the derived total of operations and hours
// of operation. "Ler Dados" reads and shows them; "Limpar Dados" sets them to
// zero (function 69, 24 zero bytes at address 0, no apply frame), enabled at
// load only for the FAW-clearing access word. "Salvar" stays disabled.
//
// The counters are unsigned words; the running hours an unsigned 32-bit value
// (register 9 high, 10 low).
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

class frmLer_FAW : public Screen {
    Q_OBJECT
public:
    explicit frmLer_FAW(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QPushButton* Command2 = nullptr;   // "Ler Dados"
    QPushButton* Command1 = nullptr;   // "Limpar Dados"
    QPushButton* Command5 = nullptr;   // "Salvar"
    QPushButton* cmdFch = nullptr;
    // Label1..Label24 by number.
    QLabel* label(int n) const { return n >= 1 && n <= 24 ? labels_[std::size_t(n)] : nullptr; }

    void Command2_Click();
    void Command1_Click();

    // The counter values of registers 0 to 11 and what is shown of them.
    struct Contadores {
        std::array<unsigned, 12> w{};
        unsigned atuacoes() const { return w[1] + w[2]; }
        quint32 horasFuncionamento() const { return quint32(w[9]) * 65536u + w[10]; }
        double horasAtuacao() const
        {
            return (5.0 * w[3] + 10.0 * w[4] + 15.0 * w[5] + 20.0 * w[6] + 25.0 * w[7] + 30.0 * w[8]) / 60.0;
        }
        static Contadores daResposta(const QByteArray& resposta);
    };

protected:
    void carregar() override;

private:
    std::array<QLabel*, 25> labels_{};
    bool ocupado_ = false;
};
