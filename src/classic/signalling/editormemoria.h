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
// meter of a network. Reads then fail at once, the panel naming the address
// (the link's refusal), and a write sequence or reset is refused before it
// starts (Msg083).
#include "app/screen.h"
#include "classic/signalling/escalaeditor.h"

#include <QByteArray>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;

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

    // How "Configurar" ended.
    enum class FimConfigurar { Escrito, Recusado, NaoLido, Parou, Fechada, Ocupado };

    // A table held in the configuration memory and the command that resets
    // the memory it governs.
    struct TabelaMemoria {
        int endereco;           // first byte in the configuration memory
        int bytes;              // its length
        QString etapa;          // the write's step name in a message
        int comandoReset;       // function 65 sub-code
        QString etapaReset;
    };

protected:
    // "Configurar" of a table editor: refuses while closing or busy, or for
    // no instrument's address; `bloco` gives the table to write (nothing, after
    // its own message, to write nothing). Then the table, the reset of its
    // memory and the apply; the screen closes once all went out.
    FimConfigurar configurarTabela(const TabelaMemoria& t,
                                   const std::function<std::optional<QByteArray>()>& bloco);
    // The reset button: the reset command alone. True when acknowledged.
    bool resetarMemoria(int comandoReset);
    // The numbered list of entries, 1..n with the free slot after them (a lone
    // "1" for an empty table), `selecionada` chosen; its signals held.
    static void listaNumerada(QComboBox* c, int entradas, int selecionada);
    // The editors' form: the fields' grid, the listing below it taking the
    // spare height, and the buttons in a row at the right.
    void montarForm(QGridLayout* campos, QPlainTextEdit* listagem, std::initializer_list<QPushButton*> botoes);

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
