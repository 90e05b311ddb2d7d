/*
 * Implements the event reader screen on TelaEventos; frmLer_Ev_01 sets antigo_ for the early form.
 * "Ler Info" reads the information block, the scale and the variable list, and only a complete
 * read enables the range bars and "Ler Flash". "Ler Mm_Ev" reads the single record at PosLeitura,
 * which "<<" and ">>" step. "Ler Flash" reads the range between PosInicio and PosFinal and, in the
 * newer form, saves the information and record buffers as a dump file. Each action returns a Fim
 * telling whether it was busy, closed, refused, cancelled, failed or done.
 */
#include "classic/events/frmler_ev.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/caixatexto.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace controles;
using namespace Eventos;

namespace {
// The largest packed time with a two-digit year, in years.
constexpr double kQuocienteAnos = 3869839999.0 / 38698400.0;
} // namespace

frmLer_Ev::frmLer_Ev(ProgramState& st) : frmLer_Ev(st, QStringLiteral("frmLer_Ev"), false) {}

frmLer_Ev::frmLer_Ev(ProgramState& st, const QString& nome, bool antigo)
    : TelaEventos(st, nome, 800, false), antigo_(antigo)
{
    montar();
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, &frmLer_Ev::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmLer_Ev::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    // Every edit recomputes PosLeitura, including the setText calls made by "<<" and ">>", which
    // parse back the number they just wrote.
    connect(txtNrBlk, &QLineEdit::textChanged, this, [this] {
        PosLeitura = posicaoLeitura(conv::val(txtNrBlk->text()));
    });
}

void frmLer_Ev::montar()
{
    QWidget* central = centralWidget();
    // The early form labels this button "Iniciar" and reads 21 information registers; the newer
    // form reads 10.
    Command2->setText(antigo_ ? QStringLiteral("Iniciar") : QStringLiteral("Ler Info"));
    Frame1 = nomear(new QGroupBox(QStringLiteral("Informações"), central), QStringLiteral("Frame1"));
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("Nr. Var. T "), Frame1);
    Label9 = rotulo(QStringLiteral("Label9"), QStringLiteral("Endereço"), Frame1);
    Label10 = rotulo(QStringLiteral("Label10"), QStringLiteral("End H"), Frame1);
    Label11 = rotulo(QStringLiteral("Label11"), QStringLiteral("End L"), Frame1);
    Label2 = rotulo(QStringLiteral("Label2"), QString(), Frame1);
    Label3 = rotulo(QStringLiteral("Label3"), QString(), Frame1);
    Label4 = rotulo(QStringLiteral("Label4"), QString(), Frame1);
    Label5 = rotulo(QStringLiteral("Label5"), QString(), Frame1);
    Label6 = rotulo(QStringLiteral("Label6"), QString(), Frame1);
    Label7 = rotulo(QStringLiteral("Label7"), QString(), Frame1);
    auto* gi = new QGridLayout(Frame1);
    gi->addWidget(Label8, 0, 0);
    gi->addWidget(Label9, 0, 1);
    gi->addWidget(Label10, 0, 2);
    gi->addWidget(Label11, 0, 3);
    gi->addWidget(Label2, 1, 1);
    gi->addWidget(Label3, 1, 2);
    gi->addWidget(Label4, 1, 3);
    gi->addWidget(Label5, 2, 1);
    gi->addWidget(Label6, 2, 2);
    gi->addWidget(Label7, 2, 3);

    Command1 = nomear(new QPushButton(QStringLiteral("Ler Mm_Ev"), central), QStringLiteral("Command1"));
    auto* grupo = new QButtonGroup(this);
    const char* textos[] = {"Dec", "HEX", "Valor"};
    for (int i = 0; i < 3; ++i) {
        Option1[std::size_t(i)] = opcao(QStringLiteral("Option1"), i, QString::fromLatin1(textos[i]), central);
        grupo->addButton(Option1[std::size_t(i)], i);
    }
    Option1[0]->setChecked(true);
    Command3 = nomear(new QPushButton(QStringLiteral("<<"), central), QStringLiteral("Command3"));
    Command4 = nomear(new QPushButton(QStringLiteral(">>"), central), QStringLiteral("Command4"));
    txtNrBlk = nomear(new QLineEdit(QStringLiteral("1"), central), QStringLiteral("txtNrBlk"));
    txtNrBlk->setMaximumWidth(80);
    Label16 = rotulo(QStringLiteral("Label16"), QString(), central);
    Text2 = nomear(new QLineEdit(central), QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setMinimumSize(720, 180);
    // Tab stops of eight digit widths line up the tab-separated columns.
    Text1->setTabStopDistance(8 * Text1->fontMetrics().horizontalAdvance(QLatin1Char('0')));

    // The frames, scroll bars and labels laid out here are not created in montar; it only places
    // them.
    Label17 = rotulo(QStringLiteral("Label17"), QString(), Frame2);
    Label18 = rotulo(QStringLiteral("Label18"), QString(), Frame3);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(Label12, 0, 0);
    g2->addWidget(Label13, 0, 1);
    g2->addWidget(Label17, 0, 2);
    g2->addWidget(HScroll1, 1, 0, 1, 3);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(Label15, 0, 0);
    g3->addWidget(Label14, 0, 1);
    g3->addWidget(Label18, 0, 2);
    g3->addWidget(HScroll2, 1, 0, 1, 3);

    Command6 = nomear(new QPushButton(QStringLiteral("Ler Flash"), central), QStringLiteral("Command6"));
    // Stays disabled until "Ler Info" completes.
    Command6->setEnabled(false);
    Command7 = nomear(new QPushButton(QStringLiteral("Reset Memoria"), central), QStringLiteral("Command7"));

    auto* linhaLeitura = new QHBoxLayout;
    linhaLeitura->addWidget(Command2);
    linhaLeitura->addWidget(Command1);
    for (QRadioButton* o : Option1)
        linhaLeitura->addWidget(o);
    linhaLeitura->addWidget(Command3);
    linhaLeitura->addWidget(txtNrBlk);
    linhaLeitura->addWidget(Command4);
    linhaLeitura->addWidget(Label16, 1);
    auto* faixas = new QHBoxLayout;
    faixas->addWidget(Frame2, 1);
    faixas->addWidget(Frame3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Command5);
    botoes->addWidget(Command6);
    botoes->addWidget(Command7);
    botoes->addWidget(ProgressBar1, 1);
    botoes->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addWidget(Frame1);
    tudo->addLayout(linhaLeitura);
    tudo->addWidget(Text2);
    tudo->addWidget(Text1, 1);
    tudo->addLayout(faixas);
    tudo->addLayout(botoes);
    // Shown only while a flash read runs.
    ProgressBar1->hide();
}

void frmLer_Ev::carregar()
{
    // Label16 shows kQuocienteAnos with the locale's decimal separator.
    PosLeitura = 0;
    QString q = QString::number(kQuocienteAnos, 'g', 15);
    q.replace(QLatin1Char('.'), conv::decimalSeparator());
    Label16->setText(q);
    TelaEventos::carregar();
}

void frmLer_Ev::setTexto1(const QString& t)
{
    texto1_ = t;
    QString v = t;
    // texto1_ keeps the CRLF line ends for later appends; the widget gets LF only.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(v);
}

// ---------------------------------------------------------------- "Ler Info"

frmLer_Ev::Fim frmLer_Ev::Command2_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    if (fechando())
        return Fim::Fechada;
    // Checked after each failed step, so that a window closed during an exchange reports Fechada
    // instead of touching its widgets.
    const QPointer<frmLer_Ev> viva(this);
    Sequencia seq(*this);
    ativarBarras(false);
    definirHabilitado(Command6, false);
    if (!antigo_)
        BufInfo = QByteArray(kBufInfo, '\0');
    const int registros = antigo_ ? 21 : 10;
    if (!lerInformacao(registros))
        return viva && !fechando() ? Fim::Falhou : Fim::Fechada;
    const QByteArray info = resposta();
    if (!antigo_)
        BufInfo.replace(0, 5 + 2 * registros, info.left(5 + 2 * registros));
    const int h = std::uint8_t(info[3]);
    const int l = std::uint8_t(info[4]);
    // The pointer and its high and low bytes are shown in decimal on the second row and in
    // hexadecimal on the third.
    Label2->setText(QString::number(PonteiroEventos));
    Label3->setText(QString::number(h));
    Label4->setText(QString::number(l));
    Label5->setText(hex(PonteiroEventos));
    Label6->setText(hex(h));
    Label7->setText(hex(l));
    if (!Header())
        return viva && !fechando() ? Fim::Falhou : Fim::Fechada;
    ativarBarras(true);
    definirHabilitado(Command6, true);
    return Fim::Feito;
}

bool frmLer_Ev::Header()
{
    // The scale reply must be copied before the list read replaces resposta().
    if (!LerVar())
        return false;
    if (!antigo_)
        BufInfo.replace(kInfoScale, kBytesEscala, resposta().left(kBytesEscala));
    // The early form takes the list from its 21-register information block; the newer one reads
    // the event table.
    const bool ok = antigo_ ? lerListaBloco() : lerListaTabela();
    if (fechando())
        return false;
    if (ok && !antigo_)
        BufInfo.replace(kInfoTabela, kBytesTabela, resposta().left(kBytesTabela));
    setTexto1(QString());
    return ok;
}

// ---------------------------------------------------------------- "Ler Mm_Ev"

frmLer_Ev::Fim frmLer_Ev::Command1_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    if (fechando())
        return Fim::Fechada;
    if (!TamRegistro)
        return Fim::Recusado;   // nothing to read before "Ler Info"
    Sequencia seq(*this);
    // Pointer 100 at position 1 gives word 96.
    const int a = enderecoLeitura(PonteiroEventos, PosLeitura, *TamRegistro);
    // A record of 4 words expects a 14-byte reply.
    if (!trocar(pedidoRegistro(endereco(), a, *TamRegistro), 6 + 2 * *TamRegistro))
        return fechando() ? Fim::Fechada : Fim::Falhou;
    const QByteArray r = resposta();
    // "Valor" appends the decoded line to the accumulated text; "Dec" and "HEX" replace the text
    // with the byte line.
    if (Option1[2]->isChecked()) {
        const RegistroEvento reg = RegistroEvento::daResposta(r);
        const QString linha = linhaVisao(a, reg, decodificacao());
        setTexto1(texto1_ + linha + QStringLiteral("\r\n"));
        Text2->setText(linha);
        Text2->setCursorPosition(0);
        Label16->setText(QString::number(reg.tempo));
    } else {
        setTexto1(linhaBytes(a, r, Option1[1]->isChecked()));
    }
    return Fim::Feito;
}

void frmLer_Ev::Command3_Click()
{
    // A larger position lies further back from the pointer, so "<<" moves toward older records.
    ++PosLeitura;
    txtNrBlk->setText(QString::number(PosLeitura));
}

void frmLer_Ev::Command4_Click()
{
    --PosLeitura;
    txtNrBlk->setText(QString::number(PosLeitura));
}

void frmLer_Ev::mostrarRegistroBarra(int barra, bool ok)
{
    TelaEventos::mostrarRegistroBarra(barra, ok);
    (barra == 1 ? Label17 : Label18)->setText(ok ? hex(EndRegistro) : QString());
}

// ---------------------------------------------------------------- "Reset Memoria"

frmLer_Ev::Fim frmLer_Ev::Command7_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    if (fechando())
        return Fim::Fechada;
    Sequencia seq(*this);
    // The reset's expected reply is 6 bytes.
    return trocar(pedidoReset(endereco()), kBytesReset) ? Fim::Feito : Fim::Falhou;
}

// ---------------------------------------------------------------- "Salvar"

void frmLer_Ev::andamentoRegistro(const RegistroEvento& r)
{
    // During a save, each record's packed time is shown as progress.
    Label16->setText(QString::number(r.tempo));
}

void frmLer_Ev::aoAbrirArquivo()
{
    setTexto1(QString());
}

void frmLer_Ev::aoFecharArquivo()
{
    setTexto1(QString());
}

// ---------------------------------------------------------------- "Ler Flash"

bool frmLer_Ev::Ler_Flash(QString& textoFaixa, int& indice)
{
    RegistroEvento r;
    if (!lerRegistroInsistindo(PosLeitura, &r))
        return false;
    if (!antigo_) {
        // The newer form copies each 14-byte reply into BufFlash at indice and advances indice by
        // 14.
        BufFlash.replace(indice, kBytesRegistro, resposta().left(kBytesRegistro));
        indice += kBytesRegistro;
    }
    const QString linha = linhaVisao(EndRegistro, r, decodificacao());
    textoFaixa += linha + QStringLiteral("\r\n");
    // The last record always refreshes the display; mostrarFaixa_ tells the loop to move the
    // progress bar.
    if (andamentoDevido(PosLeitura <= PosFinal)) {
        Label16->setText(QString::number(r.tempo));
        Text2->setText(linha);
        Text2->setCursorPosition(0);
        mostrarFaixa_ = true;
    }
    return true;
}

frmLer_Ev::Fim frmLer_Ev::Command6_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    if (fechando())
        return Fim::Fechada;
    if (faixaRecusada())
        return Fim::Recusado;
    const QPointer<frmLer_Ev> viva(this);
    Sequencia seq(*this);
    setTexto1(QString());
    QString textoFaixa;
    PosLeitura = PosInicio;
    // The position drops before each read, so start 10 and end 1 read positions 9 down to 1, nine
    // records, matching the range 0..9.
    ProgressBar1->setRange(0, int(PosInicio - PosFinal));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const int linhasRegistros = int(PosInicio);
    // The dump takes PosInicio record lines; a line never filled by a reply stays zero.
    BufFlash = antigo_ ? QByteArray() : QByteArray(kBytesRegistro * linhasRegistros + 1, '\0');
    int indice = 0;
    int lidos = 0;
    andamento_.reiniciar();
    do {
        --PosLeitura;
        if (!Ler_Flash(textoFaixa, indice)) {
            if (!viva || fechando())
                return Fim::Fechada;
            setTexto1(textoFaixa);
            ProgressBar1->hide();
            // On a stop the text read so far is shown, with the position and the number of records
            // read.
            avisoParada(PosLeitura, lidos, QStringLiteral("A leitura"));
            return Fim::Falhou;
        }
        ++lidos;
        if (mostrarFaixa_)
            ProgressBar1->setValue(lidos);
        mostrarFaixa_ = false;
    } while (PosLeitura > PosFinal);
    setTexto1(textoFaixa);
    ProgressBar1->hide();
    // The early form shows the records but saves no file.
    if (antigo_)
        return Fim::Feito;

    FileDialogSpec d;
    d.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.evn)|*.evn");
    // Index 2 preselects the ".evn" filter.
    d.filterIndex = 2;
    d.parent = this;
    const auto escolha = DialogService::instance().saveFile(d);
    if (!viva || fechando())
        return Fim::Fechada;
    if (!escolha || escolha->path.isEmpty())
        return Fim::Cancelado;
    // The chosen path is shown before the file is written.
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!viva || fechando())
        return Fim::Fechada;
    TextWriter w;
    for (const QString& l : linhasDump(BufInfo, BufFlash, linhasRegistros))
        w.line(l);
    QString motivo;
    // A failed save reports the path and the reason when one is given.
    if (!w.save(escolha->path, &motivo)) {
        DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar o arquivo ") + escolha->path
                                             + (motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + motivo),
                                         MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        return Fim::Falhou;
    }
    return Fim::Feito;
}

// ---------------------------------------------------------------- early form

frmLer_Ev_01::frmLer_Ev_01(ProgramState& st) : frmLer_Ev(st, QStringLiteral("frmLer_Ev_01"), true) {}
