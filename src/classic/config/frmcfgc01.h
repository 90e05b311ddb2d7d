#pragma once
// "Configuração": the field values of a classic instrument (primary and
// secondary current and voltage with their units, current and voltage
// transformers, network type, energy field, pulse value and demand
// integration time), edited in the configuration image and written to the
// instrument.
//
// Loading opens the screen's port (when the port is configured), asks an
// RS232 instrument for its address and shows the image. Showing the image
// changes nothing in it: the entry checks run only when the user edits a box
// or picks an option, and the write sends what is shown, so a stored value
// that its box shows rounded (a pulse value of 12,345,678 Wh shown as 12.346
// MWh) is written as stored while its box is left as shown.
//
// "Configurar" (enabled for the factory and configuration access words, with
// an open port) checks every value before anything is sent, reads the
// instrument's hardware characteristics, asks where they disagree with the
// screen, then writes nine blocks of the configuration memory (function 69,
// each acknowledged with 8 bytes) and tells the instrument to apply them
// (function 72); after a complete write the screen closes. A block that gets
// no valid acknowledgement stops the write there: the message names the
// block, function 72 is not sent and the screen stays open. An apply that
// cannot be sent is said so, and the screen stays open too.
//
// The pulse value keeps its meaning: the range of sensible pulse values is
// worked out again whenever a primary value or unit changes, and picks the
// pulse unit only while the pulse box is empty; a value in the box stays in
// the unit it is shown in, so the value written is the value shown. Where the
// instrument has no pulse output (PUX96, PUX144) the pulse group is hidden and
// the write sends the image's stored pulse value, or no pulse block when the
// image holds none.
//
// The captions of the primary boxes follow the unit option selected, which is
// the unit code the write sends.
#include "app/screen.h"
#include "classic/config/camposlogica.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>

class frmCfgC01 : public Screen {
    Q_OBJECT
public:
    explicit frmCfgC01(ProgramState& st);

    // Current
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtIpm = nullptr;
    QLabel* lblIpm = nullptr;
    QCheckBox* chbPtc = nullptr;
    QGroupBox* frmGrA = nullptr;
    std::array<QRadioButton*, 2> optA{};     // A, kA
    QLabel* lblIsc = nullptr;
    QLabel* lblIscV = nullptr;
    std::array<QRadioButton*, 2> optIsc{};   // 5 A, 1 A (empty image only)
    // Voltage
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtUpm = nullptr;
    QLabel* lblUpm = nullptr;
    QCheckBox* chbPtp = nullptr;
    QGroupBox* frmGrV = nullptr;
    std::array<QRadioButton*, 2> optV{};     // V, kV
    QLineEdit* txtUsc = nullptr;
    QLabel* lblUsc = nullptr;
    // Network type, energy field, pulse output, demand
    QGroupBox* Frame7 = nullptr;
    std::array<QRadioButton*, 4> optTrd{};
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 8> optEng{};
    QGroupBox* Frame4 = nullptr;
    QLineEdit* txtSpl = nullptr;
    std::array<QRadioButton*, 3> optGSp{};   // Wh, kWh, MWh
    QLabel* lblSpl = nullptr;
    QGroupBox* Frame8 = nullptr;
    QLineEdit* txtTmpI = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    // Buttons
    QPushButton* cmdCfg = nullptr;
    QPushButton* cmdFch = nullptr;
    QPushButton* cmdLcfg = nullptr;   // reading button, never shown

    // How a Configure run ended.
    struct ResultadoEscrita {
        enum class Fim {
            Recusada,    // an entry or choice was refused; nothing was written
            Cancelada,   // the user answered Cancel to a question
            Escrita,     // all nine blocks acknowledged, applied; the screen closes
            Parou,       // block `passo` got no valid acknowledgement
            NaoAplicada, // every block written, but the apply could not be sent
            Fechada,     // the screen closed meanwhile
            Ocupada      // a run was already under way
        };
        Fim fim = Fim::Recusada;
        int passo = 0;
    };
    // The Configure sequence.
    ResultadoEscrita cmdCfg_Click();
    // The reading button: reads the field block into the image and shows it.
    // False when no valid reply came (or there is no open port).
    bool cmdLcfg_Click();

    // Screen state the tests look at.
    std::optional<double> fatorCorrente() const { return mFtUnI; }
    std::optional<double> fatorTensao() const { return mFtUnU; }
    std::optional<double> fatorPulso() const { return mFtSpl; }
    std::optional<double> relacaoTC() const { return mRelTC; }
    std::optional<double> relacaoTP() const { return mRelTP; }
    std::optional<int> tamanhoMaximo() const { return mTamMax; }

protected:
    void carregar() override;
    void descarregar() override;
    bool eventFilter(QObject* o, QEvent* e) override;   // focus on a primary box

private:
    // Entry handlers (the user's edits and clicks).
    void txtIpm_Change();
    void txtUpm_Change();
    void txtUsc_Change();
    void txtSpl_Change();
    void txtTmpI_Change();
    void optA_Click(int i);
    void optV_Click(int i);
    void optIsc_Click(int i);
    void optTrd_Click(int i);
    void optEng_Click(int i);
    void optGSp_Click(int i);
    void chbPtc_Click();
    void chbPtp_Click();
    void calcularFaixa();   // CPot: the pulse-value range and its unit

    // Shows the image in the controls; changes nothing in it.
    void AbrirArq(bool leitura = false);
    void mostrarSecundariaCorrente();
    // Applies a check's outcome: image field, refusals (each empties the box).
    void aplicar(const Campos::Checagem& c, QLineEdit* caixa, Valor& campo, Valor* decimais = nullptr);
    void recusar(Campos::Recusa r, QLineEdit* caixa = nullptr);
    bool mostrando() const { return mostrando_ > 0; }

    // The write.
    struct Mostrado {
        QString texto;   // the text the box was given
        double valor;    // the value it stands for, in the box's unit
    };
    std::optional<double> valorCaixa(const QLineEdit* caixa, const std::optional<Mostrado>& m) const;
    bool lerValores(Campos::ValoresCampo& v, bool avisar);
    void VrfHdw();
    void avisoSemResposta(int passo = 0);
    void fimEscrita();
    QString nomeBloco(int passo) const;

    QRadioButton* opcao(const QString& nome, const QString& texto, QWidget* pai);

    // Unit factors, transformer ratios and the longest primary text.
    std::optional<double> mFtUnI, mFtUnU, mFtSpl;
    std::optional<double> mRelTC, mRelTP;
    std::optional<int> mTamMax;
    std::optional<double> mIscHdw;   // secondary current of the last good hardware check

    // Values that the showing put into the boxes, while the box still holds them.
    std::optional<Mostrado> mostradoIpm_, mostradoUpm_, mostradoUsc_, mostradoTmpI_;
    std::optional<Mostrado> mostradoSpl_;   // value in Wh
    std::optional<double> fatorSplMostrado_;

    int mostrando_ = 0;            // > 0 while the screen itself fills the controls
    bool portaAberta_ = false;
    bool unidadePadrao_ = false;   // unknown unit codes are shown as 95 (port configured)
    bool pulsoOculto_ = false;     // the instrument has no pulse output
    bool escrevendo_ = false;
    bool avisoVisivel_ = false;
    Campos::FatoresCampos fatoresLeitura_;
};
