/*
 * Shows live winding values of the SOV144 in three panels, with a fourth for the analog inputs
 * when the read block starts at or below 177. The constructor lays out labels from the desenho
 * table in twips converted to pixels, stores every label by name in rotulos_, and sets a clock
 * timer whose interval Text1 edits. On each tick, Ler_Var sends a read frame for the block,
 * decodes the answer, or its absence, with decodificar, and writes the texts into the labels by
 * name. IncHst and Command5_Click open and close the history file, whose header uses the last
 * prefix read.
 */
#include "sov144/indicacao/frmsvoind.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QPalette>
#include <QResizeEvent>
#include <cmath>

using namespace IndicacaoSOV;

namespace {
// 15 twips per pixel: 3615 twips make 241 pixels.
constexpr int kTwipsPorPixel = 15;
int px(int twips) { return twips / kTwipsPorPixel; }
const QColor kAmarelo(255, 255, 0);
const QColor kCiano(0, 255, 255);
const QColor kBranco(255, 255, 255);

void fundo(QWidget* w, const QColor& c)
{
    // Without autoFillBackground the palette's Window colour is not painted.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// One winding panel: its title, and per row the caption, value and unit labels.
struct Linha {
    const char* legenda;
    const char* texto;
    const char* valor;
    const char* unidade;
    const char* textoUnidade;
};
struct Painel {
    const char* nome;
    const char* titulo;
    const char* textoTitulo;
    // esquerda and altura are in twips; every panel is 3615 twips wide.
    int esquerda;
    int altura;
    std::vector<Linha> linhas;
};

std::vector<Painel> desenho(bool entradas)
{
    // The object names matter: Ler_Var finds the value labels lblCl2Enr1..3 and the unit labels
    // lblUl(0), lblIl(7) and lblS(8) by name.
    std::vector<Painel> p = {
        {"Picture1", "Label1", "Enrolamento 1", 120, 2895,
         {{"lblCL(0)", "Temperatura óleo", "lblCl2Enr1(0)", "lblUf(0)", "C"},
          {"lblCL(1)", "Temperatura Enr_1", "lblCl2Enr1(1)", "lblUf(4)", "C"},
          {"lblCL(2)", "Temp. final Enr_1", "lblCl2Enr1(2)", "lblUf(5)", "C"},
          {"lblCL(3)", "Corrente primária", "lblCl2Enr1(3)", "lblUl(0)", ""},
          {"lblCL(4)", "Corrente secundaria", "lblCl2Enr1(4)", "lblUl(4)", "A"},
          {"lblCL(5)", "Carga Enr_1", "lblCl2Enr1(5)", "lblUl(5)", "%"}}},
        {"Picture4", "Label2", "Enrolamento 2", 3720, 2895,
         {{"lblCL2(0)", "Temperatura óleo", "lblCl2Enr2(0)", "lblIl(0)", "C"},
          {"lblCL2(1)", "Temperatura Enr_2", "lblCl2Enr2(1)", "lblIl(5)", "C"},
          {"lblCL2(2)", "Temp. final Enr_2", "lblCl2Enr2(2)", "lblIl(6)", "C"},
          {"lblCL2(3)", "Corrente primária", "lblCl2Enr2(3)", "lblIl(7)", ""},
          {"lblCL2(4)", "Corrente secundaria", "lblCl2Enr2(4)", "lblIlAng(0)", "A"},
          {"lblCL2(5)", "Carga Enr_2", "lblCl2Enr2(5)", "lblIlAng(4)", "%"}}},
        {"Picture2", entradas ? "Label3(0)" : "Label3", "Enrolamento 3", 7320, 2895,
         {{"lblCL4(0)", "Temperatura óleo", "lblCl2Enr3(0)", "lblS(0)", "C"},
          {"lblCL4(1)", "Temperatura Enr_3", "lblCl2Enr3(1)", "lblS(6)", "C"},
          {"lblCL4(2)", "Temp. final Enr_3", "lblCl2Enr3(2)", "lblS(7)", "C"},
          {"lblCL4(3)", "Corrente primária", "lblCl2Enr3(3)", "lblS(8)", ""},
          {"lblCL4(5)", "Corrente secundaria", "lblCl2Enr3(4)", "lblP(0)", "A"},
          {"lblCL4(4)", "Carga Enr_3", "lblCl2Enr3(5)", "lblP(1)", "%"}}},
    };
    // The inputs panel starts at 11100 twips, right of the third panel, and has four rows, hence
    // its lower height.
    if (entradas)
        p.push_back({"Picture6", "Label4(0)", "Entr. Analógicas", 11100, 2055,
                     {{"lblCL4(6)", "Entrada Analógica 1", "lblCl2Enr3(6)", "lblP(2)", "%"},
                      {"lblCL4(7)", "Entrada Analógica 2", "lblCl2Enr3(7)", "lblP(3)", "%"},
                      {"lblCL4(8)", "Entrada Analógica 3", "lblCl2Enr3(8)", "lblP(4)", "%"},
                      {"lblCL4(9)", "Entrada Analógica 4", "lblCl2Enr3(9)", "lblP(5)", "%"}}});
    return p;
}
// The layout is drawn for the narrow bold font it was designed with: where
// the captions or titles in this system's font need more room, every
// horizontal place and width grows by the same factor (heights stay).
double escalaHorizontal(const QFont& base, const std::vector<Painel>& painis)
{
    QFont legenda = base;
    legenda.setBold(true);
    QFont titulo = legenda;
    titulo.setPointSizeF(12);
    const QFontMetrics ml(legenda);
    const QFontMetrics mt(titulo);
    // Margin in pixels beyond the measured text.
    constexpr int kFolga = 4;
    double escala = 1;
    for (const Painel& p : painis) {
        // The factor is the needed pixels in twips over the width drawn: a title 250 px wide gives
        // (250+4)*15/3375, about 1.13. It never drops below 1, so nothing shrinks.
        escala = qMax(escala, (mt.horizontalAdvance(QString::fromUtf8(p.textoTitulo)) + kFolga) * double(kTwipsPorPixel) / 3375);
        for (const Linha& l : p.linhas)
            escala = qMax(escala, (ml.horizontalAdvance(QString::fromUtf8(l.texto)) + kFolga) * double(kTwipsPorPixel) / 1815);
    }
    return escala;
}
} // namespace

int frmSVOInd::hx(int twips) const
{
    // Horizontal twips to pixels through the scale, rounded: 3615 at scale 1.2 gives 289.
    return int(std::lround(twips * escalaX_ / kTwipsPorPixel));
}

frmSVOInd::frmSVOInd(ProgramState& st, const QString& nome, const Bloco& bloco) : Screen(st, nome), bloco_(bloco)
{
    // Blocks starting at or below 177 carry the analog inputs too; Ler_Var and resizeEvent repeat
    // the same test.
    const bool entradas = bloco.primeiro <= 177;
    setWindowTitle(QStringLiteral(" SVO144  Indicação"));
    setDesabilitaPrincipal(true);
    setPanelCount(4);
    // The scale must be known before any geometry, since every hx call below uses it.
    escalaX_ = escalaHorizontal(font(), desenho(entradas));
    auto* central = new QWidget(this);
    for (const Painel& p : desenho(entradas)) {
        auto* f = controles::nomear(new QFrame(central), QString::fromLatin1(p.nome));
        f->setGeometry(hx(p.esquerda), px(120), hx(3615), px(p.altura));
        if (QLatin1String(p.nome) == QLatin1String("Picture2"))
            fundo(f, kBranco);
        // Only when the inputs panel exists does a vertical line mark the third panel's right
        // edge.
        if (QLatin1String(p.nome) == QLatin1String("Picture2") && entradas) {
            auto* barra = controles::nomear(new QFrame(f), QStringLiteral("Picture3"));
            barra->setGeometry(hx(3600), 0, 1, px(2895));
            barra->setFrameShape(QFrame::VLine);
        }
        novoRotulo(f, QString::fromLatin1(p.titulo), QString::fromUtf8(p.textoTitulo), 120, 120, 3375, 375, QColor(),
                   Qt::AlignCenter, true);
        // Rows start 600 twips down and are 360 apart, so the sixth row sits at 2400.
        int topo = 600;
        for (const Linha& l : p.linhas) {
            novoRotulo(f, QString::fromLatin1(l.legenda), QString::fromUtf8(l.texto), 120, topo, 1815, 255, kAmarelo,
                       Qt::AlignLeft | Qt::AlignVCenter);
            novoRotulo(f, QString::fromLatin1(l.valor), QString(), 2040, topo, 855, 255, kCiano,
                       Qt::AlignRight | Qt::AlignVCenter);
            // Only the unit of the third panel's secondary current is left-aligned.
            const bool esquerda = QLatin1String(l.unidade) == QLatin1String("lblP(0)");
            novoRotulo(f, QString::fromLatin1(l.unidade), QString::fromUtf8(l.textoUnidade), 3000, topo, 495, 255,
                       kAmarelo, esquerda ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            topo += 360;
        }
        paineis.push_back(f);
    }
    const int base = entradas ? 0 : -3720;   // the narrower window moves its controls left
    Text1 = controles::nomear(new QLineEdit(QStringLiteral("1000"), central), QStringLiteral("Text1"));
    Text1->setGeometry(hx(7680 + base), px(3360), hx(855), px(285));
    Picture5 = controles::nomear(new QFrame(central), QStringLiteral("Picture5"));
    Picture5->setGeometry(hx(8640 + base), px(3360), hx(375), px(255));
    Picture5->setFrameShape(QFrame::Box);
    Command2 = controles::nomear(new QPushButton(QStringLiteral("Fechar"), central), QStringLiteral("Command2"));
    Command2->setGeometry(hx(9360 + base), px(3240), hx(1575), px(375));
    Command4 = controles::nomear(new QPushButton(QStringLiteral("Define Historico"), central), QStringLiteral("Command4"));
    Command4->setGeometry(hx(1080), px(8640), hx(1575), px(375));
    Command3 = controles::nomear(new QPushButton(QStringLiteral("Inicia Historico"), central), QStringLiteral("Command3"));
    Command3->setGeometry(hx(3000), px(8640), hx(1575), px(375));
    Command5 = controles::nomear(new QPushButton(QStringLiteral("Fechar Historico"), central), QStringLiteral("Command5"));
    Command5->setGeometry(hx(4680), px(8640), hx(1575), px(375));
    setCentralWidget(central);
    // The window cannot shrink below the designed layout, 14850 or 11160 twips wide after scaling.
    central->setMinimumSize(hx(entradas ? 14850 : 11160), px(4080));

    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(Command3, &QPushButton::clicked, this, [this] { IncHst(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString& t) { tmrTimer2->setInterval(IndicacaoSOV::intervalo(t, tmrTimer2->interval())); });
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(500);
    // Each tick runs one read in Ler_Var.
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { Ler_Var(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Relogio;
    // The clock wait for an answer is 1500 ms, three ticks at the starting 500 ms interval.
    o.esperaRelogioMs = 1500;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
    atualizar();
}

QLabel* frmSVOInd::novoRotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w, int h,
                              const QColor& cor, Qt::Alignment al, bool titulo)
{
    QLabel* l = controles::rotulo(nome, texto, pai);
    l->setGeometry(hx(x), px(y), hx(w), px(h));
    l->setAlignment(al);
    QFont f = l->font();
    f.setBold(true);
    if (titulo)
        f.setPointSizeF(12);
    l->setFont(f);
    // An invalid colour, which the titles get, leaves the label's background unpainted.
    if (cor.isValid())
        fundo(l, cor);
    // Every label is kept by its object name; Ler_Var reaches the value labels only through this
    // map.
    rotulos_.insert(nome, l);
    return l;
}

int frmSVOInd::intervalo() const
{
    return tmrTimer2->interval();
}

void frmSVOInd::atualizar()
{
    Command3->setEnabled(!hst_.isOpen());
}

void frmSVOInd::carregar()
{
    ProgramState& st = estado();
    // An empty start directory leaves the working directory as it is.
    if (!st.gDirInicial.isEmpty())
        QDir::setCurrent(st.gDirInicial);
    hst_.separadoresDoUsuario();
    abrirPorta();
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    // The timer starts whether or not the port opened.
    tmrTimer2->start();
}

void frmSVOInd::descarregar()
{
    // Stops the reads and closes any open history file.
    tmrTimer2->stop();
    hst_.fechar();
}

void frmSVOInd::Ler_Var()
{
    // The screen can close while the link waits, so fechando is checked again after the answer,
    // before any label is touched.
    if (fechando())
        return;
    // Picture5 turns yellow while the request is out, and white again once it is answered or
    // failed.
    fundo(Picture5, kAmarelo);
    // Empty, and refused by the link, where no byte holds the address.
    QByteArray q;
    if (const auto a = byteEndereco(estado().endereco()))
        for (int x : {int(*a), 3, bloco_.primeiro >> 8, bloco_.primeiro & 0xFF, 0, bloco_.quantidade})
            q.append(char(std::uint8_t(x)));
    bool ok = false;
    const LinkSerial::TxResult tx = link()->TxBytes(q);
    // A frame refused for its address goes on to RxFr, which fails at once
    // and names the address in panel 1.
    if (tx == LinkSerial::TxResult::Sent || tx == LinkSerial::TxResult::EnderecoInvalido)
        ok = link()->RxFr(bloco_.resposta());
    if (fechando())
        return;
    fundo(Picture5, kBranco);
    // When the read failed, decodificar gets null; its texts go into the labels either way.
    const Leitura l = decodificar(ok ? &link()->resposta() : nullptr, bloco_, conv::decimalSeparator());
    // Per panel, the pattern of its six value labels and the label that shows its primary current
    // unit.
    const char* const valores[] = {"lblCl2Enr1(%1)", "lblCl2Enr2(%1)", "lblCl2Enr3(%1)"};
    const char* const unidades[] = {"lblUl(0)", "lblIl(7)", "lblS(8)"};
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 6; ++r)
            rotulos_.value(QString::fromLatin1(valores[k]).arg(r))->setText(l.enrolamentos[std::size_t(6 * k + r)]);
        rotulos_.value(QString::fromLatin1(unidades[k]))->setText(l.unidadeIprim[std::size_t(k)]);
    }
    // The input values go to rows 6..9 of the third panel's label names, which the fourth panel
    // uses.
    if (bloco_.primeiro <= 177)
        for (int i = 0; i < 4; ++i)
            rotulos_.value(QStringLiteral("lblCl2Enr3(%1)").arg(6 + i))->setText(l.entradas[std::size_t(i)]);
    // The prefix is kept for the history header that IncHst writes.
    prefixo_ = l.prefixo;
    const QDateTime agora = QDateTime::currentDateTime();
    // Panels 3 and 4 show the time and date of the last read.
    setStatusPanel(3, agora.time().toString(QStringLiteral("HH:mm")));
    setStatusPanel(4, agora.date().toString(QStringLiteral("dd/MM/yyyy")));
}

bool frmSVOInd::IncHst()
{
    // Only one history file can be open at a time.
    if (hst_.isOpen())
        return false;
    FileDialogSpec pedido;
    pedido.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    pedido.filterIndex = 2;
    pedido.parent = this;
    const auto escolha = DialogService::instance().saveFile(pedido);
    if (!escolha || escolha->path.isEmpty())
        return false;   // a cancelled dialog writes nothing
    // The chosen path is shown in a message box before the file is created.
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!hst_.criar(escolha->path))
        return false;
    // The header row combines the program state with the prefix of the last read.
    const bool ok = hst_.campos(cabecalho(estado(), prefixo_));
    // Inicia Historico is disabled while the file is open.
    atualizar();
    return ok;
}

void frmSVOInd::Command5_Click()
{
    hst_.fechar();
    atualizar();
}

void frmSVOInd::resizeEvent(QResizeEvent* e)
{
    Screen::resizeEvent(e);
    const bool entradas = bloco_.primeiro <= 177;
    // IndicacaoSOV::paineis gets the width in twips and the panel count; when it returns no
    // layout, the panels keep their places.
    const auto p = IndicacaoSOV::paineis(width() * kTwipsPorPixel, entradas ? 4 : 3);
    if (!p)
        return;
    // Only the three winding panels move, each keeping its top and height; the inputs panel, when
    // present, stays where it is.
    for (int k = 0; k < 3 && k < int(paineis.size()); ++k) {
        QFrame* f = paineis[std::size_t(k)];
        f->setGeometry(px(p->esquerda[std::size_t(k)]), f->y(), px(p->largura), f->height());
    }
}
