#include "roq300/memory/frmroq300ler_sag_04.h"

#include "app/controles.h"
#include "core/valor.h"
#include "platform/dialogs.h"
#include "platform/locale.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using controles::nomear;
using namespace SagSwell;

namespace {
constexpr int kTimeoutMs = 800;
constexpr int kPalavrasPedido = 120;
const char* const kFiltro = "todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc";
const QString kErroAcesso = QStringLiteral("Path/File acess error");

QString pedido(int a, const char* resto)
{
    return QString::number(a) + QString::fromLatin1(resto);
}
} // namespace

frmROQ300Ler_Sag_04::frmROQ300Ler_Sag_04(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Ler_Sag_04"))
{
    setWindowTitle(QStringLiteral("Ler Sag Swell  ROQ300"));
    auto* central = new QWidget(this);
    auto botao = [&](const QString& nome, const QString& texto, QWidget* pai) {
        return nomear(new QPushButton(texto, pai), nome);
    };

    Frame1 = nomear(new QGroupBox(QStringLiteral("Frame1"), central), QStringLiteral("Frame1"));
    txtEndInst = nomear(new QLineEdit(Frame1), QStringLiteral("txtEndInst"));
    Text2 = nomear(new QLineEdit(Frame1), QStringLiteral("Text2"));
    Combo2 = nomear(new QComboBox(Frame1), QStringLiteral("Combo2"));
    cmdAbArq = botao(QStringLiteral("cmdAbArq"), QStringLiteral("Novo Arquivo"), Frame1);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Inserir"), Frame1);
    Command8 = botao(QStringLiteral("Command8"), QStringLiteral("Inserir"), Frame1);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Remover"), Frame1);
    Command5 = botao(QStringLiteral("Command5"), QStringLiteral("Abrir"), Frame1);
    cmdAtDd = botao(QStringLiteral("cmdAtDd"), QStringLiteral("Atualizar Dados"), Frame1);
    Check1 = nomear(new QCheckBox(QStringLiteral("Novo arquivo"), Frame1), QStringLiteral("Check1"));
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(controles::rotulo(QStringLiteral("Label3"), QStringLiteral("Endereço"), Frame1), 0, 0);
    g1->addWidget(txtEndInst, 0, 1);
    g1->addWidget(controles::rotulo(QStringLiteral("Label4"), QStringLiteral("Tag"), Frame1), 1, 0);
    g1->addWidget(Text2, 1, 1);
    g1->addWidget(Combo2, 2, 0, 1, 2);
    g1->addWidget(cmdAbArq, 0, 2);
    g1->addWidget(Command2, 1, 2);
    g1->addWidget(Command8, 2, 2);
    g1->addWidget(Command1, 3, 2);
    g1->addWidget(Command5, 3, 1);
    g1->addWidget(cmdAtDd, 3, 0);
    g1->addWidget(Check1, 4, 0, 1, 2);

    Frame2 = nomear(new QGroupBox(QStringLiteral("Ler Flash"), central), QStringLiteral("Frame2"));
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Ler Flash"), Frame2);
    Command6 = botao(QStringLiteral("Command6"), QStringLiteral("Apagar Flash"), Frame2);
    Text5 = nomear(new QLineEdit(Frame2), QStringLiteral("Text5"));
    Text6 = nomear(new QLineEdit(Frame2), QStringLiteral("Text6"));
    ProgressBar1 = nomear(new QProgressBar(Frame2), QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Último endereço"), Frame2), 0, 0);
    g2->addWidget(Text5, 0, 1);
    g2->addWidget(controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Número de bloco de eventos"), Frame2), 1, 0);
    g2->addWidget(Text6, 1, 1);
    g2->addWidget(Command3, 2, 0);
    g2->addWidget(Command6, 2, 1);
    g2->addWidget(ProgressBar1, 3, 0, 1, 2);

    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Abrir Arquivo"), central);
    Combo1 = nomear(new QComboBox(central), QStringLiteral("Combo1"));
    Text1 = nomear(new QPlainTextEdit(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setMinimumSize(640, 220);
    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"), central);

    auto* topo = new QHBoxLayout;
    topo->addWidget(Frame1);
    topo->addWidget(Frame2);
    auto* meio = new QHBoxLayout;
    meio->addWidget(Command4);
    meio->addWidget(Combo1);
    meio->addStretch();
    meio->addWidget(cmdFch);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(topo);
    lay->addLayout(meio);
    lay->addWidget(Text1);
    setCentralWidget(central);

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(cmdAbArq, &QPushButton::clicked, this, [this] { cmdAbArq_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Slc_Inst(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] {
        if (carregada_)
            Sel_F();
    });

    LinkOptions o;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
}

void frmROQ300Ler_Sag_04::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    txtEndInst->setText(estado().gEndereco.toText());
    Combo1->addItems({QStringLiteral("Sag"), QStringLiteral("Swell"), QStringLiteral("    "), QStringLiteral("    "),
                      QStringLiteral("DI 3"), QStringLiteral("DI 4")});
    Combo1->setCurrentIndex(0);
    abrirPorta();
    if (lerLista())
        encherCombo2();
}

void frmROQ300Ler_Sag_04::descarregar()
{
    QDir::setCurrent(estado().gDirInicial);
}

void frmROQ300Ler_Sag_04::atualizar()
{
    const bool livre = !ocupado_ && !fechando();
    for (QPushButton* b : {Command3, Command6, Command4, cmdAbArq, Command2, Command8, Command1, Command5})
        b->setEnabled(livre);
}

void frmROQ300Ler_Sag_04::semResposta()
{
    DialogService::instance().msgBox(estado().texto(QStringLiteral("Msg044")), MsgButtons::OK, MsgIcon::Critical,
                                     estado().texto(QStringLiteral("Msg082")), this);
}

std::optional<QString> frmROQ300Ler_Sag_04::dialogo(bool salvar)
{
    FileDialogSpec p;
    p.filter = QString::fromUtf8(kFiltro);
    p.filterIndex = 2;
    p.parent = this;
    const auto c = salvar ? DialogService::instance().saveFile(p) : DialogService::instance().openFile(p);
    if (!c || c->path.isEmpty())
        return std::nullopt;
    return c->path;
}

bool frmROQ300Ler_Sag_04::lerEscalaPonteiro(int envios)
{
    const int a = estado().endereco();
    bool ok = false;
    for (int i = 0; i < envios && !ok && !fechando(); ++i)
        ok = link()->TxRx(pedido(a, ",03,00,77,00,20"), 45);
    if (!ok)
        return false;
    cabecalho_ = cabecalho(link()->resposta().left(44), 0, true);
    if (!link()->TxRx(pedido(a, ",03,01,13,00,02"), 9))
        return false;
    const QByteArray& r = link()->resposta();
    const int ponteiro = 256 * std::uint8_t(r[3]) + std::uint8_t(r[4]);
    // A pointer between records counts the whole records below it.
    registros_ = registrosDePalavras(ponteiro);
    Text5->setText(QString::number(ponteiro));
    Text6->setText(QString::number(registros_));
    return true;
}

std::optional<int> frmROQ300Ler_Sag_04::enderecoDigitado()
{
    const double v = Valor(txtEndInst->text().trimmed()).toNumber();
    const long long n = std::llround(v);
    if (txtEndInst->text().trimmed().isEmpty() || n < 1 || n > 255) {
        DialogService::instance().msgBox(QStringLiteral("O endereço deve estar entre 1 e 255."), MsgButtons::OK,
                                         MsgIcon::Exclamation, QString(), this);
        return std::nullopt;
    }
    return int(n);
}

bool frmROQ300Ler_Sag_04::tagValida()
{
    if (!Text2->text().contains(QLatin1Char('"')))
        return true;
    DialogService::instance().msgBox(QStringLiteral("O tag não pode ter aspas (\")."), MsgButtons::OK,
                                     MsgIcon::Exclamation, QString(), this);
    return false;
}

QString frmROQ300Ler_Sag_04::caminhoLista()
{
    // Always in the start directory, wherever a file dialog went.
    return QDir(estado().gDirInicial).filePath(QString::fromLatin1(SagSwellListFile::kNome));
}

bool frmROQ300Ler_Sag_04::lerLista()
{
    QString erro;
    const auto l = SagSwellListFile::ler(caminhoLista(), &erro);
    if (!l) {
        DialogService::instance().msgBox(erro.isEmpty() ? kErroAcesso : erro, MsgButtons::OK, MsgIcon::None,
                                         QStringLiteral("Warning"), this);
        return false;
    }
    lista_ = *l;
    return true;
}

bool frmROQ300Ler_Sag_04::gravarLista()
{
    QString erro;
    if (SagSwellListFile::gravar(caminhoLista(), lista_, &erro))
        return true;
    DialogService::instance().msgBox(kErroAcesso, MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
    return false;
}

void frmROQ300Ler_Sag_04::encherCombo2()
{
    const QSignalBlocker b(Combo2);
    Combo2->clear();
    for (int i = 1; i <= int(lista_.itens.size()); ++i)
        Combo2->addItem(QStringLiteral(" %1").arg(i));
    Combo2->setCurrentIndex(Combo2->count() - 1);
    Slc_Inst();
}

void frmROQ300Ler_Sag_04::Slc_Inst()
{
    const int i = Combo2->currentIndex();
    if (i < 0 || i >= int(lista_.itens.size()))
        return;
    txtEndInst->setText(Valor(lista_.itens[std::size_t(i)].endereco).toText());
    Text2->setText(lista_.itens[std::size_t(i)].tag);
}

void frmROQ300Ler_Sag_04::Sel_F()
{
    Text1->clear();
    Text1->setPlainText(listagem(eventos_, Combo1->currentIndex(), prefixo_, decimalSeparatorOf(userLocale())));
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command3_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    ocupado_ = true;
    atualizar();
    const auto terminar = [this](Fim f) {
        if (fechando())
            return Fim::Fechada;
        ProgressBar1->setVisible(false);
        ocupado_ = false;
        atualizar();
        return f;
    };
    ProgressBar1->setVisible(true);
    if (!lerEscalaPonteiro(1)) {
        if (fechando())
            return Fim::Fechada;
        semResposta();
        return terminar(Fim::Falhou);
    }
    if (registros_ == 0) {
        DialogService::instance().msgBox(QStringLiteral("Não possui dados na memoria"), MsgButtons::OK,
                                         MsgIcon::Critical, QStringLiteral("Aviso"), this);
        return terminar(Fim::Recusado);
    }
    const int palavras = registros_ * kPalavrasRegistro;
    const QByteArray cab = cabecalho(cabecalho_.left(44), palavras, true);
    std::vector<QByteArray> regs;
    regs.reserve(std::size_t(registros_));
    const int a = estado().endereco();
    for (int endereco = 0; endereco < palavras;) {
        const int n = qMin(kPalavrasPedido, palavras - endereco);
        const QString texto =
            QStringLiteral("%1,65,11,%2,%3,00,%4").arg(a).arg(endereco / 256).arg(endereco % 256).arg(n);
        if (!link()->TxRx(texto, 2 * n + 6)) {
            if (fechando())
                return Fim::Fechada;
            DialogService::instance().msgBox(
                QStringLiteral("Sem resposta à leitura da memória no endereço %1. Nenhum arquivo foi gravado.").arg(endereco),
                MsgButtons::OK, MsgIcon::Critical, estado().texto(QStringLiteral("Msg082")), this);
            return terminar(Fim::Falhou);
        }
        const QByteArray r = link()->resposta();
        ProgressBar1->setRange(0, n / kPalavrasRegistro);
        for (int k = 0; k < n / kPalavrasRegistro; ++k) {
            regs.push_back(r.mid(4 + kBytesRegistro * k, kBytesRegistro));
            ProgressBar1->setValue(k + 1);
        }
        endereco += n;
    }
    const auto caminho = dialogo(true);
    if (!caminho)
        return terminar(Fim::Cancelado);
    DialogService::instance().msgBox(*caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!SagSwellBinaryFile::gravar(*caminho, cab, regs)) {
        DialogService::instance().msgBox(kErroAcesso, MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
        return terminar(Fim::Falhou);
    }
    return terminar(Fim::Feito);
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command6_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    ocupado_ = true;
    atualizar();
    const bool ok = link()->TxRx(pedido(estado().endereco(), ",65,12,00,"), 6);
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return ok ? Fim::Feito : Fim::Falhou;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command4_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    const auto caminho = dialogo(false);
    if (!caminho)
        return Fim::Cancelado;
    setStatusPanel(1, *caminho);
    QString erro;
    const auto c = SagSwellBinaryFile::ler(*caminho, &erro);
    if (!c) {
        if (erro == QLatin1String("Arquivo invalido"))
            DialogService::instance().msgBox(erro, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        else if (erro.isEmpty())
            DialogService::instance().msgBox(kErroAcesso, MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
        // A file without events, or with fewer than it announces, lists nothing.
        return Fim::Falhou;
    }
    const int fundo = registro(c->cabecalho, 83);
    if (fundo >= 32768)
        return Fim::Falhou;
    const double fator = fundo / std::pow(10.0, byteCab(c->cabecalho, 18)) / kContagensFundoEscala;
    if (byteCab(c->cabecalho, 20) == 0)
        prefixo_ = QStringLiteral(" _");
    else if (byteCab(c->cabecalho, 20) == 3)
        prefixo_ = QStringLiteral(" k");
    eventos_.clear();
    for (const QByteArray& r : c->registros)
        eventos_.push_back(evento(r, fator));
    carregada_ = true;
    Sel_F();
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::cmdAbArq_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    const auto a = enderecoDigitado();
    if (!a)
        return Fim::Recusado;
    estado().gEndereco = *a;
    ocupado_ = true;
    atualizar();
    const bool ok = lerEscalaPonteiro(1);
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    if (!ok) {
        semResposta();
        return Fim::Falhou;
    }
    const auto caminho = dialogo(true);
    if (!caminho)
        return Fim::Cancelado;
    DialogService::instance().msgBox(*caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!SagSwellBinaryFile::gravar(*caminho, cabecalho_, {})) {
        DialogService::instance().msgBox(kErroAcesso, MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
        return Fim::Falhou;
    }
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command2_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    if (!tagValida())
        return Fim::Recusado;
    const auto a = enderecoDigitado();
    if (!a)
        return Fim::Recusado;
    const double endereco = Valor(txtEndInst->text().trimmed()).toNumber();
    const QString tag = Text2->text();
    estado().gEndereco = *a;
    ocupado_ = true;
    atualizar();
    const bool ok = lerEscalaPonteiro(4);
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    if (!ok) {
        semResposta();
        return Fim::Falhou;
    }
    const auto caminho = dialogo(true);
    if (!caminho)
        return Fim::Cancelado;
    if (!SagSwellBinaryFile::gravar(*caminho, cabecalho_, {})) {
        DialogService::instance().msgBox(kErroAcesso, MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
        return Fim::Falhou;
    }
    if (!lerLista())
        return Fim::Falhou;
    lista_.itens.push_back({endereco, *caminho, tag});
    if (!gravarLista())
        return Fim::Falhou;
    encherCombo2();
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command8_Click()
{
    if (!tagValida())
        return Fim::Recusado;
    const auto a = enderecoDigitado();
    if (!a)
        return Fim::Recusado;
    const double endereco = Valor(txtEndInst->text().trimmed()).toNumber();
    const QString tag = Text2->text();
    if (!lerLista())
        return Fim::Falhou;
    lista_.itens.push_back({endereco, QDir::currentPath(), tag});
    if (!gravarLista())
        return Fim::Falhou;
    encherCombo2();
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command1_Click()
{
    const int i = Combo2->currentIndex();
    if (i < 0) {
        DialogService::instance().msgBox(QStringLiteral("Escolha o instrumento a remover."), MsgButtons::OK,
                                         MsgIcon::Exclamation, QString(), this);
        return Fim::Recusado;
    }
    if (!lerLista())
        return Fim::Falhou;
    if (i >= int(lista_.itens.size()))
        return Fim::Recusado;
    lista_.itens.erase(lista_.itens.begin() + i);
    if (!gravarLista())
        return Fim::Falhou;
    encherCombo2();
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command5_Click()
{
    {
        const QSignalBlocker b(Combo2);
        Combo2->clear();
    }
    if (!lerLista())
        return Fim::Falhou;
    encherCombo2();
    return Fim::Feito;
}
