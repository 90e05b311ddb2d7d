/*
 * A calibration screen for the 1 KB instruments. It has a wizard of voltage, current, frequency
 * and angle steps, angle sliders with reading and saving, a line-voltage correction run and an
 * analog-input calibration; the angle and input parts are built only when their options ask. Every
 * exchange goes through troca, escrever and aplicar, which take the Escrita1K path or the plain
 * link depending on opcoes_.escrita1k. An Ocupa guard marks the screen busy during exchanges;
 * adiar parks a click that arrives meanwhile under a key, and the guard reschedules it when it
 * ends. tomar switches modes and bumps geracao_, which a correction step compares after its
 * exchanges to drop results from a mode that was left meanwhile.
 */
#include "common/telacalibracao1k.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QButtonGroup>

using controles::nomear;
using controles::rotulo;
using namespace Calibracao;

namespace {
// The tick length of the wizard's DelT4 waits.
constexpr int kTick4Ms = 500;
} // namespace

const QColor TelaCalibracao1k::kAmarelo(255, 255, 0);
const QColor TelaCalibracao1k::kBranco(255, 255, 255);

TelaCalibracao1k::Ocupa::Ocupa(TelaCalibracao1k& t) : t_(t)
{
    t_.ocupado_ = true;
}

TelaCalibracao1k::Ocupa::~Ocupa()
{
    // Busy is cleared before rescheduling so the deferred calls can run. While the screen is
    // closing, the parked calls are dropped.
    t_.ocupado_ = false;
    if (t_.fechando())
        return;
    // Moving the map out first lets a rescheduled call park new work without touching the map
    // being walked.
    auto adiados = std::move(t_.adiados_);
    t_.adiados_.clear();
    for (auto& [chave, f] : adiados)
        Clock::instance().schedule(0, &t_, std::move(f));
}

// Returns true when the caller must stop: while closing the call is dropped, and while busy it is
// stored. A later call with the same key replaces the earlier one.
bool TelaCalibracao1k::adiar(std::function<void()> f, int chave)
{
    if (fechando())
        return true;
    if (!ocupado_)
        return false;
    adiados_[chave] = std::move(f);
    return true;
}

QLabel* TelaCalibracao1k::caixa(const QString& nome, const QString& texto, QWidget* pai)
{
    QLabel* l = rotulo(nome, texto, pai);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Boxes start white; fundo turns them yellow to mark the values the operator must set.
    fundo(l, kBranco);
    return l;
}

QPushButton* TelaCalibracao1k::botao(const QString& nome, const QString& texto, QWidget* pai)
{
    return nomear(new QPushButton(texto, pai), nome);
}

TelaCalibracao1k::TelaCalibracao1k(ProgramState& st, const QString& nome, const Opcoes& opcoes)
    : Screen(st, nome), opcoes_(opcoes)
{
    // Two status panels; the wizard writes the link's failure text into panel 1.
    setPanelCount(2);

    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral(" Tensão [ V]"), this);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral(" Corrente [ A]"), this);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral(" Frequencia [Hz]"), this);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral(" Angulo"), this);
    Label9 = caixa(QStringLiteral("Label9"), QStringLiteral("305,00"), this);
    Label10 = caixa(QStringLiteral("Label10"), QStringLiteral("6,000"), this);
    Label11 = caixa(QStringLiteral("Label11"), QStringLiteral("60,00"), this);
    Label12 = caixa(QStringLiteral("Label12"), QStringLiteral("0,00"), this);
    ProgressBar1 = nomear(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Iniciar Calibração"), this);
    cmdClb = botao(QStringLiteral("cmdClb"), QStringLiteral("Iniciar"), this);

    if (opcoes.angulos) {
        for (int i = 0; i < 3; ++i) {
            const auto k = std::size_t(i);
            // The angle boxes are Label49..51 and the sliders HScroll1..3.
            lblAng[k] = caixa(QStringLiteral("Label%1").arg(49 + i), QString(), this);
            HScroll[k] = nomear(new QScrollBar(Qt::Horizontal, this), QStringLiteral("HScroll%1").arg(i + 1));
            HScroll[k]->setRange(0, opcoes.ajusteMaximo);
            HScroll[k]->setSingleStep(1);
            // Single and page steps are both 1, so any slider move changes the value by one unit
            // of the range 0..ajusteMaximo.
            HScroll[k]->setPageStep(1);
            HScroll[k]->setMinimumWidth(160);
            // A slider move only records a target in ajuste_; tickAngulo sends it later.
            connect(HScroll[k], &QScrollBar::valueChanged, this, [this, i] { HScroll_Change(i); });
        }
        Command1 = botao(QStringLiteral("Command1"), QStringLiteral(" Ler Angulo"), this);
        Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Salvar"), this);
    }

    if (opcoes.entradas) {
        const char* opcoes2[] = {"1", "2", "3", "4", "T"};
        // An option set is exclusive by itself, wherever the screen puts it.
        auto* grupo = new QButtonGroup(this);
        for (int i = 0; i < 5; ++i) {
            Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(opcoes2[i]), this);
            grupo->addButton(Option2[std::size_t(i)]);
            connect(Option2[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
        }
        Option2[0]->setChecked(true);
        for (int i = 0; i < 4; ++i)
            lblEntrada[std::size_t(i)] = caixa(QStringLiteral("Label%1").arg(55 + i), QString(), this);
        lblCmdSA = caixa(QStringLiteral("lblCmdSA"), QString(), this);
        cmdClbSA = botao(QStringLiteral("cmdClbSA"), QStringLiteral("Calibrar"), this);
        Command5 = botao(QStringLiteral("Command5"), QStringLiteral("Pre Configurar"), this);
        Command6 = botao(QStringLiteral("Command6"), QStringLiteral("Pre Cnf Sel"), this);
        connect(cmdClbSA, &QPushButton::clicked, this, [this] { cmdClbSA_Click(); });
        connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
        connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    }

    Label60 = rotulo(QStringLiteral("Label60"), QString(), this);
    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"), this);

    tmrTimer5 = new ClockTimer(this);
    // tmrTimer5 (500 ms) drives the line-voltage correction and tmrTimer6 (300 ms) drives the
    // input readings.
    tmrTimer5->setInterval(500);
    tmrTimer6 = new ClockTimer(this);
    tmrTimer6->setInterval(300);

    connect(cmdClb, &QPushButton::clicked, this, [this] { cmdClb_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(tmrTimer6, &ClockTimer::timeout, this, [this] { tmrTimer6_Timer(); });

    // The link sends bytes, waits by timer, warns on CRC errors and reports timeouts in the status
    // bar.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = opcoes.timeoutMs;
    criarLink(o);
}

void TelaCalibracao1k::criarCorrecao(QWidget* pai)
{
    // The correction boxes go into the given parent rather than into this screen.
    for (int i = 0; i < 3; ++i)
        lblAngU[std::size_t(i)] = caixa(QStringLiteral("lblAngU%1").arg(i + 1), QString(), pai);
    Command8 = botao(QStringLiteral("Command8"), QStringLiteral("Corrigir"), pai);
}

void TelaCalibracao1k::fundo(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    // The text is forced to black so it stays readable on both yellow and white.
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

void TelaCalibracao1k::aviso(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
}

QString TelaCalibracao1k::causaDaFalha(const QString& semResposta)
{
    // A refused shared address has its own text from the link; any other failure goes to
    // causaFalha with the given fallback.
    return link()->enderecoRecusado() ? link()->textoFalha() : causaFalha(semResposta);
}

namespace {
// The bytes of a request text for the 1 KB exchanges. A text whose address
// field no byte holds gives an empty frame, which the link refuses naming
// the shared address; any other field that is no byte gives none.
std::optional<QByteArray> bytesPedido(const QString& texto)
{
    // parse reports the failing field in campo, and field 0 is the address.
    int campo = -1;
    if (auto b = TextoQuadro::parse(texto, &campo))
        return b;
    if (campo == 0)
        return QByteArray();
    return std::nullopt;
}
} // namespace

// True only when the exchange completed with n reply bytes and the screen is not closing.
bool TelaCalibracao1k::troca(const QString& texto, int n)
{
    if (fechando())
        return false;
    if (opcoes_.escrita1k) {
        const auto b = bytesPedido(texto);
        return b && Escrita1K::ler(*this, *b, n) == Escrita1K::Passo::Feito;
    }
    const bool ok = link()->TxRx(texto, n);
    return ok && !fechando();
}

bool TelaCalibracao1k::escrever(const QString& texto, int endereco, const QString& oque)
{
    if (opcoes_.escrita1k) {
        const auto b = bytesPedido(texto);
        if (!b || fechando())
            return false;
        // The box names the memory written: its address and byte count.
        const int n = b->size() >= 6 ? MapaEe1K::palavra(*b, 4) : 0;
        return Escrita1K::escrever(*this, *b, Escrita1K::ondeMemoria(endereco, n)) == Escrita1K::Passo::Feito;
    }
    // On the plain path, a failed write warns with the memory address, shown in hex when
    // opcoes_.enderecoHex is set: 128 becomes "0x080" and 427 becomes "0x1AB".
    if (troca(texto, kRespostaEscrita))
        return true;
    if (fechando() || link()->avisarPortaRecusada())
        return false;   // the port's fault, not the instrument's: its box has said so
    const QString onde = opcoes_.enderecoHex
                             ? QStringLiteral("0x%1").arg(endereco, 3, 16, QLatin1Char('0')).toUpper().replace(QLatin1Char('X'), QLatin1Char('x'))
                             : QString::number(endereco);
    aviso(QStringLiteral("Sem resposta à gravação em ") + onde + QStringLiteral(" (") + oque
          + QStringLiteral("): nada foi aplicado"));
    return false;
}

bool TelaCalibracao1k::aplicar()
{
    if (fechando())
        return false;
    if (opcoes_.escrita1k)
        return Escrita1K::semResposta(*this, MapaEe1K::aplicar(estado().endereco(), 2)) == Escrita1K::Passo::Feito;
    const LinkSerial::TxResult r = link()->TxFr(pedidoAplicar(estado().endereco()));
    return r != LinkSerial::TxResult::Closing && !fechando() && !link()->naoEscrito(r);
}

void TelaCalibracao1k::descarregar()
{
    // Both timers stop so no tick runs after the screen is unloaded.
    tmrTimer5->stop();
    tmrTimer6->stop();
}

void TelaCalibracao1k::mostrarCabecalho(const Cabecalho& c, const QString& nrSerie)
{
    mNrSerie_ = nrSerie;
    Label60->setText(mNrSerie_);
    // The calibration current and voltage come from the header; the wizard shows them at its
    // adjustment points, or "?" when a value is missing and opcoes_.pontoDesconhecido is set.
    mIClb_ = iClb(c.corrente);
    mUClb_ = uClb(c.tensao);
}

void TelaCalibracao1k::tomar(int modo)
{
    // The generation bumps even when the mode stays the same, so a correction step that captured
    // the old value drops its results.
    ++geracao_;
    if (modo == mModo_)
        return;
    encerrar(mModo_, modo);
    mModo_ = modo;
}

void TelaCalibracao1k::encerrar(int modoAntigo, int modoNovo)
{
    // Leaving mode 2 resets the correction and clears corrigindo_. Leaving mode 3 or 4 for any
    // other mode resets the output buttons; mode 3 also resets its step unless saidasEtapaMantida
    // is set. Moving between 3 and 4 keeps both, and nothing happens when Command4 was never
    // built.
    switch (modoAntigo) {
    case 2:
        correcao_.iniciar(opcoes_.correcaoFalhas);
        corrigindo_ = false;
        break;
    case 3:
    case 4:
        if (!Command4 || modoNovo == 3 || modoNovo == 4)
            break;
        if (modoAntigo == 3) {
            if (!opcoes_.saidasEtapaMantida) {
                mEtpSdA_ = 0;
                Command4->setText(QStringLiteral("Iniciar"));
            }
        } else {
            Command2->setText(QStringLiteral("Teste "));
        }
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ wizard

TelaCalibracao1k::Fim TelaCalibracao1k::cmdClb_Click()
{
    // Past the last step, clicks are refused; a click while busy is parked before the next step is
    // looked up.
    if (mEtapa_ >= kEtapasAssistente)
        return Fim::Recusado;
    if (adiar([this] { cmdClb_Click(); }))
        return Fim::Ocupado;
    // A step without a definition refuses the click without advancing mEtapa_.
    const auto passo = passoAssistente(mEtapa_ + 1);
    if (!passo)
        return Fim::Recusado;
    ++mEtapa_;
    // Step 1 only prepares: the four boxes read "0.00" in yellow, the button becomes "Próximo" and
    // nothing is sent.
    if (mEtapa_ == 1) {
        Label3->setText(passo->antes);
        for (QLabel* l : {Label9, Label10, Label11, Label12}) {
            l->setText(QStringLiteral("0.00"));
            fundo(l, kAmarelo);
        }
        cmdClb->setText(QStringLiteral("Próximo"));
        return Fim::Feito;
    }
    // From step 2 on, the guard keeps the screen busy and the button stays disabled through the
    // waits. It is re-enabled on the repeat path and on steps that show adjustment points.
    Ocupa o(*this);
    cmdClb->setEnabled(false);
    for (QLabel* l : {Label9, Label10, Label11, Label12})
        fundo(l, kBranco);
    Label3->setText(passo->antes);
    // DelT4 waits the given ticks with the progress bar; false means the screen closed.
    if (!link()->DelT4(kTick4Ms, passo->ticksAntes, ProgressBar1))
        return Fim::Fechada;
    Label3->setText(passo->comando);
    const bool ok = troca(pedidoPasso(estado().endereco(), passo->subComando), kRespostaComando);
    if (fechando())
        return Fim::Fechada;
    // Without repetePasso, a refused command still advances the step and runs the wait after it,
    // and the click ends as Falhou.
    if (!ok && opcoes_.repetePasso) {
        // The instrument did not take the command: the button repeats the step.
        --mEtapa_;
        setStatusPanel(1, link()->textoFalha());
        cmdClb->setEnabled(true);
        return Fim::Falhou;
    }
    if (!link()->DelT4(kTick4Ms, passo->ticksDepois, ProgressBar1))
        return Fim::Fechada;
    if (passo->pontosAjuste) {
        cmdClb->setEnabled(true);
        Label3->setText(passo->depois);
        const bool interroga = opcoes_.pontoDesconhecido;
        // The calibration point fills the boxes in yellow: voltage, current, 60 Hz and the
        // option's angle.
        Label9->setText(interroga && !mUClb_ ? QStringLiteral("?") : textoTensao(mUClb_));
        Label10->setText(interroga && !mIClb_ ? QStringLiteral("?") : textoCorrente(mIClb_));
        Label11->setText(QStringLiteral("60,00"));
        Label12->setText(opcoes_.anguloPonto);
        for (QLabel* l : {Label9, Label10, Label11, Label12})
            fundo(l, kAmarelo);
    }
    return ok ? Fim::Feito : Fim::Falhou;
}

// ------------------------------------------------------------------ angles

void TelaCalibracao1k::HScroll_Change(int i)
{
    ajuste_.mover(i, HScroll[std::size_t(i)]->value());
}

void TelaCalibracao1k::tickAngulo()
{
    Ocupa o(*this);
    // Each tick reads the three angles, then sends at most one pending slider adjustment; the
    // adjustment goes out even when the read failed, unless the screen is closing.
    if (troca(pedidoAngulos(estado().endereco()), kRespostaAngulos)) {
        for (int k = 0; k < 3; ++k)
            lblAng[std::size_t(k)]->setText(conv::format(graus(lerWord(link()->resposta(), k)), QStringLiteral("0.00")));
    }
    if (fechando())
        return;
    if (const auto t = ajuste_.tirar())
        troca(pedidoAjusteAngulo(estado().endereco(), t->first, t->second), kRespostaComando);
}

void TelaCalibracao1k::salvarAngulos()
{
    if (adiar([this] { salvarAngulos(); }))
        return;
    Ocupa o(*this);
    // The three slider values are written at memory 128; the name is used in the no-reply warning.
    escrever(pedidoSalvarAngulos(estado().endereco(), HScroll[0]->value(), HScroll[1]->value(), HScroll[2]->value(),
                                 opcoes_.funcaoMemoria),
             128, QStringLiteral("ângulos"));
}

// ------------------------------------------------------------------ line-voltage correction

void TelaCalibracao1k::iniciarCorrecao(bool porTimer)
{
    // tomar(2) comes first so another running mode is ended. The timer starts only when porTimer
    // is set; otherwise the caller drives passoCorrecao.
    tomar(2);
    correcao_.iniciar(opcoes_.correcaoFalhas);
    corrigindo_ = true;
    if (porTimer)
        tmrTimer5->start();
}

void TelaCalibracao1k::tickCorrecao()
{
    // A tick that arrives after the correction stopped stops the timer itself.
    if (!corrigindo_) {
        tmrTimer5->stop();
        return;
    }
    passoCorrecao();
}

void TelaCalibracao1k::correcaoInterrompida(bool foraDaFaixa, int)
{
    aviso(foraDaFaixa ? QStringLiteral("Correção fora da faixa (-32768 a 32767): nada foi gravado.")
                      : QStringLiteral("Correção interrompida: ") + causaDaFalha(QStringLiteral("o instrumento não responde"))
                            + QStringLiteral("; nada foi gravado."));
}

std::optional<TelaCalibracao1k::Fim> TelaCalibracao1k::passoCorrecao()
{
    Ocupa o(*this);
    // The generation is captured here so a mode change during the exchange is noticed afterwards.
    const int g = geracao_;
    const int end = estado().endereco();
    switch (correcao_.acao()) {
    case CorrecaoLinha::Acao::Ler: {
        Label3->setText(QStringLiteral("Correção Tensão de Linha"));
        const bool ok = troca(pedidoAngulosTensao(end), kRespostaAngulos);
        if (fechando() || g != geracao_)
            return Fim::Fechada;
        if (!ok) {
            // Each failed read counts in correcao_. Only when falha() reports the limit reached
            // does the run stop with a warning; before that the next tick reads again.
            if (correcao_.falha()) {
                tmrTimer5->stop();
                corrigindo_ = false;
                correcaoInterrompida(false, correcao_.leituras() + 1);
                return Fim::Falhou;
            }
            return std::nullopt;
        }
        std::array<double, 3> a{};
        for (int k = 0; k < 3; ++k) {
            a[std::size_t(k)] = graus(lerWord(link()->resposta(), k));
            lblAngU[std::size_t(k)]->setText(conv::format(a[std::size_t(k)], QStringLiteral("0.00")));
        }
        // Each good read adds one sample of the three angles and shows it.
        correcao_.leitura(a);
        return std::nullopt;
    }
    case CorrecaoLinha::Acao::Calcular: {
        // The timer stops first so no tick re-enters while the averages are written. correcao_ is
        // reset before the write so a later run starts from zero.
        tmrTimer5->stop();
        corrigindo_ = false;
        const auto m = correcao_.medias();
        for (int k = 0; k < 3; ++k)
            lblAngU[std::size_t(k)]->setText(conv::format(m[std::size_t(k)], QStringLiteral("0.00")));
        correcao_.iniciar(opcoes_.correcaoFalhas);
        // The correction is built from the averages of the second and third angles; none means a
        // value outside a signed word, and nothing is written.
        const auto escrita = escritaCorrecoes(end, opcoes_.correcaoEndereco, opcoes_.funcaoMemoria, cmpUL(m[1], m[2]));
        if (!escrita) {
            correcaoInterrompida(true, 0);
            return Fim::Falhou;
        }
        if (!escrever(TextoQuadro::fromBytes(*escrita), opcoes_.correcaoEndereco,
                      QStringLiteral("correção de tensão de linha")))
            return fechando() ? Fim::Fechada : Fim::Falhou;
        // The generation is checked again after the write, before the apply frame is sent.
        if (g != geracao_)
            return Fim::Fechada;
        if (!aplicar())
            return fechando() ? Fim::Fechada : Fim::Falhou;
        Label3->setText(QStringLiteral("Fim da correção da Tensão de Linha"));
        return Fim::Feito;
    }
    case CorrecaoLinha::Acao::Parar:
        tmrTimer5->stop();
        corrigindo_ = false;
        return Fim::Falhou;
    }
    return Fim::Falhou;
}

// ------------------------------------------------------------------ analog inputs

void TelaCalibracao1k::atualizarEntrada()
{
    // Calibrate is disabled while sampling. The options are selectable only when the inputs are
    // not locked and the step lies outside 2..4.
    cmdClbSA->setEnabled(!entradas_.amostrando());
    const bool escolha = !entradas_.travado() && (entradas_.etapa() < 2 || entradas_.etapa() > 4);
    for (QRadioButton* b : Option2)
        b->setEnabled(escolha);
    // The selection is 1..5, so options 0..4 are indexed by selecao() - 1.
    Option2[std::size_t(entradas_.selecao() - 1)]->setChecked(true);
}

void TelaCalibracao1k::Option2_Click(int i)
{
    const int e = entradas_.etapa();
    // During steps 2..4 a click is ignored, and atualizarEntrada restores the checked option.
    if (e < 2 || e > 4)
        entradas_.selecionar(i + 1);
    atualizarEntrada();
}

void TelaCalibracao1k::cmdClbSA_Click()
{
    // Only the step-4 click that leads to the writes is parked while busy; the other steps change
    // no instrument memory.
    if (entradas_.etapa() == 4 && !entradas_.amostrando() && adiar([this] { cmdClbSA_Click(); }))
        return;
    const auto t = entradas_.avancar();
    if (!t)
        return;
    lblCmdSA->setText(t->texto);
    if (t->cor != EntradasAnalogicas::Cor::Mantem)
        fundo(lblCmdSA, t->cor == EntradasAnalogicas::Cor::Amarelo ? kAmarelo : kBranco);
    // Starting a sample run clears the miss count and starts the reading timer.
    if (entradas_.amostrando()) {
        falhasEntradas_ = 0;
        tmrTimer6->start();
    }
    atualizarEntrada();
    // Only step 5 writes the adjustments.
    if (entradas_.etapa() != 5)
        return;

    Ocupa o(*this);
    // The result is taken before terminar resets the run.
    const auto r = entradas_.resultado();
    entradas_.terminar();
    atualizarEntrada();
    if (r.entradaRecusada) {
        aviso(QStringLiteral("Entrada %1: leituras fora da faixa, nada foi gravado").arg(r.entradaRecusada));
        return;
    }
    const int end = estado().endereco();
    const bool zero = opcoes_.zeroFinalEntradas;
    // Each input writes its offset, then its gain. The first failed write ends the whole run, and
    // apply is not sent.
    for (const auto& [e, a] : r.ajustes) {
        if (!escrever(pedidoPalavra(end, enderecoOffset(e), a.offset, zero), enderecoOffset(e),
                      QStringLiteral("offset da entrada %1").arg(e)))
            return;
        if (!escrever(pedidoPalavra(end, enderecoGanho(e), a.ganho, zero), enderecoGanho(e),
                      QStringLiteral("ganho da entrada %1").arg(e)))
            return;
    }
    aplicar();
}

void TelaCalibracao1k::tmrTimer6_Timer()
{
    // A tick while busy or closing is skipped and does not count as a miss.
    if (ocupado_ || fechando())
        return;
    bool ok = false;
    {
        // The guard is scoped to the exchange alone, so the screen is no longer busy while the
        // reply is handled.
        Ocupa o(*this);
        ok = troca(pedidoEntradas(estado().endereco()), kRespostaEntradas);
    }
    if (fechando())
        return;
    if (!ok) {
        // Read again at the next tick; three misses in a row end the run.
        if (entradas_.amostrando() && ++falhasEntradas_ >= 3) {
            tmrTimer6->stop();
            entradas_.interromper();
            lblCmdSA->setText(QString());
            atualizarEntrada();
            aviso(QStringLiteral("Entrada analógica: ") + causaDaFalha(QStringLiteral("o instrumento não responde"))
                  + QStringLiteral("; a calibração foi interrompida e nada foi gravado."));
        }
        return;
    }
    // A good read clears the misses: miss, miss, good, miss does not stop the run.
    falhasEntradas_ = 0;
    std::array<double, 4> p{};
    for (int k = 0; k < 4; ++k) {
        p[std::size_t(k)] = percentual(lerWord(link()->resposta(), k));
        lblEntrada[std::size_t(k)]->setText(conv::format(p[std::size_t(k)], QStringLiteral("0.0")));
    }
    // amostra returns true once the current step has its samples, which stops the timer and asks
    // for the next click.
    if (entradas_.amostrando() && entradas_.amostra(p)) {
        lblCmdSA->setText(EntradasAnalogicas::textoProxima());
        tmrTimer6->stop();
        atualizarEntrada();
    }
}

void TelaCalibracao1k::Command5_Click()
{
    if (adiar([this] { Command5_Click(); }))
        return;
    Ocupa o(*this);
    const int end = estado().endereco();
    // Default offsets are written at 134 and default gains at 142; apply is sent only when both
    // writes succeed.
    if (!escrever(pedidoOffsetsPadrao(end), 134, QStringLiteral("offsets")))
        return;
    if (!escrever(pedidoGanhosPadrao(end), 142, QStringLiteral("ganhos")))
        return;
    aplicar();
}

void TelaCalibracao1k::Command6_Click()
{
    if (adiar([this] { Command6_Click(); }))
        return;
    Ocupa o(*this);
    const int end = estado().endereco();
    const int e = entradas_.selecao();
    const bool zero = opcoes_.zeroFinalEntradas;
    // With "T" (selection 5) no word is written and only the apply frame is sent.
    if (e >= 1 && e <= 4) {
        if (!escrever(pedidoPalavra(end, enderecoOffset(e), 0, zero), enderecoOffset(e),
                      QStringLiteral("offset da entrada %1").arg(e)))
            return;
        if (!escrever(pedidoPalavra(end, enderecoGanho(e), kGanhoPadrao, zero), enderecoGanho(e),
                      QStringLiteral("ganho da entrada %1").arg(e)))
            return;
    }
    aplicar();
}
