#pragma once
// What the classic table editors (signalling program, event register,
// mass-memory list) share: their link, the scale read, the write of a table
// with its commands, and the messages.
//
// The link sends the request as bytes and waits, yielding to the event loop,
// for a reply of exactly the expected length within the screen's time-out; a
// missing or unusable reply shows the no-answer text (Msg044) in the first
// status panel, and an answered exchange empties it.
//
// A write sequence stops at the first write that gets no answer: nothing
// further is sent (no further blocks, no reset, no apply), a message names
// the step, and the screen stays open.
//
// Nothing goes to an address outside 1..255: address 0 would reach every
// meter of a network. Reads then fail at once as unanswered, and a write
// sequence or reset is refused before it starts (Msg083).
#include "app/screen.h"
#include "classic/signalling/escalaeditor.h"

#include <QByteArray>
#include <initializer_list>

class EditorMemoria : public Screen {
    Q_OBJECT
public:
    EditorMemoria(ProgramState& st, const QString& nome, int timeoutMs);

    // One exchange: the request (address first, without CRC) and the whole
    // reply length. True when a valid reply came; it is then in resposta().
    bool trocar(const QByteArray& pedido, int bytesResposta);
    const QByteArray& resposta() const { return link_->resposta(); }

    // A request of the shared address followed by the bytes.
    QByteArray pedido(std::initializer_list<int> bytes);
    QByteArray pedido(std::initializer_list<int> cabecalho, const QByteArray& dados);

    // The shared address is one instrument's (1..255).
    bool enderecoValido();
    // Before a write sequence or a reset: false, after the message, when the
    // shared address is no instrument's.
    bool enderecoParaEscrita();

    // The scale read: registers 80..148 into `escala`; the shared decimals of
    // currents and the energy field take registers 81 and 97. Without a reply
    // nothing changes. True when read.
    bool LerVar(EditorScaleSet& escala);

    // One step of a write sequence: the request, acknowledged with `bytes`
    // reply bytes. Without an answer (the screen not closing) the message
    // names the step; false then.
    bool etapaEscrita(const QByteArray& pedido, int bytesResposta, const QString& etapa);
    // The apply command (function 72, no reply), given time to leave the port.
    void aplicar();

    // Message boxes of the editors: title "Erro", critical icon.
    void erro(const QString& texto);
    // " Valor fora do especificado", CR LF and the range.
    void foraDoEspecificado(const QString& faixa);
    void fimDaEtapa();
    // A table that was not read is not written back.
    void tabelaNaoLida();

    // True while a read or write sequence runs.
    bool ocupado() const { return ocupado_; }

protected:
    // Disables (or enables again) what the user could start or edit while a
    // sequence runs; "&Fechar" stays usable.
    virtual void habilitarEdicao(bool on) = 0;
    // Marks a sequence for its duration.
    class Sequencia {
    public:
        explicit Sequencia(EditorMemoria& e) : e_(e), antes_(e.ocupado_)
        {
            e_.ocupado_ = true;
            if (!antes_)
                e_.habilitarEdicao(false);
        }
        ~Sequencia()
        {
            e_.ocupado_ = antes_;
            if (!antes_ && !e_.fechando())
                e_.habilitarEdicao(true);
        }

    private:
        EditorMemoria& e_;
        bool antes_;
    };

private:
    LinkSerial* link_ = nullptr;
    bool ocupado_ = false;
};
