/*
 * Classic phasor diagram screen for the KAV SA, built with fixed options.
 */
#include "kavsa/indication/frmkavdfs1.h"

frmKAVDfs1::frmKAVDfs1(ProgramState& st)
    : frmDfs1(st, QStringLiteral("frmKAVDfs1"), Opcoes{false, true, fasorial::Marca::ZeroIndutivo})
{
}
