#pragma once
// The harmonic spectrum of one channel as a bar chart, polled every 2 s:
//   frmROQ300Hrm_G  " ROQ300  Harmônicos Gráfico" (ROQ300 and KAV SA): stride
//                   128, rows " 0".." 127" (" 0".." 50" with "Indicar até h50"),
//                   bars for orders 0..124 (0..49 with the limit 50);
//   frmPUXG3Hrm_G   "PUX96  Harmônicos Gráfico": stride 64, rows 0..63 with
//                   labels on 0..62, bars for orders 0..61.
// Both read 125 registers (the PUX96 G3 read runs into the next channel's
// block; only its first 62 words are charted). "Não mostrar fundamental"
// leaves orders 0 and 1 without bars. A poll without a complete reply leaves
// the chart as it was and shows the no-answer text.
#include "harmonics/telaharmonicos.h"
#include "platform/graficobarras.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QVector>

class TelaHarmonicosGrafico : public TelaHarmonicos {
    Q_OBJECT
public:
    // One row of the chart table: its label and its percentage (empty: no bar).
    struct Linha {
        QString rotulo;
        QString valor;
        double barra = 0;   // the bar's height (0 without a value)
    };

    GraficoBarras* MSChart1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QAction* mnuSair = nullptr;
    QMenu* mnuOpt = nullptr;
    QAction* mnuMstFnd = nullptr;
    QAction* mnuh50 = nullptr;   // ROQ300 only
    QAction* mnuh127 = nullptr;  // ROQ300 only

    int OcultaFundamental = 0;
    int LimiteOrdem = 127;

    // The chart table of the last complete reply (empty before the first).
    const QVector<Linha>& tabela() const { return tabela_; }

    // The chart table of one poll from its reply, as it is built for the
    // limit L (127, 50 or 63) and the hide flag.
    static QVector<Linha> montarTabela(const harmonicos::Resultado& r, int limite, bool ocultaFundamental,
                                       bool pux);
    static QString titulo(int canal);

    void mnuMstFnd_Click();
    void mnuh50_Click();
    void mnuh127_Click();

protected:
    TelaHarmonicosGrafico(ProgramState& st, const QString& nome, const QString& titulo, int passo, bool pux);

    void iniciarPoll() override;
    void mostrar(const harmonicos::Resultado& r) override;

private:
    bool pux_;
    int limitePoll_ = 127;
    QVector<Linha> tabela_;
};

class frmROQ300Hrm_G : public TelaHarmonicosGrafico {
    Q_OBJECT
public:
    explicit frmROQ300Hrm_G(ProgramState& st);
};

class frmPUXG3Hrm_G : public TelaHarmonicosGrafico {
    Q_OBJECT
public:
    explicit frmPUXG3Hrm_G(ProgramState& st);
};
