/*
 * Adapts the common indication screens to the ROQ300. frmROQ300Ind4 adds four output and four
 * input check boxes: a click on an output only marks it in clicado_, and aposPoll, run after each
 * poll of the base screen, first writes each marked output whose value differs from escrito_ and
 * then reads the inputs byte into the input boxes. frmROQ300Ind6 only picks up a label from the
 * base screen's label map.
 */
#include "roq300/indication/frmroq300ind4.h"

#include "app/controles.h"
#include "common/indication/maparegmedicao.h"

#include <QHBoxLayout>

namespace {

// Screen 1: the analog inputs below the reactive demand; screen 2: one row
// higher, with the digital-input line last.
PainelIndicacao reativa(bool tela2)
{
    // The four cos-phi labels are shared by both screens; only the rows below them differ.
    const std::array<const char*, 4> cos{"lblCL4(15)", "lblCL4(16)", "lblCL4(17)", "lblCL4(18)"};
    if (!tela2)
        return painelReativo(cos, {
                                      {"lblCL4(19)", "", "Label5", "Label6", ""},
                                      {"lblCL4(20)", "A1", "lblQfd(1)", "lblQfd(0)", ""},
                                      {"lblCL4(21)", "A2", "lblQfd(2)", "lblQfd(5)", ""},
                                      {"lblCL4(22)", "A3", "lblQfd(3)", "lblQfd(6)", ""},
                                      {"lblCL4(23)", " A4", "lblQfd(4)", "lblQfd(7)", ""},
                                  });
    return painelReativo(cos, {
                                  {"lblCL4(19)", " AI1", "lblQfd(1)", "lblQfd(0)", ""},
                                  {"lblCL4(20)", " AI2", "lblQfd(2)", "lblQfd(5)", ""},
                                  {"lblCL4(21)", " AI3", "lblQfd(3)", "lblQfd(6)", ""},
                                  {"lblCL4(22)", " AI4", "lblQfd(4)", "lblQfd(7)", ""},
                                  {"Label7", "DI1- 2- 3- 4", "Label8", nullptr, nullptr},
                              });
}

OpcoesIndicacao opcoes(bool tela2)
{
    OpcoesIndicacao o;
    o.titulo = QStringLiteral(" ROQ300  Indicação");
    o.reativa = reativa(tela2);
    o.intervaloMaximo = 10000;
    return o;
}

} // namespace

// ---------------------------------------------------------------- screen 1

frmROQ300Ind4::frmROQ300Ind4(ProgramState& st) : TelaIndicacao1(st, QStringLiteral("frmROQ300Ind4"), opcoes(false))
{
    Frame2 = controles::nomear(new QGroupBox(central_), QStringLiteral("Frame2"));
    Frame1 = controles::nomear(new QGroupBox(central_), QStringLiteral("Frame1"));
    auto* l2 = new QHBoxLayout(Frame2);
    auto* l1 = new QHBoxLayout(Frame1);
    for (int i = 0; i < 4; ++i) {
        saidas[std::size_t(i)] = controles::nomear(new QCheckBox(QStringLiteral("DO%1").arg(i + 1), Frame1),
                                                   QStringLiteral("Check%1").arg(i + 1));
        entradas[std::size_t(i)] = controles::nomear(new QCheckBox(QStringLiteral("DI%1").arg(i + 1), Frame2),
                                                     QStringLiteral("Check%1").arg(i + 5));
        l1->addWidget(saidas[std::size_t(i)]);
        l2->addWidget(entradas[std::size_t(i)]);
        // A click only marks the output; the write happens in Saida_Digital after the next poll.
        connect(saidas[std::size_t(i)], &QCheckBox::clicked, this, [this, i] { clicado_[std::size_t(i)] = true; });
    }
    // After the history buttons, before the interval.
    linhaBaixo_->insertWidget(3, Frame2);
    linhaBaixo_->insertWidget(4, Frame1);
}

void frmROQ300Ind4::aposPoll()
{
    Saida_Digital();
    if (!fechando())
        Entrada_Digital();
}

void frmROQ300Ind4::Saida_Digital()
{
    // Without a poll address nothing is written and the marks stay for a later poll.
    const std::optional<int> e = enderecoPoll();
    if (!e)
        return;
    const int a = *e;
    for (int i = 0; i < 4; ++i) {
        const auto k = std::size_t(i);
        if (!clicado_[k])
            continue;
        const bool v = saidas[k]->isChecked();
        // escrito_ is empty until a first successful write, so the first click on each output
        // always writes.
        if (escrito_[k] && *escrito_[k] == v) {
            clicado_[k] = false;   // back to what the coil holds
            continue;
        }
        // Each write is an exchange, so closing is checked before every one.
        if (fechando())
            return;
        // A failed write leaves clicado_ set, so the same output is retried after the next poll.
        if (troca(MapaRegMedicao::pedidoSaida(a, i, v), MapaRegMedicao::kRespostaSaida)) {
            escrito_[k] = v;
            clicado_[k] = false;
        }
    }
}

void frmROQ300Ind4::Entrada_Digital()
{
    const std::optional<int> a = enderecoPoll();
    if (!a || !troca(MapaRegMedicao::pedidoEntradas(*a), MapaRegMedicao::kRespostaEntradas))
        return;   // the boxes keep what they showed
    const int b = MapaRegMedicao::byteEntradas(link()->resposta());
    // Bit i of the inputs byte drives box DI(i+1): a byte of 5 checks DI1 and DI3 and clears DI2
    // and DI4.
    for (int i = 0; i < 4; ++i)
        entradas[std::size_t(i)]->setChecked((b >> i) & 1);
}

// ---------------------------------------------------------------- screen 2

frmROQ300Ind6::frmROQ300Ind6(ProgramState& st) : TelaIndicacao2(st, QStringLiteral("frmROQ300Ind6"), opcoes(true))
{
    // Label8 is the value label of the last row of reativa(true), looked up by that name in the
    // base screen's label map.
    Label8 = rotulos_.value(QStringLiteral("Label8"));
}
