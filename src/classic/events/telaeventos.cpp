/*
 * Holds what every event memory screen shares: the link, the two range bars and their labels, the
 * buttons, and the exchanges that read the information block, the scale, the event variable list
 * and single records. Each user action runs inside a Sequencia, which marks the screen busy and,
 * when outermost, disables its controls and gives back their former states at its end. Bar moves
 * made meanwhile are noted as pending and read afterwards. Ler_Data needs PonteiroEventos and
 * TamRegistro from lerInformacao first, and Command5_Click writes the range between PosInicio and
 * PosFinal to a CSV file record by record.
 */
#include "classic/events/telaeventos.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/locale.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLineEdit>
#include <QDir>
#include <QPointer>

using namespace controles;
using namespace Eventos;

TelaEventos::TelaEventos(ProgramState& st, const QString& nome, int timeoutMs, bool remoto)
    : Screen(st, nome), remoto_(remoto)
{
    setWindowTitle(QStringLiteral("Ler Memoria de Eventos"));
    LinkOptions o;
    if (remoto) {
        // The main window's sender and receiver, after the typed pause.
        o.viaPrincipal = true;
        o.avisoTimeout = LinkOptions::Aviso::Nenhum;
        o.guardaEnvio = LinkOptions::Guarda::Timer;
    } else {
        o.modoEnvio = LinkOptions::Envio::Bytes;
        o.modoEspera = LinkOptions::Espera::Timer;
        o.verificaCRC = LinkOptions::Crc::Nao;
        o.avisoTimeout = LinkOptions::Aviso::Status;
        o.timeoutMs = timeoutMs;
    }
    criarLink(o);

    auto* central = new QWidget(this);
    Frame2 = nomear(new QGroupBox(QStringLiteral("Inicio"), central), QStringLiteral("Frame2"));
    Frame3 = nomear(new QGroupBox(QStringLiteral("Final"), central), QStringLiteral("Frame3"));
    auto barra = [&](const QString& n, QWidget* pai) {
        auto* b = nomear(new QScrollBar(Qt::Horizontal, pai), n);
        // Values are minus the position, so that 8192 stands at the left end.
        b->setRange(-1, -1);
        // With the range -1 to -1 the only position is 1 until ativarBarras widens it.
        b->setValue(-1);
        b->setSingleStep(1);
        b->setPageStep(1);
        b->setTracking(false);   // a dragged thumb reads on release only
        b->setEnabled(false);
        b->setMinimumWidth(260);
        return b;
    };
    HScroll1 = barra(QStringLiteral("HScroll1"), Frame2);
    HScroll2 = barra(QStringLiteral("HScroll2"), Frame3);
    Label12 = rotulo(QStringLiteral("Label12"), QString(), Frame2);
    Label13 = rotulo(QStringLiteral("Label13"), QString(), Frame2);
    Label15 = rotulo(QStringLiteral("Label15"), QString(), Frame3);
    Label14 = rotulo(QStringLiteral("Label14"), QString(), Frame3);
    for (QLabel* l : {Label12, Label13, Label15, Label14})
        l->setMinimumWidth(70);
    Command2 = nomear(new QPushButton(QStringLiteral("Iniciar"), central), QStringLiteral("Command2"));
    Command5 = nomear(new QPushButton(QStringLiteral("Salvar"), central), QStringLiteral("Command5"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    ProgressBar1 = nomear(new QProgressBar(central), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    setCentralWidget(central);

    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this] { HScroll2_Change(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

int TelaEventos::posicao(const QScrollBar* barra)
{
    // A value of -8192 gives position 8192, and -1 gives 1.
    return -barra->value();
}

void TelaEventos::moverPara(QScrollBar* barra, int p)
{
    barra->setValue(-p);
}

QChar TelaEventos::Get_Locale()
{
    // Becomes SepLista, the field separator of the CSV file.
    return listSeparator();
}

void TelaEventos::carregar()
{
    // Relative paths, such as a typed file name, then resolve against the starting folder.
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    SepLista = Get_Locale();
    // The remote screen uses the link the main window opened, so only the local one opens a port.
    if (!remoto_)
        abrirPorta();
}

void TelaEventos::closeEvent(QCloseEvent* e)
{
    Screen::closeEvent(e);
}

// ---------------------------------------------------------------- sequences

TelaEventos::Sequencia::Sequencia(TelaEventos& t, bool trava) : t_(t), antes_(t.ocupado_), trava_(trava && !antes_)
{
    // Only the outermost sequence built with trava disables and later restores the controls; a
    // nested one only marks the screen busy.
    t_.ocupado_ = true;
    if (trava_)
        t_.habilitar(false);
}

TelaEventos::Sequencia::~Sequencia()
{
    t_.ocupado_ = antes_;
    // Once the window is closing, no control is touched and no pending read starts.
    if (t_.fechando())
        return;
    if (trava_)
        t_.habilitar(true);
    // Only the outermost sequence runs the bar reads that were put off while it was busy.
    if (!antes_)
        t_.lerPendentes();
}

void TelaEventos::habilitar(bool on)
{
    if (!on) {
        salvos_.clear();
        for (QWidget* w : findChildren<QWidget*>()) {
            // Fechar is never disabled, so the window can be closed during a long exchange; only
            // buttons, scroll bars and line edits are saved and disabled.
            if (w == cmdFch || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QScrollBar*>(w)
                                 || qobject_cast<QLineEdit*>(w)))
                continue;
            salvos_.insert(w, w->isEnabled());
            w->setEnabled(false);
        }
    } else {
        // The map is emptied before the states go back, so a definirHabilitado called meanwhile
        // acts on the widget directly.
        const auto salvos = salvos_;
        salvos_.clear();
        for (auto it = salvos.cbegin(); it != salvos.cend(); ++it)
            if (it.key())
                it.key()->setEnabled(it.value());
    }
}

void TelaEventos::definirHabilitado(QWidget* w, bool on)
{
    // While a sequence holds the controls, the state it will give back changes.
    if (salvos_.contains(w))
        salvos_[w] = on;
    else
        w->setEnabled(on);
}

void TelaEventos::ativarBarras(bool on)
{
    if (on) {
        // Setting the range keeps the value: no thumb moves, nothing is read.
        HScroll1->setMinimum(-kPosicoes);
        HScroll2->setMinimum(-kPosicoes);
    }
    // The maximum stays -1, so the bars then span positions 1 to kPosicoes; turning them off keeps
    // the range.
    definirHabilitado(HScroll1, on);
    definirHabilitado(HScroll2, on);
}

// ---------------------------------------------------------------- exchanges

int TelaEventos::endereco() const
{
    // estado() is not const, hence the cast.
    return const_cast<TelaEventos*>(this)->estado().endereco();
}

bool TelaEventos::trocar(const QByteArray& pedido, int bytesResposta)
{
    if (fechando())
        return false;
    LinkSerial* l = link();
    const LinkSerial::TxResult tx = l->TxBytes(pedido);
    if (tx == LinkSerial::TxResult::EnderecoInvalido) {
        // Address 0 would reach every meter of a network, and one that no
        // byte holds reaches none (the request is empty): nothing was sent,
        // and the panel names the address.
        setStatusPanel(1, l->textoFalha());
        return false;
    }
    // Closing, Busy and BadFrame fail without a message and without waiting for a reply.
    if (tx == LinkSerial::TxResult::Closing || tx == LinkSerial::TxResult::Busy || tx == LinkSerial::TxResult::BadFrame)
        return false;
    // RxFr can process events while it waits, so the window may be deleted before it returns; the
    // lamp is then left untouched.
    const QPointer<TelaEventos> viva(this);
    lampadaRecepcao(true);
    const bool ok = l->RxFr(bytesResposta);
    if (!viva || fechando())
        return false;
    lampadaRecepcao(false);
    // The remote reply sits in the shared gBufRx, so besides a zero error flag it must hold at
    // least the expected byte count.
    if (remoto_)
        return ok && estado().gErrRx == 0 && estado().gBufRx.size() >= bytesResposta;
    return ok && l->erro() == 0;
}

QByteArray TelaEventos::resposta() const
{
    // Must match trocar: the remote reply is in the shared state, the local one in the link.
    if (remoto_)
        return const_cast<TelaEventos*>(this)->estado().gBufRx;
    return const_cast<TelaEventos*>(this)->link()->resposta();
}

bool TelaEventos::lerInformacao(int registros)
{
    PosLeitura = 0;
    // A reply holds 5 bytes plus two per register, so 21 registers give 47 bytes.
    if (!trocar(pedidoInfo(endereco(), registros), 5 + 2 * registros))
        return false;
    PonteiroEventos = ponteiro(resposta());
    // Ler_Data sends nothing until this is set.
    TamRegistro = kTamRegistro;
    return true;
}

bool TelaEventos::LerVar()
{
    if (!trocar(pedidoEscala(endereco()), kBytesEscala))
        return false;
    const std::optional<int> energia = Eventos::LerVar(resposta(), EscalaEvento);
    // Only a valid energy field code reaches the shared configuration, which
    // is saved to files and written to the instruments.
    if (energia && *energia >= 1 && *energia <= 8)
        estado().gCpEng = *energia;
    // A missing or out-of-range energy code does not fail the read; only a missing answer does.
    return true;
}

bool TelaEventos::lerListaTabela()
{
    // Cleared first, so a failed request never leaves the previous list in place.
    ListaVarEvento.fill(0);
    if (!trocar(pedidoTabela(endereco()), kBytesTabela))
        return false;
    ListaVarEvento = listaDaTabela(resposta());
    return true;
}

bool TelaEventos::lerListaBloco()
{
    // Cleared first for the same reason as in lerListaTabela.
    ListaVarEvento.fill(0);
    if (!trocar(pedidoInfo(endereco(), 21), kBytesInfo21))
        return false;
    ListaVarEvento = listaDoBloco(resposta());
    return true;
}

bool TelaEventos::Ler_Data(long long pos, RegistroEvento* reg)
{
    // The address falls back to the default size, but no request is sent until lerInformacao has
    // set TamRegistro.
    EndRegistro = enderecoRegistro(PonteiroEventos, pos, TamRegistro.value_or(kTamRegistro));
    if (!TamRegistro)
        return false;
    // The reply holds 6 bytes plus two per word of the record.
    if (!trocar(pedidoRegistro(endereco(), EndRegistro, *TamRegistro), 6 + 2 * *TamRegistro))
        return false;
    const RegistroEvento r = RegistroEvento::daResposta(resposta());
    const CodTempoEvento t = CodTempoEvento::decodificar(r.tempo);
    // These texts are what mostrarRegistroBarra and andamentoRegistro show.
    DataRegistro = t.data();
    HoraRegistro = t.hora();
    if (reg)
        *reg = r;
    return true;
}

bool TelaEventos::lerRegistroInsistindo(long long pos, RegistroEvento* reg)
{
    if (Ler_Data(pos, reg))
        return true;
    // One retry, skipped once the window is closing.
    if (fechando())
        return false;
    return Ler_Data(pos, reg);
}

Decodificacao TelaEventos::decodificacao()
{
    return Decodificacao{ListaVarEvento, EscalaEvento, EscalaAtual, conv::decimalSeparator()};
}

// ---------------------------------------------------------------- range bars

void TelaEventos::HScroll1_Change()
{
    PosLeitura = posicao(HScroll1);
    // With tracking off, this runs once per step or once when a dragged thumb is released.
    PosInicio = PosLeitura;
    aoMudarBarra(1);
    lerBarra(1);
}

void TelaEventos::HScroll2_Change()
{
    PosLeitura = posicao(HScroll2);
    PosFinal = PosLeitura;
    aoMudarBarra(2);
    lerBarra(2);
}

void TelaEventos::lerBarra(int barra)
{
    // While another sequence runs, the read is only noted; lerPendentes does it when the outermost
    // sequence ends, at the bar's position by then, so several moves give one read.
    if (ocupado_) {
        pendente_[barra - 1] = true;
        return;
    }
    pendente_[barra - 1] = false;
    // With trava false the screen is marked busy but its controls stay enabled, so the bars can
    // still move during the read.
    Sequencia seq(*this, false);
    const bool ok = Ler_Data(posicao(barra == 1 ? HScroll1 : HScroll2));
    if (fechando())
        return;
    mostrarRegistroBarra(barra, ok);
}

void TelaEventos::lerPendentes()
{
    for (int b = 1; b <= 2; ++b)
        if (pendente_[b - 1] && !ocupado_ && !fechando())
            lerBarra(b);
}

void TelaEventos::mostrarRegistroBarra(int barra, bool ok)
{
    QLabel* data = barra == 1 ? Label12 : Label15;
    QLabel* hora = barra == 1 ? Label13 : Label14;
    // A failed read blanks both labels instead of leaving the previous record shown.
    data->setText(ok ? DataRegistro : QString());
    hora->setText(ok ? HoraRegistro : QString());
}

// ---------------------------------------------------------------- save

bool TelaEventos::faixaRecusada()
{
    // Positions count down from start to end, so the start must be strictly greater: PosInicio 10
    // with PosFinal 7 passes, 7 with 7 is refused.
    if (PosInicio > PosFinal)
        return false;
    DialogService::instance().msgBox(QStringLiteral("Inicio <= Final") + QLatin1Char('\r')
                                         + QStringLiteral("Ajustrar o Scroll Bar de Inicio e de Final"),
                                     MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
    return true;
}

void TelaEventos::avisoParada(long long pos, int gravados, const QString& oque)
{
    // When the link has already reported a refused port, this message is not shown.
    if (link()->avisarPortaRecusada())
        return;
    DialogService::instance().msgBox(text(QStringLiteral("Msg044")) + QStringLiteral("\r\n") + oque
                                         + QStringLiteral(" parou na posição ") + QString::number(pos)
                                         + QStringLiteral("\r\n") + QStringLiteral("Registros lidos: ")
                                         + QString::number(gravados),
                                     MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
}

void TelaEventos::mostrarAndamento(bool on)
{
    ProgressBar1->setVisible(on);
}

void TelaEventos::andamentoRegistro(const RegistroEvento&) {}

TelaEventos::Fim TelaEventos::Command5_Click()
{
    // Every refusal is decided before the sequence starts, so it leaves the controls as they were.
    if (ocupado_)
        return Fim::Ocupado;
    if (fechando())
        return Fim::Fechada;
    if (faixaRecusada())
        return Fim::Recusado;
    if (!podeSalvar())
        return Fim::Recusado;
    Sequencia seq(*this);
    const QPointer<TelaEventos> viva(this);

    FileDialogSpec d;
    d.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    d.filterIndex = 2;
    d.parent = this;
    const auto escolha = DialogService::instance().saveFile(d);
    // The dialog runs events, and the window may have closed meanwhile.
    if (!viva || fechando())
        return Fim::Fechada;
    if (!escolha || escolha->path.isEmpty())
        return Fim::Cancelado;   // nothing is read or written
    const QString caminho = escolha->path;
    // The chosen path is shown before the file is created.
    DialogService::instance().msgBox(caminho, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!viva || fechando())
        return Fim::Fechada;

    IndicationHistoryFile arquivo(SepLista, conv::decimalSeparator());
    QString motivo;
    // Every file failure closes the file, hides the progress and names the path, with the reason
    // when there is one.
    auto falhaArquivo = [&](const QString& oque) {
        arquivo.fechar();
        mostrarAndamento(false);
        DialogService::instance().msgBox(oque + caminho + (motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + motivo),
                                         MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        return Fim::Falhou;
    };
    if (!arquivo.criar(caminho, &motivo))
        return falhaArquivo(QStringLiteral("Não foi possível criar o arquivo "));
    aoAbrirArquivo();
    mostrarAndamento(true);
    PosLeitura = PosInicio;
    // The maximum is the number of records to write: PosInicio 10 with PosFinal 7 gives 3.
    ProgressBar1->setRange(0, int(PosInicio - PosFinal));
    ProgressBar1->setValue(0);
    linhasGravadas_ = 0;
    andamento_.reiniciar();
    if (!arquivo.campos(cabecalhoCsv()))
        return falhaArquivo(QStringLiteral("Não foi possível gravar o arquivo "));
    do {
        // Decremented before the read, so with PosInicio 10 and PosFinal 7 the records 9, 8 and 7
        // are written and the loop ends once PosLeitura reaches PosFinal.
        --PosLeitura;
        RegistroEvento r;
        if (!lerRegistroInsistindo(PosLeitura, &r)) {
            if (!viva)
                return Fim::Fechada;
            arquivo.fechar();
            if (fechando())
                return Fim::Fechada;   // the file keeps the rows written
            mostrarAndamento(false);
            avisoParada(PosLeitura, linhasGravadas_, QStringLiteral("A gravação"));
            return Fim::Falhou;
        }
        if (!arquivo.campos(camposCsv(EndRegistro, r, decodificacao())))
            return falhaArquivo(QStringLiteral("Não foi possível gravar o arquivo "));
        ++linhasGravadas_;
        // andamentoDevido is told whether this is the last record; only when it answers true do
        // the bar and andamentoRegistro update.
        if (andamentoDevido(PosLeitura <= PosFinal)) {
            ProgressBar1->setValue(linhasGravadas_);
            andamentoRegistro(r);
        }
    } while (PosLeitura > PosFinal);
    // An empty line ends the file before it is closed.
    if (!arquivo.linha(QString()))
        return falhaArquivo(QStringLiteral("Não foi possível gravar o arquivo "));
    arquivo.fechar();
    mostrarAndamento(false);
    // Reached only after a range that was written to its end.
    aoFecharArquivo();
    return Fim::Feito;
}
