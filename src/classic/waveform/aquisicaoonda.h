#pragma once
// The acquisition side of the waveform and spectrum screens: the scale read
// of registers 77 to 88 and the block read of the chosen channel, through
// the screen's link.
//
// The link is a text-mode link with a 500 ms reply time-out (never shorter
// than the line needs) whose no-answer notice is the "Instrumento não
// responde" box. Only a full block reply is kept as the block held; a failed
// exchange leaves the scale and the block held as they were. Until the scale
// read has succeeded, each poll asks for the scale again instead of a block.
// A shared address that is no instrument's (0, or one no byte holds) sends
// nothing: its box names the address, once until a request goes out again.
#include "classic/waveform/blocoonda.h"
#include "link/linkserial.h"

#include <QByteArray>
#include <optional>

struct ProgramState;

class AquisicaoOnda {
public:
    explicit AquisicaoOnda(ProgramState& st) : st_(st) {}

    // The options of the screens' links.
    static LinkOptions opcoesLink();
    void setLink(LinkSerial* link) { link_ = link; }

    // The channel 1..6; a new channel is read from the next poll on.
    int canal = 1;

    // LerConf: the scale read. False when no valid reply came (or the port
    // is not open, which was reported when it failed to open).
    bool LerConf();

    enum class Resultado {
        Bloco,     // a new block is held
        Escala,    // the scale read succeeded in this poll
        Falha      // no valid reply: scale and block held as they were
    };
    // One poll (LerVar): the scale read while it has not succeeded, else
    // the block of the current channel.
    Resultado LerVar();

    bool escalaLida() const { return escalaLida_; }
    const onda::EscalaOnda& escala() const { return escala_; }
    // The current channel's full scale; none before the scale read or when
    // the scale gives none.
    std::optional<double> fundoEscala() const;
    int expoente() const;
    QString unidade() const;

    // The last full block reply (249 bytes); empty until one came.
    const QByteArray& bloco() const { return bloco_; }

private:
    bool trocar(const QString& texto, int n);

    ProgramState& st_;
    LinkSerial* link_ = nullptr;
    onda::EscalaOnda escala_;
    bool escalaLida_ = false;
    QByteArray bloco_;
    bool enderecoAvisado_ = false;   // the refused address has had its box
};
