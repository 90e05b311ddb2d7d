#pragma once
// Asking the one instrument on an RS232 link for its address.
//
// A screen of the classic style runs this in its load handler, right after
// opening its port and before its first reading. Only on an RS232 link (link
// type 232) is anything asked: a broadcast query (address 0, function 65) that
// the instrument answers with a 5-byte reply whose byte 2 is its address,
// which then becomes the shared address for every later frame. On an RS485
// link the address typed in the port dialog stands and nothing is sent.
//
// A reply naming address 0 names no instrument: it is a failed query, handled
// as no reply, and the shared address never becomes 0 this way.
#include "core/valor.h"

class ClockTimer;
class LinkSerial;

struct ConsultaOpcoes {
    // How the query goes out.
    enum class Forma {
        // Built in place (request bytes 00 41 C1 80), the receive buffer emptied
        // before the write, an event-loop wait of the screen's reply time-out
        // for exactly 5 bytes, the CRC checked here. Sent up to `tentativas`
        // times while no reply comes; a damaged reply ends the query at once.
        EmLugar,
        // Through the screen's own TxFr("00,65") and RxFr(5), with the screen's
        // link options; the link's own no-answer notice is the only report.
        PeloLink
    };
    // The message box of the screen's style when no instrument answers
    // (built-in form only).
    enum class Aviso {
        Instrumento,   // "Instrumento não responde InBufferCount " + count, title "Aviso"
        Indicacao,     // Msg044 under Msg043 (the classic indication and phasor screens)
        Configuracao   // Msg044 under Msg081 (the configuration-read and field screens)
    };

    Forma forma = Forma::EmLugar;
    Aviso aviso = Aviso::Instrumento;
    int tentativas = 1;
    // The time-out starts once the request has left the port (the
    // configuration-read and field screens).
    bool aposEnvio = false;
    // The screen's polling timer (classic indication screen): stopped while the
    // query runs and started again after it, found or not, but not after a
    // damaged reply nor when the screen is closing.
    ClockTimer* polling = nullptr;
    // A reply that fails its CRC is a failed try like a missing one (the
    // classic indication screens); otherwise it ends the query at once.
    bool crcRuimTentaDeNovo = false;

    // Most screens: one try, the "Instrumento não responde" box.
    static ConsultaOpcoes umaTentativa(Aviso aviso = Aviso::Instrumento);
    // The configuration-read and field screens: one try after the request has
    // left, Msg044 under Msg081.
    static ConsultaOpcoes leituraConfiguracao();
    // The classic indication screen: four tries, Msg044 under Msg043, its
    // polling timer. On Found the screen sets its caption to Msg030 followed by
    // conv::str(address).
    static ConsultaOpcoes quatroTentativas(ClockTimer* polling);
    // The signalling-program and oscillography-trigger screens.
    static ConsultaOpcoes peloLink();
};

struct ConsultaResultado {
    enum class Estado {
        Found,      // the shared address now holds `endereco`
        NoAnswer,   // no reply, a reply of another length, or one naming address 0
        BadCrc,     // a reply of 5 bytes failed its CRC (nothing shown)
        NotAsked,   // the link type is not 232: nothing was sent
        Closed      // the screen closed during the wait
    };
    Estado estado = Estado::NotAsked;
    int endereco = 0;   // the shared address after the query (found or kept)
    int envios = 0;     // queries sent
    int errosCRC = 0;   // replies that failed their CRC
    bool encontrado() const { return estado == Estado::Found; }
};

// Asks for the instrument's address on `link` (the screen's link, port already
// open) and, when an instrument answers, puts it into gEndereco. On no answer
// with the built-in form the screen's message box is shown once, after the last
// try; a port that could not be opened has already had its one message, so none
// is added. The screen skips its first reading unless the result is Found or
// NotAsked.
ConsultaResultado ConsultaEndereco(LinkSerial& link, Valor& gEndereco, const Valor& gTpCmn,
                                   const ConsultaOpcoes& opcoes = {});
