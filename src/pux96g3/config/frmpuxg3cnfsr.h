#pragma once
// "Configurar RS 485" of the PUX96 G3: the meter's RS485 address, baud rate
// and byte format, in the 6-byte record at 166 of its 1 KB memory.
//
// Loading makes the shared address 1 on an RS232 link (no address query)
// and reads the record; a reply that does not come is reported in a box and
// the screen stays without selections. " Configurar" (factory or
// configuration access word) needs that read and an address 1..255 in the
// box (Msg083 otherwise); it writes the record with function 70, waits for
// the acknowledgement, pauses four 200 ms ticks, applies it (function 72),
// takes the new address as the shared one and closes. Without the
// acknowledgement the write is named, nothing is applied, the shared address
// stays and the screen stays open; closing during the pause sends nothing
// more. Codes no option shows are written back as read.
#include "common/telaserial1k.h"

class frmPUXG3CnfSr : public TelaSerial1K {
    Q_OBJECT
public:
    explicit frmPUXG3CnfSr(ProgramState& st);

    QGroupBox* Frame2 = nullptr;   // "Baud Rate": Option1(3) to Option1(6)
    QGroupBox* Frame3 = nullptr;   // "Byte": Option2(0) to Option2(3)

    int codigoBaud() const { return registro().baud; }
    int codigoFormato() const { return registro().formato; }
};
