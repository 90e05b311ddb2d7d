/*
 * Writes a classic instrument's RS485 baud code, network address and byte format. The constructor
 * builds the two radio groups from the bauds() and formatos() tables and creates a text-mode link
 * with a 5000 ms time-out. carregar checks the access column, opens the port, queries the address
 * and reads the current settings with LerConf. Option clicks and that read store codes in baud_
 * and formato_, and atualizar enables Configurar from those and the busy, closing, access and port
 * flags. cmdConf_Click writes baud with the new address, then format, each acknowledged, then
 * sends apply blind, and only then adopts the new address.
 */
#include "classic/settings/frmcnfsr.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "classic/settings/passosescrita.h"
#include "classic/settings/serial485logica.h"
#include "link/consultaendereco.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Serial485;
using PassosEscrita::Passo;

frmCnfSr::frmCnfSr(ProgramState& st) : Screen(st, QStringLiteral("frmCnfSr"))
{
    setWindowTitle(QStringLiteral("Configurar RS 485"));
    auto* central = new QWidget(this);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), central);
    txtEndInst = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndInst"));

    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Baud Rate"), central), QStringLiteral("Frame2"));
    // Option1[i] is built from bauds()[i], so index i stands for code i + 1 (index 4 is 19200,
    // code 5).
    for (std::size_t i = 0; i < Option1.size(); ++i)
        Option1[i] = controles::opcao(QStringLiteral("Option1"), int(i), QString::fromLatin1(bauds()[i].legenda), Frame2);
    // Two columns, fastest first: 19200, 9600, 4800 | 2400, 1200, 600.
    auto* g2 = new QGridLayout(Frame2);
    // These are indices into Option1: bauds() lists 9600 first, so index 4 (19200) heads the left
    // column and index 5 (600) ends the right one.
    const int esquerda[] = {4, 0, 1};
    const int direita[] = {2, 3, 5};
    for (int k = 0; k < 3; ++k) {
        g2->addWidget(Option1[std::size_t(esquerda[k])], k, 0);
        g2->addWidget(Option1[std::size_t(direita[k])], k, 1);
    }

    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Byte"), central), QStringLiteral("Frame3"));
    auto* l3 = new QVBoxLayout(Frame3);
    for (std::size_t i = 0; i < Option2.size(); ++i) {
        Option2[i] = controles::opcao(QStringLiteral("Option2"), int(i), QString::fromLatin1(formatos()[i].legenda), Frame3);
        l3->addWidget(Option2[i]);
    }

    cmdConf = controles::nomear(new QPushButton(QStringLiteral(" Configurar"), central), QStringLiteral("cmdConf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Label2);
    topo->addWidget(txtEndInst);
    lay->addLayout(topo);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(Frame2);
    grupos->addWidget(Frame3);
    lay->addLayout(grupos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdConf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    for (std::size_t i = 0; i < Option1.size(); ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(int(i)); });
    for (std::size_t i = 0; i < Option2.size(); ++i)
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(int(i)); });
    connect(txtEndInst, &QLineEdit::textChanged, this, [this] { txtEndInst_Change(); });
    connect(cmdConf, &QPushButton::clicked, this, [this] { cmdConf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    o.timeoutMs = kEsperaMs;
    criarLink(o);
    // All flags are still false here, so this leaves Configurar disabled until carregar has
    // checked access and opened the port.
    atualizar();
}

// ------------------------------------------------------------------ loading

void frmCnfSr::carregar()
{
    ProgramState& st = estado();
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    Label2->setText(t("Msg121"));
    cmdConf->setText(t("Msg020"));
    for (std::size_t i = 0; i < Option2.size(); ++i) {
        const Formato& f = formatos()[i];
        Option2[i]->setText(QString::fromLatin1(f.prefixo) + t(f.chave) + QString::fromLatin1(f.sufixo));
    }
    setWindowTitle(t("Msg207"));

    const QString coluna = colunaSenha(st);
    // Only the "fabrica" and "configuracao" columns allow Configure; any other column keeps the
    // button disabled, even with an open port.
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    atualizar();

    // This screen opens its port whether or not the port dialog was confirmed;
    // a port that cannot be opened has had its one message from the link.
    portaAberta_ = abrirPorta();
    // This runs before the early return, so the button reflects the port result even when the port
    // failed.
    atualizar();
    if (!portaAberta_)
        return;
    cmdFch->setText(t("Msg073"));
    const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
    // The read goes ahead only when the query found an instrument or was not made. Any other
    // outcome leaves both groups unchecked and both codes empty, so Configurar stays disabled.
    if (r.estado != ConsultaResultado::Estado::Found && r.estado != ConsultaResultado::Estado::NotAsked)
        return;
    LerConf();
}

bool frmCnfSr::LerConf()
{
    ProgramState& st = estado();
    // An unset or broadcast (0) shared address gets the Msg083 box and no read.
    if (st.gEndereco.isUnset() || !PassosEscrita::enderecoDeInstrumento(st.gEndereco.toInt())) {
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
        return false;
    }
    // The busy flag disables the button during the blocking TxRxDireto. It is cleared before the
    // reply is judged, so every outcome leaves the screen usable.
    ocupado_ = true;
    atualizar();
    // The request goes to st.endereco() and waits for kBytesResposta, 166 + 5 = 171 bytes.
    const LinkSerial::Direto d = link()->TxRxDireto(quadroLeitura(st.endereco()), kBytesResposta);
    ocupado_ = false;
    atualizar();
    if (d == LinkSerial::Direto::SemResposta)
        PassosEscrita::avisoSemResposta(this, link()->recebidos());
    // A damaged reply is not decoded: the groups stay empty until the user chooses.
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;

    const Lidos l = decodificar(link()->resposta());
    // The raw code is kept even when no option shows it (outside 1 to 6), so Configure writes it
    // back unchanged. Code 5, for example, checks Option1[4] (19200), and the click handler then
    // sets the same code again.
    baud_ = l.baud;
    if (l.baud >= 1 && l.baud <= int(Option1.size())) {
        Option1[std::size_t(l.baud - 1)]->setChecked(true);
        Option1_Click(l.baud - 1);
    }
    // The address is shown through the field so that txtEndInst_Change stores it in gEndInst.
    mostrarEndereco(l.endereco);
    // The format code maps straight to Option2[code] for codes 0 to 3; any other code is kept
    // without a checked option.
    formato_ = l.formato;
    if (l.formato >= 0 && l.formato < int(Option2.size())) {
        Option2[std::size_t(l.formato)]->setChecked(true);
        Option2_Click(l.formato);
    }
    atualizar();
    return true;
}

// ----------------------------------------------------------------- controls

void frmCnfSr::mostrarEndereco(int endereco)
{
    const QString texto = QString::number(endereco);
    // setText with identical text emits no textChanged, so the handler is called directly to keep
    // the stored address in step.
    if (txtEndInst->text() == texto)
        txtEndInst_Change();
    else
        txtEndInst->setText(texto);
}

void frmCnfSr::txtEndInst_Change()
{
    const Endereco e = checarEndereco(txtEndInst->text());
    switch (e.estado) {
    // An empty field is neither stored nor refused; gEndInst keeps its last value.
    case Endereco::Estado::Vazio:
        return;
    case Endereco::Estado::Aceito:
        // Only an accepted address goes into the image.
        estado().gEndInst = e.valor;
        return;
    // Clearing the field emits textChanged again, which lands in Vazio and returns.
    case Endereco::Estado::Recusado:
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
        txtEndInst->clear();
        return;
    }
}

void frmCnfSr::Option1_Click(int i)
{
    // The code comes from the table, not from i: option 0 writes code 1.
    baud_ = bauds()[std::size_t(i)].codigo;
    atualizar();
}

void frmCnfSr::Option2_Click(int i)
{
    formato_ = formatos()[std::size_t(i)].codigo;
    atualizar();
}

void frmCnfSr::atualizar()
{
    // The codes are tested as optionals, so format code 0 (8,n,2) still counts as chosen.
    cmdConf->setEnabled(!ocupado_ && !fechando() && senhaOk_ && portaAberta_ && baud_ && formato_);
}

// ---------------------------------------------------------------- Configure

frmCnfSr::Fim frmCnfSr::cmdConf_Click()
{
    // This check comes before isEnabled because ocupado_ also disables the button, which would
    // otherwise report Recusada.
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    // A disabled button (no access, no port or a missing code) refuses without a box.
    if (!cmdConf->isEnabled())
        return Fim::Recusada;
    ProgramState& st = estado();
    const Endereco novo = checarEndereco(txtEndInst->text());
    if (novo.estado != Endereco::Estado::Aceito) {
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
        return Fim::Recusada;
    }
    const long long a = st.gEndereco.toInt();
    if (st.gEndereco.isUnset() || !PassosEscrita::enderecoDeInstrumento(a)) {
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
        return Fim::Recusada;
    }
    // The new address enters gEndInst before any frame is sent, so it stays stored even if the
    // sequence then stops.
    st.gEndInst = novo.valor;
    // Both optionals hold values here because the enabled button required them.
    const int baud = *baud_;
    const int formato = *formato_;

    ocupado_ = true;
    atualizar();
    // On Fechada the screen's state is left alone. Otherwise the busy flag is dropped so the user
    // can retry, and the result is Parou.
    auto parar = [this](Passo p) {
        if (p == Passo::Fechada)
            return Fim::Fechada;
        ocupado_ = false;
        atualizar();
        return Fim::Parou;
    };
    // Every frame goes to the present address; the new one counts from the end.
    Passo p = PassosEscrita::confirmado(*link(), this, quadroBaudEndereco(int(a), baud, novo.valor), kPausaMs,
                                        PassosEscrita::ondeMemoria(82));
    if (p != Passo::Feito)
        return parar(p);
    p = PassosEscrita::confirmado(*link(), this, quadroFormato(int(a), formato), kPausaMs,
                                  PassosEscrita::ondeMemoria(245));
    if (p != Passo::Feito)
        return parar(p);
    // The apply frame leaves the port before the screen closes it; one that
    // the port did not take applies nothing, and the address stays.
    p = PassosEscrita::semResposta(*link(), quadroAplicar(int(a)), 0);
    if (p != Passo::Feito)
        return parar(p);
    // The program switches to the new address only after the apply frame was taken.
    st.gEndereco = novo.valor;
    close();
    return Fim::Configurado;
}
