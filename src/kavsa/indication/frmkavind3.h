#pragma once
// "Indicação 3" of the KAV SA (and of the PUX96 G3): the history indication
// screen of the classic register map, polled at the shared address without an
// address query; on an RS232 link the instrument is taken to be at address 1.
// Its values, history menus, identification lines, header and rows are those
// of the classic history indication.
#include "common/frmindc9.h"

class frmKAVInd3 : public frmIndC9 {
    Q_OBJECT
public:
    explicit frmKAVInd3(ProgramState& st);
};
