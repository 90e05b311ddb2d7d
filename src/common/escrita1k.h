#pragma once
// The exchanges of the 1 KB configuration screens, so that each screen reads
// as its sequence of frames.
//
// A read takes a reply only when it is complete, from the instrument asked,
// for the function asked and with a good CRC; anything else shows the
// no-answer text (Msg044), or "Erro CRC" for a damaged reply, in panel 1 and
// nothing is decoded. A write of the
// configuration memory (function 69) or of registers (function 16) waits
// for its 8-byte acknowledgement; without one the sequence stops with a box
// that names the write, and nothing after it (least of all the apply frame)
// is sent. Frames that no instrument answers (function 72) go out blind, and
// the screen waits until they have left the port.
#include <QByteArray>
#include <QString>

class LinkSerial;
class Screen;

namespace Escrita1K {

enum class Passo {
    Feito,     // answered (or, for a blind frame, sent and gone)
    Falhou,    // no valid reply: panel 1 shows Msg044 (and the box, for a write)
    Fechada    // the screen closed meanwhile: nothing more may happen
};

// Sends the request (without CRC) and waits for exactly n reply bytes; the
// reply is in link.resposta(). A good reply empties panel 1 unless the
// screen keeps its progress texts there (limpaPainel false).
Passo ler(Screen& tela, const QByteArray& semCrc, int n, bool limpaPainel = true);

// Sends the write (without CRC) and waits for its acknowledgement. `onde`
// names the write in the box when no acknowledgement comes; on a port that
// could not be opened the box says so instead.
Passo escrever(Screen& tela, const QByteArray& semCrc, const QString& onde, bool limpaPainel = true);

// Sends a frame that gets no reply and waits until it has left the port.
Passo semResposta(Screen& tela, const QByteArray& semCrc);

// The box of an unanswered write: Msg044, then the write it was, title "Aviso".
void avisarEscrita(Screen& tela, const QString& onde);

// How the boxes name the writes.
QString ondeMemoria(int endereco, int quantidade);
QString ondeRegistros(int primeiro, int quantidade);

} // namespace Escrita1K
