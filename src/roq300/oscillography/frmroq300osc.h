#pragma once
// " ROQ300 Oscilografia ": charts an oscillography file, the three voltages in
// MSChart1 and the three currents in MSChart2, against the time in ms from
// the trigger; zooms ("Menos_2", "Menos", "Soma", "Soma_2"), scrolls ("Ret_2",
// "Ret", "Avan", "Avan_2"), hides either chart ("Tensao", "Corrente"; the
// other takes the room) and exports the record as CSV ("Salvar"). No link.
//
// A file that does not load leaves the record shown as it was; a file whose
// marks are not 20 and 32 is reported ("Arquivo invalido") and charted all
// the same. Before the first record the zoom, scroll and chart keys change
// nothing.
#include "app/screen.h"
#include "platform/graficolinhas.h"
#include "roq300/oscillography/registroosc.h"

#include <QAction>
#include <QToolBar>
#include <optional>

class frmROQ300Osc : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Osc(ProgramState& st);

    QToolBar* Toolbar1 = nullptr;
    GraficoLinhas* MSChart1 = nullptr;
    GraficoLinhas* MSChart2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;

    int Carregado = 0;
    int Comprimento = 50;
    int Posicao = 0;
    int FlagTensao = 1;
    int FlagCorrente = 1;

    QAction* botao(const QString& chave) const;
    void Toolbar1_ButtonClick(const QString& chave);
    void Abrir();
    void Grafico();
    void Cal_Dim();
    void Salvar();

    const std::optional<RegistroOsc::Registro>& registro() const { return registro_; }
    QString titulo(int grafico) const;   // 1 or 2

protected:
    void carregar() override;

private:
    std::optional<RegistroOsc::Registro> registro_;
    RegistroOsc::Escala unidades_;   // the unit texts carry over from file to file
};
