/*
 * Writes the program's default PUX96 loop to one instrument and tells it to apply it. The
 * constructor lays out the address box and two buttons, and sets the link to send byte frames and
 * wait by timer for up to 800 ms. Opening opens the port and fills the box with the shared
 * address. cmdCnf_Click checks the address and builds the frame with textoQuadroLoop. It then
 * waits for an 8-byte answer and sends the apply frame, and the answer alone decides whether the
 * screen closes.
 */
#include "classic/displays/frmcnflpdsp01.h"

#include "app/controles.h"
#include "classic/displays/coddisplay.h"
#include "core/conv.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kTimeoutMs = 800;
constexpr int kBytesResposta = 8;
} // namespace

frmCnfLpDsp_01::frmCnfLpDsp_01(ProgramState& st) : Screen(st, QStringLiteral("frmCnfLpDsp_01"))
{
    using controles::nomear;
    setWindowTitle(QStringLiteral("Configurar Loop Display PUX96"));
    auto* central = new QWidget(this);
    Frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), Frame1);
    txtEnd = nomear(new QLineEdit(Frame1), QStringLiteral("txtEnd"));
    auto* l1 = new QHBoxLayout(Frame1);
    l1->addWidget(Label2);
    l1->addWidget(txtEnd);
    cmdCnf = nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdCnf);
    botoes->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addWidget(Frame1);
    tudo->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutMs;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

void frmCnfLpDsp_01::carregar()
{
    ProgramState& st = estado();
    if (!st.gDirInicial.isEmpty())
        QDir::setCurrent(st.gDirInicial);
    abrirPorta();
    txtEnd->setText(st.gEndereco.toText());
}

std::optional<int> frmCnfLpDsp_01::enderecoDoTexto(const QString& texto)
{
    // The number at the start of the text; a text that does not begin with
    // one reads as 0, which names no instrument.
    const double v = conv::val(texto);
    // Non-finite or very large values are dropped before rounding, so the conversion to long long
    // cannot overflow. For example, 12.5 rounds to 12 and 13.5 to 14, while 0 or 256 give none.
    if (!std::isfinite(v) || std::fabs(v) > 1e6)
        return std::nullopt;
    const long long a = conv::roundHalfEven(v);
    if (a < 1 || a > 255)
        return std::nullopt;
    return int(a);
}

QString frmCnfLpDsp_01::textoQuadroLoop(int endereco)
{
    // The frame text is the address, then the fixed fields, then each byte of loopPadraoPux96 as
    // an unsigned decimal, so a byte 0xC8 becomes 200 and not -56.
    QString t = conv::str(endereco) + QStringLiteral(",69,01,80,00,60,");
    const QByteArray loop = CodDisplay::loopPadraoPux96();
    QStringList codigos;
    for (char c : loop)
        codigos << QString::number(std::uint8_t(c));
    return t + codigos.join(QStringLiteral(",  "));
}

frmCnfLpDsp_01::ResultadoEscrita frmCnfLpDsp_01::cmdCnf_Click()
{
    // escrevendo_ keeps a second press from starting another write while RxFr waits, and the
    // button also stays disabled until the exchange ends.
    if (escrevendo_ || fechando())
        return ResultadoEscrita::Ocupada;
    ProgramState& st = estado();
    const auto a = enderecoDoTexto(txtEnd->text());
    if (!a) {
        // The default loop goes to one instrument; a broadcast or a number
        // that names none sends nothing.
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Information,
                                         text(QStringLiteral("Msg082")), this);
        return ResultadoEscrita::Recusada;
    }
    escrevendo_ = true;
    cmdCnf->setEnabled(false);
    // The address becomes the shared address before anything is sent, so it is kept even when no
    // answer comes.
    st.gEndereco = *a;

    LinkSerial& l = *link();
    bool ok = false;
    if (l.TxFr(textoQuadroLoop(*a)) != LinkSerial::TxResult::Closing)
        ok = l.RxFr(kBytesResposta);
    if (fechando())
        return ResultadoEscrita::Fechada;
    // A damaged answer is told apart from a missing one only when all 8 bytes came and the link
    // flagged a CRC error. Eight bad bytes give ErroCRC; five bytes give SemResposta.
    const bool crcRuim = !ok && l.erroCRC() == 1 && l.recebidos() == kBytesResposta;
    // The apply frame goes whatever the answer was.
    l.TxFr(conv::str(*a) + QStringLiteral(",72,00,"));
    if (fechando())
        return ResultadoEscrita::Fechada;
    escrevendo_ = false;
    cmdCnf->setEnabled(true);
    if (!ok)
        return crcRuim ? ResultadoEscrita::ErroCRC : ResultadoEscrita::SemResposta;
    // The apply frame leaves the port before the port is closed.
    if (l.portaAberta())
        l.porta()->waitForBytesWritten(1000);
    close();
    return ResultadoEscrita::Escrita;
}
