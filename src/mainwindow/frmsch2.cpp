/*
 * Builds the instrument search window and runs its scan. The constructor lays out the widgets and
 * creates the link with the search settings. carregar copies the port number and settings from the
 * program state. Command7Click opens the port, polls the addresses one at a time in a single loop
 * and then calls terminarBusca, which restores the widgets and closes the port. The stop button
 * and the close button only change state (parar_, fechando()) that the loop reads after each reply
 * wait. descarregar empties the frame file when the window unloads.
 */
#include "mainwindow/frmsch2.h"

#include "core/conv.h"
#include "platform/textfile.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Link settings for the search: requests go out as bytes and each wait ends on the timer after
// kTimer1Ms, with no CRC check. The loop in Command7Click only looks at whether RxFr reported a
// reply.
LinkOptions opcoesBusca()
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = FrmSch_2::kTimer1Ms;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    o.modoOffline = false;
    o.guardaEnvio = LinkOptions::Guarda::Nenhuma;
    o.contaTimeout = false;
    o.saiAoFechar = LinkOptions::Fechar::Off;
    o.viaPrincipal = false;
    o.bufferGlobal = LinkOptions::Global::Off;
    return o;
}
} // namespace

FrmSch_2::FrmSch_2(ProgramState& st) : Screen(st, QStringLiteral("FrmSch_2"))
{
    setWindowTitle(QStringLiteral("Localizar instrumentos da rede"));
    statusBar()->hide();
    // The link has to exist before carregar and Command7Click run, since both reach the port only
    // through link().
    criarLink(opcoesBusca());

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);

    Command7 = new QPushButton(QStringLiteral("&Localizar"), central);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command1 = new QPushButton(QStringLiteral("&Parar"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Parar is usable only while a search runs: Command7Click enables it and terminarBusca
    // disables it again.
    Command1->setEnabled(false);
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));

    Combo1 = new QComboBox(central);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Label5 = new QLabel(central);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextFormat(Qt::PlainText);

    Text1 = new QLineEdit(QStringLiteral("Aguarde !  localizando instrumentos..."), central);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->hide();

    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range ends at the highest address the loop asks, so the bar is full exactly when address
    // 255 is polled.
    ProgressBar1->setRange(0, 255);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();

    Frame1 = new QGroupBox(QStringLiteral("Status"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* lStatus = new QVBoxLayout(Frame1);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    lStatus->addWidget(Label1);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Command7);
    botoes->addWidget(Command1);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);

    grade->addWidget(Combo1, 0, 0);
    grade->addWidget(Label5, 0, 1);
    grade->addWidget(Text1, 1, 0, 1, 2);
    grade->addWidget(ProgressBar1, 2, 0, 1, 2);
    grade->addWidget(Frame1, 3, 0, 1, 2);
    grade->addLayout(botoes, 4, 0, 1, 2);
    setCentralWidget(central);

    connect(Command7, &QPushButton::clicked, this, [this] { Command7Click(); });
    // Stopping only raises the flag. The loop finishes the address in progress and breaks after
    // that address's reply wait.
    connect(Command1, &QPushButton::clicked, this, [this] { parar_ = 1; });
    // A close during a search makes fechando() true, and the loop checks this right after each
    // wait.
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void FrmSch_2::carregar()
{
    const ProgramState& st = estado();
    // An empty start directory leaves the working directory as it is.
    if (!st.gDirInicial.isEmpty())
        QDir::setCurrent(st.gDirInicial);
    // The port is taken now and opened only while a search runs.
    porta_ = st.porta();
    parCom_ = st.gParCom;
}

void FrmSch_2::descarregar()
{
    const QString dir = estado().gDirInicial;
    // Writing an empty byte array leaves the frame file empty. With no start directory the current
    // directory is used, the same place carregar left as current.
    writeFileAtomic((dir.isEmpty() ? QDir::current() : QDir(dir)).filePath(QStringLiteral("FramesTx02.dat")),
                    QByteArray());
}

void FrmSch_2::Command7Click()
{
    // Blocks re-entry: a click while the loop runs, or while the window is closing, does nothing.
    if (searching_ || fechando())
        return;
    // A port that cannot be opened is reported once by the link; nothing is searched.
    if (link()->abrirPorta(porta_, parCom_) != PortError::None || !link()->portaAberta())
        return;

    // Counters and the stop flag are reset before the first request, so a stop pressed in a
    // previous search cannot end this one at once.
    searching_ = true;
    endereco_ = 0;
    contagem_ = 0;
    parar_ = 0;
    Label5->clear();
    Combo1->clear();
    Command7->setEnabled(false);
    Command7->setText(QStringLiteral("Localizar"));
    ProgressBar1->show();
    Text1->show();
    Label1->show();
    Command1->setEnabled(true);

    // Addresses run from 1 to 255; address 0 is never asked. For example, if Parar is pressed
    // during the wait for address 40, address 40 is still counted if it replied, and the loop
    // breaks before address 41.
    for (endereco_ = 1;; ++endereco_) {
        Label1->setText(QStringLiteral("endereço ") + conv::str(endereco_));
        ProgressBar1->setValue(endereco_);
        // The request is the current address as text followed by the same fixed fields for every
        // address.
        link()->TxFr(conv::str(endereco_) + QStringLiteral(",03,00,73,00,05"));
        // A timeout or a short reply counts as no instrument at that address; only a true result
        // adds it to the list.
        const bool respondeu = link()->RxFr(kReplyBytes);
        if (fechando()) {
            // The window closed during the wait: the port went with it.
            searching_ = false;
            return;
        }
        if (respondeu) {
            ++contagem_;
            Label5->setText(conv::str(contagem_) + QStringLiteral(" Instrumentos localizados"));
            // Addresses are added as the loop counts up, which keeps Combo1 in ascending order.
            Combo1->addItem(conv::str(endereco_));
        }
        if (parar_ == 1 || endereco_ == 255)
            break;
    }
    terminarBusca();
}

void FrmSch_2::terminarBusca()
{
    // Selects the lowest address found. With no replies, the result label says so instead.
    if (contagem_ != 0)
        Combo1->setCurrentIndex(0);
    else
        Label5->setText(QStringLiteral("Nenhum instrumento localizado"));
    Command7->setEnabled(true);
    ProgressBar1->hide();
    Text1->hide();
    Label1->hide();
    Command1->setEnabled(false);
    // The port is closed after every completed or stopped search, so each new search opens it
    // again with the settings taken at load.
    link()->fecharPorta();
    searching_ = false;
}
