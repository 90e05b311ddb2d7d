/*
 * KAV SA history indication screen; its constructor then calls semConsultaEndereco.
 */
#include "kavsa/indication/frmkavind3.h"

frmKAVInd3::frmKAVInd3(ProgramState& st) : frmIndC9(st, QStringLiteral("frmKAVInd3"))
{
    semConsultaEndereco();
}
