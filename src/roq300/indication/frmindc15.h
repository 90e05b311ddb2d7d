#pragma once
// "Indicação de Variaveis ROQ300": polls the ROQ300's registers 100..168 at
// the interval typed (10..10000 ms after the end of each exchange), shows the
// 46 quantities of the variable table with the communication counters, can
// pause, and keeps a history file of the chosen groups on the 600 ms sample
// clock. A reply that fails its CRC is counted, never shown nor logged.
#include "app/indicationhistoryfile.h"
#include "app/screen.h"
#include "roq300/indication/tabelavariaveis.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class ClockTimer;

class frmIndC15 : public Screen {
    Q_OBJECT
public:
    explicit frmIndC15(ProgramState& st);

    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }

    QLineEdit* txtEscI = nullptr;
    QLineEdit* txtEscU = nullptr;
    QLineEdit* txtEscP = nullptr;
    QLineEdit* txtPoll = nullptr;
    QLabel* Label35 = nullptr;   // NrCm
    QLabel* Label38 = nullptr;   // NrErr
    QLabel* Label45 = nullptr;   // NrErrCRC
    QLabel* lblHor = nullptr;
    QPushButton* Command1 = nullptr;   // "RST"
    QPushButton* cmdParar = nullptr;
    QPushButton* cmdFch = nullptr;
    QAction* mnuCnfa = nullptr;   // "Definir"
    QAction* mnuInc = nullptr;    // "Iniciar"
    QAction* mnuFnl = nullptr;    // "Finalizar"
    ClockTimer* tmrTimer2 = nullptr;   // poll
    ClockTimer* tmrTimer3 = nullptr;   // sample clock, 600 ms

    int NrCm() const { return nrCm_; }
    int NrErr() const { return nrErr_; }
    int NrErrCRC() const { return nrErrCRC_; }
    int EstHst() const { return estHst_; }
    bool pausado() const { return flgPrr_; }
    IndicationHistoryFile& historico() { return arq_; }

    void tmrTimer2_Timer();
    void tmrTimer3_Timer();
    void cmdParar_Click();
    void Command1_Click();
    void cmdFch_Click();

protected:
    void carregar() override;
    void descarregar() override;

private:
    void LerVar();
    void IncHst();
    void fimHst();
    void mostrar(const QByteArray& resposta);
    void falhaArquivo(const QString& caminho);

    QHash<QString, QLabel*> rotulos_;
    QString prefixo_;
    int nrCm_ = 0, nrErr_ = 0, nrErrCRC_ = 0;
    bool flgPrr_ = false, flgFch_ = false, flgDef_ = false, flgInc_ = false, flgFnl_ = false;
    bool emPoll_ = false;
    int estHst_ = 0;
    int cntAmst_ = 0;
    bool flgAmst_ = false;
    bool unidades_ = false;   // a reply was decoded: the unit texts are set
    IndicationHistoryFile arq_;
};
