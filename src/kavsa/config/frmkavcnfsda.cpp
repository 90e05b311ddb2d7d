/*
 * The shared analog output screen, driven by the KAV SA profile.
 */
#include "kavsa/config/frmkavcnfsda.h"

#include "kavsa/config/saidaanalogicakav.h"

frmKAVCnfSda::frmKAVCnfSda(ProgramState& st) : frmSOVCnfSda(st, SaidaAnalogicaKav::perfil()) {}
