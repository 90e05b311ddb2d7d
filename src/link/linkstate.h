#pragma once
// The parts of the program state that the link reads and writes.
#include "core/valor.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class LinkSerial;

// Port choice of the port dialogs; not kept in the settings file.
struct PortState {
    int gPrtCnf = 0;   // 1 after an accepted OK of the port or modem dialog
    Valor gParCom;     // "9600,n,8,2"; unset until a port dialog is confirmed
    // Port numbers whose line was seen echoing a request (an adapter that
    // sends every request back before the reply). Every screen's link on
    // such a port then awaits the echo before the reply, also where the
    // reply is a copy of the request.
    QSet<int> portasComEco;
};

// Buffers and flags of the main window's own link, which the remote screens use.
struct MainLinkState {
    Valor gMdmEst = 0;     // 0 not connected, 1 call in progress, 2 connected
    QString gFrTx;         // request text for the main window link
    int gErrRx = 0;        // 1 after a failed exchange
    QByteArray gBufRx;     // reply, index 0 = address byte
    int gNrRx = 0;         // bytes found by the last main-window receive
    Valor gTmrOut;         // reply time-out of the main window link in ms (a settings item)
    LinkSerial* mainLink = nullptr;   // the main window's link while its port is open
};

// Receives the frames that screens working offline record into a download file.
class FrameRecorder {
public:
    virtual ~FrameRecorder() = default;
    // Called with each complete frame (data and CRC) right after it was sent or recorded.
    virtual void Slv_Dd(const QByteArray& frame) = 0;
};

// Download recorder state of the network-master screens and the download-file screen.
struct DwlRecorderState {
    int gDwlGrv = 0;          // 1 while a download file is open for recording
    QByteArray gBufFr;        // the last frame handed to the recorder
    int gNrBufFr = 0;         // its length minus 1
    FrameRecorder* recorder = nullptr;
};

// Everything of the shared program state that a link needs.
struct LinkShared : PortState, MainLinkState, DwlRecorderState {};
