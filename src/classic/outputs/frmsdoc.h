#pragma once
// "Configuração da saida digital": digital output 1, 2, 3 or 4 of a classic
// instrument, set to give energy pulses or to signal an alarm on one measured
// quantity (set points, hysteresis, delay, start time, limit and contact
// action), and written to the instrument.
//
// One screen for the four outputs; they differ only by their parameter record
// (SaidaDigital::parametrosSaida). Outputs 1 and 2 also carry the instrument's
// one pulse value (gSpl), which both edit.
//
// Opening: the pulse range (outputs 1 and 2), the port, on an RS232 link the
// instrument's address, the variable list, the translated captions, the
// nominal values and the output's stored record, shown on the controls.
// Changes the screen makes to its own controls run their handlers as the
// user's changes do, and only where something actually changes.
//
// The stored set points, hysteresis and limit are shown with one decimal and
// the pulse value with three. A box that still shows the text it was given
// stands for the stored value, not for the rounded text, so an unchanged
// "Configurar" writes back the bytes read. A box stands for its own number
// once its text differs, once its unit box has rewritten it, and (the
// percents) once another variable or scale is chosen or (the pulse value)
// another unit.
//
// "Configurar" keeps the screen's values in the output's record, writes the
// 16-byte block to the instrument's RAM and then to its configuration memory
// (acknowledged), on outputs 1 and 2 the pulse value (acknowledged), and
// closes the screen after a second. A write that gets no acknowledgement
// stops the sequence with a message naming it, and the screen stays open.
#include "app/screen.h"
#include "classic/outputs/saidalogica.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <map>

class frmSdOc : public Screen {
    Q_OBJECT
public:
    frmSdOc(ProgramState& st, const SaidaDigital::ParametrosSaida& p);

    const SaidaDigital::ParametrosSaida& parametros() const { return p_; }

    // Output mode
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 2> optSd1{};      // energy pulse, "Sinalização"
    // Pulse value (outputs 1 and 2 only)
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtSpl = nullptr;
    std::array<QRadioButton*, 3> optGSp{};      // Wh, kWh, MWh
    QLabel* lblSpl = nullptr;
    // Linked variable
    QGroupBox* Frame6 = nullptr;
    std::array<QRadioButton*, 2> optVrVc{};     // single-phase, three-phase list
    QComboBox* cmbSdA1 = nullptr;
    // Set points
    QGroupBox* Frame5 = nullptr;
    QCheckBox* chkMx = nullptr;
    QLineEdit* txtSpMxP = nullptr;
    QLineEdit* txtSpMxE = nullptr;
    QCheckBox* chkMn = nullptr;
    QLineEdit* txtSpMnP = nullptr;
    QLineEdit* txtSpMnE = nullptr;
    QLabel* Label6 = nullptr;                   // hysteresis
    QLineEdit* txtHst = nullptr;
    QLineEdit* txtHstE = nullptr;
    QLabel* Label5 = nullptr;                   // delay time
    QLineEdit* txtTpAts = nullptr;
    std::array<QLabel*, 2> Label8{};            // "%" of the set points and of the limit
    std::array<QLabel*, 2> lblGdEnt{};          // unit of the set points and of the limit
    // Limit
    QGroupBox* Frame4 = nullptr;
    QLabel* Label4 = nullptr;                   // start time
    QLineEdit* txtTpPrt = nullptr;
    QLabel* Label7 = nullptr;                   // limit
    QLineEdit* txtLmIf = nullptr;
    QLineEdit* txtLmIfE = nullptr;
    // Contact action
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> optPrSnl{};    // close, open
    // Buttons
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    // The screen's state, under the names the screens share.
    struct Membros {
        Valor mVr;         // variable code (an OffsetVariavel; 98 = disabled)
        Valor mMd;         // 0 energy pulse, 1 maximum, 2 minimum, 3 both
        Valor mPrSnl;      // contact action 0 close, 1 open
        Valor mSpMx, mSpMn, mHst, mLmIf;   // percent of the nominal value
        Valor mTpPrt, mTpAts;              // seconds
        Valor mVrVc;       // variable list 0 single-phase, 1 three-phase
        // The stored record's values that the showing puts on the controls.
        Valor mLidoPrSnl, mLidoSpMx, mLidoSpMn, mLidoTpPrt, mLidoTpAts, mLidoLmIf;
        double mEscala = 0;   // counts per engineering unit; 0: no scale
        SaidaDigital::Nominais nominais;
        double mFtSpl = 0;    // pulse unit factor; 0 while no unit is chosen
    };
    const Membros& membros() const { return m_; }

    // How a "Configurar" run ended.
    enum class Fim {
        Escrita,    // every frame written and acknowledged; the screen closes
        Recusada,   // a value cannot be written, or no usable address; nothing sent
        Parou,      // a write got no acknowledgement; the screen stays open
        Fechada,    // the screen closed meanwhile
        Ocupada     // not available: a run under way, or no open port
    };
    Fim cmdCnf_Click();

protected:
    void carregar() override;

private:
    // One percent box and its engineering-unit box.
    struct Par {
        QLineEdit* P = nullptr;
        QLineEdit* E = nullptr;
        Valor Membros::* estado = nullptr;
        double minimo = 0, maximo = 0;
        bool faixa = false;      // range-checked
        bool mudandoP = false;   // in-change flags
        bool mudandoE = false;
        SaidaDigital::ValorMostrado lido{};   // the stored percent the box was given
    };
    enum { kMx, kMn, kHst, kLm };

    void construir();
    void ligar();
    void legendas();

    // Handlers of the controls.
    void optSd1_Click(int i);
    void optVrVc_Click(int i);
    void cmbSdA1_Click();
    void chkMx_Click();
    void chkMn_Click();
    void optPrSnl_Click(int i);
    void optGSp_Click(int i);
    void txtSpl_Change();
    void mudancaPorCento(Par& p);
    void mudancaUnidade(Par& p);
    void mudancaTempo(QLineEdit* caixa, Valor Membros::* estado);

    // Program changes that run the handlers on an actual change.
    void marcar(QRadioButton* o);
    void marcar(QCheckBox* c, bool v);
    void selecionarLinha(int linha);
    void LstMon();
    void LstTrf();
    void preencher(SaidaDigital::Lista l);

    void CPot();
    void LerConf();
    void modoDasCaixas();
    // Disables every alarm control, as the energy-pulse choice does, without
    // touching the mode.
    void desabilitarAlarme();
    // Enabling, with the engineering-unit boxes held empty and disabled
    // while there is no scale.
    void habilitar(QWidget* w, bool on);
    void aplicarEscala();
    QString textoUnidade(double porCento) const;

    void recusar(const QString& chave);
    void semConfirmacao(const QString& nome);

    const SaidaDigital::ParametrosSaida& p_;
    Membros m_;
    std::array<Par, 4> pares_{};
    std::map<QLineEdit*, bool> querHabilitada_;   // the unit boxes' own enabled state
    SaidaDigital::ValorMostrado splLido_;          // the stored pulse value the box was given, Wh
    bool portaAberta_ = false;
    bool escrevendo_ = false;
    bool preenchendo_ = false;
};

class frmSdOc1 : public frmSdOc {
    Q_OBJECT
public:
    explicit frmSdOc1(ProgramState& st) : frmSdOc(st, SaidaDigital::parametrosSaida(1)) {}
};
class frmSdOc2 : public frmSdOc {
    Q_OBJECT
public:
    explicit frmSdOc2(ProgramState& st) : frmSdOc(st, SaidaDigital::parametrosSaida(2)) {}
};
class frmSdOc3 : public frmSdOc {
    Q_OBJECT
public:
    explicit frmSdOc3(ProgramState& st) : frmSdOc(st, SaidaDigital::parametrosSaida(3)) {}
};
class frmSdOc4 : public frmSdOc {
    Q_OBJECT
public:
    explicit frmSdOc4(ProgramState& st) : frmSdOc(st, SaidaDigital::parametrosSaida(4)) {}
};
