/*
 * Adds to the flash screen a panel for an instrument list kept in a list file in the start
 * directory. The panel has address and tag fields, a combo of entries, and buttons to make a new
 * binary event file, add an entry with a new file or with the current directory, remove an entry,
 * and reload the list. Each list change reads the file again, edits lista_, writes it back and
 * refills Combo2; refilling selects the last entry and copies its address and tag into the fields.
 */
#include "roq300/memory/frmroq300ler_sag_04.h"

#include "app/controles.h"
#include "core/conv.h"
#include "core/valor.h"
#include "platform/dialogs.h"
#include "platform/locale.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using controles::nomear;
using namespace SagSwell;

frmROQ300Ler_Sag_04::frmROQ300Ler_Sag_04(ProgramState& st)
    : SagSwellTelaFlash(st, QStringLiteral("frmROQ300Ler_Sag_04"),
                        {QStringLiteral("Sag"), QStringLiteral("Swell"), QStringLiteral("    "), QStringLiteral("    "),
                         QStringLiteral("DI 3"), QStringLiteral("DI 4")})
{
    auto botao = [&](const QString& nome, const QString& texto, QWidget* pai) {
        return nomear(new QPushButton(texto, pai), nome);
    };

    Frame1 = nomear(new QGroupBox(QStringLiteral("Frame1"), this), QStringLiteral("Frame1"));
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
    linhaFlash()->insertWidget(0, Frame1);
    botoesDeAcao({cmdAbArq, Command2, Command8, Command1, Command5});

    connect(cmdAbArq, &QPushButton::clicked, this, [this] { cmdAbArq_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Slc_Inst(); });
}

void frmROQ300Ler_Sag_04::carregar()
{
    SagSwellTelaFlash::carregar();
    txtEndInst->setText(estado().gEndereco.toText());
    // The combo is filled only when the list file could be read.
    if (lerLista())
        encherCombo2();
}

bool frmROQ300Ler_Sag_04::gravarLeitura(const QString& caminho, const QByteArray& escala, int palavras,
                                        const std::vector<QByteArray>& registros)
{
    return SagSwellBinaryFile::gravar(caminho, cabecalho(escala, palavras, true), registros);
}

SagSwellTela::Fim frmROQ300Ler_Sag_04::abrirLeitura()
{
    return abrirEventos([](const QString& p, QString* e) { return SagSwellBinaryFile::ler(p, e); }, fatorNominal, 0);
}

// The value is rounded half away from zero and must lie in 1..255. Empty text is refused on its
// own, whatever number it converts to.
std::optional<int> frmROQ300Ler_Sag_04::enderecoDigitado()
{
    const double v = Valor(txtEndInst->text().trimmed()).toNumber();
    const auto n = conv::inteiro(v, 1, 255, conv::Arredonda::MeioLonge);
    if (txtEndInst->text().trimmed().isEmpty() || !n) {
        DialogService::instance().msgBox(QStringLiteral("O endereço deve estar entre 1 e 255."), MsgButtons::OK,
                                         MsgIcon::Exclamation, QString(), this);
        return std::nullopt;
    }
    return int(*n);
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
        // An empty error text means an access failure, which is reported with the path; any other
        // text is shown as it is.
        if (erro.isEmpty())
            erroAcesso(caminhoLista());
        else
            DialogService::instance().msgBox(erro, MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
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
    erroAcesso();
    return false;
}

void frmROQ300Ler_Sag_04::encherCombo2()
{
    // Signals are blocked so that clearing and adding items do not call Slc_Inst for each one; it
    // runs once, after the last item is selected. The items read " 1" to " n".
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
    // An index with no entry, such as -1 for an empty list, leaves the fields as they are.
    if (i < 0 || i >= int(lista_.itens.size()))
        return;
    txtEndInst->setText(Valor(lista_.itens[std::size_t(i)].endereco).toText());
    Text2->setText(lista_.itens[std::size_t(i)].tag);
}

// envios goes to lerEscalaPonteiroFlash: 1 from cmdAbArq, 4 from Command2. When there is no reply,
// semResposta reports it; otherwise the save dialog gives the path.
SagSwellTela::Fim frmROQ300Ler_Sag_04::novoArquivo(int envios, QString* caminho)
{
    if (!comecar())
        return Fim::Ocupado;
    const bool ok = lerEscalaPonteiroFlash(envios);
    // terminar runs before the dialog, so the screen is not busy while the dialog is open.
    const Fim f = terminar(ok ? Fim::Feito : Fim::Falhou);
    if (f != Fim::Feito) {
        if (f == Fim::Falhou)
            semResposta();
        return f;
    }
    const auto c = dialogo(true);
    if (!c)
        return Fim::Cancelado;
    *caminho = *c;
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::cmdAbArq_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    const auto a = enderecoDigitado();
    if (!a)
        return Fim::Recusado;
    // The typed address is stored in the program state before the reads.
    estado().gEndereco = *a;
    QString caminho;
    if (const Fim f = novoArquivo(1, &caminho); f != Fim::Feito)
        return f;
    DialogService::instance().msgBox(caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    // The new file gets a header from the scale just read, 0 words and no records.
    if (!SagSwellBinaryFile::gravar(caminho, cabecalho(escala(), 0, true), {})) {
        erroAcesso();
        return Fim::Falhou;
    }
    return Fim::Feito;
}

frmROQ300Ler_Sag_04::Fim frmROQ300Ler_Sag_04::Command2_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    if (!tagValida())
        return Fim::Recusado;
    const auto a = enderecoDigitado();
    if (!a)
        return Fim::Recusado;
    // The list keeps the number as typed, not the rounded address.
    const double endereco = Valor(txtEndInst->text().trimmed()).toNumber();
    const QString tag = Text2->text();
    estado().gEndereco = *a;
    QString caminho;
    if (const Fim f = novoArquivo(4, &caminho); f != Fim::Feito)
        return f;
    if (!SagSwellBinaryFile::gravar(caminho, cabecalho(escala(), 0, true), {})) {
        erroAcesso();
        return Fim::Falhou;
    }
    // The list is read again from the file before the entry is added; if that read fails, nothing
    // is written.
    if (!lerLista())
        return Fim::Falhou;
    lista_.itens.push_back({endereco, caminho, tag});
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
    // The entry takes the current directory as its path, with no reading from the instrument.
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
    // The index is checked against the list just read, which may hold fewer entries than the
    // combo.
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
        // The combo is cleared with its signals blocked; if the list cannot be read, it stays
        // empty.
        const QSignalBlocker b(Combo2);
        Combo2->clear();
    }
    if (!lerLista())
        return Fim::Falhou;
    encherCombo2();
    return Fim::Feito;
}
