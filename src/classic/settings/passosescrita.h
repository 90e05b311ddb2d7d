#pragma once
// The steps from which the settings screens build their writes, so that each
// screen reads as its sequence of frames and pauses.
//
// A write of the configuration memory (function 69), or of holding registers
// (function 16) to one instrument, is acknowledged by the instrument with 8
// bytes: the screen waits for that acknowledgement, and the next step comes
// once it is in and the screen's pause, counted from the frame, has passed. A
// frame that gets no valid acknowledgement stops the sequence with the
// no-answer box, whose second line says which write failed (on a port that
// could not be opened, with the port's box instead). Frames that no
// instrument answers (RAM copies, apply frames, broadcasts, commands without a
// reply) go out blind and are followed by their pause alone; one that cannot
// be written (a port that could not be opened, or that went away) stops the
// sequence all the same.
#include <QByteArray>
#include <QString>

class LinkSerial;
class QWidget;

namespace PassosEscrita {

inline constexpr int kBytesConfirmacao = 8;
// How long an acknowledgement is awaited.
inline constexpr int kEsperaConfirmacaoMs = 1000;

enum class Passo {
    Feito,     // acknowledged (or sent, for a blind frame) and the pause has passed
    Falhou,    // no valid acknowledgement, or a frame not written: the box has been shown
    Fechada    // the screen closed meanwhile: nothing more may happen
};

// Sends quadro (CRC included), waits for its acknowledgement, then for the
// rest of pausaMs from the end of the frame. `onde` is the second line of the
// box when no valid acknowledgement comes.
Passo confirmado(LinkSerial& link, QWidget* pai, const QByteArray& quadro, int pausaMs, const QString& onde);

// Sends quadro (CRC included) without awaiting anything, then pauses pausaMs
// from the end of the frame. A frame that the port did not take is Falhou:
// on a port that could not be opened its box is shown again; a port that went
// away was reported by the link when it went.
Passo semResposta(LinkSerial& link, const QByteArray& quadro, int pausaMs);

// The no-answer box of these screens: "Instrumento não responde
// InBufferCount " and the byte count, title "Aviso"; `onde`, when given, on a
// second line.
void avisoSemResposta(QWidget* pai, int recebidos, const QString& onde = QString());

// The second lines: a write of configuration memory at `endereco`, and of the
// holding registers first..first + count - 1.
QString ondeMemoria(int endereco);
QString ondeRegistros(int primeiro, int quantidade);

// The refusal of an instrument address outside 1 to 255 (Msg083 under
// Msg082, stop icon); texts from the screen's translation.
void recusarEndereco(QWidget* pai, const QString& msg083, const QString& msg082);

// Whether a shared address is one instrument's (1 to 255; 0 is everybody's).
bool enderecoDeInstrumento(long long endereco);

} // namespace PassosEscrita
