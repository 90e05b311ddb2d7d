/*
 * Builds the two waveform capture screens; each passes only its object name, window title and
 * model to TelaCapturaOnda.
 */
#include "harmonics/frmformaonda.h"

frmROQ300FO::frmROQ300FO(ProgramState& st)
    : TelaCapturaOnda(st, QStringLiteral("frmROQ300FO"), QStringLiteral(" ROQ30 Captura de forma de onda "),
                      CapturaOnda::Modelo::ROQ300)
{
}

frmPUXG3FO::frmPUXG3FO(ProgramState& st)
    : TelaCapturaOnda(st, QStringLiteral("frmPUXG3FO"), QStringLiteral("PUX96 Captura de forma de onda "),
                      CapturaOnda::Modelo::PUXG3)
{
}
