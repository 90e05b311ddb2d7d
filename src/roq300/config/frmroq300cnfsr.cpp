#include "roq300/config/frmroq300cnfsr.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/frame.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SerialRoq300;

frmROQ300CnfSr::frmROQ300CnfSr(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300CnfSr"))
{
    setWindowTitle(QStringLiteral("Configurar RS 485"));
    auto* central = new QWidget(this);
    Label1 = controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Saída Serial 1 bornes "), central);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), central);
    txtEndInst = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndInst"));
    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Baud Rate"), central), QStringLiteral("Frame1"));
    auto* l1 = new QVBoxLayout(Frame1);
    for (int i = 0; i < kBauds; ++i) {
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, QString::fromLatin1(legendaBaud(i)), Frame1);
        l1->addWidget(Option1[std::size_t(i)]);
        // 600 to 4800 are never offered, 38400 only on port 1 (at load).
        Option1[std::size_t(i)]->setVisible(i == 4 || i == 5);
    }
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Byte"), central), QStringLiteral("Frame2"));
    auto* l2 = new QVBoxLayout(Frame2);
    for (int i = 0; i < kFormatos; ++i) {
        Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(formato(i).legenda), Frame2);
        l2->addWidget(Option2[std::size_t(i)]);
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
    grupos->addWidget(Frame1);
    grupos->addWidget(Frame2);
    lay->addLayout(grupos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdConf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    for (int i = 0; i < kBauds; ++i)
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { registro_.baud = i + 1; });
    for (int i = 0; i < kFormatos; ++i)
        connect(Option2[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { registro_.formato = i + 1; });
    connect(txtEndInst, &QLineEdit::textChanged, this, [this] { txtEndInst_Change(); });
    connect(cmdConf, &QPushButton::clicked, this, [this] { cmdConf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    o.timeoutMs = kEsperaMs;
    criarLink(o);
    atualizar();
}

void frmROQ300CnfSr::atualizar()
{
    cmdConf->setEnabled(senhaOk_ && lido_ && !ocupado_ && !fechando());
}

void frmROQ300CnfSr::semResposta(int recebidos, const QString& onde)
{
    QString texto = QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(recebidos);
    if (!onde.isEmpty())
        texto += QLatin1Char('\n') + onde;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), this);
}

void frmROQ300CnfSr::carregar()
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
    // The port is the one chosen in the menu when the screen opened.
    porta_ = SerialRoq300::porta(int(st.gNrSerial.toInt())).numero;
    Option1[6]->setVisible(SerialRoq300::porta(porta_).oferece38400);
    const QString coluna = colunaSenha(st);
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    atualizar();

    if (!abrirPorta())
        return;
    cmdFch->setText(t("Msg073"));
    const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
    if (r.estado != ConsultaResultado::Estado::Found && r.estado != ConsultaResultado::Estado::NotAsked)
        return;
    ocupado_ = true;
    atualizar();
    lido_ = LerConf();
    if (fechando())
        return;
    ocupado_ = false;
    atualizar();
}

bool frmROQ300CnfSr::LerConf()
{
    const Porta& p = SerialRoq300::porta(porta_);
    Label1->setText(QString::fromLatin1(p.rotulo));
    const LinkSerial::Direto d =
        link()->TxRxDireto(withCrc(MapaEe1K::leitura(estado().endereco(), p.registro, 4)), kResposta);
    if (d == LinkSerial::Direto::SemResposta)
        semResposta(link()->recebidos());
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;
    registro_ = decodificar(link()->resposta());
    if (registro_.baud >= 1 && registro_.baud <= kBauds)
        Option1[std::size_t(registro_.baud - 1)]->setChecked(true);
    txtEndInst->setText(conv::str(registro_.endereco));
    if (registro_.formato >= 1 && registro_.formato <= kFormatos)
        Option2[std::size_t(registro_.formato - 1)]->setChecked(true);
    return true;
}

void frmROQ300CnfSr::txtEndInst_Change()
{
    const Endereco e = checarEndereco(txtEndInst->text(), SerialRoq300::porta(porta_));
    switch (e.estado) {
    case Endereco::Estado::Vazio:
        return;
    case Endereco::Estado::Aceito:
        estado().gEndInst = e.valor;
        return;
    case Endereco::Estado::Recusado:
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        txtEndInst->clear();
        return;
    }
}

frmROQ300CnfSr::Fim frmROQ300CnfSr::cmdConf_Click()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!cmdConf->isEnabled())
        return Fim::Recusado;
    ProgramState& st = estado();
    const Porta& p = SerialRoq300::porta(porta_);
    const Endereco novo = checarEndereco(txtEndInst->text(), p);
    if (novo.estado != Endereco::Estado::Aceito) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    st.gEndInst = novo.valor;
    Registro r = registro_;
    r.endereco = novo.valor;
    const int a = st.endereco();
    ocupado_ = true;
    atualizar();
    Label1->setText(QString::fromLatin1(p.rotulo));
    // The acknowledgement is awaited within the pause before the apply frame.
    LinkOptions& o = link()->options();
    const int antes = o.timeoutMs;
    o.timeoutMs = kPausaMs;
    const LinkSerial::Direto d = link()->TxRxDireto(withCrc(escrita(a, p, r)), MapaEe1K::kRespostaEscrita);
    o.timeoutMs = antes;
    if (d == LinkSerial::Direto::Fechando || fechando())
        return Fim::Fechada;
    if (d != LinkSerial::Direto::Resposta) {
        semResposta(link()->recebidos(), Escrita1K::ondeMemoria(p.registro, 4));
        ocupado_ = false;
        atualizar();
        return Fim::Falhou;
    }
    if (!link()->pausaDesdeEnvio(kPausaMs))
        return Fim::Fechada;
    const Escrita1K::Passo passo = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (passo == Escrita1K::Passo::Fechada)
        return Fim::Fechada;
    ocupado_ = false;
    close();
    return Fim::Configurado;
}
