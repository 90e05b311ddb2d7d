#include "pux96g3/config/frmpuxg3cnfsr.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/dialogs.h"
#include "common/serialroq300.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SerialPux;

namespace {
const char* const kBauds[kCodigos] = {"4800", "9600", "19200", "38400"};
constexpr int kPortaRS485 = 1;   // the meter's one port: addresses 1..255
} // namespace

frmPUXG3CnfSr::frmPUXG3CnfSr(ProgramState& st) : Screen(st, QStringLiteral("frmPUXG3CnfSr"))
{
    setWindowTitle(QStringLiteral("Configurar RS 485"));
    auto* central = new QWidget(this);
    Label1 = controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Saída Serial 1 bornes "), central);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), central);
    txtEndInst = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndInst"));
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Baud Rate"), central), QStringLiteral("Frame2"));
    auto* l2 = new QVBoxLayout(Frame2);
    for (int i = 0; i < kCodigos; ++i) {
        Option1[std::size_t(i)] =
            controles::opcao(QStringLiteral("Option1"), i + kPrimeiraOpcaoBaud, QString::fromLatin1(kBauds[i]), Frame2);
        l2->addWidget(Option1[std::size_t(i)]);
    }
    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Byte"), central), QStringLiteral("Frame3"));
    auto* l3 = new QVBoxLayout(Frame3);
    for (int i = 0; i < kCodigos; ++i) {
        Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i,
                                                   QString::fromUtf8(SerialRoq300::formato(i).legenda), Frame3);
        l3->addWidget(Option2[std::size_t(i)]);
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
    grupos->addWidget(Frame2);
    grupos->addWidget(Frame3);
    lay->addLayout(grupos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdConf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    for (int i = 0; i < kCodigos; ++i) {
        connect(Option1[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                registro_.baud = i;
        });
        connect(Option2[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                registro_.formato = i;
        });
    }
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
    atualizar();
}

void frmPUXG3CnfSr::atualizar()
{
    cmdConf->setEnabled(senhaOk_ && lido_ && !ocupado_ && !fechando());
}

void frmPUXG3CnfSr::semResposta(const QString& onde)
{
    QString texto =
        QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(link()->recebidos());
    if (!onde.isEmpty())
        texto += QLatin1Char('\n') + onde;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), this);
}

void frmPUXG3CnfSr::carregar()
{
    ProgramState& st = estado();
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    Label2->setText(t("Msg121"));
    cmdConf->setText(t("Msg020"));
    for (int i = 0; i < kCodigos; ++i) {
        const SerialRoq300::Formato& f = SerialRoq300::formato(i);
        Option2[std::size_t(i)]->setText(QString::fromLatin1(f.prefixo) + t(f.chave) + QString::fromLatin1(f.sufixo));
    }
    setWindowTitle(t("Msg207"));
    const QString coluna = colunaSenha(st);
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    atualizar();

    if (!abrirPorta())
        return;
    cmdFch->setText(t("Msg073"));
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    ocupado_ = true;
    atualizar();
    lido_ = LerConf();
    if (fechando())
        return;
    ocupado_ = false;
    atualizar();
}

bool frmPUXG3CnfSr::LerConf()
{
    Label1->setText(QString::fromLatin1(SerialRoq300::porta(kPortaRS485).rotulo));
    const LinkSerial::Direto d = link()->TxRxDireto(withCrc(leitura(estado().endereco())), kResposta);
    if (d == LinkSerial::Direto::SemResposta)
        semResposta();
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;
    registro_ = decodificar(link()->resposta());
    if (registro_.baud >= 0 && registro_.baud < kCodigos)
        Option1[std::size_t(registro_.baud)]->setChecked(true);
    txtEndInst->setText(QString::number(registro_.endereco));
    if (registro_.formato >= 0 && registro_.formato < kCodigos)
        Option2[std::size_t(registro_.formato)]->setChecked(true);
    return true;
}

void frmPUXG3CnfSr::txtEndInst_Change()
{
    using SerialRoq300::Endereco;
    const Endereco e = SerialRoq300::checarEndereco(txtEndInst->text(), SerialRoq300::porta(kPortaRS485));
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

frmPUXG3CnfSr::Fim frmPUXG3CnfSr::cmdConf_Click()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!cmdConf->isEnabled())
        return Fim::Recusado;
    ProgramState& st = estado();
    using SerialRoq300::Endereco;
    const Endereco novo = SerialRoq300::checarEndereco(txtEndInst->text(), SerialRoq300::porta(kPortaRS485));
    if (novo.estado != Endereco::Estado::Aceito) {
        // An empty box is never written as address 0.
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
    Label1->setText(QString::fromLatin1(SerialRoq300::porta(kPortaRS485).rotulo));
    const LinkSerial::Direto d = link()->TxRxDireto(withCrc(escrita(a, r)), MapaEe1K::kRespostaEscrita);
    if (d == LinkSerial::Direto::Fechando || fechando())
        return Fim::Fechada;
    if (d != LinkSerial::Direto::Resposta) {
        semResposta(Escrita1K::ondeMemoria(kRegistro, kBytes));
        ocupado_ = false;
        atualizar();
        return Fim::Falhou;
    }
    if (!link()->DelT(kTickMs, kTicks))
        return Fim::Fechada;
    const Escrita1K::Passo passo = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (passo == Escrita1K::Passo::Fechada)
        return Fim::Fechada;
    st.gEndereco = novo.valor;
    ocupado_ = false;
    close();
    return Fim::Configurado;
}
