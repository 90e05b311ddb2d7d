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
#include "classic/waveform/geometriafft.h"
#include "classic/waveform/telaondaclassica.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>

class frmFFT01 : public TelaOndaClassica {
    Q_OBJECT
public:
    explicit frmFFT01(ProgramState& st);

    QAction* mnuGrf = nullptr;              // "Gráfico"
    QAction* mnuTab = nullptr;              // "Tabela"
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

    // The channel chosen, also named in the titles.
    void mnuVr_Click(int canal) override;
    void mnuGrf_Click();
    void mnuTab_Click();

    int modoVista() const { return vista_; }   // 0 chart, 1 table
    const fftgr::Layout& layoutChart() const { return layout_; }
    const std::array<fftgr::RetTwips, fftgr::kBarras>& barras() const { return barras_; }

protected:
    void carregar() override;

private:
    void AjEsc() override;
    void Decodificar() override;
    void FFT();
    void GrFFT();
    void layout();
    void mostrarBarras();
    QString arquivo(const char* nome);

    fftgr::Layout layout_;
    std::array<fftgr::RetTwips, fftgr::kBarras> barras_{};
    int vista_ = 0;
    bool avisoTabela_ = false;   // the missing-table box of this opening was shown
};
