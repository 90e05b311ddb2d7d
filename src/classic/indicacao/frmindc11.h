#pragma once
// The maximum (frmIndC11) and minimum (frmIndC12) value screens: every
// 1100 ms they decode the block reply that the classic indication screen
// keeps for them in IndScale, with the scale of IndScale (the factors as at
// their first pass). They open no port and leave the main window alone;
// their flag in IndScale is 1 while they are open, so that the indication
// screen reads their block. They may outlive the indication screen.
#include "app/screen.h"
#include "common/painelleituras.h"

#include <QPushButton>

class ClockTimer;

class TelaMaxMin : public Screen {
    Q_OBJECT
public:
    int PedidoFechar = 0;
    int TempoEsgotado = 0;
    int EscalaLida = 0;
    decodclassico::FatorEscala FatorEscala;

    ClockTimer* tmrTimer1 = nullptr;   // the closing wait
    ClockTimer* tmrTimer2 = nullptr;   // the decoding pass
    QPushButton* cmdFch = nullptr;

    QLabel* rotulo(const QString& nome) const { return painel_.rotulo(nome); }
    QGroupBox* quadro(const QString& nome) const { return painel_.quadro(nome); }

    void cmdFch_Click() { PedidoFechar = 1; }
    // One decoding pass over the stored block.
    void LerVar();

protected:
    TelaMaxMin(ProgramState& st, const QString& nome, bool maximo);
    void carregar() override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool maximo_;
    PainelLeituras painel_;
    bool descarregando_ = false;
    bool podeFechar_ = false;
};

class frmIndC11 : public TelaMaxMin {
    Q_OBJECT
public:
    explicit frmIndC11(ProgramState& st) : TelaMaxMin(st, QStringLiteral("frmIndC11"), true) {}
};

class frmIndC12 : public TelaMaxMin {
    Q_OBJECT
public:
    explicit frmIndC12(ProgramState& st) : TelaMaxMin(st, QStringLiteral("frmIndC12"), false) {}
};
