#pragma once
// "Configurar SOV - RS485 (1)": the baud rate, byte format and address of the
// SOV144's RS485 port, memory 166..169 (baud code = option + 5: 9600, 19200,
// 38400; format code = option + 1; a 0 byte; the address). It is the LYS144
// port screen over the SOV144's record: it reads the four bytes, writes
// them with a 0 before the address and applies them (function 72) once the
// write is acknowledged; off line the write goes to the download recorder.
#include "common/frmcnflysrs485.h"

class frmSOVCnfRS485 : public frmCnfLYSRS485 {
    Q_OBJECT
public:
    static PerfilPortaRS485 perfil()
    {
        PerfilPortaRS485 p;
        p.nome = QStringLiteral("frmSOVCnfRS485");
        p.legenda = QStringLiteral("Configurar SOV - RS485 (1)");
        p.bauds = {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")};
        p.leituraInicio = 166;
        p.leituraQtd = 5;
        p.registro = 166;
        p.baseBaud = 5;
        p.baseFormato = 1;
        p.zeroAntesEndereco = true;
        p.aplicar = true;
        return p;
    }
    explicit frmSOVCnfRS485(ProgramState& st) : frmCnfLYSRS485(st, perfil()) {}
};
