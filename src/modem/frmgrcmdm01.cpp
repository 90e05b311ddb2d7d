/*
 * A modem bench screen that opens and closes the link's serial port and sends either a typed
 * request frame (TxFr) or a raw text line (linhaModem). It reads back whatever bytes are waiting
 * and lists them in decimal. A RecepcaoModem object is attached to the open port or detached with
 * nullptr, and it reports progress through status panel 1. Loading sets gMdmEst to 0, opens the
 * port and starts the receive timer. Unloading detaches the receiver and stops the timer.
 */
#include "modem/frmgrcmdm01.h"

#include "core/conv.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "platform/serialport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

frmGrcMdm01::frmGrcMdm01(ProgramState& st) : Screen(st, QStringLiteral("frmGrcMdm01"))
{
    setWindowTitle(QStringLiteral("Gerenciador Modem"));
    LinkOptions o;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    o.validaResposta = false;   // a bench tool: whatever comes back is listed
    o.quadroDigitado = true;    // the typed frame goes out as typed, address included
    criarLink(o);
    // The reception object writes its messages to status panel 1, the same panel the send and
    // close buttons use.
    recepcao_ = new RecepcaoModem(st, [this](const QString& t) { setStatusPanel(1, t); }, this);

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);
    auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, central);
        b->setObjectName(nome);
        return b;
    };
    auto rotulo = [&](const QString& nome, const QString& texto) {
        auto* l = new QLabel(texto, central);
        l->setObjectName(nome);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    // The open and close buttons carry pictures, no caption.
    Command1 = botao(QStringLiteral("Command1"), QString());
    Command1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Command1->setToolTip(QStringLiteral("Open"));
    Command3 = botao(QStringLiteral("Command3"), QString());
    Command3->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    Command3->setToolTip(QStringLiteral("Close"));
    Text1 = new QLineEdit(QStringLiteral("01,03,00,100,00,10"), central);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Send ModBus"));
    Label1 = rotulo(QStringLiteral("Label1"), QString());
    Text3 = new QLineEdit(QStringLiteral("$RS485"), central);
    Text3->setObjectName(QStringLiteral("Text3"));
    Command7 = botao(QStringLiteral("Command7"), QStringLiteral("Send Txt"));
    Command6 = botao(QStringLiteral("Command6"), QStringLiteral("Ler Com"));
    Label2 = rotulo(QStringLiteral("Label2"), QString());
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Label3"));
    Text2 = new CaixaTexto(central);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Time out  [ms]"));
    txtTmrOut = new QLineEdit(QStringLiteral("5000"), central);
    txtTmrOut->setObjectName(QStringLiteral("txtTmrOut"));
    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"));

    auto* porta = new QHBoxLayout;
    porta->addWidget(Command1);
    porta->addWidget(Command3);
    porta->addStretch(1);
    porta->addWidget(Label4);
    porta->addWidget(txtTmrOut);
    grade->addLayout(porta, 0, 0, 1, 3);
    grade->addWidget(Text1, 1, 0);
    grade->addWidget(Command4, 1, 1);
    grade->addWidget(Label1, 1, 2);
    grade->addWidget(Text3, 2, 0);
    grade->addWidget(Command7, 2, 1);
    grade->addWidget(Command6, 3, 1);
    grade->addWidget(Label2, 3, 2);
    grade->addWidget(Label3, 4, 2);
    grade->addWidget(Text2, 5, 0, 1, 3);
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(cmdFch);
    grade->addLayout(fim, 6, 0, 1, 3);
    setCentralWidget(central);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmGrcMdm01::carregar()
{
    // gMdmEst is reset before the port is opened and the receiver attached.
    estado().gMdmEst = 0;
    abrir();
    // The receive timer runs once from the load, as designed; it finds
    // nothing awaited.
    recepcao_->timer()->start();
}

void frmGrcMdm01::descarregar()
{
    // The receiver is detached before its timer stops, so no tick can still reach the port.
    recepcao_->ligar(nullptr);
    recepcao_->timer()->stop();
}

void frmGrcMdm01::abrir()
{
    // The port is opened only when it is not already open, so pressing the open button again does
    // not reopen it.
    if (!link()->portaAberta())
        abrirPorta();
    // If opening failed, the receiver is attached to nullptr rather than to a closed port.
    recepcao_->ligar(link()->portaAberta() ? link()->porta() : nullptr);
}

void frmGrcMdm01::Command1_Click()
{
    abrir();
}

void frmGrcMdm01::Command3_Click()
{
    // The receiver lets go of the port before the port is closed.
    recepcao_->ligar(nullptr);
    link()->fecharPorta();
    setStatusPanel(1, QStringLiteral(" Disconnected"));
}

void frmGrcMdm01::Command7_Click()
{
    // The text goes out raw through linhaModem, without TxFr framing. With the port closed, the
    // button does nothing.
    if (link()->portaAberta())
        link()->porta()->write(linhaModem(Text3->text()));
}

void frmGrcMdm01::Command4_Click()
{
    estado().gFrTx = Text1->text();
    // The labels change only when the frame was actually sent. A parse error or a closed link
    // leaves the previous count showing.
    if (link()->TxFr(Text1->text()) != LinkSerial::TxResult::Sent)
        return;
    // The count is the size of the request as the link built it.
    const QString t = QStringLiteral(" TX - ") + conv::str(link()->requisicao().size()) + QStringLiteral(" Bytes");
    setStatusPanel(1, t);
    Label1->setText(t);
}

void frmGrcMdm01::Command6_Click()
{
    ProgramState& st = estado();
    QByteArray bytes;
    // With the port closed, nothing is read and all counts show 0.
    if (link()->portaAberta())
        bytes = link()->porta()->readAll();
    const int n = int(bytes.size());
    // gBufRx is replaced only when bytes arrived, so an empty read keeps the previous reply.
    if (n > 0)
        st.gBufRx = bytes;
    Label2->setText(QStringLiteral(" RX - ") + conv::str(n) + QStringLiteral(" Bytes"));
    Label3->setText(QStringLiteral("InbufferCounter") + conv::str(n));
    QString lista;
    for (char c : bytes)
        lista += conv::str(std::uint8_t(c)) + QStringLiteral(", ");
    Text2->setPlainText(lista);
}
