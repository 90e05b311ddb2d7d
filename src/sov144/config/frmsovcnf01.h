#pragma once
// "Configurar  SOV144": the thermal image of the SOV144 (ImagemTermica) on
// three pages: "Trafo" (standard, windings, class, cooling, ventilation
// stages), "Enrolamento" (the chosen winding's model and currents) and
// "Saída Digital" (the set points of the oil or a winding).
//
// Loading reads the block; every change of a list or a typed box goes into
// the work copy at once; a typed value outside its range turns the box to
// "0" and stores 0. A stored value is shown as it is and kept until typed
// over, also one outside its range; a list code outside its list selects
// nothing and stays. "Configurar" needs the read: it writes the whole block,
// and once the write is acknowledged applies it (function 72), waits 3 s and
// closes; without an acknowledgement the box names the block and the
// screen stays open.
#include "app/screen.h"
#include "common/escrita1k.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <map>

class frmSOVCnf_01 : public Screen {
    Q_OBJECT
public:
    explicit frmSOVCnf_01(ProgramState& st);

    QTabWidget* TabStrip1 = nullptr;
    QComboBox* Combo1 = nullptr;    // standard
    QComboBox* Combo2 = nullptr;    // windings
    QComboBox* Combo3 = nullptr;    // temperature class
    QComboBox* Combo4 = nullptr;    // cooling
    QComboBox* Combo10 = nullptr;   // ventilation stages
    QComboBox* Combo5 = nullptr;    // winding shown
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QComboBox* Combo6 = nullptr;    // current unit
    QLineEdit* Text5 = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* Text6 = nullptr;
    QComboBox* Combo7 = nullptr;    // output source
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QLineEdit* Text10 = nullptr;
    QLineEdit* Text11 = nullptr;
    QLineEdit* Text12 = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdCnf_Click();
    void Combo5_Click();
    void Combo7_Click();

    const QByteArray& BlocoTrab() const { return bloco_; }   // the 144 block bytes
    bool LeituraOk() const { return lido_; }
    int EnrSel() const { return enrSel_; }
    int FonteSaida() const { return fonte_; }

protected:
    void carregar() override;

private:
    void Dec_Conf();
    void mostrarEnrolamento(int s);
    void mostrarSaida(int s);
    void lista(QComboBox* c, int byte, int base);
    void digitado(QLineEdit* caixa);
    void listaMudou(QComboBox* c);
    void atualizar();

    QByteArray bloco_;
    bool lido_ = false;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
    int enrSel_ = 1;
    int fonte_ = 0;
};
