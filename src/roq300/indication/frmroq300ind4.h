#pragma once
// The ROQ300 indication screens. frmROQ300Ind4 ("Indicação 1") polls the
// scale registers, the measured values and the distortion block at every
// tick, shows them in four panels, draws the phasors, captures and charts
// the six waveforms, switches the four digital outputs and shows the four
// digital inputs. frmROQ300Ind6 ("Indicação 2") shows the same panels, with
// the analog and digital inputs in the fourth, an address box, a pause
// button and a poll counter. Both keep a history log of one row per poll.
//
// A read that fails never shows or logs zeros: screen 1 keeps the values,
// phasors, chart and input boxes it showed; screen 2 shows "####"; a row
// carries "####" for the fields of a failed read.
#include "app/screen.h"
#include "roq300/indication/dfasorial.h"
#include "roq300/indication/historicoindicacao.h"
#include "roq300/indication/tabelagrandezas.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

class ClockTimer;
class GraficoLinhas;

class TelaIndROQ300 : public Screen {
    Q_OBJECT
public:
    // A label by its name, "lblUf(1)", "Label2", "lblCL4(4)", ...
    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }

    QFrame* Picture1 = nullptr;
    QFrame* Picture4 = nullptr;
    QFrame* Picture2 = nullptr;
    QFrame* Picture3 = nullptr;
    QLineEdit* Text1 = nullptr;        // poll interval, ms
    QPushButton* Command2 = nullptr;   // "Fechar"
    QPushButton* Command4 = nullptr;   // "Define Historico"
    QPushButton* Command3 = nullptr;   // "Inicia Historico"
    QPushButton* Command5 = nullptr;   // "Fechar Historico"
    ClockTimer* tmrTimer2 = nullptr;

    const EscalaTela& escala() const { return escala_; }
    LogIndicacao& historico() { return hist_; }
    int intervalo() const;

    // One poll, as the timer runs it.
    void tmrTimer2_Timer();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

protected:
    TelaIndROQ300(ProgramState& st, const QString& nome, bool tela2);
    void carregar() override;
    void descarregar() override;

    // The exchange of a poll: TxFr of the request, RxFr(n).
    bool troca(const QByteArray& semCrc, int n);
    void Ler_Var();
    void Ler_Cnf();
    virtual void aposValores(bool lidos) { Q_UNUSED(lidos); }   // screen 1: phasors, chart
    virtual void aposPoll() {}                                  // screen 1: outputs, inputs
    virtual int enderecoPoll();                                 // screen 2: the address box
    virtual void indicador(bool) {}                             // screen 1: Picture5
    virtual bool pausado_() const { return false; }

    QWidget* central_ = nullptr;
    QHash<QString, QLabel*> rotulos_;
    EscalaTela escala_;
    EntradasFasor fasor_;
    LogIndicacao hist_;
    bool tela2_;
    bool emPoll_ = false;

private:
    void Text1_Change();
    QFrame* painel(const char* nome, int indice);
    void preencher(bool passoThd, const QByteArray& resposta, bool ok);
    QString valor(const QString& nome, int fase, const QByteArray& medidas, bool okMedidas, const QByteArray& thd,
                  bool okThd, EntradasFasor* f);
};

class frmROQ300Ind4 : public TelaIndROQ300 {
    Q_OBJECT
public:
    explicit frmROQ300Ind4(ProgramState& st);

    DFasorial* Picture6 = nullptr;
    GraficoLinhas* MSChart1 = nullptr;
    QFrame* Picture5 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QCheckBox*, 4> saidas{};    // Check1..Check4 "DO1".."DO4"
    std::array<QCheckBox*, 4> entradas{};  // Check5..Check8 "DI1".."DI4"

    bool amarelo() const { return amarelo_; }
    int capturas() const { return capturas_; }   // complete captures charted

protected:
    void aposValores(bool lidos) override;
    void aposPoll() override;
    void indicador(bool ocupado) override;

private:
    void Forma_Onda();
    void Saida_Digital();
    void Entrada_Digital();
    std::array<std::optional<bool>, 4> escrito_{};   // what each coil was last written with
    std::array<bool, 4> clicado_{};
    bool amarelo_ = false;
    int capturas_ = 0;
};

class frmROQ300Ind6 : public TelaIndROQ300 {
    Q_OBJECT
public:
    explicit frmROQ300Ind6(ProgramState& st);

    QLineEdit* Text2 = nullptr;       // address
    QPushButton* Command1 = nullptr;  // "Parar" / "Continuar"
    QLabel* Label5 = nullptr;         // poll count
    QLabel* Label8 = nullptr;         // digital inputs

    bool pausado() const { return mPausa_; }
    int leituras() const { return mNrLeit_; }
    void Command1_Click();
    void Text2_Click();

protected:
    void carregar() override;
    bool pausado_() const override { return mPausa_; }
    int enderecoPoll() override;
    void aposPoll() override;

private:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool mPausa_ = false;
    int mNrLeit_ = 0;
    friend class TelaIndROQ300;
};
