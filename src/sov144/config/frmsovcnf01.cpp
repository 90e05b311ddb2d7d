/*
 * Edits the SOV144 thermal-image configuration as one block of kBytes read from memory at
 * kEndereco. bloco_ is shared by all handlers. Section 0 holds the transformer lists in the low
 * bytes of words 0..4. The winding fields come from the section picked by Combo5, and the
 * digital-output fields from the one picked by Combo7. Each user edit writes into bloco_ at once,
 * and only when it is accepted. cmdCnf_Click writes the whole block back and applies it. lido_
 * gates the edits and the write, so a block that was never read is never sent.
 */
#include "sov144/config/frmsovcnf01.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "sov144/config/imagemtermica.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace ImagemTermica;
using Escrita1K::Passo;

namespace {
// Reply timeout of each exchange.
constexpr int kTimeoutMs = 800;
// The wait after the apply request, while the instrument takes up the new image.
constexpr int kEsperaAplicarMs = 3000;

// Transformer bytes: the low byte of words 0..4 of section 0, and the list
// value's offset from the list position.
struct ListaTrafo {
    // Word index within section 0.
    int campo;
    // The code of the list's first item: Combo2 has base 1, so its position 0 (" 1") is code 1.
    int base;
};

// A box's field: the section comes from the shown winding or output source.
struct CampoCaixa {
    int campo;
    // Not checked for the two current fields, which carry 0.
    int limite;   // above it (or below 0) the entry is refused
    enum class Tipo { Decimos, Milesimos, Inteiro, Corrente } tipo;
    // True for fields 10..15, which go to fonte_ rather than enrSel_.
    bool saida;   // fields 10..15 of the output source
};
} // namespace

frmSOVCnf_01::frmSOVCnf_01(ProgramState& st) : Screen(st, QStringLiteral("frmSOVCnf_01"))
{
    setWindowTitle(QStringLiteral("Configurar  SOV144"));
    auto* central = new QWidget(this);
    TabStrip1 = controles::nomear(new QTabWidget(central), QStringLiteral("TabStrip1"));
    auto combo = [&](QWidget* pai, const char* nome, std::initializer_list<const char*> itens) {
        auto* c = controles::nomear(new QComboBox(pai), QString::fromLatin1(nome));
        for (const char* i : itens)
            c->addItem(QString::fromUtf8(i));
        return c;
    };
    auto caixa = [&](QWidget* pai, const char* nome, const char* texto) {
        return controles::nomear(new QLineEdit(QString::fromLatin1(texto), pai), QString::fromLatin1(nome));
    };
    auto linha = [](QFormLayout* f, const char* rotulo, QWidget* w, QWidget* unidade) {
        auto* h = new QHBoxLayout;
        h->addWidget(w);
        if (unidade)
            h->addWidget(unidade);
        f->addRow(QString::fromUtf8(rotulo), h);
    };
    auto unidade = [](QWidget* pai, const char* t) { return new QLabel(QString::fromUtf8(t), pai); };

    auto* trafo = new QWidget;
    auto* ft = new QFormLayout(trafo);
    // Item order is the code order; ListaTrafo maps positions to codes.
    Combo1 = combo(trafo, "Combo1", {" ABNT", " IEC/ANSI"});
    Combo2 = combo(trafo, "Combo2", {" 1", " 2", " 3"});
    Combo3 = combo(trafo, "Combo3", {" 55", " 65"});
    Combo4 = combo(trafo, "Combo4", {" ONAN", " ONAF <=133%", " ONAF >133%", " OFAF ou OFWF", " ODAF ou OFWF"});
    Combo10 = combo(trafo, "Combo10", {" 1", " 2"});
    linha(ft, " Norma", Combo1, nullptr);
    linha(ft, " Enrolamentos", Combo2, nullptr);
    linha(ft, " Temperatura", Combo3, nullptr);
    linha(ft, " Resfriamento", Combo4, nullptr);
    linha(ft, "Est. Ventilação", Combo10, nullptr);

    auto* enr = new QWidget;
    auto* fe = new QFormLayout(enr);
    // Position 0..2 selects section 1..3.
    Combo5 = combo(enr, "Combo5", {" Enr. 1", " Enr. 2", " Enr. 3"});
    Text1 = caixa(enr, "Text1", "30.0");
    Text2 = caixa(enr, "Text2", "5.0");
    Text3 = caixa(enr, "Text3", "100.0");
    Text4 = caixa(enr, "Text4", "300.0");
    Combo6 = combo(enr, "Combo6", {" A", " kA"});
    Text5 = caixa(enr, "Text5", "250.0");
    Label20 = controles::rotulo(QStringLiteral("Label20"), QStringLiteral("[kA]"), enr);
    Text6 = caixa(enr, "Text6", "5.0");
    linha(fe, " Enrolamento", Combo5, nullptr);
    linha(fe, " Gradiente de temperatura [C]", Text1, unidade(enr, " [C]"));
    linha(fe, " Hot-spot  [C]", Text2, unidade(enr, " [C]"));
    linha(fe, " Constante de tempo [s]", Text3, unidade(enr, " [s]"));
    linha(fe, " Corrente primária", Text4, Combo6);
    linha(fe, " Corrente nominal", Text5, Label20);
    linha(fe, " Corrente secundária", Text6, unidade(enr, "[ A]"));

    auto* sd = new QWidget;
    auto* fs = new QFormLayout(sd);
    // Position 0..3 is the section directly: 0 for oil, 1..3 for the windings.
    Combo7 = combo(sd, "Combo7", {" Óleo", " Enr. 1", " Enr. 2", " Enr. 3"});
    Text7 = caixa(sd, "Text7", "100");
    Text8 = caixa(sd, "Text8", "105");
    Text9 = caixa(sd, "Text9", "1");
    Text10 = caixa(sd, "Text10", "110");
    Text11 = caixa(sd, "Text11", "120");
    Text12 = caixa(sd, "Text12", "5.0");
    linha(fs, "Saída Digital", Combo7, nullptr);
    linha(fs, " Ventilação Estágio 1", Text7, unidade(sd, " [C]"));
    linha(fs, " Ventilação Estágio 2", Text8, unidade(sd, " [C]"));
    linha(fs, " Histerese", Text9, unidade(sd, " [C]"));
    linha(fs, " Alarme", Text10, unidade(sd, " [C]"));
    linha(fs, " Desligamento", Text11, unidade(sd, "[C]"));
    linha(fs, " Tempo de retardo", Text12, unidade(sd, "[min]"));

    TabStrip1->addTab(trafo, QStringLiteral("Trafo"));
    TabStrip1->addTab(enr, QStringLiteral("Enrolamento"));
    TabStrip1->addTab(sd, QStringLiteral("Saída Digital"));
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(TabStrip1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCnf);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // activated fires only on user choice, so the setCurrentIndex calls of Dec_Conf do not write
    // back.
    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4, Combo10, Combo6})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, c] { listaMudou(c); });
    connect(Combo5, qOverload<int>(&QComboBox::activated), this, [this] { Combo5_Click(); });
    connect(Combo7, qOverload<int>(&QComboBox::activated), this, [this] { Combo7_Click(); });
    // textEdited fires only when the user types, so the setText calls of mostrarEnrolamento and
    // mostrarSaida do not write back.
    for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12})
        connect(t, &QLineEdit::textEdited, this, [this, t] { digitado(t); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Marca));
    // A zero block until a read succeeds; lido_ stays false, so nothing is written from it.
    bloco_ = QByteArray(kBytes, '\0');
    atualizar();
}

void frmSOVCnf_01::atualizar()
{
    // Configuring needs a successful read and no exchange running.
    cmdCnf->setEnabled(lido_ && !ocupado_ && !fechando());
}

void frmSOVCnf_01::carregar()
{
    ProgramState& st = estado();
    QDir::setCurrent(st.gDirInicial);
    TabStrip1->setCurrentIndex(0);
    // The lists start at position 0, which matches the sections that Dec_Conf shows: winding 1 and
    // output source 0.
    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4, Combo10, Combo5, Combo6, Combo7})
        c->setCurrentIndex(0);
    Label20->setText(QStringLiteral(" [ A]"));
    if (!abrirPorta())
        return;
    // On RS232 the address is taken as 1.
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    Escrita1K::ocupada(*this, ocupacao_, [&] {
        // The reply carries kBytes of data plus 5 further bytes; anything short of a finished read
        // leaves lido_ false.
        if (Escrita1K::ler(*this, MapaEe1K::leitura(st.endereco(), kEndereco, kBytes), kBytes + 5) != Passo::Feito)
            return;
        lido_ = true;
        // The block's data starts at byte 3 of the reply.
        bloco_ = link()->resposta().mid(3, kBytes);
        Dec_Conf();
    });
}

void frmSOVCnf_01::lista(QComboBox* c, int byte, int base)
{
    // Combo2 with byte 3 gives position 2 (" 3"); byte 0 gives -1, so nothing is selected.
    const int pos = byte - base;
    // A code outside the list selects nothing; the byte stays as it is.
    c->setCurrentIndex(pos >= 0 && pos < c->count() ? pos : -1);
}

void frmSOVCnf_01::Dec_Conf()
{
    // indice gives the first byte of a word; +1 is its low byte.
    auto b = [this](int k) { return int(std::uint8_t(bloco_[indice(0, k) + 1])); };
    lista(Combo1, b(0), 0);
    lista(Combo2, b(1), 1);
    lista(Combo3, b(2), 0);
    lista(Combo4, b(3), 0);
    lista(Combo10, b(4), 1);
    mostrarEnrolamento(1);
    mostrarSaida(0);
}

void frmSOVCnf_01::mostrarEnrolamento(int s)
{
    auto w = [&](int k) { return palavra(bloco_, s, k); };
    // A zero standard byte means ABNT, whose hot-spot is field 1; otherwise it is field 2.
    const bool abnt = std::uint8_t(bloco_[indice(0, 0) + 1]) == 0;
    // Tenths: 300 shows "30.0".
    Text1->setText(ImagemTermica::mostrar(w(0) / 10.0, 1));
    Text2->setText(ImagemTermica::mostrar((abnt ? w(1) : w(2)) / 10.0, 1));
    Text3->setText(ImagemTermica::mostrar(w(3), 0));
    // The low byte of field 5 holds the primary current's decimals. A word of 3000 with 1 decimal
    // shows 300.0; more than 4 decimals leaves the old text.
    const int decP = std::uint8_t(bloco_[indice(s, 5) + 1]);
    if (decP <= 4)
        Text4->setText(ImagemTermica::mostrar(w(4) / std::pow(10.0, decP), decP));
    // Field 6 is the unit: 0 for A, 1 for kA; any other value leaves the list and label as they
    // were.
    if (w(6) == 0 || w(6) == 1) {
        Combo6->setCurrentIndex(w(6));
        Label20->setText(w(6) == 0 ? QStringLiteral(" [ A]") : QStringLiteral(" [kA]"));
    }
    // Field 8 holds the nominal current's decimals, shown under the same 0..4 rule.
    const int decN = w(8);
    if (decN >= 0 && decN <= 4)
        Text5->setText(ImagemTermica::mostrar(w(7) / std::pow(10.0, decN), decN));
    // Thousandths: 5000 shows "5.000".
    Text6->setText(ImagemTermica::mostrar(w(9) / 1000.0, 3));
}

void frmSOVCnf_01::mostrarSaida(int s)
{
    // Edits to the output boxes go to this section.
    fonte_ = s;
    Text7->setText(ImagemTermica::mostrar(palavra(bloco_, s, 10), 0));
    Text8->setText(ImagemTermica::mostrar(palavra(bloco_, s, 11), 0));
    Text9->setText(ImagemTermica::mostrar(palavra(bloco_, s, 12), 0));
    Text10->setText(ImagemTermica::mostrar(palavra(bloco_, s, 13), 0));
    Text11->setText(ImagemTermica::mostrar(palavra(bloco_, s, 14), 0));
    // Tenths of a minute: 50 shows "5.0".
    Text12->setText(ImagemTermica::mostrar(palavra(bloco_, s, 15) / 10.0, 1));
}

void frmSOVCnf_01::Combo5_Click()
{
    // An empty selection, -1, counts as winding 1; the winding is kept even before a read.
    enrSel_ = qMax(0, Combo5->currentIndex()) + 1;
    if (lido_)
        mostrarEnrolamento(enrSel_);
}

void frmSOVCnf_01::Combo7_Click()
{
    if (lido_)
        mostrarSaida(qMax(0, Combo7->currentIndex()));
}

void frmSOVCnf_01::listaMudou(QComboBox* c)
{
    const int pos = c->currentIndex();
    // The unit label follows the list even before a read; the block's field 6 changes only after
    // one.
    if (c == Combo6) {
        Label20->setText(pos == 1 ? QStringLiteral(" [kA]") : QStringLiteral(" [ A]"));
        if (lido_ && pos >= 0)
            porPalavra(bloco_, enrSel_, 6, pos);
        return;
    }
    if (!lido_ || pos < 0)
        return;
    const std::map<QComboBox*, ListaTrafo> listas = {
        {Combo1, {0, 0}}, {Combo2, {1, 1}}, {Combo3, {2, 0}}, {Combo4, {3, 0}}, {Combo10, {4, 1}}};
    const ListaTrafo l = listas.at(c);
    // Combo10 at position 1 stores code 2 in the low byte of section 0's word 4.
    porByteBaixo(bloco_, 0, l.campo, pos + l.base);
}

void frmSOVCnf_01::digitado(QLineEdit* t)
{
    using T = CampoCaixa::Tipo;
    // Read at each edit, so Text2 writes field 1 or field 2 according to the standard in the block
    // now.
    const bool abnt = std::uint8_t(bloco_[indice(0, 0) + 1]) == 0;
    const std::map<QLineEdit*, CampoCaixa> campos = {
        {Text1, {0, 600, T::Decimos, false}},   {Text2, {abnt ? 1 : 2, 20, T::Decimos, false}},
        {Text3, {3, 1200, T::Inteiro, false}},  {Text4, {4, 0, T::Corrente, false}},
        {Text5, {7, 0, T::Corrente, false}},    {Text6, {9, 20000, T::Milesimos, false}},
        {Text7, {10, 150, T::Inteiro, true}},   {Text8, {11, 150, T::Inteiro, true}},
        {Text9, {12, 20, T::Inteiro, true}},    {Text10, {13, 150, T::Inteiro, true}},
        {Text11, {14, 150, T::Inteiro, true}},  {Text12, {15, 300, T::Decimos, true}},
    };
    const CampoCaixa c = campos.at(t);
    // The section shown when the edit is made.
    const int s = c.saida ? fonte_ : enrSel_;
    // A refused entry resets both the box and its field to 0.
    auto recusar = [&](int campo) {
        t->setText(QStringLiteral("0"));
        porPalavra(bloco_, s, campo, 0);
    };
    if (c.tipo == T::Corrente) {
        const auto e = lerEntrada(t->text());
        if (!e)
            return;   // an emptied current box leaves its field
        // The mantissa must fit a signed 16-bit word, with at most 3 decimals. mostrarEnrolamento
        // shows mantissa divided by ten to the decimals, so 3005 with 1 decimal comes back as
        // 300.5.
        if (e->mantissa < -32768 || e->mantissa > 32767 || e->decimais > 3) {
            recusar(c.campo);
            // The primary current's decimals live in the low byte of field 5, and the nominal
            // current's in field 8, so the refusal clears them too.
            if (c.campo == 4)
                porByteBaixo(bloco_, s, 5, 0);
            else
                porPalavra(bloco_, s, 8, 0);
            return;
        }
        porPalavra(bloco_, s, c.campo, int(e->mantissa));
        if (c.campo == 4)
            porByteBaixo(bloco_, s, 5, e->decimais);
        else
            porPalavra(bloco_, s, 8, e->decimais);
        return;
    }
    long long v = 0;
    if (c.tipo == T::Inteiro) {
        v = inteiro(t->text());
    } else {
        const auto e = lerEntrada(t->text());
        // Scaled to tenths or thousandths. Text lerEntrada cannot read counts as 0, which passes
        // the range check and stores 0.
        v = e ? escalar(*e, c.tipo == T::Decimos ? 1 : 3) : 0;
    }
    // Text1 with "65.0" scales to 650, above its limit of 600, so it is refused.
    if (v < 0 || v > c.limite) {
        recusar(c.campo);
        return;
    }
    porPalavra(bloco_, s, c.campo, int(v));
}

frmSOVCnf_01::Fim frmSOVCnf_01::cmdCnf_Click()
{
    // While busy, closing or waiting on the link, nothing is written.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!lido_)
        return Fim::Recusado;
    const int a = estado().endereco();
    // The instrument takes up the new image; a close meanwhile ends the wait.
    const Passo p = Escrita1K::gravar(
        *this, ocupacao_,
        {{MapaEe1K::escrita(a, kEndereco, bloco_), Escrita1K::ondeMemoria(kEndereco, kBytes)}},
        MapaEe1K::aplicar(a, 2), kEsperaAplicarMs);
    // A finished write-and-apply maps to Feito; other outcomes come from Escrita1K::fim.
    return Escrita1K::fim(p, Fim::Feito);
}
