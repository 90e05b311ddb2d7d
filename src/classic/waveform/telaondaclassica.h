#pragma once
// What the waveform and spectrum screens of a classic instrument share: the
// "Variáveis" menu of the six measuring channels, the drawing area, the
// status lamp and the poll that once a second reads the chosen channel's
// block of samples (yellow lamp while it runs), adjusts the display scale
// when the instrument's scale changed, and hands the block held to the
// screen's own decoding.
#include "app/screen.h"
#include "classic/waveform/aquisicaoonda.h"
#include "classic/waveform/escaladisplay.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <array>

class ClockTimer;
class TelaTwips;

class TelaOndaClassica : public Screen {
    Q_OBJECT
public:
    TelaOndaClassica(ProgramState& st, const QString& nome);

    QMenu* mnuVr = nullptr;
    std::array<QAction*, 6> mnuVrCanal{};   // mnuVrU1 .. mnuVrI3
    TelaTwips* tela = nullptr;              // the window's inner area
    ClockTimer* tmrTimer2 = nullptr;        // the poll, every 1000 ms

    // One poll tick; skipped while a poll (or a box it shows) is still open.
    void tmrTimer2_Timer();
    // The channel chosen in the menu: checked alone, its scale set.
    virtual void mnuVr_Click(int canal);

    int canal() const { return aq_.canal; }
    const AquisicaoOnda& aquisicao() const { return aq_; }
    const EscalaDisplay& escala() const { return escala_; }
    QColor lampada() const { return lampada_; }
    bool emPoll() const { return emPoll_; }

protected:
    // Sets the display scale for the current channel.
    virtual void AjEsc() = 0;
    // Decodes the block held (again, after a failed exchange).
    virtual void Decodificar() = 0;
    void setLampada(const QColor& c);

    AquisicaoOnda aq_;
    EscalaDisplay escala_;
    QColor lampada_{0, 255, 0};
    bool emPoll_ = false;
};
