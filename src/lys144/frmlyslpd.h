#pragma once
// "Configurar  Loop do Display LYS": the display loop of the LYS144 master,
// kept in the shared loop table of the configuration image.
//
// Opening reads the loop from the instrument when the port is configured (a
// good reply replaces the shared codes and step count; an erased count above
// 30 is an empty loop, which the user may build and write; a failed read
// leaves the shared table as it was and nothing can be written) and rebuilds
// the shown table from the shared one, up to the first code that is not in
// the list. "Incluir" sets the chosen step or appends one; "&Limpar" empties
// the shown table only. "&Configurar" (factory or configuration access word,
// a non-empty table, no failed read) writes the three
// displays and the step count, stops at a write that is not acknowledged
// (the screen then stays open) and closes once all four are in. "&Fechar"
// keeps the step count in the shared table and closes.
#include "app/telagravacao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

class frmLYSLpD : public TelaGravacao {
    Q_OBJECT
public:
    explicit frmLYSLpD(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbPs = nullptr;
    std::array<QComboBox*, 3> cmbFs{};   // cmbFs1..cmbFs3
    QPushButton* cmdIncl = nullptr;
    std::array<QLabel*, 15> lblEtp{};
    std::array<std::array<QLabel*, 15>, 3> lblDspVr{};   // lblDsp<d>Vr<k>
    QPushButton* cmdCfg = nullptr;
    QPushButton* cmdLmp = nullptr;
    QPushButton* cmdFch = nullptr;
    QPushButton* cmdLcnf = nullptr;   // "Ler cfg", out of sight
    std::array<QLabel*, 4> cabecalhos{};

    int mNrEtp() const { return nrEtp_; }

    void cmdIncl_Click();
    void cmdLmp_Click();
    void cmdLcnf_Click();
    enum class Fim { Escrito, Recusado, Parou, Fechada, Ocupada };
    Fim cmdCfg_Click();
    void cmdFch_Click();

protected:
    void carregar() override;

private:
    void LerConf();
    void atualizar();
    Valor& codigo(int display, int passo);

    int nrEtp_ = 0;
    bool senhaOk_ = false;
    bool ocupado_ = false;
    bool naoLido_ = false;   // the read on line failed: nothing is written
};
