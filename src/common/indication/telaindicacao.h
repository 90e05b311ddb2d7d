#pragma once
// The live indication screens of the 1 KB instruments (ROQ300, PUX96 G3 and
// those that share their measured-value map). Each polls the scale registers,
// the measured values and the distortion block at every tick and shows them
// in four panels of caption, value and unit labels, and keeps a history log of
// one row per poll. TelaIndicacao1 adds the busy indicator, the phasor diagram
// and the six waveforms of a capture; TelaIndicacao2 an address box, a pause
// button and a poll counter. A family gives its own fourth panel and its
// options; what is particular to it (digital outputs, inputs) it adds on top.
//
// A read that fails never shows or logs zeros: screen 1 keeps the values,
// phasors and chart it showed; screen 2 shows "####"; a row carries "####" for
// the fields of a failed read.
#include "app/screen.h"
#include "common/indication/dfasorial.h"
#include "common/indication/historicoindicacao.h"
#include "common/indication/tabelagrandezas.h"

#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

class ClockTimer;
class GraficoLinhas;

// One row of a panel: caption label and text, value label, unit label and
// its fixed text (the unit texts that follow the scale are written per poll).
// A row without a caption name stays blank; one without a unit name has its
// value label across the value and unit columns.
struct LinhaPainel {
    const char* legenda;
    const char* textoLegenda;
    const char* valor;
    const char* unidade;
    const char* textoUnidade;
};
using PainelIndicacao = std::array<LinhaPainel, 14>;

// The fourth panel: the reactive powers, cos phi and the reactive demand in
// rows 0..8, the cos phi captions under the names given, then the rows a
// family adds (blank rows when it adds none).
PainelIndicacao painelReativo(const std::array<const char*, 4>& legendasCosPhi,
                              std::initializer_list<LinhaPainel> resto = {});

struct OpcoesIndicacao {
    QString titulo;                        // window caption
    PainelIndicacao reativa{};             // the fourth panel (painelReativo)
    int intervaloMaximo = 10000;           // ms; a larger interval typed is taken as this
    bool endereco232 = false;              // at load on an RS232 link the shared address becomes 1
    void (*escolherHistorico)(ProgramState&) = nullptr;   // "Define Historico": shows the chooser
    // Screen 2: the address box takes a whole number only and a refused one
    // is named in panel 1 (Msg083); else its leading number is rounded and a
    // refused one marks the box and pauses.
    bool enderecoInteiro = false;
    bool contaTimeouts = false;            // screen 2: Label7 counts the waits that timed out
    // When not 0, an instrument of another type shows "XXXX" for the six
    // distortion values and logs them empty; the block is still read.
    int tipoComThd = 0;
    // A power unit exponent other than 0, 3 or 6 begins the power unit texts
    // with that number (else they have no prefix).
    bool expoentePotenciaNumero = false;
    // A scale reply with decimals outside 0..9 is not taken (the previous
    // scale stays).
    bool decimaisAte9 = false;
};

class TelaIndicacao : public Screen {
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
    const EntradasFasor& fasor() const { return fasor_; }
    LogIndicacao& historico() { return hist_; }
    int intervalo() const;

    // One poll, as the timer runs it.
    void tmrTimer2_Timer();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

protected:
    TelaIndicacao(ProgramState& st, const QString& nome, bool tela2, const OpcoesIndicacao& o);
    void carregar() override;
    void descarregar() override;

    // The exchange of a poll: TxFr of the request, RxFr(n). A request
    // refused for its address goes on to RxFr, which fails at once and names
    // the address in panel 1; it is no time-out.
    bool troca(const QByteArray& semCrc, int n);
    void Ler_Var();
    void Ler_Cnf();
    virtual void aposValores(bool lidos) { Q_UNUSED(lidos); }   // screen 1: phasors, chart
    virtual void aposPoll() {}                                  // digital outputs, inputs, counters
    // The address polled: the shared address (the link refuses one that is
    // no instrument's and the screen says so in panel 1); screen 2 takes it
    // from its address box, and gives none for one it refused itself (it has
    // said why): nothing is then polled.
    virtual std::optional<int> enderecoPoll();
    virtual void indicador(bool) {}                             // screen 1: Picture5
    virtual bool pausado_() const { return false; }
    virtual void antesEspera() {}                               // screen 2: the time-out count

    QWidget* central_ = nullptr;
    QHash<QString, QLabel*> rotulos_;
    // The labels a poll writes, "base(0)".."base(9)" of each quantity, looked
    // up once the panels are made (null where a panel has none).
    std::vector<std::array<QLabel*, 10>> rotulosPoll_;
    EscalaTela escala_;
    EntradasFasor fasor_;
    LogIndicacao hist_;
    OpcoesIndicacao opcoes_;
    bool tela2_;
    bool emPoll_ = false;
    int nrTimeout_ = 0;

private:
    bool semThd();
    void Text1_Change();
    QFrame* painel(const char* nome, int indice);
    void preencher(bool passoThd, const QByteArray& resposta, bool ok);
    QString valor(const QString& nome, int fase, const QByteArray& medidas, bool okMedidas, const QByteArray& thd,
                  bool okThd);
};

// Screen 1: the panels, the phasor diagram and the waveform chart side by
// side, the busy indicator, the history buttons, the interval and "Fechar".
class TelaIndicacao1 : public TelaIndicacao {
    Q_OBJECT
public:
    DFasorial* Picture6 = nullptr;
    GraficoLinhas* MSChart1 = nullptr;
    QFrame* Picture5 = nullptr;

    bool amarelo() const { return amarelo_; }
    int capturas() const { return capturas_; }   // complete captures charted

protected:
    TelaIndicacao1(ProgramState& st, const QString& nome, const OpcoesIndicacao& o);
    // The bottom row, where a family adds its own frames before the interval.
    QHBoxLayout* linhaBaixo_ = nullptr;
    void aposValores(bool lidos) override;
    void indicador(bool ocupado) override;

private:
    void Forma_Onda();
    bool amarelo_ = false;
    int capturas_ = 0;
};

// Screen 2: the panels, the address box, "Parar"/"Continuar", the poll count,
// the interval and "Fechar", the history buttons below.
class TelaIndicacao2 : public TelaIndicacao {
    Q_OBJECT
public:
    QLineEdit* Text2 = nullptr;       // address
    QPushButton* Command1 = nullptr;  // "Parar" / "Continuar"
    QLabel* Label5 = nullptr;         // poll count
    QLabel* Label7 = nullptr;         // time-out count (when the options ask for it)

    bool pausado() const { return mPausa_; }
    int leituras() const { return mNrLeit_; }
    int timeouts() const { return nrTimeout_; }
    void Command1_Click();
    void Text2_Click();

protected:
    TelaIndicacao2(ProgramState& st, const QString& nome, const OpcoesIndicacao& o);
    void carregar() override;
    bool pausado_() const override { return mPausa_; }
    std::optional<int> enderecoPoll() override;
    void aposPoll() override;
    void antesEspera() override;

private:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool mPausa_ = false;
    int mNrLeit_ = 0;
};
