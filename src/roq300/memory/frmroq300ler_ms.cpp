/*
 * Drives the mass memory reading screen in three steps. Command2_Click reads the status, sets both
 * scroll bar ranges from it and shows the date and time of position 1. Moving a bar reads and
 * shows the record it points at. Command5_Click reads the scale and the variable list, checks them
 * against the status, then writes the records from posInicio_ - 1 down to posFinal_ into a file.
 * ocupado_ keeps these link exchanges one at a time: atualizar disables the controls while it is
 * set, and bar moves that arrive meanwhile are parked in pendente_. After each blocking link call,
 * fechando() is checked so that a closing screen's widgets are left alone.
 */
#include "roq300/memory/frmroq300ler_ms.h"

#include "app/ritmoandamento.h"

#include "app/controles.h"
#include "app/massmemory/massmemoryfile.h"
#include "platform/dialogs.h"
#include "platform/locale.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using namespace RegistroMS;

namespace {
// The link timeout, in milliseconds, for every exchange of this screen; the constructor sets it.
constexpr int kTimeoutMs = 800;

// Builds a disabled bar with range 0..1 and value 1, used until a status gives the real range; a
// page click moves 100 positions.
QScrollBar* barra(const QString& nome, QWidget* pai)
{
    auto* b = nomear(new QScrollBar(Qt::Horizontal, pai), nome);
    // Position 1, the newest record, at the right end.
    b->setInvertedAppearance(true);
    // Inverts keys and wheel along with the look, so moving towards the right end still moves
    // towards position 1.
    b->setInvertedControls(true);
    b->setRange(0, 1);
    b->setValue(1);
    b->setSingleStep(1);
    b->setPageStep(100);
    b->setEnabled(false);
    b->setMinimumWidth(300);
    return b;
}
} // namespace

// Builds the widgets, then creates the link with CRC checking off and timeouts reported on the
// status line.
frmROQ300Ler_MS::frmROQ300Ler_MS(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Ler_MS"))
{
    setWindowTitle(QStringLiteral("Ler Memoria de Massa"));
    auto* central = new QWidget(this);
    Command2 = nomear(new QPushButton(QStringLiteral("Iniciar"), central), QStringLiteral("Command2"));
    Command5 = nomear(new QPushButton(QStringLiteral("Salvar"), central), QStringLiteral("Command5"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    Command5->setEnabled(false);

    // Builds one group box with its bar across the top row and the date and time labels under it,
    // and fills the caller's bar and label pointers.
    auto quadro = [&](const QString& nome, const QString& titulo, QScrollBar*& b, const QString& nb, QLabel*& d,
                      const QString& nd, QLabel*& h, const QString& nh) {
        auto* f = nomear(new QGroupBox(titulo, central), nome);
        b = barra(nb, f);
        d = nomear(new QLabel(f), nd);
        h = nomear(new QLabel(f), nh);
        auto* l = new QGridLayout(f);
        l->addWidget(b, 0, 0, 1, 2);
        l->addWidget(d, 1, 0);
        l->addWidget(h, 1, 1);
        return f;
    };
    Frame2 = quadro(QStringLiteral("Frame2"), QStringLiteral("Inicio"), HScroll1, QStringLiteral("HScroll1"), Label12,
                    QStringLiteral("Label12"), Label13, QStringLiteral("Label13"));
    Frame3 = quadro(QStringLiteral("Frame3"), QStringLiteral("Final"), HScroll2, QStringLiteral("HScroll2"), Label15,
                    QStringLiteral("Label15"), Label14, QStringLiteral("Label14"));

    Frame1 = nomear(new QGroupBox(QStringLiteral("Andamento"), central), QStringLiteral("Frame1"));
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    Label1 = nomear(new QLabel(Frame1), QStringLiteral("Label1"));
    Label2 = nomear(new QLabel(Frame1), QStringLiteral("Label2"));
    auto* la = new QGridLayout(Frame1);
    la->addWidget(ProgressBar1, 0, 0, 1, 2);
    la->addWidget(Label1, 1, 0);
    la->addWidget(Label2, 1, 1);
    Frame1->setVisible(false);

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame2);
    lay->addWidget(Frame3);
    lay->addWidget(Frame1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Command2, Command5, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    // Both bars share one handler; the Barra value tells which bar moved.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll_Change(Barra::Inicio); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this] { HScroll_Change(Barra::Final); });

    LinkOptions o;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
}

// Makes the start directory current, then opens the port.
void frmROQ300Ler_MS::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    abrirPorta();
}

// Salvar and the bars also need a status; every control is off while a read runs or the screen
// closes.
void frmROQ300Ler_MS::atualizar()
{
    const bool livre = !ocupado_ && !fechando();
    Command2->setEnabled(livre);
    Command5->setEnabled(livre && status_.has_value());
    HScroll1->setEnabled(livre && status_.has_value());
    HScroll2->setEnabled(livre && status_.has_value());
}

// The address comes from the status pointer P, the position k and the record length L. Before any
// status, pointer 0 and the default length 4 from TamRegMS are used. The reply is cut to the
// record's byte count.
std::optional<QByteArray> frmROQ300Ler_MS::lerRegistro(int k)
{
    const int L = TamRegMS();
    const int a = enderecoPosicao(status_ ? status_->P : 0, k, L);
    if (!link()->TxRx(pedidoRegistro(estado().endereco(), a, L), bytesRegistro(L)))
        return std::nullopt;
    return link()->resposta().left(bytesRegistro(L));
}

// A failed read clears both labels, so they never show an older record under a new position.
void frmROQ300Ler_MS::mostrarRegistro(Barra b, int k)
{
    QLabel* d = b == Barra::Inicio ? Label12 : Label15;
    QLabel* h = b == Barra::Inicio ? Label13 : Label14;
    const auto r = lerRegistro(k);
    // The read blocks, so the screen may have started closing meanwhile.
    if (fechando())
        return;
    if (!r) {
        d->clear();
        h->clear();
        return;
    }
    const Carimbo c = carimbo(palavrasTempo(*r));
    d->setText(c.data);
    h->setText(c.hora);
}

frmROQ300Ler_MS::Fim frmROQ300Ler_MS::Command2_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    ocupado_ = true;
    atualizar();
    const bool ok = link()->TxRx(pedidoStatus(estado().endereco()), kBytesStatus);
    if (fechando())
        return Fim::Fechada;
    if (ok)
        status_ = Status::daResposta(link()->resposta());
    if (!status_) {
        ocupado_ = false;
        atualizar();
        return Fim::Falhou;
    }
    const int L = status_->L();
    for (QScrollBar* b : {HScroll1, HScroll2}) {
        // Changing the range can clamp the value and emit valueChanged, which would queue a read;
        // the blocker prevents that. The range is at least 1..1 even when posicaoMaxima gives 0 or
        // less.
        const QSignalBlocker bloqueio(b);
        b->setRange(1, qMax(1, posicaoMaxima(L)));
    }
    mostrarRegistro(Barra::Inicio, 1);
    if (fechando())
        return Fim::Fechada;
    mostrarRegistro(Barra::Final, 1);
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    // Feito only when this click's own status read succeeded; with an older kept status the bars
    // are still set up, but the result is Falhou.
    return ok ? Fim::Feito : Fim::Falhou;
}

void frmROQ300Ler_MS::HScroll_Change(Barra b)
{
    const int i = b == Barra::Inicio ? 0 : 1;
    // While busy, a move is only flagged; the running loop, or the end of another bar's loop,
    // reads it later.
    if (ocupado_) {
        pendente_[i] = true;
        return;
    }
    if (!status_)
        return;
    ocupado_ = true;
    atualizar();
    // A bar moved again during the read is read once more for its last value.
    do {
        pendente_[i] = false;
        const int k = (b == Barra::Inicio ? HScroll1 : HScroll2)->value();
        (b == Barra::Inicio ? posInicio_ : posFinal_) = k;
        mostrarRegistro(b, k);
        if (fechando())
            return;
    } while (pendente_[i]);
    ocupado_ = false;
    atualizar();
    // A move of the other bar that arrived during this loop is served now by a recursive call,
    // since ocupado_ is false again.
    const int outro = 1 - i;
    if (pendente_[outro]) {
        pendente_[outro] = false;
        HScroll_Change(outro == 0 ? Barra::Inicio : Barra::Final);
    }
}

frmROQ300Ler_MS::Fim frmROQ300Ler_MS::Command5_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    if (!status_)
        return Fim::Recusado;
    DialogService& dlg = DialogService::instance();
    FileDialogSpec pedido;
    pedido.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    // Index 2 picks the second description/pattern pair of the filter, the CSV one.
    pedido.filterIndex = 2;
    pedido.parent = this;
    const auto escolha = dlg.saveFile(pedido);
    if (!escolha || escolha->path.isEmpty())
        return Fim::Cancelado;
    const QString caminho = escolha->path;
    // The chosen path is shown before anything is read from the instrument.
    dlg.msgBox(caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (fechando())
        return Fim::Fechada;

    ocupado_ = true;
    atualizar();
    // The common exit: it clears the busy and export flags and hides the progress, unless the
    // screen is closing.
    const auto terminar = [this](Fim f) {
        if (!fechando()) {
            ocupado_ = false;
            exportando_ = false;
            ProgressBar1->setVisible(false);
            Frame1->setVisible(false);
            atualizar();
        }
        return f;
    };
    // Shows the warning, then leaves through terminar with Recusado.
    const auto recusar = [&](const QString& texto) {
        dlg.msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QString(), this);
        return terminar(Fim::Recusado);
    };
    const int a = estado().endereco();

    // The scale and the list first: no file is made on values that were not read.
    if (!link()->TxRx(pedidoEscala(a), kBytesEscala))
        return fechando() ? Fim::Fechada
                          : recusar(QStringLiteral("A escala do instrumento não foi lida. Nenhum arquivo foi gravado."));
    escala_.aplicar(link()->resposta());
    // The scale's cpEng is also kept in the program state.
    estado().gCpEng = escala_.cpEng;
    if (!link()->TxRx(pedidoLista(a), kBytesLista))
        return fechando() ? Fim::Fechada
                          : recusar(QStringLiteral("A lista de variáveis do instrumento não foi lida. Nenhum arquivo foi gravado."));
    QString erro;
    const auto cols = colunas(link()->resposta(), &erro);
    if (!cols)
        return recusar(erro + QStringLiteral(" Nenhum arquivo foi gravado."));
    // The words taken by the columns must equal N from the status; otherwise each record would be
    // split into fields at the wrong places.
    if (palavrasColunas(*cols) != status_->N)
        return recusar(QStringLiteral("A lista de variáveis ocupa %1 palavras e os registros têm %2. Nenhum arquivo foi gravado.")
                           .arg(palavrasColunas(*cols))
                           .arg(status_->N));

    MassMemoryFile arquivo;
    if (!arquivo.criar(caminho, &erro))
        return recusar(QStringLiteral("Não foi possível criar o arquivo %1. %2").arg(caminho, erro).trimmed());
    // Set only once the file exists; Exportando() reports it.
    exportando_ = true;
    arquivo.cabecalho(nomes(*cols), unidades(*cols, escala_));
    // Numbers in the rows use the user locale's decimal separator.
    const QChar sepDecimal = decimalSeparatorOf(userLocale());

    // With Inicio not above Final, no rows are written and the file keeps only its header.
    // Example: Inicio 10 and Final 3 give k = 9 down to 3, seven rows, and a progress range of 7.
    if (posInicio_ > posFinal_) {
        Frame1->setVisible(true);
        ProgressBar1->setRange(0, posInicio_ - posFinal_);
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        int contador = 0;
        RitmoAndamento ritmo;
        // Position 1 is the newest record, so counting k down writes the oldest record first.
        for (int k = posInicio_ - 1; k >= posFinal_; --k) {
            const auto r = lerRegistro(k);
            if (fechando())
                return Fim::Fechada;
            if (!r) {
                // The file is closed, keeping the rows written before the failed record.
                arquivo.fechar();
                dlg.msgBox(QStringLiteral("O registro da posição %1 não foi lido: o arquivo %2 está incompleto.")
                               .arg(k)
                               .arg(caminho),
                           MsgButtons::OK, MsgIcon::Exclamation, QString(), this);
                return terminar(Fim::Falhou);
            }
            const QStringList campos = linha(*cols, *r, escala_, sepDecimal);
            arquivo.registro(campos);
            ++contador;
            // The progress value and the first two fields of the row are shown only when the pacer
            // says so; the last row passes true.
            if (ritmo.devido(k == posFinal_)) {
                ProgressBar1->setValue(contador);
                Label1->setText(campos.value(0));
                Label2->setText(campos.value(1));
            }
        }
    }
    // Write errors are reported when the file is closed.
    if (!arquivo.fechar(&erro)) {
        dlg.msgBox(QStringLiteral("O arquivo %1 não pôde ser gravado. %2").arg(caminho, erro).trimmed(), MsgButtons::OK,
                   MsgIcon::Exclamation, QString(), this);
        return terminar(Fim::Falhou);
    }
    return terminar(Fim::Feito);
}
