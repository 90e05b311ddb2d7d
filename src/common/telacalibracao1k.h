#pragma once
// What the calibration screens of the 1 KB family share (the ROQ300's, the
// SOV144's and the PUX96 G3's): the calibrator set points and the voltage
// and current wizard, the angle reading with its trims, the line-voltage
// correction and the analog-input calibration, with their controls. Each
// screen chooses the groups it has, lays the controls out in frames of its
// own and chooses its timers.
//
// One exchange at a time: a timer tick that falls due while another exchange
// runs is skipped; a click that needs the line then runs once that exchange
// has ended. A wizard command without reply stops its step (the button
// repeats it). A reading without reply is read again, never counted as 0;
// three misses in a row end the procedure with a message and nothing is
// written. A write without reply stops the procedure, naming the word, and
// no apply follows. A button that takes the step timer (tmrTimer5) over
// ends the procedure that held it, which then writes nothing.
//
// The screens with pages (SOV144, KAV SA) also share the calibrator, angle
// and serial-number frames, the identification read and the analog-output
// page with its calibration run and test (criarMolduras, criarSaidas). The
// outputs are not left forced: closing the screen after test mode was
// switched on switches it off once.
#include "app/screen.h"
#include "platform/clock.h"
#include "common/calibracao.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TelaCalibracao1k : public Screen {
    Q_OBJECT
public:
    // The wizard.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdClb = nullptr;
    // Angles.
    std::array<QLabel*, 3> lblAng{};         // Label49..Label51
    std::array<QScrollBar*, 3> HScroll{};    // HScroll1..3
    QPushButton* Command1 = nullptr;         // " Ler Angulo"
    QPushButton* Command3 = nullptr;         // "Salvar"
    // Line-voltage correction (criarCorrecao).
    std::array<QLabel*, 3> lblAngU{};        // lblAngU1..3
    QPushButton* Command8 = nullptr;         // "Corrigir"
    // Analog inputs.
    std::array<QRadioButton*, 5> Option2{};  // "1".."4", "T"
    std::array<QLabel*, 4> lblEntrada{};     // Label55..Label58
    QLabel* lblCmdSA = nullptr;
    QPushButton* cmdClbSA = nullptr;         // "Calibrar"
    QPushButton* Command5 = nullptr;         // "Pre Configurar"
    QPushButton* Command6 = nullptr;         // "Pre Cnf Sel"
    // Analog outputs (criarSaidas).
    QPushButton* Command4 = nullptr;         // "Iniciar"
    QPushButton* Command2 = nullptr;         // "Teste"
    std::array<QRadioButton*, 5> optSdA{};
    std::array<QSlider*, 4> sliderSdA{};
    std::array<QScrollBar*, 4> vscrollSdA{};
    std::array<QLabel*, 4> lblMaxSdA{};
    std::array<QLabel*, 4> lblMinSdA{};
    std::array<QLabel*, 4> lblCMP_SA{};
    QLabel* lblInfoSdA = nullptr;
    // The screens with pages (montarAbas): the tab strip, one frame a page
    // and the line-voltage correction's frame.
    QTabBar* TabStrip1 = nullptr;
    std::vector<QGroupBox*> Frame6;
    QGroupBox* Frame9 = nullptr;             // "Correção de Tensão Linha"
    // The frames of criarMolduras.
    QGroupBox* Frame3 = nullptr;             // "Calibrador"
    std::array<QRadioButton*, 4> Option1{};  // kept, used by no step
    QGroupBox* Frame7 = nullptr;             // "Angulo"
    QGroupBox* Frame2 = nullptr;             // the serial number
    // Serial number.
    QLabel* Label60 = nullptr;
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer5 = nullptr;         // the step timer
    ClockTimer* tmrTimer6 = nullptr;         // analog-input readings, 300 ms

    int Etapa() const { return mEtapa_; }
    int Modo() const { return mModo_; }
    std::optional<double> UClb() const { return mUClb_; }
    std::optional<double> IClb() const { return mIClb_; }
    QString NrSerie() const { return mNrSerie_; }
    const Calibracao::EntradasAnalogicas& entradas() const { return entradas_; }

    // How a press or a procedure ended.
    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };

    // One press of the wizard's button.
    virtual Fim cmdClb_Click();
    void HScroll_Change(int i);
    void Option2_Click(int i);
    void cmdClbSA_Click();
    void Command5_Click();
    void Command6_Click();
    void tmrTimer6_Timer();
    // The step timer's buttons on the screens with pages.
    void Command1_Click();   // " Ler Angulo": starts or stops the reading
    void Command3_Click();   // "Salvar"
    void Command8_Click() { iniciarCorrecao(); }   // "Corrigir"
    // Shows page `tab` (1..), hides the others; nothing else changes.
    void TabStrip1_Click(int tab);
    void Option1_Click(int i) { mOpcao_ = i; }
    // The analog-output page.
    void Command4_Click();
    void Command2_Click();
    void vscrollSdA_Change(int j);   // 1..4
    void sliderSdA_Scroll(int j);    // 1..4
    int EtpSdA() const { return mEtpSdA_; }
    const std::array<int, 4>& VlSdA() const { return mVlSdA_; }
    const std::array<int, 4>& ClbISdA() const { return mClbISdA_; }
    const std::array<int, 4>& ClbFSdA() const { return mClbFSdA_; }

    // What the screens of the family differ in.
    struct Opcoes {
        int timeoutMs = 500;
        // Unset calibrator set points show "?" (else 0).
        bool pontoDesconhecido = false;
        // The analog-input word writes end in a comma (one 0 byte more).
        bool zeroFinalEntradas = false;
        // Memory addresses in messages as "0x08E" (else decimal).
        bool enderecoHex = false;
        // The groups besides the wizard: the angle reading with its trims
        // (lblAng, HScroll, Command1, Command3) and the analog inputs
        // (Option2 .. Command6). A group left out has no controls.
        bool angulos = true;
        bool entradas = true;
        // The angle shown with the calibrator set points.
        QString anguloPonto = QStringLiteral("0,00");
        // A wizard command without reply: the button repeats the step (else
        // the step goes on and panel 1 says that no reply came).
        bool repetePasso = true;
        // The exchanges as the 1 KB configuration screens make them
        // (common/escrita1k.h): panel 1 shows Msg044 or "Erro CRC" for a
        // missed reply and is emptied by a good one, an unacknowledged write
        // shows Msg044 with the memory place written, and the apply frame
        // is waited for until it has left the port.
        bool escrita1k = false;
        // The function that writes the configuration memory (69 or 70): the
        // angle trims, the line-voltage correction and the output adjustments.
        int funcaoMemoria = 69;
        // The line-voltage correction: where its three words go and how many
        // readings missed in a row end it.
        int correcaoEndereco = 272;
        int correcaoFalhas = Calibracao::CorrecaoLinha::kFalhasMax;
        // The highest angle trim.
        int ajusteMaximo = 64;
        // The last click of the output calibration switches test mode off.
        bool saidasFimDesliga = false;
        // Another procedure taking the step timer leaves the output
        // calibration at its step (else the run starts again).
        bool saidasEtapaMantida = false;
    };

protected:
    TelaCalibracao1k(ProgramState& st, const QString& nome, const Opcoes& opcoes);

    // The correction's controls, for the screens that have it.
    void criarCorrecao(QWidget* pai);
    // The calibrator frame with the option buttons, the angle frame and the
    // serial-number frame.
    void criarMolduras();
    // The analog-output page's controls, laid out on `pagina`.
    void criarSaidas(QWidget* pagina);
    // The screens with pages: the tab strip over `quadros` page frames
    // (Frame6; those past the tabs stay hidden, captioned `legendaExtra`),
    // the first page with the calibrator and the run, the second with the
    // analog outputs, and below them the angle and correction frames, the
    // serial number and "&Fechar". The screen lays its further pages out.
    void montarAbas(const QStringList& abas, int quadros, const QString& legendaExtra = QString());
    // Their loading: the first page, the port, address 1 on an RS232 link,
    // and the identification with the header at 44 (lerConf).
    void carregarAbas(bool semNumero);
    // The identification: the registers (not evaluated), then the header;
    // without the header the set points stay unset and the serial number
    // reads as zeros (`semNumero`: stays empty).
    void lerConf(const QString& pedidoRegs, int nRegs, const QString& pedidoCab,
                 Calibracao::Cabecalho (*ler)(const QByteArray&), bool semNumero = false);
    // A tick of the step timer in modes 1 to 4; false in another mode.
    bool tickPasso();
    // The button that starts a procedure of mode `modo` takes the step
    // timer; encerrar() ends the procedure of the mode that held it.
    void tomar(int modo);
    virtual void encerrar(int modoAntigo, int modoNovo);
    int geracao() const { return geracao_; }

    // Shows the header's serial number text and keeps its set points.
    void mostrarCabecalho(const Calibracao::Cabecalho& c, const QString& nrSerie);
    // One angle reading, then the pending trim.
    void tickAngulo();
    // "Salvar": the three trims at 128, no apply.
    void salvarAngulos();
    // "Corrigir" and its ticks: four readings of U1..U3, then the
    // corrections and the apply. A screen that runs the steps itself
    // (passoCorrecao) starts without the step timer.
    void iniciarCorrecao(bool porTimer = true);
    void tickCorrecao();
    // One step of the correction run: a reading, or the computation with
    // the write and the apply. Nothing while the run goes on; else how it
    // ended.
    std::optional<Fim> passoCorrecao();
    // The box of a correction that ended without writing: no reply to
    // reading `leitura` (1..4), or a word out of range.
    virtual void correcaoInterrompida(bool foraDaFaixa, int leitura);

    // One exchange; false without a good reply or once the screen closes.
    bool troca(const QString& texto, int n);
    // A write of the configuration memory or of registers; without reply
    // the box names the word (on a port that could not be opened, or that
    // went away, the port's box instead) and the caller stops (no apply).
    bool escrever(const QString& texto, int endereco, const QString& oque);
    // The apply frame; false once the screen closes, or when the port did not
    // take the frame (on a port that could not be opened its box is shown
    // again; a port that went away was reported when it went).
    bool aplicar();
    void aviso(const QString& texto);
    // Why the last exchange failed, for the screen's boxes: where the link
    // refused the request for its address, the text naming the address; else
    // the port's text or `semResposta` (causaFalha).
    QString causaDaFalha(const QString& semResposta);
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
        explicit Ocupa(TelaCalibracao1k& t);
        ~Ocupa();
    private:
        TelaCalibracao1k& t_;
    };

    void descarregar() override;
    void closeEvent(QCloseEvent* e) override;

    static const QColor kAmarelo;
    static const QColor kBranco;

    Opcoes opcoes_;
    int mEtapa_ = 0;
    int mModo_ = 0;
    std::optional<double> mUClb_;
    std::optional<double> mIClb_;
    QString mNrSerie_;
    Calibracao::AjusteAngulo ajuste_;
    Calibracao::CorrecaoLinha correcao_;
    bool corrigindo_ = false;
    Calibracao::EntradasAnalogicas entradas_;
    int falhasEntradas_ = 0;
    int mOpcao_ = 0;
    int mEtpSdA_ = 0;
    std::array<int, 4> mVlSdA_{};
    std::array<int, 4> mClbISdA_{};
    std::array<int, 4> mClbFSdA_{};

private:
    void tickSaidas();
    bool gravarSaidas();
    void posicionar(int j, int min, int max, int pos);
    std::array<int, 4> lidoSdA_{};    // the counts on show
    // A count was read since the step's forced values went out (the count
    // of a read before them belongs to the forced values of the step before).
    bool leituraSdAOk_ = false;
    bool forcadoSdA_ = false;         // the forced values went out since the step began
    bool testeLigado_ = false;        // register 268 was last written 9

    void atualizarEntrada();
    bool ocupado_ = false;
    int geracao_ = 0;
    std::map<int, std::function<void()>> adiados_;
};
