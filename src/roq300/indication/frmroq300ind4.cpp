#include "roq300/indication/frmroq300ind4.h"

#include "app/controles.h"
#include "common/indication/maparegmedicao.h"

#include <QHBoxLayout>

namespace {

const PainelIndicacao kReativa{{
    {"lblCL4(10)", " Pot Q1", "lblQt(1)", "lblQt(0)", "Var"},
    {"lblCL4(11)", " Pot Q2", "lblQt(2)", "lblQt(6)", "Var"},
    {"lblCL4(12)", " Pot Q3", "lblQt(3)", "lblQt(7)", "Var"},
    {"lblCL4(13)", " Pot Q4", "lblQt(4)", "lblQt(8)", "Var"},
    {"lblCL4(15)", "Cos Phi 1", "lblQThd(1)", "lblQThd(0)", "[ ]"},
    {"lblCL4(16)", "Cos Phi 2", "lblQThd(2)", "lblQThd(5)", "[ ]"},
    {"lblCL4(17)", "Cos Phi 3", "lblQThd(3)", "lblQThd(6)", "[ ]"},
    {"lblCL4(18)", "Cos Phi T", "lblQThd(4)", "lblQThd(7)", "[ ]"},
    {"lblCL4(14)", "", "lblQt(5)", "lblQt(9)", "Var"},
    {"lblCL4(19)", "", "Label5", "Label6", ""},
    {"lblCL4(20)", "A1", "lblQfd(1)", "lblQfd(0)", ""},
    {"lblCL4(21)", "A2", "lblQfd(2)", "lblQfd(5)", ""},
    {"lblCL4(22)", "A3", "lblQfd(3)", "lblQfd(6)", ""},
    {"lblCL4(23)", " A4", "lblQfd(4)", "lblQfd(7)", ""},
}};
// Screen 2: the analog inputs one row higher, the digital-input line last.
const PainelIndicacao kReativa2{{
    kReativa[0], kReativa[1], kReativa[2], kReativa[3], kReativa[4], kReativa[5], kReativa[6], kReativa[7],
    kReativa[8],
    {"lblCL4(19)", " AI1", "lblQfd(1)", "lblQfd(0)", ""},
    {"lblCL4(20)", " AI2", "lblQfd(2)", "lblQfd(5)", ""},
    {"lblCL4(21)", " AI3", "lblQfd(3)", "lblQfd(6)", ""},
    {"lblCL4(22)", " AI4", "lblQfd(4)", "lblQfd(7)", ""},
    {"Label7", "DI1- 2- 3- 4", "Label8", nullptr, nullptr},
}};

OpcoesIndicacao opcoes(bool tela2)
{
    OpcoesIndicacao o;
    o.titulo = QStringLiteral(" ROQ300  Indicação");
    o.reativa = tela2 ? &kReativa2 : &kReativa;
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
    const int a = enderecoPoll();
    for (int i = 0; i < 4; ++i) {
        const auto k = std::size_t(i);
        if (!clicado_[k])
            continue;
        const bool v = saidas[k]->isChecked();
        if (escrito_[k] && *escrito_[k] == v) {
            clicado_[k] = false;   // back to what the coil holds
            continue;
        }
        if (fechando())
            return;
        if (troca(MapaRegMedicao::pedidoSaida(a, i, v), MapaRegMedicao::kRespostaSaida)) {
            escrito_[k] = v;
            clicado_[k] = false;
        }
    }
}

void frmROQ300Ind4::Entrada_Digital()
{
    if (!troca(MapaRegMedicao::pedidoEntradas(enderecoPoll()), MapaRegMedicao::kRespostaEntradas))
        return;   // the boxes keep what they showed
    const int b = MapaRegMedicao::byteEntradas(link()->resposta());
    for (int i = 0; i < 4; ++i)
        entradas[std::size_t(i)]->setChecked((b >> i) & 1);
}

// ---------------------------------------------------------------- screen 2

frmROQ300Ind6::frmROQ300Ind6(ProgramState& st) : TelaIndicacao2(st, QStringLiteral("frmROQ300Ind6"), opcoes(true))
{
    Label8 = rotulos_.value(QStringLiteral("Label8"));
}
