/*
 * Builds the calibration screen shared by frmClb05 and frmClb06 and runs its press cycle.
 * cmdClb_Click asks Etapas for the step, checks the address and the subclass's pronto, and takes
 * the busy flag with comecar. It then lets the subclass's executar run the step, settles mEtapa
 * and corrida_, and calls depoisDoPasso. In atualizarTravas, the flags ocupado_, online_ and
 * corrida_ decide which controls are enabled. enviar and trocar fail once the screen is closing,
 * so step routines can chain them with || and stop at the first failure.
 */
#include "classic/calibration/telacalibracao.h"

#include "app/controles.h"
#include "classic/calibration/angulofase.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace AcessoChip;
using controles::nomear;
using controles::rotulo;

namespace {
constexpr int kTiqueMs = 500;       // a tick of the progress wait
constexpr int kEsperaMs = 1000;     // the plain wait

// The value labels by channel, in register order (IDCoff, Ign, VDCoff, Vgn,
// IACoff, VACoff), and the phase labels.
constexpr int kNomesValores[3][6] = {
    {14, 16, 18, 20, 22, 24},
    {35, 33, 31, 29, 27, 25},
    {38, 40, 42, 44, 46, 48},
};
constexpr int kNomesFases[3] = {52, 53, 54};
// The rows of a channel's frame, top to bottom.
constexpr Reg kLinhas[] = {Reg::IDCoff, Reg::VDCoff, Reg::IACoff, Reg::VACoff, Reg::Ign, Reg::Vgn};

// A set-point label on a white panel; pontos(Cor) later changes only its background.
QLabel* ponto(const QString& nome, const QString& texto, QWidget* pai)
{
    QLabel* l = rotulo(nome, texto, pai);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setMinimumWidth(90);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}
} // namespace

TelaCalibracao::TelaCalibracao(ProgramState& st, const QString& nome, const Legendas& lg, Etapas::Modelo modelo)
    : Screen(st, nome), modelo_(modelo)
{
    setWindowTitle(lg.titulo);
    auto* central = new QWidget(this);

    Frame1 = nomear(new QGroupBox(QStringLiteral("Calibração"), central), QStringLiteral("Frame1"));
    // Option1_Click stores the index i of the chosen option in mOpcao.
    static const char* const kOpcoes[] = {"U e I", "U", "I", "Angulo"};
    auto* opcoes = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, QString::fromUtf8(kOpcoes[i]), Frame1);
        opcoes->addWidget(Option1[std::size_t(i)]);
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    opcoes->addStretch(1);
    Option1[0]->setChecked(true);

    Frame3 = nomear(new QGroupBox(QStringLiteral("Calibrador"), Frame1), QStringLiteral("Frame3"));
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral(" Tensão [ V]"), Frame3);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral(" Corrente [ A]"), Frame3);
    Label7 = rotulo(QStringLiteral("Label7"), lg.label7, Frame3);
    Label8 = rotulo(QStringLiteral("Label8"), lg.label8, Frame3);
    Label9 = ponto(QStringLiteral("Label9"), QStringLiteral("305,00"), Frame3);
    Label10 = ponto(QStringLiteral("Label10"), QStringLiteral("6,000"), Frame3);
    Label11 = ponto(QStringLiteral("Label11"), lg.label11, Frame3);
    Label12 = ponto(QStringLiteral("Label12"), QStringLiteral("0,00"), Frame3);
    {
        auto* g = new QGridLayout(Frame3);
        const QLabel* const nomes[] = {Label1, Label2, Label7, Label8};
        QLabel* const valores[] = {Label9, Label10, Label11, Label12};
        for (int i = 0; i < 4; ++i) {
            g->addWidget(const_cast<QLabel*>(nomes[i]), i, 0);
            g->addWidget(valores[i], i, 1);
        }
    }
    cmdClb = nomear(new QPushButton(QStringLiteral("Iniciar"), Frame1), QStringLiteral("cmdClb"));
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Iniciar Calibração"), Frame1);
    Label3->setMinimumWidth(260);
    {
        auto* g = new QGridLayout(Frame1);
        g->addLayout(opcoes, 0, 0, 2, 1);
        g->addWidget(Frame3, 0, 1, 2, 1);
        auto* passos = new QVBoxLayout;
        passos->addWidget(Label3);
        passos->addWidget(ProgressBar1);
        passos->addWidget(cmdClb);
        passos->addStretch(1);
        g->addLayout(passos, 0, 2, 2, 1);
        g->setColumnStretch(2, 1);
    }

    QGroupBox** frames[] = {&Frame4, &Frame5, &Frame6};
    auto* canais = new QHBoxLayout;
    for (int c = 0; c < kCanais; ++c) {
        QGroupBox* f = nomear(new QGroupBox(lg.frameRegistros + QString::number(c + 1), central),
                              QStringLiteral("Frame%1").arg(4 + c));
        *frames[c] = f;
        auto* g = new QGridLayout(f);
        int linha = 0;
        for (Reg r : kLinhas) {
            const QString nomeReg = QString::fromLatin1(info(r).nome);
            // The caption labels keep no design name but the first one's.
            const QString nomeLegenda = c == 0 && r == Reg::IDCoff ? QStringLiteral("Label13")
                                                                   : QStringLiteral("%1.%2").arg(f->objectName(), nomeReg);
            g->addWidget(rotulo(nomeLegenda, nomeReg, f), linha, 0);
            // Value labels take their design names from kNomesValores by channel and register
            // value; for example, the Ign of CH 2 is Label33.
            QLabel* v = rotulo(QStringLiteral("Label%1").arg(kNomesValores[c][std::size_t(r)]), QString(), f);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setMinimumWidth(90);
            // valores_ is indexed by register value, while the frame's rows follow kLinhas.
            valores_[std::size_t(c)][std::size_t(r)] = v;
            g->addWidget(v, linha, 1);
            ++linha;
        }
        g->addWidget(rotulo(QStringLiteral("%1.Phi%2off").arg(f->objectName()).arg(c + 1),
                            QStringLiteral("Phi%1off").arg(c + 1), f),
                     linha, 0);
        fases_[std::size_t(c)] = rotulo(QStringLiteral("Label%1").arg(kNomesFases[c]), QString(), f);
        fases_[std::size_t(c)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(fases_[std::size_t(c)], linha, 1);
        canais->addWidget(f);
    }

    Frame2 = nomear(new QGroupBox(central), QStringLiteral("Frame2"));
    serie_ = rotulo(lg.nomeSerie, QString(), Frame2);
    serie_->setMinimumWidth(140);
    (new QHBoxLayout(Frame2))->addWidget(serie_);
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // Buttons that subclasses add through botao go into this row, left of Fechar.
    botoes_ = new QWidget(central);
    auto* linhaBotoes = new QHBoxLayout(botoes_);
    linhaBotoes->setContentsMargins(0, 0, 0, 0);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(Frame2);
    baixo->addStretch(1);
    baixo->addWidget(botoes_);
    baixo->addWidget(cmdFch);

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    lay->addLayout(canais);
    lay->addLayout(baixo);
    setCentralWidget(central);

    connect(cmdClb, &QPushButton::clicked, this, [this] { cmdClb_Click(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.avisoTimeout = LinkOptions::Aviso::Caixa;
    o.verificaCRC = LinkOptions::Crc::Marca;
    // The reply timeout comes from the subclass's legends.
    o.timeoutMs = lg.respostaMs;
    criarLink(o);
}

QPushButton* TelaCalibracao::botao(const QString& nome, const QString& texto, bool precisaPorta)
{
    auto* b = nomear(new QPushButton(texto, botoes_), nome);
    botoes_->layout()->addWidget(b);
    // Every added button is disabled while busy or while a run is open; precisaPorta also disables
    // it while offline.
    travadosNaCorrida_.append(b);
    if (precisaPorta)
        precisamPorta_.append(b);
    return b;
}

void TelaCalibracao::carregar()
{
    ProgramState& st = estado();
    // Each load starts from a clean state: option 0, no run, no serial number, and zeroed
    // registers and phase offsets.
    mOpcao = 0;
    mEtapa = 0;
    mNrSerie = 0;
    mRegistros = {};
    mPhiOff = {};
    Option1[0]->setChecked(true);
    online_ = abrirPorta();
    atualizarTravas();
    if (!online_)
        return;   // offline: the link has said why, once
    // The busy flag is held during the address query and the configuration read, so the controls
    // stay disabled meanwhile.
    comecar();
    const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
    // The configuration is read only when the address was found or no query was made, and the
    // address is valid; otherwise the serial label stays empty and aposLerConf is not called.
    if (!fechando() && (r.encontrado() || r.estado == ConsultaResultado::Estado::NotAsked) && enderecoParaEnvio())
        LerConf();
    terminarTrabalho();
}

void TelaCalibracao::LerConf()
{
    if (!trocar(ConfCalibracao::textoLeitura(addr()), ConfCalibracao::kResposta))
        return;   // nothing of this request to decode: the screen stays as it is
    const ConfCalibracao::Dados d = ConfCalibracao::decodificar(resposta());
    mNrSerie = d.nrSerie();
    serie_->setText(mNrSerie.toText());
    aposLerConf(d);
}

void TelaCalibracao::Option1_Click(int i)
{
    // Switching among "U e I", "U" and "I" keeps mEtapa and the open run, so the next press
    // continues with the new option's commands; only entering or leaving "Angulo" starts over.
    if (Etapas::novaCorrida(mOpcao, i)) {
        mEtapa = 0;
        corrida_ = false;
    }
    mOpcao = i;
    atualizarTravas();
}

TelaCalibracao::Fim TelaCalibracao::cmdClb_Click()
{
    if (ocupado_ || fechando())
        return Fim::Ocupado;
    if (!online_)
        return Fim::Recusado;
    // pressionar has already moved mEtapa. After the offsets step it is 5, so this press makes it
    // 6 and runs Ganho; each refusal below puts it back to 0.
    const Etapas::Passo p = Etapas::pressionar(modelo_, mEtapa, mOpcao);
    // A press that runs nothing keeps the moved counter; for example, a third "Angulo" press on
    // the PUX96 moves it from 2 to 3.
    if (p == Etapas::Passo::Nenhum)
        return Fim::Nenhum;
    auto recusar = [this] {
        mEtapa = 0;
        corrida_ = false;
        atualizarTravas();
        return Fim::Recusado;
    };
    if (!enderecoParaEnvio())
        return recusar();
    if (!pronto(p))
        return recusar();

    comecar();
    const bool ok = executar(p);
    // A close during the step only drops the busy flag; the counter and the controls are left as
    // they are.
    if (fechando()) {
        ocupado_ = false;
        return Fim::Fechado;
    }
    if (!ok) {
        // The text of the step that failed stays on screen with a prefix, so the label shows where
        // the run stopped.
        passo(QStringLiteral("Interrompido: ") + Label3->text());
        mEtapa = 0;
        corrida_ = false;
        ProgressBar1->setValue(0);
        terminarTrabalho();
        return Fim::Interrompido;
    }
    // The counter and the run flag settle only after success: Offsets sets mEtapa to 5 and leaves
    // the run open, and Ganho sets it to 0 and closes the run.
    mEtapa = Etapas::etapaAoFim(modelo_, p, mEtapa);
    corrida_ = Etapas::corridaAberta(modelo_, p);
    terminarTrabalho();
    // This runs after the controls are released, so any box shown there, or a close, finds an idle
    // screen.
    depoisDoPasso(p);
    return Fim::Feito;
}

bool TelaCalibracao::comecar()
{
    // The read-out buttons rely on this refusal; cmdClb_Click checks the same conditions before
    // calling it.
    if (ocupado_ || fechando())
        return false;
    ocupado_ = true;
    atualizarTravas();
    return true;
}

void TelaCalibracao::terminarTrabalho()
{
    ocupado_ = false;
    if (!fechando())
        atualizarTravas();
}

void TelaCalibracao::atualizarTravas()
{
    // cmdClb needs the port and no job, the options need only no job, and the added buttons also
    // need no open run.
    cmdClb->setEnabled(!ocupado_ && online_);
    for (QRadioButton* o : Option1)
        o->setEnabled(!ocupado_);
    for (QPushButton* b : travadosNaCorrida_)
        b->setEnabled(!ocupado_ && !corrida_ && (online_ || !precisamPorta_.contains(b)));
}

// ------------------------------------------------------------------ link

const QByteArray& TelaCalibracao::resposta() const
{
    return const_cast<TelaCalibracao*>(this)->link()->resposta();
}

bool TelaCalibracao::enderecoParaEnvio()
{
    if (enderecoValido())
        return true;
    // An invalid address is reported in the step label, not in a box.
    passo(LinkSerial::textoEnderecoInvalido(estado().gEndereco.toText()));
    return false;
}

bool TelaCalibracao::enviar(const QString& texto)
{
    if (fechando() || !enderecoValido())
        return false;
    // Only a frame that the link reports as Sent counts.
    return link()->TxFr(texto) == LinkSerial::TxResult::Sent;
}

bool TelaCalibracao::trocar(const QString& texto, int n)
{
    // A reply that arrives while the screen starts closing still counts as a failure.
    return enviar(texto) && link()->RxFr(n) && !fechando();
}

bool TelaCalibracao::DelT()
{
    return link()->DelT(kEsperaMs);
}

bool TelaCalibracao::DelT4(int n)
{
    // Waits n ticks of 500 ms while driving ProgressBar1; for example, DelT4(10) lasts about five
    // seconds.
    return link()->DelT4(kTiqueMs, n, ProgressBar1);
}

// ------------------------------------------------------------- showing

void TelaCalibracao::passo(const QString& texto)
{
    Label3->setText(texto);
}

void TelaCalibracao::pontos(Cor c)
{
    // Amarelo paints the four set points yellow and any other colour paints them white; their
    // texts stay.
    const QColor cor = c == Cor::Amarelo ? QColor(255, 255, 0) : QColor(255, 255, 255);
    for (QLabel* l : {Label9, Label10, Label11, Label12}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, cor);
        l->setPalette(p);
    }
}

void TelaCalibracao::pontos(const QString& u, const QString& i, const QString& f, const QString& a, Cor c)
{
    Label9->setText(u);
    Label10->setText(i);
    Label11->setText(f);
    Label12->setText(a);
    pontos(c);
}

// ---------------------------------------------------------------- chips

bool TelaCalibracao::lerRegistro(int canal, int chip, Reg r, bool sete)
{
    // On a failed read, the stored value and its label keep what they had.
    if (!trocar(textoLeitura(addr(), chip, r), kRespostaLeitura))
        return false;
    RegistrosCanal& rc = mRegistros[std::size_t(canal - 1)];
    rc.guardar(r, registroDaResposta(resposta()));
    valor(canal, r)->setText(textoRegistro(rc.valorDe(r), sete));
    return true;
}

bool TelaCalibracao::ZrAng()
{
    // Sets each channel's phase byte to 0, two ticks apart, and stops at the first send that
    // fails.
    for (int c = 1; c <= kCanais; ++c)
        if (!enviar(textoFase(addr(), c, 0)) || !DelT4(2))
            return false;
    return true;
}

bool TelaCalibracao::CalAng()
{
    std::array<double, kCanais> soma{};
    for (int amostra = 1; amostra <= AnguloFase::kAmostras; ++amostra) {
        // A missed sample ends the calibration before any phase byte is written; the box is
        // skipped when the screen is closing.
        if (!trocar(AnguloFase::textoLeitura(addr()), AnguloFase::kResposta)) {
            if (!fechando())
                DialogService::instance().msgBox(QStringLiteral("Falha de comunicação"), MsgButtons::OK,
                                                 MsgIcon::Critical, QStringLiteral("Erro"), this);
            return false;
        }
        for (int c = 1; c <= kCanais; ++c) {
            // Each sample first replaces mPhiOff with the live reading of word c - 1, which is
            // shown at once, and is added to the sums only after the three-tick wait.
            mPhiOff[std::size_t(c - 1)] = AnguloFase::graus(LerWord(resposta(), c - 1));
            fase(c)->setText(AnguloFase::textoAngulo(mPhiOff[std::size_t(c - 1)]));
        }
        if (!DelT4(3))
            return false;
        for (int c = 0; c < kCanais; ++c)
            soma[std::size_t(c)] += mPhiOff[std::size_t(c)];
    }
    std::array<std::uint8_t, kCanais> bytes{};
    QStringList limitados;
    for (int c = 1; c <= kCanais; ++c) {
        const double media = soma[std::size_t(c - 1)] / AnguloFase::kAmostras;
        // The stored offset is the negated mean; for example, a mean of 1.2° is shown as -1.2°.
        mPhiOff[std::size_t(c - 1)] = -media;
        fase(c)->setText(AnguloFase::textoAngulo(mPhiOff[std::size_t(c - 1)]));
        bool limitado = false;
        // Channels for which byteCorrecao sets limitado are listed, with their measured mean, in
        // the warning below.
        bytes[std::size_t(c - 1)] = AnguloFase::byteCorrecao(-media, &limitado);
        if (limitado)
            limitados << QStringLiteral("CH %1: média medida %2°").arg(c).arg(conv::format(media, QStringLiteral("0.00")));
    }
    // The bytes go out only after all samples, one plain wait apart; the warning follows the
    // writes.
    for (int c = 1; c <= kCanais; ++c)
        if (!enviar(textoFase(addr(), c, bytes[std::size_t(c - 1)])) || !DelT())
            return false;
    if (!limitados.isEmpty())
        DialogService::instance().msgBox(
            QStringLiteral("A correção de ângulo alcança no máximo %1°; o erro além disso ficou sem correção em:\n")
                    .arg(conv::format(AnguloFase::kLimite / 45.0, QStringLiteral("0.0")))
                + limitados.join(QLatin1Char('\n')),
            MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
    // A close during the writes or the box makes the result false.
    return !fechando();
}
