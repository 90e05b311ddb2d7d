#pragma once
// "Configurar RS 485": the address, baud rate and byte format of one of the
// three RS485 ports of a ROQ300 (the menu's selector gNrSerial, fixed when
// the screen opens), in its record of the 1 KB memory.
//
// Loading asks an RS232 instrument for its address and reads the record.
// "Configurar" (factory or configuration access word) needs that read and an
// address the port accepts; it writes the record, waits for the
// acknowledgement within the 0.8 s before the apply frame, applies and
// closes. Without an acknowledgement the write is named, nothing is applied
// and the screen stays open. Codes no option shows are written back
// unchanged. The program's own address and port settings stay as they are;
// the instrument address of the configuration image (gEndInst) takes only
// accepted addresses.
#include "common/telaserial1k.h"

class frmROQ300CnfSr : public TelaSerial1K {
    Q_OBJECT
public:
    explicit frmROQ300CnfSr(ProgramState& st);

    QGroupBox* Frame1 = nullptr;   // "Baud Rate": Option1(0) to Option1(6)
    QGroupBox* Frame2 = nullptr;   // "Byte": Option2(0) to Option2(3)

    int mCdBdRt() const { return registro().baud; }
    int mCdByt() const { return registro().formato; }
    int portaSerial() const { return porta(); }
};
