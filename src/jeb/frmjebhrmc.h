#pragma once
// "Gráfico Harmonico Tensão " (frmJEBHrmU_C) and "Gráfico Harmonico
// Corrente " (frmJEBHrmI_C): the JEB controller's harmonics 2 to 49 as 48
// bars labelled " 2" to " 49", in percent of the fundamental, polled every
// 2000 ms. The chart stays hidden until the first complete reply and then
// always shows the last one. The window is sizable; the chart fills it.
//
// The voltage chart polls at every resize of its window (the first when the
// window first shows) besides its ticks; the current chart polls at the end
// of its load and does not poll on resize.
#include "jeb/maparegjeb.h"
#include "jeb/telajeb.h"
#include "platform/graficobarras.h"

class frmJEBHrm_C : public TelaJEB {
    Q_OBJECT
public:
    frmJEBHrm_C(ProgramState& st, MapaRegJEB::Grandeza g);

    GraficoBarras* MSChart1 = nullptr;

    MapaRegJEB::Grandeza grandeza() const { return g_; }
    void Ler_Var() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void pollDoRedimensionamento();

    MapaRegJEB::Grandeza g_;
};
