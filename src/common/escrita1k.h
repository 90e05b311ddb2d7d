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
// the screen waits until they have left the port; one that the port does not
// take (a port that could not be opened, or that went away) stops the
// sequence as an unanswered write does.
//
// A screen runs its load and its write with its buttons off: `Ocupacao` is
// the flag they follow and the function that applies it to them.
#include "link/linkserial.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class Screen;

namespace Escrita1K {

// The link of a configuration screen: the no-answer text in panel 1, the
// reply time-out and the screen's CRC check.
LinkOptions opcoes(int timeoutMs, LinkOptions::Crc crc);

enum class Passo {
    Feito,     // answered (or, for a blind frame, sent and gone)
    Falhou,    // no valid reply, or a frame not written: panel 1 shows Msg044 or
               // the port's text (and the box, for a write or a port that
               // could not be opened)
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

// Sends a frame that gets no reply and waits until it has left the port. A
// frame that the port did not take is Falhou: panel 1 says so, and on a port
// that could not be opened its box is shown again (a port that went away was
// reported by the link when it went).
Passo semResposta(Screen& tela, const QByteArray& semCrc);

// The box of an unanswered write: Msg044, then the write it was, title "Aviso".
void avisarEscrita(Screen& tela, const QString& onde);

// The busy state of a screen: `ocupado` is what its buttons follow,
// `atualizar` applies it to them.
struct Ocupacao {
    bool& ocupado;
    std::function<void()> atualizar;
};

// Runs `passos` with the screen busy; then, unless the screen closed
// meanwhile, frees it and applies that. False when the screen closed.
bool ocupada(Screen& tela, const Ocupacao& o, const std::function<void()>& passos);

// One answered frame of a write sequence: `resposta` bytes answer it (the
// acknowledgement of a write unless said otherwise), `onde` names it in the
// box when they do not come.
struct Escrita {
    QByteArray semCrc;
    QString onde;
    int resposta = 8;
};

// The write of a configuration screen, with the screen busy: each frame in
// turn, waiting for its answer, then the apply frame `aplicar` (no reply),
// and `pausaMs` after it has left the port while the instrument takes the
// image up. The first unanswered frame stops the sequence with its box (on a
// port that could not be opened, the port's box) and nothing is applied; an
// apply frame that the port did not take stops it too. The screen then stays
// open. When every step is done the screen closes. Fechada: the screen closed
// meanwhile and nothing more happened.
Passo gravar(Screen& tela, const Ocupacao& o, const std::vector<Escrita>& escritas, const QByteArray& aplicar,
             int pausaMs = 0);

// A screen's own outcome of a write sequence: `feito` when it was done.
template <class Fim>
Fim fim(Passo p, Fim feito)
{
    return p == Passo::Feito ? feito : p == Passo::Falhou ? Fim::Falhou : Fim::Fechada;
}

// How the boxes name the writes.
QString ondeMemoria(int endereco, int quantidade);
QString ondeRegistros(int primeiro, int quantidade);

} // namespace Escrita1K
