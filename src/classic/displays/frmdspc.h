#pragma once
// "Configuração do Display": what one front-panel display (1, 2 or 3) of a
// classic instrument shows. One class serves the three screens frmDspC1,
// frmDspC2 and frmDspC3; the per-display table (DisplayFixo::dados) carries
// every difference.
//
// Loading disables the main window, opens the screen's port (when the port
// is configured), asks an RS232 instrument for its address, shows the
// display's settings held in the configuration image, and asks the
// instrument for its type code, which replaces the shared type; an
// instrument of type 392 closes the screen one tick later.
//
// Each click on a variable or phase stores the display code (as decimal
// text) and the mode in the image at once; on display 1 a time click stores
// the sampling time too. "Configurar" writes the choice: the fixed variable
// of this display, or the diagnostic or loop block of all three displays,
// then the manual-step flag, frame by frame in ticks of 100 ms. Every
// configuration-memory frame is answered by the instrument; a missing or
// damaged answer stops the write there with a message naming the memory
// address, and the screen stays open. A complete write closes the screen.
#include "app/screen.h"
#include "classic/displays/displayfixo.h"
#include "platform/clock.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmDspC : public Screen {
    Q_OBJECT
public:
    frmDspC(ProgramState& st, int display);

    // Shows the screen of display 1, 2 or 3 (one copy of each).
    static frmDspC* mostrar(ProgramState& st, int display);

    int display() const { return dados_.numero; }

    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, DisplayFixo::kOpcoesVariavel> optDsp{};   // [8] is nullptr
    QGroupBox* frmFas = nullptr;
    std::array<QRadioButton*, DisplayFixo::kOpcoesFase> optFse{};       // [3] is nullptr
    QGroupBox* frmTam = nullptr;
    std::array<QRadioButton*, DisplayFixo::kOpcoesTempo> optTad{};
    QPushButton* cmdLcnf = nullptr;   // "Ler cfg", never shown
    QPushButton* cmdCfg = nullptr;
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    enum class ResultadoEscrita {
        Escrita,    // every frame went out (and was answered); the screen closes
        Parou,      // a frame got no valid answer; nothing after it was sent
        Recusada,   // nothing to write, or no instrument address to write to
        Fechada,    // the screen closed meanwhile
        Ocupada     // a write is under way
    };
    ResultadoEscrita cmdCfg_Click();
    void cmdLcnf_Click();

    // The screen's state, for tests.
    int opcaoVariavel() const { return mOptDsp; }
    int opcaoFase() const { return mOptFse; }
    const Valor& codigo() const { return mVrDsp; }
    const Valor& modo() const { return mMdDsp; }
    const Valor& tempo() const { return mTadDsp; }
    const Valor& lpMan() const { return mLpMan; }
    bool habDfn() const { return mHabDfn != 0; }

protected:
    void carregar() override;
    void descarregar() override;

private:
    void optDsp_Click(int i);
    void optFse_Click(int i);
    void optTad_Click(int i);
    void DfnVrv();
    void tmrTimer2_Timer();

    // Selection from the screen's own code: runs the handler only when the
    // choice changes.
    void selecionar(std::array<QRadioButton*, DisplayFixo::kOpcoesVariavel>& g, int i, void (frmDspC::*h)(int));
    void selecionarFase(int i);
    void selecionarTempo(int i);

    void legendasCarga();
    void consultarTipo();
    void atualizarBotoes();
    bool algumaVariavel() const;

    Valor& imgVr() { return estado().*dados_.vr; }
    Valor& imgMd() { return estado().*dados_.md; }
    Valor& imgTad() { return estado().*dados_.tad; }

    const DisplayFixo::Dados& dados_;
    int mOptDsp = 0;
    int mOptFse = 0;
    Valor mVrDsp;
    Valor mMdDsp;
    Valor mTadDsp;
    Valor mLpMan;
    int mHabDfn = 0;
    bool portaAberta_ = false;
    bool escrevendo_ = false;
};
