/*
 * Configures the shared 1 KB calibration screen for the KAV SA with its options, builds the two
 * pages, and drives the step timer. The timer calls tickPasso until that returns false.
 */
#include "kavsa/factory/frmkavg4clb03.h"

namespace {
TelaCalibracao1k::Opcoes opcoesKav()
{
    TelaCalibracao1k::Opcoes o;
    o.timeoutMs = 500;
    o.pontoDesconhecido = true;
    o.entradas = false;
    o.funcaoMemoria = 70;
    o.correcaoEndereco = 176;
    o.correcaoFalhas = 1;
    o.ajusteMaximo = 63;
    o.saidasFimDesliga = true;
    o.saidasEtapaMantida = true;
    return o;
}
} // namespace

frmKAVG4Clb_03::frmKAVG4Clb_03(ProgramState& st)
    : TelaCalibracao1k(st, QStringLiteral("frmKAVG4Clb_03"), opcoesKav())
{
    setWindowTitle(QStringLiteral("Calibração KAV SA"));
    montarAbas({QStringLiteral("Entradal U I ac"), QStringLiteral("Saída Analógica")}, 2);
    connect(tmrTimer5, &ClockTimer::timeout, this, [this] { tmrTimer5_Timer(); });
}

void frmKAVG4Clb_03::carregar()
{
    // Without the header the identification stays empty.
    carregarAbas(true);
}

void frmKAVG4Clb_03::tmrTimer5_Timer()
{
    // A tick that arrives while the screen is busy or closing is skipped without stopping the
    // timer, so the next tick tries again.
    if (ocupado() || fechando())
        return;
    // The step sequence signals its end by returning false, which stops the timer.
    if (!tickPasso())
        tmrTimer5->stop();
}
