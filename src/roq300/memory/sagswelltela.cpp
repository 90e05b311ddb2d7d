/*
 * Implements the shared screen of the sag/swell readers and its two families. SagSwellTela owns
 * the listing (Combo1 chooses what Text1 shows), the serial link and a busy flag. Every action
 * that talks to the instrument brackets its work with comecar and terminar, which disable and
 * re-enable the buttons registered through botoesDeAcao. Requests are text frames built from the
 * shared address, sent with TxRx and read back from resposta. SagSwellTelaFlash reads the whole
 * event memory in chunks and hands the records to the subclass's gravarLeitura; SagSwellTelaBloco
 * reads single blocks, recent records and the pointer, while abrirEventos decodes an opened file
 * and relists it through Sel_F.
 */
#include "roq300/memory/sagswelltela.h"

#include "app/controles.h"
#include "core/valor.h"
#include "platform/caixatexto.h"
#include "platform/dialogs.h"
#include "platform/locale.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextCursor>
#include <cmath>

using controles::nomear;
using namespace SagSwell;

namespace {
constexpr int kTimeoutMs = 800;
constexpr int kPalavrasPedido = 120;
const QString kErroAcesso = QStringLiteral("Path/File acess error");

QString pedido(int a, const char* resto)
{
    // The address comes before the rest of the frame: pedido(5, ",65,12,00,") gives "5,65,12,00,".
    return QString::number(a) + QString::fromLatin1(resto);
}

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    return nomear(new QPushButton(texto, pai), nome);
}
} // namespace

// ------------------------------------------------------------------ listing

SagSwellTela::SagSwellTela(ProgramState& st, const QString& nome, const QStringList& itens, const QString& filtro,
                           const QString& abrir)
    : Screen(st, nome), filtro_(filtro), itens_(itens)
{
    setWindowTitle(QStringLiteral("Ler Sag Swell  ROQ300"));
    auto* central = new QWidget(this);
    Command4 = botao(QStringLiteral("Command4"), abrir, central);
    Combo1 = nomear(new QComboBox(central), QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(8);
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops of eight characters: a listed event or a raw record fits a line.
    Text1->setTabStopDistance(QFontMetricsF(Text1->font()).horizontalAdvance(QLatin1Char('0')) * 8);
    Text1->setMinimumSize(760, 240);
    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"), central);

    topo_ = new QVBoxLayout;
    auto* meio = new QHBoxLayout;
    meio->addWidget(Command4);
    meio->addWidget(Combo1);
    meio->addStretch();
    meio->addWidget(cmdFch);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(topo_);
    lay->addLayout(meio);
    lay->addWidget(Text1, 1);
    setCentralWidget(central);

    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    // Filling the combo in carregar fires this signal, but carregada_ stays false until a file has
    // been opened, so nothing is listed before that.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] {
        if (carregada_)
            Sel_F();
    });

    LinkOptions o;
    // Replies are not CRC-checked, timeouts are reported in the status, and the timeout is 800 ms.
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
}

void SagSwellTela::carregar()
{
    // Relative paths then resolve against the start directory kept in the program state.
    QDir::setCurrent(estado().gDirInicial);
    Combo1->addItems(itens_);
    Combo1->setCurrentIndex(0);
    abrirPorta();
}

void SagSwellTela::descarregar()
{
    QDir::setCurrent(estado().gDirInicial);
}

void SagSwellTela::botoesDeAcao(std::initializer_list<QPushButton*> b)
{
    botoes_.insert(botoes_.end(), b.begin(), b.end());
}

void SagSwellTela::atualizar()
{
    // While the screen is closing, every registered action button is disabled and Command4 is left
    // as it is.
    const bool livre = !ocupado_ && !fechando();
    if (!fechando())
        Command4->setEnabled(livre);
    for (QPushButton* b : botoes_)
        b->setEnabled(livre);
}

bool SagSwellTela::comecar()
{
    // A second action while one is running is refused, and its caller returns Ocupado.
    if (ocupado_)
        return false;
    ocupado_ = true;
    atualizar();
    return true;
}

SagSwellTela::Fim SagSwellTela::terminar(Fim f)
{
    // During closing the busy flag stays set, so nothing can start again, and the widgets are left
    // untouched.
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return f;
}

void SagSwellTela::semResposta()
{
    // When avisarPortaRecusada returns true, the generic no-reply message is skipped.
    if (link()->avisarPortaRecusada())
        return;
    DialogService::instance().msgBox(estado().texto(QStringLiteral("Msg044")), MsgButtons::OK, MsgIcon::Critical,
                                     estado().texto(QStringLiteral("Msg082")), this);
}

void SagSwellTela::erroAcesso(const QString& caminho)
{
    DialogService::instance().msgBox(caminho.isEmpty() ? kErroAcesso : messageNamingFile(kErroAcesso, caminho),
                                     MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
}

void SagSwellTela::aviso(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QString(), this);
}

std::optional<QString> SagSwellTela::dialogo(bool salvar)
{
    FileDialogSpec p;
    p.filter = filtro_;
    p.filterIndex = 2;
    p.parent = this;
    const auto c = salvar ? DialogService::instance().saveFile(p) : DialogService::instance().openFile(p);
    // Cancelling, or a dialog that returns an empty path, gives nothing.
    if (!c || c->path.isEmpty())
        return std::nullopt;
    return c->path;
}

std::optional<QByteArray> SagSwellTela::lerEscala(int envios)
{
    const int a = estado().endereco();
    bool ok = false;
    // Makes up to `envios` tries, stopping at the first reply or when the screen starts closing.
    for (int i = 0; i < envios && !ok && !fechando(); ++i)
        ok = link()->TxRx(pedido(a, ",03,00,77,00,20"), 45);
    if (!ok)
        return std::nullopt;
    return link()->resposta().left(44);
}

std::optional<SagSwellTela::EscalaPonteiro> SagSwellTela::lerEscalaPonteiro(int envios)
{
    const auto escala = lerEscala(envios);
    if (!escala)
        return std::nullopt;
    EscalaPonteiro e;
    e.escala = *escala;
    const auto p = lerPonteiro();
    if (!p)
        return std::nullopt;
    e.ponteiro = *p;
    return e;
}

std::optional<int> SagSwellTela::lerPonteiro()
{
    // The start register is 1 x 256 + 13 = 269, and two registers are asked for; bytes 3 and 4 of
    // the 9-byte reply hold the first register, the write pointer in words.
    if (!link()->TxRx(pedido(estado().endereco(), ",03,01,13,00,02"), 9))
        return std::nullopt;
    const QByteArray& r = link()->resposta();
    return 256 * std::uint8_t(r[3]) + std::uint8_t(r[4]);
}

std::optional<QByteArray> SagSwellTela::lerPalavras(int inicio, int n)
{
    // The start word is sent as high and low byte, so 300 becomes "1,44"; the flash read-out asks
    // for at most 120 words.
    const QString texto = QStringLiteral("%1,65,11,%2,%3,00,%4")
                              .arg(estado().endereco())
                              .arg(inicio / 256)
                              .arg(inicio % 256)
                              .arg(n);
    // The reply is 2n + 6 bytes, 246 for 120 words, and the records start at byte 4.
    if (!link()->TxRx(texto, 2 * n + 6))
        return std::nullopt;
    return link()->resposta().left(2 * n + 6);
}

SagSwellTela::Fim SagSwellTela::apagarMemoria()
{
    if (!comecar())
        return Fim::Ocupado;
    // Sub-code 12 erases the memory at once with no confirmation; a 6-byte reply counts as done.
    const bool ok = link()->TxRx(pedido(estado().endereco(), ",65,12,00,"), 6);
    return terminar(ok ? Fim::Feito : Fim::Falhou);
}

SagSwellTela::Fim SagSwellTela::abrirEventos(const Leitor& ler, Fator fator, int sublinhado)
{
    // Opening a file talks to no instrument, so this checks the busy flag without setting it.
    if (ocupado_)
        return Fim::Ocupado;
    const auto caminho = dialogo(false);
    if (!caminho)
        return Fim::Cancelado;
    // The chosen path shows in status panel 1 even when the file is then refused.
    setStatusPanel(1, *caminho);
    // Every refusal says why and names the file; the list shown stays.
    const auto recusar = [&](const QString& motivo) {
        DialogService::instance().msgBox(messageNamingFile(motivo, *caminho), MsgButtons::OK, MsgIcon::Critical,
                                         QStringLiteral("Erro"), this);
        return Fim::Falhou;
    };
    QString erro;
    const auto c = ler(*caminho, &erro);
    if (!c) {
        // An empty reason means the file could not be opened at all, which gets the access warning
        // instead.
        if (erro.isEmpty()) {
            erroAcesso(*caminho);
            return Fim::Falhou;
        }
        return recusar(erro);
    }
    const auto f = fator(c->cabecalho);
    if (!f)
        return recusar(QStringLiteral("Arquivo invalido: a escala de tensão do arquivo não é válida."));
    // A header whose byte 20 names no known unit keeps the prefix of the previous file.
    if (const auto p = prefixoUnidade(c->cabecalho, sublinhado))
        prefixo_ = *p;
    eventos_.clear();
    // The old events are dropped only now, after both the read and the factor have succeeded.
    for (const QByteArray& r : c->registros)
        eventos_.push_back(evento(r, *f));
    // From here on, changing Combo1 relists these events.
    carregada_ = true;
    Sel_F();
    return Fim::Feito;
}

void SagSwellTela::Sel_F()
{
    Text1->clear();
    // The decimal separator follows the user's locale.
    Text1->setPlainText(listagem(eventos_, Combo1->currentIndex(), prefixo_, decimalSeparatorOf(userLocale())));
}

// ------------------------------------------------------------- "Ler Flash"

SagSwellTelaFlash::SagSwellTelaFlash(ProgramState& st, const QString& nome, const QStringList& itens)
    : SagSwellTela(st, nome, itens, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc"),
                   QStringLiteral("Abrir Arquivo"))
{
    Frame2 = nomear(new QGroupBox(QStringLiteral("Ler Flash"), this), QStringLiteral("Frame2"));
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Ler Flash"), Frame2);
    Command6 = botao(QStringLiteral("Command6"), QStringLiteral("Apagar Flash"), Frame2);
    Text5 = nomear(new QLineEdit(Frame2), QStringLiteral("Text5"));
    Text6 = nomear(new QLineEdit(Frame2), QStringLiteral("Text6"));
    ProgressBar1 = nomear(new QProgressBar(Frame2), QStringLiteral("ProgressBar1"));
    // The bar keeps its space when hidden, so showing it during a read-out does not shift the
    // layout.
    QSizePolicy guardaLugar = ProgressBar1->sizePolicy();
    guardaLugar.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(guardaLugar);
    ProgressBar1->setVisible(false);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Número de bloco de eventos"), Frame2), 0, 0);
    g2->addWidget(Text6, 0, 1);
    g2->addWidget(Command3, 0, 2);
    g2->addWidget(Command6, 0, 3);
    g2->addWidget(controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Último endereço"), Frame2), 1, 0);
    g2->addWidget(Text5, 1, 1);
    g2->addWidget(ProgressBar1, 2, 0, 1, 4);
    linhaFlash_ = new QHBoxLayout;
    linhaFlash_->addWidget(Frame2);
    topo()->addLayout(linhaFlash_);
    botoesDeAcao({Command3, Command6});

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

bool SagSwellTelaFlash::lerEscalaPonteiroFlash(int envios)
{
    const auto e = lerEscalaPonteiro(envios);
    if (!e)
        return false;
    escala_ = e->escala;
    // A pointer between records counts the whole records below it.
    registros_ = registrosDePalavras(e->ponteiro);
    // Example: a pointer of 65 words shows 65 as the last address and 10 as the block count.
    Text5->setText(QString::number(e->ponteiro));
    Text6->setText(QString::number(registros_));
    return true;
}

SagSwellTela::Fim SagSwellTelaFlash::Command3_Click()
{
    if (!comecar())
        return Fim::Ocupado;
    // Every exit after comecar goes through fim, which hides the bar unless the screen is closing.
    const auto fim = [this](Fim f) {
        if (!fechando())
            ProgressBar1->setVisible(false);
        return terminar(f);
    };
    ProgressBar1->setVisible(true);
    // Makes a single try; if the screen is closing, no message is shown.
    if (!lerEscalaPonteiroFlash(1)) {
        if (fechando())
            return Fim::Fechada;
        semResposta();
        return fim(Fim::Falhou);
    }
    // An empty memory is refused before any block is read.
    if (registros_ == 0) {
        DialogService::instance().msgBox(QStringLiteral("Não possui dados na memoria"), MsgButtons::OK,
                                         MsgIcon::Critical, QStringLiteral("Aviso"), this);
        return fim(Fim::Recusado);
    }
    // The count is whole records in words, so every chunk n is a multiple of 6: 10922 records are
    // 65532 words, read as 546 requests of 120 words and one of 12.
    const int palavras = registros_ * kPalavrasRegistro;
    andamento_.reiniciar();
    std::vector<QByteArray> regs;
    regs.reserve(std::size_t(registros_));
    for (int endereco = 0; endereco < palavras;) {
        const int n = qMin(kPalavrasPedido, palavras - endereco);
        const auto r = lerPalavras(endereco, n);
        // A missing reply stops the read-out, discards the records already read and writes no
        // file. The message tells a port failure apart from a plain lack of reply and names the
        // word address reached.
        if (!r) {
            if (fechando())
                return Fim::Fechada;
            DialogService::instance().msgBox(
                falhaNaPorta()
                    ? QStringLiteral("Leitura da memória interrompida no endereço %1: %2. Nenhum arquivo foi gravado.")
                          .arg(endereco)
                          .arg(causaFalha(QString()))
                    : QStringLiteral("Sem resposta à leitura da memória no endereço %1. Nenhum arquivo foi gravado.")
                          .arg(endereco),
                MsgButtons::OK, MsgIcon::Critical, estado().texto(QStringLiteral("Msg082")), this);
            return fim(Fim::Falhou);
        }
        // A 120-word chunk yields 20 records, taken from byte 4 of the reply in 12-byte steps.
        for (int k = 0; k < n / kPalavrasRegistro; ++k)
            regs.push_back(r->mid(4 + kBytesRegistro * k, kBytesRegistro));
        endereco += n;
        // The bar shows the records of the chunk read, when it is time to.
        if (andamento_.devido(endereco >= palavras)) {
            ProgressBar1->setRange(0, n / kPalavrasRegistro);
            ProgressBar1->setValue(n / kPalavrasRegistro);
        }
    }
    // The path is asked for only after the whole memory has been read, so cancelling discards the
    // read-out and writes nothing.
    const auto caminho = dialogo(true);
    if (!caminho)
        return fim(Fim::Cancelado);
    DialogService::instance().msgBox(*caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    // gravarLeitura is the subclass's writer; it receives the scale reply kept by
    // lerEscalaPonteiroFlash and the word count of whole records.
    if (!gravarLeitura(*caminho, escala_, palavras, regs)) {
        // The access error is shown here without the path.
        erroAcesso();
        return fim(Fim::Falhou);
    }
    return fim(Fim::Feito);
}

SagSwellTela::Fim SagSwellTelaFlash::Command6_Click()
{
    return apagarMemoria();
}

SagSwellTela::Fim SagSwellTelaFlash::Command4_Click()
{
    return abrirLeitura();
}

// ------------------------------------------------------------ block readers

SagSwellTelaBloco::SagSwellTelaBloco(ProgramState& st, const QString& nome, int maxPalavrasBloco)
    : SagSwellTela(st, nome,
                   {QStringLiteral("Sag"), QStringLiteral("Swell"), QStringLiteral("DI 1"), QStringLiteral("DI 2"),
                    QStringLiteral("DI 3"), QStringLiteral("DI 4")},
                   QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.osc)|*.osc"), QStringLiteral("Decodificar")),
      maxPalavrasBloco_(maxPalavrasBloco)
{
    auto caixa = [this](const char* nome, const char* texto) {
        auto* t = nomear(new QLineEdit(QString::fromLatin1(texto), this), QString::fromLatin1(nome));
        t->setMaximumWidth(90);
        return t;
    };
    // Defaults: start address 0, 120 words and 10 records.
    Text2 = caixa("Text2", "0");
    Text4 = caixa("Text4", "120");
    Text6 = caixa("Text6", "10");
    Text5 = caixa("Text5", "");
    Text7 = caixa("Text7", "");
    Text2->setToolTip(QStringLiteral("Endereço inicial"));
    Text4->setToolTip(QStringLiteral("Número de palavras"));
    Text6->setToolTip(QStringLiteral("Número de registros"));
    Text5->setToolTip(QStringLiteral("Último endereço"));
    Text7->setToolTip(QStringLiteral("Último endereço"));
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Ler Flash"), this);
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Ler Flash"), this);
    Command5 = botao(QStringLiteral("Command5"), QStringLiteral("Info"), this);

    Frame1 = nomear(new QGroupBox(QStringLiteral("Andamento"), this), QStringLiteral("Frame1"));
    Label1 = controles::rotulo(QStringLiteral("Label1"), QString(), Frame1);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QString(), Frame1);
    Label2->setMinimumWidth(60);
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addWidget(ProgressBar1, 1);
    f1->addWidget(Label1);
    f1->addWidget(Label2);

    Frame4 = nomear(new QGroupBox(this), QStringLiteral("Frame4"));
    Text3 = nomear(new QLineEdit(QStringLiteral("0"), Frame4), QStringLiteral("Text3"));
    Text3->setMaximumWidth(60);
    Label3 = controles::rotulo(QStringLiteral("Label3"), QString(), Frame4);
    Label3->setMinimumWidth(40);
    Label5 = controles::rotulo(QStringLiteral("Label5"), QStringLiteral("Oscilografia"), Frame4);
    auto* f4 = new QHBoxLayout(Frame4);
    f4->addWidget(Label5);
    f4->addWidget(Text3);
    f4->addWidget(Label3);

    auto* g = grade_ = new QGridLayout;
    g->addWidget(Command2, 0, 0);
    g->addWidget(Text2, 0, 1);
    g->addWidget(Text4, 0, 2);
    g->addWidget(Command3, 1, 0);
    g->addWidget(Text6, 1, 1);
    g->addWidget(Text5, 1, 2);
    g->addWidget(Command5, 2, 0);
    g->addWidget(Text7, 2, 1);
    g->addWidget(Frame1, 0, 4, 2, 1);
    g->addWidget(Frame4, 2, 4);
    g->setColumnStretch(3, 1);
    topo()->addLayout(g);
    botoesDeAcao({Command2, Command3, Command5});

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

std::optional<int> SagSwellTelaBloco::numero(QLineEdit* t, int min, int max, int multiplo, const QString& nome)
{
    bool ok = false;
    // The text is parsed as a number, so "12.0" is accepted as 12, while "13" fails a
    // multiple-of-6 check.
    const double v = t->text().trimmed().toDouble(&ok);
    if (ok && v == std::floor(v) && v >= min && v <= max && int(v) % multiplo == 0)
        return int(v);
    QString faixa = QStringLiteral("de %1 a %2").arg(min).arg(max);
    // Example for the words field with a maximum of 120: "O número de palavras deve ser um número
    // inteiro múltiplo de 6 de 6 a 120."
    if (multiplo > 1)
        faixa = QStringLiteral("múltiplo de %1 %2").arg(multiplo).arg(faixa);
    aviso(QStringLiteral("%1 deve ser um número inteiro %2.").arg(nome, faixa));
    return std::nullopt;
}

void SagSwellTelaBloco::acrescentar(const QString& linha)
{
    // Inserts at the end through a cursor, so the text already shown stays.
    QTextCursor c = Text1->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(linha);
}

void SagSwellTelaBloco::avisarInicioNegativo()
{
    DialogService::instance().msgBox(QStringLiteral("Endereço < 00 tratar informação "), MsgButtons::OK, MsgIcon::None,
                                     QString(), this);
}

SagSwellTela::Fim SagSwellTelaBloco::Command2_Click()
{
    // The fields are checked before the busy flag is set, so a refused entry leaves the buttons as
    // they were.
    if (ocupado())
        return Fim::Ocupado;
    const auto inicio = numero(Text2, 0, 65535, 1, QStringLiteral("O endereço inicial"));
    if (!inicio)
        return Fim::Recusado;
    const auto palavras = numero(Text4, 6, maxPalavrasBloco_, 6, QStringLiteral("O número de palavras"));
    if (!palavras)
        return Fim::Recusado;
    comecar();
    // The scale is not used here; the pointer is shown when it comes.
    lerEscala();
    // The pointer request is skipped when the screen began closing during the scale read; a
    // missing reply only leaves Text5 unchanged.
    if (const auto p = fechando() ? std::nullopt : lerPonteiro())
        Text5->setText(QString::number(*p));
    if (fechando())
        return Fim::Fechada;
    const auto b = lerBloco(*inicio, *palavras);
    if (!b)
        return terminar(Fim::Falhou);
    QString texto;
    // Each record line is labelled with its word address: a start of 12 gives 12, 18, 24 and so
    // on.
    for (int j = 0; j < *palavras / kPalavrasRegistro; ++j)
        texto += linhaBruta(*inicio + 6 * j, b->resposta.mid(b->primeiro + kBytesRegistro * j, kBytesRegistro),
                            quintaComSinal());
    Text1->setPlainText(texto);
    return terminar(Fim::Feito);
}

SagSwellTela::Fim SagSwellTelaBloco::Command3_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    // 10922 records are 65532 words, the most whole records below 65536 words.
    const auto n = numero(Text6, 1, 10922, 1, QStringLiteral("O número de registros"));
    if (!n)
        return Fim::Recusado;
    comecar();
    const auto e = lerEscalaPonteiro();
    if (!e) {
        if (fechando())
            return Fim::Fechada;
        semResposta();
        return terminar(Fim::Falhou);
    }
    Text5->setText(QString::number(e->ponteiro));
    const int palavras = kPalavrasRegistro * *n;
    // The text file's header carries no marker and announces 6 words per requested record.
    const QByteArray cab = cabecalho(e->escala, palavras, false);
    // The listing and the progress labels are cleared before the read-out starts.
    Text1->clear();
    Label2->clear();
    Label3->clear();
    const auto regs = lerRecentes(e->ponteiro, *n);
    if (!regs) {
        if (fechando())
            return Fim::Fechada;
        DialogService::instance().msgBox(
            falhaNaPorta()
                ? QStringLiteral("Leitura da memória interrompida: %1. Nenhum arquivo foi gravado.").arg(causaFalha(QString()))
                : QStringLiteral("Sem resposta à leitura da memória. Nenhum arquivo foi gravado."),
            MsgButtons::OK, MsgIcon::Critical, estado().texto(QStringLiteral("Msg082")), this);
        return terminar(Fim::Falhou);
    }
    const auto caminho = dialogo(true);
    if (!caminho)
        return terminar(Fim::Cancelado);
    DialogService::instance().msgBox(*caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    // The result is written as the text dump, not as the binary file of the flash reader.
    if (!SagSwellFile::gravar(*caminho, cab, *regs)) {
        erroAcesso();
        return terminar(Fim::Falhou);
    }
    Label3->setText(QStringLiteral(" Fim"));
    return terminar(Fim::Feito);
}

SagSwellTela::Fim SagSwellTelaBloco::Command4_Click()
{
    // Block files carry no marker, so none is required; the factor is the full-scale one, and byte
    // 20 = 1 selects the " _" prefix.
    return abrirEventos([](const QString& p, QString* e) { return SagSwellFile::ler(p, false, e); }, fatorFundoEscala,
                        1);
}

SagSwellTela::Fim SagSwellTelaBloco::Command5_Click()
{
    if (!comecar())
        return Fim::Ocupado;
    const auto p = lerPonteiro();
    // Text7 keeps its old value when no reply came.
    if (p)
        Text7->setText(QString::number(*p));
    return terminar(p ? Fim::Feito : Fim::Falhou);
}
