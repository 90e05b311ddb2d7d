#pragma once
// The waveform screen: the recent waveform of one measuring channel of a
// classic instrument (voltages U1..U3, currents I1..I3) as a live trace over
// a fixed grid, with an automatic 1-2-5 scale that the user can step.
//
// At load the screen opens its port and reads the scale (registers 77..88);
// then once a second it reads the chosen channel's block of 121 samples and
// draws it as 120 segments, through the work file "DadosY.dat" in the start
// directory. The status lamp is yellow while a poll runs. The screen leaves
// the main window enabled and sends no address query.
#include "app/screen.h"
#include "classic/waveform/aquisicaoonda.h"
#include "classic/waveform/escaladisplay.h"
#include "classic/waveform/geometriaosc.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <array>

class ClockTimer;
class TelaTwips;

class frmOsc : public Screen {
    Q_OBJECT
public:
    explicit frmOsc(ProgramState& st);

    QMenu* mnuVr = nullptr;
    std::array<QAction*, 6> mnuVrCanal{};   // mnuVrU1 .. mnuVrI3
    TelaTwips* tela = nullptr;              // the window's inner area
    QLabel* Label3 = nullptr;               // division label
    QPushButton* cmdDw = nullptr;           // "<<"
    QPushButton* cmdUp = nullptr;           // ">>"
    QLabel* Label1 = nullptr;               // "2,5 ms"
    QPushButton* Command1 = nullptr;        // "Parar" (no action)
    ClockTimer* tmrTimer2 = nullptr;        // the poll, every 1000 ms

    // One poll tick; skipped while a poll (or its no-answer box) is still open.
    void tmrTimer2_Timer();
    void mnuVr_Click(int canal);
    void cmdDw_Click();
    void cmdUp_Click();
    // Sets the display scale for the current channel and the division label;
    // does not redraw.
    void AjEsc();
    // Draws the block held through "DadosY.dat".
    void Decodificar();

    int canal() const { return aq_.canal; }
    const AquisicaoOnda& aquisicao() const { return aq_; }
    const EscalaDisplay& escala() const { return escala_; }
    const osc::Geometria& geometria() const { return geo_; }
    const osc::Traco& traco() const { return traco_; }
    QColor lampada() const { return lampada_; }
    bool emPoll() const { return emPoll_; }

protected:
    void carregar() override;

private:
    void layout();
    void mostrarTraco();
    void setLampada(const QColor& c);

    AquisicaoOnda aq_;
    EscalaDisplay escala_;
    osc::Geometria geo_;
    osc::Traco traco_;
    QColor lampada_{0, 255, 0};
    bool emPoll_ = false;
};
