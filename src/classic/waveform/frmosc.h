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
#include "classic/waveform/geometriaosc.h"
#include "classic/waveform/telaondaclassica.h"

#include <QLabel>
#include <QPushButton>

class frmOsc : public TelaOndaClassica {
    Q_OBJECT
public:
    explicit frmOsc(ProgramState& st);

    QLabel* Label3 = nullptr;               // division label
    QPushButton* cmdDw = nullptr;           // "<<"
    QPushButton* cmdUp = nullptr;           // ">>"
    QLabel* Label1 = nullptr;               // "2,5 ms"
    QPushButton* Command1 = nullptr;        // "Parar" (no action)

    void cmdDw_Click();
    void cmdUp_Click();
    // Sets the display scale for the current channel and the division label;
    // does not redraw.
    void AjEsc() override;
    // Draws the block held through "DadosY.dat".
    void Decodificar() override;

    const osc::Geometria& geometria() const { return geo_; }
    const osc::Traco& traco() const { return traco_; }

protected:
    void carregar() override;

private:
    void layout();
    void mostrarTraco();

    osc::Geometria geo_;
    osc::Traco traco_;
};
