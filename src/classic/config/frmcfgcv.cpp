/*
 * Reads and writes the factory data of a classic instrument: its identification (serial and
 * product number, manufacturing date, EPROM revision), its characteristics (secondary current,
 * calibration voltage, network type, filter, analog output) and, for display only, its adjustment
 * values. Loading selects the options from the program state after an RS232 address check. The
 * read button fetches four blocks and fills the controls through the same handlers that the user's
 * clicks use, so the stored values follow what is shown. Each Configure button turns the stored
 * values into a list of steps, refusing bad entries before anything is sent, and escrever sends
 * the steps one by one, each acknowledged with 8 bytes. The Troca guard raises ocupado_ and
 * disables the three sequence buttons, and each entry point checks ocupado_ first, so sequences
 * never overlap.
 */
#include "classic/config/frmcfgcv.h"

#include "app/controles.h"

#include "app/frmavs1.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/encodings.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace ValoresFabrica;

using controles::nomear;
using controles::rotulo;

namespace {
constexpr int kTimerMs = 1200;   // reply time-out, and the pause after each acknowledged write

// Maps an option index to its value: optDcI(0) is 5 A and optDcI(1) is 1 A. Loading and reading
// match instrument values against these tables to pick the option.
const int kValorDcI[2] = {5, 1};
// Calibration voltages in option order, so optDcU(2) stands for 127.
const int kValorDcU[4] = {254, 220, 127, 63};

// Uses up to 15 significant digits, so whole words read from the instrument show plainly, with no
// exponent or trailing zeros (300 shows as 300).
QString numero(double v)
{
    return QString::number(v, 'g', 15);
}

// Keeps only the low 8 bits of each value, so 256 would become 0; the frames built here use values
// from 0 to 209.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray out;
    for (int x : v)
        out.append(char(std::uint8_t(x)));
    return out;
}
} // namespace

// A sequence under way: the buttons that start one are disabled, and enabled
// again when it ends (unless the screen is closing).
struct frmCfgCV::Troca {
    explicit Troca(frmCfgCV& s) : s_(s)
    {
        s_.ocupado_ = true;
        for (QPushButton* b : {s_.cmdLcfg, s_.cmdCfgDI, s_.cmdConfDc})
            b->setEnabled(false);
    }
    // Runs on every return path, early failures included, so the buttons never stay disabled after
    // a sequence; on a closing screen they are left disabled.
    ~Troca()
    {
        s_.ocupado_ = false;
        if (!s_.fechando())
            for (QPushButton* b : {s_.cmdLcfg, s_.cmdCfgDI, s_.cmdConfDc})
                b->setEnabled(true);
    }
    frmCfgCV& s_;
};

frmCfgCV::frmCfgCV(ProgramState& st) : Screen(st, QStringLiteral("frmCfgCV"))
{
    setWindowTitle(QStringLiteral("Configuração"));
    auto* central = new QWidget(this);
    // Fills a fixed-size button array from the caption list, which must hold at least as many
    // captions as the array has slots; each button is named after its group and index, such as
    // optDcU(2).
    auto opcoes = [&](auto& grupo, const QString& nome, const QStringList& textos, QGroupBox* caixa) {
        auto* lay = new QVBoxLayout(caixa);
        for (int i = 0; i < int(grupo.size()); ++i) {
            grupo[std::size_t(i)] = nomear(new QRadioButton(textos[i], caixa), QStringLiteral("%1(%2)").arg(nome).arg(i));
            lay->addWidget(grupo[std::size_t(i)]);
        }
    };

    cmdLcfg = nomear(new QPushButton(QStringLiteral("&Ler Configuração"), central), QStringLiteral("cmdLcfg"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    // Dados do instrumento
    Frame1 = nomear(new QGroupBox(QStringLiteral("Dados do instrumento"), central), QStringLiteral("Frame1"));
    txtNsr = nomear(new QLineEdit(Frame1), QStringLiteral("txtNsr"));
    txtNpr = nomear(new QLineEdit(Frame1), QStringLiteral("txtNpr"));
    lblDfb = rotulo(QStringLiteral("lblDfb"), QString(), Frame1);
    lblMfb = rotulo(QStringLiteral("lblMfb"), QString(), Frame1);
    lblRevE = rotulo(QStringLiteral("lblRevE"), QString(), Frame1);
    cmdCfgDI = nomear(new QPushButton(QStringLiteral("Configurar"), Frame1), QStringLiteral("cmdCfgDI"));
    {
        auto* g = new QGridLayout(Frame1);
        const QStringList nomes{QStringLiteral("Número de série"), QStringLiteral("Número do Produto"),
                                QStringLiteral("Ano de fabricação"), QStringLiteral("Mês de fabricação"),
                                QStringLiteral("Revisão da EPROM")};
        // Row i pairs caption i with control i; the button goes in the row after the last control.
        const QList<QWidget*> campos{txtNsr, txtNpr, lblDfb, lblMfb, lblRevE};
        for (int i = 0; i < campos.size(); ++i) {
            g->addWidget(new QLabel(nomes[i], Frame1), i, 0);
            g->addWidget(campos[i], i, 1);
        }
        g->addWidget(cmdCfgDI, campos.size(), 1);
    }

    // Caracteristica de instrumento
    frmDclb = nomear(new QGroupBox(QStringLiteral("Caracteristica de instrumento"), central), QStringLiteral("frmDclb"));
    auto* gI = new QGroupBox(QStringLiteral("Corrente secundária"), frmDclb);
    opcoes(optDcI, QStringLiteral("optDcI"), {QStringLiteral("5A"), QStringLiteral("1A")}, gI);
    auto* gU = new QGroupBox(QStringLiteral("Tensão de calibração"), frmDclb);
    opcoes(optDcU, QStringLiteral("optDcU"),
           {QStringLiteral("254"), QStringLiteral("220"), QStringLiteral("127"), QStringLiteral("63")}, gU);
    auto* gT = new QGroupBox(QStringLiteral("Tipo de Rede"), frmDclb);
    opcoes(optTrd, QStringLiteral("optTrd"),
           {QStringLiteral("Trifásico desequilidrado com neutro  3 TCs  (3N 3E)"),
            QStringLiteral("Trifasico desequilibrado sem neutro  2 TCs  (3    2E)"),
            QStringLiteral("Trifasico equilibrado                           1TC    (3    1E)"),
            QStringLiteral("Monofásico")},
           gT);
    auto* gF = new QGroupBox(QStringLiteral("Filtro"), frmDclb);
    txtFlt = nomear(new QLineEdit(QStringLiteral("6"), gF), QStringLiteral("txtFlt"));
    (new QVBoxLayout(gF))->addWidget(txtFlt);
    auto* gS = new QGroupBox(QStringLiteral("Saídas analógicas"), frmDclb);
    opcoes(optSdA, QStringLiteral("optSdA"), {QStringLiteral("S/ saída "), QStringLiteral("U"), QStringLiteral("I")}, gS);
    cmdConfDc = nomear(new QPushButton(QStringLiteral("Configurar"), frmDclb), QStringLiteral("cmdConfDc"));
    {
        auto* g = new QGridLayout(frmDclb);
        g->addWidget(gI, 0, 0);
        g->addWidget(gU, 0, 1);
        g->addWidget(gF, 0, 2);
        g->addWidget(gT, 1, 0, 1, 2);
        g->addWidget(gS, 1, 2);
        g->addWidget(cmdConfDc, 2, 2);
    }

    // Valores de ajuste
    Frame3 = nomear(new QGroupBox(QStringLiteral("Valores de ajuste"), central), QStringLiteral("Frame3"));
    {
        auto* g = new QGridLayout(Frame3);
        const char* linhas[3] = {"Corrente", "Tensão", "Angulo"};
        const char* letras[3] = {"I", "U", "P"};
        for (int f = 0; f < 3; ++f) {
            g->addWidget(new QLabel(QStringLiteral("Inicio %1").arg(f + 1), Frame3), 0, 1 + f);
            g->addWidget(new QLabel(QStringLiteral("Final %1").arg(f + 1), Frame3), 0, 4 + f);
        }
        for (int r = 0; r < 3; ++r) {
            g->addWidget(new QLabel(QString::fromUtf8(linhas[r]), Frame3), 1 + r, 0);
            for (int f = 0; f < 3; ++f)
                for (int k = 0; k < 2; ++k) {
                    // Names are built from the quantity letter, the field number and i for start
                    // or f for end, such as lblU2f for the end of voltage field 2; start labels
                    // fill columns 1 to 3 and end labels fill columns 4 to 6.
                    const QString nome = QStringLiteral("lbl%1%2%3").arg(QLatin1String(letras[r])).arg(f + 1).arg(k ? 'f' : 'i');
                    lblAjuste[std::size_t(r)][std::size_t(f)][std::size_t(k)] = rotulo(nome, QString(), Frame3);
                    g->addWidget(lblAjuste[std::size_t(r)][std::size_t(f)][std::size_t(k)], 1 + r, 1 + f + 3 * k);
                }
        }
    }

    auto* lay = new QVBoxLayout(central);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Frame1);
    topo->addWidget(frmDclb, 1);
    lay->addLayout(topo);
    lay->addWidget(Frame3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdLcfg);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // The filter box shows 6 from the start; that is the filter value until it changes.
    filtro_ = 6;

    // clicked fires only on a user's click, not on setChecked, so code that checks a button itself
    // goes through selecionar, which calls the handler directly.
    for (int i = 0; i < 2; ++i)
        connect(optDcI[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optDcI_Click(i); });
    for (int i = 0; i < 4; ++i)
        connect(optDcU[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optDcU_Click(i); });
    for (int i = 0; i < 4; ++i)
        connect(optTrd[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optTrd_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(optSdA[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optSdA_Click(i); });
    // textChanged also fires on setText and clear, so programmatic text changes run these handlers
    // too.
    connect(txtFlt, &QLineEdit::textChanged, this, [this] { txtFlt_Change(); });
    connect(txtNpr, &QLineEdit::textChanged, this, [this] { txtNpr_Change(); });
    connect(cmdLcfg, &QPushButton::clicked, this, [this] { cmdLcfg_Click(); });
    connect(cmdCfgDI, &QPushButton::clicked, this, [this] { cmdCfgDI_Click(); });
    connect(cmdConfDc, &QPushButton::clicked, this, [this] { cmdConfDc_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // Replies are awaited on a timer of kTimerMs, and the link stays silent on a time-out because
    // semResposta reports each failed sequence once.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen reports, once per sequence
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.timeoutMs = kTimerMs;
    criarLink(o);
}

// ------------------------------------------------------------------ loading

void frmCfgCV::carregar()
{
    ProgramState& st = estado();
    // A port that cannot be opened has had its one message; the address query
    // then ends the load without another.
    abrirPorta();
    // On an RS232 link (type 232) the load ends when the address query finds no instrument,
    // leaving the title and the options as they were built.
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232) {
        const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
        if (!r.encontrado())
            return;
    }
    setWindowTitle(QStringLiteral("Configuração Instrumento Número ") + st.gEndereco.toText());

    // Only numeric state values select an option; a value outside the tables, such as a current of
    // 2 or a voltage of 110, leaves that group as it is.
    const auto igual = [](const Valor& v, double x) { return v.isNumber() && v.toNumber() == x; };
    if (igual(st.gIsc, 1))
        selecionar(optDcI, 1, &frmCfgCV::optDcI_Click);
    else if (igual(st.gIsc, 5))
        selecionar(optDcI, 0, &frmCfgCV::optDcI_Click);
    for (int i = 0; i < 4; ++i)
        if (igual(st.gUcl, kValorDcU[i]))
            selecionar(optDcU, i, &frmCfgCV::optDcU_Click);
    for (int i = 0; i < 4; ++i)
        if (igual(st.gTRhd, i + 1))
            selecionar(optTrd, i, &frmCfgCV::optTrd_Click);

    // The product number box follows the file header, and txtNpr_Change maps 380 and 390 back to
    // the same headers.
    if (st.gCabArq == kCabROQ)
        definirTexto(txtNpr, QStringLiteral("380"), &frmCfgCV::txtNpr_Change);
    else if (st.gCabArq == kCabKAV)
        definirTexto(txtNpr, QStringLiteral("390"), &frmCfgCV::txtNpr_Change);
}

// setChecked emits no clicked signal, so the handler is called directly to keep the stored value
// in step with the option shown.
template <std::size_t N>
void frmCfgCV::selecionar(std::array<QRadioButton*, N>& grupo, int i, void (frmCfgCV::*h)(int))
{
    grupo[std::size_t(i)]->setChecked(true);
    (this->*h)(i);
}

// setText emits no textChanged when the text is unchanged, so the handler is called directly in
// that case; either way it runs once for the new text.
void frmCfgCV::definirTexto(QLineEdit* caixa, const QString& texto, void (frmCfgCV::*h)())
{
    if (caixa->text() == texto)
        (this->*h)();
    else
        caixa->setText(texto);
}

// ----------------------------------------------------------------- handlers

void frmCfgCV::optDcI_Click(int i)
{
    corrente_ = kValorDcI[i];
}

void frmCfgCV::optDcU_Click(int i)
{
    tensao_ = kValorDcU[i];
}

void frmCfgCV::optTrd_Click(int i)
{
    // Network type is stored 1-based, so the first option stores 1; the analog output below
    // follows the same rule.
    estado().gTRhd = i + 1;
}

void frmCfgCV::optSdA_Click(int i)
{
    estado().gSdA = i + 1;
}

void frmCfgCV::txtFlt_Change()
{
    const QString t = txtFlt->text();
    // An empty box means a filter of 3, not the 6 the box starts with. Each refusal below clears
    // the box, which re-enters this handler through textChanged and leaves filtro_ at 3.
    if (t.isEmpty()) {
        filtro_ = 3;
        return;
    }
    const double v = numeroInicial(t);
    // filtro_ takes the value before the checks, and a refused value is replaced when the box is
    // cleared. Example: 300 fails the range check and ends at 3; 12.5 passes the range, fails the
    // whole-number check and also ends at 3.
    filtro_ = v;
    if (v < 1 || v > 250) {
        DialogService::instance().msgBox(QStringLiteral("Valor invalido ! ( 1 à 250)"), MsgButtons::OK,
                                         MsgIcon::Critical, QStringLiteral("Aviso"), this);
        txtFlt->clear();
        return;
    }
    if (v != std::floor(v)) {
        DialogService::instance().msgBox(QStringLiteral("Só são validos números inteiros"), MsgButtons::OK,
                                         MsgIcon::Critical, QStringLiteral("Aviso"), this);
        txtFlt->clear();
    }
}

void frmCfgCV::txtNpr_Change()
{
    const double v = numeroInicial(txtNpr->text());
    // Other product numbers leave the header as it was.
    if (v == 380)
        estado().gCabArq = kCabROQ;
    else if (v == 390)
        estado().gCabArq = kCabKAV;
}

// ---------------------------------------------------------------- exchanges

bool frmCfgCV::trocar(const QByteArray& quadro, int n)
{
    // Reset first, so a frame that is never sent reports 0 bytes received.
    recebidos_ = 0;
    // No frame where no byte holds the address; the link refuses it (as it
    // refuses address 0), and the failure names the address.
    const auto a = byteEndereco(estado().gEndereco.toInt());
    if (link()->TxBytes(a ? QByteArray(1, char(*a)) + quadro : QByteArray()) != LinkSerial::TxResult::Sent)
        return false;
    // RxFr waits for n bytes, and the count actually received is kept for the no-answer message
    // even when the wait fails.
    const bool ok = link()->RxFr(n);
    recebidos_ = link()->recebidos();
    return ok;
}

// The no-answer message; `extra` says where a write stopped.
void frmCfgCV::semResposta(const QString& extra)
{
    // When the link has already reported that the port was refused, nothing more is shown.
    if (link()->avisarPortaRecusada())
        return;
    QString texto = QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ") + conv::str(recebidos_);
    if (!extra.isEmpty())
        texto += QStringLiteral("\n\n") + extra;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), this);
}

frmCfgCV::Resultado frmCfgCV::cmdLcfg_Click()
{
    using Fim = Resultado::Fim;
    if (ocupado_)
        return {Fim::Ocupado, 0};
    Troca troca(*this);
    // One step: false when it failed (the message, if any, already shown).
    int passo = 0;
    // passo counts the steps started, so on failure it names the failing step, 1 to 4. A reply
    // that arrives shorter than n fails with no message.
    auto ler = [&](const QByteArray& quadro, int n, QByteArray& r) -> bool {
        ++passo;
        if (trocar(quadro, n)) {
            r = link()->resposta();
            return r.size() >= n;
        }
        // A reply that came whole but failed its CRC stops the read without a message.
        if (!fechando() && !(recebidos_ == n && link()->erroCRC() == 1))
            semResposta();
        return false;
    };
    // A screen closed during the read gives Fechado rather than Parou, so the result tells a
    // closing apart from a missing reply.
    auto falhou = [&] { return Resultado{fechando() ? Fim::Fechado : Fim::Parou, passo}; };

    QByteArray r;
    // 1: EE 69..158.
    if (!ler(bytes({67, 0, 69, 0, 90}), 95, r))
        return falhou();
    {
        // Maps EE address n to its byte in the reply, whose data begin at r[3] with address 69, so
        // ee(84) is r[18]. The frame asked for 90 bytes from address 69, and the 95 expected are
        // those bytes plus 5 framing bytes.
        auto ee = [&r](int n) { return std::uint8_t(r[3 + n - 69]); };
        // Two-byte values are high byte first: bytes 1 and 44 give 256 + 44 = 300.
        txtNsr->setText(numero(256 * ee(84) + ee(85)));
        definirTexto(txtNpr, numero(256 * ee(77) + ee(78)), &frmCfgCV::txtNpr_Change);
        lblDfb->setText(numero(256 * ee(86) + ee(87)));
        lblMfb->setText(numero(ee(88)));
        // The raw network-type byte goes to the state even outside 1 to 4, where no option is then
        // selected.
        estado().gTRhd = int(ee(109));
        if (ee(109) >= 1 && ee(109) <= 4)
            selecionar(optTrd, ee(109) - 1, &frmCfgCV::optTrd_Click);
        const int u = 256 * ee(79) + ee(80);
        for (int i = 0; i < 4; ++i)
            if (u == kValorDcU[i])
                selecionar(optDcU, i, &frmCfgCV::optDcU_Click);
        // Only a current word of exactly 1 or 5 selects an option; any other value keeps the
        // previous choice.
        const int c = 256 * ee(69) + ee(70);
        if (c == 1)
            selecionar(optDcI, 1, &frmCfgCV::optDcI_Click);
        else if (c == 5)
            selecionar(optDcI, 0, &frmCfgCV::optDcI_Click);
        filtro_ = ee(136);
        // A byte of 0 or above 250 is refused by txtFlt_Change, which shows a message, clears the
        // box and leaves filtro_ at 3.
        definirTexto(txtFlt, numero(ee(136)), &frmCfgCV::txtFlt_Change);
        // Each angle takes three consecutive bytes: field f starts at 137 + 3f and ends at 146 +
        // 3f.
        const int inicio[3] = {137, 140, 143};
        const int fim[3] = {146, 149, 152};
        for (int f = 0; f < 3; ++f) {
            lblAjuste[2][std::size_t(f)][0]->setText(
                conv::format(angulo(ee(inicio[f]), ee(inicio[f] + 1), ee(inicio[f] + 2)), QStringLiteral("#0.00")));
            lblAjuste[2][std::size_t(f)][1]->setText(
                conv::format(angulo(ee(fim[f]), ee(fim[f] + 1), ee(fim[f] + 2)), QStringLiteral("#0.00")));
        }
    }
    // 2: RAM 0x0B57, the EPROM revision.
    if (!ler(bytes({66, 11, 87, 0, 10}), 15, r))
        return falhou();
    // The revision is the first data byte of the 10 read from RAM.
    lblRevE->setText(numero(std::uint8_t(r[3])));
    // 3: EE 16..55, the adjustment words.
    if (!ler(bytes({67, 0, 16, 0, 40}), 45, r))
        return falhou();
    {
        // Each word is built by WordSinalModulo from two consecutive bytes; n is the EE address,
        // counted from 16 as the data start at r[3].
        auto palavra = [&r](int n) { return WordSinalModulo(std::uint8_t(r[3 + n - 16]), std::uint8_t(r[3 + n - 16 + 1])); };
        // Current and voltage, start (EE 16..26) and end (EE 34..44).
        for (int k = 0; k < 2; ++k)
            for (int grandeza = 0; grandeza < 2; ++grandeza)
                for (int f = 0; f < 3; ++f) {
                    // Start words begin at 16 and end words at 34, with 6 bytes per quantity and 2
                    // per field; for example, the end of voltage field 3 is 34 + 6 + 4 = 44.
                    const int n = (k ? 34 : 16) + 6 * grandeza + 2 * f;
                    lblAjuste[std::size_t(grandeza)][std::size_t(f)][std::size_t(k)]->setText(numero(palavra(n)));
                }
    }
    // 4: EE 209..248, the analog output type.
    if (!ler(bytes({67, 0, 209, 0, 40}), 45, r))
        return falhou();
    // EE 239 is data byte 30, that is r[33]; the raw value is stored even outside 1 to 3, where no
    // option is selected.
    const int sda = std::uint8_t(r[3 + 239 - 209]);
    estado().gSdA = sda;
    if (sda >= 1 && sda <= 3)
        selecionar(optSdA, sda - 1, &frmCfgCV::optSdA_Click);
    // Every step succeeded, so passo is 4 here.
    return {Fim::Feito, passo};
}

// Steps go out in order, and each needs an 8-byte acknowledgement followed by the kTimerMs pause
// before the next is sent. The frmAvs1 notice is shown for the whole run and hidden on every
// return.
frmCfgCV::Resultado frmCfgCV::escrever(const std::vector<Passo>& passos)
{
    using Fim = Resultado::Fim;
    Troca troca(*this);
    ProgramState& st = estado();
    frmAvs1::mostrarAviso(st);
    for (std::size_t i = 0; i < passos.size(); ++i) {
        const Passo& p = passos[i];
        // A failure in either the exchange or the pause stops the list; the step number returned
        // is 1-based.
        const bool ok = trocar(p.quadro(), 8) && link()->DelT(kTimerMs, 1);
        if (!ok) {
            // A closing screen ends the write with no message.
            if (fechando()) {
                frmAvs1::esconderAviso(st);
                return {Fim::Fechado, int(i) + 1};
            }
            // Example: a failure at the second of three steps gives "passo 2 de 3", says the
            // earlier values were written, and says this step and the following ones were not; a
            // failure on a one-step list says only that this step was not written.
            QString onde = QStringLiteral("Escrita interrompida em \"%1\" (passo %2 de %3).").arg(p.nome).arg(i + 1).arg(passos.size());
            if (i > 0)
                onde += QStringLiteral(" Os valores anteriores foram escritos;");
            onde += i + 1 < passos.size() ? QStringLiteral(" este e os seguintes não foram escritos.")
                                          : QStringLiteral(" este não foi escrito.");
            semResposta(onde);
            frmAvs1::esconderAviso(st);
            return {Fim::Parou, int(i) + 1};
        }
    }
    frmAvs1::esconderAviso(st);
    return {Fim::Feito, int(passos.size())};
}

frmCfgCV::Resultado frmCfgCV::cmdCfgDI_Click()
{
    if (ocupado_)
        return {Resultado::Fim::Ocupado, 0};
    std::vector<Passo> passos;
    // The PC's current date goes into the identification steps; a refusal shows its text and
    // nothing is sent.
    const Recusa r = passosIdentificacao(txtNsr->text(), txtNpr->text(), agoraPC().date(), passos);
    if (r != Recusa::Nenhuma) {
        DialogService::instance().msgBox(textoRecusa(r), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Aviso"), this);
        return {Resultado::Fim::Recusado, 0};
    }
    // escrever has no busy check of its own, so the check above must come before it.
    return escrever(passos);
}

frmCfgCV::Resultado frmCfgCV::cmdConfDc_Click()
{
    if (ocupado_)
        return {Resultado::Fim::Ocupado, 0};
    std::vector<Passo> passos;
    // Builds the steps from the values stored by the handlers, not from the controls, so the
    // filter is whatever txtFlt_Change last left: 3 after an empty or refused box.
    const Recusa r = passosCaracteristicas(corrente_, estado().gTRhd, filtro_, tensao_, estado().gSdA, passos);
    if (r != Recusa::Nenhuma) {
        DialogService::instance().msgBox(textoRecusa(r), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Aviso"), this);
        return {Resultado::Fim::Recusado, 0};
    }
    return escrever(passos);
}
