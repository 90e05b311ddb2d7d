#pragma once
// The network calibration check: up to 12 instruments of one RS485 network
// are read at 20 test points while the operator sets a calibrator by hand to
// the set points shown, each instrument's deviations are judged against the
// chosen limit, and one calibration report file is written per instrument.
//
// Two things drive it: the operator's clicks on Command1, each running one
// step (Etapa), and the scan timer, whose ticks read one instrument each
// (Scam). When every included instrument has its readings of a test point,
// the scan runs the deviation calculation (Calculo) and the next step; the
// last step writes the reports (Slv_Rlt).
//
// Steps (mEtapa): 0 start (type check, ratings of the first instrument,
// point 1 shown, serial-number pass); 2n-1 measure point n (scan on); 2n
// adjust point n+1 (scan off, the operator sets the calibrator); 40 end.
// 41 is a finished check; the next click starts a new one.
//
// The link blocks: a 20 ms pause before each request and a wait of up to
// 1.5 s that lets no other event run. No tick can start while another runs;
// the scan timer is held while a question or message is open.
#include "app/screen.h"
#include "classic/calreport/arquivorelatorio.h"
#include "classic/calreport/redelogica.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>

class ClockTimer;

class frmRltRd_01 : public Screen {
    Q_OBJECT
public:
    explicit frmRltRd_01(ProgramState& st);

    static constexpr int kIntervaloInicial = 100;

    // ---- controls
    QLineEdit* Text1 = nullptr;   // technician
    QLineEdit* Text4 = nullptr;   // customer
    QLineEdit* Text5 = nullptr;   // order number
    QLineEdit* Text2 = nullptr;   // calibrator
    QLabel* Label1 = nullptr;     // elapsed minutes
    QLabel* Label14 = nullptr;    // date
    std::array<QRadioButton*, 4> Option1{};
    QLabel* lblCal_U = nullptr;
    QLabel* lblCal_I = nullptr;
    QLabel* lblCal_Ang = nullptr;
    QLabel* lblCal_F = nullptr;
    QLabel* lblFP = nullptr;
    QLabel* lblCal_Info = nullptr;
    std::array<QLabel*, redecalib::kSlots> lblItem{};
    std::array<QLineEdit*, redecalib::kSlots> txtEndInt{};
    std::array<QLabel*, redecalib::kSlots> lblNrSr{};
    std::array<QLabel*, redecalib::kSlots> lblSts{};
    QPushButton* Command1 = nullptr;
    QPushButton* cmdFch = nullptr;
    QMenu* mnuInst = nullptr;
    QMenu* mnuCls = nullptr;
    std::array<QAction*, 11> mnuModelo{};
    std::array<QAction*, 3> mnuClasse{};
    ClockTimer* tmrTimer2 = nullptr;   // the scan timer

    // ---- state
    int mNrInstr = redecalib::kSlots;
    std::array<int, redecalib::kSlots> mAtivo{};
    std::array<int, redecalib::kSlots> mEnd{};
    std::array<int, redecalib::kSlots> mNrMed{};
    std::array<int, redecalib::kSlots> mAvaliar{};
    std::array<QString, redecalib::kSlots> mNrSerie{};
    // Samples 0..4 of each slot; the reference and full-scale rows apart.
    std::array<std::array<std::array<double, redecalib::kAmostras>, redecalib::kGrandezas>, redecalib::kSlots> mMedidas{};
    redecalib::Linha19 mReferencia{};
    redecalib::Linha19 mFundoEscala{};
    std::array<redecalib::Linha19, redecalib::kSlots> mErroPct{};
    std::array<arquivorelatorio::TabelaSlot, redecalib::kSlots> mRelatorio{};
    int mEtapa = 0;
    std::optional<int> mTipoInstr;
    int mTipoLido = 0;
    QString mCodCatalogo;
    QString mModelo;
    QString mTitulo;
    Valor mClasse;
    double mLimiteDesvio = redecalib::kLimiteInicial;
    QString mDirRlt;
    int mIndice = 0;
    int mEndAtual = 0;
    int mRefazer = 0;
    redecalib::Bases mBases;
    redecalib::Calibrador mCal;
    qint64 mTempoIni = 0;
    qint64 mTempoAtual = 0;

    // ---- handlers
    void Command1_Click();
    void cmdFch_Click() { close(); }
    void lblItem_Click(int i);
    void mnuModelo_Click(int i);
    void mnuClasse_Click(int i);
    void Option1_Click(int i);
    void tmrTimer2_Timer();

    // ---- procedures
    void Etapa();
    void Scam();
    void Calculo(int ponto);
    // Writes the report of every included slot; the item numbers (1..12)
    // that got none.
    QList<int> Slv_Rlt();
    // The ratings of the instrument at mEndAtual; false without a reply.
    bool Ler_Conf(redecalib::Bases& bases);
    // One set of readings of the instrument at mEndAtual into slot mIndice.
    bool Ler_Var();
    // The serial number of the instrument at mEndAtual; none unless every
    // exchange of the read got its reply.
    std::optional<QString> Ler_Nr_Sr();

    bool scanLigado() const { return scanLigado_; }
    // The folder where the report dialogs open: mDirRlt, or the start
    // directory when that is gone.
    QString pastaRelatorios();

protected:
    void carregar() override;
    void descarregar() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One exchange with the instrument at `endereco`: the request (function,
    // first, count) and a reply of n bytes. False when no good reply came; an
    // address outside 1..255 sends nothing.
    bool trocar(int endereco, int funcao, int inicio, int quantidade, int n);
    // Type check of the first slot; false when the step may not run.
    bool verificarTipo(int endereco);
    void ligarScan(bool on);
    // A message box with the scan timer held.
    MsgResult caixa(const QString& texto, MsgButtons b, MsgIcon i, const QString& titulo);
    void pintar(QLabel* l, const QColor& c);
    void mostrarPonto(int n);
    void brancosMedida(int n);
    void atualizarTempo();
    QString caminhoConfiguracao();
    void atualizarLegenda(bool comClasse);

    bool scanLigado_ = false;
    bool emTick_ = false;
};
