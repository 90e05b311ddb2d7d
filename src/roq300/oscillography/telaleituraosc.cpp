/*
 * Base screen of the oscillography read-out. It creates a link that sends raw bytes and waits on a
 * timer of 800 ms, and lays out the record-number box, the slot list, a progress frame and the
 * command buttons. numero checks the record number in Text3, ocupar locks the buttons during a
 * transfer, lerEscala fills header words 0..11 of tabela from the device, confirmar asks before an
 * action, and salvar writes tabela to an .adc file. tabela is therefore the shared record that the
 * reads fill and salvar writes.
 */
#include "roq300/oscillography/telaleituraosc.h"

#include "link/frame.h"
#include "app/controles.h"
#include "core/conv.h"
#include "platform/dialogs.h"
#include "roq300/oscillography/respostaosc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

using namespace controles;

namespace {
constexpr int kTimeoutMs = 800;
const char* const kFiltroAdc = "todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc";
} // namespace

TelaLeituraOsc::TelaLeituraOsc(ProgramState& st, const QString& nome) : Screen(st, nome)
{
    setWindowTitle(QStringLiteral("Ler Oscilografia  ROQ300"));
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutMs;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    Frame4 = nomear(new QGroupBox(central), QStringLiteral("Frame4"));
    auto* f4 = new QHBoxLayout(Frame4);
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Oscilografia"), Frame4);
    Text3 = nomear(new QLineEdit(QStringLiteral("0"), Frame4), QStringLiteral("Text3"));
    Text3->setMaximumWidth(50);
    Combo1 = nomear(new QComboBox(Frame4), QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setMinimumWidth(300);
    f4->addWidget(Label5);
    f4->addWidget(Text3);
    f4->addWidget(Combo1, 1);
    lay->addWidget(Frame4);

    Frame1 = nomear(new QGroupBox(QStringLiteral("Andamento"), central), QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    Label1 = rotulo(QStringLiteral("Label1"), QString(), Frame1);
    Label3 = rotulo(QStringLiteral("Label3"), QString(), Frame1);
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    f1->addWidget(Label1, 0, 0);
    f1->addWidget(Label3, 0, 1);
    f1->setColumnStretch(1, 1);
    f1->addWidget(ProgressBar1, 1, 0, 1, 2);
    lay->addWidget(Frame1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* nome, const char* texto) {
        auto* b = nomear(new QPushButton(QString::fromUtf8(texto), central), QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    // Command5 and Command1 share the same caption.
    Command5 = botao("Command5", "Ler Memoria");
    Command1 = botao("Command1", "Ler Memoria");
    Command2 = botao("Command2", "Apagar Memoria");
    Command3 = botao("Command3", "Disparar Osc");
    Command4 = botao("Command4", "Refresh");
    cmdFch = botao("cmdFch", "&Fechar");
    lay->addLayout(botoes);
    setCentralWidget(central);
    // Only cmdFch gets a handler in this constructor.
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

std::optional<int> TelaLeituraOsc::numero(int primeiro, int ultimo)
{
    // Accepts only a whole number in range: with 1..6, both "7" and "2.5" bring up the warning,
    // and "3" gives 3.
    const double v = conv::val(Text3->text());
    if (v < primeiro || v > ultimo || v != std::floor(v)) {
        DialogService::instance().msgBox(QStringLiteral("Escolha uma oscilografia de %1 a %2").arg(primeiro).arg(ultimo),
                                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        return std::nullopt;
    }
    return int(v);
}

void TelaLeituraOsc::ocupar(bool on)
{
    // cmdFch is not in the list, so the screen can still be closed during a transfer.
    for (QPushButton* b : {Command5, Command3, Command4, Command2, Command1})
        b->setEnabled(!on);
}

bool TelaLeituraOsc::lerEscala()
{
    Label3->setText(QStringLiteral(" Lendo configuração"));
    // Empty, and refused by the link, where no byte holds the address.
    QByteArray pedido;
    if (const auto a = byteEndereco(estado().endereco())) {
        pedido = QByteArray("\0\3\0\x4D\0\x14\0", 7);
        // Only byte 0 changes: it takes the device address, and the other six bytes stay fixed.
        pedido[0] = char(*a);
    }
    const LinkSerial::TxResult r = link()->TxBytes(pedido);
    // A request refused for its address goes on to RxFr, which fails at once
    // and names the address in panel 1.
    if ((r != LinkSerial::TxResult::Sent && r != LinkSerial::TxResult::EnderecoInvalido)
        || !link()->RxFr(RespostaOsc::kBytesEscala) || fechando())
        return false;
    // The scale is copied only after a reply has been received while the screen is not closing;
    // any other outcome leaves tabela as it was.
    RespostaOsc::escala(link()->resposta(), tabela);
    return true;
}

bool TelaLeituraOsc::confirmar(const QString& texto)
{
    // While the screen is closing, no dialog is shown and the answer counts as Cancel.
    return !fechando()
           && DialogService::instance().msgBox(texto, MsgButtons::OKCancel, MsgIcon::None, QStringLiteral("Aviso"), this)
                  == MsgResult::Ok;
}

bool TelaLeituraOsc::salvar()
{
    FileDialogSpec p;
    p.filter = QString::fromUtf8(kFiltroAdc);
    p.filterIndex = 2;
    p.parent = this;
    const auto escolha = DialogService::instance().saveFile(p);
    if (!escolha)
        return false;   // a cancelled save writes nothing; the record is dropped
    // The chosen path is shown before the file is written.
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    // If the write fails, the " Fim" status is not set and false is returned.
    if (!OscillographyFile::gravar(escolha->path, tabela))
        return false;
    Label3->setText(QStringLiteral(" Fim"));
    return true;
}
