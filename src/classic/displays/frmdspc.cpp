/*
 * Implements the display screen shared by displays 1 to 3. The constructor builds only the options
 * the DisplayFixo table says exist, and dados_ supplies each per-display difference: captions,
 * image fields and write sequence. Loading shows the stored settings through cmdLcnf_Click, which
 * turns mHabDfn on. From then on, each variable or phase click runs DfnVrv, which stores the
 * chosen code and mode in the image. atualizarBotoes decides after each change whether Configurar
 * may run, and escrevendo_ locks the controls while EscritaPausada sends the sequence.
 */
#include "classic/displays/frmdspc.h"

#include "app/controles.h"
#include "classic/displays/escritapausada.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace DisplayFixo;

namespace {
constexpr int kTimeoutCargaMs = 100;         // the screen's reply timer at load
constexpr int kBytesRespostaTipo = 9;        // 4 bytes from 77
constexpr int kMemoriaTipo = 77;

// Captions of the variable options by option index. A null slot takes its caption from the
// display's table in the constructor: index 0 of legendaDesign for kOpcaoLoop, and i - 11 for any
// other, so option 12 reads legendaDesign[1].
const char* const kLegendasDesign[kOpcoesVariavel] = {
    "Corrente", "Tensão Fase ", "Cos Phi", "Frequência", "Potência Ativa", "Potência Reativa",
    "Energia Ativa", "Energia Reativa", nullptr, nullptr, "Tensão de Linha", "Diagnostico de Comunicação",
    nullptr, nullptr};
const char* const kLegendasFaseDesign[kOpcoesFase] = {"Fase 1", "Fase 2", "Fase 3", nullptr, "Total"};

// Only 1 to 255 names an instrument; cmdCfg_Click refuses 0 and anything above it before sending.
bool enderecoInstrumento(long long a)
{
    return a >= 1 && a <= 255;
}
} // namespace

// The screen's name is the table's nome, the same one mostrar passes, so each display number maps
// to its own screen.
frmDspC::frmDspC(ProgramState& st, int display)
    : Screen(st, QString::fromLatin1(DisplayFixo::dados(display).nome)), dados_(DisplayFixo::dados(display))
{
    using controles::nomear;
    using controles::opcao;
    setDesabilitaPrincipal(true);
    setWindowTitle(QString::fromUtf8(kTituloDesign));
    auto* central = new QWidget(this);

    Frame1 = nomear(new QGroupBox(QStringLiteral("Variável"), central), QStringLiteral("Frame1"));
    auto* g1 = new QGridLayout(Frame1);
    // linha counts only the options that were built and places them in columns of seven, so the
    // eighth built option lands at row 0, column 1, whatever its index.
    int linha = 0;
    for (int i = 0; i < kOpcoesVariavel; ++i) {
        if (!existeVariavel(i))
            continue;
        QString legenda;
        if (kLegendasDesign[i])
            legenda = QString::fromUtf8(kLegendasDesign[i]);
        else
            legenda = QString::fromUtf8(dados_.legendaDesign[i == kOpcaoLoop ? 0 : i - 11]);
        optDsp[std::size_t(i)] = opcao(QStringLiteral("optDsp"), i, legenda, Frame1);
        g1->addWidget(optDsp[std::size_t(i)], linha % 7, linha / 7);
        ++linha;
    }

    frmFas = nomear(new QGroupBox(QStringLiteral("Fase"), central), QStringLiteral("frmFas"));
    auto* lf = new QVBoxLayout(frmFas);
    for (int i = 0; i < kOpcoesFase; ++i) {
        if (!existeFase(i))
            continue;
        optFse[std::size_t(i)] = opcao(QStringLiteral("optFse"), i, QString::fromLatin1(kLegendasFaseDesign[i]), frmFas);
        lf->addWidget(optFse[std::size_t(i)]);
    }
    // The first phase starts checked, which matches mOptFse's initial 0, until the image or a
    // click chooses another.
    optFse[0]->setChecked(true);   // the design's phase

    frmTam = nomear(new QGroupBox(QStringLiteral("Tempo de amostragem"), central), QStringLiteral("frmTam"));
    auto* lt = new QHBoxLayout(frmTam);
    for (int i = 0; i < kOpcoesTempo; ++i) {
        optTad[std::size_t(i)] = opcao(QStringLiteral("optTad"), i, QString::fromLatin1(legendaTempo(i)), frmTam);
        lt->addWidget(optTad[std::size_t(i)]);
    }

    cmdLcnf = nomear(new QPushButton(QStringLiteral("Ler cfg"), central), QStringLiteral("cmdLcnf"));
    cmdLcnf->hide();
    cmdCfg = nomear(new QPushButton(QStringLiteral("&Configurar"), central), QStringLiteral("cmdCfg"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* direita = new QVBoxLayout;
    direita->addWidget(frmFas);
    direita->addWidget(frmTam);
    direita->addStretch(1);
    auto* colunas = new QHBoxLayout;
    colunas->addWidget(Frame1);
    colunas->addLayout(direita);
    colunas->addStretch(1);   // the variables keep their width when the frames beside them hide
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdLcnf);
    botoes->addWidget(cmdCfg);
    botoes->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addLayout(colunas);
    tudo->addLayout(botoes);
    setCentralWidget(central);

    for (int i = 0; i < kOpcoesVariavel; ++i)
        if (QRadioButton* o = optDsp[std::size_t(i)])
            connect(o, &QRadioButton::clicked, this, [this, i] { optDsp_Click(i); });
    for (int i = 0; i < kOpcoesFase; ++i)
        if (QRadioButton* o = optFse[std::size_t(i)])
            connect(o, &QRadioButton::clicked, this, [this, i] { optFse_Click(i); });
    for (int i = 0; i < kOpcoesTempo; ++i)
        connect(optTad[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optTad_Click(i); });
    connect(cmdLcnf, &QPushButton::clicked, this, [this] { cmdLcnf_Click(); });
    connect(cmdCfg, &QPushButton::clicked, this, [this] { cmdCfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // The timer is not started here; consultarTipo starts it only after the instrument has
    // answered with its type.
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(kMsTick);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutCargaMs;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    criarLink(o);
    atualizarBotoes();
}

frmDspC* frmDspC::mostrar(ProgramState& st, int display)
{
    return Screen::mostrarComo<frmDspC>(st, QString::fromLatin1(DisplayFixo::dados(display).nome), display);
}

// ------------------------------------------------------------------ load

void frmDspC::legendasCarga()
{
    Frame1->setTitle(text(QStringLiteral("Msg108")));
    // A variable with a loading caption gets its key's translated text followed by the literal; a
    // variable without one keeps its design caption.
    for (int i = 0; i < kOpcoesVariavel; ++i) {
        const auto l = legendaVariavel(i);
        if (!l)
            continue;
        const QString chave = l->chave ? text(QString::fromLatin1(l->chave)) : QString();
        optDsp[std::size_t(i)]->setText(chave + QString::fromLatin1(l->literal));
    }
    frmFas->setTitle(text(QStringLiteral("Msg110")));
    optFse[kFaseTotal]->setText(text(QStringLiteral("Msg112")));
    frmTam->setTitle(text(QStringLiteral("Msg109")));
    cmdCfg->setText(text(QStringLiteral("Msg020")));
    cmdFch->setText(text(QStringLiteral("Msg073")));
}

void frmDspC::carregar()
{
    ProgramState& st = estado();
    legendasCarga();
    // The 1 s option is hidden by the type known before this screen's own query, and only on
    // displays whose table sets esconde1sTipo385.
    if (dados_.esconde1sTipo385 && st.gTipoInstr == kTipoSem1s)
        optTad[0]->hide();
    // While mHabDfn is 0, DfnVrv ignores the handler calls that cmdLcnf_Click makes while showing
    // the stored settings, so showing them writes nothing back. cmdLcnf_Click sets it to 1 at its
    // end.
    mHabDfn = 0;

    // Without a configured port, portaAberta_ stays false: the image is still shown, but
    // consultarTipo returns at once and Configurar stays disabled.
    if (st.gPrtCnf == 1) {
        // A port that cannot be opened has had its one message from the link;
        // the screen stays open and shows the image, but cannot write.
        portaAberta_ = abrirPorta();
        if (portaAberta_) {
            const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
            // Any other result leaves mHabDfn at 0 and the image unshown, so no click writes to
            // the image and Configurar stays disabled.
            if (r.estado != ConsultaResultado::Estado::Found && r.estado != ConsultaResultado::Estado::NotAsked) {
                atualizarBotoes();
                return;
            }
        }
    }
    cmdLcnf_Click();

    // Languages 1 to 3 pick titulo[idioma - 1] followed by the address, so language 2 uses
    // titulo[1]; any other value keeps the design title.
    const long long idioma = st.gIdioma.isNumber() ? st.gIdioma.toInt() : 0;
    if (idioma >= 1 && idioma <= 3)
        setWindowTitle(QString::fromUtf8(dados_.titulo[idioma - 1]) + conv::str(double(st.gEndereco.toInt())));
    // mLpMan is 1 after loading, whatever time option the image selected above; only a later click
    // on a time option changes it.
    mLpMan = 1;
    consultarTipo();
    atualizarBotoes();
}

void frmDspC::consultarTipo()
{
    ProgramState& st = estado();
    if (!portaAberta_ || fechando())
        return;
    // No frame where no byte holds the address; the link refuses it, as it
    // refuses address 0, and the screen says the address is no instrument's.
    QByteArray pedido;
    if (const auto a = byteEndereco(st.gEndereco.toInt())) {
        pedido.append(char(*a));
        pedido.append(char(CodFuncao::LerEeprom));
        pedido.append(char(0));
        pedido.append(char(kMemoriaTipo));
        pedido.append(char(0));
        pedido.append(char(4));
    }
    link()->options().timeoutMs = kTimeoutCargaMs;
    // Bytes 3 and 4 of the 9-byte answer form the type, high byte first: bytes 1 and 129 give 256
    // + 129 = 385. The new type replaces the shared one before the timer starts.
    switch (link()->TxRxDireto(withCrc(pedido), kBytesRespostaTipo)) {
    case LinkSerial::Direto::Resposta: {
        const QByteArray& r = link()->resposta();
        st.gTipoInstr = 256 * std::uint8_t(r[3]) + std::uint8_t(r[4]);
        // Each tick then checks the shared type: kTipoFecha closes the screen, 385 or 391 stops
        // the timer, and any other type leaves it running.
        tmrTimer2->start();
        break;
    }
    case LinkSerial::Direto::SemResposta:
    case LinkSerial::Direto::EnderecoInvalido:
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Information,
                                         text(QStringLiteral("Msg082")), this);
        break;
    default:   // a damaged reply, or the screen closing: nothing shown
        break;
    }
}

void frmDspC::tmrTimer2_Timer()
{
    const Valor& tipo = estado().gTipoInstr;
    if (tipo == kTipoFecha)
        close();
    else if (tipo == 385 || tipo == 391)
        tmrTimer2->stop();
}

void frmDspC::descarregar()
{
    tmrTimer2->stop();
}

// ------------------------------------------------------ showing the image

void frmDspC::cmdLcnf_Click()
{
    // An empty stored code sets this display's image fields to code 1, mode 0 and time 0 before
    // they are shown.
    if (imgVr().isEmpty()) {
        imgVr() = 1;
        imgMd() = 0;
        imgTad() = 0;
    }
    mVrDsp = imgVr();
    mMdDsp = imgMd();
    mTadDsp = imgTad();
    // One code can select both a variable and a phase. The mode's variable is selected afterwards,
    // so where both map to a variable, the mode's choice wins.
    if (const auto c = inteiroDe(mVrDsp)) {
        if (const auto o = opcaoVariavelDoCodigo(*c))
            selecionar(optDsp, *o, &frmDspC::optDsp_Click);
        if (const auto f = opcaoFaseDoCodigo(*c))
            selecionarFase(*f);
    }
    if (const auto m = inteiroDe(mMdDsp))
        if (const auto o = opcaoVariavelDoModo(*m))
            selecionar(optDsp, *o, &frmDspC::optDsp_Click);
    if (const auto t = inteiroDe(mTadDsp))
        if (const auto o = opcaoTempoDosSegundos(*t))
            selecionarTempo(*o);
    mHabDfn = 1;
    atualizarBotoes();
}

// setChecked does not emit clicked, so the handler is called by hand. An option that is already
// checked or was never built is skipped, so the handler runs only on a change.
void frmDspC::selecionar(std::array<QRadioButton*, kOpcoesVariavel>& g, int i, void (frmDspC::*h)(int))
{
    QRadioButton* o = g[std::size_t(i)];
    if (!o || o->isChecked())
        return;
    o->setChecked(true);
    (this->*h)(i);
}

void frmDspC::selecionarFase(int i)
{
    QRadioButton* o = optFse[std::size_t(i)];
    if (!o || o->isChecked())
        return;
    o->setChecked(true);
    optFse_Click(i);
}

void frmDspC::selecionarTempo(int i)
{
    QRadioButton* o = optTad[std::size_t(i)];
    if (!o || o->isChecked())
        return;
    o->setChecked(true);
    optTad_Click(i);
}

// ---------------------------------------------------------------- choices

void frmDspC::optDsp_Click(int i)
{
    mOptDsp = i;
    if (const auto l = leiaute(i)) {
        frmFas->setVisible(l->quadroFase);
        frmTam->setVisible(l->quadroTempo);
        for (int f = 0; f < kOpcoesFase; ++f) {
            QRadioButton* o = optFse[std::size_t(f)];
            if (!o)
                continue;
            // A phase whose layout entry is neither Mostrar nor Esconder keeps the visibility an
            // earlier variable gave it.
            if (l->fase[std::size_t(f)] == Vis::Mostrar)
                o->setVisible(true);
            else if (l->fase[std::size_t(f)] == Vis::Esconder)
                o->setVisible(false);
        }
        const auto legendas = legendasFase(l->legendas, dados_, [this](const QString& k) { return text(k); });
        for (int f = 0; f < 3; ++f)
            if (legendas[std::size_t(f)])
                optFse[std::size_t(f)]->setText(*legendas[std::size_t(f)]);
        frmFas->setTitle(text(QString::fromLatin1(l->tituloFase)));
        if (l->tempoMan)
            optTad[0]->setText(QStringLiteral("man"));
    }
    // The image is updated after the layout, so it holds the code for the new variable and phase
    // pair.
    DfnVrv();
    atualizarBotoes();
}

void frmDspC::optFse_Click(int i)
{
    mOptFse = i;
    DfnVrv();
    atualizarBotoes();
}

void frmDspC::optTad_Click(int i)
{
    // Option 0 sets the manual-step flag to 1 and any other option sets it to 0. The seconds reach
    // the image only on displays whose table sets tempoNaImagem.
    mLpMan = 0;
    if (i == 0)
        mLpMan = 1;
    mTadDsp = segundosDaOpcaoTempo(i);
    if (dados_.tempoNaImagem)
        imgTad() = mTadDsp;
}

void frmDspC::DfnVrv()
{
    if (mHabDfn == 0)
        return;
    // When escolha has no entry for the pair, the image receives the previous code together with
    // kModoVariavel.
    mMdDsp = kModoVariavel;
    if (const auto e = escolha(mOptDsp, mOptFse)) {
        mVrDsp = e->codigo;
        mMdDsp = e->modo;
    }
    imgMd() = mMdDsp;
    imgVr() = mVrDsp;
}

bool frmDspC::algumaVariavel() const
{
    for (QRadioButton* o : optDsp)
        if (o && o->isChecked())
            return true;
    return false;
}

// "Configurar" writes only a choice the table knows, on a screen whose port
// is open and that has shown the stored settings; a variable and phase
// without an entry (a phase kept hidden from the former variable) would
// otherwise write an earlier code as the user's.
void frmDspC::atualizarBotoes()
{
    const bool pode = portaAberta_ && mHabDfn == 1 && algumaVariavel() && escolha(mOptDsp, mOptFse).has_value();
    // During a write, Fechar and all three frames are disabled too, so no choice can change while
    // the sequence is sent.
    cmdCfg->setEnabled(pode && !escrevendo_);
    cmdFch->setEnabled(!escrevendo_);
    Frame1->setEnabled(!escrevendo_);
    frmFas->setEnabled(!escrevendo_);
    frmTam->setEnabled(!escrevendo_);
}

// ------------------------------------------------------------------ write

frmDspC::ResultadoEscrita frmDspC::cmdCfg_Click()
{
    if (escrevendo_ || fechando())
        return ResultadoEscrita::Ocupada;
    ProgramState& st = estado();
    // A direct call, as from a test, has to meet the same conditions as the button.
    if (!cmdCfg->isEnabled())
        return ResultadoEscrita::Recusada;
    const long long a = st.gEndereco.toInt();
    if (!enderecoInstrumento(a)) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Information,
                                         text(QStringLiteral("Msg082")), this);
        return ResultadoEscrita::Recusada;
    }
    // Code and mode are recomputed from the current options rather than read back from the image.
    mMdDsp = kModoVariavel;
    const auto e = escolha(mOptDsp, mOptFse);
    if (!e)
        return ResultadoEscrita::Recusada;
    mVrDsp = e->codigo;
    mMdDsp = e->modo;

    escrevendo_ = true;
    atualizarBotoes();
    ValoresEscrita v;
    // A value that holds no integer is sent as 0.
    v.codigo = int(inteiroDe(mVrDsp).value_or(0));
    v.modo = int(inteiroDe(mMdDsp).value_or(0));
    v.tempo = int(inteiroDe(mTadDsp).value_or(0));
    v.lpMan = int(inteiroDe(mLpMan).value_or(0));
    const EscritaPausada::Fim fim = EscritaPausada::escrever(*link(), sequenciaEscrita(dados_, std::uint8_t(a), v), this);
    if (fim == EscritaPausada::Fim::Fechada || fechando())
        return ResultadoEscrita::Fechada;
    escrevendo_ = false;
    if (fim == EscritaPausada::Fim::Parou) {
        atualizarBotoes();   // the screen stays open; the user may try again
        return ResultadoEscrita::Parou;
    }
    atualizarBotoes();
    close();
    return ResultadoEscrita::Escrita;
}
