#pragma once
// "Configurar RS 485" of the KAV SA: the baud rate, byte format and address
// of its RS485 port 1, the 4-byte record at 166..169 of its 1 KB memory.
//
// Loading reads the record (on an RS232 link through address 1). The access
// words of the factory and configuration columns enable "Configurar", which
// checks the address box again, writes the record (function 70), waits for
// its acknowledgement within the reply time, pauses four 200 ms ticks from
// the write, applies it and closes. The program's own address and port
// settings do not follow what is written. Without an acknowledgement a box
// names the record, nothing is applied and the screen stays open. After a
// failed read both options must be chosen before the record can be written.
#include "common/telaserial1k.h"

class frmKAVCnfSr : public TelaSerial1K {
    Q_OBJECT
public:
    explicit frmKAVCnfSr(ProgramState& st);

    QGroupBox* Frame2 = nullptr;   // "Baud Rate": 4..6 shown: 9600, 19200, 38400
    QGroupBox* Frame3 = nullptr;   // "Byte"

    int mCodBaud() const { return registro().baud; }
    int mCodByte() const { return registro().formato; }
};
