#pragma once
// The spectrum screen: the harmonic content of one measuring channel of a
// classic instrument, as a table of harmonics 1 to 32 with their RMS values,
// percentages of the fundamental and the THD, or as a bar chart.
//
// Once a second the screen reads the channel's block of 121 samples (as the
// waveform screen does), cuts one period out of it at the first and third
// zero crossings, resamples it to 64 points and runs the 64-point analysis,
// passing the data through the work files "DadosY.dat", "VlrY.dat" and
// "FFT.dat" in the start directory; the twiddle table "WP01.dat" there is
// only read. "Gráfico" and "Tabela" switch the view; the analysis runs in
// both. The screen leaves the main window enabled and sends no address query.
#include "app/screen.h"
#include "classic/waveform/aquisicaoonda.h"
#include "classic/waveform/escaladisplay.h"
#include "classic/waveform/geometriafft.h"

#include <QAction>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <array>

class ClockTimer;
class TelaTwips;

class frmFFT01 : public Screen {
    Q_OBJECT
public:
    explicit frmFFT01(ProgramState& st);

    QMenu* mnuVr = nullptr;
    std::array<QAction*, 6> mnuVrCanal{};   // mnuVrU1 .. mnuVrI3
    QAction* mnuGrf = nullptr;              // "Gráfico"
    QAction* mnuTab = nullptr;              // "Tabela"
    TelaTwips* tela = nullptr;              // the window's inner area (the chart)
    QLabel* lblTtl = nullptr;
    QPushButton* Command1 = nullptr;        // "Parar" (no action)
    QWidget* Shape4 = nullptr;              // the cover over the chart in table view
    std::array<QLabel*, 6> lblX{};          // lblX5 .. lblX30
    std::array<QLabel*, 5> lblY{};          // lblY20 .. lblY100
    TelaTwips* Frame1 = nullptr;            // the table
    QLabel* lblTtl01 = nullptr;
    QLabel* Label4 = nullptr;               // "THD%"
    QLabel* lblThd = nullptr;
    std::array<QLabel*, 33> LblRa{};        // [1..32]
    std::array<QLabel*, 33> LblRaP{};       // [1..32]
    ClockTimer* tmrTimer2 = nullptr;        // the poll, every 1000 ms

    // One poll tick; skipped while a poll (or a box it shows) is still open.
    void tmrTimer2_Timer();
    void mnuVr_Click(int canal);
    void mnuGrf_Click();
    void mnuTab_Click();

    int canal() const { return aq_.canal; }
    int modoVista() const { return vista_; }   // 0 chart, 1 table
    const AquisicaoOnda& aquisicao() const { return aq_; }
    const EscalaDisplay& escala() const { return escala_; }
    const fftgr::Layout& layoutChart() const { return layout_; }
    const std::array<fftgr::RetTwips, fftgr::kBarras>& barras() const { return barras_; }
    QColor lampada() const { return lampada_; }

protected:
    void carregar() override;

private:
    void AjEsc();
    void Decodificar();
    void FFT();
    void GrFFT();
    void layout();
    void mostrarBarras();
    void setLampada(const QColor& c);
    QString arquivo(const char* nome);

    AquisicaoOnda aq_;
    EscalaDisplay escala_;
    fftgr::Layout layout_;
    std::array<fftgr::RetTwips, fftgr::kBarras> barras_{};
    QColor lampada_{0, 255, 0};
    int vista_ = 0;
    bool emPoll_ = false;
    bool avisoTabela_ = false;   // the missing-table box of this opening was shown
};
