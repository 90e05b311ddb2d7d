/*
 * Polls one classic instrument through the base screen (500 ms, 69 registers), shows its readings
 * and keeps an optional history log. Menu actions only set the Pedido* flags, and tick() carries
 * them out before each poll, so dialogs and writes never run inside a menu handler. tmrTimer3
 * counts 600 ms ticks into IntervaloVencido. tick() turns that into EstadoLinha 1, and LerVar()
 * writes the due row and sets EstadoLinha to 2. IncHst() must run before any row: it opens the
 * file, writes the identification lines from LerCnf() and the header, and fixes gruposLog_.
 */
#include "common/frmindc9.h"

#include "app/frmdvr.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <QMenuBar>
#include <QPointer>

namespace {
constexpr int kPoll = 500;
constexpr int kIntervalo = 600;
constexpr int kRegistros = 69;
// 100 ticks of 600 ms make 60 s, so gHstTmp counts minutes.
constexpr int kTicksPorMinuto = 100;
constexpr int kBytesIdentificacao = 55;   // 50 configuration bytes from 69

const QString kFiltro = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
} // namespace

frmIndC9::frmIndC9(ProgramState& st) : frmIndC9(st, QStringLiteral("frmIndC9"))
{
}

frmIndC9::frmIndC9(ProgramState& st, const QString& nome)
    : TelaIndClassica(st, nome, kPoll, kRegistros, PainelLeituras::Opcoes{})
{
    mnuArq = menuBar()->addMenu(QStringLiteral("Histórico"));
    mnuArq->setObjectName(QStringLiteral("mnuArq"));
    mnuCnfa = mnuArq->addAction(QStringLiteral("Definir"));
    mnuCnfa->setObjectName(QStringLiteral("mnuCnfa"));
    mnuInc = menuBar()->addAction(QStringLiteral("Iniciar"));
    mnuInc->setObjectName(QStringLiteral("mnuInc"));
    mnuFnl = menuBar()->addAction(QStringLiteral("Finalizar"));
    mnuFnl->setObjectName(QStringLiteral("mnuFnl"));
    connect(mnuCnfa, &QAction::triggered, this, [this] { PedidoDefinir = 1; });
    connect(mnuInc, &QAction::triggered, this, [this] { PedidoIniciar = 1; });
    connect(mnuFnl, &QAction::triggered, this, [this] { PedidoFinalizar = 1; });

    tmrTimer3 = new ClockTimer(this);
    tmrTimer3->setObjectName(QStringLiteral("tmrTimer3"));
    tmrTimer3->setInterval(kIntervalo);
    connect(tmrTimer3, &ClockTimer::timeout, this, [this] { tmrTimer3_Timer(); });
}

void frmIndC9::carregarTela()
{
    ProgramState& st = estado();
    EstadoLinha = 0;
    ContaIntervalo = 0;
    IntervaloVencido = 0;
    // An unset interval becomes 1, so a log started without "Definir" writes one row a minute.
    if (st.gHstTmp.isEmpty())
        st.gHstTmp = 1;
    PedidoDefinir = PedidoIniciar = PedidoFinalizar = 0;
    // The separators of the user's locale, for every log of this opening.
    arquivo_.separadoresDoUsuario();
    // Another instrument's units are worse than none.
    UnidadesCab.fill(QString());

    painel_.legendas(st, true);
    quadro(QStringLiteral("Frame2"))->setTitle(QStringLiteral("Ângulo [Graus]"));
    cmdFch->setText(st.texto(QStringLiteral("Msg042")));
    cmdParar->setText(st.texto(QStringLiteral("Msg046")));
    mnuArq->setTitle(st.texto(QStringLiteral("Msg140")));
    mnuCnfa->setText(st.texto(QStringLiteral("Msg141")));
    mnuInc->setText(st.texto(QStringLiteral("Msg142")));
    mnuFnl->setText(st.texto(QStringLiteral("Msg143")));
    // "Iniciar" and "Finalizar" stay off until "Definir" has been used once in this opening.
    mnuInc->setEnabled(false);
    mnuFnl->setEnabled(false);
    tmrTimer3->start();
}

void frmIndC9::tmrTimer3_Timer()
{
    ++ContaIntervalo;
    // With gHstTmp = 5 the limit is 500 ticks, so IntervaloVencido rises every 300 s. The count
    // restarts at 0 and runs whether or not a log is open.
    if (ContaIntervalo >= kTicksPorMinuto * estado().gHstTmp.toNumber()) {
        IntervaloVencido = 1;
        ContaIntervalo = 0;
    }
}

void frmIndC9::tick()
{
    ProgramState& st = estado();
    // IncHst opens modal dialogs, and the screen can be destroyed inside them. The guard is
    // checked before anything else touches this.
    const QPointer<frmIndC9> viva(this);
    if (PedidoDefinir == 1) {
        PedidoDefinir = 0;
        Screen::mostrar<frmDvr>(st);
        mnuInc->setEnabled(true);
        mnuFnl->setEnabled(true);
    }
    if (PedidoIniciar == 1) {
        PedidoIniciar = 0;
        IncHst();
        if (!viva || PedidoFechar == 1)
            return;
    }
    if (PedidoFinalizar == 1) {
        PedidoFinalizar = 0;
        fecharHistorico();
        mnuInc->setEnabled(false);
        mnuFnl->setEnabled(false);
    }
    // While paused or timed out, no request to read is made, and a pending interval stays pending.
    if (Pausa == 1 || TempoEsgotado == 1)
        return;
    // Only a written interval (2) becomes due again. A row still due (1) after a failed write
    // stays due, and with no log (0) nothing changes.
    if (IntervaloVencido == 1 && EstadoLinha == 2) {
        EstadoLinha = 1;
        IntervaloVencido = 0;
    }
    LerVar();
}

void frmIndC9::fecharHistorico()
{
    EstadoLinha = 0;
    arquivo_.fechar();
}

void frmIndC9::aoFechar()
{
    // Closing the screen also closes an open log, so the file is not left open.
    if (EstadoLinha != 0 || arquivo_.isOpen())
        fecharHistorico();
}

void frmIndC9::avisoArquivo(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, text(QStringLiteral("Msg082")), this);
}

std::array<bool, decodclassico::kGruposHst> frmIndC9::gruposEscolhidos() const
{
    // estado() is not const, hence the cast. The order of these flags is the group order that
    // cabecalho's colunas and each Medida::grupo index into.
    const LogVarFlags& f = const_cast<frmIndC9*>(this)->estado();
    const Valor* flags[decodclassico::kGruposHst] = {&f.gHstI,  &f.gHstU,   &f.gHstUL,  &f.gHstP,
                                                     &f.gHstQ,  &f.gHstS,   &f.gHstFP,  &f.gHstAng,
                                                     &f.gHstFrq, &f.gHstDI, &f.gHstDP, &f.gHstE};
    std::array<bool, decodclassico::kGruposHst> g{};
    for (int i = 0; i < decodclassico::kGruposHst; ++i)
        g[std::size_t(i)] = *flags[i] == 1;
    return g;
}

QStringList frmIndC9::cabecalho(const std::array<bool, decodclassico::kGruposHst>& grupos,
                                const std::array<QString, 7>& u)
{
    // These indexes pick from the unit texts in UnidadesCab order: current, voltage, active,
    // reactive and apparent power, then active and reactive energy. Nenhuma adds no unit.
    enum { I, U, P, Q, S, EA, ER, Nenhuma };
    struct Coluna {
        const char* titulo;
        int unidade;
    };
    const std::vector<Coluna> colunas[decodclassico::kGruposHst] = {
        {{" I1 ", I}, {" I2 ", I}, {" I3 ", I}},
        {{" U1N ", U}, {" U2N ", U}, {" U3N ", U}},
        {{" U12 ", U}, {" U23 ", U}, {" U31 ", U}},
        {{" P1 ", P}, {" P2 ", P}, {" P3 ", P}, {" Pt ", P}},
        {{" Q1 ", Q}, {" Q2 ", Q}, {" Q3 ", Q}, {" Qt ", Q}},
        {{" S1 ", S}, {" S2 ", S}, {" S3 ", S}, {" St ", S}},
        {{" Cos Phi1 ", Nenhuma}, {" Cos Phi2 ", Nenhuma}, {" Cos Phi3 ", Nenhuma}, {" Cos Phit ", Nenhuma}},
        {{" Phi1 ", Nenhuma}, {" Phi2  ", Nenhuma}, {" Phi3  ", Nenhuma}, {" Phit  ", Nenhuma}},
        {{" f [Hz] ", Nenhuma}},
        {{" DI1 ", I}, {" DI2 ", I}, {" DI3 ", I}},
        {{" DPt ", P}, {" DQt ", Q}, {" DSt ", S}},
        {{" EPc ", EA}, {" EPf ", EA}, {" EQc ", ER}, {" EQf ", ER}},
    };
    QStringList campos{QStringLiteral("Data"), QStringLiteral("Hora")};
    for (int g = 0; g < decodclassico::kGruposHst; ++g) {
        if (!grupos[std::size_t(g)])
            continue;
        for (const Coluna& c : colunas[g])
            campos << QString::fromLatin1(c.titulo) + (c.unidade == Nenhuma ? QString() : u[std::size_t(c.unidade)]);
    }
    return campos;
}

QStringList frmIndC9::identificacao(const QByteArray& r)
{
    // The byte of memory address m is byte m - 65 of the reply (from 1).
    auto b = [&](int m) { return int(std::uint8_t(r.at(m - 66))); };
    // Words are big-endian across two bytes. For example b(77)=1 and b(78)=124 give 380, which
    // adds the "ROQ30 " line.
    const int modelo = 256 * b(77) + b(78);
    const int w1 = 256 * b(84) + b(85);
    const int w2 = 256 * b(86) + b(87);
    // For example w2=1234, b(88)=5 and w1=678 give 34·1000000 + 5·10000 + 678 = 34050678.
    const qint64 serie = qint64(w2 % 100) * 1000000 + qint64(b(88)) * 10000 + w1;
    QStringList linhas;
    if (modelo == 380)
        linhas << QStringLiteral("ROQ30 ");
    else if (modelo == 390)
        linhas << QStringLiteral("KAV144 ");
    linhas << QStringLiteral("NrSr") << QStringLiteral(" ") + QString::number(serie) << QString();
    return linhas;
}

frmIndC9::Cnf frmIndC9::LerCnf()
{
    // Empty, and never sent, where the address is not an instrument's.
    QByteArray pedido;
    // Address, function, start 0·256+69, count 0·256+50; withCrc appends the check.
    if (const auto a = byteEndereco(estado().endereco()))
        pedido.append(char(*a)).append(char(CodFuncao::LerEeprom)).append(char(0)).append(char(69))
            .append(char(0)).append(char(50));
    const QPointer<frmIndC9> viva(this);
    const LinkSerial::Direto d = link()->TxRxDireto(withCrc(pedido), kBytesIdentificacao);
    if (!viva || d == LinkSerial::Direto::Fechando)
        return Cnf::Fechando;
    // A reply with a bad CRC still proves the line answers. It clears the timeout but writes no
    // identification.
    if (d == LinkSerial::Direto::Resposta || d == LinkSerial::Direto::ErroCRC) {
        // A reply ends the silence a missed one may have left.
        TempoEsgotado = 0;
        if (d == LinkSerial::Direto::ErroCRC)
            return Cnf::SemLinhas;
        for (const QString& l : identificacao(link()->resposta()))
            if (!arquivo_.linha(l))
                return Cnf::FalhaGravacao;
        return Cnf::Lida;
    }
    // No reply: said once; the history goes on without identification.
    if (!link()->avisarPortaRecusada())
        DialogService::instance().msgBox(text(QStringLiteral("Msg044")), MsgButtons::OK, MsgIcon::Information,
                                         text(QStringLiteral("Msg043")), this);
    // The message box can also destroy the screen.
    return viva ? Cnf::SemLinhas : Cnf::Fechando;
}

void frmIndC9::IncHst()
{
    const QPointer<frmIndC9> viva(this);
    // Only one log at a time; a second "Iniciar" only warns.
    if (arquivo_.isOpen()) {
        avisoArquivo(QStringLiteral("O histórico já está sendo gravado em ") + arquivo_.caminho());
        return;
    }
    FileDialogSpec pedido;
    pedido.filter = kFiltro;
    pedido.filterIndex = 2;
    pedido.fileName = nomeArquivo_;
    pedido.parent = this;
    const auto escolha = DialogService::instance().saveFile(pedido);
    // Returns too if the screen closed or was asked to close while the dialog was open.
    if (!viva || PedidoFechar == 1 || !escolha || escolha->path.isEmpty())
        return;   // cancelled: nothing is written
    nomeArquivo_ = escolha->path;
    DialogService::instance().msgBox(nomeArquivo_, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!viva || PedidoFechar == 1)
        return;
    QString erro;
    if (!arquivo_.criar(nomeArquivo_, &erro)) {
        avisoArquivo(QStringLiteral("Não foi possível criar o arquivo ") + nomeArquivo_
                     + (erro.isEmpty() ? QString() : QStringLiteral("\n") + erro));
        return;
    }
    // A row is due at once, so the first poll after the header writes one.
    EstadoLinha = 1;
    const Cnf cnf = LerCnf();
    if (!viva || cnf == Cnf::Fechando)
        return;
    // The header and every row of this log use this snapshot.
    gruposLog_ = gruposEscolhidos();
    if (cnf == Cnf::FalhaGravacao || !arquivo_.campos(cabecalho(gruposLog_, UnidadesCab))) {
        fecharHistorico();
        avisoArquivo(QStringLiteral("Não foi possível gravar o arquivo ") + nomeArquivo_);
        return;
    }
    // Only "Iniciar" is disabled; "Finalizar" stays available to end the log.
    mnuInc->setEnabled(false);
}

void frmIndC9::LerVar()
{
    using namespace decodclassico;
    const QPointer<frmIndC9> viva(this);
    if (!lerBlocoPrincipal() || !viva)
        return;
    const QByteArray r = resposta();
    // The first reply fixes the scale, the unit captions and the header units. Later polls reuse
    // them.
    if (EscalaLida == 0) {
        escala = LerEscala(r);
        EscalaLida = 1;
        painel_.escrever(unidades(escala, true));
        const std::pair<Grupo, double> grupos[7] = {
            {Grupo::Corrente, escala.gIndExpI}, {Grupo::Tensao, escala.gIndExpU},   {Grupo::Ativa, escala.gIndExpP},
            {Grupo::Reativa, escala.gIndExpP},  {Grupo::Aparente, escala.gIndExpP}, {Grupo::EnergiaAtiva, escala.gIndCpEng},
            {Grupo::EnergiaReativa, escala.gIndCpEng}};
        // The order matches UnidadesCab. A group with no unit keeps its earlier text, which is
        // empty after opening.
        for (std::size_t i = 0; i < 7; ++i)
            if (const auto u = UnidadeEscala(grupos[i].first, grupos[i].second))
                UnidadesCab[i] = *u;
        FatorEscala = decodclassico::FatorEscala::de(escala);
    }
    const QDateTime agora = QDateTime::currentDateTime();
    Opcoes o;
    o.ordem = Opcoes::Ordem::Historico;
    o.precisaoSimples = true;
    // Logged numbers use the file's decimal separator, taken from the user's locale at opening.
    o.separador = arquivo_.decimal();
    const Decodificacao d = decodificar(r, escala, FatorEscala, o);
    painel_.escrever(d.escritas);
    if (EstadoLinha == 1 && arquivo_.isOpen()) {
        QStringList campos{IndicationHistoryFile::textoData(agora.date()),
                           IndicationHistoryFile::textoHora(agora.time())};
        for (const Medida& m : d.valores)
            if (gruposLog_[std::size_t(m.grupo)])
                campos << textoLog(m, arquivo_.decimal());
        // On failure EstadoLinha stays 1, so the next poll tries the row again.
        if (arquivo_.campos(campos))
            EstadoLinha = 2;
        else
            setStatusPanel(1, QStringLiteral("Erro ao gravar o histórico"));
    }
    lblHor->setText(horaAgora());
}
