/*
 * Builds an RS485 port configuration screen from a PerfilPortaRS485, reads the port's record to
 * preset the options, and writes the chosen baud code, format code and address back. The profile
 * decides the read range, where the record sits, the code bases, whether a zero byte precedes the
 * address and whether an apply frame follows; lys144 fills it for the master's ports. baud_,
 * formato_ and ocupado_ are state shared by all handlers: atualizar enables Configurar only when
 * both codes are known and no read or write is in progress.
 */
#include "common/frmcnflysrs485.h"

#include "app/controles.h"
#include "common/mestrelogica.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// These are indexed by option number; opcoesBaud must not report more than the four entries here,
// since lys144 copies that many.
const char* const kBauds[] = {"4800", "9600", "19200", "38400"};
// Design-time texts of the four byte formats; carregar replaces them with texts built from
// Msg203..Msg205.
const char* const kFormatosDesenho[] = {"8,n,2 - Sem paridade 2 Stop Bits", "8,e,1 - Paridade par 1 Stop Bits",
                                        "8,o,1 - Paridade impar 1 Stop Bits", "8,n,1 - Sem paridade 1 Stop Bits"};
} // namespace

// The bases and the zero-byte and apply flags stay at their defaults. For these ports, then, a
// code equals its option index and no apply frame is sent.
PerfilPortaRS485 PerfilPortaRS485::lys144(int porta)
{
    PerfilPortaRS485 p;
    p.nome = QStringLiteral("frmCnfLYSRS485_%1").arg(porta);
    p.legenda = QStringLiteral("Configurar LYS - RS485 (%1)").arg(porta);
    for (int i = 0; i < Mestre::opcoesBaud(porta); ++i)
        p.bauds << QString::fromLatin1(kBauds[i]);
    p.leituraInicio = 0;
    // The whole record must lie in memory 0..99 for LerConf to find its bytes in this read.
    p.leituraQtd = 100;
    p.registro = Mestre::inicioPorta(porta);
    return p;
}

// porta_ is set after the delegated constructor has built the widgets; a screen made straight from
// a profile keeps 0.
frmCnfLYSRS485::frmCnfLYSRS485(ProgramState& st, int porta) : frmCnfLYSRS485(st, PerfilPortaRS485::lys144(porta))
{
    porta_ = porta;
}

frmCnfLYSRS485::frmCnfLYSRS485(ProgramState& st, const PerfilPortaRS485& perfil)
    : TelaGravacao(st, perfil.nome, Mestre::kEsperaConfigMs), perfil_(perfil)
{
    setWindowTitle(perfil.legenda);
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Baud Rate"), central), QStringLiteral("Frame1"));
    auto* l1 = new QVBoxLayout(Frame1);
    // There is one button per profile baud text, so optBaudRate.size() bounds which read codes can
    // be shown.
    for (int i = 0; i < int(perfil.bauds.size()); ++i) {
        optBaudRate.push_back(controles::opcao(QStringLiteral("optBaudRate"), i, perfil.bauds[i], Frame1));
        l1->addWidget(optBaudRate.back());
    }
    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Byte"), central), QStringLiteral("Frame3"));
    auto* l3 = new QVBoxLayout(Frame3);
    for (int i = 0; i < 4; ++i) {
        optFrmByte.push_back(
            controles::opcao(QStringLiteral("optFrmByte"), i, QString::fromUtf8(kFormatosDesenho[i]), Frame3));
        l3->addWidget(optFrmByte.back());
    }
    lblEndInst = controles::rotulo(QStringLiteral("lblEndInst"), QStringLiteral("Endereço do instrumento"), central);
    txtEndInst = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndInst"));
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(Frame1);
    grupos->addWidget(Frame3);
    lay->addLayout(grupos);
    auto* end = new QHBoxLayout;
    end->addWidget(lblEndInst);
    end->addWidget(txtEndInst);
    lay->addLayout(end);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdCnf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // Each button captures its index, and the click handlers add the profile base to turn it into
    // a stored code.
    for (std::size_t i = 0; i < optBaudRate.size(); ++i)
        connect(optBaudRate[i], &QRadioButton::clicked, this, [this, i] { optBaudRate_Click(int(i)); });
    for (std::size_t i = 0; i < optFrmByte.size(); ++i)
        connect(optFrmByte[i], &QRadioButton::clicked, this, [this, i] { optFrmByte_Click(int(i)); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    // Both codes are still unknown here, so Configurar starts out disabled.
    atualizar();
}

void frmCnfLYSRS485::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    auto t = [this](const char* k) { return text(QString::fromLatin1(k)); };
    cmdCnf->setText(t("Msg020"));
    cmdFch->setText(t("Msg042"));
    lblEndInst->setText(t("Msg072"));
    optFrmByte[0]->setText(QStringLiteral("8,n,2 ") + t("Msg203") + QStringLiteral(" 2 Stop Bits"));
    optFrmByte[1]->setText(QStringLiteral("8,e,1 ") + t("Msg204") + QStringLiteral(" 1 Stop Bits"));
    optFrmByte[2]->setText(QStringLiteral("8,o,1 ") + t("Msg205") + QStringLiteral(" 1 Stop Bits"));
    optFrmByte[3]->setText(QStringLiteral("8,n,1 ") + t("Msg203") + QStringLiteral(" 1 Stop Bits"));
    if (abrirSeConfigurada())
        LerConf();
}

void frmCnfLYSRS485::LerConf()
{
    // Being busy disables Configurar, so no write can start while the reply is pending.
    ocupado_ = true;
    atualizar();
    // The expected reply length is the data count plus 5 framing bytes: 105 for the 100-byte read.
    const bool ok = ler(Mestre::leitura(enderecoQuadro(), perfil_.leituraInicio, perfil_.leituraQtd),
                        perfil_.leituraQtd + 5);
    // If the screen began closing during the wait, no widget is touched and ocupado_ stays set.
    if (fechando())
        return;
    ocupado_ = false;
    if (ok) {
        // A failed read shows nothing: no code is taken from it.
        const QByteArray& r = link()->resposta();
        // This is the record's offset inside the data, which starts at reply byte 3. Example: a
        // record at 11, read from 0, gives baud r[14], format r[15] and address r[16], or r[17]
        // with the zero byte.
        const int p = perfil_.registro - perfil_.leituraInicio;
        baud_ = std::uint8_t(r[3 + p]);
        formato_ = std::uint8_t(r[4 + p]);
        txtEndInst->setText(QString::number(std::uint8_t(r[(perfil_.zeroAntesEndereco ? 6 : 5) + p])));
        // A code that no option shows selects none and is written back as it is.
        const int ib = *baud_ - perfil_.baseBaud;
        const int iff = *formato_ - perfil_.baseFormato;
        if (ib >= 0 && ib < int(optBaudRate.size()))
            optBaudRate[std::size_t(ib)]->setChecked(true);
        if (iff >= 0 && iff < int(optFrmByte.size()))
            optFrmByte[std::size_t(iff)]->setChecked(true);
    }
    atualizar();
}

void frmCnfLYSRS485::optBaudRate_Click(int i)
{
    // The stored code, not the index, is kept, so a write sends it unchanged.
    baud_ = i + perfil_.baseBaud;
    atualizar();
}

void frmCnfLYSRS485::optFrmByte_Click(int i)
{
    formato_ = i + perfil_.baseFormato;
    atualizar();
}

void frmCnfLYSRS485::atualizar()
{
    // An optional counts as set whenever it holds a value, code 0 included.
    cmdCnf->setEnabled(!ocupado_ && !fechando() && baud_ && formato_);
}

frmCnfLYSRS485::Fim frmCnfLYSRS485::cmdCnf_Click()
{
    // The result lets a caller tell a refused click from a failed write; Ocupada means nothing was
    // done.
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    if (!baud_ || !formato_)
        return Fim::Recusado;
    // Only a whole number in 1..255 passes; anything else is refused with Msg083 before any frame
    // goes out.
    const auto e = Mestre::inteiro(txtEndInst->text(), 1, 255);
    if (!e) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    ocupado_ = true;
    atualizar();
    // The record bytes go in memory order, starting at perfil_.registro, in a single write: baud,
    // format, optional zero, address.
    QByteArray d;
    d.append(char(std::uint8_t(*baud_)));
    d.append(char(std::uint8_t(*formato_)));
    if (perfil_.zeroAntesEndereco)
        d.append('\0');
    d.append(char(std::uint8_t(*e)));
    const int a = enderecoQuadro();
    bool ok = escrever(Mestre::escrita(a, perfil_.registro, d));
    if (ok && perfil_.aplicar && online()) {
        // The apply frame gets no reply; it goes only after the write was
        // acknowledged, so an unacknowledged record is never applied.
        QByteArray ap;
        // The apply frame is the instrument's address byte, function 72 and two zero bytes, built
        // only when byteEndereco gives a byte for the address.
        if (const auto e = byteEndereco(a))
            ap.append(char(*e)).append(char(72)).append('\0').append('\0');
        // Success needs both the send and pausaDesdeEnvio(0) to report true; no reply is awaited.
        ok = link()->TxBytes(ap) == LinkSerial::TxResult::Sent && link()->pausaDesdeEnvio(0);
    }
    // Closing during the write leaves ocupado_ set, so no further click can start anything.
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    // A failed write or apply keeps the screen open with the chosen codes, ready for another try.
    if (!ok)
        return Fim::Parou;
    close();
    return Fim::Escrito;
}
