/*
 * Builds a configuration screen that reads one field block from the instrument, shows it through
 * the subclass's `mostrar`, and writes back what the subclass's `calcular` derives from the typed
 * values. A read fetches the revision and then 50 bytes from 16. "Configurar" sends each computed
 * block with acknowledgement and then an apply frame with no reply, and closes the screen. "kWh =
 * 0" writes one fixed register and, optionally, the energy field. Every link action runs between
 * `iniciar`, which sets `ocupado_`, and `fim`, which clears it. `lido_` gates "Configurar", and
 * `codEng_`/`codRede_` carry the chosen codes between the reads, the clicks and the writes.
 */
#include "common/telacampos1k.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Escrita1K::Passo;

namespace {
constexpr int kTimeoutMs = 2000;
constexpr int kInicio = 16;
constexpr int kBytes = 50;   // 16 to 65: the block and the header behind it
constexpr int kCampoEnergia = 42;
// Index i is energy field code i + 1; the click handlers and `selecionar(optEng, ...)` both use
// that offset.
const char* const kEnergia[] = {"999.999 kWh", "9999.99 kWh", "99999.9 kWh", "999999 kWh",
                                "9999.99 MWh", "99999.9 MWh", "999999 MWh",  "9999.99 GWh"};

// Selects option `codigo` - `primeiro` of a group, or none for a code without one.
template <class Opcoes>
void selecionar(Opcoes& opcoes, int codigo, int primeiro = 1)
{
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
    // exclusivity is dropped while every option is cleared.
    for (QRadioButton* o : opcoes) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    // With codigo 3 and primeiro 1, i is 2 and the third option is checked; codigo 0 gives -1 and
    // leaves every option cleared.
    const int i = codigo - primeiro;
    if (i >= 0 && i < int(std::size(opcoes)))
        opcoes[std::size_t(i)]->setChecked(true);
}
} // namespace

TelaCampos1K::TelaCampos1K(ProgramState& st, const Opcoes& o) : Screen(st, QString::fromLatin1(o.nome)), opcoes_(o)
{
    setWindowTitle(QString::fromUtf8(o.legenda));
    auto* central = new QWidget(this);
    auto grupo = [](const char* nome, const QString& titulo, QWidget* pai) {
        return controles::nomear(new QGroupBox(titulo, pai), QString::fromLatin1(nome));
    };
    // Index 0 is the base unit and index 1 the "k" unit; `Command3_Click` reads index 1 as the
    // kV/kA flag.
    auto par = [](QGroupBox* g, std::array<QRadioButton*, 2>& op, const char* nome, const char* a, const char* b) {
        op[0] = controles::opcao(QString::fromLatin1(nome), 0, QString::fromLatin1(a), g);
        op[1] = controles::opcao(QString::fromLatin1(nome), 1, QString::fromLatin1(b), g);
        auto* l = new QHBoxLayout(g);
        l->addWidget(op[0]);
        l->addWidget(op[1]);
    };
    // One column of the two measured quantities: label, box, label, value,
    // check box with its unit frame.
    auto coluna = [](QGroupBox* g, const char* l1, QWidget* w1, const char* l2, QWidget* w2, QCheckBox* c,
                     QGroupBox* unidade) {
        auto* grade = new QGridLayout(g);
        grade->addWidget(new QLabel(QString::fromUtf8(l1), g), 0, 0);
        grade->addWidget(w1, 0, 1);
        grade->addWidget(new QLabel(QString::fromUtf8(l2), g), 1, 0);
        grade->addWidget(w2, 1, 1);
        grade->addWidget(c, 2, 0);
        grade->addWidget(unidade, 2, 1);
        return grade;
    };
    Frame1 = grupo("Frame1", QStringLiteral("Tensão"), central);
    txtUpm = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtUpm"));
    txtUsc = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtUsc"));
    Check1 = controles::nomear(new QCheckBox(QStringLiteral("Possui TP"), Frame1), QStringLiteral("Check1"));
    Frame2 = grupo("Frame2", QStringLiteral("Grandeza"), Frame1);
    par(Frame2, Option1, "Option1", "V", "kV");
    Label1 = controles::rotulo(QStringLiteral("Label1"), QString(), Frame1);
    // `coluna` returns the grid so that Label1 can span both columns of a fourth row.
    coluna(Frame1, "Tensão Primária", txtUpm, "Tensão Secundária", txtUsc, Check1, Frame2)->addWidget(Label1, 3, 0, 1, 2);

    Frame3 = grupo("Frame3", QStringLiteral("Corrente"), central);
    txtIpm = controles::nomear(new QLineEdit(Frame3), QStringLiteral("txtIpm"));
    lblIsec = controles::rotulo(QStringLiteral("lblIsec"), QString(), Frame3);
    Check2 = controles::nomear(new QCheckBox(QStringLiteral("Possui TC"), Frame3), QStringLiteral("Check2"));
    Frame4 = grupo("Frame4", QStringLiteral("Grandeza"), Frame3);
    par(Frame4, Option2, "Option2", "A", "kA");
    coluna(Frame3, "Corrente Primária", txtIpm, "Corrente Secundária", lblIsec, Check2, Frame4);

    Frame5 = grupo("Frame5", QStringLiteral("Tipo de Rede"), central);
    auto* l5 = new QVBoxLayout(Frame5);
    // One option per entry of `o.redes`; option i stands for network code i +
    // `primeiroCodigoRede`.
    for (std::size_t i = 0; i < o.redes.size(); ++i) {
        Option3.push_back(controles::opcao(QStringLiteral("Option3"), int(i), QString::fromUtf8(o.redes[i]), Frame5));
        l5->addWidget(Option3.back());
    }
    l5->addStretch(1);
    Frame6 = grupo("Frame6", QStringLiteral("Campo de Energia"), central);
    auto* g6 = new QGridLayout(Frame6);
    for (int i = 0; i < 8; ++i) {
        optEng[std::size_t(i)] = controles::opcao(QStringLiteral("optEng"), i, QString::fromLatin1(kEnergia[i]), Frame6);
        // Labels 0 to 3 fill the first column and 4 to 7 the second; i = 5 lands in row 1, column
        // 1.
        g6->addWidget(optEng[std::size_t(i)], i % 4, i / 4);
    }

    Command2 = controles::nomear(new QPushButton(QStringLiteral("Ler Configuração"), central), QStringLiteral("Command2"));
    Command3 = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("Command3"));
    Command1 = controles::nomear(new QPushButton(QStringLiteral("kWh = 0"), central), QStringLiteral("Command1"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QGridLayout(central);
    lay->addWidget(Frame1, 0, 0);
    lay->addWidget(Frame3, 0, 1);
    lay->addWidget(Frame5, 1, 0);
    lay->addWidget(Frame6, 1, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Command2, Command3, Command1, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes, 2, 0, 1, 2);
    setCentralWidget(central);

    // Each unit frame stays hidden until its check box is on; a read that sets Check1 or Check2
    // shows or hides it through the toggled handlers.
    Frame2->setVisible(false);
    Frame4->setVisible(false);
    // Defaults of V and A, so a write sends kV and kA as false unless the other unit is chosen.
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Frame2->setVisible(on); });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { Frame4->setVisible(on); });
    // These handlers use clicked, which `selecionar` does not emit, so the code only changes on a
    // user click or when Ler_Conf assigns it directly.
    for (int i = 0; i < 8; ++i)
        connect(optEng[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { codEng_ = i + 1; });
    for (std::size_t i = 0; i < Option3.size(); ++i)
        connect(Option3[i], &QRadioButton::clicked, this,
                [this, i] { codRede_ = int(i) + opcoes_.primeiroCodigoRede; });
    // textChanged also fires on setText, so `caixaMudou` sees the values a read puts in the boxes
    // as well as typed ones.
    for (QLineEdit* caixa : {txtUsc, txtUpm, txtIpm})
        connect(caixa, &QLineEdit::textChanged, this, [this, caixa] { caixaMudou(caixa); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions lo;
    lo.verificaCRC = LinkOptions::Crc::Aviso;
    lo.avisoTimeout = LinkOptions::Aviso::Status;
    lo.timeoutMs = kTimeoutMs;
    criarLink(lo);
    // `lido_` is still false here, so "Configurar" starts disabled.
    atualizar();
}

void TelaCampos1K::atualizar()
{
    // The read and reset buttons are disabled while an action runs or the screen closes;
    // "Configurar" also waits for a good read.
    const bool livre = !ocupado_ && !fechando();
    Command2->setEnabled(livre);
    Command1->setEnabled(livre);
    Command3->setEnabled(livre && lido_);
}

bool TelaCampos1K::iniciar()
{
    // A busy screen, a closing one or a link still waiting refuses the action without touching any
    // state.
    if (ocupado_ || fechando() || link()->emEspera())
        return false;
    ocupado_ = true;
    atualizar();
    return true;
}

TelaCampos1K::Fim TelaCampos1K::fim(Fim f)
{
    // After a close, `ocupado_` and the buttons are left as they are and the result becomes
    // Fechada.
    if (f == Fim::Fechada || fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return f;
}

void TelaCampos1K::carregar()
{
    // The result of the read is dropped, and a port that fails to open skips the read entirely.
    if (opcoes_.mudaPasta)
        QDir::setCurrent(estado().gDirInicial);
    if (!abrirPorta())
        return;
    if (iniciar())
        fim(Ler_Conf());
}

TelaCampos1K::Fim TelaCampos1K::Command2_Click()
{
    if (!iniciar())
        return Fim::Ocupado;
    return fim(Ler_Conf());
}

TelaCampos1K::Fim TelaCampos1K::Ler_Conf()
{
    if (opcoes_.falhaBloqueia)
        lido_ = false;   // the boxes may no longer be what the instrument holds
    const int a = estado().endereco();
    // The revision is read first; any failure from here returns before the controls or `revFw_`
    // change.
    Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRevisao(a), MapaEe1K::kRespostaRevisao);
    if (p != Passo::Feito)
        return p == Passo::Fechada ? Fim::Fechada : Fim::Falhou;
    // The revision is decoded now, because after the next read `resposta()` holds the block that
    // `mostrar` parses.
    const int rev = MapaEe1K::revisao(link()->resposta());
    p = Escrita1K::ler(*this, MapaEe1K::leitura(a, kInicio, kBytes), MapaEe1K::respostaLeitura(kBytes));
    if (p != Passo::Feito)
        return p == Passo::Fechada ? Fim::Fechada : Fim::Falhou;
    // `revFw_` changes only once both reads have succeeded.
    revFw_ = rev;
    // Fields that `mostrar` leaves empty keep whatever their controls already show.
    const LeituraCampos1K l = mostrar(link()->resposta(), rev);
    Label1->setText(l.label1);
    lblIsec->setText(l.lblIsec);
    if (l.txtUpm)
        txtUpm->setText(*l.txtUpm);
    if (l.txtUsc)
        txtUsc->setText(*l.txtUsc);
    if (l.possuiTP)
        Check1->setChecked(*l.possuiTP);
    if (l.unidadeU)
        Option1[std::size_t(*l.unidadeU)]->setChecked(true);
    if (l.txtIpm)
        txtIpm->setText(*l.txtIpm);
    if (l.unidadeI)
        Option2[std::size_t(*l.unidadeI)]->setChecked(true);
    if (l.possuiTC)
        Check2->setChecked(*l.possuiTC);
    // Codes without an option show none and are written back as read.
    codRede_ = l.tpRede;
    // With `primeiroCodigoRede` 1, code 2 checks the second option; code 0 checks none, and 0
    // stays in `codRede_` for the next write.
    selecionar(Option3, l.tpRede, opcoes_.primeiroCodigoRede);
    codEng_ = l.cpEng;
    selecionar(optEng, l.cpEng);
    // Reaching here is what enables "Configurar", once `fim` calls `atualizar`.
    lido_ = true;
    return Fim::Feito;
}

TelaCampos1K::Fim TelaCampos1K::Command3_Click()
{
    // This is refused before `iniciar`, so the busy flag and the buttons are untouched.
    if (!lido_)
        return Fim::Recusado;
    if (!iniciar())
        return Fim::Ocupado;
    DigitadoCampos1K d;
    d.txtUsc = txtUsc->text();
    d.txtUpm = txtUpm->text();
    d.txtIpm = txtIpm->text();
    d.kV = Option1[1]->isChecked();
    d.kA = Option2[1]->isChecked();
    // The codes come from the last read or the last click, whichever came later.
    d.cpEng = codEng_;
    d.tpRede = codRede_;
    const EscritaCampos1K e = calcular(d);
    // An error sends nothing; the box is critical or a warning as `calcular` says, titled "Aviso"
    // unless it gives a title.
    if (!e.erro.isEmpty()) {
        DialogService::instance().msgBox(e.erro, MsgButtons::OK, e.critico ? MsgIcon::Critical : MsgIcon::Exclamation,
                                         e.titulo.isEmpty() ? QStringLiteral("Aviso") : e.titulo, this);
        return fim(Fim::Recusado);
    }
    const int a = estado().endereco();
    // Blocks go out in order; a block of three words covers 6 bytes from `b.endereco`, matching
    // the range passed to `ondeMemoria`.
    for (const EscritaCampos1K::Bloco& b : e.blocos) {
        // Each frame ends with the 0 byte of the frame text's closing comma.
        const Passo p = Escrita1K::escrever(
            *this, MapaEe1K::escrita(a, b.endereco, MapaEe1K::bytesPalavras(b.palavras), 1, opcoes_.funcaoEscrita),
            Escrita1K::ondeMemoria(b.endereco, 2 * int(b.palavras.size())));
        // A closed screen returns without `fim`, which would only report Fechada.
        if (p == Passo::Fechada)
            return Fim::Fechada;
        // A failed block stops the later blocks and the apply frame, but blocks already
        // acknowledged stay written.
        if (p != Passo::Feito)
            return fim(Fim::Falhou);
    }
    const Passo p = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p != Passo::Feito)
        return fim(Fim::Falhou);
    // Busy is cleared directly rather than through `fim`, so no button refresh happens before the
    // close.
    ocupado_ = false;
    close();
    return Fim::Feito;
}

TelaCampos1K::Fim TelaCampos1K::Command1_Click()
{
    if (!iniciar())
        return Fim::Ocupado;
    const int a = estado().endereco();
    // The register write runs first; the energy field write is attempted only if it succeeded and
    // `campoAposReset` is nonzero.
    Passo p = Escrita1K::escrever(*this, MapaEe1K::escritaRegistros(a, 390, {90}, 1), Escrita1K::ondeRegistros(390, 1));
    // The energy field the counters restart in, with the 0 of its frame text.
    if (p == Passo::Feito && opcoes_.campoAposReset != 0)
        p = Escrita1K::escrever(*this,
                                MapaEe1K::escrita(a, kCampoEnergia, MapaEe1K::bytesPalavras({opcoes_.campoAposReset}), 1,
                                                  opcoes_.funcaoEscrita),
                                Escrita1K::ondeMemoria(kCampoEnergia, 2));
    // `p` holds the last write attempted, so a failure of either write ends as Falhou.
    if (p == Passo::Fechada)
        return Fim::Fechada;
    return fim(p == Passo::Feito ? Fim::Feito : Fim::Falhou);
}
