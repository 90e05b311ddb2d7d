/*
 * Adapts CamposRoq300 to a TelaCampos1K screen. mostrar decodes the reply and keeps uCal_.
 * calcular feeds the typed fields and uCal_ back into CamposRoq300, so it uses whatever the last
 * mostrar stored. Its words go out in four blocks, starting at 16, 22, 42 and 64.
 */
#include "roq300/config/frmroq300cnf02.h"

#include "common/camposroq300.h"

frmROQ300Cnf_02::frmROQ300Cnf_02(ProgramState& st)
    : TelaCampos1K(st, {"frmROQ300Cnf_02", "Configurar  ROQ300", 69, false, false})
{
}

LeituraCampos1K frmROQ300Cnf_02::mostrar(const QByteArray& resposta, int revisao)
{
    const CamposRoq300::Palavras w = CamposRoq300::decodificar(resposta);
    const CamposRoq300::Leitura l = CamposRoq300::mostrar(w, revisao);
    uCal_ = l.uCal;
    return {l.txtUsc, l.txtUpm, l.txtIpm, l.lblIsec, l.possuiTP, l.possuiTC, l.unidadeU, l.unidadeI,
            l.tpRede, l.cpEng, QString::number(w[6])};
}

EscritaCampos1K frmROQ300Cnf_02::calcular(const DigitadoCampos1K& d)
{
    const CamposRoq300::Escrita e = CamposRoq300::calcular({d.txtUsc, d.txtUpm, d.txtIpm, d.kV, d.kA, d.cpEng, d.tpRede, uCal_});
    // A rejected entry yields no blocks, only CamposRoq300's error text.
    if (!e.w)
        return {{}, e.erro, QString()};
    const CamposRoq300::Palavras& w = *e.w;
    return {{{16, {w[0], w[1]}},
             {22, {w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]}},
             {42, {w[13]}},
             {64, {w[24]}}},
            QString(), QString()};
}
