#pragma once
// "Calibração ROQ300": calibrates one ROQ300 against a calibrator. The
// voltage and current wizard (A/D offset, AC gain), the angle trims of the
// three phases with the line-voltage correction, and the four analog inputs.
//
// One exchange at a time: a timer tick that falls due while another exchange
// or a wizard step runs is skipped. A wizard command without a reply stops
// its step with the no-answer text, and the button repeats the step. Writes
// that a 72 applies stop at the first write without reply, named in a box,
// and no 72 follows.
#include "app/screen.h"
#include "roq300/calibration/calibracao.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>
#include <optional>

class frmROQ300Clb : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Clb(ProgramState& st);

    QGroupBox* fraCalibracao = nullptr;
    QGroupBox* fraCalibrador = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdClb = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label60 = nullptr;
    QGroupBox* fraAngulo = nullptr;
    std::array<QLabel*, 3> lblAng{};          // Label49, Label50, Label51
    std::array<QScrollBar*, 3> HScroll{};     // HScroll1..3
    QPushButton* Command1 = nullptr;          // " Ler Angulo"
    QPushButton* Command3 = nullptr;          // "Salvar"
    QGroupBox* fraCorrecao = nullptr;
    std::array<QLabel*, 3> lblAngU{};         // lblAngU1..3
    QPushButton* Command8 = nullptr;          // "Corrigir"
    QGroupBox* fraEntrada = nullptr;
    std::array<QRadioButton*, 5> Option2{};
    QPushButton* cmdClbSA = nullptr;          // "Calibrar"
    QLabel* lblCmdSA = nullptr;
    std::array<QLabel*, 4> lblEntrada{};      // Label55..Label58
    QPushButton* Command5 = nullptr;          // "Pre Configurar"
    QPushButton* Command6 = nullptr;          // "Pre Cnf Sel"
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer5 = nullptr;
    ClockTimer* tmrTimer6 = nullptr;

    int EtpClb() const { return etpClb_; }
    std::optional<double> UClb() const { return uClb_; }
    std::optional<double> IClb() const { return iClb_; }
    QString NrSerie() const { return nrSerie_; }
    int ModoAng() const { return modoAng_; }
    const Calibracao::EntradasAnalogicas& entradas() const { return entradas_; }

    void cmdClb_Click();
    void Command1_Click();
    void Command3_Click();
    void Command8_Click();
    void HScroll_Change(int i);
    void Option2_Click(int i);
    void cmdClbSA_Click();
    void Command5_Click();
    void Command6_Click();
    void tmrTimer5_Timer();
    void tmrTimer6_Timer();

protected:
    void carregar() override;
    void descarregar() override;

private:
    bool troca(const QString& texto, int n);
    bool escrever(const QString& texto, const QString& nome);
    void aplicar();
    void fundo(QLabel* l, const QColor& c);
    void pontos(bool amarelo);
    void tickCorrecao();
    void atualizarEntrada();

    int etpClb_ = 0;
    std::optional<double> uClb_;
    std::optional<double> iClb_;
    QString nrSerie_;
    int modoAng_ = 1;
    Calibracao::AjusteAngulo ajuste_;
    Calibracao::CorrecaoLinha correcao_;
    Calibracao::EntradasAnalogicas entradas_;
    bool ocupado_ = false;
};
