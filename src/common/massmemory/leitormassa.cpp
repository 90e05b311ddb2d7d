/*
 * Reads an instrument's mass-memory records over a serial link. Iniciar asks for the memory
 * information, which gives N, P and the record size S, and two scroll bars choose a first and a
 * last record whose date and time are read as the bars move. Salvar writes a header and then the
 * records from Inicio - 1 down to Final into a file while a progress frame is shown. ocupado_ lets
 * only one exchange run at a time; bar moves made during one are queued in pendente_ and read
 * afterwards by lerBarrasPendentes. After each wait on the link, a QPointer and fechando() are
 * checked before the window is touched again.
 */
#include "common/massmemory/leitormassa.h"

#include "app/ritmoandamento.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace MemoriaMassa;

namespace {
const QString kFiltro = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
// S, the record size in words, is capped at this value in Command2_Click.
constexpr int kSMaximo = 100;
constexpr int kSFrame = 255;   // the most words a record request can carry
} // namespace

LeitorMassa::LeitorMassa(ProgramState& st, const QString& nome, const QString& titulo, const LinkOptions& opcoes,
                         bool viaPrincipal, Janela janela)
    : Screen(st, nome), viaPrincipal_(viaPrincipal)
{
    // The widgets are built before the link is created.
    montar(titulo, janela);
    criarLink(opcoes);
}

LinkOptions LeitorMassa::opcoesPorta()
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    // Replies are waited for on a timer of 800 ms, and a timeout is reported through the status.
    o.timeoutMs = 800;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    return o;
}

void LeitorMassa::montar(const QString& titulo, Janela janela)
{
    setWindowTitle(titulo);
    // A reader's own window takes the bars into its layout.
    QWidget* central = janela == Janela::Leitor ? new QWidget(this) : static_cast<QWidget*>(this);
    auto barra = [&](QGroupBox*& frame, const char* nomeFrame, const char* titulo, QScrollBar*& sb, const char* nomeSb,
                     QLabel*& data, const char* nomeData, QLabel*& hora, const char* nomeHora) {
        frame = nomear(new QGroupBox(QString::fromLatin1(titulo), central), QString::fromLatin1(nomeFrame));
        data = rotulo(QString::fromLatin1(nomeData), QString(), frame);
        hora = rotulo(QString::fromLatin1(nomeHora), QString(), frame);
        data->setMinimumWidth(70);
        hora->setMinimumWidth(70);
        sb = nomear(new QScrollBar(Qt::Horizontal, frame), QString::fromLatin1(nomeSb));
        // Index 1, the newest record, at the right end: the bar runs right to
        // left, so that its left arrow (and the Left key) goes to older records.
        sb->setLayoutDirection(Qt::RightToLeft);
        // This range holds only until Iniciar sets 1 to indiceMaximo(S); the bar stays disabled
        // until records can be read.
        sb->setRange(1, 100);
        sb->setValue(1);
        sb->setMinimumWidth(260);
        sb->setEnabled(false);
        auto* h = new QHBoxLayout(frame);
        h->addWidget(data);
        h->addWidget(hora);
        h->addWidget(sb, 1);
    };
    // Frame2 holds the Inicio bar and Frame3 the Final bar. They share one builder and differ only
    // in names and captions.
    barra(Frame2, "Frame2", "Inicio", HScroll1, "HScroll1", Label12, "Label12", Label13, "Label13");
    barra(Frame3, "Frame3", "Final", HScroll2, "HScroll2", Label15, "Label15", Label14, "Label14");
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this] { HScroll2_Change(); });
    // A Barras window builds only the two bars; the progress frame, buttons and layout below are
    // left out.
    if (janela == Janela::Barras)
        return;

    Frame1 = nomear(new QGroupBox(QStringLiteral("Andamento"), central), QStringLiteral("Frame1"));
    Label1 = rotulo(QStringLiteral("Label1"), QString(), Frame1);
    Label2 = rotulo(QStringLiteral("Label2"), QString(), Frame1);
    Label1->setMinimumWidth(70);
    Label2->setMinimumWidth(70);
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* h1 = new QHBoxLayout(Frame1);
    h1->addWidget(Label1);
    h1->addWidget(Label2);
    h1->addWidget(ProgressBar1, 1);
    Frame1->setVisible(false);

    Command2 = nomear(new QPushButton(QStringLiteral("Iniciar"), central), QStringLiteral("Command2"));
    Command5 = nomear(new QPushButton(QStringLiteral("Salvar"), central), QStringLiteral("Command5"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    // Salvar is enabled through habilitar once Iniciar has set N.
    Command5->setEnabled(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Command2);
    botoes->addWidget(Command5);
    botoes->addWidget(cmdFch);

    auto* v = new QVBoxLayout(central);
    v->addWidget(Frame2);
    v->addWidget(Frame3);
    v->addWidget(Frame1);
    v->addLayout(botoes);
    setCentralWidget(central);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void LeitorMassa::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Index 1 is the newest record, so a save made before the bars move writes the single record
    // 1.
    Final = 1;
    Inicio = 2;
    // Over the main window's link the port is not opened here.
    if (!viaPrincipal_)
        abrirPorta();
}

void LeitorMassa::descarregar()
{
    // A run stopped by closing keeps the whole lines written.
    if (arquivo_.aberto())
        arquivo_.fechar();
}

std::optional<QByteArray> LeitorMassa::troca(const QString& texto, int n)
{
    if (fechando())
        return std::nullopt;
    // On the main window's link an exchange asked for while another screen's
    // exchange waits (Busy) is refused: the two never mix, and the refused
    // one counts as unanswered. A request refused for its address goes on to
    // RxFr, which fails at once and names the address in panel 1.
    const LinkSerial::TxResult r = link()->TxFr(texto);
    if (r != LinkSerial::TxResult::Sent && r != LinkSerial::TxResult::NotSent
        && r != LinkSerial::TxResult::EnderecoInvalido)
        return std::nullopt;
    // A failed receive, a nonzero link error or a close begun during the wait all return no reply,
    // so callers see only nullopt.
    if (!link()->RxFr(n) || link()->erro() != 0 || fechando())
        return std::nullopt;
    return link()->resposta();
}

bool LeitorMassa::registrosPossiveis() const
{
    // S is capped at kSMaximo when N is set, so in practice this test depends on Iniciar having
    // succeeded.
    return N.has_value() && S <= kSFrame;
}

std::optional<QByteArray> LeitorMassa::lerRegistro(int r, bool repetir)
{
    if (!registrosPossiveis())
        return std::nullopt;
    // P, the record index r and S give the record's address, and the expected reply length follows
    // from S.
    const QString pedido = pedidoRegistro(estado().endereco(), enderecoRegistro(P, r, S), S);
    auto resposta = troca(pedido, bytesRegistro(S));
    // One retry is made, only when the caller asks for it (the save) and not once a close has
    // begun.
    if (!resposta && repetir && !fechando())
        resposta = troca(pedido, bytesRegistro(S));
    return resposta;
}

void LeitorMassa::habilitar(bool livre, bool barras)
{
    Command2->setEnabled(livre);
    Command5->setEnabled(livre && registrosPossiveis());
    HScroll1->setEnabled(barras && registrosPossiveis());
    HScroll2->setEnabled(barras && registrosPossiveis());
}

void LeitorMassa::aviso(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, text(QStringLiteral("Msg082")), this);
}

void LeitorMassa::Command2_Click()
{
    // Re-entry is refused while an exchange runs or the window is closing.
    if (ocupado_ || fechando())
        return;
    // The window can be deleted while the exchange waits; viva then becomes null and the method
    // returns without touching any member.
    const QPointer<LeitorMassa> viva(this);
    ocupado_ = true;
    Command2->setEnabled(false);
    Command5->setEnabled(false);
    const auto info = troca(pedidoInformacao(estado().endereco()), kBytesInformacao);
    if (!viva)
        return;
    // On failure the buttons and bars come back and any queued bar move is read.
    if (!info || fechando()) {
        ocupado_ = false;
        habilitar(true, true);
        lerBarrasPendentes();
        return;
    }
    const Informacao i = Informacao::daResposta(*info);
    N = i.N;
    P = i.P;
    // S is N + 2 words: N = 120 would give 122, so S becomes 100 and N becomes 98.
    S = *N + 2;
    if (S > kSMaximo) {
        S = kSMaximo;
        N = kSMaximo - 2;
    }
    for (QScrollBar* sb : {HScroll1, HScroll2}) {
        // Blocking signals keeps setRange's clamping from firing valueChanged and queuing reads;
        // Inicio and Final are clamped by hand below instead.
        const QSignalBlocker b(sb);
        sb->setRange(1, indiceMaximo(S));
    }
    Inicio = qMin(Inicio, indiceMaximo(S));
    Final = qMin(Final, indiceMaximo(S));
    // The newest record under both bars (read twice).
    R = 1;
    // Each label pair gets its own read, with no retry; a failed read blanks that pair only.
    for (auto [data, hora] : {std::pair{Label12, Label13}, std::pair{Label15, Label14}}) {
        const auto r = lerRegistro(R, false);
        if (!viva || fechando())
            return;
        data->setText(r ? textoData(*r) : QString());
        hora->setText(r ? textoHora(*r) : QString());
    }
    ocupado_ = false;
    habilitar(true, true);
    lerBarrasPendentes();
}

void LeitorMassa::HScroll1_Change()
{
    // The value is stored at once. The read runs now only when nothing else is running; otherwise
    // the running operation serves the queue when it ends.
    Inicio = HScroll1->value();
    pendente_[0] = true;
    if (!ocupado_)
        lerBarrasPendentes();
}

void LeitorMassa::HScroll2_Change()
{
    Final = HScroll2->value();
    pendente_[1] = true;
    if (!ocupado_)
        lerBarrasPendentes();
}

void LeitorMassa::lerBarrasPendentes()
{
    const QPointer<LeitorMassa> viva(this);
    // Bar 0 goes first. A move made while lerBarra waits sets its flag again and is read on a
    // later pass, so each bar's latest position is the one read.
    while (viva && !fechando() && !ocupado_ && (pendente_[0] || pendente_[1])) {
        const int barra = pendente_[0] ? 0 : 1;
        pendente_[barra] = false;
        lerBarra(barra);
    }
}

void LeitorMassa::lerBarra(int barra)
{
    if (!registrosPossiveis())
        return;
    const QPointer<LeitorMassa> viva(this);
    ocupado_ = true;
    // The bars stay live: a move during the read is read afterwards.
    habilitar(false, true);
    // The position is taken from the bar itself, so it is the latest one even if several moves
    // were queued.
    R = barra == 0 ? HScroll1->value() : HScroll2->value();
    const auto r = lerRegistro(R, false);
    // On a close the labels are left as they are and ocupado_ stays true, so no further read
    // starts.
    if (!viva || fechando())
        return;
    QLabel* data = barra == 0 ? Label12 : Label15;
    QLabel* hora = barra == 0 ? Label13 : Label14;
    data->setText(r ? textoData(*r) : QString());
    hora->setText(r ? textoHora(*r) : QString());
    ocupado_ = false;
    habilitar(true, true);
}

void LeitorMassa::Command5_Click()
{
    if (ocupado_ || fechando() || !registrosPossiveis())
        return;
    const QPointer<LeitorMassa> viva(this);
    FileDialogSpec pedido;
    pedido.filter = kFiltro;
    // Index 2 preselects the csv filter.
    pedido.filterIndex = 2;
    pedido.parent = this;
    const auto escolha = DialogService::instance().saveFile(pedido);
    if (!viva || fechando() || !escolha || escolha->path.isEmpty())
        return;   // cancelled: nothing is written
    const QString caminho = escolha->path;
    // The chosen path is shown in a message box before any record is read.
    DialogService::instance().msgBox(caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!viva || fechando())
        return;

    ocupado_ = true;
    habilitar(false, false);
    // Captured by reference, it hides the progress frame, clears ocupado_ and, unless closing,
    // re-enables the controls and reads any queued bar move.
    auto terminar = [&] {
        if (!viva)
            return;
        Frame1->setVisible(false);
        ocupado_ = false;
        if (!fechando()) {
            habilitar(true, true);
            lerBarrasPendentes();
        }
    };

    // What the header needs first: without it no file is made.
    const auto cabecalho = lerCabecalho();
    if (!viva)
        return;
    if (!cabecalho || fechando()) {
        terminar();
        return;
    }

    QString erro;
    // A failed create or header discards the file and reports the path, with the error text when
    // one was given.
    if (!arquivo_.criar(caminho, &erro) || !arquivo_.cabecalho(cabecalho->nomes, cabecalho->unidades, cabecalho->zonaUnidades)) {
        arquivo_.descartar();
        aviso(QStringLiteral("Não foi possível gravar o arquivo ") + caminho
              + (erro.isEmpty() ? QString() : QStringLiteral("\n") + erro));
        terminar();
        return;
    }

    bool gravou = true;
    // Only Inicio above Final reads records. Inicio 5 and Final 2 write records 4, 3 and 2, the
    // oldest first, and the progress bar runs from 0 to 3. Otherwise the file holds the header
    // alone.
    if (Inicio > Final) {
        Frame1->setVisible(true);
        R = Inicio;
        ProgressBar1->setRange(0, Inicio - Final);
        ProgressBar1->setValue(0);
        int salvos = 0;
        RitmoAndamento ritmo;
        do {
            --R;
            const auto r = lerRegistro(R, true);
            if (!viva)
                return;
            // A close ends the loop, but the file is still closed below so the lines already
            // written are kept.
            if (fechando())
                break;
            if (!r) {
                // A failed read closes the file with the records saved so far and reports the
                // record number and the count, unless the link has already reported a refused
                // port.
                arquivo_.fechar();
                if (!link()->avisarPortaRecusada())
                    aviso(text(QStringLiteral("Msg044")) + QStringLiteral("\nRegistro ") + QString::number(R)
                          + QStringLiteral("\nRegistros salvos: ") + QString::number(salvos));
                terminar();
                return;
            }
            // A failed write stops the loop; it is reported after the file is closed.
            if (!arquivo_.registro(camposRegistro(*r))) {
                gravou = false;
                break;
            }
            ++salvos;
            // ritmo decides when the progress bar and labels update, and it is told whether this
            // is the last record.
            if (ritmo.devido(R <= Final)) {
                ProgressBar1->setValue(salvos);
                Label1->setText(textoData(*r));
                Label2->setText(textoHora(*r));
            }
        } while (R > Final);
    }
    // A failure while closing also counts as a failed save, and erro carries its message.
    if (arquivo_.aberto() && !arquivo_.fechar(&erro))
        gravou = false;
    if (!gravou && viva && !fechando())
        aviso(QStringLiteral("Não foi possível gravar o arquivo ") + caminho
              + (erro.isEmpty() ? QString() : QStringLiteral("\n") + erro));
    terminar();
}
