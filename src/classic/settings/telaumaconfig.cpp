/*
 * One-setting screens: TelaUmaConfig builds its options, buttons and link from a UmaConfig::Membro
 * table entry. The flags senhaOk_, portaAberta_ and ocupado_, together with guardado_, feed
 * atualizarBotoes, which runs again after every change. Loading translates the captions, decides
 * access, opens the port when gPrtCnf is 1 and queries the address, and then runs the "Ler cfg"
 * path to show the image's value or read the instrument's. Configure sends the acknowledged
 * configuration-memory frame, then the RAM frame, then closes; the Ocupado guard keeps the screen
 * busy through each exchange.
 */
#include "classic/settings/telaumaconfig.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "classic/settings/passosescrita.h"
#include "link/consultaendereco.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace UmaConfig;
using PassosEscrita::Passo;

namespace {
// Marks the screen busy for the life of an exchange or a write.
struct Ocupado {
    // The busy flag is set and the buttons refreshed on entry, then cleared and refreshed on every
    // exit path, early returns included.
    Ocupado(bool& b, std::function<void()> mudou) : b_(b), mudou_(std::move(mudou))
    {
        b_ = true;
        mudou_();
    }
    ~Ocupado()
    {
        b_ = false;
        mudou_();
    }
    bool& b_;
    std::function<void()> mudou_;
};
} // namespace

TelaUmaConfig::TelaUmaConfig(ProgramState& st, const Membro& m)
    : Screen(st, QString::fromLatin1(m.tela)), m_(m)
{
    setDesabilitaPrincipal(m.desabilitaPrincipal);
    setWindowTitle(QString::fromUtf8(m.titulo));
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(QString::fromUtf8(m.quadro), central), QStringLiteral("Frame1"));
    auto* opcoes = new QVBoxLayout(Frame1);
    for (std::size_t i = 0; i < m.opcoes.size(); ++i) {
        QRadioButton* o = controles::opcao(QStringLiteral("OptCfLc"), int(i), QString::fromUtf8(m.opcoes[i].legenda), Frame1);
        opcoes->addWidget(o);
        OptCfLc.push_back(o);
        // The option index is captured by value; every radio button shares the name OptCfLc and is
        // told apart by its index.
        connect(o, &QRadioButton::clicked, this, [this, i] { OptCfLc_Click(int(i)); });
    }
    auto botao = [central](const char* nome, const QString& texto) {
        return controles::nomear(new QPushButton(texto, central), QString::fromLatin1(nome));
    };
    // Without temLerCfg, cmdLcnf stays nullptr, so every later use checks it first.
    if (m.temLerCfg)
        cmdLcnf = botao("cmdLcnf", QStringLiteral("Ler cfg"));
    cmdCfg = botao("cmdCfg", QStringLiteral("&Configurar"));
    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"));

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    auto* botoes = new QHBoxLayout;
    if (cmdLcnf)
        botoes->addWidget(cmdLcnf);
    botoes->addStretch(1);
    botoes->addWidget(cmdCfg);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    if (cmdLcnf)
        connect(cmdLcnf, &QPushButton::clicked, this, [this] { cmdLcnf_Click(); });
    connect(cmdCfg, &QPushButton::clicked, this, [this] { cmdCfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    o.timeoutMs = kTiqueMs;
    criarLink(o);
    // Before carregar runs, the port is closed and senhaOk_ is false, so "Configurar" starts
    // disabled.
    atualizarBotoes();
}

// ------------------------------------------------------------------ loading

void TelaUmaConfig::carregar()
{
    ProgramState& st = estado();
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    if (m_.chaveTitulo)
        setWindowTitle(t(m_.chaveTitulo));
    if (m_.chaveQuadro)
        Frame1->setTitle(t(m_.chaveQuadro));
    // An option whose key is nullptr keeps its design caption.
    for (std::size_t i = 0; i < OptCfLc.size(); ++i)
        if (m_.opcoes[i].chave)
            OptCfLc[i]->setText(t(m_.opcoes[i].chave));
    cmdCfg->setText(t("Msg020"));
    cmdFch->setText(t("Msg042"));

    // Writing the image's settings is for the factory and configuration words.
    if (m_.pedeSenha) {
        const QString coluna = colunaSenha(st);
        senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    } else {
        senhaOk_ = true;
    }

    // When gPrtCnf is not 1, the port is never opened: "Configurar" stays disabled, although image
    // screens still show their value.
    if (st.gPrtCnf == 1) {
        // A port that cannot be opened has had its one message from the link.
        portaAberta_ = abrirPorta();
        if (portaAberta_) {
            const ConsultaResultado r =
                ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
            // A query that was asked and went unanswered stops the loading before any value is
            // shown or read.
            if (r.estado != ConsultaResultado::Estado::Found && r.estado != ConsultaResultado::Estado::NotAsked) {
                atualizarBotoes();
                return;
            }
        }
    }
    atualizarBotoes();
    // This shows the image's value or reads the instrument's, depending on the entry.
    cmdLcnf_Click();
}

// ------------------------------------------------------------- the controls

int TelaUmaConfig::escolhida() const
{
    // Returns the first checked option, or -1 when none is checked.
    for (std::size_t i = 0; i < OptCfLc.size(); ++i)
        if (OptCfLc[i]->isChecked())
            return int(i);
    return -1;
}

void TelaUmaConfig::atualizarBotoes()
{
    const bool livre = !ocupado_ && !fechando();
    bool configurar = livre && portaAberta_ && senhaOk_;
    // Nothing is written that nobody chose or read.
    configurar = configurar && (m_.leDoInstrumento() ? guardado_.has_value() : escolhida() >= 0);
    cmdCfg->setEnabled(configurar);
    if (cmdLcnf)
        cmdLcnf->setEnabled(livre && (!m_.leDoInstrumento() || portaAberta_));
    for (QRadioButton* o : OptCfLc)
        o->setEnabled(livre);
    cmdFch->setEnabled(!ocupado_);
}

void TelaUmaConfig::selecionar(int i)
{
    // Checking the option and then running the click handler writes the same value back into the
    // image, which leaves it unchanged.
    OptCfLc[std::size_t(i)]->setChecked(true);
    OptCfLc_Click(i);
}

void TelaUmaConfig::OptCfLc_Click(int i)
{
    if (ocupado_)
        return;
    const Opcao& o = m_.opcoes[std::size_t(i)];
    // Read screens keep the value to themselves; image screens write it into the ConfigImage field
    // at once, through the member pointer, whether or not Configure follows.
    if (m_.leDoInstrumento())
        guardado_ = o.valor;
    else
        static_cast<ConfigImage&>(estado()).*m_.variavel = o.valor;
    atualizarBotoes();
}

bool TelaUmaConfig::cmdLcnf_Click()
{
    if (ocupado_ || fechando())
        return false;
    if (m_.leDoInstrumento())
        return lerInstrumento();
    mostrarImagem();
    return true;
}

void TelaUmaConfig::mostrarImagem()
{
    // An unset setting counts as 0; a value no option has leaves the options
    // as they are.
    const Valor& v = static_cast<ConfigImage&>(estado()).*m_.variavel;
    // Example: an unset gIdmDsp counts as 0, which no language option has, so the options stay as
    // they are; on frmCfLc, 0 selects the first option.
    const int i = indiceDoValor(m_, v.isUnset() ? 0.0 : v.toNumber());
    if (i >= 0)
        selecionar(i);
}

bool TelaUmaConfig::lerInstrumento()
{
    if (!portaAberta_)
        return false;   // no exchange without a port; "Ler cfg" is disabled then
    Ocupado oc(ocupado_, [this] { atualizarBotoes(); });
    // The frame is empty where no byte holds the address, and the link
    // refuses it as it refuses address 0: the screen's address refusal.
    const LinkSerial::Direto d = link()->TxRxDireto(quadroLeitura(m_, estado().gEndereco.toInt()), kBytesLeitura);
    if (d == LinkSerial::Direto::EnderecoInvalido)
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
    if (d == LinkSerial::Direto::SemResposta)
        PassosEscrita::avisoSemResposta(this, link()->recebidos());
    // A closing screen discards even a good reply.
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;   // a damaged reply changes nothing and shows nothing
    const int valor = valorLido(link()->resposta());
    // The value is kept even when no option matches it, and Configure then writes it unchanged.
    guardado_ = valor;
    const int i = indiceDoValor(m_, valor);
    // setChecked does not emit clicked, so OptCfLc_Click is not run again here; guardado_ is
    // already set.
    if (i >= 0)
        OptCfLc[std::size_t(i)]->setChecked(true);
    return true;
}

// -------------------------------------------------------------------- write

TelaUmaConfig::Fim TelaUmaConfig::cmdCfg_Click()
{
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    // Checking the button's enabled state makes a direct call obey the same conditions as a click.
    if (!portaAberta_ || !cmdCfg->isEnabled())
        return Fim::Recusada;
    ProgramState& st = estado();
    const long long a = st.gEndereco.toInt();
    if (!PassosEscrita::enderecoDeInstrumento(a) || st.gEndereco.isUnset()) {
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
        return Fim::Recusada;
    }

    // The value and its RAM byte are taken once: both frames carry the same.
    int valor = 0;
    int byteRam = 0;
    if (m_.leDoInstrumento()) {
        // On read screens, the RAM byte is the value itself.
        valor = byteRam = *guardado_;
    } else {
        // escolhida() is non-negative here because the enabled button requires a choice on image
        // screens. The image is updated before any frame is sent.
        const Opcao& o = m_.opcoes[std::size_t(escolhida())];
        valor = o.valor;
        byteRam = o.byteRam;
        static_cast<ConfigImage&>(st).*m_.variavel = valor;
    }

    Ocupado oc(ocupado_, [this] { atualizarBotoes(); });
    // The configuration-memory frame must be acknowledged and is followed by a pause of pausaEeMs.
    // A failure stops here, so no RAM frame goes out.
    switch (PassosEscrita::confirmado(*link(), this, quadroEe(m_, int(a), valor), m_.pausaEeMs,
                                      PassosEscrita::ondeMemoria(m_.enderecoEe))) {
    case Passo::Fechada:
        return Fim::Fechada;
    case Passo::Falhou:
        return Fim::Parou;
    case Passo::Feito:
        break;
    }
    // The RAM frame gets no acknowledgement; only a failure to write it stops the screen from
    // closing.
    switch (PassosEscrita::semResposta(*link(), quadroRam(m_, int(a), byteRam), kPausaRamMs)) {
    case Passo::Fechada:
        return Fim::Fechada;
    case Passo::Falhou:
        return Fim::Parou;
    case Passo::Feito:
        break;
    }
    close();
    return Fim::Escrita;
}
