#pragma once
// Sending a display write: frame by frame, each followed by its ticks of
// 100 ms counted from the end of the frame. A configuration-memory frame is
// answered by the instrument with 8 bytes, awaited (1000 ms) within the
// ticks; the next frame goes once the answer is in and the ticks have
// passed. A RAM frame gets no answer and only its ticks.
//
// A missing or damaged answer stops the write there: the message
// "Instrumento não responde InBufferCount n" (title "Aviso") names the memory
// address on a second line, and nothing more is sent. A frame that the port
// does not take (a port that could not be opened, or that went away) stops the
// write as well, answered or not, with the port's box instead.
#include "classic/displays/displayfixo.h"

#include <vector>

class LinkSerial;
class QWidget;

namespace EscritaPausada {

enum class Fim {
    Completa,   // every frame went out, the answered ones answered
    Parou,      // a frame got no valid answer or was not written (message shown);
                // nothing after it was sent
    Fechada     // the screen closed meanwhile
};

inline constexpr int kTimeoutConfirmacaoMs = 1000;

Fim escrever(LinkSerial& link, const std::vector<DisplayFixo::Quadro>& quadros, QWidget* pai);

} // namespace EscritaPausada
