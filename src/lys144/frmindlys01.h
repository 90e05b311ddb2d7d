#pragma once
// "Indicação de Variaveis LYS": the live values of one slave of the LYS144
// master, read from the master's block for that slave on every poll.
//
// The main window stays disabled while the screen is open. The first poll
// comes 1100 ms after loading; typing in "Polling time" sets the interval
// (50 to 65535 ms). Each poll reads the chosen slave's block; an invalid
// block, or no complete reply, shows " ***** " in every value; a WEX600
// slave shows blanks. The slave list is built from the first valid block.
// Every block of a meter slave overwrites the shared scale words (IndScale
// and the sign format). "Parar" pauses and resumes; "Fechar" closes at the
// next poll tick; the window's close box closes at once, ending a pending
// wait without showing anything.
#include "app/screen.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frmIndLYS01 : public Screen {
    Q_OBJECT
public:
    explicit frmIndLYS01(ProgramState& st);

    QComboBox* cmbSlave = nullptr;
    QLineEdit* txtPol = nullptr;
    QPushButton* cmdParar = nullptr;
    QPushButton* cmdFch = nullptr;
    QLabel* lblHor = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    // A label of the screen by its design name (values, units, marks).
    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }
    QGroupBox* quadro(const QString& nome) const { return quadros_.value(nome); }

    void LerVar();
    void cmdParar_Click();
    void cmdFch_Click();
    void tmrTimer2_Timer();
    bool pausado() const { return pausa_; }

    static constexpr int kIntervaloInicial = 1100;
    static constexpr int kEsperaMs = 1000;

protected:
    void carregar() override;
    void descarregar() override;

private:
    QLabel* novoRotulo(const QString& nome, const QString& texto, QWidget* pai);
    void txtPol_Change();
    void escreverValores(const QString& texto);

    QHash<QString, QLabel*> rotulos_;
    QHash<QString, QGroupBox*> quadros_;
    bool pausa_ = false;
    bool pedidoFechar_ = false;
    bool lendo_ = false;
    bool listaFeita_ = false;
};
