/*
 * Implements the factory screens that program an LYS144 master over a serial link. The shared base
 * configures each screen's link for raw bytes, a timer-based wait, no CRC check, time-out notices
 * in the status bar and 4000 ms, and opens the port on load. It also offers escrever for a write
 * that must be acknowledged. The image screen sends the ImagemMestre frames in order, the
 * serial-number screen writes and reads back two words, and the restart screen sends a two-byte
 * frame without awaiting a reply. Each click handler returns as soon as the screen is closing.
 */
#include "lys144/telasfabrica.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "lys144/imagemmestre.h"
#include "common/mestrelogica.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
QHBoxLayout* linhaBotoes(std::initializer_list<QPushButton*> botoes)
{
    // The leading stretch pushes the buttons to the right of the row.
    auto* l = new QHBoxLayout;
    l->addStretch(1);
    for (QPushButton* b : botoes)
        l->addWidget(b);
    return l;
}
} // namespace

TelaFabricaLYS::TelaFabricaLYS(ProgramState& st, const QString& nome) : Screen(st, nome)
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = 4000;
    criarLink(o);
}

void TelaFabricaLYS::carregar()
{
    ProgramState& st = estado();
    QDir::setCurrent(st.gDirInicial);
    // A port that will not open is tried once more; the second failure is reported.
    if (link()->abrirPorta(st.porta(), st.gParCom, false) != PortError::None)
        abrirPorta();
}

bool TelaFabricaLYS::aguardaResposta(LinkSerial::TxResult r)
{
    // Any other result, a closing link among them, means no reply will come, so the request counts
    // as failed.
    return r == LinkSerial::TxResult::Sent || r == LinkSerial::TxResult::NotSent
           || r == LinkSerial::TxResult::EnderecoInvalido;
}

bool TelaFabricaLYS::escrever(const QByteArray& semCrc)
{
    // A frame refused for its address goes on to RxFr, which fails at once
    // and names the address in panel 1.
    if (!aguardaResposta(link()->TxBytes(semCrc)))
        return false;
    // The acknowledgement alone is not enough: a screen closed while waiting also counts as a
    // failed write.
    return link()->RxFr(Mestre::kBytesConfirmacao) && !fechando();
}

// ------------------------------------------------------------ factory image

frmCnfLYSPre::frmCnfLYSPre(ProgramState& st) : TelaFabricaLYS(st, QStringLiteral("frmCnfLYSPre"))
{
    setWindowTitle(QStringLiteral("Configurar LYS Pre"));
    auto* central = new QWidget(this);
    Check1 = controles::nomear(new QCheckBox(QStringLiteral("Pré configurar vários simultaneamente"), central),
                               QStringLiteral("Check1"));
    Check1->setChecked(false);   // a broadcast only when asked for
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Check1);
    lay->addLayout(linhaBotoes({cmdCnf, cmdFch}));
    setCentralWidget(central);
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

frmCnfLYSPre::Fim frmCnfLYSPre::cmdCnf_Click()
{
    // ocupado_ keeps a second click from starting another run while frames are still being sent.
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    ocupado_ = true;
    cmdCnf->setEnabled(false);
    const bool difusao = Check1->isChecked();
    // Only the box sends to every instrument on the line.
    const LinkSerial::Difusao permitida(*link(), difusao);
    // Address 0 is used only for the broadcast; otherwise the frames carry the state's address.
    const std::vector<QByteArray> q = ImagemMestre::quadros(difusao ? 0 : estado().endereco());
    for (std::size_t k = 0; k < q.size(); ++k) {
        bool ok;
        if (difusao) {
            // A broadcast gets no acknowledgement. The run only checks that the frame left, then
            // waits kTicksPausa ticks of kTick, 25 × 100 = 2500 ms.
            const LinkSerial::TxResult r = link()->TxBytes(q[k]);
            ok = (r == LinkSerial::TxResult::Sent || r == LinkSerial::TxResult::NotSent)
                 && link()->DelT(kTick, kTicksPausa);
        } else {
            ok = escrever(q[k]);
        }
        // A screen closed mid-run returns at once, touching no widget.
        if (fechando())
            return Fim::Fechada;
        if (!ok) {
            // The frame is named 1-based against kQuadros, so a failure on the third frame ends in
            // "- quadro 3 de 5".
            setStatusPanel(1, link()->textoFalha()
                                  + QStringLiteral("- quadro %1 de %2").arg(k + 1).arg(ImagemMestre::kQuadros));
            ocupado_ = false;
            cmdCnf->setEnabled(true);
            return Fim::Parou;
        }
    }
    ocupado_ = false;
    close();
    return Fim::Escrito;
}

// ---------------------------------------------------- serial number and date

frmCnfLYSNrS::frmCnfLYSNrS(ProgramState& st) : TelaFabricaLYS(st, QStringLiteral("frmCnfLYSNrS"))
{
    setWindowTitle(QStringLiteral("Configurar LYS Número de Série"));
    auto* central = new QWidget(this);
    txtNrSr = controles::nomear(new QLineEdit(QStringLiteral("2500"), central), QStringLiteral("txtNrSr"));
    txtMesFab = controles::nomear(new QLineEdit(QStringLiteral("11"), central), QStringLiteral("txtMesFab"));
    txtAnoFab = controles::nomear(new QLineEdit(QStringLiteral("03"), central), QStringLiteral("txtAnoFab"));
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Ler Conf."), central), QStringLiteral("Command1"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* form = new QFormLayout;
    form->addRow(controles::rotulo(QStringLiteral("Label3"), QStringLiteral("Número de Série"), central), txtNrSr);
    form->addRow(controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Mês de Fabricação"), central), txtMesFab);
    form->addRow(controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Ano de Fabricação"), central), txtAnoFab);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(form);
    lay->addLayout(linhaBotoes({cmdCnf, Command1, cmdFch}));
    setCentralWidget(central);
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmCnfLYSNrS::atualizar()
{
    // Both buttons stay off while a write or read is under way.
    cmdCnf->setEnabled(!ocupado_);
    Command1->setEnabled(!ocupado_);
}

frmCnfLYSNrS::Fim frmCnfLYSNrS::cmdCnf_Click()
{
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    const double ano = conv::val(txtAnoFab->text());
    const double mes = conv::val(txtMesFab->text());
    const double serie = conv::val(txtNrSr->text());
    // A value with a fractional part fails this test, so a month of 11.5 is refused.
    auto inteiro = [](double v) { return v == std::floor(v); };
    // Because months 1..12 stay below the multiplier 15, the reader recovers the month as the
    // remainder: year 3, month 11 gives 3 × 15 + 11 = 56.
    const double data = ano * 15 + mes;
    if (!inteiro(ano) || !inteiro(mes) || !inteiro(serie) || ano < 0 || mes < 1 || mes > 12 || serie < 0
        || serie > 65535 || data > 65535) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg087")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    const int s = int(serie);
    const int d = int(data);
    // Four bytes, both words big-endian, go to address 24: serial 2500 becomes 0x09, 0xC4 and date
    // 56 becomes 0x00, 0x38.
    QByteArray dados;
    dados.append(char(s >> 8));
    dados.append(char(s & 0xFF));
    dados.append(char(d >> 8));
    dados.append(char(d & 0xFF));
    ocupado_ = true;
    atualizar();
    const bool ok = escrever(Mestre::escrita(estado().endereco(), 24, dados));
    // A close during the wait leaves at once without touching the buttons.
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    if (!ok)
        return Fim::Parou;
    close();
    return Fim::Escrito;
}

bool frmCnfLYSNrS::Command1_Click()
{
    if (ocupado_ || fechando())
        return false;
    ocupado_ = true;
    atualizar();
    // Reads 100 bytes from address 0 and expects a 105-byte reply before anything is decoded.
    const bool ok = aguardaResposta(link()->TxBytes(Mestre::leitura(estado().endereco(), 0, 100))) && link()->RxFr(105);
    if (fechando())
        return false;
    ocupado_ = false;
    atualizar();
    if (!ok)
        return false;
    const QByteArray& b = link()->resposta();
    // Reads the big-endian word at memory offset k, past the reply's first 3 bytes: palavra(24) is
    // the serial number and palavra(26) the date.
    auto palavra = [&b](int k) { return (std::uint8_t(b[3 + k]) << 8) | std::uint8_t(b[4 + k]); };
    const int data = palavra(26);
    // Dividing by 15 undoes the packing: 56 / 15 = 3 and 56 − 45 = 11. The year is shown without a
    // leading zero, as 3.
    const int ano = data / 15;
    txtAnoFab->setText(QString::number(ano));
    txtMesFab->setText(QString::number(data - 15 * ano));
    txtNrSr->setText(QString::number(palavra(24)));
    return true;
}

// ------------------------------------------------------------------ restart

frmCnfLYSRinc::frmCnfLYSRinc(ProgramState& st) : TelaFabricaLYS(st, QStringLiteral("frmCnfLYSRinc"))
{
    setWindowTitle(QStringLiteral("Reiniciar LYS"));
    auto* central = new QWidget(this);
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Reiniciar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(linhaBotoes({cmdCnf, cmdFch}));
    setCentralWidget(central);
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmCnfLYSRinc::cmdCnf_Click()
{
    if (fechando())
        return;
    // At the shared address 0 the restart is a broadcast: every instrument
    // on the line restarts. Empty, and refused by the link, where no byte
    // holds the address.
    QByteArray q;
    // The frame is the address byte followed by the function code only, two bytes in all.
    if (const auto a = byteEndereco(estado().endereco())) {
        q.append(char(*a));
        q.append(char(CodFuncao::Aplicar));
    }
    const LinkSerial::Difusao permitida(*link());
    const LinkSerial::TxResult r = link()->TxBytes(q);
    // A closing link or screen ends here with nothing more shown.
    if (r == LinkSerial::TxResult::Closing || fechando())
        return;
    if (link()->naoEscrito(r)) {
        // Nothing restarted: the port's box has said why, and the screen stays open.
        setStatusPanel(1, link()->textoFalha());
        return;
    }
    // Closing the port waits until the frame has left it.
    close();
}
