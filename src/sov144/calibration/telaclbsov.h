#pragma once
// What the two SOV144 calibration screens share: the calibrator set points
// and the voltage and current wizard, the angle reading with its trims, the
// Pt100 steps and the analog-input calibration, with their controls. Each
// screen lays the controls out and chooses its timers and its header.
//
// One exchange at a time: a timer tick that falls due while another exchange
// runs is skipped; a click that needs the line then runs once that exchange
// has ended. A wizard command without reply stops its step (the button
// repeats it). A reading without reply is read again, never counted as 0;
// three misses in a row end the procedure with a message and nothing is
// written. A write without reply stops the procedure, naming the word, and
// no apply follows.
#include "app/screen.h"
#include "platform/clock.h"
#include "sov144/calibration/calibracaosov.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>
#include <functional>
#include <map>
#include <optional>

class TelaClbSov : public Screen {
    Q_OBJECT
public:
    // Page 1: the wizard.
    QGroupBox* Frame3 = nullptr;      // "Calibrador"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdClb = nullptr;
    // Angles.
    QGroupBox* Frame7 = nullptr;      // "Angulo"
    std::array<QLabel*, 3> lblAng{};         // Label49..Label51
    std::array<QScrollBar*, 3> HScroll{};    // HScroll1..3
    QPushButton* Command1 = nullptr;         // " Ler Angulo"
    QPushButton* Command3 = nullptr;         // "Salvar"
    // Pt100.
    QLabel* lblPt100 = nullptr;
    QPushButton* Command7 = nullptr;         // "Calibrar"
    // Analog inputs.
    std::array<QRadioButton*, 5> Option2{};  // "1".."4", "T"
    std::array<QLabel*, 4> lblEntrada{};     // Label55..Label58
    QLabel* lblCmdSA = nullptr;
    QPushButton* cmdClbSA = nullptr;         // "Calibrar"
    QPushButton* Command5 = nullptr;         // "Pre Configurar"
    QPushButton* Command6 = nullptr;         // "Pre Cnf Sel"
    // Serial number.
    QGroupBox* Frame2 = nullptr;
    QLabel* Label60 = nullptr;
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer6 = nullptr;         // analog-input readings, 300 ms

    int Etapa() const { return mEtapa_; }
    std::optional<double> UClb() const { return mUClb_; }
    std::optional<double> IClb() const { return mIClb_; }
    QString NrSerie() const { return mNrSerie_; }
    const CalibracaoSov::Pt100& pt100() const { return pt100_; }
    const Calibracao::EntradasAnalogicas& entradas() const { return entradas_; }

    void cmdClb_Click();
    void HScroll_Change(int i);
    void Option1_Click(int i) { mOpcao_ = i; }
    void Option2_Click(int i);
    void cmdClbSA_Click();
    void Command5_Click();
    void Command6_Click();
    void tmrTimer6_Timer();

protected:
    TelaClbSov(ProgramState& st, const QString& nome, int timeoutMs);

    // The identification: the registers (not evaluated), then the header.
    void lerConf(const QString& pedidoRegs, int nRegs, const QString& pedidoCab,
                 Calibracao::Cabecalho (*ler)(const QByteArray&));
    // One angle reading, then the pending trim.
    void tickAngulo();
    // Command3: the three trims at 128, no apply.
    void salvarAngulos();
    // The Pt100 button; `timer` takes the readings. Step 5 stores the words
    // and, with `aplica`, applies them.
    void passoPt100(ClockTimer* timer, bool aplica);
    void tickPt100(ClockTimer* timer);
    // The Pt100 measurement ended where it stood (taken over).
    void interromperPt100();

    // One exchange; false without a good reply or once the screen closes.
    bool troca(const QString& texto, int n);
    // A write of the configuration memory or of registers; without reply
    // the box names the word and the caller stops (no apply).
    bool escrever(const QString& texto, const QString& nome);
    void aplicar();
    void aviso(const QString& texto);
    void fundo(QLabel* l, const QColor& c);
    QLabel* caixa(const QString& nome, const QString& texto, QWidget* pai);
    QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai);

    // The line is in use by an exchange sequence. A click that needs it
    // while it is in use runs when the sequence ends; so does a timer's tick
    // where the screen asks for it (`chave` one per timer; at most one
    // waiting for each).
    bool ocupado() const { return ocupado_; }
    bool adiar(std::function<void()> f, int chave = 0);
    class Ocupa {
    public:
        explicit Ocupa(TelaClbSov& t);
        ~Ocupa();
    private:
        TelaClbSov& t_;
    };

    void descarregar() override;

    static const QColor kAmarelo;
    static const QColor kBranco;

    int mEtapa_ = 0;
    int mOpcao_ = 0;
    std::optional<double> mUClb_;
    std::optional<double> mIClb_;
    QString mNrSerie_;
    Calibracao::AjusteAngulo ajuste_;
    CalibracaoSov::Pt100 pt100_;
    Calibracao::EntradasAnalogicas entradas_;
    int falhasEntradas_ = 0;

private:
    void atualizarEntrada();
    bool ocupado_ = false;
    std::map<int, std::function<void()>> adiados_;
};
