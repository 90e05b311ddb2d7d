#include "pux96g3/config/frmpuxg3cnf01.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "core/conv.h"
#include "platform/dialogs.h"
#include "roq300/config/camposroq300.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace CamposPux;
using Escrita1K::Passo;

namespace {
constexpr int kTimeoutMs = 2000;
constexpr int kRegistroEnergia = 390;
constexpr int kResetEnergia = 90;
constexpr int kCampoEnergia = 42;
constexpr int kCampoEnergiaReset = 4;   // "999999 kWh"

const char* const kEnergia[8] = {"999.999 kWh", "9999.99 kWh", "99999.9 kWh", "999999 kWh",
                                 "9999.99 MWh", "99999.9 MWh", "999999 MWh",  "9999.99 GWh"};
const char* const kRede[5] = {"Trifásico 4.3E (4fios e 3TCs)", "Trifásico 3.3E", "Trifásico 3.2E", "Trifásico 3.1E",
                              "Monofasico"};

QGroupBox* grupo(const char* nome, const QString& titulo, QWidget* pai)
{
    return controles::nomear(new QGroupBox(titulo, pai), QString::fromLatin1(nome));
}

template <std::size_t N>
void escolher(std::array<QRadioButton*, N>& opcoes, int i)
{
    for (QRadioButton* o : opcoes) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    if (i >= 0 && i < int(N))
        opcoes[std::size_t(i)]->setChecked(true);
}

// A write of words at `inicio` as the screen's frame texts send it: function
// 70 and one 0 byte after the data.
QByteArray escritaCampos(int a, int inicio, std::initializer_list<int> palavras)
{
    return MapaEe1K::escrita(a, inicio, MapaEe1K::bytesPalavras(std::vector<int>(palavras)), 1, MapaEe1K::kEscrita70);
}
} // namespace

frmPUXG3Cnf_01::frmPUXG3Cnf_01(ProgramState& st) : Screen(st, QStringLiteral("frmPUXG3Cnf_01"))
{
    setWindowTitle(QStringLiteral("Configurar  PUX96"));
    auto* central = new QWidget(this);

    Frame1 = grupo("Frame1", QStringLiteral("Corrente"), central);
    txtIpm = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtIpm"));
    lblIsec = controles::rotulo(QStringLiteral("lblIsec"), QString(), Frame1);
    Check2 = controles::nomear(new QCheckBox(QStringLiteral("Possui TC"), Frame1), QStringLiteral("Check2"));
    Frame2 = grupo("Frame2", QStringLiteral("Grandeza"), Frame1);
    auto* l2 = new QHBoxLayout(Frame2);
    Option2[0] = controles::opcao(QStringLiteral("Option2"), 0, QStringLiteral("A"), Frame2);
    Option2[1] = controles::opcao(QStringLiteral("Option2"), 1, QStringLiteral("kA"), Frame2);
    l2->addWidget(Option2[0]);
    l2->addWidget(Option2[1]);
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(controles::rotulo(QStringLiteral("Label15"), QStringLiteral("Corrente Primária"), Frame1), 0, 0);
    g1->addWidget(txtIpm, 0, 1);
    g1->addWidget(controles::rotulo(QStringLiteral("Label14"), QStringLiteral("Corrente Secundária"), Frame1), 1, 0);
    g1->addWidget(lblIsec, 1, 1);
    g1->addWidget(Check2, 2, 0);
    g1->addWidget(Frame2, 2, 1);

    Frame3 = grupo("Frame3", QStringLiteral("Tensão"), central);
    txtUsc = controles::nomear(new QLineEdit(Frame3), QStringLiteral("txtUsc"));
    txtUpm = controles::nomear(new QLineEdit(Frame3), QStringLiteral("txtUpm"));
    Check1 = controles::nomear(new QCheckBox(QStringLiteral("Possui TP"), Frame3), QStringLiteral("Check1"));
    Frame4 = grupo("Frame4", QStringLiteral("Grandeza"), Frame3);
    auto* l4 = new QHBoxLayout(Frame4);
    Option1[0] = controles::opcao(QStringLiteral("Option1"), 0, QStringLiteral("V"), Frame4);
    Option1[1] = controles::opcao(QStringLiteral("Option1"), 1, QStringLiteral("kV"), Frame4);
    l4->addWidget(Option1[0]);
    l4->addWidget(Option1[1]);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(controles::rotulo(QStringLiteral("Label30"), QStringLiteral("Tensão Secundária"), Frame3), 0, 0);
    g3->addWidget(txtUsc, 0, 1);
    g3->addWidget(controles::rotulo(QStringLiteral("Label29"), QStringLiteral("Tensão Primária"), Frame3), 1, 0);
    g3->addWidget(txtUpm, 1, 1);
    g3->addWidget(Check1, 2, 0);
    g3->addWidget(Frame4, 2, 1);

    Frame5 = grupo("Frame5", QStringLiteral("Campo de Energia"), central);
    auto* g5 = new QGridLayout(Frame5);
    for (int i = 0; i < 8; ++i) {
        optEng[std::size_t(i)] = controles::opcao(QStringLiteral("optEng"), i, QString::fromLatin1(kEnergia[i]), Frame5);
        g5->addWidget(optEng[std::size_t(i)], i % 4, i / 4);
    }
    Frame6 = grupo("Frame6", QStringLiteral("Tipo de Rede"), central);
    auto* l6 = new QVBoxLayout(Frame6);
    for (int i = 0; i < 5; ++i) {
        Option3[std::size_t(i)] = controles::opcao(QStringLiteral("Option3"), i, QString::fromUtf8(kRede[i]), Frame6);
        l6->addWidget(Option3[std::size_t(i)]);
    }

    Command1 = controles::nomear(new QPushButton(QStringLiteral("kWh = 0"), central), QStringLiteral("Command1"));
    Command3 = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("Command3"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    // The re-read and the plain W6 lie outside the window's client area.
    Command2 = controles::nomear(new QPushButton(QStringLiteral("Ler Configuração"), central), QStringLiteral("Command2"));
    Label1 = controles::rotulo(QStringLiteral("Label1"), QString(), central);
    Command2->setVisible(false);
    Label1->setVisible(false);

    auto* lay = new QVBoxLayout(central);
    auto* cima = new QHBoxLayout;
    cima->addWidget(Frame1);
    cima->addWidget(Frame3);
    lay->addLayout(cima);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(Frame5);
    baixo->addWidget(Frame6);
    lay->addLayout(baixo);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command3, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    setCentralWidget(central);

    Frame2->setVisible(false);
    Frame4->setVisible(false);
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Frame4->setVisible(on); });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { Frame2->setVisible(on); });
    for (int i = 0; i < 8; ++i)
        connect(optEng[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { cpEng_ = i + 1; });
    for (int i = 0; i < 5; ++i)
        connect(Option3[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { tpRede_ = i; });
    connect(txtIpm, &QLineEdit::textChanged, this, [this] { checarCaixa(txtIpm, Caixa::Corrente); });
    connect(txtUpm, &QLineEdit::textChanged, this, [this] { checarCaixa(txtUpm, Caixa::Tensao); });
    connect(txtUsc, &QLineEdit::textChanged, this, [this] { checarCaixa(txtUsc, Caixa::Tensao); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
    setFixedSize(sizeHint());
    atualizar();
}

void frmPUXG3Cnf_01::atualizar()
{
    const bool livre = !ocupado_ && !fechando();
    Command2->setEnabled(livre);
    Command1->setEnabled(livre);
    Command3->setEnabled(livre && lido_);
}

bool frmPUXG3Cnf_01::iniciar()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return false;
    ocupado_ = true;
    atualizar();
    return true;
}

frmPUXG3Cnf_01::Fim frmPUXG3Cnf_01::fim(Fim f)
{
    if (f == Fim::Fechada || fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return f;
}

void frmPUXG3Cnf_01::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    if (!abrirPorta())
        return;
    if (iniciar())
        fim(Ler_Conf());
}

frmPUXG3Cnf_01::Fim frmPUXG3Cnf_01::Command2_Click()
{
    if (!iniciar())
        return Fim::Ocupado;
    return fim(Ler_Conf());
}

frmPUXG3Cnf_01::Fim frmPUXG3Cnf_01::Ler_Conf()
{
    const int a = estado().endereco();
    Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRevisao(a), MapaEe1K::kRespostaRevisao);
    if (p != Passo::Feito)
        return p == Passo::Fechada ? Fim::Fechada : Fim::Falhou;
    const int rev = MapaEe1K::revisao(link()->resposta());
    p = Escrita1K::ler(*this, MapaEe1K::leitura(a, kInicio, kBytes), kResposta);
    if (p != Passo::Feito)
        return p == Passo::Fechada ? Fim::Fechada : Fim::Falhou;
    revisao_ = rev;
    const Palavras w = decodificar(link()->resposta());
    const double isec = correnteSecundaria(w, rev);
    Label1->setText(QString::number(w[6]));
    const double us = w[0] / std::pow(10.0, w[1]);
    lblIsec->setText(conv::format(isec, QStringLiteral("0.00")));
    const double u = w[6] / std::pow(10.0, w[7]);
    const double uVolts = u * std::pow(10.0, w[8]);
    if (const auto t = CamposRoq300::formatar(u, w[7]))
        txtUpm->setText(*t);
    if (const auto t = CamposRoq300::formatar(us, w[1]))
        txtUsc->setText(*t);
    // A ratio without a secondary value leaves the tick as it was.
    if (us != 0)
        Check1->setChecked(uVolts / us != 1);
    Dec_Tx_Vl(txtUsc->text(), nrDec_);
    if (w[8] == 0 || w[8] == 3)
        Option1[w[8] == 0 ? 0 : 1]->setChecked(true);
    const double i = w[3] / std::pow(10.0, w[4]);
    const double iAmperes = i * std::pow(10.0, w[5]);
    if (const auto t = CamposRoq300::formatar(i, w[4]))
        txtIpm->setText(*t);
    if (w[5] == 0 || w[5] == 3)
        Option2[w[5] == 0 ? 0 : 1]->setChecked(true);
    if (isec != 0)
        Check2->setChecked(iAmperes / isec != 1);
    tpRede_ = w[12];
    escolher(Option3, w[12]);
    cpEng_ = w[13];
    escolher(optEng, w[13] - 1);
    lido_ = true;
    return Fim::Feito;
}

void frmPUXG3Cnf_01::checarCaixa(QLineEdit* caixa, Caixa tipo)
{
    if (checando_)
        return;
    const Checagem c = checar(tipo, caixa->text());
    ProgramState& st = estado();
    if (c.texto)
        st.gIpm = *c.texto;
    if (c.numero)
        (caixa == txtUpm ? st.gUpm : st.gUsc) = *c.numero;
    if (c.recusa == Recusa::Nenhuma)
        return;
    DialogService::instance().msgBox(text(chave(c.recusa)), MsgButtons::OK, MsgIcon::Critical,
                                     text(QStringLiteral("Msg082")), this);
    checando_ = true;
    caixa->clear();
    checando_ = false;
}

frmPUXG3Cnf_01::Fim frmPUXG3Cnf_01::Command3_Click()
{
    if (!lido_)
        return Fim::Recusado;
    // An empty box would be written as 0.
    for (QLineEdit* caixa : {txtUsc, txtUpm, txtIpm}) {
        if (caixa->text().isEmpty()) {
            DialogService::instance().msgBox(text(QStringLiteral("Msg087")), MsgButtons::OK, MsgIcon::Critical,
                                             text(QStringLiteral("Msg082")), this);
            caixa->setFocus();
            return Fim::Recusado;
        }
    }
    if (!iniciar())
        return Fim::Ocupado;
    Digitado d;
    d.txtUsc = txtUsc->text();
    d.txtUpm = txtUpm->text();
    d.txtIpm = txtIpm->text();
    d.kV = Option1[1]->isChecked();
    d.kA = Option2[1]->isChecked();
    d.cpEng = cpEng_;
    d.tpRede = tpRede_;
    const Escrita w = calcular(d, nrDec_);
    const int a = estado().endereco();
    struct Bloco {
        int inicio;
        std::vector<int> palavras;
    };
    const Bloco blocos[] = {
        {22, {w.corrente.begin(), w.corrente.end()}},
        {28, {w.tensao.begin(), w.tensao.end()}},
        {34, {w.potencia.begin(), w.potencia.end()}},
        {16, {w.secundaria.begin(), w.secundaria.end()}},
        {kCampoEnergia, {w.cpEng}},
        {40, {w.tpRede}},
    };
    for (const Bloco& b : blocos) {
        const QByteArray dados = MapaEe1K::bytesPalavras(b.palavras);
        const Passo p = Escrita1K::escrever(*this, MapaEe1K::escrita(a, b.inicio, dados, 1, MapaEe1K::kEscrita70),
                                            Escrita1K::ondeMemoria(b.inicio, int(dados.size())));
        if (p == Passo::Fechada)
            return Fim::Fechada;
        if (p != Passo::Feito)
            return fim(Fim::Falhou);
    }
    const Passo p = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p != Passo::Feito)
        return fim(Fim::Falhou);
    ocupado_ = false;
    close();
    return Fim::Feito;
}

frmPUXG3Cnf_01::Fim frmPUXG3Cnf_01::Command1_Click()
{
    if (!iniciar())
        return Fim::Ocupado;
    const int a = estado().endereco();
    Passo p = Escrita1K::escrever(*this, MapaEe1K::escritaRegistros(a, kRegistroEnergia, {kResetEnergia}, 1),
                                  Escrita1K::ondeRegistros(kRegistroEnergia, 1));
    if (p == Passo::Feito)
        p = Escrita1K::escrever(*this, escritaCampos(a, kCampoEnergia, {kCampoEnergiaReset}),
                                Escrita1K::ondeMemoria(kCampoEnergia, 2));
    if (p == Passo::Fechada)
        return Fim::Fechada;
    return fim(p == Passo::Feito ? Fim::Feito : Fim::Falhou);
}
