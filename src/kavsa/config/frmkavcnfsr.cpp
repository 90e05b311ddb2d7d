#include "kavsa/config/frmkavcnfsr.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/dialogs.h"
#include "common/serialroq300.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SerialRoq300;

namespace {
constexpr int kRegistro = 166;

// The address box's value: the number its text begins with (after blanks);
// none for a text that does not begin with a digit.
std::optional<long long> numeroInicial(const QString& texto)
{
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
} // namespace

frmKAVCnfSr::frmKAVCnfSr(ProgramState& st) : Screen(st, QStringLiteral("frmKAVCnfSr"))
{
    setWindowTitle(QStringLiteral("Configurar RS 485"));
    auto* central = new QWidget(this);
    Label1 = controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Saída Serial 1 bornes "), central);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), central);
    txtEndInst = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndInst"));
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Baud Rate"), central), QStringLiteral("Frame2"));
    auto* l2 = new QVBoxLayout(Frame2);
    for (int i = 0; i < kBauds; ++i) {
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, QString::fromLatin1(legendaBaud(i)), Frame2);
        l2->addWidget(Option1[std::size_t(i)]);
        Option1[std::size_t(i)]->setVisible(i >= 4);
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            codBaud_ = i + 1;
            atualizar();
        });
    }
    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Byte"), central), QStringLiteral("Frame3"));
    auto* l3 = new QVBoxLayout(Frame3);
    for (int i = 0; i < kFormatos; ++i) {
        Option2[std::size_t(i)] = controles::opcao(QStringLiteral("Option2"), i, QString::fromLatin1(formato(i).legenda), Frame3);
        l3->addWidget(Option2[std::size_t(i)]);
        connect(Option2[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            codByte_ = i + 1;
            atualizar();
        });
    }
    cmdConf = controles::nomear(new QPushButton(QStringLiteral(" Configurar"), central), QStringLiteral("cmdConf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Label1);
    auto* endereco = new QHBoxLayout;
    endereco->addWidget(Label2);
    endereco->addWidget(txtEndInst);
    lay->addLayout(endereco);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(Frame2);
    opcoes->addWidget(Frame3);
    lay->addLayout(opcoes);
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
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    o.timeoutMs = kEsperaMs;
    criarLink(o);
    atualizar();
}

void frmKAVCnfSr::atualizar()
{
    // After a failed read nothing was taken from the instrument: both options
    // must then be chosen before the record can be written.
    const bool escolhido = lido_ || (codBaud_ != 0 && codByte_ != 0);
    cmdConf->setEnabled(senhaOk_ && portaAberta_ && escolhido && !ocupado_ && !fechando());
}

void frmKAVCnfSr::semResposta(int recebidos, const QString& onde)
{
    QString texto = QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(recebidos);
    if (!onde.isEmpty())
        texto += QLatin1Char('\n') + onde;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), this);
}

void frmKAVCnfSr::carregar()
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
    const QString coluna = colunaSenha(st);
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    atualizar();

    portaAberta_ = abrirPorta();
    if (!portaAberta_)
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

bool frmKAVCnfSr::LerConf()
{
    Label1->setText(QStringLiteral("RS485_1"));
    const LinkSerial::Direto d =
        link()->TxRxDireto(withCrc(MapaEe1K::leitura(estado().endereco(), kRegistro, 4)), kResposta);
    if (d == LinkSerial::Direto::SemResposta || d == LinkSerial::Direto::ErroCRC)
        semResposta(link()->recebidos());
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;
    const Registro r = decodificar(link()->resposta());
    codBaud_ = r.baud;
    estado().gEndInst = r.endereco;
    codByte_ = r.formato;
    for (int i = 0; i < kBauds; ++i)
        if (i + 1 == r.baud && i >= 4)
            Option1[std::size_t(i)]->setChecked(true);
    txtEndInst->setText(QString::number(r.endereco));
    if (r.formato >= 1 && r.formato <= kFormatos)
        Option2[std::size_t(r.formato - 1)]->setChecked(true);
    return true;
}

void frmKAVCnfSr::txtEndInst_Change()
{
    const QString texto = txtEndInst->text();
    if (texto.isEmpty())
        return;
    ProgramState& st = estado();
    const long long n = numeroInicial(texto).value_or(0);
    st.gEndInst = int(n);
    const int maximo = !st.gNrSerial.isUnset() && st.gNrSerial.toNumber() == 2 ? 65534 : 255;
    if (n >= 1 && n <= maximo)
        return;
    DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                     text(QStringLiteral("Msg082")), this);
    txtEndInst->clear();
}

frmKAVCnfSr::Fim frmKAVCnfSr::cmdConf_Click()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!cmdConf->isEnabled())
        return Fim::Recusado;
    ProgramState& st = estado();
    // The box is checked again: it may have been emptied by a refusal.
    const std::optional<long long> n = numeroInicial(txtEndInst->text());
    const int maximo = !st.gNrSerial.isUnset() && st.gNrSerial.toNumber() == 2 ? 65534 : 255;
    if (!n || *n < 1 || *n > maximo) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    st.gEndInst = int(*n);
    QByteArray dados;
    for (int b : {codBaud_, codByte_, int(*n >> 8), int(*n & 0xFF)})
        dados.append(char(std::uint8_t(b)));
    const int a = st.endereco();
    ocupado_ = true;
    atualizar();
    Label1->setText(QStringLiteral("RS485_1"));
    // The acknowledgement is awaited within the reply time; the apply frame
    // follows four 200 ms ticks after the write.
    const LinkSerial::Direto d =
        link()->TxRxDireto(withCrc(MapaEe1K::escrita(a, kRegistro, dados, 0, 70)), MapaEe1K::kRespostaEscrita);
    if (d == LinkSerial::Direto::Fechando || fechando())
        return Fim::Fechada;
    if (d != LinkSerial::Direto::Resposta) {
        semResposta(link()->recebidos(), Escrita1K::ondeMemoria(kRegistro, 4));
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
