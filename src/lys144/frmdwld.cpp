/*
 * Records configuration frames into a download file or sends a recorded file to the instrument;
 * the DwlRecorder gravador_ holds the file across both modes. aplicarModo picks the visible frame
 * from gModoDwl and puts the model in the title. atualizar derives every button's enabled state
 * from whether the recorder has a file open, whether a send is running (enviando_) and gPrtCnf.
 * Command4_Click checks the whole content first, then sends each frame in turn over the link made
 * in the constructor, testing fechando() after each wait because the screen can close meanwhile.
 */
#include "lys144/frmdwld.h"

#include "app/controles.h"
#include "link/frame.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Pipe-separated pairs of caption and pattern; both file dialogs use it with filterIndex 2.
const QString kFiltro = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.dwl)|*.dwl");
// The model name is appended to this prefix, both in the window title and in Label1.
const QString kTitulo = QStringLiteral("Arquivo de configuração para ");

// The refusal of a file, with what is wrong in it and its name.
QString textoIncompativel(ArquivoDwl::Erro e, const QString& caminho)
{
    // Only a wrong magic keeps the bare refusal; any other error adds the incomplete-or-damaged
    // note, and messageNamingFile adds the path.
    QString t = QStringLiteral("Arquivo incompatível");
    if (e != ArquivoDwl::Erro::Magica)
        t += QStringLiteral(": o arquivo está incompleto ou danificado.");
    return messageNamingFile(t, caminho);
}
} // namespace

frmDwLd::frmDwLd(ProgramState& st) : Screen(st, QStringLiteral("frmDwLd")), gravador_(st, this)
{
    setWindowTitle(QStringLiteral("Arquivo de configuração"));
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Criar arquivo  de configuração"), central),
                               QStringLiteral("Frame1"));
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Iniciar arquivo"), Frame1), QStringLiteral("Command1"));
    Command2 = controles::nomear(new QPushButton(QStringLiteral("Finalizar arquivo"), Frame1), QStringLiteral("Command2"));
    auto* l1 = new QHBoxLayout(Frame1);
    l1->addWidget(Command1);
    l1->addWidget(Command2);
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Enviar arquivo de configuração para instrumento"), central),
                               QStringLiteral("Frame2"));
    Command3 = controles::nomear(new QPushButton(QStringLiteral("Abrir arquivo"), Frame2), QStringLiteral("Command3"));
    Command4 = controles::nomear(new QPushButton(QStringLiteral("Download"), Frame2), QStringLiteral("Command4"));
    Label1 = controles::rotulo(QStringLiteral("Label1"), QString(), Frame2);
    auto* l2 = new QVBoxLayout(Frame2);
    auto* b2 = new QHBoxLayout;
    b2->addWidget(Command3);
    b2->addWidget(Command4);
    l2->addLayout(b2);
    l2->addWidget(Label1);
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    lay->addWidget(Frame2);
    setCentralWidget(central);
    // Finish and Download start disabled; atualizar recomputes them once aplicarModo runs at load.
    Command2->setEnabled(false);
    Command4->setEnabled(false);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    // Bytes are sent raw, the wait is timer based, no CRC is checked, a timeout is reported in the
    // status bar, and kEsperaMs (1200 ms) bounds each acknowledgement.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kEsperaMs;
    criarLink(o);
}

void frmDwLd::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    aplicarModo();
}

void frmDwLd::aplicarModo()
{
    ProgramState& st = estado();
    // Any value whose toInt is not 2 shows the create frame; only 2 shows the send frame.
    const bool criar = st.gModoDwl.toInt() != 2;
    Frame1->setVisible(criar);
    Frame2->setVisible(!criar);
    const QString nome = ArquivoDwl::nomeModelo(int(st.gTipoInstr.toInt()));
    // modelo_ changes only when gTipoInstr is a number with a known name; otherwise it keeps its
    // previous value, empty at first.
    if (!nome.isEmpty() && st.gTipoInstr.isNumber())
        modelo_ = nome;
    setWindowTitle(kTitulo + modelo_);
    atualizar();
}

void frmDwLd::atualizar()
{
    const bool gravando = gravador_.aberto();
    Command2->setEnabled(gravando && !enviando_);
    Command1->setEnabled(!gravando && !enviando_);
    Command3->setEnabled(!enviando_);
    // Download also needs gPrtCnf equal to 1, besides an open file and no send running.
    Command4->setEnabled(gravando && !enviando_ && estado().gPrtCnf == 1);
}

bool frmDwLd::Command1_Click()
{
    // The same rules as the button state hold when the method is called directly.
    if (enviando_ || gravador_.aberto())
        return false;
    // Disabled while the modal dialog is up so a second click cannot start another file.
    Command1->setEnabled(false);
    FileDialogSpec d;
    d.filter = kFiltro;
    d.filterIndex = 2;
    d.parent = this;
    const auto escolha = DialogService::instance().saveFile(d);
    // The screen may have closed while the dialog was open; then nothing is started and the
    // buttons are left alone.
    if (fechando())
        return false;
    // A cancelled dialog gives no choice and iniciar is not called; in either failing case
    // atualizar restores the buttons.
    const bool ok = escolha && gravador_.iniciar(escolha->path, int(estado().gTipoInstr.toInt()));
    atualizar();
    return ok;
}

void frmDwLd::Command2_Click()
{
    if (enviando_)
        return;
    gravador_.finalizar();
    close();
}

bool frmDwLd::Command3_Click()
{
    if (enviando_)
        return false;
    FileDialogSpec d;
    d.filter = kFiltro;
    d.filterIndex = 2;
    d.parent = this;
    const auto escolha = DialogService::instance().openFile(d);
    if (!escolha || fechando())
        return false;   // cancelled: the file open (if any) stays open
    ArquivoDwl::Conteudo c;
    ArquivoDwl::Erro erro = ArquivoDwl::Erro::Nenhum;
    // abrir fills c and erro; only Incompativel is reported, any other outcome that is not Aberto
    // returns silently.
    const DwlRecorder::Abertura a = gravador_.abrir(escolha->path, &c, &erro);
    atualizar();
    if (a == DwlRecorder::Abertura::Incompativel) {
        DialogService::instance().msgBox(textoIncompativel(erro, escolha->path), MsgButtons::OK, MsgIcon::Critical,
                                         QStringLiteral("Erro"), this);
        return false;
    }
    if (a != DwlRecorder::Abertura::Aberto)
        return false;
    // The shown model comes from the type recorded in the file, not from gTipoInstr.
    const QString nome = ArquivoDwl::nomeModelo(c.tipo);
    if (!nome.isEmpty())
        modelo_ = nome;
    Label1->setText(kTitulo + modelo_);
    return true;
}

frmDwLd::Fim frmDwLd::Command4_Click()
{
    ProgramState& st = estado();
    if (enviando_ || fechando())
        return Fim::Ocupada;
    if (!gravador_.aberto() || st.gPrtCnf != 1)
        return Fim::Recusado;
    const long long endereco = st.gEndereco.toInt();
    // The address must fit the first byte of a frame; for example 0 or 300 is refused with Msg083.
    if (endereco < 1 || endereco > 255) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    // The whole file is checked before anything is sent.
    ArquivoDwl::Erro erro = ArquivoDwl::Erro::Nenhum;
    const auto c = gravador_.conteudo(&erro);
    if (!c) {
        // The path is read before finalizar so the message can still name the file.
        const QString caminho = gravador_.caminho();
        gravador_.finalizar();
        Label1->clear();
        atualizar();
        DialogService::instance().msgBox(textoIncompativel(erro, caminho), MsgButtons::OK, MsgIcon::Critical,
                                         QStringLiteral("Erro"), this);
        return Fim::Recusado;
    }
    // Set before the port opens so atualizar disables every button for the whole send.
    enviando_ = true;
    atualizar();
    abrirPorta();
    const int total = int(c->quadros.size());
    for (int k = 0; k < total; ++k) {
        // Each frame is copied, so the stored content keeps the recorded address.
        QByteArray q = c->quadros[std::size_t(k)];
        q[0] = char(endereco);   // the present address, not the recorded one
        const LinkSerial::TxResult r = link()->TxBytes(q);
        // A record counts only when TxBytes reports Sent and RxFr(8) then succeeds.
        const bool ok = r == LinkSerial::TxResult::Sent && link()->RxFr(8);
        // Closed during a wait: return at once without touching widgets or the port.
        if (fechando())
            return Fim::Fechada;
        if (!ok) {
            // For example, a failure on the third of ten records ends the status text with "-
            // registro 3 de 10".
            setStatusPanel(1, link()->textoFalha() + QStringLiteral("- registro %1 de %2").arg(k + 1).arg(total));
            link()->fecharPorta();
            enviando_ = false;
            atualizar();
            return Fim::Parou;
        }
    }
    // All records were acknowledged: the file is closed, then the apply frame (address plus
    // CodFuncao::Aplicar) goes out and its result is not checked.
    gravador_.finalizar();
    QByteArray aplicar;
    aplicar.append(char(endereco));
    aplicar.append(char(CodFuncao::Aplicar));
    link()->TxBytes(aplicar);
    // The port waits for the frame to leave before it closes.
    link()->fecharPorta();
    enviando_ = false;
    close();
    return Fim::Enviado;
}

void frmDwLd::descarregar()
{
    // Unloading the screen closes any open file, so no further frames are appended.
    gravador_.finalizar();
}
