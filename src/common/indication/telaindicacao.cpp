/*
 * Runs the indication screens. On each timer tick the screen polls the instrument for its scales,
 * the measurement block and the distortion block. It fills four label panels from them, writes a
 * history row, keeps the phasor inputs, and then calls the screen's own hooks. TelaIndicacao1 adds
 * the phasor diagram and a waveform capture after each poll; TelaIndicacao2 adds an address box, a
 * pause button and a read counter. Each panel registers its labels by name in rotulos_, and the
 * constructor then resolves the kPreenche rows to label arrays in rotulosPoll_, so the panels must
 * be built before that lookup.
 */
#include "common/indication/telaindicacao.h"

#include "app/controles.h"
#include "app/frmdvr.h"
#include "common/indication/maparegmedicao.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/graficolinhas.h"
#include "platform/locale.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The text shown for a value whose block failed to read.
const QString kFalha = QStringLiteral("####");

using Linha = LinhaPainel;

// Each row holds the legend label, legend text, value label, unit label and unit text. After each
// poll, preencher rewrites the unit labels that kPreenche names, adding the scale prefix.
const PainelIndicacao kTensao{{
    {"lblCL(0)", " Tensão F1", "lblUf(1)", "lblUf(0)", "V"},
    {"lblCL(1)", " Tensão F2", "lblUf(2)", "lblUf(4)", "V"},
    {"lblCL(2)", " Tensão F3", "lblUf(3)", "lblUf(5)", "V"},
    {"lblCL(3)", " Tensão L1", "lblUl(1)", "lblUl(0)", "V"},
    {"lblCL(4)", " Tensão L2", "lblUl(2)", "lblUl(4)", "V"},
    {"lblCL(5)", " Tensão L3", "lblUl(3)", "lblUl(5)", "V"},
    {"lblCL(6)", " Angulo U1", "lblUfAng(1)", "lblUfAng(0)", "Deg"},
    {"lblCL(7)", " Angulo U2", "lblUfAng(2)", "lblUfAng(4)", "Deg"},
    {"lblCL(8)", " Angulo U3", "lblUfAng(3)", "lblUfAng(5)", "Deg"},
    {"lblCL(9)", " THD U1", "lblUfThd(1)", "lblUfThd(0)", "%"},
    {"lblCL(10)", " THD U2", "lblUfThd(2)", "lblUfThd(4)", "%"},
    {"lblCL(11)", " THD U3", "lblUfThd(3)", "lblUfThd(5)", "%"},
    {"lblCL(12)", " Frequencia", "Label2", "Label1", "Hz"},
    {"lblCL(13)", "", "Label3", "Label4", ""},
}};
const PainelIndicacao kCorrente{{
    {"lblCL2(0)", " Corrente 1", "lblIl(1)", "lblIl(0)", "A"},
    {"lblCL2(1)", " Corrente 2", "lblIl(2)", "lblIl(5)", "A"},
    {"lblCL2(2)", " Corrente 3", "lblIl(3)", "lblIl(6)", "A"},
    {"lblCL2(3)", " Corrente N", "lblIl(4)", "lblIl(7)", "A"},
    {"lblCL2(4)", " Angulo I 1", "lblIlAng(1)", "lblIlAng(0)", "Deg"},
    {"lblCL2(5)", " Angulo I 2", "lblIlAng(2)", "lblIlAng(4)", "Deg"},
    {"lblCL2(6)", " Angulo I 3", "lblIlAng(3)", "lblIlAng(5)", "Deg"},
    {"lblCL2(7)", " THD  I 1", "lblIlThd(1)", "lblIlThd(0)", "THD %"},
    {"lblCL2(8)", " THD  I 2", "lblIlThd(2)", "lblIlThd(4)", "THD %"},
    {"lblCL2(9)", " THD  I 3", "lblIlThd(3)", "lblIlThd(5)", "THD %"},
    {"lblCL3(4)", " Def U,I  1", "lblAngUI(1)", "lblAngUI(0)", "Deg"},
    {"lblCL3(5)", " Def U,I  2", "lblAngUI(2)", "lblAngUI(5)", "Deg"},
    {"lblCL3(6)", " Def U,I  3", "lblAngUI(3)", "lblAngUI(6)", "Deg"},
    {"lblCL3(7)", " Def U,I  T", "lblAngUI(4)", "lblAngUI(7)", "Deg"},
}};
const PainelIndicacao kPotencia{{
    {"lblCL4(0)", " Pot S1", "lblS(1)", "lblS(0)", "VA"},
    {"lblCL4(1)", " Pot S2", "lblS(2)", "lblS(6)", "VA"},
    {"lblCL4(2)", " Pot S3", "lblS(3)", "lblS(7)", "VA"},
    {"lblCL4(3)", " Pot S4", "lblS(4)", "lblS(8)", "VA"},
    {"lblCL4(5)", " Pot P1", "lblP(1)", "lblP(0)", "W"},
    {"lblCL4(6)", " Pot P2", "lblP(2)", "lblP(6)", "W"},
    {"lblCL4(7)", " Pot P3", "lblP(3)", "lblP(7)", "W"},
    {"lblCL4(8)", " Pot PT", "lblP(4)", "lblP(8)", "W"},
    {"lblCL3(0)", " Ftr Pot 1", "lblFP(1)", "lblFP(0)", "[ ]"},
    {"lblCL3(1)", " Ftr Pot 2", "lblFP(2)", "lblFP(5)", "[ ]"},
    {"lblCL3(2)", " Ftr Pot 3", "lblFP(3)", "lblFP(6)", "[ ]"},
    {"lblCL3(3)", " Ftr Pot T", "lblFP(4)", "lblFP(7)", "[ ]"},
    {"lblCL4(4)", "", "lblS(5)", "lblS(9)", "VA"},
    {"lblCL4(9)", "", "lblP(5)", "lblP(9)", "W"},
}};
// The label fill: quantity, phases, value labels, unit labels, unit text
// (after the scale prefix when `prefixo` names one: 'I', 'U' or 'P').
struct Preenche {
    const char* nome;
    // Value labels are base(1) .. base(fases). rotulosPoll_ holds base(0) .. base(9) for each row.
    int fases;
    const char* base;          // value labels base(1..fases)
    std::array<int, 5> un;     // unit label indexes (-1 ends)
    char prefixo;
    const char* unidade;
    bool thd;                  // from the distortion block
};

// rotulosPoll_ is built in this order and preencher walks it in the same order. Each of the two
// passes takes only the rows whose thd flag matches that pass.
const Preenche kPreenche[] = {
    // analog inputs, on the panels that show them
    {"AD", 4, "lblQfd", {-1, -1, -1, -1, -1}, 0, "", false},
    {"IModulo", 4, "lblIl", {0, 5, 6, 7, -1}, 'I', "A", false},
    {"Angulo_I", 3, "lblIlAng", {0, 4, 5, -1, -1}, 0, "Deg", false},
    {"UModulo", 3, "lblUf", {0, 4, 5, -1, -1}, 'U', "V", false},
    {"UlModulo", 3, "lblUl", {0, 4, 5, -1, -1}, 'U', "V", false},
    {"Angulo_U", 3, "lblUfAng", {0, 4, 5, -1, -1}, 0, "Deg", false},
    {"PModulo", 4, "lblP", {0, 6, 7, 8, 9}, 'P', "W", false},
    {"QModulo", 4, "lblQt", {0, 6, 7, 8, 9}, 'P', "Var", false},
    {"SModulo", 4, "lblS", {0, 6, 7, 8, 9}, 'P', "VA", false},
    {"CosPhi", 4, "lblQThd", {-1, -1, -1, -1, -1}, 0, "", false},
    {"FPModulo", 4, "lblFP", {0, 5, 6, 7, -1}, 0, "[ ]", false},
    {"Angulo", 4, "lblAngUI", {0, 5, 6, 7, -1}, 0, "Deg", false},
    {"ITHD", 3, "lblIlThd", {0, 4, 5, -1, -1}, 0, "THD %", true},
    {"UTHD", 3, "lblUfThd", {0, 4, 5, -1, -1}, 0, "%", true},
};

QString el(const char* base, int i)
{
    // el("lblIl", 2) gives "lblIl(2)", the name that a panel row registers.
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

void cor(QFrame* f, const QColor& c)
{
    // Shows only on a frame that fills its background, as Picture5 is set to do.
    QPalette p = f->palette();
    p.setColor(QPalette::Window, c);
    f->setPalette(p);
}

} // namespace


// Starts from nine fixed rows: Q1..Q4, the four cos phi rows under the given legend names, and the
// Q demand row. It then copies `resto` into rows 9 onward. Entries past the panel's end are
// dropped, and rows left unset stay blank.
PainelIndicacao painelReativo(const std::array<const char*, 4>& legendasCosPhi, std::initializer_list<LinhaPainel> resto)
{
    PainelIndicacao p{{
        {"lblCL4(10)", " Pot Q1", "lblQt(1)", "lblQt(0)", "Var"},
        {"lblCL4(11)", " Pot Q2", "lblQt(2)", "lblQt(6)", "Var"},
        {"lblCL4(12)", " Pot Q3", "lblQt(3)", "lblQt(7)", "Var"},
        {"lblCL4(13)", " Pot Q4", "lblQt(4)", "lblQt(8)", "Var"},
        {legendasCosPhi[0], "Cos Phi 1", "lblQThd(1)", "lblQThd(0)", "[ ]"},
        {legendasCosPhi[1], "Cos Phi 2", "lblQThd(2)", "lblQThd(5)", "[ ]"},
        {legendasCosPhi[2], "Cos Phi 3", "lblQThd(3)", "lblQThd(6)", "[ ]"},
        {legendasCosPhi[3], "Cos Phi T", "lblQThd(4)", "lblQThd(7)", "[ ]"},
        {"lblCL4(14)", "", "lblQt(5)", "lblQt(9)", "Var"},
    }};
    std::size_t i = 9;
    for (const LinhaPainel& l : resto)
        if (i < p.size())
            p[i++] = l;
    return p;
}

TelaIndicacao::TelaIndicacao(ProgramState& st, const QString& nome, bool tela2, const OpcoesIndicacao& o)
    : Screen(st, nome), opcoes_(o), tela2_(tela2)
{
    setWindowTitle(o.titulo);
    setDesabilitaPrincipal(true);
    setPanelCount(2);
    central_ = new QWidget(this);
    // The panels build and register their labels here, before the lookup below reads rotulos_.
    Picture1 = painel("Picture1", 0);
    Picture4 = painel("Picture4", 1);
    Picture2 = painel("Picture2", 2);
    Picture3 = painel("Picture3", 3);
    // A name that no panel registered leaves a null entry, and preencher skips null value and unit
    // labels.
    for (const Preenche& p : kPreenche) {
        std::array<QLabel*, 10> r{};
        for (int i = 0; i < int(r.size()); ++i)
            r[std::size_t(i)] = rotulos_.value(el(p.base, i));
        rotulosPoll_.push_back(r);
    }
    Text1 = controles::nomear(new QLineEdit(QStringLiteral("1000"), central_), QStringLiteral("Text1"));
    Text1->setMaximumWidth(60);
    Command2 = controles::nomear(new QPushButton(QStringLiteral("Fechar"), central_), QStringLiteral("Command2"));
    Command4 = controles::nomear(new QPushButton(QStringLiteral("Define Historico"), central_), QStringLiteral("Command4"));
    Command3 = controles::nomear(new QPushButton(QStringLiteral("Inicia Historico"), central_), QStringLiteral("Command3"));
    Command5 = controles::nomear(new QPushButton(QStringLiteral("Fechar Historico"), central_), QStringLiteral("Command5"));

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    // Screen 2 ticks every 500 ms and screen 1 every 1000 ms, until Text1 changes the interval.
    tmrTimer2->setInterval(tela2 ? 500 : 1000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // Screen 2 waits at most 500 ms for a reply and sends with no guard. Screen 1 waits up to 1500
    // ms and guards each send with 50 ms. Replies are taken without checking their CRC.
    LinkOptions l;
    l.modoEnvio = LinkOptions::Envio::Bytes;
    l.modoEspera = LinkOptions::Espera::Relogio;
    l.esperaRelogioMs = tela2 ? 500 : 1500;
    l.guardaEnvio = tela2 ? LinkOptions::Guarda::Nenhuma : LinkOptions::Guarda::Relogio;
    l.guardaRelogioMs = 50;
    l.verificaCRC = LinkOptions::Crc::Nao;
    l.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(l);
}

QFrame* TelaIndicacao::painel(const char* nome, int indice)
{
    // Index 0 is the voltage panel, 1 current, 2 power, and any other index the reactive panel
    // from the options.
    const PainelIndicacao& linhas = indice == 0 ? kTensao : indice == 1 ? kCorrente : indice == 2 ? kPotencia
                          : opcoes_.reativa;
    auto* f = controles::nomear(new QFrame(central_), QString::fromLatin1(nome));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    auto* g = new QGridLayout(f);
    g->setContentsMargins(4, 4, 4, 4);
    g->setVerticalSpacing(2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 2);
    // Every panel has fourteen rows, so the rows of the four panels line up side by side.
    for (int r = 0; r < 14; ++r) {
        const Linha& l = linhas[std::size_t(r)];
        if (!l.legenda) {
            g->addWidget(new QLabel(f), r, 0);   // a blank row keeps the rows in line with the other panels
            continue;
        }
        auto novo = [&](const char* n, const char* t) {
            auto* lb = controles::rotulo(QString::fromLatin1(n), QString::fromUtf8(t), f);
            rotulos_.insert(QString::fromLatin1(n), lb);
            return lb;
        };
        g->addWidget(novo(l.legenda, l.textoLegenda), r, 0);
        QLabel* v = novo(l.valor, "");
        // With a unit label, the value sits right-aligned at a fixed 60-pixel width in column 1,
        // with the unit in column 2. Without one, the value spans both columns, left-aligned.
        if (l.unidade) {
            controles::valorTamanhoFixo(v, 60);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(v, r, 1, Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(novo(l.unidade, l.textoUnidade), r, 2);
        } else {
            v->setMinimumWidth(60);
            v->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            g->addWidget(v, r, 1, 1, 2);
        }
    }
    return f;
}

void TelaIndicacao::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    // When the options ask for it and the link is RS-232, the stored address is forced to 1.
    if (opcoes_.endereco232 && !estado().gTpCmn.isUnset() && estado().gTpCmn.toNumber() == 232)
        estado().gEndereco = 1;
    hist_.arquivo().separadoresDoUsuario();
    abrirPorta();
    // The port is opened before the first tick can poll.
    tmrTimer2->start();
}

void TelaIndicacao::descarregar()
{
    // The timer stops before the log closes, so no poll starts once the file is closed.
    tmrTimer2->stop();
    if (hist_.ativo())
        hist_.fechar();
}

int TelaIndicacao::intervalo() const
{
    return tmrTimer2->interval();
}

void TelaIndicacao::Text1_Change()
{
    const double v = conv::val(Text1->text());
    // Values of 5 or less are ignored, and the interval is kept.
    if (!(v > 5))
        return;
    // The value is rounded half to even and capped: 7.5 gives 8, 6.5 gives 6, and anything above
    // intervaloMaximo gives intervaloMaximo.
    tmrTimer2->setInterval(int(std::min<double>(conv::roundHalfEven(v), opcoes_.intervaloMaximo)));
    if (tmrTimer2->isActive())
        tmrTimer2->start();
}

std::optional<int> TelaIndicacao::enderecoPoll()
{
    return estado().endereco();
}

bool TelaIndicacao::troca(const QByteArray& semCrc, int n)
{
    const LinkSerial::TxResult r = link()->TxBytes(semCrc);
    if (r == LinkSerial::TxResult::EnderecoInvalido)
        return link()->RxFr(n);   // fails at once, naming the address
    // Any other send failure returns false without counting a timeout.
    if (r != LinkSerial::TxResult::Sent)
        return false;
    // A hook that runs after the send and before the wait. Screen 2 shows the timeout count there.
    antesEspera();
    // A reply counts only when it arrived and the link reports no error. Otherwise the timeout
    // count grows by one.
    const bool ok = link()->RxFr(n) && link()->erro() == 0;
    if (!ok)
        ++nrTimeout_;
    return ok;
}

void TelaIndicacao::tmrTimer2_Timer()
{
    // A tick is skipped while a poll runs, while the screen is closing, or while pausado_() holds,
    // so polls never overlap.
    if (emPoll_ || fechando() || pausado_())
        return;
    // With no valid address, there is no poll this tick.
    if (!enderecoPoll())
        return;
    emPoll_ = true;
    Ler_Var();
    // aposPoll runs only if the screen did not start closing during the exchanges.
    if (!fechando())
        aposPoll();
    emPoll_ = false;
}

void TelaIndicacao::Ler_Cnf()
{
    using MapaRegMedicao::kEscala;
    const std::optional<int> a = enderecoPoll();
    // A failed scale read keeps the previous scale.
    if (!a || !troca(kEscala.pedido(*a), kEscala.resposta()))
        return;
    const QByteArray& r = link()->resposta();
    // With this option, a value outside 0..9 in any of the three decimals registers rejects the
    // whole reply, and the previous scale stays.
    if (opcoes_.decimaisAte9)
        for (int d : {81, 84, 87})
            if (const int v = MapaRegMedicao::registro(r, 77, d); v < 0 || v > 9)
                return;
    escala_.lerCnf(r);
    // An exponent that prefixoPotencia does not know is shown as its number: 9 shows as "9".
    if (opcoes_.expoentePotenciaNumero && escala_.mUnP.isEmpty())
        escala_.mUnP = QString::number(MapaRegMedicao::registro(r, 77, 88));
}

bool TelaIndicacao::semThd()
{
    // A tipoComThd of 0 gives distortion to every instrument type; otherwise only the matching
    // type has it.
    return opcoes_.tipoComThd != 0 && estado().gTipoInstr != opcoes_.tipoComThd;
}

void TelaIndicacao::Ler_Var()
{
    using namespace MapaRegMedicao;
    const std::optional<int> e = enderecoPoll();
    if (!e)
        return;
    const int a = *e;
    // The busy indicator is on during each exchange and off while the labels are filled.
    indicador(true);
    // The scale is read first, so this poll's values and units use it.
    Ler_Cnf();
    // Any exchange can end with the screen closing. Each step after one checks fechando() before
    // it touches the labels or the link.
    if (fechando())
        return;
    const bool okMedidas = troca(kMedidas.pedido(a), kMedidas.resposta());
    // A failed read leaves an empty buffer. preencher and valor then show failure text instead of
    // reading from it.
    const QByteArray medidas = okMedidas ? link()->resposta() : QByteArray();
    indicador(false);
    if (fechando())
        return;
    // The row time is taken right after the main read, before the distortion read.
    hist_.inicioLinha(QDateTime::currentDateTime());
    preencher(false, medidas, okMedidas);
    indicador(true);
    const bool okThd = troca(kThd.pedido(a), kThd.resposta());
    const QByteArray thd = okThd ? link()->resposta() : QByteArray();
    indicador(false);
    if (fechando())
        return;
    preencher(true, thd, okThd);
    if (hist_.ativo()) {
        // The row uses the groups fixed when the log started. Each field is taken from the block
        // it belongs to, with that block's read result.
        const bool gravou = hist_.linha(this, HistoricoIndicacao::valores(hist_.grupos(), [&](const QString& n, int f) {
            return valor(n, f, medidas, okMedidas, thd, okThd);
        }));
        if (!gravou)
            Command3->setEnabled(true);   // the log has ended; a new one may start
    }
    // The phasor inputs change only on a good main read. On a failed one, aposValores gets false
    // and the old inputs stay.
    if (okMedidas) {
        const QChar separador = decimalSeparatorOf(userLocale());
        for (const char* n : {"UModulo", "IModulo", "Angulo_U", "Angulo_I"})
            for (int f = 1; f <= 3; ++f)
                TabelaGrandezas::ler(QLatin1String(n), f, medidas, escala_, separador, &fasor_);
    }
    aposValores(okMedidas);
}

QString TelaIndicacao::valor(const QString& nome, int fase, const QByteArray& medidas, bool okMedidas,
                             const QByteArray& thd, bool okThd)
{
    const bool deThd = nome == QLatin1String("UTHD") || nome == QLatin1String("ITHD");
    // Distortion that the instrument lacks gives an empty field, and a failed block gives "####".
    if (deThd && semThd())
        return QString();
    if (!(deThd ? okThd : okMedidas))
        return kFalha;
    return TabelaGrandezas::ler(nome, fase, deThd ? thd : medidas, escala_, decimalSeparatorOf(userLocale())).texto;
}

void TelaIndicacao::preencher(bool passoThd, const QByteArray& buf, bool ok)
{
    // Both names refer to the one buffer. Each pass fills only the rows of its own block, so buf
    // is always the block the row reads.
    const QByteArray& medidas = buf;
    const QByteArray& thd = buf;
    const QChar separador = decimalSeparatorOf(userLocale());
    for (std::size_t k = 0; k < std::size(kPreenche); ++k) {
        const Preenche& p = kPreenche[k];
        const std::array<QLabel*, 10>& rotulo = rotulosPoll_[k];
        // Two passes: the main block first, then the distortion block.
        if (p.thd != passoThd)
            continue;
        for (int f = 1; f <= p.fases; ++f) {
            QLabel* lb = rotulo[std::size_t(f)];
            if (!lb)
                continue;
            // Value labels show "XXXX" where the instrument has no distortion, and the value on a
            // good read. A failed read shows "####" on screen 2; on screen 1 it leaves the last
            // value shown.
            if (p.thd && semThd())
                lb->setText(QStringLiteral("XXXX"));
            else if (ok)
                lb->setText(
                    TabelaGrandezas::ler(QLatin1String(p.nome), f, p.thd ? thd : medidas, escala_, separador).texto);
            else if (tela2_)
                lb->setText(kFalha);
        }
        // The units are rewritten on every pass, good read or not, with the current scale prefix:
        // " k" and "A" give " kA".
        QString un = QString::fromLatin1(p.unidade);
        if (p.prefixo == 'I')
            un = escala_.mUnI + un;
        else if (p.prefixo == 'U')
            un = escala_.mUnU + un;
        else if (p.prefixo == 'P')
            un = escala_.mUnP + un;
        for (int i : p.un)
            if (i >= 0)
                if (QLabel* lb = rotulo[std::size_t(i)])
                    lb->setText(un);
        // The demand rows' legends are rewritten on every pass.
        if (!p.thd && QLatin1String(p.nome) == QLatin1String("PModulo"))
            rotulos_.value(QStringLiteral("lblCL4(9)"))->setText(QStringLiteral("Dem PT"));
        if (!p.thd && QLatin1String(p.nome) == QLatin1String("QModulo"))
            rotulos_.value(QStringLiteral("lblCL4(14)"))->setText(QStringLiteral("Dem QT"));
        if (!p.thd && QLatin1String(p.nome) == QLatin1String("SModulo"))
            rotulos_.value(QStringLiteral("lblCL4(4)"))->setText(QStringLiteral("Dem ST"));
        if (!p.thd && (ok || tela2_)) {
            // The demand after the four phases.
            const char* dem = QLatin1String(p.nome) == QLatin1String("PModulo")   ? "DPModulo"
                              : QLatin1String(p.nome) == QLatin1String("QModulo") ? "DQModulo"
                              : QLatin1String(p.nome) == QLatin1String("SModulo") ? "DSModulo"
                                                                                  : nullptr;
            // The demand goes in value label 5: lblP(5), lblQt(5) or lblS(5).
            if (dem)
                rotulo[5]->setText(ok ? TabelaGrandezas::ler(QLatin1String(dem), 1, medidas, escala_, separador).texto
                                      : kFalha);
        }
        // The frequency fills Label2 after the Angulo row. On screen 1 a failed read leaves Label2
        // as it was, while its unit is always set to "Hz".
        if (!p.thd && QLatin1String(p.nome) == QLatin1String("Angulo")) {
            // Then the frequency.
            if (ok || tela2_)
                rotulos_.value(QStringLiteral("Label2"))
                    ->setText(ok ? TabelaGrandezas::ler(QLatin1String("Frequencia"), 1, medidas, escala_, separador)
                                       .texto
                                 : kFalha);
            rotulos_.value(QStringLiteral("Label1"))->setText(QStringLiteral("Hz"));
        }
        QLabel* l8 = rotulos_.value(QStringLiteral("Label8"));
        if (tela2_ && l8 && !p.thd && QLatin1String(p.nome) == QLatin1String("AD")) {
            // The digital inputs' line of the panels that show it.
            if (!ok) {
                l8->setText(QStringLiteral(" # - # - # - #"));
            } else {
                // Word 82 of the main block, with bit 0 as the first input: 5 gives " 1 - 0 - 1 -
                // 0".
                const int v = TabelaGrandezas::ler(QLatin1String("ABS"), 1, medidas, escala_, QLatin1Char('.')).bruto;
                QStringList b;
                for (int k = 0; k < 4; ++k)
                    b << QString::number((v >> k) & 1);
                l8->setText(QStringLiteral(" ") + b.join(QStringLiteral(" - ")));
            }
        }
    }
}

void TelaIndicacao::Command3_Click()
{
    if (hist_.ativo())
        return;
    // The start button stays disabled while the log runs. Command5, or a failed row write, enables
    // it again.
    if (hist_.iniciar(this, estado(), escala_))
        Command3->setEnabled(false);
}

void TelaIndicacao::Command4_Click()
{
    // The options may supply the group chooser; otherwise the frmROQ300Dvr screen opens.
    if (opcoes_.escolherHistorico)
        opcoes_.escolherHistorico(estado());
    else
        Screen::mostrar<frmROQ300Dvr>(estado());
}

void TelaIndicacao::Command5_Click()
{
    // Enables the start button even when no log was running.
    if (hist_.ativo())
        hist_.fechar();
    Command3->setEnabled(true);
}


// ---------------------------------------------------------------- screen 1

TelaIndicacao1::TelaIndicacao1(ProgramState& st, const QString& nome, const OpcoesIndicacao& o)
    : TelaIndicacao(st, nome, false, o)
{
    // The diagram stays square whatever room the row gives it.
    auto* areaFasorial = new AreaQuadrada(central_);
    // The diagram is made as a child of the square area, which then takes it and keeps it square
    // and centred.
    Picture6 = controles::nomear(new DFasorial(areaFasorial), QStringLiteral("Picture6"));
    areaFasorial->definir(Picture6);
    MSChart1 = controles::nomear(new GraficoLinhas(central_), QStringLiteral("MSChart1"));
    MSChart1->setMinimumHeight(200);
    Picture5 = controles::nomear(new QFrame(central_), QStringLiteral("Picture5"));
    // Picture5 is the busy indicator: white when idle and yellow during an exchange.
    Picture5->setFixedSize(25, 17);
    Picture5->setFrameShape(QFrame::Box);
    Picture5->setAutoFillBackground(true);
    cor(Picture5, Qt::white);

    auto* lay = new QVBoxLayout(central_);
    auto* paineis = new QHBoxLayout;
    for (QFrame* p : {Picture1, Picture4, Picture2, Picture3})
        paineis->addWidget(p, 1);
    lay->addLayout(paineis);
    auto* meio = new QHBoxLayout;
    meio->addWidget(areaFasorial, 1);
    meio->addWidget(MSChart1, 3);
    lay->addLayout(meio, 1);
    linhaBaixo_ = new QHBoxLayout;
    linhaBaixo_->addWidget(Command4);
    linhaBaixo_->addWidget(Command3);
    linhaBaixo_->addWidget(Command5);
    linhaBaixo_->addStretch(1);
    linhaBaixo_->addWidget(Text1);
    linhaBaixo_->addWidget(Picture5);
    linhaBaixo_->addWidget(Command2);
    lay->addLayout(linhaBaixo_);
    setCentralWidget(central_);
    resize(1100, 820);
    // The chart starts with no series until the first complete capture.
    MSChart1->definirSeries({}, {});
}

void TelaIndicacao1::indicador(bool ocupado)
{
    amarelo_ = ocupado;
    cor(Picture5, ocupado ? QColor(255, 255, 0) : QColor(Qt::white));
}

void TelaIndicacao1::aposValores(bool lidos)
{
    // Only a good main read redraws the diagram; a failed one leaves the last drawing.
    if (lidos)
        Picture6->desenhar(fasor_.mModU, fasor_.mAngU, fasor_.mModI, fasor_.mAngI);
    // The waveform capture follows every poll that did not start closing.
    if (!fechando())
        Forma_Onda();
}

void TelaIndicacao1::Forma_Onda()
{
    using namespace MapaRegMedicao;
    const std::optional<int> e = enderecoPoll();
    if (!e)
        return;
    const int a = *e;
    // The capture command's reply is not checked. The channel reads below decide whether the
    // capture is kept.
    troca(pedidoCaptura(a), kRespostaComando);
    QVector<QVector<double>> canais(kCanais);
    // Twelve reads, two halves of 125 words per channel. For example, channel 2's second half
    // starts at 500 + 512 + 125 = 1137. Channels come in the order named below: U1, U2, U3, I1,
    // I2, I3.
    for (int c = 0; c < kCanais; ++c) {
        for (int m = 0; m < 2; ++m) {
            const Bloco b = blocoCanal(c, m);
            if (fechando() || !troca(b.pedido(a), b.resposta()))
                return;   // a capture with a missing block is dropped whole
            const QByteArray& r = link()->resposta();
            for (int k = 0; k < kMeioBloco; ++k)
                canais[c].append(palavra(r, k));
        }
    }
    MSChart1->definirSeries({QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3"), QStringLiteral("I1"),
                             QStringLiteral("I2"), QStringLiteral("I3")},
                            canais);
    if (!MSChart1->isVisible())
        MSChart1->show();
    // Counts only the captures that reached the chart.
    ++capturas_;
}

// ---------------------------------------------------------------- screen 2

TelaIndicacao2::TelaIndicacao2(ProgramState& st, const QString& nome, const OpcoesIndicacao& o)
    : TelaIndicacao(st, nome, true, o)
{
    Text2 = controles::nomear(new QLineEdit(QStringLiteral("1"), central_), QStringLiteral("Text2"));
    Text2->setMaximumWidth(60);
    // The filter sees clicks in the address box before the box itself does.
    Text2->installEventFilter(this);
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Parar"), central_), QStringLiteral("Command1"));
    Label5 = controles::rotulo(QStringLiteral("Label5"), QString(), central_);
    if (o.contaTimeouts)
        Label7 = controles::rotulo(QStringLiteral("Label7"), QStringLiteral("Label7"), central_);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto* lay = new QVBoxLayout(central_);
    auto* paineis = new QHBoxLayout;
    for (QFrame* p : {Picture1, Picture4, Picture2, Picture3})
        paineis->addWidget(p, 1);
    lay->addLayout(paineis, 1);
    auto* linha = new QHBoxLayout;
    if (Label7)
        linha->addWidget(Label7);
    linha->addWidget(new QLabel(QStringLiteral("Endereço"), central_));
    linha->addWidget(Text2);
    linha->addWidget(Command1);
    linha->addWidget(Label5);
    linha->addStretch(1);
    linha->addWidget(Text1);
    linha->addWidget(Command2);
    lay->addLayout(linha);
    auto* hist = new QHBoxLayout;
    hist->addWidget(Command4);
    hist->addWidget(Command3);
    hist->addWidget(Command5);
    hist->addStretch(1);
    lay->addLayout(hist);
    setCentralWidget(central_);
    resize(1100, 520);
}

void TelaIndicacao2::carregar()
{
    // The box starts from the stored address, and polling starts unpaused.
    Text2->setText(conv::str(estado().gEndereco.toNumber()).trimmed());
    mPausa_ = false;
    TelaIndicacao::carregar();
}

bool TelaIndicacao2::eventFilter(QObject* o, QEvent* e)
{
    // Clicking the address box pauses polling until Continuar, so the address can be edited
    // without being polled.
    if (o == Text2 && e->type() == QEvent::MouseButtonPress)
        Text2_Click();
    return TelaIndicacao::eventFilter(o, e);
}

void TelaIndicacao2::Command1_Click()
{
    // Each toggle restarts the read count.
    mPausa_ = !mPausa_;
    Command1->setText(mPausa_ ? QStringLiteral("Continuar") : QStringLiteral("Parar"));
    mNrLeit_ = 0;
}

void TelaIndicacao2::Text2_Click()
{
    mPausa_ = true;
    Command1->setText(QStringLiteral("Continuar"));
}

std::optional<int> TelaIndicacao2::enderecoPoll()
{
    const QString t = Text2->text().trimmed();
    long long a = 0;
    // In integer mode, "12" is taken. "+5", "-3", "1.5", "256" and "" each show Msg083 and skip
    // the poll without pausing, so every tick checks again until the box holds a valid address.
    if (opcoes_.enderecoInteiro) {
        // Only a whole instrument address is taken: 1..255, nothing else in the box.
        bool ok = false;
        a = t.toLongLong(&ok);
        if (!ok || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) || a < 1 || a > 255) {
            setStatusPanel(1, text(QStringLiteral("Msg083")));
            return std::nullopt;
        }
        estado().gEndereco = int(a);
        return int(a);
    }
    // Only an instrument address is taken: 1..255, halves to even.
    bool numero = !t.isEmpty() && (t[0].isDigit() || t[0] == QLatin1Char('.') || t[0] == QLatin1Char('+'));
    a = numero ? conv::roundHalfEven(conv::val(t)) : 0;
    if (a < 1 || a > 255) {
        QPalette p = Text2->palette();
        p.setColor(QPalette::Base, QColor(255, 200, 200));
        Text2->setPalette(p);
        Text2->setToolTip(QStringLiteral("Endereço 1 a 255"));
        Text2_Click();
        return std::nullopt;
    }
    // A good address clears the marking and becomes the stored address.
    Text2->setPalette(QPalette());
    Text2->setToolTip(QString());
    estado().gEndereco = int(a);
    return int(a);
}

void TelaIndicacao2::antesEspera()
{
    // Shows the count as it stands before this exchange's wait, so a timeout in this exchange
    // shows from the next one.
    if (Label7)
        Label7->setText(QString::number(nrTimeout_));
}

void TelaIndicacao2::aposPoll()
{
    // The address is checked again after the poll, and the read counts only while it is still
    // valid.
    if (!enderecoPoll())
        return;
    ++mNrLeit_;
    Label5->setText(QString::number(mNrLeit_));
}
