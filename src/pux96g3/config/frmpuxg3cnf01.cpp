/*
 * Fills the shared field screen from a read of the field block, checks each value box as it
 * changes, and turns the typed values into the word blocks of a write. The field block holds word
 * k at 16 + 2k, so the words mostrar reads are the ones calcular writes: the secondary voltage at
 * 16 (word 0), the current at 22 (word 3), the voltage at 28 (word 6), the network type at 40
 * (word 12) and the energy field at 42 (word 13).
 */
#include "pux96g3/config/frmpuxg3cnf01.h"

#include "core/conv.h"
#include "platform/dialogs.h"
#include "common/camposroq300.h"

#include <QGridLayout>
#include <cmath>

using namespace CamposPux;

TelaCampos1K::Opcoes frmPUXG3Cnf_01::opcoes()
{
    Opcoes o{"frmPUXG3Cnf_01", "Configurar  PUX96", 70, true, true};
    // Five names for network codes 0 to 4, with the first name being code 0.
    o.redes = {"Trifásico 4.3E (4fios e 3TCs)", "Trifásico 3.3E", "Trifásico 3.2E", "Trifásico 3.1E", "Monofasico"};
    o.primeiroCodigoRede = 0;
    o.campoAposReset = 4;   // "999999 kWh"
    return o;
}

frmPUXG3Cnf_01::frmPUXG3Cnf_01(ProgramState& st) : TelaCampos1K(st, opcoes())
{
    Command2->setVisible(false);
    Label1->setVisible(false);
    // Current and energy field on the left, voltage and network type on the right.
    if (auto* g = qobject_cast<QGridLayout*>(centralWidget()->layout())) {
        // The frames are taken out first so that each one ends up in its new cell only.
        for (QWidget* w : {Frame1, Frame3, Frame5, Frame6})
            g->removeWidget(w);
        g->addWidget(Frame3, 0, 0);
        g->addWidget(Frame1, 0, 1);
        g->addWidget(Frame6, 1, 0);
        g->addWidget(Frame5, 1, 1);
    }
}

// Each value is a mantissa word over a power of ten from the next word. For example, w[6] = 138
// and w[7] = 1 give a primary voltage of 13.8.
LeituraCampos1K frmPUXG3Cnf_01::mostrar(const QByteArray& resposta, int revisao)
{
    const Palavras w = decodificar(resposta);
    LeituraCampos1K l;
    const double isec = correnteSecundaria(w, revisao);
    l.label1 = QString::number(w[6]);
    l.lblIsec = conv::format(isec, QStringLiteral("0.00"));
    const double us = w[0] / std::pow(10.0, w[1]);
    const double u = w[6] / std::pow(10.0, w[7]);
    l.txtUpm = CamposRoq300::formatar(u, w[7]);
    l.txtUsc = CamposRoq300::formatar(us, w[1]);
    // A secondary value of 0 divides nothing: the tick is cleared (and the
    // multiple frame hidden).
    l.possuiTP = us != 0 && u * std::pow(10.0, w[8]) / us != 1;
    Dec_Tx_Vl(l.txtUsc.value_or(txtUsc->text()), nrDec_);
    // Only multiples 0 and 3 choose a unit (0 and 1). Any other multiple leaves the unit field at
    // its default.
    if (w[8] == 0 || w[8] == 3)
        l.unidadeU = w[8] == 0 ? 0 : 1;
    const double i = w[3] / std::pow(10.0, w[4]);
    l.txtIpm = CamposRoq300::formatar(i, w[4]);
    if (w[5] == 0 || w[5] == 3)
        l.unidadeI = w[5] == 0 ? 0 : 1;
    // The same test is made for the current transformer. A secondary current of 0 clears the tick.
    l.possuiTC = isec != 0 && i * std::pow(10.0, w[5]) / isec != 1;
    l.tpRede = w[12];
    l.cpEng = w[13];
    return l;
}

void frmPUXG3Cnf_01::caixaMudou(QLineEdit* caixa)
{
    // The clear() below changes the text again, and this flag keeps that change from being checked
    // and refused a second time.
    if (checando_)
        return;
    // The current box is checked by the current rule, and both voltage boxes by the voltage rule.
    const Checagem c = checar(caixa == txtIpm ? Caixa::Corrente : Caixa::Tensao, caixa->text());
    ProgramState& st = estado();
    if (c.texto)
        st.gIpm = *c.texto;
    if (c.numero)
        (caixa == txtUpm ? st.gUpm : st.gUsc) = *c.numero;
    if (c.recusa == Recusa::Nenhuma)
        return;
    // The message is chosen by the reason for the refusal and shown under Msg082, and then the box
    // is emptied.
    DialogService::instance().msgBox(text(chave(c.recusa)), MsgButtons::OK, MsgIcon::Critical,
                                     text(QStringLiteral("Msg082")), this);
    checando_ = true;
    caixa->clear();
    checando_ = false;
}

EscritaCampos1K frmPUXG3Cnf_01::calcular(const DigitadoCampos1K& d)
{
    EscritaCampos1K e;
    // An empty box would be written as 0.
    if (d.txtUsc.isEmpty() || d.txtUpm.isEmpty() || d.txtIpm.isEmpty()) {
        e.erro = text(QStringLiteral("Msg087"));
        e.titulo = text(QStringLiteral("Msg082"));
        e.critico = true;
        return e;
    }
    const Escrita w = CamposPux::calcular(d, nrDec_);
    // Copies any range of words into the vector of a block at the given address.
    auto bloco = [](int endereco, auto palavras) {
        return EscritaCampos1K::Bloco{endereco, std::vector<int>(palavras.begin(), palavras.end())};
    };
    // Six blocks are built. The three-word groups go at 22, 28 and 34, the secondary voltage at
    // 16, and single words at 42 (energy field) and 40 (network type).
    e.blocos = {bloco(22, w.corrente), bloco(28, w.tensao),          bloco(34, w.potencia),
                bloco(16, w.secundaria), {42, {w.cpEng}}, {40, {w.tpRede}}};
    return e;
}
