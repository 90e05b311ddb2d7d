#pragma once
// src/modem is a family like the others: the modem link and the remote
// screens that talk over it.
//
// The main window's own link: its port, the modem dialogue over it, and the
// exchanges of the remote screens, which have no port of their own.
//
// "Conectar" opens the port with the shared port number and settings and, for
// a modem connection (gMdmCnx other than 1), dials: the dial command, the
// number and CR; the modem's result then moves the shared state gMdmEst
// (0 not connected, 1 awaiting result, 2 connected). "Desconectar" closes the
// port and leaves the state at 0. While the port is open the link is the
// program's main link (ProgramState::mainLink), through which the remote
// screens send (TxFr) and wait for replies (RxFr); with the port closed they
// get the no-answer case at once.
//
// While connected, text that arrives when no exchange is waiting is searched
// for "NO CARRIER": a lost carrier shows its line and sets gMdmEst to 0. Such
// bytes are kept for RxDd until the next request is sent.
//
// Status texts go to the first status panel of the main window.
#include "modem/modemrecepcao.h"
#include "app/programstate.h"
#include "link/linkserial.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QLabel;

class ModemLink : public QObject {
    Q_OBJECT
public:
    // The main window's status texts go through host (its panel 1).
    ModemLink(ProgramState& st, LinkHost* host, QObject* parent = nullptr);
    // The same, writing the status texts straight into the main window's
    // first status panel; translated texts come from the program state.
    ModemLink(ProgramState& st, QLabel* painel1, QWidget* parent);
    ~ModemLink() override;

    // The six items that "Conectar" enables and "Desconectar" disables.
    static const QStringList& itensLigacao();

    // "Conectar" (mnuCnt).
    void mnuCnt_Click();
    // "Desconectar" (mnuDesc).
    void mnuDesc_Click();

    // The main window's sender: the request text of gFrTx with its CRC.
    LinkSerial::TxResult TxFr();
    // The main window's waiting receiver: exactly n bytes within gTmrOut (at
    // least 500 ms); the reply in gBufRx, the result in gErrRx.
    bool RxFr(int n);
    // The immediate receiver: takes what is buffered now, without waiting.
    // gNrRx := the count; nothing: the no-answer text and gErrRx 1, gBufRx
    // kept; fewer than three bytes, or a CRC that does not match: " Erro de
    // CRC " and gErrRx 1; otherwise " RX - n Bytes" and gErrRx 0.
    void RxDd();

    bool portaAberta() const;
    // The number of the port open, 0 when closed.
    int portaNumero() const { return portaAberta() ? porta_ : 0; }
    LinkSerial* link() const { return link_; }
    RecepcaoModem* recepcao() const { return recepcao_; }

signals:
    // The link items are to be enabled (Conectar) or disabled (Desconectar).
    void itensLigacaoHabilitados(bool on);

private:
    void iniciar();
    void fechar();
    void painel(const QString& texto);
    // Outside the awaiting state: a lost carrier in what arrived while
    // connected and no exchange waits.
    void verificarPortadora();
    bool portadoraPerdida(const QByteArray& bytes);

    ProgramState& st_;
    LinkHost* host_ = nullptr;
    std::unique_ptr<LinkHost> hostProprio_;
    LinkSerial* link_ = nullptr;
    RecepcaoModem* recepcao_ = nullptr;
    int porta_ = 0;
    QString parCom_;
    QByteArray retidos_;   // taken while connected, for RxDd, until the next request
};

// The main window's modem link, when the main window has one.
ModemLink* modemLinkDe(const ProgramState& st);

// The reply time-out of the main window link (gTmrOut), in ms. The link and
// the modem dialog raise a shorter one to the least; a longer one, wherever
// it is read or typed, is taken as the most, so that every wait stays in
// range.
inline constexpr double kTmrOutMinMs = 500;
inline constexpr double kTmrOutMaxMs = 60000;
// The time-out as kept: above the most (or not a number) it becomes the most;
// anything else stays as it is.
Valor limitarTmrOut(const Valor& tmrOut);
