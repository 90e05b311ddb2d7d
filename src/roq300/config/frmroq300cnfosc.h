#pragma once
// "Configurar Oscilografia": the up to six steps that start an oscillography
// record of the ROQ300 (function, linked quantity, set point, pre-fault) and
// the points per cycle, in the 40-byte block at 0x3D0 of its 1 KB memory.
//
// Loading asks an RS232 instrument for its address, reads the scales and the
// block. "Inserir" and "Limpar" edit the screen's copy of the block;
// "Inserir" refuses, with a box, a step whose quantity's scale reads 0 (its
// nominal register holds 0), while the other quantity's steps are stored
// and written as usual.
// "Configurar" needs a good scale and block read, writes the block, waits
// for the acknowledgement, applies it and closes. A write without an
// acknowledgement is named in a box, nothing is applied and the screen stays
// open. Bytes no edit touches go back as they were read.
#include "app/screen.h"
#include "common/escrita1k.h"
#include "roq300/config/gatilhososc.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frmROQ300CnfOsc : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300CnfOsc(ProgramState& st);

    QComboBox* cmbNrEvt = nullptr;
    QComboBox* cmbFnc = nullptr;
    QComboBox* cmbVrVnc = nullptr;
    QLineEdit* txtSetPoint = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblGrdSP = nullptr;
    QLabel* lblRgSP = nullptr;
    QLineEdit* txtPreFalta = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cmbNrPtOsc = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClean = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim ADD_Fnc();   // "Inserir"
    void cmdClean_Click();
    Fim cmdCnf_Click();
    void cmbNrEvt_Click();
    void cmbVrVnc_Click();

    const QByteArray& bloco() const { return bloco_; }
    const GatilhosOsc::Escalas& escalas() const { return escalas_; }

protected:
    void carregar() override;

private:
    bool LerVar();
    bool Ler_Conf();
    void Dec_Conf(int k);
    void Var_Vnc(int codigo);
    void atualizar();

    QByteArray bloco_ = QByteArray(GatilhosOsc::kBytes, '\0');
    GatilhosOsc::Escalas escalas_;
    GatilhosOsc::Selecao selecao_;
    bool escalaLida_ = false;
    bool blocoLido_ = false;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
};
