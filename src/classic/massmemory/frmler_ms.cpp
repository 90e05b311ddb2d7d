/*
 * Reads a device's mass memory for one of four models, on top of the shared LeitorMassa reader
 * with its link, bars and record reads. The model buttons only set `modelo`, which numeracao(),
 * layout() and the list request consult at each later exchange. "Ler Info" runs Header, which
 * reads the scales and the list and puts the header text into `leitura`. It then sends the
 * information request that sets N, P, S and the bar ranges, and the record buttons depend on that
 * through registrosPossiveis(). Every exchange handler sets ocupado_, disables the controls,
 * re-checks after each exchange that the window still exists and is not closing, then re-enables
 * the controls and calls lerBarrasPendentes().
 */
#include "classic/massmemory/frmler_ms.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace MemoriaMassa;

namespace {
// Reply length given to troca by both list requests: the one in Header and the one in
// Command5_Click.
constexpr int kBytesLista = 37;
// The text box breaks lines itself: the read-out's CR LF becomes a line break.
QString paraTela(QString t)
{
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
// Indexed by the Option2 button index, so button 2 (ROQ_300) gives "ROQ300", the value `modelo`
// starts with; numeracao(), layout(), Header and Command2_Click compare against these strings.
const char* const kModelos[] = {"KAV", "ROQ", "ROQ300", "SOV144"};
} // namespace

// HScroll1, HScroll2, Frame2 and Frame3 are used but not created here; the LeitorMassa base is
// fully built before this body runs.
frmLer_MS::frmLer_MS(ProgramState& st)
    : LeitorMassa(st, QStringLiteral("frmLer_MS"), QStringLiteral("Ler Memoria de Massa KAV144"), opcoesPorta(), false,
                  Janela::Barras)
{
    auto* central = new QWidget(this);

    Frame4 = nomear(new QGroupBox(QString(), central), QStringLiteral("Frame4"));
    auto* h4 = new QHBoxLayout(Frame4);
    const char* const legendas[] = {"KAV_144", "ROQ_60", "ROQ_300", "SOV_144"};
    for (int i = 0; i < 4; ++i) {
        Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(legendas[i]), Frame4);
        h4->addWidget(Option2[std::size_t(i)]);
        // The lambda captures the index, so each button reports its own model, and only the button
        // turning on acts. The connection is made before the default is checked, so that check
        // runs Option2_Click(2) as well.
        connect(Option2[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option2_Click(i);
        });
    }
    // The model in effect when the screen opens.
    Option2[2]->setChecked(true);

    Command2 = nomear(new QPushButton(QStringLiteral("Ler Info"), central), QStringLiteral("Command2"));

    Frame1 = nomear(new QGroupBox(QStringLiteral("Informações"), central), QStringLiteral("Frame1"));
    auto* g1 = new QGridLayout(Frame1);
    const char* const titulos[] = {"Nr. Var. T ", "Endereço", "End H", "End L"};
    for (int c = 0; c < 4; ++c)
        g1->addWidget(rotulo(QStringLiteral("Label%1").arg(8 + c), QString::fromUtf8(titulos[c]), Frame1), 0, c);
    // Index 0 of Label stays null; only 1 to 7 are filled.
    for (int k = 1; k <= 7; ++k) {
        Label[std::size_t(k)] = rotulo(QStringLiteral("Label%1").arg(k), QString(), Frame1);
        Label[std::size_t(k)]->setMinimumWidth(50);
    }
    // Row 1 shows N, P and the address high and low parts in decimal, as set in Command2_Click;
    // row 2 leaves column 0 empty and shows P and the two address parts in hexadecimal.
    g1->addWidget(Label[1], 1, 0);
    g1->addWidget(Label[2], 1, 1);
    g1->addWidget(Label[3], 1, 2);
    g1->addWidget(Label[4], 1, 3);
    g1->addWidget(Label[5], 2, 1);
    g1->addWidget(Label[6], 2, 2);
    g1->addWidget(Label[7], 2, 3);

    // This view draws its bars inverted, index 1 at the right end, and narrower.
    for (QScrollBar* sb : {HScroll1, HScroll2}) {
        sb->setLayoutDirection(Qt::LeftToRight);
        sb->setInvertedAppearance(true);
        sb->setMinimumWidth(220);
    }

    Command3 = nomear(new QPushButton(QStringLiteral("<<"), central), QStringLiteral("Command3"));
    Command4 = nomear(new QPushButton(QStringLiteral(">>"), central), QStringLiteral("Command4"));
    const char* const vistas[] = {"Dec", "HEX", "Valor"};
    auto* hv = new QHBoxLayout;
    hv->addWidget(Command3);
    hv->addWidget(Command4);
    // The group keeps the three view buttons mutually exclusive. None is checked at start, so "Ler
    // MmMS" appends nothing until a view is chosen.
    auto* grupo = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, QString::fromLatin1(vistas[i]), central);
        grupo->addButton(Option1[std::size_t(i)]);
        hv->addWidget(Option1[std::size_t(i)]);
    }
    Command1 = nomear(new QPushButton(QStringLiteral("Ler MmMS"), central), QStringLiteral("Command1"));
    Command6 = nomear(new QPushButton(QStringLiteral("Ler Flash"), central), QStringLiteral("Command6"));
    Command7 = nomear(new QPushButton(QStringLiteral("Rst Memoria"), central), QStringLiteral("Command7"));
    Command5 = nomear(new QPushButton(QStringLiteral("Salvar"), central), QStringLiteral("Command5"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    hv->addWidget(Command1);

    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setMinimumSize(640, 220);
    ProgressBar1 = nomear(new QProgressBar(central), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(Frame4);
    topo->addWidget(Command2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Command6);
    botoes->addWidget(Command7);
    botoes->addWidget(Command5);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    auto* v = new QVBoxLayout(central);
    v->addLayout(topo);
    v->addWidget(Frame1);
    v->addWidget(Frame2);
    v->addWidget(Frame3);
    v->addLayout(hv);
    v->addWidget(Text1, 1);
    v->addWidget(ProgressBar1);
    v->addLayout(botoes);
    setCentralWidget(central);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    // Before any "Ler Info", registrosPossiveis() decides whether the record buttons and bars
    // start enabled.
    habilitar(true, true);
}

void frmLer_MS::carregar()
{
    // Each load restarts at record index 0 before the base does its own loading.
    R = 0;
    LeitorMassa::carregar();
}

Numeracao frmLer_MS::numeracao() const
{
    // Only the KAV model lists codes in the even numbering; the other three use the classic one.
    return modelo == QLatin1String("KAV") ? Numeracao::Par : Numeracao::Classica;
}

TextoTeste::Layout frmLer_MS::layout() const
{
    // Only ROQ300 records start with four time words; the others start with date and time.
    return modelo == QLatin1String("ROQ300") ? TextoTeste::Layout::QuatroPalavras : TextoTeste::Layout::Classico;
}

void frmLer_MS::habilitar(bool livre, bool barras)
{
    // Buttons that exchange without needing the ring geometry follow `livre` alone; the ones that
    // address records also need registrosPossiveis(), and the bars need it together with `barras`.
    const bool registros = registrosPossiveis();
    for (QPushButton* b : {Command2, Command7, Command5})
        b->setEnabled(livre);
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command3, Command4, Command6})
        w->setEnabled(livre && registros);
    for (QScrollBar* sb : {HScroll1, HScroll2})
        sb->setEnabled(barras && registros);
    for (QRadioButton* o : Option2)
        o->setEnabled(livre);
}

void frmLer_MS::Option2_Click(int i)
{
    // An index outside 0 to 3 is ignored, so the model stays as it was.
    if (i >= 0 && i < 4)
        modelo = QString::fromLatin1(kModelos[i]);
}

bool frmLer_MS::Header()
{
    // viva turns null if the window is destroyed during an exchange, so every step after an
    // exchange checks it before touching members.
    const QPointer<frmLer_MS> viva(this);
    auto t = [this](const QString& texto, int n) { return troca(texto, n); };
    if (!lerEscala(t, estado().endereco(), FormatoEscala::Registro94, escala, estado().gCpEng) || !viva || fechando())
        return false;
    // ROQ300 and SOV144 share one list request, and the other two models share the other.
    const bool memoria = modelo == QLatin1String("ROQ300") || modelo == QLatin1String("SOV144");
    const QString pedido = conv::str(estado().endereco())
        + (memoria ? QStringLiteral(",67,03,175,00,32") : QStringLiteral(",66,66,111,00,32"));
    const auto r = troca(pedido, kBytesLista);
    if (!viva || !r || fechando())
        return false;
    // The 32 bytes hold the count and 31 codes, or a byte before them and 30.
    lista = memoria ? ListaLida::daResposta(*r, 4, 30) : ListaLida::daResposta(*r, 3, 31);
    // `leitura` is replaced, not appended to, so each Header call starts the read-out over with
    // the names and units lines.
    leitura = TextoTeste::cabecalho(lista, numeracao(), layout(), escala, nomes);
    return true;
}

void frmLer_MS::Command2_Click()
{
    if (ocupado_ || fechando())
        return;
    const QPointer<frmLer_MS> viva(this);
    ocupado_ = true;
    habilitar(false, false);
    // Its result is not checked; the information request follows either way.
    Header();
    if (!viva || fechando())
        return;
    // The current record goes back to index 0 whenever the geometry is re-read.
    R = 0;
    const auto info = troca(pedidoInformacao(estado().endereco()), kBytesInformacao);
    if (!viva || fechando())
        return;
    if (info) {
        // When the request fails, N, P and the labels keep their previous values.
        const Informacao i = Informacao::daResposta(*info);
        N = i.N;
        P = i.P;
        Label[1]->setText(QString::number(i.N));
        Label[2]->setText(QString::number(i.P));
        Label[3]->setText(QString::number(i.enderecoAlto()));
        Label[4]->setText(QString::number(i.enderecoBaixo()));
        Label[5]->setText(QString::number(i.P, 16).toUpper());
        Label[6]->setText(QString::number(i.enderecoAlto(), 16).toUpper());
        Label[7]->setText(QString::number(i.enderecoBaixo(), 16).toUpper());
    }
    // The record size follows the model in effect, from the last good N.
    if (N)
        S = *N + (modelo == QLatin1String("ROQ300") ? 4 : 2);
    if (registrosPossiveis()) {
        for (QScrollBar* sb : {HScroll1, HScroll2}) {
            // The blocker keeps the range change, and any clamping of the bar's value that it
            // causes, from emitting the bar's signals.
            const QSignalBlocker b(sb);
            sb->setRange(1, indiceMaximo(S));
        }
        // Inicio and Final take the bar values as they stand under the new range.
        Inicio = HScroll1->value();
        Final = HScroll2->value();
    }
    ocupado_ = false;
    habilitar(true, true);
    lerBarrasPendentes();
}

void frmLer_MS::Command3_Click()
{
    // On the inverted bars a higher index lies further left, so "<<" increments R, capped at
    // indiceMaximo(S).
    if (registrosPossiveis())
        R = qMin(R + 1, indiceMaximo(S));
}

void frmLer_MS::Command4_Click()
{
    // ">>" moves toward index 0 and never passes it.
    if (registrosPossiveis())
        R = qMax(R - 1, 0);
}

void frmLer_MS::Command1_Click()
{
    if (ocupado_ || fechando() || !registrosPossiveis())
        return;
    const QPointer<frmLer_MS> viva(this);
    ocupado_ = true;
    habilitar(false, false);
    // The address comes from the same R as the read, so the line is labelled with that record's
    // word address.
    const int a = enderecoRegistro(P, R, S);
    const auto r = lerRegistro(R, false);
    if (!viva || fechando())
        return;
    if (r) {
        QString linha;
        if (Option1[0]->isChecked() || Option1[1]->isChecked())
            linha = TextoTeste::vistaBytes(a, *r, S, Option1[1]->isChecked());
        else if (Option1[2]->isChecked())
            linha = TextoTeste::linhaRegistro(a, *r, lista, S, layout(), numeracao(), escala, true);
        if (!linha.isEmpty()) {
            // Moving the cursor to the end first makes the line go after the existing text,
            // wherever the user left the cursor.
            Text1->moveCursor(QTextCursor::End);
            Text1->insertPlainText(paraTela(linha));
        }
    }
    ocupado_ = false;
    habilitar(true, true);
    lerBarrasPendentes();
}

void frmLer_MS::Command6_Click()
{
    if (ocupado_ || fechando() || !registrosPossiveis())
        return;
    const QPointer<frmLer_MS> viva(this);
    ocupado_ = true;
    habilitar(false, false);
    // Captured by reference, it checks viva before touching ProgressBar1. While closing, it only
    // clears the busy state and leaves the controls disabled.
    auto terminar = [&] {
        if (!viva)
            return;
        ProgressBar1->setVisible(false);
        ocupado_ = false;
        if (!fechando()) {
            habilitar(true, true);
            lerBarrasPendentes();
        }
    };
    // Header is read again so that `leitura` starts fresh, with the current model's names and
    // units ahead of the record lines.
    if (!Header() || !viva || fechando()) {
        terminar();
        return;
    }
    // The range is read downward from Inicio, so Inicio must be the larger index.
    if (Inicio <= Final) {
        DialogService::instance().msgBox(QStringLiteral("Inicio <= Final\rAjustrar o Scroll Bar de Inicio e de Final"),
                                         MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        terminar();
        return;
    }
    // R is decremented before each read, so records Inicio - 1 down to Final are read. With Inicio
    // 10 and Final 5 that is records 9, 8, 7, 6 and 5: five reads, which is the bar's maximum,
    // Inicio - Final.
    R = Inicio;
    ProgressBar1->setRange(0, Inicio - Final);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    int lidos = 0;
    do {
        --R;
        const int a = enderecoRegistro(P, R, S);
        const auto r = lerRegistro(R, true);
        if (!viva)
            return;
        // A close during the loop stops the reading, and the check after the loop then skips
        // updating the text.
        if (fechando())
            break;
        if (!r) {
            // The lines read before the failing record are shown. The message, which gives that
            // record and the count read so far, is skipped when avisarPortaRecusada() returns
            // true.
            Text1->setPlainText(paraTela(leitura));
            if (!link()->avisarPortaRecusada())
                DialogService::instance().msgBox(text(QStringLiteral("Msg044")) + QStringLiteral("\nRegistro ")
                                                     + QString::number(R) + QStringLiteral("\nRegistros lidos: ")
                                                     + QString::number(lidos),
                                                 MsgButtons::OK, MsgIcon::Exclamation, text(QStringLiteral("Msg082")),
                                                 this);
            terminar();
            return;
        }
        leitura += TextoTeste::linhaRegistro(a, *r, lista, S, layout(), numeracao(), escala);
        ++lidos;
        ProgressBar1->setValue(lidos);
    } while (R > Final);
    // The text is replaced in full by the accumulated read-out, with the header lines first.
    if (viva && !fechando())
        Text1->setPlainText(paraTela(leitura));
    terminar();
}

void frmLer_MS::Command7_Click()
{
    if (ocupado_ || fechando())
        return;
    const QPointer<frmLer_MS> viva(this);
    ocupado_ = true;
    habilitar(false, false);
    // The reply is not examined; only the window's survival is checked afterward.
    troca(pedidoReset(estado().endereco()), kBytesReset);
    if (!viva || fechando())
        return;
    ocupado_ = false;
    habilitar(true, true);
    lerBarrasPendentes();
}

void frmLer_MS::Command5_Click()
{
    if (ocupado_ || fechando())
        return;
    const QPointer<frmLer_MS> viva(this);
    ocupado_ = true;
    habilitar(false, false);
    // This request, and the count at byte 3 with up to 31 codes, are used for every model. The
    // result replaces the `lista` that record values are decoded with.
    const auto r = troca(conv::str(estado().endereco()) + QStringLiteral(",66,66,111,00,32"), kBytesLista);
    if (!viva || fechando())
        return;
    if (r) {
        lista = ListaLida::daResposta(*r, 3, 31);
        // The names line replaces the text and ends without CR LF.
        Text1->setPlainText(paraTela(TextoTeste::listaNomes(lista, numeracao(), nomes)));
    }
    ocupado_ = false;
    habilitar(true, true);
    lerBarrasPendentes();
}
