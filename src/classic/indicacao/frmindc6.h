#pragma once
// The indication with diagnostics: the live readings of the classic register
// map (one read of registers 80 to 186), the instrument's diagnostic
// registers 90 to 93, and two counters of the screen's own link: replies that
// did not come in time and replies that failed their CRC. Its scale block is
// its own; of the shared block it sets only the sign format.
#include "common/telaindclassica.h"

class frmIndC6 : public TelaIndClassica {
    Q_OBJECT
public:
    explicit frmIndC6(ProgramState& st);

    int ErrosCom = 0;
    int ErrosCRC = 0;
    decodclassico::Escala escala;   // the screen's own scale block
    decodclassico::FatorEscala FatorEscala;

    QGroupBox* fraDgnInstr = nullptr;   // "Diagnostico do Instrumento"
    QGroupBox* fraDgnSw = nullptr;      // "Diagnostico Software"
    QLabel* lblWtDog = nullptr;
    QLabel* lblStSpv = nullptr;
    QLabel* lblStPw = nullptr;
    QLabel* lblEcrc = nullptr;
    QLabel* lblEcm = nullptr;
    QLabel* lblEcrcRx = nullptr;

    void LerVar();

protected:
    void carregarTela() override;
    void consultaFeita(const ConsultaResultado& r) override;
    void tick() override;
    void falhaBloco(bool erroCRC) override;
    QString legendaParar(bool pausado) const override;
};
