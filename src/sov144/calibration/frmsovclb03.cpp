/*
 * Builds the four-page SOV144 calibration screen: the base's tabs, plus pages for the analog
 * inputs and the Pt100. tmrTimer5 is shared by all procedures, and mModo_ says which one owns it.
 * A tick goes to tickPasso first, and only mode 5 keeps the timer for Pt100 readings. Starting the
 * Pt100 takes the timer through tomar(5). When another procedure takes it over, encerrar stops the
 * Pt100 measurement.
 */
#include "sov144/calibration/frmsovclb03.h"

#include "app/controles.h"
#include "core/conv.h"

#include <QGridLayout>

using controles::rotulo;
using namespace Calibracao;
using namespace CalibracaoSov;

namespace {
// Passed to the base as the reply timeout of each exchange.
constexpr int kTimeoutMs = 500;
} // namespace

frmSOVClb_03::frmSOVClb_03(ProgramState& st) : TelaClbSov(st, QStringLiteral("frmSOVClb_03"), kTimeoutMs)
{
    montarAbas({QStringLiteral("Entradal U I ac"), QStringLiteral("Saída Analógica"), QStringLiteral("Entrada Analógica"),
                QStringLiteral("Entrada Pt100")},
               6, QStringLiteral("Frame5"));

    // Page 3: analog inputs, one row an input and "T" last.
    {
        auto* g = new QGridLayout(Frame6[2]);
        const char* legendas[] = {"Label4", "Label5", "Label6", "Label13", "Label14"};
        for (int i = 0; i < 5; ++i) {
            // The fifth row, "T", has no input label, because lblEntrada holds four labels.
            if (i < 4)
                g->addWidget(lblEntrada[std::size_t(i)], i, 0);
            g->addWidget(rotulo(QString::fromLatin1(legendas[i]), QStringLiteral("Entrada Analógica"), Frame6[2]), i, 1);
            g->addWidget(Option2[std::size_t(i)], i, 2);
        }
        g->addWidget(cmdClbSA, 0, 3);
        g->addWidget(Command5, 1, 3);
        g->addWidget(Command6, 2, 3);
        g->addWidget(lblCmdSA, 5, 0, 1, 4);
        g->setColumnStretch(1, 1);
    }

    // Page 4: Pt100.
    {
        auto* g = new QGridLayout(Frame6[3]);
        Label15 = rotulo(QStringLiteral("Label15"), QStringLiteral("Entrada Pt100"), Frame6[3]);
        g->addWidget(Label15, 0, 0);
        g->addWidget(lblPt100, 1, 0);
        g->addWidget(Command7, 1, 1);
        g->setRowStretch(2, 1);
        g->setColumnStretch(0, 1);
    }

    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
}

// ------------------------------------------------------------------ loading

void frmSOVClb_03::carregar()
{
    carregarAbas(false);
}

void frmSOVClb_03::descarregar()
{
    TelaClbSov::descarregar();
}

// ------------------------------------------------------------------ step timer

void frmSOVClb_03::encerrar(int modoAntigo, int modoNovo)
{
    // The base ends the procedure first; a Pt100 measurement then loses its readings, so nothing
    // of it is stored.
    TelaClbSov::encerrar(modoAntigo, modoNovo);
    if (modoAntigo == 5)
        interromperPt100();
}

void frmSOVClb_03::tmrTimer5_Timer()
{
    // A busy or closing screen skips the tick without deferring it; the next tick tries again.
    if (ocupado() || fechando())
        return;
    // A tick that tickPasso handles goes no further.
    if (tickPasso())
        return;
    // Any mode other than the Pt100 that tickPasso left stops the shared timer.
    if (mModo_ == 5)
        tickPt100(tmrTimer5);
    else
        tmrTimer5->stop();
}

// ------------------------------------------------------------------ Pt100

void frmSOVClb_03::Command7_Click()
{
    // A click during the five readings is ignored, so the running measurement is not taken over.
    if (pt100_.medindo())
        return;
    // Takes the shared timer for mode 5, ending whichever procedure held it.
    tomar(5);
    // true: after step 5 the stored words are also applied.
    passoPt100(tmrTimer5, true);
}
