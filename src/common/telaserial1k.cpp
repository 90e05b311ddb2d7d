/*
 * One RS485 configuration screen, shaped by a PerfilSerial1K profile. The constructor builds the
 * address box and the baud and byte radio groups; each checked option writes its code into
 * registro_. carregar opens the port, settles the instrument's address, and reads the record with
 * LerConf, which checks the matching options. cmdConf_Click validates the address, writes the
 * record, pauses, sends the apply frame and closes on success. atualizar recomputes whether
 * "Configurar" is enabled and is called after every change to the access, read, busy or chosen
 * state; ocupado_ blocks a second write while a blocking exchange runs.
 */
#include "common/telaserial1k.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SerialRoq300;

namespace {
// The number a text begins with (after blanks); none for a text that does
// not begin with a digit.
std::optional<long long> numeroInicial(const QString& texto)
{
    // Only spaces are skipped. Digits stop being taken once n reaches 1000000, so "12345678" gives
    // 1234567, "  12ab" gives 12, and "x1" gives none.
    int i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' '))
        ++i;
    const int inicio = i;
    long long n = 0;
    while (i < texto.size() && texto[i].isDigit() && n < 1000000)
        n = n * 10 + texto[i++].digitValue();
    if (i == inicio)
        return std::nullopt;
    return n;
}

// The highest address of the port chosen in the menu.
int maximoDoMenu(const ProgramState& st)
{
    // Port 2 in the menu allows addresses up to 65534; any other port, or an unset one, allows up
    // to 255.
    return !st.gNrSerial.isUnset() && st.gNrSerial.toNumber() == 2 ? 65534 : 255;
}
} // namespace

TelaSerial1K::TelaSerial1K(ProgramState& st, const PerfilSerial1K& perfil)
    : Screen(st, QString::fromLatin1(perfil.nome)), perfil_(perfil)
{
    setWindowTitle(QStringLiteral("Configurar RS 485"));
    auto* central = new QWidget(this);
    Label1 = controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Saída Serial 1 bornes "), central);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), central);
    txtEndInst = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndInst"));
    frameBaud_ = controles::nomear(new QGroupBox(QStringLiteral("Baud Rate"), central), QString::fromLatin1(perfil_.frameBaud));
    auto* l1 = new QVBoxLayout(frameBaud_);
    const int nBauds = int(perfil_.bauds.size());
    for (int i = 0; i < nBauds; ++i) {
        QRadioButton* o = controles::opcao(QStringLiteral("Option1"), i + perfil_.primeiraOpcaoBaud,
                                           QString::fromLatin1(perfil_.bauds[std::size_t(i)]), frameBaud_);
        Option1.push_back(o);
        l1->addWidget(o);
        // Options before primeiraBaudVisivel stay hidden; when baudMaisAltaPelaPorta is set, the
        // last option stays hidden until carregar knows the port.
        o->setVisible(i >= perfil_.primeiraBaudVisivel && !(perfil_.baudMaisAltaPelaPorta && i == nBauds - 1));
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled also fires for the option being unchecked; only the newly checked one sets
            // the code, which is its index plus codigoPrimeiraOpcao (with 1, the third option
            // gives code 3).
            if (!on)
                return;
            registro_.baud = i + perfil_.codigoPrimeiraOpcao;
            atualizar();
        });
    }
    frameByte_ = controles::nomear(new QGroupBox(QStringLiteral("Byte"), central), QString::fromLatin1(perfil_.frameByte));
    auto* l2 = new QVBoxLayout(frameByte_);
    for (int i = 0; i < kFormatos; ++i) {
        QRadioButton* o = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(formato(i).legenda), frameByte_);
        Option2.push_back(o);
        l2->addWidget(o);
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            registro_.formato = i + perfil_.codigoPrimeiraOpcao;
            atualizar();
        });
    }
    cmdConf = controles::nomear(new QPushButton(QStringLiteral(" Configurar"), central), QStringLiteral("cmdConf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Label1);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Label2);
    topo->addWidget(txtEndInst);
    lay->addLayout(topo);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(frameBaud_);
    grupos->addWidget(frameByte_);
    lay->addLayout(grupos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdConf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(txtEndInst, &QLineEdit::textChanged, this, [this] { txtEndInst_Change(); });
    connect(cmdConf, &QPushButton::clicked, this, [this] { cmdConf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    if (perfil_.esperaTimer)
        o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Marca;
    // No time-out warning from the link: semResposta shows the screen's own box instead.
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    o.timeoutMs = kEsperaMs;
    criarLink(o);
    // senhaOk_ is still false here, so "Configurar" starts disabled until carregar has checked the
    // access word.
    atualizar();
}

void TelaSerial1K::atualizar()
{
    // Where the options may be chosen after a failed read, nothing was taken
    // from the instrument: both must then be chosen.
    const bool escolhido = lido_
        || (perfil_.escolhaSemLeitura && portaAberta_ && registro_.baud != 0 && registro_.formato != 0);
    cmdConf->setEnabled(senhaOk_ && escolhido && !ocupado_ && !fechando());
}

void TelaSerial1K::semResposta(const QString& onde)
{
    // When the link has already reported a refused port, no second box is shown.
    if (link()->avisarPortaRecusada())
        return;
    QString texto =
        QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(link()->recebidos());
    if (!onde.isEmpty())
        texto += QLatin1Char('\n') + onde;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), this);
}

void TelaSerial1K::carregar()
{
    ProgramState& st = estado();
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    Label2->setText(t("Msg121"));
    cmdConf->setText(t("Msg020"));
    for (int i = 0; i < kFormatos; ++i) {
        const Formato& f = formato(i);
        Option2[std::size_t(i)]->setText(QString::fromLatin1(f.prefixo) + t(f.chave) + QString::fromLatin1(f.sufixo));
    }
    setWindowTitle(t("Msg207"));
    if (perfil_.portaDoMenu) {
        // The port is the one chosen in the menu when the screen opened.
        porta_ = SerialRoq300::porta(int(st.gNrSerial.toInt())).numero;
    }
    if (perfil_.baudMaisAltaPelaPorta)
        Option1.back()->setVisible(SerialRoq300::porta(porta_).oferece38400);
    const QString coluna = colunaSenha(st);
    // Only the "fabrica" and "configuracao" access columns allow writing.
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    atualizar();

    portaAberta_ = abrirPorta();
    // If the port did not open, nothing is read; portaAberta_ stays false, so escolhaSemLeitura
    // cannot enable the button either.
    if (!portaAberta_)
        return;
    cmdFch->setText(t("Msg073"));
    if (perfil_.endereco == PerfilSerial1K::Endereco::Consulta) {
        const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
        // If no instrument answered, loading stops with lido_ false and the button stays disabled.
        if (r.estado != ConsultaResultado::Estado::Found && r.estado != ConsultaResultado::Estado::NotAsked)
            return;
    } else if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232) {
        st.gEndereco = 1;
    }
    // Busy during the read, so the button is disabled and cmdConf_Click returns Ocupado.
    ocupado_ = true;
    atualizar();
    lido_ = LerConf();
    // If the screen closed during the read, ocupado_ is left true and the button stays disabled.
    if (fechando())
        return;
    ocupado_ = false;
    atualizar();
}

bool TelaSerial1K::LerConf()
{
    const Porta& p = SerialRoq300::porta(porta_);
    Label1->setText(QString::fromLatin1(p.rotulo));
    const LinkSerial::Direto d = link()->TxRxDireto(
        withCrc(MapaEe1K::leitura(estado().endereco(), p.registro, perfil_.bytes)), perfil_.bytes + 5);
    if (d == LinkSerial::Direto::SemResposta || d == LinkSerial::Direto::EnderecoInvalido
        || (perfil_.caixaNoErroCRC && d == LinkSerial::Direto::ErroCRC))
        semResposta();   // for a refused address, the box that names it
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;
    const Registro r = perfil_.decodificar(link()->resposta());
    registro_ = r;
    if (perfil_.enderecoLidoNoEstado)
        estado().gEndInst = r.endereco;
    // A code is turned back into an option index: with codigoPrimeiraOpcao 1, code 3 checks option
    // 2. Hidden options are checked only with marcaOcultas. A code outside the options checks
    // nothing, but it stays in registro_ and is written back unchanged.
    const int baud = r.baud - perfil_.codigoPrimeiraOpcao;
    if (baud >= (perfil_.marcaOcultas ? 0 : perfil_.primeiraBaudVisivel) && baud < int(Option1.size()))
        Option1[std::size_t(baud)]->setChecked(true);
    // With enderecoComEspaco the box gets conv::str's leading blank, so 17 shows as " 17"; either
    // way this fires txtEndInst_Change.
    txtEndInst->setText(perfil_.enderecoComEspaco ? conv::str(r.endereco) : QString::number(r.endereco));
    const int formato = r.formato - perfil_.codigoPrimeiraOpcao;
    if (formato >= 0 && formato < kFormatos)
        Option2[std::size_t(formato)]->setChecked(true);
    return true;
}

std::optional<int> TelaSerial1K::enderecoAceito(const QString& texto)
{
    if (perfil_.caixa == PerfilSerial1K::Caixa::Inteira) {
        const Endereco e = checarEndereco(texto, SerialRoq300::porta(porta_));
        if (e.estado != Endereco::Estado::Aceito)
            return std::nullopt;
        return e.valor;
    }
    // For NumeroInicial, the limit is the menu's port rather than porta_: "300" is refused unless
    // the menu port is 2.
    const std::optional<long long> n = numeroInicial(texto);
    if (!n || *n < 1 || *n > maximoDoMenu(estado()))
        return std::nullopt;
    return int(*n);
}

void TelaSerial1K::recusarEndereco()
{
    DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                     text(QStringLiteral("Msg082")), this);
}

void TelaSerial1K::txtEndInst_Change()
{
    const QString texto = txtEndInst->text();
    // An empty box is ignored, so the clear() after a refusal does not raise a second refusal.
    if (texto.isEmpty())
        return;
    const std::optional<int> e = enderecoAceito(texto);
    if (perfil_.caixa == PerfilSerial1K::Caixa::NumeroInicial)
        estado().gEndInst = int(numeroInicial(texto).value_or(0));   // as typed, even when refused
    else if (e)
        estado().gEndInst = *e;
    if (e)
        return;
    recusarEndereco();
    txtEndInst->clear();
}

TelaSerial1K::Fim TelaSerial1K::cmdConf_Click()
{
    // The busy and closing checks come first, so a click during an exchange returns Ocupado before
    // the address box is checked.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!cmdConf->isEnabled())
        return Fim::Recusado;
    ProgramState& st = estado();
    // The box is checked again: it may have been emptied by a refusal, and an
    // empty box is never written as address 0.
    const std::optional<int> novo = enderecoAceito(txtEndInst->text());
    if (!novo) {
        recusarEndereco();
        return Fim::Recusado;
    }
    st.gEndInst = *novo;
    Registro r = registro_;
    r.endereco = *novo;
    const int a = st.endereco();
    const Porta& p = SerialRoq300::porta(porta_);
    ocupado_ = true;
    atualizar();
    Label1->setText(QString::fromLatin1(p.rotulo));
    LinkOptions& o = link()->options();
    const int antes = o.timeoutMs;
    // With ackNaPausa the acknowledgement is awaited only for the pause length; the previous
    // time-out is restored right after the exchange, whatever its outcome.
    if (perfil_.ackNaPausa)
        o.timeoutMs = kPausaMs;
    const LinkSerial::Direto d = link()->TxRxDireto(withCrc(perfil_.escrita(a, p, r)), MapaEe1K::kRespostaEscrita);
    o.timeoutMs = antes;
    // If the screen is closing, ocupado_ stays true, so the button cannot be enabled again.
    if (d == LinkSerial::Direto::Fechando || fechando())
        return Fim::Fechada;
    if (d != LinkSerial::Direto::Resposta) {
        // The box names where in memory the write went; the screen is enabled again for another
        // try.
        semResposta(Escrita1K::ondeMemoria(p.registro, perfil_.bytes));
        ocupado_ = false;
        atualizar();
        return Fim::Falhou;
    }
    // Either a pause counted from the send, or four waits of a quarter pause each; a false return
    // is treated as the screen closing.
    const bool pausou = perfil_.pausa == PerfilSerial1K::Pausa::DesdeEnvio ? link()->pausaDesdeEnvio(kPausaMs)
                                                                           : link()->DelT(kPausaMs / 4, 4);
    if (!pausou)
        return Fim::Fechada;
    // The apply frame for address a is sent through Escrita1K without waiting for a reply.
    const Escrita1K::Passo passo = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (passo == Escrita1K::Passo::Fechada)
        return Fim::Fechada;
    if (passo == Escrita1K::Passo::Falhou) {
        // Not applied: the address stays, and so does the screen.
        ocupado_ = false;
        atualizar();
        return Fim::Falhou;
    }
    // The shared address takes the new value only after the apply frame went out.
    if (perfil_.adotaEndereco)
        st.gEndereco = *novo;
    ocupado_ = false;
    close();
    return Fim::Configurado;
}
