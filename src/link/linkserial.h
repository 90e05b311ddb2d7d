#pragma once
// The link through which a screen exchanges frames with an instrument.
//
// One instance per screen. The screen picks its options when it builds the
// link; the procedures are the same for every screen. Calling order: set the
// frame text, TxFr, RxFr(n), test the flags, read the reply.
#include "link/linkstate.h"
#include "platform/serialport.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class ClockTimer;
class QProgressBar;
class QWidget;

struct LinkOptions {
    // How the request is handed to the port and the reply kept. The bytes on the
    // line are the same; after a time-out a byte-mode reply reads as zeros,
    // a text-mode reply keeps the previous one.
    enum class Envio { Bytes, Texto };
    // How a wait passes: yielding to the event loop with the reply timer, or
    // blocking on the port for a fixed time without processing window events.
    enum class Espera { Timer, Relogio };
    enum class Aviso { Status, StatusFixo, Caixa, CaixaTraduzida, Contagem, Nenhum };
    enum class Crc { Nao, Marca, Aviso };
    enum class Guarda { Nenhuma, Relogio, Timer, Yield };
    enum class Fechar { Off, AntesDoEnvio, DuranteEspera };
    enum class Global { Off, Erro, On };

    Envio modoEnvio = Envio::Bytes;
    Espera modoEspera = Espera::Timer;
    int esperaRelogioMs = 1500;            // 500 on the quick indication screens
    Aviso avisoTimeout = Aviso::Status;
    bool contaTimeout = false;
    Crc verificaCRC = Crc::Nao;
    Guarda guardaEnvio = Guarda::Nenhuma;
    int guardaRelogioMs = 50;              // 20 on the network report
    bool modoOffline = false;
    Fechar saiAoFechar = Fechar::Off;
    bool viaPrincipal = false;
    Global bufferGlobal = Global::Off;
    // The main window's own sender and receiver (its status texts, gTmrOut,
    // the reply and the error in the shared buffers).
    bool variantePrincipal = false;
    // Replies are taken only from the instrument asked, for the function asked.
    // Only the frame test tools, which show whatever comes back, turn this off.
    bool validaResposta = true;
    // Every send empties the receive buffer first, so that a reply left
    // unread is never taken for the next one. Only a frame test tool that
    // collects several replies before reading them turns this off.
    bool esvaziaAoEnviar = true;
    // The frame tools, where the user types the whole frame, address byte
    // included: it goes on the line as typed, to address 0 too. Every other
    // screen sends to address 0 only inside a LinkSerial::Difusao.
    bool quadroDigitado = false;
    int timeoutMs = 1000;                  // the reply timer's interval
};

// What the link asks of the screen that owns it.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    virtual void setStatusPanel(int panel, const QString& text) = 0;
    virtual QString statusPanel(int panel) const = 0;
    virtual QString text(const QString& key) const = 0;   // translated texts (Msg044, ...)
    virtual QWidget* dialogParent() { return nullptr; }
    virtual void showReceivedCount(int) {}      // the count label of AvisoContagem
    virtual void showTimeoutCounter(int) {}     // the counter label of ContaTimeout
    virtual int guardDelayMs() const { return 50; }   // the typed delay of GuardaTimer
    virtual void setGuardActive(bool) {}        // the activity label of GuardaTimer
    // The shared instrument address as it stands, named when a frame for it
    // could not be built (no byte holds it).
    virtual QString enderecoCompartilhado() const { return {}; }
};

class LinkSerial : public QObject {
    Q_OBJECT
public:
    // EnderecoInvalido: the frame's address is no instrument's (address 0
    // outside a Difusao, or none that a byte holds): nothing was written.
    enum class TxResult { Sent, Recorded, NotSent, BadFrame, Busy, Closing, EnderecoInvalido };

    // Which address a frame may carry, decided here for every frame of every
    // screen, byte-built or text-built: on the line only an instrument's
    // address 1..255. Address 0 is the broadcast, which every instrument on
    // the network obeys and none answers; it goes out only while a Difusao
    // of the link is alive (a screen whose purpose is broadcasting: the
    // address query, a reset or a clock of the whole network, the LYS
    // pre-configuration with its box, the LYS restart) and from the frame
    // tools (LinkOptions::quadroDigitado). Any other frame to it is refused
    // before anything is written, and the link names the address as the
    // cause (textoFalha(), avisarPortaRecusada()). A frame recorded into a
    // download file while the port is not configured is recorded whatever
    // its address: nothing goes on the line, and the replay puts the
    // address in front.
    class Difusao {
    public:
        explicit Difusao(LinkSerial& link, bool permitida = true)
            : link_(link), antes_(link.difusao_) { link_.difusao_ = permitida; }
        ~Difusao() { link_.difusao_ = antes_; }
        Difusao(const Difusao&) = delete;
        Difusao& operator=(const Difusao&) = delete;
    private:
        LinkSerial& link_;
        bool antes_;
    };
    // The text that names an address no frame may go to.
    static QString textoEnderecoInvalido(const QString& endereco);
    LinkSerial(const LinkOptions& options, LinkHost* host, LinkShared& shared, QObject* parent = nullptr);
    ~LinkSerial() override;

    LinkOptions& options() { return opt_; }
    const LinkOptions& options() const { return opt_; }

    // Opens the screen's port (number and settings text of the program state).
    // A port that cannot be opened is reported once, with the port dialogs'
    // texts; the link then stays closed and every exchange fails at once.
    // With ModoOffline the port is opened only while the port is configured.
    // A port that goes away while open (an adapter pulled out) ends the wait
    // on it at once and is reported once in the same way; the link stays
    // offline until the port is opened anew here (never by itself: the name
    // may stand for another device by then).
    PortError abrirPorta(int porta, const Valor& parCom, bool avisar = true);
    void fecharPorta();
    bool portaAberta() const { return port_ && port_->isOpen(); }
    // Whether the last open of the port failed. Nothing is then sent, and a
    // failed exchange is the port's fault, never the instrument's: the
    // link's own reports say so (in panel 1 the port's text, textoFalha()),
    // and a screen's no-answer box gives way to avisarPortaRecusada().
    bool portaRecusada() const { return recusada_; }
    // Whether the port takes no frames because its open failed or it went
    // away: a failed exchange is then the port's, and textoFalha() names it.
    bool semPorta() const { return recusada_ || perdida_; }
    // Whether the last frame was refused for its address (Difusao): nothing
    // was written, and a failed exchange is the address's, which
    // textoFalha() names. Cleared by the next frame that goes out.
    bool enderecoRecusado() const { return enderecoRecusado_; }
    // Whether the last failure was no instrument's: the port takes no frames,
    // or the frame was refused for its address.
    bool semEnvio() const { return semPorta() || enderecoRecusado_; }
    // Where the last frame could not go out, says why and returns true: a
    // frame refused for its address gets a box that names the address; on a
    // port whose open failed, the box of that failure is shown again (it
    // names the port); a port that went away had its one box when it went,
    // and nothing more is shown. Otherwise shows nothing and returns false,
    // for the screen's own no-answer box.
    bool avisarPortaRecusada();
    // Whether a frame sent without awaiting a reply was not written (neither
    // sent nor stopped by the link's closing): a failed step, whose failure is
    // the port's and is said as avisarPortaRecusada() says it.
    bool naoEscrito(TxResult r);
    // What a failed exchange shows in a status panel: the address where the
    // frame was refused for it, the port's text where the port could not be
    // opened or went away (the first line of its box), else the no-answer
    // text (Msg044).
    QString textoFalha() const;
    SerialPort* porta() { return port_.get(); }

    // Sends one request. A field outside 0..255 sends nothing (BadFrame).
    TxResult TxFr(const QString& textoQuadro);
    // Sends a request already built as bytes, CRC appended here.
    TxResult TxBytes(const QByteArray& semCrc);
    // Sends bytes as they are, without a CRC (the frame test tools).
    TxResult TxFrsCRC(const QByteArray& bytes);
    // Waits for a reply of exactly n bytes. True when a valid reply came; the
    // flags tell the rest.
    bool RxFr(int n);
    // TxFr then RxFr(n).
    bool TxRx(const QString& textoQuadro, int n);

    // An exchange whose request the screen built in place (CRC included): the
    // receive buffer is emptied, the bytes go out as they are, and the reply is
    // awaited for exactly n bytes, yielding to the event loop, for the screen's
    // reply time-out (never shorter than the line needs). With aposEnvio the
    // time-out starts once the request has left the port. Nothing is shown:
    // the caller reports. The error flag, the received count and the reply are
    // set as by RxFr, and a full reply sets the CRC flag. A reply with a bad
    // CRC, or from another instrument or for another function, is never taken.
    enum class Direto { Resposta, SemResposta, ErroCRC, SemPorta, Fechando, Ocupado, EnderecoInvalido };
    Direto TxRxDireto(const QByteArray& quadro, int n, bool aposEnvio = false);

    // The fixed read of the indication screens: holding registers from `first`,
    // sent again after every failure until a valid reply comes or the screen
    // closes. A failure (no reply of the expected length, or a damaged one)
    // shows the no-answer text in panel 1; `aoFalhar`, when given, hears each
    // one first (true for a reply that failed its CRC). The polling timer is
    // stopped meanwhile and started again after.
    bool LeituraFixa(int endereco, int first, int count, ClockTimer* polling = nullptr,
                     const std::function<void(bool erroCRC)>& aoFalhar = {});

    // Pauses of n ticks of ms each (n <= 0 still waits one tick), yielding to the
    // event loop; counted from the end of the last transmission. DelT4 drives
    // the screen's progress bar. False when the screen closed meanwhile.
    bool DelT(int ms, int n = 1);
    bool DelT4(int ms, int n, QProgressBar* barra = nullptr);
    // Waits, yielding to the event loop, until ms have passed since the end of
    // the last transmission (at once when they already have): a pause between
    // frames that counts from the frame, whether or not a reply came meanwhile.
    // False when the screen closed meanwhile.
    bool pausaDesdeEnvio(int ms);

    // The screen is closing: every wait ends at once and nothing more is sent.
    // The program's end closes every link alike.
    void setFechando();
    bool fechando() const;
    // True while a wait of this link is on the stack.
    bool emEspera() const { return waitDepth_ > 0; }

    LinkHost* host() const { return host_; }

    // Results of the last exchange.
    const QByteArray& resposta() const;
    QByteArray& respostaMut() { return reply_; }
    int erro() const;                 // error flag
    int erroCRC() const { return crcFlag_; }
    int recebidos() const { return recvCount_; }
    int timeouts() const { return timeoutCount_; }
    void setTimeouts(int n) { timeoutCount_ = n; }
    const QByteArray& requisicao() const { return request_; }
    bool ocupado() const { return busy_; }

    // The time the line needs for a request and reply of these sizes, plus margin.
    int tempoMinimoMs(int requestBytes, int replyBytes) const;

signals:
    void waitsEnded();   // the last wait on the stack returned
    void enviado();      // a request was written to this link's port

private:
    enum class FimEspera { Resposta, Tempo, Fechando, SemPorta };

    TxResult send(const QByteArray& frame, const QString& texto, bool enderecoVisto = false);
    // Whether a frame may go on the line for its address (see Difusao); a
    // refusal is kept for the link's reports, naming `nome` (the shared
    // address when empty).
    bool enderecoPermitido(const QByteArray& frame, const QString& nome = {});
    void avisoPorta(PortError err, const QString& detail);
    void portaPerdida();
    bool receive(int n, int timeoutMs);
    FimEspera awaitReply(int n, int timeoutMs, bool blocking);
    int bufferedReply();
    static bool mayBeEcho(const QByteArray& request, int n, bool lineEchoes);
    bool closing() const;
    // A wait of this link ends at once: this screen closes, or the program
    // ends, or the remote screen whose exchange it carries closes.
    bool waitClosing() const;
    bool guard();
    // A frame whose reply nobody waited for (an apply, a broadcast) is
    // followed by a frame gap of 3.5 characters (at least 2 ms) before the
    // next one goes out, so that the instrument never reads the two as one.
    // False when the screen closed meanwhile.
    bool silencioAposQuadro();
    void failTimeout(int count);
    void avisoTimeout(int count);
    void finishWait();
    bool checkReply(int n);
    bool fromAskedInstrument(const QByteArray& frame) const;
    QString t(const char* key) const;

    LinkOptions opt_;
    LinkHost* host_;
    LinkShared& shared_;
    std::unique_ptr<SerialPort> port_;
    QByteArray request_;
    QByteArray reply_;
    int recvCount_ = 0;
    int errorFlag_ = 0;
    int crcFlag_ = 0;
    int timeoutCount_ = 0;
    bool closing_ = false;
    bool busy_ = false;
    int waitDepth_ = 0;
    int exchangeDepth_ = 0;
    qint64 txEndMs_ = 0;
    bool semEspera_ = false;   // the last frame sent has not been waited on
    bool echoCheck_ = false;   // the bytes received may still begin with an echo of the request
    int seen_ = 0;             // reply bytes buffered when the last wait ended
    int porta_ = 0;            // the port opened
    bool perdida_ = false;     // the port went away (until it is opened anew)
    bool recusada_ = false;    // the last open of the port failed
    bool difusao_ = false;     // a Difusao is alive: address 0 may go out
    bool enderecoRecusado_ = false;   // the last frame was refused for its address
    QString enderecoNome_;     // that address, as the reports name it
    QString avisoPorta_;       // why, naming the port
    QString textoPorta_;       // its first line, for the status panels
    const LinkSerial* waitFor_ = nullptr;   // the remote screen's link whose reply this link awaits
    QString lastText_;         // the last request text and its frame, parsed once
    QByteArray lastFrame_;
};
