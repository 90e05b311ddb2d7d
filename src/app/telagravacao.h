#pragma once
// The base of the screens that work on line or record into a download file:
// the LYS144 configuration screens and the SOV144 RS485 screen.
//
// With the port configured the screen opens its port when it loads, reads
// the instrument and sends its writes. Without it the screen reads nothing
// and its link only hands the frames to the download recorder (which keeps
// the configuration writes while a download file is open); every write then
// counts as acknowledged. Closing gives the focus back to the download
// screen when it is shown.
#include "app/screen.h"

class TelaGravacao : public Screen {
    Q_OBJECT
public:
    // Whether the screen works on line (the port was configured when it loaded).
    bool online() const { return online_; }

protected:
    TelaGravacao(ProgramState& st, const QString& nome, int esperaMs);

    // Opens the port when the port is configured; false when the screen
    // works off line or the port could not be opened.
    bool abrirSeConfigurada();
    // The address the screen's frames are built for. With the port
    // configured, the shared address as it stands: the link refuses one that
    // is no instrument's, and the screen says so. Off line a frame is only
    // recorded into the download file, whose replay puts the address current
    // then in front of each record: the recorded address byte is never used,
    // so a frame is recorded whatever the shared address, and one that no
    // byte holds (a shared address beyond 255) is built for 0.
    int enderecoQuadro();
    // Sends a frame (without CRC) and waits for its acknowledgement; off line
    // it is recorded and counts as acknowledged. False when no valid
    // acknowledgement came or the screen is closing.
    bool escrever(const QByteArray& semCrc, int resposta = 8);
    // A read: sends and waits for exactly n bytes; false without a valid reply.
    bool ler(const QByteArray& semCrc, int n);

    void descarregar() override;

private:
    bool online_ = false;
};
