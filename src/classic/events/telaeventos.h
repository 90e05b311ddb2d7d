#pragma once
// What the event memory screens share: their link, the information, scale,
// list and record reads, the two range bars and the CSV save of a range.
//
// Each screen opens its own port when it loads (the remote reader uses the
// main window's link instead). The link sends a request as bytes and waits,
// yielding to the event loop, for a reply of exactly the expected length; a
// reply that does not come, or comes damaged or from another instrument,
// shows the no-answer text (Msg044) in the first status panel and is never
// decoded: what the screen shows stays as it was.
//
// The range bars run from position 8192 at their left end to position 1 at
// their right end (the newest record). Each click on an arrow or in the
// trough, and each release of a dragged thumb, reads the record under the
// bar; dragging reads nothing. A change that comes while another exchange of
// the screen waits is read as soon as that exchange ends.
//
// "Salvar" writes the records from the "Inicio" position (exclusive) down to
// the "Final" position to a CSV file, one row as each reply comes in. A record
// that gets no answer is asked once more; a second failure stops the save
// with a message naming the position and the rows written, and the file keeps
// the rows before it. While the save runs every control but "&Fechar" is
// disabled; closing the screen ends it.
#include "app/indicationhistoryfile.h"
#include "app/ritmoandamento.h"
#include "app/screen.h"
#include "classic/events/eventoslogica.h"

#include <QGroupBox>
#include <QHash>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

class TelaEventos : public Screen {
    Q_OBJECT
public:
    // remoto: the exchanges go through the main window's link.
    TelaEventos(ProgramState& st, const QString& nome, int timeoutMs, bool remoto);

    enum class Fim { Feito, Falhou, Recusado, Cancelado, Ocupado, Fechada };

    // Controls every event screen has.
    QGroupBox* Frame2 = nullptr;    // "Inicio"
    QGroupBox* Frame3 = nullptr;    // "Final"
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QLabel* Label12 = nullptr;      // start record: date
    QLabel* Label13 = nullptr;      //               time
    QLabel* Label15 = nullptr;      // end record: date
    QLabel* Label14 = nullptr;      //             time
    QPushButton* Command2 = nullptr;   // "Iniciar" / "Ler Info"
    QPushButton* Command5 = nullptr;   // "Salvar"
    QPushButton* cmdFch = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The position of a bar (8192 at the left end .. 1 at the right end), and
    // moving it as the user would (one change, one read).
    static int posicao(const QScrollBar* barra);
    static void moverPara(QScrollBar* barra, int posicao);

    // Screen state.
    int PonteiroEventos = 0;
    std::optional<int> TamRegistro;   // words per record, after the information read
    long long PosLeitura = 0;
    long long PosInicio = 0;
    long long PosFinal = 0;
    Eventos::ListaVarEvento ListaVarEvento{};
    Eventos::EscalaEvento EscalaEvento;
    Eventos::EscalaAtual EscalaAtual;
    QChar SepLista;
    int EndRegistro = 0;
    QString DataRegistro;
    QString HoraRegistro;

    Fim Command5_Click();   // "Salvar"
    void HScroll1_Change();
    void HScroll2_Change();

    bool ocupado() const { return ocupado_; }

    // The list separator of the user's settings, taken when the screen loads.
    static QChar Get_Locale();

protected:
    // One exchange: the request (address first, no CRC) and the whole reply
    // length. True when a valid reply came; it is then resposta().
    bool trocar(const QByteArray& pedido, int bytesResposta);
    QByteArray resposta() const;
    int endereco() const;

    // The information read (21 or 10 registers from 295): the pointer and
    // the record length. False, with nothing taken, without an answer.
    bool lerInformacao(int registros);
    // The scale read; the energy field code goes to the shared configuration
    // only when it is one of 1..8. False when not read.
    bool LerVar();
    // The event variable list from the event table (function 67) or from the
    // information block (21 registers from 295). False when not read; the
    // list is then all 0.
    bool lerListaTabela();
    bool lerListaBloco();

    // The record at a position: EndRegistro, DataRegistro, HoraRegistro and
    // the record. False without an answer (EndRegistro still set).
    bool Ler_Data(long long posicao, Eventos::RegistroEvento* reg = nullptr);
    // The same, asked once more when the first read fails.
    bool lerRegistroInsistindo(long long posicao, Eventos::RegistroEvento* reg);

    // The box of a range read that stopped at a position.
    void avisoParada(long long posicao, int gravados, const QString& oque);
    // "Inicio <= Final" box; true when the range is refused.
    bool faixaRecusada();

    // The decoding context of this screen.
    Eventos::Decodificacao decodificacao();

    // Hooks of the screens.
    virtual void habilitar(bool on);            // every control but "&Fechar"
    virtual void mostrarAndamento(bool on);     // the progress display of a save
    virtual void andamentoRegistro(const Eventos::RegistroEvento& r);   // after a row
    virtual void aoAbrirArquivo() {}            // after the CSV file opened
    virtual void aoFecharArquivo() {}           // after it closed
    virtual bool podeSalvar() const { return true; }   // the range reads may start
    // A bar's record was read (ok) or not: its labels.
    virtual void mostrarRegistroBarra(int barra, bool ok);
    virtual void aoMudarBarra(int /*barra*/) {}
    // The receive phase of an exchange begins (true) and ends (false).
    virtual void lampadaRecepcao(bool) {}

    void ativarBarras(bool on);
    // Enables or disables a control, or the state a running sequence gives
    // back to it when it ends.
    void definirHabilitado(QWidget* w, bool on);
    void lerBarra(int barra);

    void carregar() override;
    void closeEvent(QCloseEvent* e) override;

    // Marks a sequence; the controls are disabled while it runs when `trava`.
    class Sequencia {
    public:
        Sequencia(TelaEventos& t, bool trava = true);
        ~Sequencia();
        Sequencia(const Sequencia&) = delete;
        Sequencia& operator=(const Sequencia&) = delete;

    private:
        TelaEventos& t_;
        bool antes_;
        bool trava_;
    };

    // The progress display of a range follows the records at most five times
    // a second (and always shows the last one).
    bool andamentoDevido(bool ultimo) { return andamento_.devido(ultimo); }
    RitmoAndamento andamento_;

    // The row counter of the running save.
    int linhasGravadas_ = 0;

private:
    void lerPendentes();

    bool remoto_;
    bool ocupado_ = false;
    bool pendente_[2] = {false, false};
    QHash<QWidget*, bool> salvos_;
};
