/*
 * KAV SA waveform capture screen; its constructor then calls escalaDoPrograma.
 */
#include "kavsa/indication/frmkavg4fo.h"

frmKAVG4FO::frmKAVG4FO(ProgramState& st)
    : TelaCapturaOnda(st, QStringLiteral("frmKAVG4FO"), QStringLiteral(" ROQ30 Captura de forma de onda "),
                      CapturaOnda::Modelo::KAVSA)
{
    escalaDoPrograma();
}
