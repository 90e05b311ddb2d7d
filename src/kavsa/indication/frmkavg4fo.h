#pragma once
// "Formas de Onda" of the KAV SA: every 2 s a waveform capture through the
// register window (command 10), then 250 samples of each phase switched on,
// of the three voltages ("U") or the three currents ("I"), charted in volts
// or amperes with the instrument's unit prefix.
//
// The scale is read when the screen opens; until a read of the program run
// has succeeded it is read again before each capture, and nothing is charted.
// The scale of the last good read is kept for the program run. A capture with
// a block that did not come is dropped whole: the chart keeps the last
// complete capture. A toolbar click changes what the next capture reads.
#include "app/screen.h"
#include "kavsa/indication/escalaonda.h"

#include <QAction>
#include <QToolBar>
#include <array>

class ClockTimer;
class GraficoLinhas;

class frmKAVG4FO : public Screen {
    Q_OBJECT
public:
    explicit frmKAVG4FO(ProgramState& st);

    QToolBar* Toolbar1 = nullptr;
    QAction* botaoU = nullptr;    // key "U"
    QAction* botaoI = nullptr;    // key "I"
    std::array<QAction*, 3> botaoF{};   // keys "F1".."F3"
    GraficoLinhas* MSChart1 = nullptr;
    ClockTimer* tmrTimer2 = nullptr;   // one capture per tick, 2000 ms

    int SelUI = 0;                     // 0 voltages, 1 currents
    std::array<int, 3> HabF{1, 0, 0};  // phases read and drawn

    int capturas() const { return capturas_; }   // complete captures charted
    QString titulo() const;

    void Ler_Conf();
    void Ler_Var();

protected:
    void carregar() override;
    void descarregar() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool troca(const QByteArray& semCrc, int n);
    ClockTimer* redimensionar_ = nullptr;   // a capture once resizing stops
    int capturas_ = 0;
    bool emCaptura_ = false;
    bool carregado_ = false;   // the first showing's resize captures once loaded
};
