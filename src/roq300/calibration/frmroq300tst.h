#pragma once
// " ROQ300 Teste ": the self-test of one ROQ300, one step every 750 ms:
// communication (three good clock reads), the absolute clock and the RTC
// (the seconds advance by exactly one between two reads), and the
// oscillography (a slot empty before a triggered recording holds one after).
// A failed clock read is no reading; the oscillography verdict needs a good
// first header read in the same run.
#include "app/screen.h"
#include "roq300/calibration/oscilografia.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

class frmROQ300Tst : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Tst(ProgramState& st);

    QGroupBox* Frame8 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label25 = nullptr;
    QPlainTextEdit* Text8 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    int EtpTst() const { return etp_; }
    int RstCmn() const { return rstCmn_; }
    int RstAbs() const { return rstAbs_; }
    int RstRTC() const { return rstRtc_; }
    int RstOsc() const { return rstOsc_; }

    void Reiniciar();
    void tmrTimer2_Timer();

protected:
    void carregar() override;

private:
    void Teste_Cmn();
    void Teste_RTC();
    void Ler_Header_Osc();
    bool lerRelogio();
    void veredito(QLabel* l, bool ok);
    void fundo(QLabel* l, const QColor& c);

    int etp_ = 0;
    int cnt_ = 0;
    int rstCmn_ = 0;
    int rstAbs_ = 0;
    int rstRtc_ = 0;
    int rstOsc_ = 0;
    int flgAnt_ = 0;
    int segRtcAnt_ = 0;
    int segAbsAnt_ = 0;
    int pisca_ = 0;
    int nrLtrOsc_ = 0;
    bool primeiraOk_ = false;
    std::array<int, 7> oscAnt_{};
    std::array<int, 7> oscDep_{};
    bool emTick_ = false;
};
