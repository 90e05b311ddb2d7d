#include "roq300/config/frmroq300cnf02.h"

#include "app/controles.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Escrita1K::Passo;
using namespace CamposRoq300;

namespace {
constexpr int kTimeoutMs = 2000;
const char* const kEnergia[] = {"999.999 kWh", "9999.99 kWh", "99999.9 kWh", "999999 kWh",
                                "9999.99 MWh", "99999.9 MWh", "999999 MWh",  "9999.99 GWh"};
} // namespace

frmROQ300Cnf_02::frmROQ300Cnf_02(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Cnf_02"))
{
    setWindowTitle(QStringLiteral("Configurar  ROQ300"));
    auto* central = new QWidget(this);
    auto grupo = [](const char* nome, const QString& titulo, QWidget* pai) {
        return controles::nomear(new QGroupBox(titulo, pai), QString::fromLatin1(nome));
    };
    Frame1 = grupo("Frame1", QStringLiteral("Tensão"), central);
    txtUsc = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtUsc"));
    txtUpm = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtUpm"));
    Check1 = controles::nomear(new QCheckBox(QStringLiteral("Possui TP"), Frame1), QStringLiteral("Check1"));
    Frame2 = grupo("Frame2", QStringLiteral("Grandeza"), Frame1);
    Option1[0] = controles::opcao(QStringLiteral("Option1"), 0, QStringLiteral("V"), Frame2);
    Option1[1] = controles::opcao(QStringLiteral("Option1"), 1, QStringLiteral("kV"), Frame2);
    auto* l2 = new QHBoxLayout(Frame2);
    l2->addWidget(Option1[0]);
    l2->addWidget(Option1[1]);
    Label1 = controles::rotulo(QStringLiteral("Label1"), QString(), Frame1);
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(controles::rotulo(QStringLiteral("lblUsc"), QStringLiteral("Tensão Secundária"), Frame1), 0, 0);
    g1->addWidget(txtUsc, 0, 1);
    g1->addWidget(controles::rotulo(QStringLiteral("lblUpm"), QStringLiteral("Tensão Primária"), Frame1), 1, 0);
    g1->addWidget(txtUpm, 1, 1);
    g1->addWidget(Check1, 2, 0);
    g1->addWidget(Frame2, 2, 1);
    g1->addWidget(Label1, 3, 0, 1, 2);

    Frame3 = grupo("Frame3", QStringLiteral("Corrente"), central);
    txtIpm = controles::nomear(new QLineEdit(Frame3), QStringLiteral("txtIpm"));
    lblIsec = controles::rotulo(QStringLiteral("lblIsec"), QString(), Frame3);
    Check2 = controles::nomear(new QCheckBox(QStringLiteral("Possui TC"), Frame3), QStringLiteral("Check2"));
    Frame4 = grupo("Frame4", QStringLiteral("Grandeza"), Frame3);
    Option2[0] = controles::opcao(QStringLiteral("Option2"), 0, QStringLiteral("A"), Frame4);
    Option2[1] = controles::opcao(QStringLiteral("Option2"), 1, QStringLiteral("kA"), Frame4);
    auto* l4 = new QHBoxLayout(Frame4);
    l4->addWidget(Option2[0]);
    l4->addWidget(Option2[1]);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(controles::rotulo(QStringLiteral("lblIpm"), QStringLiteral("Corrente Primária"), Frame3), 0, 0);
    g3->addWidget(txtIpm, 0, 1);
    g3->addWidget(controles::rotulo(QStringLiteral("lblIs"), QStringLiteral("Corrente Secundária"), Frame3), 1, 0);
    g3->addWidget(lblIsec, 1, 1);
    g3->addWidget(Check2, 2, 0);
    g3->addWidget(Frame4, 2, 1);

    Frame5 = grupo("Frame5", QStringLiteral("Tipo de Rede"), central);
    Option3[0] = controles::opcao(QStringLiteral("Option3"), 0, QStringLiteral("Trifásico 3 TCs"), Frame5);
    Option3[1] = controles::opcao(QStringLiteral("Option3"), 1, QStringLiteral("Trifásico 2 TCs"), Frame5);
    auto* l5 = new QVBoxLayout(Frame5);
    l5->addWidget(Option3[0]);
    l5->addWidget(Option3[1]);
    Frame6 = grupo("Frame6", QStringLiteral("Campo de Energia"), central);
    auto* g6 = new QGridLayout(Frame6);
    for (int i = 0; i < 8; ++i) {
        optEng[std::size_t(i)] = controles::opcao(QStringLiteral("optEng"), i, QString::fromLatin1(kEnergia[i]), Frame6);
        g6->addWidget(optEng[std::size_t(i)], i % 4, i / 4);
    }

    Command2 = controles::nomear(new QPushButton(QStringLiteral("Ler Configuração"), central), QStringLiteral("Command2"));
    Command3 = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("Command3"));
    Command1 = controles::nomear(new QPushButton(QStringLiteral("kWh = 0"), central), QStringLiteral("Command1"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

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
    for (QPushButton* b : {Command2, Command3, Command1, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    setCentralWidget(central);

    Frame2->setVisible(false);
    Frame4->setVisible(false);
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Frame2->setVisible(on); });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { Frame4->setVisible(on); });
    for (int i = 0; i < 8; ++i)
        connect(optEng[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { cpEng_ = i + 1; });
    for (int i = 0; i < 2; ++i)
        connect(Option3[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { tpRede_ = i + 1; });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
    atualizar();
}

void frmROQ300Cnf_02::atualizar()
{
    const bool livre = !ocupado_ && !fechando();
    Command2->setEnabled(livre);
    Command1->setEnabled(livre);
    Command3->setEnabled(livre && lido_);
}

bool frmROQ300Cnf_02::iniciar()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return false;
    ocupado_ = true;
    atualizar();
    return true;
}

frmROQ300Cnf_02::Fim frmROQ300Cnf_02::fim(Fim f)
{
    if (f == Fim::Fechada || fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return f;
}

void frmROQ300Cnf_02::carregar()
{
    if (!abrirPorta())
        return;
    if (iniciar())
        fim(Ler_Conf());
}

frmROQ300Cnf_02::Fim frmROQ300Cnf_02::Command2_Click()
{
    if (!iniciar())
        return Fim::Ocupado;
    return fim(Ler_Conf());
}

frmROQ300Cnf_02::Fim frmROQ300Cnf_02::Ler_Conf()
{
    const int a = estado().endereco();
    Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRevisao(a), MapaEe1K::kRespostaRevisao);
    if (p != Passo::Feito)
        return p == Passo::Fechada ? Fim::Fechada : Fim::Falhou;
    const int rev = MapaEe1K::revisao(link()->resposta());
    p = Escrita1K::ler(*this, MapaEe1K::leitura(a, MapaEe1K::kCampos, kBytes), MapaEe1K::respostaLeitura(kBytes));
    if (p != Passo::Feito)
        return p == Passo::Fechada ? Fim::Fechada : Fim::Falhou;
    revFw_ = rev;
    const Palavras w = decodificar(link()->resposta());
    const Leitura l = CamposRoq300::mostrar(w, rev);
    if (l.txtUsc)
        txtUsc->setText(*l.txtUsc);
    if (l.txtUpm)
        txtUpm->setText(*l.txtUpm);
    if (l.unidadeU)
        Option1[std::size_t(*l.unidadeU)]->setChecked(true);
    Check1->setChecked(l.possuiTP);
    if (l.txtIpm)
        txtIpm->setText(*l.txtIpm);
    if (l.unidadeI)
        Option2[std::size_t(*l.unidadeI)]->setChecked(true);
    lblIsec->setText(l.lblIsec);
    Check2->setChecked(l.possuiTC);
    tpRede_ = l.tpRede;
    for (QRadioButton* o : Option3) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    if (l.tpRede == 1 || l.tpRede == 2)
        Option3[std::size_t(l.tpRede - 1)]->setChecked(true);
    cpEng_ = l.cpEng;
    for (QRadioButton* o : optEng) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    if (l.cpEng >= 1 && l.cpEng <= 8)
        optEng[std::size_t(l.cpEng - 1)]->setChecked(true);
    Label1->setText(QString::number(w[6]));
    uCal_ = l.uCal;
    lido_ = true;
    return Fim::Feito;
}

frmROQ300Cnf_02::Fim frmROQ300Cnf_02::Command3_Click()
{
    if (!lido_)
        return Fim::Recusado;
    if (!iniciar())
        return Fim::Ocupado;
    Digitado d;
    d.txtUsc = txtUsc->text();
    d.txtUpm = txtUpm->text();
    d.txtIpm = txtIpm->text();
    d.kV = !Option1[0]->isChecked();
    d.kA = !Option2[0]->isChecked();
    d.cpEng = cpEng_;
    d.tpRede = tpRede_;
    d.uCal = uCal_;
    const Escrita e = calcular(d);
    if (!e.w) {
        DialogService::instance().msgBox(e.erro, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        return fim(Fim::Recusado);
    }
    const Palavras& w = *e.w;
    const int a = estado().endereco();
    struct Bloco {
        int endereco;
        std::vector<int> palavras;
    };
    const Bloco blocos[] = {
        {16, {w[0], w[1]}},
        {22, {w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]}},
        {42, {w[13]}},
        {64, {w[24]}},
    };
    for (const Bloco& b : blocos) {
        // Each frame text ends with a comma: one 0 byte after the data.
        const Passo p = Escrita1K::escrever(*this, MapaEe1K::escrita(a, b.endereco, MapaEe1K::bytesPalavras(b.palavras), 1),
                                            Escrita1K::ondeMemoria(b.endereco, 2 * int(b.palavras.size())));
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

frmROQ300Cnf_02::Fim frmROQ300Cnf_02::Command1_Click()
{
    if (!iniciar())
        return Fim::Ocupado;
    const Passo p = Escrita1K::escrever(*this, MapaEe1K::escritaRegistros(estado().endereco(), 390, {90}, 1),
                                        Escrita1K::ondeRegistros(390, 1));
    if (p == Passo::Fechada)
        return Fim::Fechada;
    return fim(p == Passo::Feito ? Fim::Feito : Fim::Falhou);
}
