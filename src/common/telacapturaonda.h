#pragma once
// The waveform capture screen of the newer instruments (ROQ300, PUX96 G3 and
// the instruments that share their register window): every 2 s, and once
// after the window was resized to at least 3000 x 3000 twips, the instrument
// captures one window of its waveforms, and the chart shows the shown phases
// of the chosen quantity scaled to the nominal units, one series per phase
// ("F1", "F2", "F3"; a phase switched off is a series without points).
//
// Toolbar: "U" / "I" choose the quantity, "F1".."F3" switch the phases; a
// click sends nothing, the next capture uses the choice. The scale registers
// are read at load; while that read has not succeeded it is tried again
// before each capture and nothing is charted. A capture whose sample read
// gets no reply leaves the chart and its title as they were.
//
// The waits block for up to 1.5 s each without taking input; the screen
// closes at once.
#include "app/screen.h"
#include "common/capturaonda.h"
#include "platform/graficolinhas.h"

#include <QAction>
#include <QToolBar>
#include <array>
#include <optional>

class ClockTimer;

class TelaCapturaOnda : public Screen {
    Q_OBJECT
public:
    QToolBar* Toolbar1 = nullptr;
    GraficoLinhas* MSChart1 = nullptr;
    ClockTimer* tmrTimer2 = nullptr;   // the capture, 2000 ms

    int Grandeza = 0;                      // 0 voltage, 1 current
    std::array<int, 3> Fases{1, 0, 0};     // F1, F2, F3
    std::optional<CapturaOnda::Escala> escala() const { return escala_; }

    // The toolbar button of a key ("U", "I", "F1", "F2", "F3").
    QAction* botao(const QString& chave) const;
    void Toolbar1_ButtonClick(const QString& chave);

    void Ler_Conf();
    void Ler_Var();
    void tmrTimer2_Timer();

    // The chart's title, empty before the first capture charted.
    QString titulo() const;
    int capturas() const { return capturas_; }

    // The smallest window (twips, both ways) whose resize captures.
    static constexpr int kMinimoTwips = 3000;

protected:
    TelaCapturaOnda(ProgramState& st, const QString& nome, const QString& titulo, CapturaOnda::Modelo modelo);

    // The scale of the last good read is kept for the program run (in the
    // program state): a later opening starts with it, and a read that fails
    // keeps it.
    void escalaDoPrograma() { escalaDoPrograma_ = true; }

    void carregar() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool escalaDoPrograma_ = false;
    CapturaOnda::Modelo modelo_;
    std::optional<CapturaOnda::Escala> escala_;
    ClockTimer* relogio_ = nullptr;
    ClockTimer* redimensionado_ = nullptr;
    bool capturando_ = false;
    int capturas_ = 0;
};
